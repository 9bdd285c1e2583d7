/*
 * Finds the media record that owns a contact's picture and gives the image files to the media
 * store in one or two uploads. The upload of the edited file starts from the callback of the
 * first, because it needs the metablob which that one returns.
 */
#include "contacts/ContactPictureFiles.h"

#include "media/KRMetablobManager.h"
#include "records/CorvanContact.h"

namespace {

MediaRecord mediaRecordOfContact(const CorvanContact *contact)
{
    if (const auto *person = dynamic_cast<const CorvanPerson *>(contact))
        return *person;
    if (const auto *location = dynamic_cast<const CorvanLocation *>(contact))
        return *location;
    if (const auto *company = dynamic_cast<const CorvanInsuranceCompany *>(contact))
        return *company;
    if (const auto *supplier = dynamic_cast<const CorvanSupplier *>(contact))
        return *supplier;
    if (const auto *referrer = dynamic_cast<const CorvanReferrer *>(contact))
        return *referrer;
    // Reached for null, too, since a dynamic_cast of a null pointer gives null.
    return std::monostate();
}

} // namespace

namespace ContactPictureFiles {

void setImageFile(const QUrl &imageFile, const QUrl &editedImageFile, const CorvanContact *contact,
                  std::function<void(bool success)> completion)
{
    // Calling an empty std::function throws, so a do-nothing one takes its place and the paths
    // below need no test.
    if (!completion)
        completion = [](bool) {};
    if (!contact) {
        completion(false);
        return;
    }
    KRMetablobManager &media = KRMetablobManager::sharedInstance();
    const MediaRecord owner = mediaRecordOfContact(contact);
    // One upload is enough here. An empty image file takes this path even when an edited file is
    // given.
    if (imageFile.isEmpty() || editedImageFile.isEmpty()) {
        media.uploadImageFile(imageFile, owner,
                              [completion](const MediaImportResult &result) { completion(result.success); });
        return;
    }
    media.uploadImageFile(imageFile, owner, [editedImageFile, completion](const MediaImportResult &result) {
        // Without a metablob the edited file has no item to belong to, so that counts as a
        // failure.
        if (!result.success || !result.updatedMetablob) {
            completion(false);
            return;
        }
        KRMetablobManager::sharedInstance().uploadEditedFile(
            editedImageFile, result.updatedMetablob,
            [completion](const MediaImportResult &edited) { completion(edited.success); });
    });
}

} // namespace ContactPictureFiles
