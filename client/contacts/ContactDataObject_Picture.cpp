// The contact's picture: the view model of the media item that the fetched
// record names, and what the screens draw from it.

#include "contacts/ContactDataObject.h"

#include "blobs/Blob.h"
#include "media/MetablobDataObject.h"
#include "records/CorvanContact.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/KRDataToImage.h"

#include <QImageReader>

void ContactDataObject::followPictureOfFetchedContact()
{
    const std::optional<qint32> metablobID =
        m_fetchedContact ? m_fetchedContact->imageMetablobID : std::nullopt;
    if (!metablobID) {
        setImageMetablobDataObject(nullptr);
        return;
    }
    // A new delivery that names the same media item keeps the view model and what it has loaded.
    // Both IDs are widened to qint64 so that differing integer types compare by value.
    if (m_imageMetablobDataObject && m_imageMetablobDataObject->metablobRowID()
        && qint64(*m_imageMetablobDataObject->metablobRowID()) == qint64(*metablobID))
        return;
    // A connection-aware object of its own; it dies on the main thread.
    std::shared_ptr<MetablobDataObject> dataObject(create<MetablobDataObject>(),
                                                   [](MetablobDataObject *object) { object->deleteLater(); });
    dataObject->setAutomaticallyGenerateBlobImages(m_automaticallyGenerateBlobImages);
    dataObject->setNeedsBestImageWithShadow(m_needsBestImageWithShadow);
    // Flags and connections are in place before loading begins, so whatever the load reports
    // already reaches this object.
    setImageMetablobDataObject(dataObject);
    dataObject->loadWithMetablobRowID(*metablobID);
}

void ContactDataObject::setImageMetablobDataObject(std::shared_ptr<MetablobDataObject> dataObject)
{
    if (dataObject == m_imageMetablobDataObject)
        return;
    // Releasing the old view model does not end it at once, as its deleter only calls deleteLater.
    // Its signals are therefore cut here; otherwise it could still report changes of a picture no
    // longer shown.
    if (m_imageMetablobDataObject)
        disconnect(m_imageMetablobDataObject.get(), nullptr, this, nullptr);
    m_imageMetablobDataObject = std::move(dataObject);
    if (m_imageMetablobDataObject) {
        // Every visible change of the media item (a blob arrived, an image
        // was made, the row changed) may change the picture.
        const auto changed = [this] {
            emit pictureChanged();
            emit contactDataObjectDidUpdate(this);
        };
        connect(m_imageMetablobDataObject.get(), &MetablobDataObject::imageVersionChanged, this, changed);
        connect(m_imageMetablobDataObject.get(), &MetablobDataObject::bestImageWithShadowChanged, this,
                changed);
        // A change in downloading affects the pending state alone, so it sends neither
        // pictureChanged nor contactDataObjectDidUpdate.
        connect(m_imageMetablobDataObject.get(), &MetablobDataObject::downloadingChanged, this,
                &ContactDataObject::hasPendingContactInfoFetchesChanged);
    }
    // Sent after the swap, also for null, so that handlers reached through pictureChanged read the
    // new view model.
    emit imageMetablobDataObjectChanged();
}

bool ContactDataObject::pictureIsDownloading() const
{
    return m_imageMetablobDataObject && m_imageMetablobDataObject->isDownloading();
}

QUrl ContactDataObject::bestContactDataBlobImageFile() const
{
    if (!m_imageMetablobDataObject)
        return QUrl();
    for (const std::shared_ptr<Blob> &blob :
         {m_imageMetablobDataObject->editedDataBlob(), m_imageMetablobDataObject->fileDataBlob()}) {
        // An edited blob without a valid cached URL does not end the search: the file data's URL
        // is then tried.
        if (blob && blob->cachedURL().isValid())
            return blob->cachedURL();
    }
    return QUrl();
}

QUrl ContactDataObject::bestCachedImageFile() const
{
    return m_imageMetablobDataObject ? m_imageMetablobDataObject->bestCachedDataURL() : QUrl();
}

QImage ContactDataObject::contactFileDataImage() const
{
    if (!m_imageMetablobDataObject || !m_imageMetablobDataObject->fileDataBlob())
        return QImage();
    return m_imageMetablobDataObject->fileDataBlob()->image();
}

// The birthday picture wins even over a cached photo. A cached file is read and decoded anew on
// each call.
QImage ContactDataObject::contactInfoImage() const
{
    if (fetchedBirthdayIsNear())
        return KRDataToImage::defaultThumbnailForBirthday();
    const QUrl file = bestCachedImageFile();
    if (file.isLocalFile()) {
        QImageReader reader(file.toLocalFile());
        // Applies the orientation stored in the file, without which photos taken with a turned
        // camera would lie on their side.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        // A file that is missing or cannot be decoded gives a null image and falls through to the
        // default picture.
        if (!image.isNull())
            return image;
    }
    return KRDataToImage::defaultThumbnailForCorvanContact(m_fetchedContact.get());
}

QImage ContactDataObject::contactInfoImageWithShadow() const
{
    if (fetchedBirthdayIsNear())
        return ImageBadge::imageWithShadowedBorder(KRDataToImage::defaultThumbnailForBirthday());
    if (m_imageMetablobDataObject) {
        // This image is returned as it comes, while the birthday and default pictures get their
        // border from ImageBadge; a null one leads to the default picture.
        const QImage image = m_imageMetablobDataObject->bestImageWithShadow();
        if (!image.isNull())
            return image;
    }
    return ImageBadge::imageWithShadowedBorder(
        KRDataToImage::defaultThumbnailForCorvanContact(m_fetchedContact.get()));
}
