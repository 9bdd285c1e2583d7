/*
 * Composes pictures on fresh canvases: newCanvas makes a transparent one at the source's pixel
 * ratio, and UpPainter draws on it in points with y pointing up. For a text badge the image's
 * height picks the font size, badgeWithStyle draws the badge and imageWithBadgeStyle places it on
 * an enlarged canvas with the image. Folder and file-node pictures go through withCornerImage,
 * reduced copies through ImageReducer. The two start functions run the same synchronous code on a
 * pool thread and post the result back to the application's thread.
 */
#include "uiimages/ImageBadge.h"

#include "uiimages/BezierPathCocoaDevCategory.h"
#include "uiimages/CorvanColors.h"
#include "uiimages/ImageReducer.h"
#include "uiimages/ImageResampling.h"
#include "uiimages/ImageResources.h"

#include "support/Geometry.h"
#include "support/QuickLook.h"

#include <QApplication>
#include <QBuffer>
#include <QFileIconProvider>
#include <QFontMetricsF>
#include <QIcon>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using ImageResources::pointSize;

// Images we draw text into are 72 dots per inch, so that a font's points are
// the image's points at every pixel ratio.
constexpr int pointsPerInchDotsPerMeter = 2835;

// The crayon colours of the badges.
const QColor cayenne(128, 0, 0);
const QColor mocha(128, 64, 0);
const QColor tangerine(255, 128, 0);

// Canvas sizes are multiplied and divided by this value, so a null image has to count as a plain
// 1.
qreal ratioOf(const QImage &image)
{
    return image.isNull() ? 1 : image.devicePixelRatio();
}

// The size rounded up to whole device pixels, so that layout and pixels agree.
QSizeF alignedToPixels(const QSizeF &points, qreal ratio)
{
    // 10.3 points at ratio 2 are 20.6 pixels, rounded up to 21, which gives 10.5 points. The 1e-6
    // keeps floating-point noise just above a whole number from adding a pixel, and an empty size
    // still yields one pixel each way.
    return QSizeF(std::max(1.0, std::ceil(points.width() * ratio - 1e-6)) / ratio,
                  std::max(1.0, std::ceil(points.height() * ratio - 1e-6)) / ratio);
}

