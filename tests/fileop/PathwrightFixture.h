#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <ostream>
#include <sys/types.h>

// Readable values in the tests' failure messages.
inline void PrintTo(const QString &text, std::ostream *stream)
{
    *stream << '"' << text.toStdString() << '"';
}

// Shared helpers of the helper's tests: running requests through the
// framework's functions, files, tar archives and snapshots of trees.
namespace PathwrightTest {

// The helper as built.
QString helperPath();

bool runsAsRoot();

// The "successful" answer of the helper to the request, started as a plain
// child or through the privileged launch.
bool perform(const QVariantList &request, bool privileged = false);

void writeFile(const QString &path, const QByteArray &contents, mode_t mode = 0644);
QByteArray readFile(const QString &path);
// The lstat mode bits (07777) of the item, or -1.
int modeOf(const QString &path);
// The owner of the item itself, or -1.
qint64 ownerOf(const QString &path);
QString linkTargetOf(const QString &path);

// Every item under the root (the root included), one line each with its
// relative path, kind, mode, owner, group, size, modification time and
// contents digest or link target, sorted. Links are not followed.
QStringList snapshot(const QString &root);

struct ArchiveEntry
{
    enum Kind { File, Folder, Link, HardLink, CharacterDevice };
    Kind kind = File;
    QByteArray path;
    QByteArray data; // contents of a file (also of a hard link)
    QByteArray target; // of a link or hard link
    int mode = 0644;
};

inline ArchiveEntry archivedFile(const QByteArray &path, const QByteArray &data, int mode = 0644)
{
    return {ArchiveEntry::File, path, data, {}, mode};
}
inline ArchiveEntry archivedFolder(const QByteArray &path, int mode = 0755)
{
    return {ArchiveEntry::Folder, path, {}, {}, mode};
}
inline ArchiveEntry archivedLink(const QByteArray &path, const QByteArray &target)
{
    return {ArchiveEntry::Link, path, {}, target, 0777};
}
inline ArchiveEntry archivedHardLink(const QByteArray &path, const QByteArray &target, const QByteArray &data)
{
    return {ArchiveEntry::HardLink, path, data, target, 0644};
}
inline ArchiveEntry archivedDevice(const QByteArray &path)
{
    return {ArchiveEntry::CharacterDevice, path, {}, {}, 0666};
}

// A gzip-compressed tar archive holding exactly these entries, in order.
void writeTarArchive(const QString &path, const QList<ArchiveEntry> &entries);

} // namespace PathwrightTest
