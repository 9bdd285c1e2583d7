#include "ServerFiles.h"

#include "services/RunCommand.h"
#include "services/StatusReports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariantMap>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// nftw gives its callback no user data.
thread_local uid_t walkUser;
thread_local gid_t walkGroup;
thread_local mode_t walkClearBits;
thread_local bool walkAddUserBits;

int changeOwner(const char *path, const struct stat *, int, struct FTW *)
{
    return ::lchown(path, walkUser, walkGroup) == 0 ? 0 : -1;
}

int changePermissions(const char *path, const struct stat *status, int type, struct FTW *)
{
    if (type == FTW_SL || type == FTW_SLN)
        return 0;
    mode_t mode = status->st_mode & 07777 & ~walkClearBits;
    if (walkAddUserBits)
        mode |=
            S_IRUSR | S_IWUSR | (type == FTW_D || type == FTW_DP || (status->st_mode & 0111) ? S_IXUSR : 0);
    return ::chmod(path, mode) == 0 ? 0 : -1;
}

int removeItem(const char *path, const struct stat *, int type, struct FTW *)
{
    const int result = (type == FTW_DP) ? ::rmdir(path) : ::unlink(path);
    return result == 0 || errno == ENOENT ? 0 : -1;
}

} // namespace

bool MoveFilesAndAbort(const QVariantList &entries, const QString &fromKey, const QString &toKey, bool noUndo)
{
    if (fromKey.isEmpty() || toKey.isEmpty())
        return false;
    if (IsDebug())
        ReportStatus(nullptr, StatusClassInformation, 0,
                     "MoveFilesAndAbort: files = %d entries, fromKey = %s, toKey = %s", int(entries.size()),
                     qUtf8Printable(fromKey), qUtf8Printable(toKey));
    QVariantList moved;
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        const QString source = map.value(fromKey).toString();
        const QString destination = map.value(toKey).toString();
        if (source.isEmpty() || !PathExists(source))
            continue;
        if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData())
            != 0) {
            if (IsDebug())
                ReportStatus(nullptr, StatusClassInformation, 0, "MoveFilesAndAbort: error moving %s to %s",
                             qUtf8Printable(source), qUtf8Printable(destination));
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
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool RemovePathRecursively(const QString &path)
{
    if (!PathExists(path))
        return true;
    return ::nftw(QFile::encodeName(path).constData(), removeItem, 32, FTW_DEPTH | FTW_PHYS) == 0;
}

bool DeleteFiles(const QStringList &paths)
{
    bool success = true;
    for (const QString &path : paths) {
        if (!RemovePathRecursively(path))
            success = false;
    }
    return success;
}

bool ChangeOwnerRecursively(const QString &path, uid_t user, gid_t group)
{
    walkUser = user;
    walkGroup = group;
    return ::nftw(QFile::encodeName(path).constData(), changeOwner, 32, FTW_PHYS) == 0;
}

bool ChangePermissionsRecursively(const QString &path, mode_t clearBits, bool addUserBits)
{
    walkClearBits = clearBits;
    walkAddUserBits = addUserBits;
    return ::nftw(QFile::encodeName(path).constData(), changePermissions, 32, FTW_PHYS) == 0;
}

bool WriteFileAtomically(const QString &path, const QByteArray &data, mode_t mode)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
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
    if (parent != clean && !MakeDirectoryPath(parent, mode))
        return false;
    if (::mkdir(QFile::encodeName(clean).constData(), mode) != 0)
        return errno == EEXIST && QFileInfo(clean).isDir();
    // The mode as given, whatever the umask says.
    return ::chmod(QFile::encodeName(clean).constData(), mode) == 0 && QFileInfo(clean).isDir();
}
