#include "FileTree.h"

#include "PathwrightError.h"
#include "UniqueFd.h"

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString shown(const QByteArray &name)
{
    return QString::fromLocal8Bit(name);
}

bool copyContents(int from, int to, QDError *error)
{
    char buffer[256 * 1024];
    for (;;) {
        const ssize_t count = ::read(from, buffer, sizeof buffer);
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return PathwrightError::system(error, errno, QStringLiteral("read"));
        }
        for (ssize_t written = 0; written < count;) {
            const ssize_t step = ::write(to, buffer + written, size_t(count - written));
            if (step < 0) {
                if (errno == EINTR)
                    continue;
                return PathwrightError::system(error, errno, QStringLiteral("write"));
            }
            written += step;
        }
    }
}

// Owner, group (where allowed), mode and times of the original on an open
// copy. A set-ID bit survives only with the owner or group it was set for:
// a copy made by root of somebody's set-user-ID program must not become a
// set-user-ID program of root's.
bool finish(int copy, const struct stat &original, const QByteArray &name, QDError *error)
{
    if (::fchown(copy, original.st_uid, original.st_gid) != 0)
        (void)::fchown(copy, uid_t(-1), original.st_gid);
    struct stat now;
    if (::fstat(copy, &now) != 0)
        return PathwrightError::system(error, errno, shown(name));
    mode_t mode = original.st_mode & 07777;
    if (now.st_uid != original.st_uid)
        mode &= ~mode_t(S_ISUID);
    if (now.st_gid != original.st_gid)
        mode &= ~mode_t(S_ISGID);
    const struct timespec times[2] = {original.st_atim, original.st_mtim};
    if (::fchmod(copy, mode) != 0 || ::futimens(copy, times) != 0)
        return PathwrightError::system(error, errno, shown(name));
    return true;
}

struct CopyRun
{
    // The folders the copy made, so that copying a folder into itself does
    // not copy the copy again.
    QSet<QPair<dev_t, ino_t>> made;
};

