/*
 * Mirrors numbered blob files, grouped in folders by thousands, and copies single ones back on
 * request. Both directions go through copyInto, which fills a temporary file, flushes it and
 * renames it over the destination. It also carries over the modification time, and update relies
 * on that to recognise files it has already mirrored. Files that have gone from the source stay in
 * the mirror. When restoring, the expected size is checked before and after the copy, and the MD5
 * digest is taken from the bytes as they are read.
 */
#include "BlobMirror.h"

#include "backup/FolderDescriptors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isNumberName(const QString &name)
{
    // "0" is allowed because rows 1 to 999 live in the group folder 0. Ten digits can exceed the
    // 32-bit limit, hence the comparison below.
    static const QRegularExpression pattern(QStringLiteral("^(0|[1-9][0-9]{0,9})$"));
    return pattern.match(name).hasMatch() && name.toLongLong() <= 2147483647;
}

bool makeFolder(const QString &path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
        return true;
    struct stat status;
    // An existing folder counts as success. lstat does not follow links, so a link to a folder is
    // refused.
    return errno == EEXIST && ::lstat(QFile::encodeName(path).constData(), &status) == 0
           && S_ISDIR(status.st_mode);
}

// The folder and the missing ones on its way, each 0700.
bool makeFolderPath(const QString &path)
{
    if (makeFolder(path))
        return true;
    const QString parent = QFileInfo(path).path();
    // ENOENT means a parent is missing. With only /a present, /a/b/c fails first, then /a/b is
    // made and c is tried again. The comparison with the path ends the recursion where there is no
    // higher parent.
    return errno == ENOENT && parent != path && makeFolderPath(parent) && makeFolder(path);
}

