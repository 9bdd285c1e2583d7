// The image factory against a folder of fixture resources: each resource is
// a solid colour of its own, so a probe tells which one was chosen.

#include "uiimages/KRDataToImage.h"
#include "ImageProbes.h"
#include "Screenshots.h"
#include "uiimages/CorvanColors.h"
#include "uiimages/ImageResources.h"

#include "records/CorvanPerson.h"
#include "records/CorvanProduct.h"
#include "support/Decimal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace ImageProbes;

namespace {

// Keys are the file names without ".png". Any two colours differ by at least 20 in some channel,
// so a match with tolerance 2 fits one entry at most; a new entry must keep that distance.
const std::map<QString, QColor> &resourceColors()
{
    static const std::map<QString, QColor> colors = {
        {"flag_white_image", QColor(250, 250, 250)},
        {"flag_yellow_image", QColor(250, 250, 0)},
        {"flag_green_image", QColor(0, 160, 0)},
        {"flag_red_image", QColor(220, 0, 0)},
        {"flag_blue_image", QColor(0, 0, 220)},
        {"flag_black_image", QColor(10, 10, 10)},
        {"gender_unknown_template", QColor(40, 40, 40)},
        {"gender_male_template", QColor(60, 60, 60)},
        {"gender_female_template", QColor(80, 80, 80)},
        {"building_cityscape_template", QColor(100, 100, 100)},
        {"person_image", QColor(180, 180, 180)},
        {"product_goods_template", QColor(120, 120, 120)},
        {"product_service_template", QColor(140, 140, 140)},
        {"birthday_image", QColor(200, 0, 200)},
        {"vCard_image", QColor(160, 160, 160)},
    };
    return colors;
}

// A PDF of one page, 300 by 120 points, turned by 90 degrees. Poppler
// rebuilds the cross-reference table this file leaves out.
const char rotatedPdf[] =
    "%PDF-1.4\n"
    "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
    "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 120] /Rotate 90 >> endobj\n"
    "trailer << /Size 4 /Root 1 0 R >>\n"
    "%%EOF\n";

// The fixture folder, made once and named as the resource search path.
QString resourceFolder()
{
    // The static folder lasts until the process ends, so URLs and paths taken from it stay usable
    // across tests. It is declared before `made`, whose initializer needs its path.
    static QTemporaryDir folder;
    // A static initialized by a lambda runs its body once, on the first call, however many tests
    // ask for the folder.
    static const bool made = [] {
        const QDir dir(folder.path());
        for (const auto &[name, color] : resourceColors())
            solid(QSizeF(20, 20), 1, color).save(dir.filePath(name + ".png"));
        // A dollar sign stand-in: opaque on the left, clear on the right.
        QImage dollar = solid(QSizeF(20, 20), 1, Qt::transparent);
        // The temporary painter is destroyed at the end of this statement, so the drawing on the
        // image is finished before the image is saved.
        QPainter(&dollar).fillRect(0, 0, 10, 20, Qt::black);
        dollar.save(dir.filePath("dollar_sign_template.png"));

        // The page is white apart from a black square in its top left corner, which lets a probe
        // tell a drawn page from a blank one and shows which way up it is.
        QPdfWriter writer(dir.filePath("pdf_typewriter.pdf"));
        writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        // At 72 dots per inch one painter unit equals one point, so the 50 by 50 rectangle covers
        // a quarter of the 200 point width and half of the 100 point height.
        writer.setResolution(72);
        QPainter(&writer).fillRect(QRectF(0, 0, 50, 50), Qt::black);

        // Written by hand because this page needs a /Rotate entry: its box is 300 by 120, but it
        // is shown as 120 by 300.
        QFile rotated(dir.filePath("pdf_microphone.pdf"));
        if (rotated.open(QIODevice::WriteOnly))
            rotated.write(rotatedPdf);
        return true;
    }();
    Q_UNUSED(made);
    // This stands outside the lambda that runs once, so each call names the fixture folder again,
    // even if something changed the search paths in between.
    QDir::setSearchPaths(QString::fromLatin1(ImageResources::SearchPathPrefix), {folder.path()});
    return folder.path();
}

// Each test starts with the search path set and `folder` holding the fixture path, from which the
// expected file URLs are built.
class KRDataToImageTest : public testing::Test
{
protected:
    void SetUp() override { folder = resourceFolder(); }

