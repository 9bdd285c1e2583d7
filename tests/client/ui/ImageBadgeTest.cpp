// Badges and image copies, read back by pixel probes at chosen points (in
// points, so that every probe holds at 1x and 2x).

#include "uiimages/ImageBadge.h"
#include "ImageProbes.h"
#include "Screenshots.h"
#include "uiimages/ImageResources.h"

#include "support/Geometry.h"

#include <QCoreApplication>
#include <QObject>
#include <QPainter>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace ImageBadge;
using namespace ImageProbes;

namespace {

// Draws badges, badged images and transformed copies from simple coloured pictures and checks them
// by size and by the colour at chosen points. The inputs are one flat colour or red on the left
// and blue on the right, so a wrong position, turn or mirroring shows up as a wrong colour. Most
// tests repeat at both pixel ratios with the same point coordinates, and some save their 2x
// results as screenshots. The background copies take a different path: the work runs in the global
// thread pool and the results arrive through this thread's event loop.
const QColor blue(0, 0, 255);

// The box of the pixels at least half opaque, in points (y down).
QRectF opaqueBounds(const QImage &image)
{
    // The box starts inside out, so the first matching pixel sets all four edges. If none matches,
    // right stays -1 and the result is a null rectangle.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) >= 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const qreal r = image.devicePixelRatio();
    // The edges are pixel indices that both belong to the shape, hence the + 1. At 2x, columns 4
    // to 27 give a left edge of 2 points and a width of (27 - 4 + 1) / 2 = 12 points.
    return right < 0 ? QRectF() : QRectF(left / r, top / r, (right - left + 1) / r, (bottom - top + 1) / r);
}

// Left half red, right half blue, in points.
QImage halves(const QSizeF &points, qreal ratio)
{
    // The whole image starts blue and only the left half is painted over. The painter works in
    // points because the image already carries its pixel ratio.
    QImage image = solid(points, ratio, blue);
    QPainter painter(&image);
    painter.fillRect(QRectF(0, 0, points.width() / 2, points.height()), Qt::red);
    return image;
}

QString ratioName(qreal ratio)
{
    return QStringLiteral("@%1x").arg(ratio);
}

} // namespace

TEST(ImageBadges, BadgeSizesForOneToFourDigits)
{
    for (const qreal ratio : ratios) {
        SCOPED_TRACE(ratio);
        const QImage image = solid(QSizeF(32, 32), ratio, blue);
        // One font size serves all labels, so differences in badge size come from the label's
        // length and the style alone.
        const double fontSize = smallestBadgeFontSizeForHeightFraction(image, LargeBadgeFraction);
        for (const unsigned style : {RedStarburstStyle, OrangeMedallionStyle}) {
            // Reset for each style, since widths are compared only between labels of the same
            // style.
            double previousWidth = 0;
            double firstHeight = 0;
            for (const QString label : {"7", "12", "123", "1234"}) {
                SCOPED_TRACE(label.toStdString());
                const QImage badge = badgeWithStyle(image, style, label, fontSize);
                ASSERT_FALSE(badge.isNull());
                EXPECT_EQ(badge.devicePixelRatio(), ratio);
                const QSizeF size = ImageResources::pointSize(badge);
                // The one-digit label sets the height that the longer ones must match; more digits
                // may widen a badge but not raise it.
                if (firstHeight == 0)
                    firstHeight = size.height();
                EXPECT_NEAR(size.height(), firstHeight, 1e-9);
                EXPECT_GT(size.width(), previousWidth);
                previousWidth = size.width();

                const QRectF shape = opaqueBounds(badge);
                // One digit must give a shape as wide as it is high to within 2 points. From two
                // digits on, the shape has to be wider by more than that.
                if (label.size() == 1) {
                    // A square starburst and a nearly round medallion.
                    EXPECT_NEAR(shape.width(), shape.height(), 2.0);
                } else {
                    EXPECT_GT(shape.width(), shape.height() + 2);
                }
                const QPointF center = shape.center();
                // Above the glyphs, inside the inner shape.
                const QColor fill = at(badge, center - QPointF(0, 0.42 * size.height() / 1.2));
                EXPECT_TRUE(style == RedStarburstStyle ? isRed(fill) : isOrange(fill))
                    << fill.name().toStdString();
                if (ratio == 2)
                    Screenshots::saveImage(badge, QStringLiteral("badge_style%1_%2").arg(style).arg(label));
            }
        }
        // The pill's height below is in pixels, so it is divided by the ratio first: 48 pixels at
        // 2x are 24 points, and the probe again lies 8.4 points above the centre.
        const QImage pill = badgeWithStyle(image, RedPillStyle, QStringLiteral("12"), fontSize);
        EXPECT_TRUE(
            isRed(at(pill, opaqueBounds(pill).center() - QPointF(0, 0.42 * pill.height() / ratio / 1.2))));
    }
}

