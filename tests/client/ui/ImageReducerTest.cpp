// The image reducer: its sizes as a table (scaled down to fit, never up, the
// shadow's room), the bitmap's picture at the top left inside its border,
// and no change announced for a value set again.

#include "uiimages/ImageReducer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QImage filled(int width, int height, QColor color = QColor(0, 0, 255))
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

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
        EXPECT_FLOAT_EQ(reducer.scaleFactor(), c.factor) << c.name;
        EXPECT_EQ(reducer.outputImage().size(), c.output) << c.name;
        EXPECT_EQ(QSize(reducer.outputPixelsWide(), reducer.outputPixelsHigh()), c.bitmap) << c.name;
        EXPECT_EQ(reducer.outputBitmapImage().size(), c.bitmap) << c.name;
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
    ASSERT_EQ(bitmap.size(), QSize(115, 63));
    EXPECT_EQ(bitmap.pixelColor(50, 25), QColor(0, 0, 255)) << "the picture";
    EXPECT_EQ(bitmap.pixelColor(1, 25), QColor(255, 0, 0)) << "the border's outer edge on the picture's";
    EXPECT_GT(bitmap.pixelColor(104, 45).alpha(), 0) << "the shadow, right and down";
    EXPECT_EQ(bitmap.pixelColor(114, 0).alpha(), 0) << "the ground is clear";

    // Without border and shadow the bitmap is the picture.
    reducer.setDrawBorder(false);
    reducer.setAddsShadow(false);
    const QImage plain = reducer.outputBitmapImage();
    ASSERT_EQ(plain.size(), QSize(100, 50));
    EXPECT_EQ(plain.pixelColor(0, 0), QColor(0, 0, 255));
}

TEST(ImageReducerTest, sharpeningRaisesAnEdgesContrastAndNothingChangesForAValueSetAgain)
{
    // A grey edge: sharpened, its dark side darker and its light side lighter.
    QImage edge = filled(40, 40, QColor(80, 80, 80));
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            edge.setPixelColor(x, y, QColor(170, 170, 170));
    ImageReducer reducer;
    ImageReducer plain;
    plain.setSharpensImage(false);
    reducer.setInputImage(edge);
    plain.setInputImage(edge);
    EXPECT_LT(reducer.outputImage().pixelColor(19, 20).red(), plain.outputImage().pixelColor(19, 20).red());
    EXPECT_GT(reducer.outputImage().pixelColor(20, 20).red(), plain.outputImage().pixelColor(20, 20).red());
    EXPECT_EQ(reducer.outputImage().pixelColor(2, 20), QColor(80, 80, 80)) << "flat areas stay";

    QSignalSpy changes(&reducer, &ImageReducer::outputChanged);
    reducer.setMaxPixelsWide(reducer.maxPixelsWide());
    reducer.setScalesImage(true);
    reducer.setBorderThickness(reducer.borderThickness());
    EXPECT_EQ(changes.size(), 0);
    reducer.setMaxPixelsWide(20);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(reducer.outputImage().size(), QSize(20, 20));

    EXPECT_TRUE(ImageReducer().outputImage().isNull()) << "no input, no output";
    EXPECT_TRUE(ImageReducer().outputBitmapImage().isNull());
}

} // namespace
