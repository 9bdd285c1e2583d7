#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QGradientStops>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QObject;

// Operations that make a new image out of an image: count and text badges,
// folder and document icons with a small badge, rotated and mirrored copies,
// thumbnails, a white background, a thin border, a white card with a soft
// shadow and tinted template images. The image given is never changed; new
// images have its device pixel ratio, so they stay sharp on dense screens.
// Layout is reasoned in points with the y axis pointing up (the position
// table of the badges speaks of bottom and top that way).
namespace ImageBadge {

// Badge styles.
inline constexpr unsigned RedStarburstStyle = 1; // two jagged pills, dark red and red
inline constexpr unsigned OrangeMedallionStyle = 2; // two round-ended pills, brown and orange
inline constexpr unsigned RedPillStyle = 3; // two round-ended pills, dark red and red

// Where the centre of a badge goes: 1 bottom left, 2 bottom right, 3 top right,
// 4 top left (each pulled 30 % of the badge inwards), 5 centred; any other
// value exactly on the bottom-right corner.
inline constexpr unsigned BottomLeftPosition = 1;
inline constexpr unsigned BottomRightPosition = 2;
inline constexpr unsigned TopRightPosition = 3;
inline constexpr unsigned TopLeftPosition = 4;
inline constexpr unsigned CenteredPosition = 5;

// How high the label text should reach, as a fraction of the image's height.
inline constexpr double SmallBadgeFraction = 0.2;
inline constexpr double MediumBadgeFraction = 0.25;
inline constexpr double LargeBadgeFraction = 0.3;

struct BadgeParagraphStyle
{
    Qt::Alignment alignment = Qt::AlignHCenter;
    qreal firstLineHeadIndent = 1;
    qreal headIndent = 1;
    qreal tailIndent = 1;
};

struct BadgeTextAttributes
{
    QFont font;
    QColor foregroundColor;
    BadgeParagraphStyle paragraphStyle;
};

// White bold Helvetica (the desktop's substitute where it has none) of 14
// points, centred.
BadgeParagraphStyle defaultBadgeParagraphStyle();
BadgeTextAttributes defaultBadgeTextAttributes(double fontSize = 14);

// The smallest whole font size, from 2 up, at which "1234" is at least as high
// as the larger of 16 points and the image's height times the fraction.
double smallestBadgeFontSizeForHeightFraction(const QImage &image, double fraction);

// A pill whose straight part is the rectangle's width and whose round ends
// stick out by half its height on each side.
QPainterPath horizontalPillPathAroundRect(const QRectF &rect);

// The colour at 0 and at 1/3, and darkened towards black by a third at 1;
// no stops for an invalid colour.
QGradientStops gradientForColor(const QColor &color);

// The badge alone, at the image's pixel ratio; a null image for empty text.
QImage badgeWithStyle(const QImage &image, unsigned style, const QString &text, double fontSize);

// A larger image holding the image and the badge (about half a badge of
// margin on every side); a copy of the image when no badge is made.
QImage imageWithBadgeStyle(const QImage &image, unsigned style, double labelHeightFraction,
                           const QString &label, unsigned position);
// The image with a badge of one style and size: (image, position, label).
template<unsigned Style, double LabelHeightFraction>
QImage imageWithBadge(const QImage &image, unsigned position, const QString &label)
{
    return imageWithBadgeStyle(image, Style, LabelHeightFraction, label, position);
}
inline constexpr auto corvanImageWithSmallOrangeMedallionBadgeAtPosition =
    imageWithBadge<OrangeMedallionStyle, SmallBadgeFraction>;
inline constexpr auto corvanImageWithMediumOrangeMedallionBadgeAtPosition =
    imageWithBadge<OrangeMedallionStyle, MediumBadgeFraction>;
inline constexpr auto corvanImageWithLargeOrangeMedallionBadgeAtPosition =
    imageWithBadge<OrangeMedallionStyle, LargeBadgeFraction>;
inline constexpr auto corvanImageWithSmallRedStarburstBadgeAtPosition =
    imageWithBadge<RedStarburstStyle, SmallBadgeFraction>;
inline constexpr auto corvanImageWithMediumRedStarburstBadgeAtPosition =
    imageWithBadge<RedStarburstStyle, MediumBadgeFraction>;
inline constexpr auto corvanImageWithLargeRedStarburstBadgeAtPosition =
    imageWithBadge<RedStarburstStyle, LargeBadgeFraction>;

// The desktop's folder icon at the image's size with the image over its
// bottom-right 65 %; a copy of the image when the desktop has no folder icon.
QImage corvanBadgedFolderToolbarImage(const QImage &image);
// The image with the badge, fitted to the image and drawn at 55 %, flush with
// its bottom-right corner; a copy of the image without a badge.
QImage corvanMetablobOfficeFileNodeImageWithBadge(const QImage &image, const QImage &badge);
QImage corvanMetablobOfficeFileNodeImageWithAppIconAsBadge(const QImage &image);
QImage corvanMetablobOfficeFileNodeImageWithCautionAsBadge(const QImage &image);
QImage corvanMetablobOfficeFileNodeImageWithNoEntryAsBadge(const QImage &image);
QImage corvanSystemDirectoryOfficeFileNodeImage();

// A copy turned by the angle in degrees, clockwise for positive angles; its
// size is the extent of the turned picture.
QImage rotatedImageByAngle(const QImage &image, double degrees);
// Left and right exchanged when onVerticalAxis is set, else top and bottom.
QImage flippedImageOnVerticalAxis(const QImage &image, bool onVerticalAxis);

// A copy reduced with a Lanczos filter to at most the given number of pixels
// wide and 1000 pixels high, never enlarged. The shadow and border flags are
// accepted for the callers' sake but, as always, do not apply to this copy.
QImage scaledImageWithMaximumPixelsWide(const QImage &image, int maximumPixelsWide, bool addShadow,
                                        bool addBorder);
QImage corvanThumbnail(const QImage &image);
// TIFF with LZW compression; empty when it cannot be written.
QByteArray corvanThumbnailTIFFData(const QImage &image);
// A 256 by 256 preview of the file, or the desktop's icon for it.
QImage thumbnailForFile(const QUrl &url);
QByteArray thumbnailTIFFDataForFile(const QUrl &url);

// The image inside a 1-point black frame.
QImage imageWithBorder(const QImage &image);
// The image drawn over white.
QImage imageWithWhiteBackground(const QImage &image);
// The image on a white card 6 points wider on every side, with a soft shadow
// below it.
QImage imageWithShadowedBorder(const QImage &image);

// Makes imageWithWhiteBackground (or imageWithShadowedBorder) of the image on
// a thread of the global pool and hands it, with the second object, to the
// completion on the main thread, while the target still exists. The image is
// held weakly: when it is gone before the copy is made, the completion gets a
// null image. Always true.
using CopyCompletion = std::function<void(const QImage &copy, const QVariant &secondObject)>;
bool startAddingWhiteBackgroundAndNotify(std::weak_ptr<const QImage> image, QObject *target,
                                         CopyCompletion completion,
                                         const QVariant &secondObject = QVariant());
bool startAddingShadowedBorderAndNotify(std::weak_ptr<const QImage> image, QObject *target,
                                        CopyCompletion completion, const QVariant &secondObject = QVariant());

// A copy of a template image whose opaque parts take the colour (its alpha
// as well), no longer a template; the image itself (shared, not copied)
// otherwise.
QImage imageWithTintColor(const QImage &image, const QColor &color);

} // namespace ImageBadge