TEST(ImageBadges, UnknownStylesAreStarbursts)
{
    const QImage image = solid(QSizeF(32, 32), 1, blue);
    // With label and font size held constant, the style is the only thing that could make the
    // images differ.
    const QImage starburst = badgeWithStyle(image, RedStarburstStyle, QStringLiteral("12"), 14);
    // QImage equality compares the pixels, so the fallback must draw exactly the same starburst,
    // not just one of equal size.
    EXPECT_EQ(badgeWithStyle(image, 0, QStringLiteral("12"), 14), starburst);
    EXPECT_EQ(badgeWithStyle(image, 4, QStringLiteral("12"), 14), starburst);
}

TEST(ImageBadges, LabelHeightHasAMinimumOf16Points)
{
    // The two heights lie on either side of the minimum: 40 x 0.3 = 12 is raised to 16, while 100
    // x 0.3 = 30 is used as it is.
    const QImage small = solid(QSizeF(32, 40), 1, blue);
    const QImage large = solid(QSizeF(32, 100), 1, blue);
    // 40 x 0.3 = 12 is below the minimum, as is 40 x 0.2.
    const double forSmall = smallestBadgeFontSizeForHeightFraction(small, LargeBadgeFraction);
    // Equal sizes for two different fractions show that both were raised to the same minimum.
    EXPECT_EQ(forSmall, smallestBadgeFontSizeForHeightFraction(small, SmallBadgeFraction));
    EXPECT_GT(smallestBadgeFontSizeForHeightFraction(large, LargeBadgeFraction), forSmall);
    // The badge is 1.2 times the label's height.
    const QImage badge = badgeWithStyle(small, RedStarburstStyle, QStringLiteral("7"), forSmall);
    // 1.2 x 16 = 19.2 points is a lower bound, since the chosen font may give a label slightly
    // higher than the minimum.
    EXPECT_GE(ImageResources::pointSize(badge).height(), 1.2 * 16);
}