bool copyItem(int fromFolder, const QByteArray &fromName, int toFolder, const QByteArray &toName,
              CopyRun &run, QDError *error)
{
    struct stat status;
    if (::fstatat(fromFolder, fromName.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return PathwrightError::system(error, errno, shown(fromName));

    if (S_ISLNK(status.st_mode)) {
        QByteArray target;
        if (!FileTree::linkTarget(fromFolder, fromName, &target, error))
            return false;
        if (::symlinkat(target.constData(), toFolder, toName.constData()) != 0)
            return PathwrightError::system(error, errno, shown(toName));
        (void)::fchownat(toFolder, toName.constData(), status.st_uid, status.st_gid, AT_SYMLINK_NOFOLLOW);
        const struct timespec times[2] = {status.st_atim, status.st_mtim};
        (void)::utimensat(toFolder, toName.constData(), times, AT_SYMLINK_NOFOLLOW);
        return true;
    }

    if (S_ISREG(status.st_mode)) {
        // Not blocking: an item swapped for a pipe meanwhile must not hang the copy.
        const UniqueFd source(
            ::openat(fromFolder, fromName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!source.isValid())
            return PathwrightError::system(error, errno, shown(fromName));
        if (::fstat(source.get(), &status) != 0 || !S_ISREG(status.st_mode))
            return PathwrightError::fail(error, EAGAIN,
                                         shown(fromName) + QStringLiteral(" changed while copied"));
        const UniqueFd copy(::openat(toFolder, toName.constData(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!copy.isValid())
            return PathwrightError::system(error, errno, shown(toName));
        return copyContents(source.get(), copy.get(), error) && finish(copy.get(), status, toName, error);
    }

    if (!S_ISDIR(status.st_mode))
        return PathwrightError::fail(
            error, ENOTSUP, shown(fromName) + QStringLiteral(" is neither a file, a folder nor a link"));
    const UniqueFd source(
        ::openat(fromFolder, fromName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!source.isValid())
        return PathwrightError::system(error, errno, shown(fromName));
    if (::fstat(source.get(), &status) != 0)
        return PathwrightError::system(error, errno, shown(fromName));
    if (::mkdirat(toFolder, toName.constData(), 0700) != 0)
        return PathwrightError::system(error, errno, shown(toName));
    const UniqueFd copy(
        ::openat(toFolder, toName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat made;
    if (!copy.isValid() || ::fstat(copy.get(), &made) != 0)
        return PathwrightError::system(error, errno, shown(toName));
    run.made.insert({made.st_dev, made.st_ino});

    QList<QByteArray> names;
    if (!FileTree::entries(source.get(), &names, error))
        return false;
    for (const QByteArray &name : names) {
        struct stat entry;
        if (::fstatat(source.get(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0
            && run.made.contains({entry.st_dev, entry.st_ino}))
            continue;
        if (!copyItem(source.get(), name, copy.get(), name, run, error))
            return false;
    }
    return finish(copy.get(), status, toName, error);
}

// Calls each with the opened folder and the name of every entry in it.
bool forEachEntry(int folder, const QByteArray &name,
                  const std::function<bool(int inside, const QByteArray &entry, QDError *error)> &each,
                  QDError *error)
{
    const UniqueFd inside(
        ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!inside.isValid())
        return PathwrightError::system(error, errno, shown(name));
    QList<QByteArray> names;
    if (!FileTree::entries(inside.get(), &names, error))
        return false;
    for (const QByteArray &entry : names)
        if (!each(inside.get(), entry, error))
            return false;
    return true;
}

} // namespace

bool FileTree::entries(int folder, QList<QByteArray> *names, QDError *error)
{
    // A description of its own, so that the listing starts at the beginning.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *directory = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!directory) {
        const int failure = errno;
        if (listed >= 0)
            ::close(listed);
        return PathwrightError::system(error, failure, QStringLiteral("opendir"));
    }
    errno = 0;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names->append(name);
    }
    const int failure = errno;
    ::closedir(directory);
    if (failure != 0)
        return PathwrightError::system(error, failure, QStringLiteral("readdir"));
    std::sort(names->begin(), names->end());
    return true;
}

bool FileTree::linkTarget(int folder, const QByteArray &name, QByteArray *target, QDError *error)
{
    QByteArray buffer(4096, '\0');
    const ssize_t length = ::readlinkat(folder, name.constData(), buffer.data(), size_t(buffer.size()));
    if (length < 0 || length >= buffer.size())
        return PathwrightError::system(error, length < 0 ? errno : ENAMETOOLONG, shown(name));
    *target = buffer.left(length);
    return true;
}

bool FileTree::copy(int fromFolder, const QByteArray &fromName, int toFolder, const QByteArray &toName,
                    QDError *error)
{
    CopyRun run;
    return copyItem(fromFolder, fromName, toFolder, toName, run, error);
}

bool FileTree::move(int fromFolder, const QByteArray &fromName, int toFolder, const QByteArray &toName,
                    QDError *error)
{
    if (::renameat2(fromFolder, fromName.constData(), toFolder, toName.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EXDEV)
        return PathwrightError::system(error, errno, shown(fromName));
    return copy(fromFolder, fromName, toFolder, toName, error) && remove(fromFolder, fromName, error);
}

bool FileTree::remove(int folder, const QByteArray &name, QDError *error)
{
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || PathwrightError::system(error, errno, shown(name));
    const auto removeEntry = [](int inside, const QByteArray &entry, QDError *failure) {
        return remove(inside, entry, failure);
    };
    if (S_ISDIR(status.st_mode) && !forEachEntry(folder, name, removeEntry, error))
        return false;
    if (::unlinkat(folder, name.constData(), S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0) != 0
        && errno != ENOENT)
        return PathwrightError::system(error, errno, shown(name));
    return true;
}

bool FileTree::changeOwner(int folder, const QByteArray &name, uid_t owner, gid_t group, bool recursive,
                           QDError *error)
{
    if (::fchownat(folder, name.constData(), owner, group, AT_SYMLINK_NOFOLLOW) != 0)
        return PathwrightError::system(error, errno, shown(name));
    if (!recursive)
        return true;
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return PathwrightError::system(error, errno, shown(name));
    const auto changeEntry = [owner, group](int inside, const QByteArray &entry, QDError *failure) {
        return changeOwner(inside, entry, owner, group, true, failure);
    };
    return !S_ISDIR(status.st_mode) || forEachEntry(folder, name, changeEntry, error);
}
