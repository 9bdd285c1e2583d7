#pragma once

#include <QUrl>

#include <functional>

class CorvanContact;

// Sets or removes the picture of a contact of any of the five kinds through
// the media store.
namespace ContactPictureFiles {

// With an image file, stores it as the contact's new picture media item and,
// once that worked, the edited file (when given) as that item's edited
// version; without an image file, unlinks the picture from the contact (the
// media item stays). Nothing without a contact. The completion (optional)
// runs once on the main thread with whether every step worked.
void setImageFile(const QUrl &imageFile, const QUrl &editedImageFile, const CorvanContact *contact,
                  std::function<void(bool success)> completion = {});

} // namespace ContactPictureFiles
