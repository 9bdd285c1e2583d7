// The pictures the program carries, as the image factory and the toolbar
// look them up: each is there at 1x and at 2x with the same size in points,
// is a drawing and not an empty square, shows on a light and on a dark row,
// and the placeholder documents are one-page PDFs; as icons, each ratio gets
// its own drawing. A sheet of all of them on both backgrounds goes to the
// screenshots.

#include "ImageProbes.h"
#include "Screenshots.h"
#include "uiimages/ImageResources.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QStringList &pictureNames()
{
    static const QStringList names {
        "flag_white_image",
        "flag_yellow_image",
        "flag_green_image",
        "flag_red_image",
        "flag_blue_image",
        "flag_black_image",
        "gender_unknown_template",
        "gender_male_template",
        "gender_female_template",
        "dollar_sign_template",
        "vCard_image",
        "building_cityscape_template",
        "person_image",
        "product_goods_template",
        "product_service_template",
        "birthday_image",
        "quotes_tb_image",
        "media_tb_image",
        "billing_tb_image",
        "insurance_tb_image",
        "insurance_us_tb_image",
        "statistics_tb_image",
        "inventory_tb_image",
        "calendar_tb_image",
        "corkboard_tb_image",
        "office_file_tb_image",
        "dictation_tb_image",
        "email_bulk_tb_image",
        "king_template",
        "medical_history_template",
        "mobile_device_template",
        "clipboard_paper_image",
        "generic_price_list_image",
        "question_document_image",
        "generic_free_text_image",
        "generic_recording_image",
        "generic_pdf_document_image",
        "generic_photo_image",
        "clock_image",
        "delete_button_image",
        "checkmark_button_image",
        "recording_on_image",
        "recording_off_image",
        "recording_pause_on_image",
        "recording_pause_off_image",
        "recording_play_image",
        "recording_play_stop_image",
    };
    return names;
}

// The lightness of the picture's opaque pixels, darkest and lightest.
std::pair<int, int> lightnessRange(const QImage &image)
{
    int darkest = 255;
    int lightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            if (color.alpha() < 200)
                continue;
            darkest = std::min(darkest, color.lightness());
            lightest = std::max(lightest, color.lightness());
        }
    }
    return {darkest, lightest};
}

class BuiltInPictures : public testing::Test
{
protected:
    // The program's own pictures, whatever an earlier test of the process
    // pointed the search path at; put back afterwards.
    void SetUp() override
    {
        m_saved = QDir::searchPaths(QString::fromLatin1(ImageResources::SearchPathPrefix));
        QDir::setSearchPaths(QString::fromLatin1(ImageResources::SearchPathPrefix),
                             {QStringLiteral(":/corvan/images")});
    }
    void TearDown() override
    {
        QDir::setSearchPaths(QString::fromLatin1(ImageResources::SearchPathPrefix), m_saved);
    }

private:
    QStringList m_saved;
};

} // namespace

TEST_F(BuiltInPictures, everyNamedPictureIsDrawnSharpAndShowsOnLightAndDarkRows)
{
    QImage sheet(QSize(pictureNames().size() * 72 + 8, 2 * 72 + 8) * 2, QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(2);
    sheet.fill(QColor(0xf4, 0xf4, 0xf4));
    QPainter painter(&sheet);
    painter.fillRect(QRectF(0, 76, sheet.width(), 80), QColor(0x1e, 0x1e, 0x1e));
    int column = 0;
    for (const QString &name : pictureNames()) {
        SCOPED_TRACE(qPrintable(name));
        const QImage single = ImageResources::imageNamed(name, 1);
        const QImage sharp = ImageResources::imageNamed(name, 2);
        ASSERT_FALSE(single.isNull());
        ASSERT_FALSE(sharp.isNull());
        EXPECT_EQ(ImageResources::pointSize(single), ImageResources::pointSize(sharp));
        EXPECT_EQ(sharp.size(), single.size() * 2);
        EXPECT_EQ(ImageResources::isTemplateImage(sharp), name.endsWith(QStringLiteral("_template")));
        // A drawing with a shape: some of it covered, some of it clear.
        qsizetype covered = 0;
        for (int y = 0; y < sharp.height(); ++y)
            for (int x = 0; x < sharp.width(); ++x)
                covered += sharp.pixelColor(x, y).alpha() > 200;
        const qsizetype area = qsizetype(sharp.width()) * sharp.height();
        EXPECT_GT(covered, area / 20);
        EXPECT_LT(covered, area - area / 20);
        const auto [darkest, lightest] = lightnessRange(sharp);
        if (ImageResources::isTemplateImage(sharp)) {
            // Template shapes are black; the screens tint them.
            EXPECT_EQ(lightest, 0);
        } else {
            // An outline or a part that shows on a light row, and one that
            // shows on a dark row.
            EXPECT_LT(darkest, 0x90);
            EXPECT_GT(lightest, 0x70);
        }
        const QSizeF size = ImageResources::pointSize(sharp);
        for (int row = 0; row < 2; ++row)
            painter.drawImage(QRectF(QPointF(8 + column * 72, 8 + row * 76), size), sharp);
        ++column;
    }
    painter.end();
    Screenshots::saveImage(sheet, QStringLiteral("BuiltInPictures"));
}

TEST_F(BuiltInPictures, thePlaceholderDocumentsAreOnePagePDFs)
{
    for (const char *name :
         {"pdf_typewriter.pdf", "pdf_microphone.pdf", "pdf_download.pdf", "pdf_question_mark.pdf"}) {
        SCOPED_TRACE(name);
        const QString path = ImageResources::pathForResource(QString::fromLatin1(name));
        ASSERT_FALSE(path.isEmpty());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        EXPECT_EQ(bytes.count("/Type /Page "), 1);
    }
}

// A button's icon holds each picture drawn for each kind of screen: at 2x it
// has twice the pixels, and they are the drawing's own at 2x, not the 1x
// picture blown up. Asked for another size, it is drawn at that size.
TEST_F(BuiltInPictures, iconsHoldThePictureDrawnForEachPixelRatio)
{
    // How many pixels of two images of one size differ by more than a shade.
    const auto differing = [](const QImage &a, const QImage &b) {
        qsizetype count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                count += !ImageProbes::isClose(a.pixelColor(x, y), b.pixelColor(x, y), 24);
        return count;
    };
    for (const char *name : {"recording_on_image", "recording_pause_off_image", "recording_play_image",
                             "flag_red_image", "gender_female_template", "question_document_image"}) {
        for (const QSizeF &points : {QSizeF(), QSizeF(18, 18)}) {
            SCOPED_TRACE(testing::Message() << name << " at " << points.width() << " points");
            const QIcon icon = ImageResources::iconNamed(QString::fromLatin1(name), points);
            ASSERT_FALSE(icon.isNull());
            const QSize side = points.isValid() ? points.toSize() : QSize(32, 32);
            const QImage single = icon.pixmap(side, 1).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage sharp = icon.pixmap(side, 2).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(single.size(), side);
            ASSERT_EQ(sharp.size(), side * 2);
            if (!points.isValid()) {
                const QImage drawn = ImageResources::imageNamed(QString::fromLatin1(name), 2)
                                         .convertToFormat(QImage::Format_ARGB32);
                EXPECT_EQ(differing(sharp, drawn), 0);
            }
            const QImage blownUp =
                single.scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_GT(differing(sharp, blownUp), sharp.width())
                << "the 2x pixmap is the 1x picture scaled up";
        }
    }
    EXPECT_TRUE(ImageResources::iconNamed(QStringLiteral("no_such_picture")).isNull());
}
