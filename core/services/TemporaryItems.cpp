#include "services/TemporaryItems.h"

#include "platform/BackupExclusion.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString processTemporaryPath;
pid_t processTemporaryOwner = 0;

// A living process holds an exclusive lock on this file in its folder for as
// long as it runs; the kernel lets it go however the process ends.
constexpr char OwnerLockName[] = ".owner";
constexpr char OwnerLockDraftName[] = ".owner-draft";
constexpr int RandomCharacters = 6;

// Locks the folder for this process. The lock file appears under its name
// only once it is locked, so that another process never takes a folder being
// set up for abandoned.
void lockProcessFolder(const QString &folder)
{
    const int directory = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return;
    const int lock =
        ::openat(directory, OwnerLockDraftName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // On success the file stays open, and locked, until the process ends.
    if (lock >= 0
        && (::flock(lock, LOCK_EX | LOCK_NB) != 0
            || ::renameat(directory, OwnerLockDraftName, directory, OwnerLockName) != 0))
        ::close(lock);
    ::close(directory);
}

// The folders of earlier runs of this program that ended without removing
// theirs (a crash, a kill) hold what the run was working on, patients' pages
// among it: each is removed once its owner's lock is free. A folder without
// a lock file is not judged, nor one of another user or a link.
void removeAbandonedFolders(const QString &parentPath, const QString &name)
{
    const QByteArray prefix = QFile::encodeName(name) + '-';
    const QByteArray parent = QFile::encodeName(parentPath);
    DIR *listing = ::opendir(parent.constData());
    if (!listing)
        return;
    const uid_t user = ::getuid();
    while (const dirent *entry = ::readdir(listing)) {
        const size_t length = std::strlen(entry->d_name);
        if (length != size_t(prefix.size()) + RandomCharacters
            || std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) != 0)
            continue;
        const int folder =
            ::openat(::dirfd(listing), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0)
            continue;
        struct stat status;
        bool abandoned = false;
        if (::fstat(folder, &status) == 0 && status.st_uid == user) {
            const int lock = ::openat(folder, OwnerLockName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (lock >= 0) {
                abandoned = ::flock(lock, LOCK_EX | LOCK_NB) == 0;
                ::close(lock);
            }
        }
        ::close(folder);
        if (abandoned) {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::path(parent.toStdString()) / entry->d_name, ignored);
        }
    }
    ::closedir(listing);
}

void deleteCorvanTemporaryDirectoryAtExit()
{
    // A child forked without exec must not remove its parent's folder.
    if (processTemporaryPath.isEmpty() || ::getpid() != processTemporaryOwner)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(processTemporaryPath).toStdString()),
                                ignored);
}

QString processName()
{
    const QString name = QString::fromLocal8Bit(program_invocation_short_name);
    return name.isEmpty() ? QString::number(qint64(::getpid())) : name;
}

QString directoryPath(const QUrl &parent)
{
    if (!parent.isValid()) {
        const QUrl temporary = CorvanTemporaryDirectory();
        return temporary.isValid() ? temporary.toLocalFile() : QString();
    }
    return parent.isLocalFile() ? parent.toLocalFile() : QString();
}

} // namespace

void RemoveAbandonedCorvanTemporaryDirectories()
{
    removeAbandonedFolders(QDir::tempPath(), processName());
}

QUrl CorvanTemporaryDirectory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QString name = processName();
        removeAbandonedFolders(QDir::tempPath(), name);
        const QUrl folder =
            CreateUniqueItemInDirectory(UniqueItemDirectory, QUrl::fromLocalFile(QDir::tempPath()), name);
        if (!folder.isValid())
            return;
        lockProcessFolder(folder.toLocalFile());
        BackupExclusion::exclude(folder.toLocalFile());
        processTemporaryPath = folder.toLocalFile();
        processTemporaryOwner = ::getpid();
        std::atexit(deleteCorvanTemporaryDirectoryAtExit);
    });
    return processTemporaryPath.isEmpty() ? QUrl() : QUrl::fromLocalFile(processTemporaryPath);
}

QUrl CreateUniqueItemInDirectory(int kind, const QUrl &directory, const QString &name,
                                 const QString &extension)
{
    if (!directory.isLocalFile() || name.isEmpty())
        return {};
    const bool folder = kind == UniqueItemDirectory;
    const QByteArray suffix =
        !folder && !extension.isEmpty() ? QFile::encodeName(QLatin1Char('.') + extension) : QByteArray();
    QByteArray pathTemplate =
        QFile::encodeName(QDir(directory.toLocalFile()).filePath(name + QLatin1String("-XXXXXX"))) + suffix;
    if (folder) {
        if (!::mkdtemp(pathTemplate.data()))
            return {};
    } else {
        const int fd = ::mkstemps(pathTemplate.data(), int(suffix.size()));
        if (fd < 0)
            return {};
        ::close(fd);
    }
    return QUrl::fromLocalFile(QFile::decodeName(pathTemplate));
}

QUrl CreateUniqueDirectory(const QUrl &parent, const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString folder = directoryPath(parent);
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(name);
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
        return QUrl::fromLocalFile(path);
    return CreateUniqueItemInDirectory(UniqueItemDirectory, QUrl::fromLocalFile(folder), name);
}

QUrl CreateUniqueFile(const QUrl &parent, const QString &name, const QString &extension)
{
    if (name.isEmpty())
        return {};
    const QString folder = directoryPath(parent);
    if (folder.isEmpty())
        return {};
    const QString path =
        QDir(folder).filePath(extension.isEmpty() ? name : name + QLatin1Char('.') + extension);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return QUrl::fromLocalFile(path);
    }
    return CreateUniqueItemInDirectory(UniqueItemFile, QUrl::fromLocalFile(folder), name, extension);
}

QString CreateTempDir(const QString &parentPath, const QString &nameTemplate)
{
    const QString name = nameTemplate.isEmpty() ? QStringLiteral("corvan.XXXXXX") : nameTemplate;
    QByteArray path = QFile::encodeName(QDir(parentPath).filePath(name));
    if (!::mkdtemp(path.data()))
        return {};
    const QString created = QFile::decodeName(path);
    BackupExclusion::exclude(created);
    return created;
}
