// The dates that pictures carry in their EXIF data, read with libexiv2 (its
// headers stay in this file).

#include "uistrings/DateAdditions.h"

#include <exiv2/exiv2.hpp>

namespace DateAdditions {

QDateTime exifDateForFileAtPath(const QString &path)
{
    const std::optional<CheckedFile> checked = CheckedFile::inspect(path);
    return checked ? exifDateForOpenedFile(checked->open()) : QDateTime();
}

QDateTime exifDateForOpenedFile(const UniqueDescriptor &opened)
{
    if (!opened.isValid())
        return {};
    // The library opens by path: the descriptor's own names the checked
    // file and nothing else.
    const QString path = opened.path();
    // The library reports unreadable files by exceptions and by lines on
    // standard error; an unreadable file simply has no date here.
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    std::string value;
    try {
        const auto image = Exiv2::ImageFactory::open(path.toStdString());
        if (!image.get())
            return {};
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        const auto it = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
        if (it == exif.end())
            return {};
        value = it->toString();
    } catch (const std::exception &) {
        return {};
    }
    // Local time; the day of the month may have one digit or two.
    const QDateTime date =
        QDateTime::fromString(QString::fromStdString(value).trimmed(), QStringLiteral("yyyy:MM:d H:mm:ss"));
    return date.isValid() ? date : QDateTime();
}

} // namespace DateAdditions