TEST(ImageBadges, BadgedImageHoldsTheImageAndTheBadgeAtItsPosition)
{
    for (const qreal ratio : ratios) {
        SCOPED_TRACE(ratio);
        const QImage image = solid(QSizeF(32, 32), ratio, blue);
        const double fontSize = smallestBadgeFontSizeForHeightFraction(image, LargeBadgeFraction);
        // The badge is drawn alone first, and its measured size supplies the expected centres and
        // the expected margins below.
        const QSizeF badgeSize = ImageResources::pointSize(
            badgeWithStyle(image, OrangeMedallionStyle, QStringLiteral("7"), fontSize));
        const double bw = badgeSize.width(), bh = badgeSize.height();

        // The named corners move the badge's centre inwards by 0.3 of its size. A badge 20 points
        // wide at the right has its centre at 32 - 6 = 26 and reaches to 36, 4 points beyond the
        // image. Positions 0 and 9 match no named place and put the centre exactly on the bottom
        // right corner.
        const struct
        {
            unsigned position;
            double dx, dy; // the badge's centre from the image box's origin (y up)
        } cases[] = {
            {0, 32, 0},
            {BottomLeftPosition, 0.3 * bw, 0.3 * bh},
            {BottomRightPosition, 32 - 0.3 * bw, 0.3 * bh},
            {TopRightPosition, 32 - 0.3 * bw, 32 - 0.3 * bh},
            {TopLeftPosition, 0.3 * bw, 32 - 0.3 * bh},
            {CenteredPosition, 16, 16},
            {9, 32, 0},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.position);
            const QImage badged = corvanImageWithLargeOrangeMedallionBadgeAtPosition(image, c.position, "7");
            const QSizeF size = ImageResources::pointSize(badged);
            // The result grows by one whole badge, half on each side, which is what a badge
            // centred on a corner needs. The tolerance of 1 / ratio is one pixel expressed in
            // points.
            EXPECT_NEAR(size.width(), 32 + bw, 1 / ratio);
            EXPECT_NEAR(size.height(), 32 + bh, 1 / ratio);
            EXPECT_GT(size.width(), 32);
            EXPECT_GT(size.height(), 32);

            // The image lies centred in the enlarged result. The rectangle's topLeft is its
            // smallest x and y, which is the lower left corner once y is read upwards, as atUp
            // does.
            const QRectF box = RectByCenteringSizeInRect(QSizeF(32, 32), QRectF(QPointF(0, 0), size));
            const QPointF center = box.topLeft() + QPointF(c.dx, c.dy);
            // The same probe above the glyphs as for a single badge, but added, because y points
            // up here.
            EXPECT_TRUE(isOrange(atUp(badged, center + QPointF(0, 0.42 * bh / 1.2))));
            // The image itself, away from the badge, and the empty margin.
            const QPointF farCorner(c.dx < 16 ? box.right() - 2 : box.left() + 2,
                                    c.dy < 16 ? box.bottom() - 2 : box.top() + 2);
            // A centred badge has no opposite corner, so this probe is left out for it.
            if (c.position != CenteredPosition) {
                EXPECT_TRUE(isClose(atUp(badged, farCorner), blue));
            }
            // Half a point from the outer corner on the side away from the badge, well within the
            // margin, where neither image nor badge is drawn.
            EXPECT_TRUE(isTransparent(atUp(badged, QPointF(c.dx < 16 ? size.width() - 0.5 : 0.5,
                                                           c.dy < 16 ? size.height() - 0.5 : 0.5))));
            if (ratio == 2 && (c.position == 0 || c.position == CenteredPosition))
                Screenshots::saveImage(badged, QStringLiteral("badged_position%1").arg(c.position));
        }
        // This badge is drawn for the screenshot only; no expectation is tied to it.
        const QImage starburst =
            corvanImageWithMediumRedStarburstBadgeAtPosition(image, 2, QStringLiteral("12"));
        if (ratio == 2)
            Screenshots::saveImage(starburst, QStringLiteral("badged_starburst_12"));
    }
}

TEST(ImageBadges, NoLabelGivesACopyOfTheImage)
{
    const QImage image = halves(QSizeF(32, 24), 2);
    // The null label wins over the style, fraction and position, which are otherwise valid.
    const QImage copy = imageWithBadgeStyle(image, RedStarburstStyle, LargeBadgeFraction, QString(), 2);
    EXPECT_EQ(copy, image);
    EXPECT_EQ(copy.devicePixelRatio(), 2);
    // The badge alone has nothing to fall back on, so without a label it is a null image, where
    // the badged image is a plain copy.
    EXPECT_TRUE(badgeWithStyle(image, RedStarburstStyle, QString(), 14).isNull());
}

TEST(ImageTransforms, RotationTurnsClockwise)
{
    const struct
    {
        double angle;
        QSizeF size;
        // Where the middle of each half's outer part ends up. In the 40 x 20 source red is probed
        // at (5, 10); a quarter turn clockwise moves (x, y) to (20 - y, x), which gives (10, 5) in
        // the 20 x 40 result. An angle of -90 must match 270.
        QPointF red, blue; // y down
    } cases[] = {
        {90, {20, 40}, {10, 5}, {10, 35}},  {180, {40, 20}, {35, 10}, {5, 10}},
        {270, {20, 40}, {10, 35}, {10, 5}}, {-90, {20, 40}, {10, 35}, {10, 5}},
        {0, {40, 20}, {5, 10}, {35, 10}},
    };
    for (const qreal ratio : ratios) {
        const QImage image = halves(QSizeF(40, 20), ratio);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.angle << " at " << ratio);
            const QImage rotated = rotatedImageByAngle(image, c.angle);
            // Quarter turns only swap or keep the sides, so the size must match exactly.
            EXPECT_EQ(ImageResources::pointSize(rotated), c.size);
            EXPECT_TRUE(isClose(at(rotated, c.red), QColor(Qt::red)));
            EXPECT_TRUE(isClose(at(rotated, c.blue), blue));
            if (ratio == 2 && c.angle == 90)
                Screenshots::saveImage(rotated, QStringLiteral("rotated_90") + ratioName(ratio));
        }
        // Any other angle holds the whole turned picture.
        const QSizeF turned = ImageResources::pointSize(rotatedImageByAngle(image, 45));
        // At 45 degrees both sides of the enclosing box are (40 + 20) / sqrt(2), about 42.4
        // points. The 2 points of tolerance leave room for rounding to whole pixels.
        EXPECT_NEAR(turned.width(), 60 / std::sqrt(2.0), 2);
        EXPECT_NEAR(turned.height(), 60 / std::sqrt(2.0), 2);
    }
}