QImage newCanvas(const QSizeF &points, qreal ratio)
{
    const QSizeF aligned = alignedToPixels(points, ratio);
    // The aligned size times the ratio is whole but for rounding noise, which qRound removes.
    QImage canvas(qRound(aligned.width() * ratio), qRound(aligned.height() * ratio),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.setDotsPerMeterX(pointsPerInchDotsPerMeter);
    canvas.setDotsPerMeterY(pointsPerInchDotsPerMeter);
    // A new QImage starts with undefined pixels, so the canvas must be cleared before anything
    // translucent is drawn on it.
    canvas.fill(Qt::transparent);
    return canvas;
}

// A painter on the canvas whose y axis points up, like the layout.
class UpPainter : public QPainter
{
public:
    explicit UpPainter(QImage *canvas)
        : QPainter(canvas)
        , m_height(pointSize(*canvas).height())
    {
        setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        // The two calls together map a layout y to height minus y: on a canvas 40 points high, y
        // 10 lands 30 points below the top. Swapping them would move the drawing off the canvas.
        translate(0, m_height);
        scale(1, -1);
    }

    // The rectangle of layout coordinates in the canvas's own (y down).
    QRectF downRect(const QRectF &up) const
    {
        // On a canvas 40 points high, a box at y 5 with height 10 covers 5 to 15 from the bottom,
        // which is 25 to 35 from the top, so its y becomes 25.
        return QRectF(up.x(), m_height - up.y() - up.height(), up.width(), up.height());
    }

    void drawImageUp(const QRectF &box, const QImage &image)
    {
        save();
        // Under the flipped axis the picture would come out upside down. The transform is
        // therefore dropped for this one call and the box converted instead; any further transform
        // set on the painter is ignored too, so the box must be in plain layout coordinates.
        resetTransform();
        drawImage(downRect(box), image);
        restore();
    }

private:
    qreal m_height;
};

QFontMetricsF badgeMetrics(const QFont &font)
{
    // A font's size in points becomes pixels through the device's dots per inch. Measuring on an
    // image with the canvas's resolution makes widths and heights agree with what is drawn later;
    // the screen's resolution could give other values.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(pointsPerInchDotsPerMeter);
    device.setDotsPerMeterY(pointsPerInchDotsPerMeter);
    return QFontMetricsF(font, &device);
}

// Fills the path with the colour's three-stop gradient running at the angle
// (degrees, counter-clockwise) across the path's bounds.
void fillWithGradient(QPainter &painter, const QPainterPath &path, const QColor &color, double angle)
{
    const QRectF bounds = path.boundingRect();
    const double radians = angle * std::numbers::pi / 180;
    const QPointF direction(std::cos(radians), std::sin(radians));
    // Half the extent of the bounds along the direction, so that the gradient's ends just reach
    // the outermost corners. For bounds of 40 by 20 at -35 degrees it is (32.8 + 11.5) / 2, about
    // 22.1. With y pointing up, a negative angle runs to the lower right, where the dark end then
    // lies.
    const double half =
        (std::abs(bounds.width() * direction.x()) + std::abs(bounds.height() * direction.y())) / 2;
    const QPointF center = bounds.center();
    QLinearGradient gradient(center - half * direction, center + half * direction);
    gradient.setStops(ImageBadge::gradientForColor(color));
    painter.fillPath(path, gradient);
}

QImage folderIcon(const QSizeF &points, qreal ratio)
{
    const QIcon icon = QFileIconProvider().icon(QAbstractFileIconProvider::Folder);
    if (icon.isNull())
        return {};
    // The size is rounded to whole points and kept at 1 by 1 or more, so that a tiny image does
    // not ask for an empty pixmap. A null result tells the caller to do without the icon.
    QImage image = icon.pixmap(points.toSize().expandedTo(QSize(1, 1)), ratio).toImage();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage iconImage(const QIcon &icon, const QSizeF &points, qreal ratio)
{
    if (icon.isNull())
        return {};
    return icon.pixmap(points.toSize().expandedTo(QSize(1, 1)), ratio).toImage();
}

// The image with a second one drawn over its bottom-right corner at a
// fraction of the given size.
QImage withCornerImage(const QImage &base, const QSizeF &baseSize, const QImage &overlay,
                       const QSizeF &overlaySize, double fraction)
{
    QImage canvas = newCanvas(baseSize, ratioOf(base));
    UpPainter painter(&canvas);
    const QSizeF canvasSize = pointSize(canvas);
    painter.drawImageUp(QRectF(QPointF(0, 0), canvasSize), base);
    // Layout y 0 is the bottom edge, so only x needs working out: an overlay 32 points wide at
    // fraction 0.55 becomes 17.6 wide and, on a canvas of 32, starts at x 14.4.
    const QSizeF size = overlaySize * fraction;
    painter.drawImageUp(QRectF(QPointF(canvasSize.width() - size.width(), 0), size), overlay);
    // The painter must let go of the canvas before the image is returned, because it holds a
    // pointer to this very object.
    painter.end();
    return canvas;
}

// Without a window icon this is a null image, which the badge function below treats as having no
// badge.
QImage applicationIcon(const QSizeF &points, qreal ratio)
{
    return iconImage(QGuiApplication::windowIcon(), points, ratio);
}

// makeCopy runs off the main thread, so it must keep to what Qt allows there: painting on a QImage
// is fine, using a QPixmap or a widget is not.
bool startCopy(std::weak_ptr<const QImage> image, QObject *target, ImageBadge::CopyCompletion completion,
               const QVariant &secondObject, QImage (*makeCopy)(const QImage &))
{
    const QPointer<QObject> guard(target);
    QThreadPool::globalInstance()->start(
        [image = std::move(image), guard, completion = std::move(completion), secondObject, makeCopy] {
            QImage copy;
            // The lock keeps the source alive just while the copy is made. If it has expired, copy
            // stays null and the completion is still called.
            if (const auto source = image.lock())
                copy = makeCopy(*source);
            // Queued to the application object, so the completion runs in its thread's event loop.
            // The guard is tested there, right before the call, and not on the pool thread, where
            // a target could still vanish between the test and the call.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, completion, copy, secondObject] {
                    if (guard && completion)
                        completion(copy, secondObject);
                },
                Qt::QueuedConnection);
        });
    return true;
}

QByteArray tiffData(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(1); // LZW
    // Writing fails when Qt has no TIFF plugin, for one; whatever was already written is then
    // dropped in favour of an empty array.
    if (!writer.write(image))
        return {};
    return data;
}

} // namespace

