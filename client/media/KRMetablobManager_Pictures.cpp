// The pictures of contacts and products: a new picture is a new media item
// that the owner's imageMetablobID is switched to; removing a picture sets
// that link to none and leaves the former media item and its blobs alone.

#include "media/KRMetablobManager.h"

#include "text/LocalizedStrings.h"
#include "uiimages/ImageBadge.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace {

// Passed both to setMetablob when a picture is removed and to the imports when one is set, so the
// two always change the same link.
const QString PictureProperty = QStringLiteral("imageMetablobID");

// Tests the alternative the variant holds: a product, a media item or none gives false.
bool isContact(const MediaRecord &record)
{
    return MediaRecords::as<CorvanLocation>(record) || MediaRecords::as<CorvanInsuranceCompany>(record)
           || MediaRecords::as<CorvanPerson>(record) || MediaRecords::as<CorvanSupplier>(record)
           || MediaRecords::as<CorvanReferrer>(record);
}

// Writes the bytes to a free path of the process's private temporary folder
// named after the catalogue's file name; none when that fails.
std::optional<QString> writePrivateFile(const QByteArray &bytes, const QString &fileName)
{
    const QFileInfo name(fileName);
    // QFileInfo splits at the last dot, so "photo.front.tiff" is passed on as "photo.front" and
    // "tiff".
    const std::optional<QString> path =
        CorvanStringAdditions::temporaryPathByUsingFileName(name.completeBaseName(), name.suffix());
    if (!path)
        return std::nullopt;
    QSaveFile file(*path);
    // A short write counts as a failure. QSaveFile puts the file at the path only on commit, so
    // leaving before that leaves no half-written picture there.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return std::nullopt;
    QFile::setPermissions(*path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

} // namespace

// Takes one of three ways: an empty URL removes the picture, a local readable picture is imported,
// and anything else ends with a default result. The refusals and the removal call the completion
// before returning; otherwise it is handed to the import.
void KRMetablobManager::uploadImageFile(const QUrl &imageFileURL, const MediaRecord &forCorvanContact,
                                        MediaImportCompletion completionHandler)
{
    // Calling an empty std::function throws, so a caller that wants no answer gets a handler that
    // does nothing.
    if (!completionHandler)
        completionHandler = [](const MediaImportResult &) {};
    if (!isContact(forCorvanContact)) {
        qWarning("Corvan Error: Cannot find the class for contact %s",
                 qPrintable(MediaRecords::description(forCorvanContact)));
        completionHandler(MediaImportResult());
        return;
    }
    // Must come before the file check: an empty URL is not a local file and would be refused there
    // instead of removing the picture.
    if (imageFileURL.isEmpty()) {
        const MediaRecord updated = setMetablob(std::nullopt, forCorvanContact, PictureProperty);
        MediaImportResult result;
        // The removal succeeded if setMetablob gave back a record. The result carries the contact
        // as passed in next to the updated one.
        result.success = !MediaRecords::isNone(updated);
        result.corvanObject = forCorvanContact;
        result.updatedCorvanObject = updated;
        completionHandler(result);
        return;
    }
    // Only a file that reads as a picture becomes one.
    QImageReader reader(imageFileURL.toLocalFile());
    if (!imageFileURL.isLocalFile() || !reader.canRead()) {
        completionHandler(MediaImportResult());
        return;
    }
    importCorvanMetablobUsingFile(imageFileURL, std::nullopt, std::nullopt, std::nullopt, forCorvanContact,
                                  PictureProperty, MediaGroupings(), {}, {}, std::nullopt, true, true,
                                  std::move(completionHandler));
}

// A null image becomes an empty URL, which uploadImageFile treats as removal. Any other image is
// written as TIFF to a temporary file and goes the same way as a picked file, so the check for a
// contact is made there.
void KRMetablobManager::uploadImage(const QImage &image, const MediaRecord &forCorvanContact,
                                    MediaImportCompletion completionHandler)
{
    if (image.isNull()) {
        uploadImageFile(QUrl(), forCorvanContact, std::move(completionHandler));
        return;
    }
    if (!completionHandler)
        completionHandler = [](const MediaImportResult &) {};
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The file name comes from the localized strings, so without them nothing is written and the
    // upload ends as it does after a failed write.
    const std::optional<QString> path = strings ? writePrivateFile(ImageBadge::corvanThumbnailTIFFData(image),
                                                                   strings->defaultContactImageFileName())
                                                : std::nullopt;
    if (!path) {
        completionHandler(MediaImportResult());
        return;
    }
    uploadImageFile(QUrl::fromLocalFile(*path), forCorvanContact, std::move(completionHandler));
}

// Chosen for an argument of type CorvanProduct. A MediaRecord that holds a product goes to the
// other overload instead, where isContact refuses it. The TIFF bytes are imported directly, with
// no temporary file.
void KRMetablobManager::uploadImage(const QImage &image, const CorvanProduct &forProduct,
                                    MediaImportCompletion completionHandler)
{
    if (!completionHandler)
        completionHandler = [](const MediaImportResult &) {};
    if (image.isNull()) {
        MediaImportResult result;
        // Only success is filled in here; unlike the removal for a contact, the result carries no
        // records.
        result.success = !MediaRecords::isNone(setMetablob(std::nullopt, forProduct, PictureProperty));
        completionHandler(result);
        return;
    }
    LocalizedStrings *strings = sharedLocalizedStrings();
    // Without the localized strings the import still runs, with an empty file name.
    importCorvanMetablobUsingData(ImageBadge::corvanThumbnailTIFFData(image),
                                  strings ? strings->defaultProductImageFileName() : QString(), std::nullopt,
                                  std::nullopt, std::nullopt, forProduct, PictureProperty, MediaGroupings(),
                                  {}, {}, std::nullopt, true, std::move(completionHandler));
}
