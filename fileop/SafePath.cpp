#include "SafePath.h"

#include "PathwrightError.h"

#include "support/QDError.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one path.
constexpr int maximumLinkHops = 40;

QByteArray quoted(const QByteArray &name)
{
    return '"' + name + '"';
}

bool splitPath(const QByteArray &path, bool allowDotDot, QList<QByteArray> *parts, QDError *error)
{
    if (path.contains('\0'))
        return PathwrightError::fail(error, EINVAL, QStringLiteral("a path holds a NUL character"));
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == ".." && !allowDotDot)
            return PathwrightError::fail(
                error, EINVAL, QStringLiteral("%1 has a \"..\" component").arg(QString::fromLocal8Bit(path)));
        parts->append(part);
    }
    return true;
}

UniqueFd openPathOnly(int folder, const char *name)
{
    return UniqueFd(::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

std::optional<QByteArray> linkTarget(int linkFd)
{
    QByteArray target(4096, '\0');
    const ssize_t length = ::readlinkat(linkFd, "", target.data(), size_t(target.size()));
    if (length < 0 || length >= target.size())
        return std::nullopt;
    target.truncate(length);
    return target;
}

struct Walk
{
    int hops = 0;
    const SafePath::CreatedFolder *onCreated = nullptr;
};

// The folder reached from start through the components, each of them a
// folder or a trusted link to one.
UniqueFd descend(int start, const QList<QByteArray> &parts, Walk &walk, bool create, QDError *error)
{
    UniqueFd current = UniqueFd::duplicate(start);
    if (!current.isValid()) {
        PathwrightError::system(error, errno, QStringLiteral("dup"));
        return {};
    }
    for (const QByteArray &part : parts) {
        UniqueFd next = openPathOnly(current.get(), part.constData());
        if (!next.isValid() && errno == ENOENT && create) {
            if (::mkdirat(current.get(), part.constData(), 0777) == 0) {
                if (*walk.onCreated && !(*walk.onCreated)(current.get(), part, error))
                    return {};
            } else if (errno != EEXIST) {
                PathwrightError::system(error, errno, QString::fromLocal8Bit(quoted(part)));
                return {};
            }
            next = openPathOnly(current.get(), part.constData());
        }
        struct stat status;
        if (!next.isValid() || ::fstat(next.get(), &status) != 0) {
            PathwrightError::system(error, errno, QString::fromLocal8Bit(quoted(part)));
            return {};
        }
        if (S_ISDIR(status.st_mode)) {
            current = std::move(next);
            continue;
        }
        if (!S_ISLNK(status.st_mode)) {
            PathwrightError::fail(
                error, ENOTDIR,
                QStringLiteral("%1 is not a folder").arg(QString::fromLocal8Bit(quoted(part))));
            return {};
        }
        if (!SafePath::isTrustedLinkOwner(status.st_uid)) {
            PathwrightError::fail(
                error, EPERM,
                QStringLiteral("refusing to follow the symbolic link %1, which belongs to user %2")
                    .arg(QString::fromLocal8Bit(quoted(part)))
                    .arg(status.st_uid));
            return {};
        }
        if (++walk.hops > maximumLinkHops) {
            PathwrightError::system(error, ELOOP, QString::fromLocal8Bit(quoted(part)));
            return {};
        }
        const std::optional<QByteArray> target = linkTarget(next.get());
        QList<QByteArray> targetParts;
        if (!target || target->isEmpty()) {
            PathwrightError::system(error, target ? ENOENT : errno, QString::fromLocal8Bit(quoted(part)));
            return {};
        }
        if (!splitPath(*target, true, &targetParts, error))
            return {};
        UniqueFd base = target->startsWith('/') ? UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC))
                                                : std::move(current);
        current = descend(base.get(), targetParts, walk, false, error);
        if (!current.isValid())
            return {};
    }
    return current;
}

// The descriptor that the path's first component is looked up in.
UniqueFd startOf(const QByteArray &path, int relativeBase, QDError *error)
{
    if (path.startsWith('/'))
        return UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (relativeBase < 0) {
        PathwrightError::fail(error, EINVAL,
                              QStringLiteral("%1 is not an absolute path").arg(QString::fromLocal8Bit(path)));
        return {};
    }
    return UniqueFd::duplicate(relativeBase);
}

// Puts the request's path in front of a failure's description.
void prefixPath(const QString &path, QDError *error)
{
    if (error && !error->isNull())
        *error = QDError(error->domain(), error->code(), path + QStringLiteral(": ") + error->description());
}

} // namespace

bool SafePath::isTrustedLinkOwner(uid_t owner)
{
    return owner == 0 || owner == ::geteuid();
}

std::optional<SafePath::Location> SafePath::locate(const QString &path, QDError *error, int relativeBase)
{
    const QByteArray native = QFile::encodeName(path);
    QList<QByteArray> parts;
    if (native.isEmpty())
        return PathwrightError::fail(error, EINVAL, QStringLiteral("an empty path")), std::nullopt;
    if (!splitPath(native, false, &parts, error))
        return std::nullopt;
    if (parts.isEmpty()) {
        PathwrightError::fail(error, EINVAL, QStringLiteral("%1 names no item in a folder").arg(path));
        return std::nullopt;
    }
    const UniqueFd start = startOf(native, relativeBase, error);
    if (!start.isValid())
        return std::nullopt;
    Location location;
    location.name = parts.takeLast();
    Walk walk;
    const CreatedFolder none;
    walk.onCreated = &none;
    location.folder = descend(start.get(), parts, walk, false, error);
    if (!location.folder.isValid()) {
        prefixPath(path, error);
        return std::nullopt;
    }
    return location;
}

std::optional<SafePath::Location> SafePath::locateExisting(const QString &path, QDError *error,
                                                           int relativeBase)
{
    std::optional<Location> item = locate(path, error, relativeBase);
    struct stat status;
    if (item && ::fstatat(item->folder.get(), item->name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        PathwrightError::system(error, errno, path);
        return std::nullopt;
    }
    return item;
}

UniqueFd SafePath::openFolder(const QString &path, QDError *error, int relativeBase,
                              const CreatedFolder &onCreated)
{
    const QByteArray native = QFile::encodeName(path);
    QList<QByteArray> parts;
    if (native.isEmpty()) {
        PathwrightError::fail(error, EINVAL, QStringLiteral("an empty path"));
        return {};
    }
    if (!splitPath(native, false, &parts, error))
        return {};
    const UniqueFd start = startOf(native, relativeBase, error);
    if (!start.isValid())
        return {};
    Walk walk;
    walk.onCreated = &onCreated;
    UniqueFd folder = descend(start.get(), parts, walk, bool(onCreated), error);
    if (!folder.isValid()) {
        prefixPath(path, error);
        return {};
    }
    // The walk's descriptors only name their folders; a folder that is read
    // or changed needs one that is open.
    UniqueFd opened(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.isValid())
        PathwrightError::system(error, errno, path);
    return opened;
}

UniqueFd SafePath::openTemporaryFolder(QDError *error)
{
    return openFolder(QStringLiteral("/tmp"), error);
}