TEST(ImageTransforms, MirroredCopies)
{
    for (const qreal ratio : ratios) {
        const QImage image = halves(QSizeF(40, 20), ratio);
        // With true, left and right change places: the red at x = 5 moves to x = 35.
        const QImage leftRight = flippedImageOnVerticalAxis(image, true);
        EXPECT_TRUE(isClose(at(leftRight, {35, 10}), QColor(Qt::red)));
        EXPECT_TRUE(isClose(at(leftRight, {5, 10}), blue));

        // The source looks the same from top to bottom, so a vertical flip would not show. Turned
        // first, it has red on top, and the flip must bring red to the bottom.
        const QImage topRed = rotatedImageByAngle(image, 90);
        const QImage topBottom = flippedImageOnVerticalAxis(topRed, false);
        EXPECT_TRUE(isClose(at(topBottom, {10, 35}), QColor(Qt::red)));
        EXPECT_TRUE(isClose(at(topBottom, {10, 5}), blue));
        EXPECT_EQ(topBottom.devicePixelRatio(), ratio);
    }
}

TEST(ImageTransforms, BorderBackgroundAndCardSizes)
{
    for (const qreal ratio : ratios) {
        SCOPED_TRACE(ratio);
        // A clear picture lets the card's own white show through, while the half-transparent blue
        // below shows how a picture blends with white.
        const QImage clear = solid(QSizeF(100, 50), ratio, Qt::transparent);
        const QImage halfBlue = solid(QSizeF(100, 50), ratio, QColor(0, 0, 255, 128));

        const QImage border = imageWithBorder(halfBlue);
        // One point of border on each side: 100 + 2 by 50 + 2.
        EXPECT_EQ(ImageResources::pointSize(border), QSizeF(102, 52));
        EXPECT_TRUE(isClose(at(border, {0.5, 0.5}), Qt::black));
        EXPECT_TRUE(isClose(at(border, {101.5, 51.5}), Qt::black));
        // Half-transparent blue over the white of the box.
        EXPECT_TRUE(isClose(at(border, {51, 26}), QColor(127, 127, 255)));

        const QImage white = imageWithWhiteBackground(halfBlue);
        EXPECT_EQ(ImageResources::pointSize(white), QSizeF(100, 50));
        // With alpha 128, red and green keep 255 - 128 = 127 of the white and blue stays at 255.
        EXPECT_TRUE(isClose(at(white, {50, 25}), QColor(127, 127, 255)));

        const QImage card = imageWithShadowedBorder(clear);
        // Twelve points are added in each direction, 100 + 12 by 50 + 12. The probe at 6.5 tests
        // the card's corner just inside a margin of six.
        EXPECT_EQ(ImageResources::pointSize(card), QSizeF(112, 62));
        EXPECT_TRUE(isClose(at(card, {56, 31}), Qt::white));
        EXPECT_TRUE(isClose(at(card, {6.5, 6.5}), Qt::white));
        // The shadow falls below the card, not above it.
        const QColor below = at(card, {56, 61}), above = at(card, {56, 0.5});
        // Above 8, the shadow no longer counts as transparent by the limit of isTransparent.
        EXPECT_GT(below.alpha(), 8);
        // Both probes are half a point or one point from the edge, so the difference in alpha
        // comes from the shadow being shifted downwards.
        EXPECT_GT(below.alpha(), above.alpha() + 8);
        EXPECT_LT(below.red(), 128);
        if (ratio == 2) {
            // The pictures in two colours are used here because the clear one would leave the card
            // blank.
            Screenshots::saveImage(imageWithShadowedBorder(halves(QSizeF(100, 50), ratio)), "card_shadowed");
            Screenshots::saveImage(border, "card_border");
        }
    }
}