namespace ImageBadge {

BadgeParagraphStyle defaultBadgeParagraphStyle()
{
    return BadgeParagraphStyle();
}

// The size search and badgeWithStyle both take their font from here. They must go on sharing it,
// or the size found would not fit the text drawn.
BadgeTextAttributes defaultBadgeTextAttributes(double fontSize)
{
    BadgeTextAttributes attributes;
    attributes.font = QFont(QStringLiteral("Helvetica"));
    attributes.font.setBold(true);
    attributes.font.setPointSizeF(fontSize);
    attributes.foregroundColor = Qt::white;
    attributes.paragraphStyle = defaultBadgeParagraphStyle();
    return attributes;
}

double smallestBadgeFontSizeForHeightFraction(const QImage &image, double fraction)
{
    // An image 100 points high at fraction 0.25 asks for 25 points of text; one 32 points high
    // would ask for 8 and gets the minimum of 16.
    const double target = std::max(16.0, pointSize(image).height() * fraction);
    // Text height grows with the size; the bound only stops a font that
    // measures nothing from looping for ever.
    double size = 2;
    for (; size < 2000; size += 1) {
        // A font's height does not depend on the text, so the label is not needed here.
        if (badgeMetrics(defaultBadgeTextAttributes(size).font).height() >= target)
            break;
    }
    return size;
}

QPainterPath horizontalPillPathAroundRect(const QRectF &rect)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height(), r = h / 2;
    QPainterPath path;
    // Runs along the top to the left, round the left end, back along the bottom and round the
    // right end. A rectangle of 30 by 20 gives a pill 50 wide; one of width 0 gives a circle.
    path.moveTo(x + w, y + h);
    path.lineTo(x, y + h);
    // Qt's angles run the other way round from the layout's.
    path.arcTo(QRectF(x - r, y, 2 * r, 2 * r), -90, -180);
    path.lineTo(x + w, y);
    path.arcTo(QRectF(x + w - r, y, 2 * r, 2 * r), -270, -180);
    path.closeSubpath();
    return path;
}

QGradientStops gradientForColor(const QColor &color)
{
    if (!color.isValid())
        return {};
    const QColor rgb = color.toRgb();
    // Two thirds of each component, alpha left alone: 255, 128, 0 darkens to about 170, 85, 0. The
    // first third of the gradient stays flat because two stops carry the plain colour.
    const QColor shadow =
        QColor::fromRgbF(rgb.redF() * 2 / 3, rgb.greenF() * 2 / 3, rgb.blueF() * 2 / 3, rgb.alphaF());
    return {{0.0, rgb}, {1.0 / 3, rgb}, {1.0, shadow}};
}

