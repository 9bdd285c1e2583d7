#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The members of an office document kept as a zip archive (a Word document,
// a single-file Pages document), read wholly into memory and written back as
// a new archive. Templates come from the template server and from users, so
// an archive is outside input: reading refuses, whole, an archive with a
// member whose name is absolute, has a ".." component or a backslash, is a
// symbolic link, or would unpack beyond the size limits; a refused archive
// gives nothing and logs one "ERROR: " line.
class OfficeArchive
{
public:
    struct Member
    {
        QString name; // path inside the archive, "/"-separated
        QByteArray data;
        bool isDirectory = false;
    };

    // Limits of what an archive may unpack to.
    static constexpr qint64 MaximumMemberSize = 64LL * 1024 * 1024;
    static constexpr qint64 MaximumTotalSize = 256LL * 1024 * 1024;
    static constexpr int MaximumMemberCount = 10000;

    // False (and the archive left empty) when the file is no readable zip
    // archive or is refused.
    bool read(const QString &path);
    // Writes every member, in order, deflated, into the file at the path
    // (replacing its content, keeping its permissions); false when that
    // fails, with the file removed.
    bool write(const QString &path) const;

    const QList<Member> &members() const { return m_members; }
    // The member of that name, or null.
    Member *member(const QString &name);
    const Member *member(const QString &name) const;
    void setMember(const QString &name, const QByteArray &data);

private:
    QList<Member> m_members;
};
