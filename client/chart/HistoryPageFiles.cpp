/*
 * Keeps one temporary folder per process for page PDFs and writes or removes single files in it.
 * write() and remove() both start from folder(), which makes the folder on first use and again if
 * it has disappeared.
 */
#include "chart/HistoryPageFiles.h"

#include "services/TemporaryItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace {

// Guards the static path in folder(), so two threads cannot each create a folder.
QMutex &historyPageFolderMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

QString HistoryPageFiles::folder()
{
    QMutexLocker lock(&historyPageFolderMutex());
    static QString path;
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        const QUrl made = CreateUniqueDirectory(CorvanTemporaryDirectory(), QStringLiteral("HistoryPages"));
        path = made.isValid() ? made.toLocalFile() : QString();
    }
    return path;
}

QString HistoryPageFiles::write(const QByteArray &bytes)
{
    const QString parent = folder();
    if (parent.isEmpty())
        return QString();
    // Created exclusively with 0600 before anything is written into it.
    const QUrl made = CreateUniqueItemInDirectory(UniqueItemFile, QUrl::fromLocalFile(parent),
                                                  QStringLiteral("page"), QStringLiteral("pdf"));
    if (!made.isValid())
        return QString();
    const QString path = made.toLocalFile();
    QFile file(path);
    // A short write or a failed flush counts as failure, and the partial file is deleted, so a
    // returned path stands for a file that took every byte.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush()) {
        file.close();
        QFile::remove(path);
        return QString();
    }
    return path;
}

void HistoryPageFiles::remove(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString parent = folder();
    // Only files directly inside the current folder match; a path in a subfolder or in an earlier,
    // vanished folder is left alone.
    if (parent.isEmpty() || QFileInfo(path).absolutePath() != QDir(parent).absolutePath())
        return;
    QFile::remove(path);
}
