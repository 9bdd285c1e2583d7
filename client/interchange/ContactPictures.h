#pragma once

#include <QByteArray>

#include <optional>

class CorvanQueries;

// The picture of a contact as the cards carry it.
namespace ContactPictures {

// The contact's picture (the edited version when there is one) as JPEG;
// empty when it has none or it cannot be read. The bytes come through the
// published blob manager into the process's private temporary folder and
// are removed at once. The blob manager lives on the main thread, so from
// any other thread the answer is empty.
QByteArray jpegPictureOfContact(std::optional<qint32> imageMetablobID, CorvanQueries &queries);

// The image data as JPEG (already JPEG data is kept as it is); empty when
// it is not an image.
QByteArray jpegData(const QByteArray &imageData);

} // namespace ContactPictures