// Copies the open source into a new file at the destination, by way of a
// temporary name beside it; the digest of what was read when asked for.
bool copyInto(int source, const QString &destination, const struct timespec *modified,
              QCryptographicHash *digest, qint64 *copied)
{
    // Being in the same folder keeps it on the same file system, which rename needs.
    const QString partial = destination + QStringLiteral(".partial");
    const QByteArray partialName = QFile::encodeName(partial);
    ::unlink(partialName.constData());
    // O_EXCL demands a new file, which is why a leftover from an interrupted copy is unlinked
    // first.
    UniqueDescriptor target(
        ::open(partialName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (target.get() < 0)
        return false;
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    bool ok = true;
    for (;;) {
        const ssize_t count = ::read(source, buffer.data(), size_t(buffer.size()));
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (digest)
            digest->addData(QByteArrayView(buffer.constData(), count));
        // write may take fewer bytes than offered. If it takes 200000 of 262144, the next round
        // offers the remaining 62144.
        for (ssize_t written = 0; written < count;) {
            const ssize_t step = ::write(target.get(), buffer.constData() + written, size_t(count - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step <= 0) {
                ok = false;
                break;
            }
            written += step;
        }
        if (!ok)
            break;
        total += count;
    }
    // Set after the last write, because writing would change the time again.
    if (ok && modified) {
        const struct timespec times[2] = {*modified, *modified};
        ok = ::futimens(target.get(), times) == 0;
    }
    // Flushed before the rename, so the final name is not given to data that has yet to reach the
    // disk.
    ok = ok && ::fsync(target.get()) == 0;
    if (ok)
        ok = ::rename(partialName.constData(), QFile::encodeName(destination).constData()) == 0;
    if (!ok)
        ::unlink(partialName.constData());
    // Reported after a failure too, then counting only the blocks written in full.
    if (copied)
        *copied = total;
    return ok;
}

} // namespace

std::optional<QString> BlobMirror::relativePath(qint64 rowID)
{
    if (rowID < 1 || rowID > 2147483647)
        return std::nullopt;
    // Integer division gives the group: row 12345 becomes 12000/12345 and row 999 becomes 0/999.
    return QString::number(rowID / 1000 * 1000) + QLatin1Char('/') + QString::number(rowID);
}

bool BlobMirror::update(int blobFolder, const QString &mirrorFolder, QString *failedPath)
{
    // The reported path is the mirror path when writing fails, but group/name when the source file
    // cannot be read.
    const auto fail = [&](const QString &path) {
        if (failedPath)
            *failedPath = path;
        return false;
    };
    if (!makeFolderPath(mirrorFolder))
        return fail(mirrorFolder);
    for (const QString &group : FolderDescriptors::entryNames(blobFolder).value_or(QStringList())) {
        if (!isNumberName(group))
            continue;
        const UniqueDescriptor sourceGroup = FolderDescriptors::openFolderAt(blobFolder, group);
        if (!sourceGroup.isValid())
            continue;
        const QString mirrorGroup = QDir(mirrorFolder).filePath(group);
        bool madeGroup = false;
        for (const QString &name : FolderDescriptors::entryNames(sourceGroup.get()).value_or(QStringList())) {
            // 12345 is accepted in 12000 and skipped in 13000, where relativePath would not look
            // for it.
            if (!isNumberName(name) || name.toLongLong() / 1000 * 1000 != group.toLongLong())
                continue;
            const QString to = QDir(mirrorGroup).filePath(name);
            // O_NONBLOCK keeps the open from waiting on a FIFO.
            UniqueDescriptor input(::openat(sourceGroup.get(), QFile::encodeName(name).constData(),
                                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            struct stat status;
            // ELOOP is a link refused by O_NOFOLLOW; ENOENT is a file deleted since the folder was
            // listed. Neither fails the update.
            if (!input.isValid() && (errno == ELOOP || errno == ENOENT))
                continue;
            if (!input.isValid() || ::fstat(input.get(), &status) != 0)
                return fail(group + QLatin1Char('/') + name);
            if (!S_ISREG(status.st_mode))
                continue;
            struct stat mirrored;
            // Equal size and modification time, to the nanosecond, count as unchanged; the
            // contents are not compared.
            if (::lstat(QFile::encodeName(to).constData(), &mirrored) == 0 && S_ISREG(mirrored.st_mode)
                && mirrored.st_size == status.st_size && mirrored.st_mtim.tv_sec == status.st_mtim.tv_sec
                && mirrored.st_mtim.tv_nsec == status.st_mtim.tv_nsec)
                continue;
            // Made only when a file needs copying, so a group without blobs leaves no folder in
            // the mirror.
            if (!madeGroup && !makeFolder(mirrorGroup))
                return fail(mirrorGroup);
            madeGroup = true;
            if (!copyInto(input.get(), to, &status.st_mtim, nullptr, nullptr))
                return fail(to);
        }
    }
    return true;
}

BlobMirror::CopyResult BlobMirror::restore(int mirrorFolder, const QString &blobFolder, qint64 rowID,
                                           const Expectation &expectation)
{
    const std::optional<QString> relative = relativePath(rowID);
    if (!relative)
        return CopyResult::Failed;
    // A negative descriptor stands for a mirror that is not there.
    if (mirrorFolder < 0)
        return CopyResult::Missing;
    const UniqueDescriptor groupFolder =
        FolderDescriptors::openFolderAt(mirrorFolder, relative->section(QLatin1Char('/'), 0, 0));
    if (!groupFolder.isValid())
        return errno == ENOENT ? CopyResult::Missing : CopyResult::Failed;
    // Not blocking on a FIFO; a link is refused.
    UniqueDescriptor input(::openat(groupFolder.get(),
                                    QFile::encodeName(relative->section(QLatin1Char('/'), 1)).constData(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (!input.isValid())
        return errno == ENOENT ? CopyResult::Missing : CopyResult::Failed;
    // Setting the flags anew clears O_NONBLOCK, which was needed only for the open.
    if (::fstat(input.get(), &status) != 0 || !S_ISREG(status.st_mode)
        || ::fcntl(input.get(), F_SETFL, O_RDONLY) != 0)
        return CopyResult::Failed;
    // Refusing here leaves a file already at the destination untouched.
    if (expectation.size && status.st_size != *expectation.size)
        return CopyResult::Mismatch;

    const QString group = QDir(blobFolder).filePath(relative->section(QLatin1Char('/'), 0, 0));
    // Creates just the group level, so the blob folder must already exist.
    if (!makeFolder(group))
        return CopyResult::Failed;
    const QString to = QDir(blobFolder).filePath(*relative);
    QCryptographicHash digest(QCryptographicHash::Md5);
    qint64 copied = 0;
    if (!copyInto(input.get(), to, &status.st_mtim, &digest, &copied))
        return CopyResult::Failed;
    // The size is compared again because the file may have changed while it was read. toHex()
    // yields lower case, so the expected digest must be lower case too.
    if ((expectation.size && copied != *expectation.size)
        || (expectation.md5 && digest.result().toHex() != *expectation.md5)) {
        // copyInto has already renamed the copy into place, so a mismatch has to remove it.
        QFile::remove(to);
        return CopyResult::Mismatch;
    }
    return CopyResult::Copied;
}
