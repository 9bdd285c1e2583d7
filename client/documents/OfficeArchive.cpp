/*
 * Loads a zip file into a list of members through minizip and writes such a list out as a new zip.
 * Reading checks an entry's name, type, position in the count and stated size before unpacking it,
 * then counts the bytes that really come out. The list is handed over only when no entry was
 * refused. Between reading and writing, members are looked up and changed in memory, and their
 * order in the list is their order in the written file.
 */
#include "documents/OfficeArchive.h"

#include <QDebug>
#include <QFile>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <ctime>
#include <sys/stat.h>

namespace {

// The result is always false, so a caller can log the refusal and leave in one statement.
bool refuse(const QString &path, const QString &reason)
{
    qWarning().noquote() << QStringLiteral("ERROR: Refused the archive %1: %2").arg(path, reason);
    return false;
}

bool safeName(const QByteArray &name)
{
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains('\0'))
        return false;
    // Only a whole ".." component counts: "a/../b" is refused, "a..b" passes. The "/" at the end
    // of a directory name gives an empty last part, which is accepted.
    for (const QByteArray &part : name.split('/')) {
        if (part == "..")
            return false;
    }
    return true;
}

bool isLink(const unz_file_info64 &info)
{
    // The upper byte of the version field names the system that made the entry, and 3 is Unix.
    // Only then are the upper 16 bits of the attributes read as a Unix file mode.
    const int hostSystem = int(info.version >> 8);
    const mode_t mode = mode_t(info.external_fa >> 16);
    return hostSystem == 3 && S_ISLNK(mode);
}

} // namespace

bool OfficeArchive::read(const QString &path)
{
    m_members.clear();
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return refuse(path, QStringLiteral("not a zip archive"));
    // Entries gather in a local list, so a refusal halfway leaves m_members empty, as cleared
    // above, and not half filled.
    QList<Member> members;
    qint64 total = 0;
    bool ok = true;
    QString reason;
    for (int status = unzGoToFirstFile(zip); ok && status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char nameBuffer[4096];
        if (unzGetCurrentFileInfo64(zip, &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0)
            != UNZ_OK) {
            ok = false;
            reason = QStringLiteral("a damaged entry");
            break;
        }
        // The length comes from the entry's header and not from a terminator, so a zero byte
        // inside the name still reaches safeName.
        const QByteArray name(
            nameBuffer,
            int(info.size_filename < sizeof nameBuffer ? info.size_filename : sizeof nameBuffer - 1));
        if (!safeName(name)) {
            ok = false;
            reason = QStringLiteral("the entry name %1").arg(QString::fromUtf8(name));
            break;
        }
        if (isLink(info)) {
            ok = false;
            reason = QStringLiteral("the link %1").arg(QString::fromUtf8(name));
            break;
        }
        if (members.size() >= MaximumMemberCount) {
            ok = false;
            reason = QStringLiteral("too many entries");
            break;
        }
        Member member;
        member.name = QString::fromUtf8(name);
        member.isDirectory = name.endsWith('/');
        if (!member.isDirectory) {
            // The stated size is only a claim: the reading below stops at
            // the limit whatever the header says.
            if (qint64(info.uncompressed_size) > MaximumMemberSize
                || total + qint64(info.uncompressed_size) > MaximumTotalSize) {
                ok = false;
                reason = QStringLiteral("the oversized entry %1").arg(member.name);
                break;
            }
            if (unzOpenCurrentFile(zip) != UNZ_OK) {
                ok = false;
                reason = QStringLiteral("a damaged entry");
                break;
            }
            char buffer[65536];
            int read = 0;
            while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
                member.data.append(buffer, read);
                // The total holds finished members only, so the current one is added for the
                // check: after 250 MiB of other members, this one is refused once it passes 6 MiB.
                if (member.data.size() > MaximumMemberSize || total + member.data.size() > MaximumTotalSize) {
                    // A negative count marks the failure for the check after the loop, just as
                    // minizip's own error codes do.
                    read = -1;
                    reason = QStringLiteral("the oversized entry %1").arg(member.name);
                    break;
                }
            }
            // Closing reports a checksum mismatch once the data was read to its end, so the result
            // counts only after a normal end (0). An earlier failure keeps its own reason.
            if (unzCloseCurrentFile(zip) != UNZ_OK && read == 0) {
                read = -1;
                reason = QStringLiteral("a damaged entry %1").arg(member.name);
            }
            if (read < 0) {
                ok = false;
                if (reason.isEmpty())
                    reason = QStringLiteral("a damaged entry %1").arg(member.name);
                break;
            }
            total += member.data.size();
        }
        members.append(std::move(member));
    }
    // Every break above ends up here, so the handle is closed for refused archives too.
    unzClose(zip);
    if (!ok)
        return refuse(path, reason);
    m_members = std::move(members);
    return true;
}

bool OfficeArchive::write(const QString &path) const
{
    const QByteArray nativePath = QFile::encodeName(path);
    zipFile zip = zipOpen64(nativePath.constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    for (const Member &member : m_members) {
        zip_fileinfo info {};
        info.tmz_date.tm_sec = uInt(local.tm_sec);
        info.tmz_date.tm_min = uInt(local.tm_min);
        info.tmz_date.tm_hour = uInt(local.tm_hour);
        info.tmz_date.tm_mday = uInt(local.tm_mday);
        info.tmz_date.tm_mon = uInt(local.tm_mon);
        // The C library counts years from 1900, so 124 becomes 2024.
        info.tmz_date.tm_year = uInt(local.tm_year + 1900);
        const QByteArray name = member.name.toUtf8();
        if (zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  member.isDirectory ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                                  member.data.size() >= 0xffffffffLL ? 1 : 0)
            != ZIP_OK) {
            ok = false;
            break;
        }
        if (!member.data.isEmpty()
            && zipWriteInFileInZip(zip, member.data.constData(), unsigned(member.data.size())) != ZIP_OK)
            ok = false;
        // The entry is closed even after a failed write, and zipClose follows every break, so the
        // handle is released in either case.
        if (zipCloseFileInZip(zip) != ZIP_OK)
            ok = false;
        if (!ok)
            break;
    }
    if (zipClose(zip, nullptr) != ZIP_OK)
        ok = false;
    if (!ok)
        QFile::remove(path);
    return ok;
}

// The pointer leads into m_members and holds only until the list changes, for example when
// setMember appends. Of several members with one name, the first is found.
OfficeArchive::Member *OfficeArchive::member(const QString &name)
{
    for (Member &member : m_members) {
        if (member.name == name)
            return &member;
    }
    return nullptr;
}

const OfficeArchive::Member *OfficeArchive::member(const QString &name) const
{
    return const_cast<OfficeArchive *>(this)->member(name);
}

void OfficeArchive::setMember(const QString &name, const QByteArray &data)
{
    // Replacing the data in place keeps the member's position in the archive; a new name goes to
    // the end.
    if (Member *existing = member(name)) {
        existing->data = data;
        return;
    }
    m_members.append(Member {name, data, false});
}
