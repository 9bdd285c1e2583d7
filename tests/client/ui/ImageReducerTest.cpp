// The image reducer: its sizes as a table (scaled down to fit, never up, the
// shadow's room), its pixels (flat colours and alpha kept, fine detail
// averaged, an opaque picture kept opaque), the bitmap's picture at the top
// left inside its border, and no change announced for a value set again.

#include "uiimages/ImageReducer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Feeds small generated pictures to an ImageReducer and checks its two results: the reduced
// picture alone, and the bitmap that adds a border and room for a shadow. Settings may come before
// or after the input, and the outputs read afterwards must reflect them. Sharpening is switched
// off wherever exact colours or sizes are compared, and the last test turns to its effect and to
// the change signal.
QImage filled(int width, int height, QColor color = QColor(0, 0, 255))
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// One row of the size table. The output is the picture alone; the bitmap also includes the
// shadow's room when a shadow is asked for.
struct SizeCase
{
    const char *name;
    QSize input;
    bool addsShadow;
    float factor;
    QSize output;
    QSize bitmap;
};

TEST(ImageReducerTest, fitsTheLimitsNeverEnlargesAndLeavesRoomForTheShadow)
{
    // The default limits are 400 wide and 1000 high, and the smaller factor wins. For 500 x 3000
    // these are 0.8 and 0.333, so the width becomes 166.67, cut to 166. The shadow takes 15 more
    // columns and 13 more rows, and the bitmap's width of 166.67 + 15 = 181.67 is rounded up to
    // 182.
    const SizeCase cases[] = {
        {"landscape, width-bound", {4000, 3000}, true, 0.1f, {400, 300}, {415, 313}},
        {"small, never enlarged", {300, 200}, true, 1.0f, {300, 200}, {315, 213}},
        {"tall, height-bound", {500, 3000}, true, 1000.0f / 3000.0f, {166, 1000}, {182, 1013}},
        {"no shadow, picture fills the bitmap", {4000, 3000}, false, 0.1f, {400, 300}, {400, 300}},
    };
    for (const SizeCase &c : cases) {
        ImageReducer reducer;
        reducer.setSharpensImage(false);
        reducer.setAddsShadow(c.addsShadow);
        reducer.setInputImage(filled(c.input.width(), c.input.height()));
        // Compared with the few units of rounding that a float needs, since 1000 / 3000 has no
        // exact value.
        EXPECT_FLOAT_EQ(reducer.scaleFactor(), c.factor) << c.name;
        EXPECT_EQ(reducer.outputImage().size(), c.output) << c.name;
        EXPECT_EQ(QSize(reducer.outputPixelsWide(), reducer.outputPixelsHigh()), c.bitmap) << c.name;
        EXPECT_EQ(reducer.outputBitmapImage().size(), c.bitmap) << c.name;
    }
}