QImage badgeWithStyle(const QImage &image, unsigned style, const QString &text, double fontSize)
{
    if (text.isEmpty())
        return {};
    const BadgeTextAttributes attributes = defaultBadgeTextAttributes(fontSize);
    const QFontMetricsF metrics = badgeMetrics(attributes.font);
    const double W = metrics.horizontalAdvance(text);
    const double H = metrics.height();
    // The straight part of the pill is only as long as the text without its first character, since
    // the round ends add H / 2 on each side and take up the rest. A single character leaves
    // nothing to measure, so 1 stands in and the pill is almost a circle.
    double R = metrics.horizontalAdvance(text.mid(1));
    if (R == 0)
        R = 1;
    const double F = metrics.horizontalAdvance(text.left(1));
    // The jagged shape gets half a character more than the text. With W 16, F 8 and H 14 it is 20
    // by 14; a lone character with W and F 8 would be 12 wide and becomes a square of 14.
    const QSizeF shapeSize =
        text.size() == 1 ? QSizeF(std::max(W + F / 2, H), std::max(W + F / 2, H)) : QSizeF(W + F / 2, H);

    // The pill is R + H wide, so sizing by W + H and adding a fifth leaves a margin round it for
    // antialiased edges.
    QImage canvas = newCanvas(QSizeF((W + H) * 1.2, H * 1.2), ratioOf(image));
    const QRectF bounds(QPointF(0, 0), pointSize(canvas));
    const QRectF pillBox = RectByCenteringSizeInRect(QSizeF(R, H), bounds);
    const QRectF shapeBox = RectByCenteringSizeInRect(shapeSize, bounds);

    UpPainter painter(&canvas);
    constexpr double angle = -35;
    switch (style) {
    case OrangeMedallionStyle:
        fillWithGradient(painter, horizontalPillPathAroundRect(pillBox), mocha, angle);
        fillWithGradient(painter, horizontalPillPathAroundRect(pillBox.adjusted(0.5, 0.5, -0.5, -0.5)),
                         tangerine, angle);
        break;
    case RedPillStyle:
        fillWithGradient(painter, horizontalPillPathAroundRect(pillBox), cayenne, angle);
        fillWithGradient(painter, horizontalPillPathAroundRect(pillBox.adjusted(0.5, 0.5, -0.5, -0.5)),
                         CorvanColors::systemRedColor(), angle);
        break;
    // Takes RedStarburstStyle and any unknown value alike, so a wrong style still yields a badge.
    default:
        fillWithGradient(painter, BezierPathCocoaDevCategory::bezierPathWithJaggedPillInRect(shapeBox, 6),
                         cayenne, angle);
        fillWithGradient(painter,
                         BezierPathCocoaDevCategory::bezierPathWithJaggedPillInRect(
                             shapeBox.adjusted(0.5, 0.5, -0.5, -0.5), 6),
                         CorvanColors::systemRedColor(), angle);
        break;
    }

    const QRectF textBox = RectByCenteringSizeInRect(QSizeF(W, H), bounds);
    // Text would be mirrored under the flipped axis, so it is drawn with the transform reset and
    // its box converted by downRect. The box is the measured size itself, and not clipping keeps
    // strokes that reach slightly beyond it.
    painter.resetTransform();
    painter.setFont(attributes.font);
    painter.setPen(attributes.foregroundColor);
    painter.drawText(painter.downRect(textBox), Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine,
                     text);
    painter.end();
    return canvas;
}

QImage imageWithBadgeStyle(const QImage &image, unsigned style, double labelHeightFraction,
                           const QString &label, unsigned position)
{
    const double fontSize = smallestBadgeFontSizeForHeightFraction(image, labelHeightFraction);
    const QImage badge = badgeWithStyle(image, style, label, fontSize);
    // An empty label is what makes the badge null.
    if (badge.isNull())
        return image.copy();

    const QSizeF imageSize = pointSize(image);
    const QSizeF badgeSize = pointSize(badge);
    // The extra room is just enough for a badge centred on a corner. An image of 100 by 100 with a
    // badge of 40 by 20 gives a canvas of 140 by 120 with the image at (20, 10); a badge centred
    // on the corner (120, 10) then covers x 100 to 140 and y 0 to 20.
    QImage canvas = newCanvas(imageSize + badgeSize, ratioOf(image));
    const QRectF bounds(QPointF(0, 0), pointSize(canvas));
    const QRectF box = RectByCenteringSizeInRect(imageSize, bounds);
    const double x = box.x(), y = box.y(), w = box.width(), h = box.height();
    const double bw = badgeSize.width(), bh = badgeSize.height();
    QPointF center;
    // Pulled in by 0.3 of its size, a badge still overhangs the image by 0.2 of it: with the image
    // at x 20 and a badge 40 wide, the left centre is 32 and the badge starts at 12.
    switch (position) {
    case BottomLeftPosition:
        center = QPointF(x + 0.3 * bw, y + 0.3 * bh);
        break;
    case BottomRightPosition:
        center = QPointF(x + w - 0.3 * bw, y + 0.3 * bh);
        break;
    case TopRightPosition:
        center = QPointF(x + w - 0.3 * bw, y + h - 0.3 * bh);
        break;
    case TopLeftPosition:
        center = QPointF(x + 0.3 * bw, y + h - 0.3 * bh);
        break;
    case CenteredPosition:
        center = CenterOfRect(box);
        break;
    default:
        center = QPointF(x + w, y);
        break;
    }

    UpPainter painter(&canvas);
    // The image goes first, as the badge has to lie over it.
    painter.drawImageUp(box, image);
    painter.drawImageUp(RectByCenteringSizeAroundCenterPoint(badgeSize, center), badge);
    painter.end();
    return canvas;
}

QImage corvanBadgedFolderToolbarImage(const QImage &image)
{
    const QSizeF size = pointSize(image);
    const QImage folder = folderIcon(size, ratioOf(image));
    if (folder.isNull())
        return image.copy();
    return withCornerImage(folder, size, image, size, 0.65);
}