TEST(ImageTransforms, TintingTemplateImages)
{
    for (const qreal ratio : ratios) {
        SCOPED_TRACE(ratio);
        QImage shape = solid(QSizeF(10, 10), ratio, Qt::transparent);
        {
            // The inner block ends the painter before the shape is copied, so the copy is taken
            // from a finished drawing.
            QPainter painter(&shape);
            painter.fillRect(QRectF(0, 0, 5, 10), Qt::black);
        }
        // The copy and the original have the same pixels and differ only in the template mark,
        // which the last checks rely on.
        QImage glyph = shape;
        ImageResources::setTemplateImage(glyph, true);

        const QImage tinted = imageWithTintColor(glyph, Qt::red);
        // The cache key shows that tinting made a new image; the checks after it show that the
        // template kept its mark and its black.
        EXPECT_NE(tinted.cacheKey(), glyph.cacheKey());
        EXPECT_FALSE(ImageResources::isTemplateImage(tinted));
        EXPECT_TRUE(ImageResources::isTemplateImage(glyph));
        EXPECT_TRUE(isClose(at(tinted, {2, 5}), QColor(Qt::red)));
        EXPECT_TRUE(isTransparent(at(tinted, {8, 5})));
        EXPECT_TRUE(isClose(at(glyph, {2, 5}), Qt::black));
        EXPECT_EQ(tinted.devicePixelRatio(), ratio);
        // A translucent colour stays translucent on the black shape.
        EXPECT_NEAR(at(imageWithTintColor(glyph, QColor(0, 0, 0, 128)), {2, 5}).alpha(), 128, 2);

        // Not a template, or no colour: the very same image.
        EXPECT_EQ(imageWithTintColor(shape, Qt::red).cacheKey(), shape.cacheKey());
        // Equal cache keys prove that the image was handed back as it was, where equal pixels
        // could also come from a redrawn copy.
        EXPECT_EQ(imageWithTintColor(glyph, QColor()).cacheKey(), glyph.cacheKey());
    }
}

TEST(ImageTransforms, ThumbnailsAreReducedNeverEnlarged)
{
    const struct
    {
        // The tighter limit decides. 1000 x 500 is bound by the width, 256 / 1000, and becomes 256
        // x 128. 300 x 3000 is bound by the height, 1000 / 3000, and becomes 100 x 1000. 100 x 50
        // is within both limits and keeps its size.
        QSize pixels, thumbnail;
    } cases[] = {
        {{1000, 500}, {256, 128}},
        {{100, 50}, {100, 50}},
        {{300, 3000}, {100, 1000}},
    };
    for (const auto &c : cases) {
        const QImage thumbnail = corvanThumbnail(halves(c.pixels, 1));
        EXPECT_EQ(thumbnail.size(), c.thumbnail);
        // The picture is kept, each half its colour.
        const QSizeF t = thumbnail.size();
        // A quarter and three quarters of the width are the middles of the two halves, far from
        // the blurred seam between them.
        EXPECT_TRUE(isClose(at(thumbnail, {t.width() / 4, t.height() / 2}), QColor(Qt::red)));
        EXPECT_TRUE(isClose(at(thumbnail, {t.width() * 3 / 4, t.height() / 2}), blue));
    }
    EXPECT_EQ(scaledImageWithMaximumPixelsWide(halves(QSizeF(400, 200), 1), 100, true, true).size(),
              QSize(100, 50));

    const QByteArray tiff = corvanThumbnailTIFFData(halves(QSizeF(1000, 500), 1));
    ASSERT_FALSE(tiff.isEmpty());
    // The format is named, so reading back depends on Qt's TIFF support being installed.
    const QImage read = QImage::fromData(tiff, "TIFF");
    EXPECT_EQ(read.size(), QSize(256, 128));
    // Column 64 is a quarter of the 256 pixels, inside the red half.
    EXPECT_TRUE(isClose(read.pixelColor(64, 64), QColor(Qt::red)));
}