TEST(ImageReducerTest, aReductionKeepsFlatColoursAndAlphaExactlyAndAveragesDetailFinerThanItsPixels)
{
    // Stripes of one pixel, black and white: halved, a mid grey, where
    // sampling would keep black or white (away from the left and right
    // edges, where the filter has only one side).
    QImage stripes(120, 40, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    QImage opaque(120, 40, QImage::Format_RGB32);
    opaque.fill(QColor(200, 100, 50));
    const struct
    {
        const char *name;
        QImage input;
        int maxPixelsWide;
        // The expected format shows whether an opaque picture gained an alpha channel: RGB32 has
        // none.
        QImage::Format format;
        QColor expected;
        // The largest difference allowed in one channel. Opaque flat colours must be exact, while
        // the translucent one may lose a little to rounding in premultiplied storage.
        int tolerance;
        // Columns left out on each side. With 3 of 60, the stripes are compared from column 3 to
        // column 56.
        int edge;
    } cases[] = {
        {"an opaque colour, halved", opaque, 60, QImage::Format_RGB32, QColor(200, 100, 50), 0, 0},
        {"an opaque colour, to a third", opaque, 40, QImage::Format_RGB32, QColor(200, 100, 50), 0, 0},
        {"a translucent colour", filled(120, 40, QColor(0, 128, 255, 128)), 45,
         QImage::Format_ARGB32_Premultiplied, QColor(0, 128, 255, 128), 2, 0},
        {"stripes, halved", stripes, 60, QImage::Format_RGB32, QColor(128, 128, 128), 1, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ImageReducer reducer;
        reducer.setSharpensImage(false);
        reducer.setMaxPixelsWide(c.maxPixelsWide);
        reducer.setInputImage(c.input);
        const QImage output = reducer.outputImage();
        // Fatal, because the loops and the skipped edges make sense only at this width.
        ASSERT_EQ(output.width(), c.maxPixelsWide);
        EXPECT_EQ(output.format(), c.format);
        // Only the worst difference is kept, so a wrong picture gives one failure and not one for
        // each pixel.
        int worst = 0;
        for (int y = 0; y < output.height(); ++y)
            for (int x = c.edge; x < output.width() - c.edge; ++x) {
                const QColor shown = output.pixelColor(x, y);
                worst = std::max({worst, std::abs(shown.red() - c.expected.red()),
                                  std::abs(shown.green() - c.expected.green()),
                                  std::abs(shown.blue() - c.expected.blue()),
                                  std::abs(shown.alpha() - c.expected.alpha())});
            }
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST(ImageReducerTest, theBitmapHasThePictureTopLeftInsideItsBorderAndTheShadowBelowRight)
{
    ImageReducer reducer;
    reducer.setSharpensImage(false);
    reducer.setBorderColor(QColor(255, 0, 0));
    reducer.setBorderThickness(4);
    reducer.setInputImage(filled(100, 50));
    const QImage bitmap = reducer.outputBitmapImage();
    // 100 + 15 by 50 + 13. The border adds nothing, since it is drawn over the picture's own edge.
    ASSERT_EQ(bitmap.size(), QSize(115, 63));
    EXPECT_EQ(bitmap.pixelColor(50, 25), QColor(0, 0, 255)) << "the picture";
    EXPECT_EQ(bitmap.pixelColor(1, 25), QColor(255, 0, 0)) << "the border's outer edge on the picture's";
    // Column 104 is past the picture's last column, 99, so whatever shows there is shadow.
    EXPECT_GT(bitmap.pixelColor(104, 45).alpha(), 0) << "the shadow, right and down";
    EXPECT_EQ(bitmap.pixelColor(114, 0).alpha(), 0) << "the ground is clear";

    // Without border and shadow the bitmap is the picture.
    reducer.setDrawBorder(false);
    // Changed after the input was set, so the next bitmap must be made anew from the same picture.
    reducer.setAddsShadow(false);
    const QImage plain = reducer.outputBitmapImage();
    ASSERT_EQ(plain.size(), QSize(100, 50));
    // The corner is blue again, where the border would have covered it.
    EXPECT_EQ(plain.pixelColor(0, 0), QColor(0, 0, 255));
}

TEST(ImageReducerTest, sharpeningRaisesAnEdgesContrastAndNothingChangesForAValueSetAgain)
{
    // A grey edge: sharpened, its dark side darker and its light side lighter.
    QImage edge = filled(40, 40, QColor(80, 80, 80));
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            edge.setPixelColor(x, y, QColor(170, 170, 170));
    // This reducer keeps its default sharpening; the other one is the same but for that, and
    // serves as the measure.
    ImageReducer reducer;
    ImageReducer plain;
    plain.setSharpensImage(false);
    reducer.setInputImage(edge);
    plain.setInputImage(edge);
    // Columns 19 and 20 lie on either side of the step from 80 to 170, where sharpening acts most
    // strongly.
    EXPECT_LT(reducer.outputImage().pixelColor(19, 20).red(), plain.outputImage().pixelColor(19, 20).red());
    EXPECT_GT(reducer.outputImage().pixelColor(20, 20).red(), plain.outputImage().pixelColor(20, 20).red());
    EXPECT_EQ(reducer.outputImage().pixelColor(2, 20), QColor(80, 80, 80)) << "flat areas stay";

    // Attached after the input is set, so that change is not counted.
    QSignalSpy changes(&reducer, &ImageReducer::outputChanged);
    reducer.setMaxPixelsWide(reducer.maxPixelsWide());
    // Scaling is on by default, so this too sets a value that is already there.
    reducer.setScalesImage(true);
    reducer.setBorderThickness(reducer.borderThickness());
    EXPECT_EQ(changes.size(), 0);
    // A real change, from the default limit to 20, must be announced exactly once, and the 40 x 40
    // input is halved.
    reducer.setMaxPixelsWide(20);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(reducer.outputImage().size(), QSize(20, 20));

    EXPECT_TRUE(ImageReducer().outputImage().isNull()) << "no input, no output";
    EXPECT_TRUE(ImageReducer().outputBitmapImage().isNull());
}

} // namespace