QImage corvanMetablobOfficeFileNodeImageWithBadge(const QImage &image, const QImage &badge)
{
    if (badge.isNull())
        return image.copy();
    const QSizeF size = pointSize(image);
    // The badge is first fitted into the image's size and then reduced: for an image of 32 by 32,
    // a badge of 64 by 32 fits as 32 by 16 and is drawn at 17.6 by 8.8.
    const QSizeF fitted =
        MaximalRectWithoutChangingAspect(pointSize(badge), QRectF(QPointF(0, 0), size)).size();
    return withCornerImage(image, size, badge, fitted, 0.55);
}

QImage corvanMetablobOfficeFileNodeImageWithAppIconAsBadge(const QImage &image)
{
    return corvanMetablobOfficeFileNodeImageWithBadge(image,
                                                      applicationIcon(pointSize(image), ratioOf(image)));
}

QImage corvanMetablobOfficeFileNodeImageWithCautionAsBadge(const QImage &image)
{
    QStyle *style = QApplication::style();
    // A missing style or icon leaves a null image, and the result is then a plain copy.
    const QImage caution =
        style ? iconImage(style->standardIcon(QStyle::SP_MessageBoxWarning), pointSize(image), ratioOf(image))
              : QImage();
    return corvanMetablobOfficeFileNodeImageWithBadge(image, caution);
}

QImage corvanMetablobOfficeFileNodeImageWithNoEntryAsBadge(const QImage &image)
{
    return corvanMetablobOfficeFileNodeImageWithBadge(
        image, ImageResources::imageNamed(QStringLiteral("delete_button_image"), ratioOf(image)));
}

QImage corvanSystemDirectoryOfficeFileNodeImage()
{
    // The desktop's standard icon size.
    const QSizeF size(32, 32);
    // The application's ratio is the highest among the screens, so the icon is sharp on the
    // densest of them.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1;
    return corvanMetablobOfficeFileNodeImageWithAppIconAsBadge(folderIcon(size, ratio));
}

QImage rotatedImageByAngle(const QImage &image, double degrees)
{
    if (image.isNull())
        return {};
    // Converting first gives every source an alpha channel, so the corners uncovered by the turn
    // are transparent. A square of 100 pixels turned by 45 degrees becomes about 141 pixels wide.
    QImage rotated = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                         .transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
    // The size in points follows from pixels and ratio: 141 pixels at ratio 2 must count as 70.5
    // points, not 141.
    rotated.setDevicePixelRatio(image.devicePixelRatio());
    return rotated;
}

QImage flippedImageOnVerticalAxis(const QImage &image, bool onVerticalAxis)
{
    // Exactly one of the two flags is set, so the picture is mirrored once whichever value is
    // given.
    return image.mirrored(onVerticalAxis, !onVerticalAxis);
}

QImage scaledImageWithMaximumPixelsWide(const QImage &image, int maximumPixelsWide, bool addShadow,
                                        bool addBorder)
{
    if (image.isNull() || maximumPixelsWide <= 0)
        return {};
    ImageReducer reducer;
    reducer.setInputImage(image);
    reducer.setScalesImage(true);
    reducer.setMaxPixelsWide(maximumPixelsWide);
    // The tighter limit wins: 1000 by 8000 pixels with a maximum width of 256 is held by the
    // height and becomes 125 by 1000.
    reducer.setMaxPixelsHigh(1000);
    reducer.setSharpensImage(false);
    // Handed on as asked; the reduced picture itself is drawn without them.
    reducer.setAddsShadow(addShadow);
    reducer.setDrawBorder(addBorder);
    // The shadow and border flags matter only to the reducer's outputBitmapImage, which is not
    // called here.
    return reducer.outputImage();
}

QImage corvanThumbnail(const QImage &image)
{
    // The limit counts pixels, not points: 1024 by 768 becomes 256 by 192, while a picture 200
    // wide keeps its size.
    return scaledImageWithMaximumPixelsWide(image, 256, false, false);
}

QByteArray corvanThumbnailTIFFData(const QImage &image)
{
    return tiffData(corvanThumbnail(image));
}

QImage thumbnailForFile(const QUrl &url)
{
    return QuickLook::imageWithPreviewOfFileAtURL(url, QSize(256, 256), false, true);
}

