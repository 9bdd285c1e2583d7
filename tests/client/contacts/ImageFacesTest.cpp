// The face cut of a photograph with the real face detector: the widest of
// two faces, a portrait at either accuracy, a picture without a face.
//
// pictures/portrait.jpg is a reduced part of the public-domain astronaut
// portrait that Debian's python3-skimage ships as skimage/data/astronaut.png.

#include "contacts/ImageFaces.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage portrait()
{
    const QImage image(QStringLiteral(CORVAN_CONTACT_PICTURES_DIR "/portrait.jpg"));
    EXPECT_FALSE(image.isNull()) << "the test portrait is missing";
    return image;
}

// A grey canvas with the portrait drawn at each of the given places.
QImage canvasWithPortraits(const QSize &size, const QList<QRect> &places)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(QColor(0xb0, 0xb0, 0xb0));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage face = portrait();
    for (const QRect &place : places)
        painter.drawImage(place, face);
    return canvas;
}

TEST(ImageFaces, findsTheFaceOfAPortraitAtEitherAccuracy)
{
    ASSERT_FALSE(ImageFaces::faceCascadePath().isEmpty()) << "opencv-data is not installed";
    const QImage image = portrait();
    for (const ImageFaces::Accuracy accuracy : {ImageFaces::Accuracy::Low, ImageFaces::Accuracy::High}) {
        const std::optional<QRect> face = ImageFaces::largestFaceWithAccuracy(image, accuracy);
        ASSERT_TRUE(face);
        // The face sits in the upper middle of the portrait, a third to a
        // half of its width.
        EXPECT_TRUE(QRect(30, 10, 120, 130).contains(*face))
            << face->x() << "," << face->y() << " " << face->width() << "x" << face->height();
        EXPECT_GE(face->width(), image.width() / 4);
    }
}

TEST(ImageFaces, cutsToTheWiderOfTwoFacesWhereverItStands)
{
    // The bigger portrait first, then second: the cut follows its size, not
    // the order in which the faces are found.
    const QRect big(20, 20, 300, 300);
    const QRect small(420, 120, 150, 150);
    const QSize size(620, 360);
    for (const bool bigFirst : {true, false}) {
        const QRect bigPlace = bigFirst ? big : big.translated(300, 0);
        const QRect smallPlace = bigFirst ? small : small.translated(-400, 0);
        const QImage canvas = canvasWithPortraits(size, {bigPlace, smallPlace});
        const QList<QRect> faces = ImageFaces::facesWithAccuracy(canvas, ImageFaces::Accuracy::Low);
        ASSERT_GE(faces.size(), 2) << "both faces should be found";

        const QImage cut =
            ImageFaces::croppedAroundLargestFaceWithAccuracy(canvas, ImageFaces::Accuracy::Low);
        const std::optional<QRect> face =
            ImageFaces::largestFaceWithAccuracy(canvas, ImageFaces::Accuracy::Low);
        ASSERT_TRUE(face);
        EXPECT_TRUE(bigPlace.contains(*face)) << "bigFirst " << bigFirst;
        // Exactly the face's rectangle: no margin, not made square.
        EXPECT_EQ(cut.size(), face->size());
        EXPECT_EQ(cut, canvas.copy(*face));
    }
}

TEST(ImageFaces, leavesAPictureWithoutAFaceWhole)
{
    QImage landscape(400, 240, QImage::Format_RGB32);
    QPainter painter(&landscape);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(0x40, 0x80, 0xd0));
    sky.setColorAt(1, QColor(0x30, 0x90, 0x40));
    painter.fillRect(landscape.rect(), sky);
    painter.end();

    EXPECT_TRUE(ImageFaces::facesWithAccuracy(landscape, ImageFaces::Accuracy::High).isEmpty());
    EXPECT_EQ(ImageFaces::croppedAroundLargestFaceWithAccuracy(landscape, ImageFaces::Accuracy::Low),
              landscape);
    EXPECT_TRUE(
        ImageFaces::croppedAroundLargestFaceWithAccuracy(QImage(), ImageFaces::Accuracy::Low).isNull());
}

} // namespace
