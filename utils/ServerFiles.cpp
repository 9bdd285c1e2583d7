/*
 * File operations for the server utility that tell of failure by returning false. Deleting,
 * changing owners and changing permissions of whole trees go through FolderDescriptors; the latter
 * two act on each item by its folder's descriptor and its name. MoveFilesAndAbort calls itself to
 * undo its moves, and MakeDirectoryPath calls itself to make the parents first.
 */
#include "ServerFiles.h"
#include "UtilityCommands.h"

#include "backup/FolderDescriptors.h"
#include "services/RunCommand.h"
#include "services/StatusReports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariantMap>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool MoveFilesAndAbort(const QVariantList &entries, const QString &fromKey, const QString &toKey, bool noUndo)
{
    if (fromKey.isEmpty() || toKey.isEmpty())
        return false;
    if (IsDebug()) {
        QStringList described;
        for (const QVariant &entry : entries)
            described.append(DictionaryDescription(entry.toMap()));
        ReportStatus(nullptr, StatusClassInformation, 0,
                     "MoveFilesAndAbort: files = (%s), fromKey = %s, toKey = %s",
                     qUtf8Printable(described.join(QStringLiteral(", "))), qUtf8Printable(fromKey),
                     qUtf8Printable(toKey));
    }
    QVariantList moved;
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        const QString source = map.value(fromKey).toString();
        const QString destination = map.value(toKey).toString();
        if (source.isEmpty() || !PathExists(source))
            continue;
        // rename replaces a file already at the destination and fails between file systems; that
        // failure leads to the undo like any other.
        if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData())
            != 0) {
            if (IsDebug())
                ReportStatus(nullptr, StatusClassInformation, 0, "MoveFilesAndAbort: error moving %s to %s",
                             qUtf8Printable(source), qUtf8Printable(destination));
            // Swapping the keys reverses each move: an entry renamed from a to b is now renamed
            // from b to a. Passing true for noUndo keeps a failing undo from starting another one.
            if (!noUndo)
                MoveFilesAndAbort(moved, toKey, fromKey, true);
            return false;
        }
        moved.append(entry);
    }
    return true;
}

bool PathExists(const QString &path)
{
    struct stat status;
    // Any failure of lstat, such as a parent folder that may not be searched, also reads as
    // nothing there.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool RemovePathRecursively(const QString &path)
{
    return FolderDescriptors::removeTree(path);
}

bool DeleteFiles(const QStringList &paths)
{
    bool success = true;
    for (const QString &path : paths) {
        // The loop goes on after a failure, so one stubborn path does not keep the others from
        // being deleted.
        if (!RemovePathRecursively(path))
            success = false;
    }
    return success;
}

bool ChangeOwnerRecursively(const QString &path, uid_t user, gid_t group)
{
    return FolderDescriptors::walkPath(
        path,
        [&](const FolderDescriptors::WalkItem &item) {
            // A symbolic link gets the new owner itself; what it points to keeps its own.
            return ::fchownat(item.folder, item.name.constData(), user, group, AT_SYMLINK_NOFOLLOW) == 0;
        },
        false);
}

bool ChangePermissionsRecursively(const QString &path, mode_t clearBits, bool addUserBits)
{
    return FolderDescriptors::walkPath(
        path,
        [&](const FolderDescriptors::WalkItem &item) {
            const mode_t current = item.status.st_mode;
            if (S_ISLNK(current))
                return true;
            const bool folder = S_ISDIR(current);
            // With 077 cleared, 0644 becomes 0600. The execute bit is decided from the old mode,
            // not the cleared one: a file with 0455 ends as 0700 when addUserBits is set.
            mode_t mode = current & 07777 & ~clearBits;
            if (addUserBits)
                mode |= S_IRUSR | S_IWUSR | (folder || (current & 0111) ? S_IXUSR : 0);
            // Refused for an item that became a link meanwhile.
            return ::fchmodat(item.folder, item.name.constData(), mode, AT_SYMLINK_NOFOLLOW) == 0;
        },
        false);
}

bool WriteFileAtomically(const QString &path, const QByteArray &data, mode_t mode)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The mode is set before any data is written, so the contents never lie under a wider one. The
    // fsync comes before the rename in commit, so that after a crash the final name does not lead
    // to an unwritten file.
    if (::fchmod(file.handle(), mode) != 0 || file.write(data) != data.size() || !file.flush()
        || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool MakeDirectoryPath(const QString &path, mode_t mode)
{
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    // The root folder is its own parent, which ends the recursion.
    if (parent != clean && !MakeDirectoryPath(parent, mode))
        return false;
    // Another process may have made the folder in the meantime; that is accepted, and its mode is
    // left alone.
    if (::mkdir(QFile::encodeName(clean).constData(), mode) != 0)
        return errno == EEXIST && QFileInfo(clean).isDir();
    // The mode as given, whatever the umask says.
    return ::chmod(QFile::encodeName(clean).constData(), mode) == 0 && QFileInfo(clean).isDir();
}
