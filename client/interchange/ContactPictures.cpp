/*
 * Finds a contact's picture through its metablob, brings the blob's bytes in by way of a temporary
 * file and answers them as JPEG. The reading happens on the application's thread: a caller there
 * reads directly, a caller on another thread queues the work and waits for the result. A missing
 * picture, a failed read and a timeout all give an empty byte array, so a caller cannot tell them
 * apart.
 */
#include "interchange/ContactPictures.h"

#include "access/CorvanMetablobResult.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "database/QDQuery.h"
#include "support/QDError.h"
#include "ui/DataLayerSource.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QThread>
#include <QUrl>

#include <future>

namespace ContactPictures {

QByteArray jpegData(const QByteArray &imageData)
{
    // FF D8 FF opens a JPEG stream; such data goes back unchanged, since encoding it again would
    // lose quality.
    if (imageData.startsWith("\xFF\xD8\xFF"))
        return imageData;
    const QImage image = QImage::fromData(imageData);
    if (image.isNull())
        return {};
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, hence the conversion to a format without one.
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 90);
    return jpeg;
}

namespace {

QByteArray readOnMainThread(qint32 imageMetablobID, CorvanQueries &queries);

} // namespace

QByteArray jpegPictureOfContact(std::optional<qint32> imageMetablobID, CorvanQueries &queries)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!imageMetablobID || !application)
        return {};
    // A caller on the application's thread must not queue and wait: the wait would block the very
    // event loop that has to run the queued call.
    if (QThread::currentThread() == application->thread())
        return readOnMainThread(*imageMetablobID, queries);
    // From a worker: the main thread reads it. The worker waits a while at
    // most, so that a main thread that no longer turns its event loop (the
    // program quitting) never holds it.
    auto promise = std::make_shared<std::promise<QByteArray>>();
    std::future<QByteArray> picture = promise->get_future();
    QPointer<CorvanQueries> guarded = &queries;
    QMetaObject::invokeMethod(
        application,
        [promise, guarded, id = *imageMetablobID] {
            // The lambda shares ownership of the promise, so it can still set it after the worker
            // has timed out and gone.
            promise->set_value(guarded ? readOnMainThread(id, *guarded) : QByteArray());
        },
        Qt::QueuedConnection);
    if (picture.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        return {};
    return picture.get();
}

namespace {

QByteArray readOnMainThread(qint32 imageMetablobID, CorvanQueries &queries)
{
    DataLayerSource *source = DataLayerSource::sharedInstance();
    BlobManager *blobs = source ? source->blobManagerInstance() : nullptr;
    if (!blobs)
        return {};
    QDError error;
    const std::optional<QDResultList> rows =
        queries.metablobWithRowID(imageMetablobID, false)->executeWithAvailableSessionUsingError(&error);
    if (!rows || rows->isEmpty()) {
        qWarning("KRContactManager setContact: problem with connection");
        return {};
    }
    const auto *row = dynamic_cast<const CorvanMetablobResult *>(rows->last().get());
    if (!row || !row->metablob())
        return {};
    const std::optional<qint32> blobID = row->metablob()->editedDataBlobID ? row->metablob()->editedDataBlobID
                                                                           : row->metablob()->fileDataBlobID;
    if (!blobID)
        return {};
    const std::optional<QString> path = CorvanStringAdditions::temporaryPathByUsingPathExtension(QString());
    if (!path)
        return {};
    QByteArray data;
    if (blobs->copyDataForBlobID(*blobID, QUrl::fromLocalFile(*path), queries.session(), &error)) {
        QFile file(*path);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
    }
    // The QFile above is closed by now, as Windows needs for deletion. This runs after a failed
    // copy too.
    QFile::remove(*path);
    return jpegData(data);
}

} // namespace

} // namespace ContactPictures
