/*
 * Moves one item into the user's trash and leaves a record beside it of its old path and the time.
 * The trash folder is found from the environment or the user database, then its two subfolders are
 * opened as descriptors, and later steps work relative to those. A name is claimed by creating its
 * record exclusively, and the item is moved only once the record is written. When a later step
 * fails, the record is unlinked again.
 */
#include "Trash.h"

#include "FileTree.h"
#include "PathwrightError.h"
#include "SafePath.h"

#include <QDateTime>
#include <QDir>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString trashPath()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is ignored like an unset one, so the result never depends on the working
    // directory.
    if (dataHome.startsWith(QLatin1Char('/')))
        return dataHome + QStringLiteral("/Trash");
    QString home = qEnvironmentVariable("HOME");
    if (!home.startsWith(QLatin1Char('/'))) {
        const struct passwd *user = ::getpwuid(::geteuid());
        home = user ? QString::fromLocal8Bit(user->pw_dir) : QString();
    }
    return home + QStringLiteral("/.local/share/Trash");
}

UniqueFd openPart(int trash, const char *name, QDError *error)
{
    if (::mkdirat(trash, name, 0700) != 0 && errno != EEXIST) {
        PathwrightError::system(error, errno, QString::fromLatin1(name));
        return {};
    }
    // An existing entry passed the mkdirat above whatever its type; these flags make a symbolic
    // link or a plain file fail here.
    UniqueFd part(::openat(trash, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!part.isValid())
        PathwrightError::system(error, errno, QString::fromLatin1(name));
    return part;
}

bool writeAll(int fd, const QByteArray &data)
{
    for (qsizetype written = 0; written < data.size();) {
        const ssize_t step = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (step < 0 && errno != EINTR)
            return false;
        // An interrupted write gives -1, which counts as 0 bytes, so the same remainder is tried
        // again.
        written += qMax<ssize_t>(step, 0);
    }
    return true;
}

} // namespace

bool Trash::moveToTrash(const QString &path, int folder, const QByteArray &name, QDError *error)
{
    const auto privateFolder = [](int parent, const QByteArray &made, QDError *failure) {
        return ::fchmodat(parent, made.constData(), 0700, 0) == 0
               || PathwrightError::system(failure, errno, QString::fromLocal8Bit(made));
    };
    const UniqueFd trash = SafePath::openFolder(trashPath(), error, -1, privateFolder);
    if (!trash.isValid())
        return false;
    const UniqueFd files = openPart(trash.get(), "files", error);
    const UniqueFd info = files.isValid() ? openPart(trash.get(), "info", error) : UniqueFd();
    if (!info.isValid())
        return false;

    // The path "/tmp/a b" is stored as "/tmp/a%20b", its slashes kept; 19 characters hold a time
    // such as 2024-05-01T10:20:30.
    const QByteArray record =
        "[Trash Info]\nPath=" + QUrl::toPercentEncoding(QDir::cleanPath(path), "/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toUtf8() + '\n';
    for (int number = 1; number < 10000; ++number) {
        // For "a.txt" the tries are "a.txt", "a.txt.2", "a.txt.3" and so on up to "a.txt.9999".
        const QByteArray candidate = number == 1 ? name : name + '.' + QByteArray::number(number);
        const QByteArray infoName = candidate + ".trashinfo";
        const UniqueFd infoFile(::openat(info.get(), infoName.constData(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!infoFile.isValid()) {
            if (errno == EEXIST)
                continue;
            return PathwrightError::system(error, errno, QString::fromLocal8Bit(infoName));
        }
        struct stat taken;
        // An item can lie here without a record; its name counts as taken, even for a dangling
        // link, and the record just made is withdrawn.
        if (::fstatat(files.get(), candidate.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
            ::unlinkat(info.get(), infoName.constData(), 0);
            continue;
        }
        if (!writeAll(infoFile.get(), record)) {
            // Reported before the unlink, which could overwrite errno.
            PathwrightError::system(error, errno, QString::fromLocal8Bit(infoName));
            ::unlinkat(info.get(), infoName.constData(), 0);
            return false;
        }
        if (!FileTree::move(folder, name, files.get(), candidate, error)) {
            ::unlinkat(info.get(), infoName.constData(), 0);
            return false;
        }
        return true;
    }
    return PathwrightError::fail(error, EEXIST, path + QStringLiteral(": no free name in the trash"));
}
