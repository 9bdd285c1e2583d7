#pragma once

#include "blobs/Blob.h"
#include "blobs/BlobListener.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QThread>

#include <functional>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace BlobTest {

// Bytes that differ from file to file.
inline QByteArray randomBytes(qsizetype size, quint32 seed = 1)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed + quint32(size));
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        const quint32 word = generator.generate();
        memcpy(bytes.data() + i, &word, 4);
    }
    for (; i < size; ++i)
        bytes[i] = char(generator.generate());
    return bytes;
}

// A PNG image of that pixel size.
inline QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QString md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the event loop until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()> &condition, int milliseconds = 30000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Runs the event loop for that long, for what must not happen meanwhile.
inline void processEventsFor(int milliseconds)
{
    waitFor([] { return false; }, milliseconds);
}

// Where the server keeps a blob's file, below its data folder.
inline QString serverFilePath(const QString &dataDirectory, const QString &databaseOid, qint32 blobID)
{
    return QStringLiteral("%1/fslo/%2/%3/%4")
        .arg(dataDirectory, databaseOid)
        .arg(blobID / 1000 * 1000)
        .arg(blobID);
}

// A listener that writes down every update it hears.
class RecordingListener : public QObject, public BlobListener
{
public:
    struct Update
    {
        Blob *blob;
        int status;
        qint64 transferredBytes;
        qint64 totalBytes;
        QVariant userInfo;
        bool onMainThread;
    };

    void blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &userInfo) override
    {
        updates.append({blob.get(), blob->status(), blob->transferredBytes(), blob->totalBytes(), userInfo,
                        QThread::currentThread() == qApp->thread()});
    }

    int count(const Blob *blob) const
    {
        int n = 0;
        for (const Update &update : updates)
            n += update.blob == blob;
        return n;
    }
    QList<Update> of(const Blob *blob) const
    {
        QList<Update> result;
        for (const Update &update : updates) {
            if (update.blob == blob)
                result.append(update);
        }
        return result;
    }

    QList<Update> updates;
};

} // namespace BlobTest