QByteArray thumbnailTIFFDataForFile(const QUrl &url)
{
    return tiffData(thumbnailForFile(url));
}

QImage imageWithBorder(const QImage &image)
{
    const QSizeF size = pointSize(image);
    QImage canvas = newCanvas(size + QSizeF(2, 2), ratioOf(image));
    // The whole canvas turns black and the box is then cleared to white, leaving the frame.
    // Without the white fill, translucent parts of the image would show black.
    canvas.fill(Qt::black);
    UpPainter painter(&canvas);
    const QRectF box = RectByCenteringSizeInRect(size, QRectF(QPointF(0, 0), pointSize(canvas)));
    painter.fillRect(box, Qt::white);
    painter.drawImageUp(box, image);
    painter.end();
    return canvas;
}

QImage imageWithWhiteBackground(const QImage &image)
{
    // Also runs on a pool thread through startCopy, so it must go on using nothing but images.
    QImage canvas = newCanvas(pointSize(image), ratioOf(image));
    canvas.fill(Qt::white);
    UpPainter painter(&canvas);
    painter.drawImageUp(QRectF(QPointF(0, 0), pointSize(canvas)), image);
    painter.end();
    return canvas;
}

QImage imageWithShadowedBorder(const QImage &image)
{
    const QSizeF size = pointSize(image);
    const qreal ratio = ratioOf(image);
    QImage canvas = newCanvas(size + QSizeF(12, 12), ratio);
    const QRectF box = RectByCenteringSizeInRect(size, QRectF(QPointF(0, 0), pointSize(canvas)));

    // The card's shadow: the card's shape 6 points lower, blurred over about
    // 6 points, in a faint separator grey.
    QImage shadow = newCanvas(pointSize(canvas), ratio);
    {
        // The inner scope ends this painter before the blur reads the image and the variable is
        // replaced.
        UpPainter painter(&shadow);
        // With y pointing up, minus 6 moves the shape down: the card starts at y 6, so the shadow
        // starts at y 0.
        painter.fillRect(box.translated(0, -6), QColor(0, 0, 0, 64));
    }
    // The blur works in pixels, hence the ratio: 3 points are 6 pixels at ratio 2. The minimum of
    // 1 keeps some softness at small ratios.
    shadow = ImageResampling::boxBlurred(shadow, std::max(1, int(std::lround(3 * ratio))));

    UpPainter painter(&canvas);
    // The order matters: the shadow lies under the card, and the white card keeps it from showing
    // through translucent parts of the image.
    painter.drawImageUp(QRectF(QPointF(0, 0), pointSize(canvas)), shadow);
    painter.fillRect(box, Qt::white);
    painter.drawImageUp(box, image);
    painter.end();
    return canvas;
}

bool startAddingWhiteBackgroundAndNotify(std::weak_ptr<const QImage> image, QObject *target,
                                         CopyCompletion completion, const QVariant &secondObject)
{
    return startCopy(std::move(image), target, std::move(completion), secondObject,
                     &imageWithWhiteBackground);
}

bool startAddingShadowedBorderAndNotify(std::weak_ptr<const QImage> image, QObject *target,
                                        CopyCompletion completion, const QVariant &secondObject)
{
    return startCopy(std::move(image), target, std::move(completion), secondObject, &imageWithShadowedBorder);
}

QImage imageWithTintColor(const QImage &image, const QColor &color)
{
    if (!color.isValid() || !ImageResources::isTemplateImage(image))
        return image;
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // When the format already fits, convertToFormat returns an image sharing the original's data
    // and key. The copy gives the tinted image its own, so that neither the painting nor the
    // changed template mark touches the original.
    if (tinted.cacheKey() == image.cacheKey())
        tinted = image.copy();
    {
        QPainter painter(&tinted);
        // The colour replaces the shape's own, alpha included, so that a
        // translucent colour (a secondary text colour) gives a translucent
        // mark rather than one blended with the template's black.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The result's alpha is the colour's times the pixel's: a colour at 0.5 over an edge pixel
        // at 0.5 gives 0.25, and empty pixels stay empty.
        painter.fillRect(QRectF(QPointF(0, 0), pointSize(tinted)), color);
    }
    // With the mark gone, tinting the result again returns it unchanged.
    ImageResources::setTemplateImage(tinted, false);
    return tinted;
}

} // namespace ImageBadge