    // Which fixture resource the image shows; empty for none.
    static QString resourceOf(const QImage &image)
    {
        // A null image becomes an empty name, so the tables below can write "" where no picture is
        // expected.
        if (image.isNull())
            return {};
        // One probe near the corner is enough, since the fixtures checked this way are filled with
        // a single colour.
        const QColor color = at(image, QPointF(2, 2));
        for (const auto &[name, fixture] : resourceColors())
            if (isClose(color, fixture, 2))
                return name;
        // A picture that matches no fixture must not look like a missing one, so it gets a name
        // that no table expects.
        return QStringLiteral("?");
    }

    QString folder;
};

} // namespace

TEST_F(KRDataToImageTest, FlagAndGenderImages)
{
    // Flag values run from 0 to 4 and then jump to 10, so 5, 9 and 11 check the edges of the gap
    // and the far side. Gender has pictures for 0 to 2 only. A value outside these gives a null
    // image, not a default one.
    const struct
    {
        qint64 value;
        const char *flag;
        const char *gender;
    } cases[] = {
        {0, "flag_white_image", "gender_unknown_template"},
        {1, "flag_yellow_image", "gender_male_template"},
        {2, "flag_green_image", "gender_female_template"},
        {3, "flag_red_image", ""},
        {4, "flag_blue_image", ""},
        {5, "", ""},
        {9, "", ""},
        {10, "flag_black_image", ""},
        {11, "", ""},
        {-1, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(resourceOf(KRDataToImage::flagTypeImageForValue(c.value)), QString::fromLatin1(c.flag));
        EXPECT_EQ(resourceOf(KRDataToImage::genderImageForValue(c.value)), QString::fromLatin1(c.gender));
        // The buttons' icons show the same pictures.
        const auto shown = [](const QIcon &icon) {
            // A null icon is turned into a null image, so `resourceOf` reports "" for it just as
            // it does for a missing image.
            return icon.isNull() ? QImage() : icon.pixmap(20, 20).toImage();
        };
        EXPECT_EQ(resourceOf(shown(KRDataToImage::flagTypeIconForValue(c.value))),
                  QString::fromLatin1(c.flag));
        EXPECT_EQ(resourceOf(shown(KRDataToImage::genderIconForValue(c.value))),
                  QString::fromLatin1(c.gender));
    }
    // Gender signs are templates, meant to be tinted where they are shown, while flags carry their
    // meaning in their own colour and so must not be marked as templates.
    EXPECT_TRUE(ImageResources::isTemplateImage(KRDataToImage::genderImageForValue(1)));
    EXPECT_FALSE(ImageResources::isTemplateImage(KRDataToImage::flagTypeImageForValue(1)));

    // The second argument matters only when the contact has no flag or flag 0: true gives the
    // white flag, false gives nothing. Flag 3 is red either way, and the unlisted 7 stays without
    // a picture even with true.
    const struct
    {
        std::optional<qint32> flagType;
        bool grey;
        const char *flag;
    } contacts[] = {
        {std::nullopt, false, ""},
        {std::nullopt, true, "flag_white_image"},
        {0, false, ""},
        {0, true, "flag_white_image"},
        {3, false, "flag_red_image"},
        {3, true, "flag_red_image"},
        {7, true, ""},
    };
    for (const auto &c : contacts) {
        SCOPED_TRACE(testing::Message() << c.flagType.value_or(-1) << " " << c.grey);
        CorvanPerson person;
        person.flagType = c.flagType;
        EXPECT_EQ(resourceOf(KRDataToImage::flagTypeImageForCorvanContact(&person, c.grey)),
                  QString::fromLatin1(c.flag));
    }
    // Without a contact there is no picture even when the white flag is asked for, unlike a
    // contact whose flag is absent.
    EXPECT_TRUE(KRDataToImage::flagTypeImageForCorvanContact(nullptr, true).isNull());

    // Gender 0 shows no sign on a contact, though the value has an image.
    for (const std::optional<qint32> gender : {std::optional<qint32>(), std::optional<qint32>(0)}) {
        CorvanPerson person;
        person.gender = gender;
        EXPECT_TRUE(KRDataToImage::genderImageForCorvanContact(&person).isNull());
    }
    CorvanPerson woman;
    woman.gender = 2;
    EXPECT_EQ(resourceOf(KRDataToImage::genderImageForCorvanContact(&woman)), "gender_female_template");
    EXPECT_TRUE(KRDataToImage::genderImageForCorvanContact(nullptr).isNull());
}

TEST_F(KRDataToImageTest, BalanceSignIsTintedByWhoOwes)
{
    // The sign of the balance picks the tint: 12.50 and 0.01 give red, -3 gives green. An absent
    // balance and zero give no image, and "0.00" must count as zero although it is written with
    // decimals.
    const struct
    {
        std::optional<Decimal> balance;
        QColor color; // invalid: no image
    } cases[] = {
        {std::nullopt, QColor()},
        {Decimal(0), QColor()},
        {Decimal::fromString(u"0.00"), QColor()},
        {Decimal::fromString(u"12.50"), CorvanColors::systemRedColor()},
        {Decimal::fromString(u"0.01"), CorvanColors::systemRedColor()},
        {Decimal(-3), CorvanColors::systemGreenColor()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.balance ? c.balance->toString().toStdString() : "null");
        const QImage sign = KRDataToImage::balanceImageForBalanceValue(c.balance);
        if (!c.color.isValid()) {
            EXPECT_TRUE(sign.isNull());
            continue;
        }
        // The probes below need pixels to read, so a null image ends the test here.
        ASSERT_FALSE(sign.isNull());
        // The tint is already part of the pixels, so the result must not be marked as a template,
        // or it could be coloured a second time.
        EXPECT_FALSE(ImageResources::isTemplateImage(sign));
        // The source is opaque only for x below 10. The point at x = 2 must therefore take the
        // tint and the one at x = 15 must stay clear, which shows that tinting keeps the
        // transparency.
        EXPECT_TRUE(isClose(at(sign, {2, 10}), c.color, 2));
        EXPECT_TRUE(isTransparent(at(sign, {15, 10})));
    }
}

TEST_F(KRDataToImageTest, DefaultPicturesOfContactsAndProducts)
{
    // These images are kept for the comparison by cache key further down.
    const QImage user = KRDataToImage::corvanContactTypeUserIcon();
    const QImage unknown = KRDataToImage::corvanContactTypeUnknownIcon();
    EXPECT_FALSE(unknown.isNull());
    EXPECT_EQ(resourceOf(KRDataToImage::corvanContactTypeCompanyIcon()), "building_cityscape_template");
    EXPECT_EQ(resourceOf(user), "person_image");

    // Type 0 is a person, and both 1 and 5 show the company picture. Only an absent type counts as
    // unknown.
    const struct
    {
        std::optional<qint32> type;
        QImage expected;
    } contacts[] = {
        {0, user},
        {1, KRDataToImage::corvanContactTypeCompanyIcon()},
        {5, KRDataToImage::corvanContactTypeCompanyIcon()},
        {std::nullopt, unknown},
    };
    for (const auto &c : contacts) {
        CorvanPerson person;
        person.type = c.type;
        // Copies of a QImage share their cache key, while a picture loaded again gets a new one.
        // Equal keys thus show that the thumbnail is the very image the icon method returned, not
        // just one that looks alike.
        EXPECT_EQ(KRDataToImage::defaultThumbnailForCorvanContact(&person).cacheKey(), c.expected.cacheKey())
            << c.type.value_or(-1);
    }
    EXPECT_EQ(KRDataToImage::defaultThumbnailForCorvanContact(nullptr).cacheKey(), unknown.cacheKey());

    // Only type 1 is shown as goods here; a product without a type gets the service picture. A
    // null product gets none, whereas a null contact gets the unknown icon.
    const struct
    {
        std::optional<qint32> type;
        const char *resource;
    } products[] = {{1, "product_goods_template"},
                    {2, "product_service_template"},
                    {std::nullopt, "product_service_template"}};
    for (const auto &c : products) {
        CorvanProduct product;
        product.type = c.type;
        EXPECT_EQ(resourceOf(KRDataToImage::defaultThumbnailForCorvanProduct(&product)),
                  QString::fromLatin1(c.resource));
    }
    EXPECT_TRUE(KRDataToImage::defaultThumbnailForCorvanProduct(nullptr).isNull());
    EXPECT_EQ(resourceOf(KRDataToImage::defaultThumbnailForBirthday()), "birthday_image");
}

TEST_F(KRDataToImageTest, VCardDragImageCarriesTheCountAbove1)
{
    // No count is drawn for 0 or 1 item, so the result is the bare card at 32 by 32 points.
    for (const quint64 items : {0ull, 1ull}) {
        const QImage plain = KRDataToImage::vCardImageForDraggingTotalItems(items);
        EXPECT_EQ(ImageResources::pointSize(plain), QSizeF(32, 32));
        EXPECT_EQ(resourceOf(plain), "vCard_image");
    }
    const QImage two = KRDataToImage::vCardImageForDraggingTotalItems(2);
    // With a count the image outgrows the card in both directions to make room for the starburst.
    // The size is kept because the next probe is placed relative to the centre.
    const QSizeF size = ImageResources::pointSize(two);
    EXPECT_GT(size.width(), 32);
    EXPECT_GT(size.height(), 32);
    // The card in the middle, the starburst over its bottom right.
    EXPECT_TRUE(
        isClose(at(two, {size.width() / 2 - 8, size.height() / 2 - 8}), resourceColors().at("vCard_image")));
    // Four digits need a wider picture than one digit, so the width has to grow with the count.
    const QImage many = KRDataToImage::vCardImageForDraggingTotalItems(1234);
    EXPECT_GT(ImageResources::pointSize(many).width(), size.width());
    Screenshots::saveImage(two, QStringLiteral("vcard_drag_2"));
    Screenshots::saveImage(many, QStringLiteral("vcard_drag_1234"));
}

TEST_F(KRDataToImageTest, PngCopiesAreWrittenAgainWhenTheirFileIsGone)
{
    KRDataToImage &factory = KRDataToImage::sharedInstance();
    const QUrl first = factory.corvanBirthdayImageURL();
    ASSERT_TRUE(first.isLocalFile());
    // While the file exists, a second call must return the same URL and not write another copy.
    EXPECT_EQ(factory.corvanBirthdayImageURL(), first);
    const QImage written(first.toLocalFile());
    EXPECT_EQ(written.size(), QSize(20, 20));
    EXPECT_TRUE(isClose(written.pixelColor(5, 5), resourceColors().at("birthday_image")));
    // 20 pixels stand for 2048 points.
    EXPECT_NEAR(written.dotsPerMeterX(), 72 / 0.0254 * 20 / 2048, 1);
    // Private to this user, never in the shared folder itself.
    EXPECT_NE(QFileInfo(first.toLocalFile()).absolutePath(), QDir::tempPath());
    EXPECT_FALSE(QFileInfo(first.toLocalFile()).permissions() & QFileDevice::ReadOther);

    // Deleting the file behind the factory's back makes its remembered URL stale. The next call
    // must notice this and write a new file under another name.
    ASSERT_TRUE(QFile::remove(first.toLocalFile()));
    const QUrl second = factory.corvanBirthdayImageURL();
    EXPECT_NE(second, first);
    EXPECT_TRUE(QFileInfo::exists(second.toLocalFile()));

    const QUrl vCard = factory.corvanVCardImageURL();
    EXPECT_TRUE(QFileInfo::exists(vCard.toLocalFile()));
    EXPECT_NE(vCard, second);

    // A null image has nothing to encode, so the result is empty even though a valid size is
    // passed.
    EXPECT_TRUE(KRDataToImage::cachedPNGRepresentationOfImage(QImage(), QSizeF(10, 10)).isEmpty());
}

TEST_F(KRDataToImageTest, PlaceholderPagesAndTheirSizes)
{
    KRDataToImage &factory = KRDataToImage::sharedInstance();
    // The fixture folder holds PDFs for free text and audio only. The other two kinds therefore
    // show what happens without a resource: an empty URL, no document and no thumbnail.
    const QUrl freeText = factory.corvanFreeTextTypePDFURL();
    EXPECT_EQ(freeText, QUrl::fromLocalFile(QDir(folder).filePath("pdf_typewriter.pdf")));
    const QUrl audio = factory.corvanAudioRecordingTypePDFURL();
    EXPECT_EQ(audio, QUrl::fromLocalFile(QDir(folder).filePath("pdf_microphone.pdf")));
    EXPECT_TRUE(factory.corvanDownloadPDFTypePDFURL().isEmpty());
    EXPECT_TRUE(factory.corvanUnknownPDFTypePDFURL().isEmpty());

    EXPECT_NE(factory.corvanFreeTextTypePDFDocument(), nullptr);
    EXPECT_EQ(factory.corvanDownloadPDFTypePDFDocument(), nullptr);

    // Pointers to member functions let one loop check all four kinds. The audio page swaps its
    // sides to 120 by 300 when its rotation is counted, and the kinds without a document report
    // 100 by 100 both ways.
    const struct
    {
        QSizeF size, rotated;
        QSizeF (KRDataToImage::*dimension)();
        QSizeF (KRDataToImage::*dimensionRotated)();
    } cases[] = {
        {{200, 100},
         {200, 100},
         &KRDataToImage::corvanFreeTextTypePDFDocumentDimension,
         &KRDataToImage::corvanFreeTextTypePDFDocumentDimensionRotated},
        {{300, 120},
         {120, 300},
         &KRDataToImage::corvanAudioRecordingTypePDFDocumentDimension,
         &KRDataToImage::corvanAudioRecordingTypePDFDocumentDimensionRotated},
        {{100, 100},
         {100, 100},
         &KRDataToImage::corvanDownloadPDFTypePDFDocumentDimension,
         &KRDataToImage::corvanDownloadPDFTypePDFDocumentDimensionRotated},
        {{100, 100},
         {100, 100},
         &KRDataToImage::corvanUnknownPDFTypePDFDocumentDimension,
         &KRDataToImage::corvanUnknownPDFTypePDFDocumentDimensionRotated},
    };
    for (const auto &c : cases) {
        // Page sizes can carry small fractions of a point, so both sides are rounded to whole
        // points before they are compared.
        EXPECT_EQ((factory.*c.dimension)().toSize(), c.size.toSize());
        EXPECT_EQ((factory.*c.dimensionRotated)().toSize(), c.rotated.toSize());
    }

    // 7 by 9 matches neither a fixture page nor the 100 by 100 default, so getting it back proves
    // that the passed size was used.
    const QSizeF fallback(7, 9);
    EXPECT_EQ(factory.dimensionRotatedForCorvanPDFURL(audio, fallback).toSize(), QSize(120, 300));
    EXPECT_EQ(factory.dimensionRotatedForCorvanPDFURL(freeText, fallback).toSize(), QSize(200, 100));
    EXPECT_EQ(factory.dimensionRotatedForCorvanPDFURL(QUrl(), fallback), fallback);
    EXPECT_EQ(factory.dimensionRotatedForCorvanPDFURL(QUrl::fromLocalFile(QDir(folder).filePath("other.pdf")),
                                                      fallback),
              fallback);

    const QImage page = KRDataToImage::defaultThumbnailForCorvanFreeTextTypePDF();
    EXPECT_EQ(ImageResources::pointSize(page).toSize(), QSize(200, 100));
    // The first probe lies inside the 50 by 50 black square and the second well outside it.
    // Together they show that the page was drawn the right way up on a white ground.
    EXPECT_TRUE(isClose(at(page, {10, 10}), Qt::black));
    EXPECT_TRUE(isClose(at(page, {150, 80}), Qt::white));
    EXPECT_TRUE(KRDataToImage::defaultThumbnailForCorvanDownloadPDFTypePDF().isNull());
}
