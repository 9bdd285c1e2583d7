/*
 * Copies, measures and deletes files, links and whole folders, and writes byte ranges to a
 * descriptor in full. copyItem checks both ends, lets copyInto recurse, and uses removeItem to
 * clear away a copy that broke off. Copying and deleting treat a link as an item of its own, not
 * as what it points to.
 */
#include "blobs/BlobItems.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>

namespace {

bool copyInto(const QFileInfo &source, const QString &destinationPath, QString *errorText)
{
    // Links are tested first because isDir and isFile look through them at the target.
    if (source.isSymLink()) {
        if (QFile::link(source.symLinkTarget(), destinationPath))
            return true;
        if (errorText)
            *errorText = QStringLiteral("could not make the link %1").arg(destinationPath);
        return false;
    }
    if (source.isDir()) {
        if (!QDir().mkdir(destinationPath)) {
            if (errorText)
                *errorText = QStringLiteral("could not create the folder %1").arg(destinationPath);
            return false;
        }
        const QFileInfoList entries =
            QDir(source.filePath()).entryInfoList(BlobItems::EveryEntry, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (!copyInto(entry, destinationPath + QLatin1Char('/') + entry.fileName(), errorText))
                return false;
        }
        return true;
    }
    if (!source.isFile()) {
        if (errorText)
            *errorText = QStringLiteral("%1 is neither a file nor a folder").arg(source.filePath());
        return false;
    }
    QFile file(source.filePath());
    if (file.copy(destinationPath))
        return true;
    if (errorText)
        *errorText = file.errorString();
    return false;
}

} // namespace

namespace BlobItems {

bool copyItem(const QString &sourcePath, const QString &destinationPath, QString *errorText)
{
    const QFileInfo source(sourcePath);
    // exists() follows links and is false for a dangling one, hence the second question.
    if (!source.exists() && !source.isSymLink()) {
        if (errorText)
            *errorText = QStringLiteral("%1 does not exist").arg(sourcePath);
        return false;
    }
    if (QFileInfo(destinationPath).exists() || QFileInfo(destinationPath).isSymLink()) {
        if (errorText)
            *errorText = QStringLiteral("%1 exists already").arg(destinationPath);
        return false;
    }
    if (copyInto(source, destinationPath, errorText))
        return true;
    // The destination was free before, so what lies there now is the broken-off copy.
    removeItem(destinationPath);
    return false;
}

qint64 itemSize(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink())
        return info.size();
    qint64 total = 0;
    // The iterator does not enter linked folders, and linked files are skipped, so the total
    // counts the folder's own files.
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink())
            total += it.fileInfo().size();
    }
    return total;
}

bool removeItem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    // Nothing at the path is already the wanted result.
    if (!info.exists() && !info.isSymLink())
        return true;
    return QFile::remove(path);
}

bool writeAll(int fd, const char *bytes, qint64 length)
{
    qint64 written = 0;
    while (written < length) {
        // A short write moves the start on: with 10 bytes and 4 written, the next call starts at
        // byte 4 with length 6.
        const ssize_t count = ::write(fd, bytes + written, size_t(length - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

} // namespace BlobItems