TEST(ImageTransforms, BackgroundCopiesReachTheTargetOnTheMainThread)
{
    QObject target;
    const auto image = std::make_shared<const QImage>(solid(QSizeF(100, 50), 1, Qt::transparent));
    struct Delivery
    {
        QImage copy;
        QVariant second;
        bool onMainThread = false;
        // Counts the calls, so that a result delivered twice is noticed as well as one that never
        // comes.
        int count = 0;
    };
    Delivery white, card, gone;
    // Makes a callback that records into the given Delivery by reference. The records must
    // therefore outlive the event processing below.
    auto into = [](Delivery &d) {
        return [&d](const QImage &copy, const QVariant &second) {
            d.copy = copy;
            d.second = second;
            d.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            ++d.count;
        };
    };
    // The only owner of this image ends with the block, so the weak pointer has expired before the
    // work is even requested.
    std::weak_ptr<const QImage> released;
    {
        auto temporary = std::make_shared<const QImage>(*image);
        released = temporary;
    }
    EXPECT_TRUE(startAddingWhiteBackgroundAndNotify(image, &target, into(white), QVariant(7)));
    EXPECT_TRUE(startAddingShadowedBorderAndNotify(image, &target, into(card)));
    // An expired image still counts as a started request, and the target is told later with a null
    // copy.
    EXPECT_TRUE(
        startAddingWhiteBackgroundAndNotify(released, &target, into(gone), QVariant(QStringLiteral("x"))));
    // A target that goes away hears nothing.
    int lateCalls = 0;
    auto *late = new QObject;
    startAddingWhiteBackgroundAndNotify(image, late, [&](const QImage &, const QVariant &) { ++lateCalls; });
    // Deleted before this thread processes events again, so a result already queued for it has no
    // receiver left.
    delete late;

    // Both steps are needed, in this order: the first lets the workers finish and queue their
    // results, the second runs the queued callbacks on this thread. Processing events first could
    // miss a result still being made.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    EXPECT_EQ(white.count, 1);
    EXPECT_TRUE(white.onMainThread);
    // The source is fully transparent, so white here can only come from the added background.
    EXPECT_TRUE(isClose(at(white.copy, {50, 25}), Qt::white));
    EXPECT_EQ(white.second, QVariant(7));
    EXPECT_EQ(card.count, 1);
    EXPECT_EQ(ImageResources::pointSize(card.copy), QSizeF(112, 62));
    // No second value was passed for the card, so the callback receives an invalid QVariant.
    EXPECT_FALSE(card.second.isValid());
    EXPECT_EQ(gone.count, 1);
    EXPECT_TRUE(gone.copy.isNull());
    // The second value arrives even when there is no picture, so the receiver can still tell which
    // request it belongs to.
    EXPECT_EQ(gone.second, QVariant(QStringLiteral("x")));
    EXPECT_EQ(lateCalls, 0);
}

TEST(ImageBadges, SmallImagesOverTheBottomRightCorner)
{
    for (const qreal ratio : ratios) {
        SCOPED_TRACE(ratio);
        const QImage node = solid(QSizeF(32, 32), ratio, blue);
        // A wide badge is fitted to the node (32 x 16) and drawn at 55 %.
        const QImage badged =
            corvanMetablobOfficeFileNodeImageWithBadge(node, solid(QSizeF(20, 10), ratio, Qt::red));
        EXPECT_EQ(ImageResources::pointSize(badged), QSizeF(32, 32));
        // The fitted 32 x 16 at 55 % is 17.6 x 8.8 points, so in the corner it covers x from 14.4
        // and y from 23.2. The probes at x = 16 and x = 13 enclose its left edge, and the one at y
        // = 21 lies above it.
        EXPECT_TRUE(isClose(at(badged, {30, 30}), QColor(Qt::red)));
        EXPECT_TRUE(isClose(at(badged, {16, 30}), QColor(Qt::red)));
        EXPECT_TRUE(isClose(at(badged, {13, 30}), blue));
        EXPECT_TRUE(isClose(at(badged, {30, 21}), blue));
        // A null badge leaves the node unchanged, pixel for pixel.
        EXPECT_EQ(corvanMetablobOfficeFileNodeImageWithBadge(node, QImage()), node);

        // The folder (when the desktop has one) under the image's 65 %.
        const QImage folder = corvanBadgedFolderToolbarImage(node);
        EXPECT_EQ(ImageResources::pointSize(folder), QSizeF(32, 32));
        // 65 % of 32 is 20.8 points, so the image starts at 11.2 in both directions. Both probes
        // fall inside it and hold with or without a folder icon.
        EXPECT_TRUE(isClose(at(folder, {30, 30}), blue));
        EXPECT_TRUE(isClose(at(folder, {14, 14}), blue));
        if (ratio == 2)
            Screenshots::saveImage(folder, QStringLiteral("badged_folder"));
    }
}
