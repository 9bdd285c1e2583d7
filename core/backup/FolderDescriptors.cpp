/*
 * Opens, reads, lists, walks and deletes items from open folder descriptors instead of by whole
 * paths. Relative paths are split into plain names, and each name is opened from the folder opened
 * before it. Walks recurse between walkItem, which visits one entry, and walkEntries, which runs
 * through a folder's names; walkPath starts them, and removeTree is a walk whose visit deletes.
 * Failures come back as an invalid descriptor, an empty optional or false.
 */
#include "backup/FolderDescriptors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// O_NOFOLLOW makes the open fail on a link, even one to a folder; it governs the last component of
// a path alone.
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

using FolderDescriptors::WalkItem;

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/'));
}

// The components of a relative path, or none when one is not a plain name.
std::optional<QStringList> components(const QString &relativePath)
{
    // Splitting keeps empty parts, so "", "/a" and "a//b" each give an empty name and are refused,
    // and an accepted list holds at least one name.
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (!isPlainName(part))
            return std::nullopt;
    }
    return parts;
}

bool walkEntries(int folder, const QStringList &relative, const std::function<bool(const WalkItem &)> &visit,
                 bool childrenFirst);

bool walkItem(int folder, const QByteArray &name, const QStringList &relative,
              const std::function<bool(const WalkItem &)> &visit, bool childrenFirst)
{
    WalkItem item {folder, name, {}, relative};
    // An entry that vanished after its folder was listed counts as done, not as a failure.
    if (::fstatat(folder, name.constData(), &item.status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    bool ok = true;
    if (!childrenFirst)
        ok = visit(item) && ok;
    if (S_ISDIR(item.status.st_mode)) {
        // A folder replaced by a link since the status was taken is not
        // entered: the open refuses it.
        UniqueDescriptor inner(::openat(folder, name.constData(), FolderFlags));
        if (!inner.isValid())
            ok = false;
        else
            ok = walkEntries(inner.get(), relative, visit, childrenFirst) && ok;
    }
    if (childrenFirst)
        ok = visit(item) && ok;
    return ok;
}

bool walkEntries(int folder, const QStringList &relative, const std::function<bool(const WalkItem &)> &visit,
                 bool childrenFirst)
{
    // All names are read before the first visit, so a visit that deletes entries does not disturb
    // the listing.
    const std::optional<QStringList> names = FolderDescriptors::entryNames(folder);
    if (!names)
        return false;
    bool ok = true;
    // walkItem stands left of && so that a failed entry does not keep the later ones from being
    // walked.
    for (const QString &name : *names)
        ok = walkItem(folder, QFile::encodeName(name), relative + QStringList {name}, visit, childrenFirst)
             && ok;
    return ok;
}

} // namespace

namespace FolderDescriptors {

UniqueDescriptor openFolder(const QString &path)
{
    return UniqueDescriptor(::open(QFile::encodeName(path).constData(), FolderFlags));
}

UniqueDescriptor openFolderAt(int folder, const QString &relativePath)
{
    const std::optional<QStringList> parts = components(relativePath);
    if (!parts || folder < 0)
        return UniqueDescriptor();
    // A duplicate is walked on, so the caller keeps its own descriptor. For "a/b" the duplicate
    // opens a, then a opens b, and each assignment closes the folder before it.
    UniqueDescriptor current(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    for (const QString &part : *parts) {
        if (!current.isValid())
            break;
        current = UniqueDescriptor(::openat(current.get(), QFile::encodeName(part).constData(), FolderFlags));
    }
    return current;
}

UniqueDescriptor openRegularFileAt(int folder, const QString &relativePath, qint64 maxSize)
{
    const std::optional<QStringList> parts = components(relativePath);
    if (!parts)
        return UniqueDescriptor();
    // A single name has no parent part, and openFolderAt would refuse an empty path, so the folder
    // itself is duplicated; "x/y/z" opens "x/y" here and z below it.
    UniqueDescriptor parent =
        parts->size() == 1 ? UniqueDescriptor(::fcntl(folder, F_DUPFD_CLOEXEC, 0))
                           : openFolderAt(folder, parts->mid(0, parts->size() - 1).join(QLatin1Char('/')));
    if (!parent.isValid())
        return UniqueDescriptor();
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    UniqueDescriptor file(::openat(parent.get(), QFile::encodeName(parts->last()).constData(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // The checks read the opened descriptor, not the name, so they hold for the very file that is
    // returned. A size equal to maxSize passes.
    struct stat status;
    if (!file.isValid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_size > maxSize)
        return UniqueDescriptor();
    // Non-blocking mode was needed for the open alone; the other status flags are kept.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return UniqueDescriptor();
    return file;
}

std::optional<QByteArray> readRegularFileAt(int folder, const QString &relativePath, qint64 maxSize)
{
    const UniqueDescriptor file = openRegularFileAt(folder, relativePath, maxSize);
    if (!file.isValid())
        return std::nullopt;
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        // The file may grow after its size was checked.
        if (data.size() + count > maxSize)
            return std::nullopt;
        data.append(buffer, count);
    }
    return data;
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxSize)
{
    const QFileInfo info(path);
    const UniqueDescriptor folder = openFolder(info.path());
    if (!folder.isValid() || !isPlainName(info.fileName()))
        return std::nullopt;
    return readRegularFileAt(folder.get(), info.fileName(), maxSize);
}

std::optional<QStringList> entryNames(int folder)
{
    // Opening "." gives a read position of its own, so each listing starts at the beginning, and
    // closedir leaves the caller's descriptor open.
    const int listed = ::openat(folder, ".", FolderFlags);
    if (listed < 0)
        return std::nullopt;
    DIR *directory = ::fdopendir(listed);
    // fdopendir takes over the descriptor only on success, so after a failure it is closed by
    // hand.
    if (!directory) {
        ::close(listed);
        return std::nullopt;
    }
    QStringList names;
    // readdir returns null both at the end and on an error, and only errno tells them apart; it is
    // read again before closedir can change it.
    errno = 0;
    while (const dirent *entry = ::readdir(directory)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.append(name);
    }
    const bool complete = errno == 0;
    ::closedir(directory);
    if (!complete)
        return std::nullopt;
    return names;
}

QString descriptorPath(int fd)
{
    return UniqueDescriptor::pathOf(fd);
}

bool walkPath(const QString &path, const std::function<bool(const WalkItem &)> &visit, bool childrenFirst)
{
    // Cleaning drops a trailing slash and resolves "..", so "/srv/a/../b/" becomes "/srv/b" with
    // parent "/srv" and name b. Links in the parent's path are followed, unlike the item itself.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo info(clean);
    const UniqueDescriptor parent(
        ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isValid())
        return errno == ENOENT;
    if (clean == QLatin1String("/") || !isPlainName(info.fileName()))
        return false;
    return walkItem(parent.get(), QFile::encodeName(info.fileName()), {}, visit, childrenFirst);
}

bool removeTree(const QString &path)
{
    // Contents go first because AT_REMOVEDIR succeeds only on an empty folder. A link to a folder
    // has a link's status and is unlinked like a file; an item already gone counts as deleted.
    return walkPath(
        path,
        [](const WalkItem &item) {
            const int flags = S_ISDIR(item.status.st_mode) ? AT_REMOVEDIR : 0;
            return ::unlinkat(item.folder, item.name.constData(), flags) == 0 || errno == ENOENT;
        },
        true);
}

} // namespace FolderDescriptors
