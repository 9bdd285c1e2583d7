/*
 * Turns record values such as flag, gender, balance and contact type into pictures, and hands out
 * four placeholder PDFs as images, URLs, open documents and page sizes. A value is first mapped to
 * a resource name, which is then looked up either as an image at the application's pixel ratio or
 * as an icon. For placeholders the kind gives the file name and also the slot in the member
 * caches, which are filled at first use. Pictures needed as files are written as PNGs to the
 * temporary directory, and the birthday and vCard ones are written again only when their file has
 * gone.
 */
#include "uiimages/KRDataToImage.h"

#include "uiimages/CorvanColors.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/ImageResources.h"

#include "records/CorvanContact.h"
#include "records/CorvanProduct.h"
#include "services/TemporaryItems.h"
#include "support/Decimal.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImageWriter>
#include <QSaveFile>
#include <QStyle>

#include <poppler-qt6.h>

namespace {

// Reported as the page size of a placeholder whose PDF cannot be opened or has no first page, so
// callers get a usable size in points and not an empty one.
const QSizeF defaultPlaceholderSize(100, 100);

// Unknown leaves the switch and shares the final return with values outside the enumeration.
// Without a default label, compilers can warn when a new kind has no case here.
QString placeholderResource(KRDataToImage::Placeholder kind)
{
    switch (kind) {
    case KRDataToImage::Placeholder::FreeText:
        return QStringLiteral("pdf_typewriter.pdf");
    case KRDataToImage::Placeholder::AudioRecording:
        return QStringLiteral("pdf_microphone.pdf");
    case KRDataToImage::Placeholder::Download:
        return QStringLiteral("pdf_download.pdf");
    case KRDataToImage::Placeholder::Unknown:
        break;
    }
    return QStringLiteral("pdf_question_mark.pdf");
}

// The enumerator's number is the slot in the URL, document and two size caches, so a new kind must
// fit within the bounds of all four.
int index(KRDataToImage::Placeholder kind)
{
    return static_cast<int>(kind);
}

// Qt answers with the highest ratio among the screens, so pictures are drawn for the sharpest one.
// The ratio is 1 while there is no application object.
qreal applicationRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1;
}

QImage named(const char *name)
{
    return ImageResources::imageNamed(QString::fromLatin1(name), applicationRatio());
}

// The side is in device independent pixels: 32 at a ratio of 2 asks the icon for 64 by 64 pixels.
QImage fromIcon(const QIcon &icon, int side = 32)
{
    if (icon.isNull())
        return {};
    return icon.pixmap(QSize(side, side), applicationRatio()).toImage();
}

// The file is read through QFile and passed on as bytes, because the path may name a built-in
// resource (":/..."), which Qt can open but Poppler cannot open by path.
std::shared_ptr<Poppler::Document> openPDF(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(file.readAll());
    // A document still waiting for its password counts as not openable, so callers have a single
    // null case to handle.
    if (!document || document->isLocked())
        return nullptr;
    // Shared ownership, since the cache keeps one reference while the public accessors give out
    // others.
    return std::shared_ptr<Poppler::Document>(std::move(document));
}

} // namespace

KRDataToImage &KRDataToImage::sharedInstance()
{
    static KRDataToImage instance;
    return instance;
}

namespace {

// The pictures' names by value; empty for a value without a picture.
const char *flagTypeImageName(qint64 flagType)
{
    // The values have a gap, as black is 10 and 5 to 9 have no picture, so they cannot serve as an
    // index into a table.
    switch (flagType) {
    case 0:
        return "flag_white_image";
    case 1:
        return "flag_yellow_image";
    case 2:
        return "flag_green_image";
    case 3:
        return "flag_red_image";
    case 4:
        return "flag_blue_image";
    case 10:
        return "flag_black_image";
    default:
        return "";
    }
}

// The "_template" ending matters: ImageResources marks such pictures as templates for screens to
// tint, while the flags above are not marked and keep their own colours.
const char *genderImageName(qint64 gender)
{
    switch (gender) {
    case 0:
        return "gender_unknown_template";
    case 1:
        return "gender_male_template";
    case 2:
        return "gender_female_template";
    default:
        return "";
    }
}

// The flag a contact shows; none for no contact, and for an unflagged one
// unless the white flag is asked for.
std::optional<qint64> contactFlagType(const CorvanContact *contact, bool useGreyFlagForNilValue)
{
    if (!contact)
        return std::nullopt;
    // A missing flag and a stored 0 are treated alike: both give nothing by default, and both give
    // 0, the white flag, when useGreyFlagForNilValue is set.
    const qint64 flagType = contact->flagType.value_or(0);
    if (flagType == 0 && !useGreyFlagForNilValue)
        return std::nullopt;
    return flagType;
}

// Unlike named(), this does not depend on the application's ratio: the icon holds the picture
// drawn at 1x and at 2x. Points that are not valid leave it at the picture's own size.
QIcon namedIcon(const char *name, const QSizeF &points)
{
    return *name ? ImageResources::iconNamed(QString::fromLatin1(name), points) : QIcon();
}

} // namespace

// 0 gives the white flag here; hiding it for unflagged contacts is left to the method that takes a
// contact.
QImage KRDataToImage::flagTypeImageForValue(qint64 flagType)
{
    const char *name = flagTypeImageName(flagType);
    return *name ? named(name) : QImage();
}

QIcon KRDataToImage::flagTypeIconForValue(qint64 flagType, const QSizeF &points)
{
    return namedIcon(flagTypeImageName(flagType), points);
}

// Two steps can end in a null image: the contact shows no flag, or its value has no picture. A
// stored 7, for example, passes the first step and fails the second.
QImage KRDataToImage::flagTypeImageForCorvanContact(const CorvanContact *contact, bool useGreyFlagForNilValue)
{
    const std::optional<qint64> flagType = contactFlagType(contact, useGreyFlagForNilValue);
    return flagType ? flagTypeImageForValue(*flagType) : QImage();
}

QIcon KRDataToImage::flagTypeIconForCorvanContact(const CorvanContact *contact, bool useGreyFlagForNilValue,
                                                  const QSizeF &points)
{
    const std::optional<qint64> flagType = contactFlagType(contact, useGreyFlagForNilValue);
    return flagType ? flagTypeIconForValue(*flagType, points) : QIcon();
}

QImage KRDataToImage::genderImageForValue(qint64 gender)
{
    const char *name = genderImageName(gender);
    return *name ? named(name) : QImage();
}

QIcon KRDataToImage::genderIconForValue(qint64 gender, const QSizeF &points)
{
    return namedIcon(genderImageName(gender), points);
}

// An unset gender and 0 both give no picture, although genderImageForValue(0) by itself gives the
// "unknown" one.
QImage KRDataToImage::genderImageForCorvanContact(const CorvanContact *contact)
{
    if (!contact || !contact->gender || *contact->gender == 0)
        return {};
    return genderImageForValue(*contact->gender);
}

QImage KRDataToImage::balanceImageForBalanceValue(const std::optional<Decimal> &balance)
{
    if (!balance || balance->isZero())
        return {};
    // Zero was turned away above, so the other branch means a negative balance: 12.50 is tinted
    // red, -3 green.
    const QColor color =
        Decimal(0) < *balance ? CorvanColors::systemRedColor() : CorvanColors::systemGreenColor();
    return ImageBadge::imageWithTintColor(named("dollar_sign_template"), color);
}

QImage KRDataToImage::vCardImageForDraggingTotalItems(quint64 totalItems)
{
    const QImage source = named("vCard_image");
    if (source.isNull())
        return {};
    // This is the ratio of the picture found, which may be 1 on a 2x screen if only the plain PNG
    // exists. With a ratio of 2 the copy has 64 by 64 pixels and, once marked with that ratio,
    // still measures 32 points.
    const qreal ratio = source.devicePixelRatio();
    QImage image = source.scaled(QSize(32, 32) * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    // The count is unsigned, so this covers 0 and 1; the badge with the number starts at two
    // items.
    if (totalItems <= 1)
        return image;
    return ImageBadge::corvanImageWithLargeRedStarburstBadgeAtPosition(image, ImageBadge::BottomRightPosition,
                                                                       QString::number(totalItems));
}

QImage KRDataToImage::corvanContactTypeUnknownIcon()
{
    // Evaluated once, at the first call, and a null result is kept as well. The first call must
    // therefore come after the QApplication exists; a plain QGuiApplication fails the cast and has
    // no widget style to ask.
    static const QImage icon = [] {
        QStyle *style =
            qobject_cast<QApplication *>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
        return style ? fromIcon(style->standardIcon(QStyle::SP_MessageBoxQuestion)) : QImage();
    }();
    return icon;
}

QImage KRDataToImage::corvanContactTypeUserIcon()
{
    // Our own drawing: the desktop's icon theme may have no person picture.
    static const QImage icon = named("person_image");
    return icon;
}

QImage KRDataToImage::corvanContactTypeCompanyIcon()
{
    // Drawn at the ratio in force at the first call and kept for the rest of the run, even if a
    // sharper screen is attached later.
    static const QImage icon = named("building_cityscape_template");
    return icon;
}

QImage KRDataToImage::defaultThumbnailForCorvanContact(const CorvanContact *contact)
{
    if (!contact || !contact->type)
        return corvanContactTypeUnknownIcon();
    // Type 0 is a person; every other stored value shows the company picture, not the unknown one.
    return *contact->type == 0 ? corvanContactTypeUserIcon() : corvanContactTypeCompanyIcon();
}

QImage KRDataToImage::defaultThumbnailForCorvanProduct(const CorvanProduct *product)
{
    if (!product)
        return {};
    // Only 1 means goods; any other type falls to the service picture.
    return product->type == 1 ? named("product_goods_template") : named("product_service_template");
}

QImage KRDataToImage::defaultThumbnailForBirthday()
{
    return named("birthday_image");
}

// Each call writes a new, uniquely named file, so a caller that wants to reuse one must keep the
// URL, as cachedResourcePNG does. An empty URL means that nothing was saved.
QUrl KRDataToImage::cachedPNGRepresentationOfImage(const QImage &image, const QSizeF &targetSize)
{
    if (image.isNull())
        return {};
    const QUrl url = CreateUniqueItemInDirectory(UniqueItemFile, CorvanTemporaryDirectory(),
                                                 QStringLiteral("corvan"), QStringLiteral("png"));
    const QString path = url.toLocalFile();
    QImage copy = image;
    // The size in points travels as the file's resolution: 72 dots per inch
    // are one pixel per point.
    if (targetSize.width() > 0 && targetSize.height() > 0) {
        // 72 dots per inch as dots per metre, about 2834.65. An image 200 pixels wide meant for
        // 100 points gets 2834.65 * 200 / 100, rounded to 5669, which is 144 dots per inch. The
        // pixels themselves are not resampled.
        constexpr double pointsPerInch = 72 / 0.0254;
        copy.setDotsPerMeterX(qRound(pointsPerInch * image.width() / targetSize.width()));
        copy.setDotsPerMeterY(qRound(pointsPerInch * image.height() / targetSize.height()));
    }
    bool written = false;
    if (!path.isEmpty()) {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            QImageWriter writer(&file, "png");
            // QSaveFile puts the data in place only on commit, and commit is reached only after a
            // complete write, so a half-written PNG does not appear under the path.
            written = writer.write(copy) && file.commit();
        }
    }
    if (!written) {
        if (!path.isEmpty())
            QFile::remove(path);
        qWarning("%s could not save NSImage to cache", "KRDataToImage");
        return {};
    }
    return url;
}

// The document comes from the shared instance's cache, but the page is rendered anew on each call.
QImage KRDataToImage::placeholderImage(Placeholder kind)
{
    const std::shared_ptr<Poppler::Document> document = sharedInstance().placeholderDocument(kind);
    if (!document)
        return {};
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return {};
    // The hints must be set before rendering. They stay on the cached document, so they also apply
    // for anyone who got it from the document accessors.
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const qreal ratio = applicationRatio();
    // At 72 dots per inch one point is one pixel. With a ratio of 2 a page 100 points wide is
    // rendered at 144 dots per inch to 200 pixels, and the ratio set below makes it measure 100
    // again.
    QImage image = page->renderToImage(72 * ratio, 72 * ratio);
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage KRDataToImage::defaultThumbnailForCorvanFreeTextTypePDF()
{
    return placeholderImage(Placeholder::FreeText);
}

QImage KRDataToImage::defaultThumbnailForCorvanAudioRecordingTypePDF()
{
    return placeholderImage(Placeholder::AudioRecording);
}

QImage KRDataToImage::defaultThumbnailForCorvanDownloadPDFTypePDF()
{
    return placeholderImage(Placeholder::Download);
}

QImage KRDataToImage::defaultThumbnailForCorvanUnknownPDFTypePDF()
{
    return placeholderImage(Placeholder::Unknown);
}

QImage KRDataToImage::toolbarPrintItemImage() const
{
    // A theme without this icon gives a null icon, which fromIcon turns into a null image.
    return fromIcon(QIcon::fromTheme(QStringLiteral("document-print")));
}

// The cache argument is the caller's member and is updated in place. If saving fails it becomes an
// empty URL, so the next call tries again.
QUrl KRDataToImage::cachedResourcePNG(QUrl &cache, const QString &resourceName)
{
    // A remembered URL is not enough: the file lies in a temporary directory and may have been
    // removed in the meantime.
    if (cache.isValid() && QFileInfo::exists(cache.toLocalFile()))
        return cache;
    // The target size only sets the resolution: a picture 1024 pixels wide keeps them and is
    // marked with 1417 dots per metre, about 36 per inch.
    cache = cachedPNGRepresentationOfImage(ImageResources::imageNamed(resourceName, applicationRatio()),
                                           QSizeF(2048, 2048));
    return cache;
}

QUrl KRDataToImage::corvanBirthdayImageURL()
{
    return cachedResourcePNG(m_birthdayURL, QStringLiteral("birthday_image"));
}

QUrl KRDataToImage::corvanVCardImageURL()
{
    return cachedResourcePNG(m_vCardURL, QStringLiteral("vCard_image"));
}

QUrl KRDataToImage::placeholderURL(Placeholder kind)
{
    // A reference into the cache, so the assignments below fill the slot. If the resource is not
    // found the slot stays empty and the search is repeated at the next call.
    QUrl &url = m_placeholderURLs[index(kind)];
    if (url.isEmpty()) {
        const QString path = ImageResources::pathForResource(placeholderResource(kind));
        // Built-in files have paths such as ":/corvan/images/pdf_download.pdf", which as a URL
        // must read "qrc:/corvan/images/pdf_download.pdf"; files on disk take the file scheme.
        if (path.startsWith(QLatin1Char(':')))
            url = QUrl(QStringLiteral("qrc") + path);
        else if (!path.isEmpty())
            url = QUrl::fromLocalFile(path);
    }
    return url;
}

std::shared_ptr<Poppler::Document> KRDataToImage::placeholderDocument(Placeholder kind)
{
    // Callers share this one document object per kind. A failed opening leaves the slot null, so
    // it is tried again next time.
    std::shared_ptr<Poppler::Document> &document = m_placeholderDocuments[index(kind)];
    if (!document)
        document = openPDF(ImageResources::pathForResource(placeholderResource(kind)));
    return document;
}

QSizeF KRDataToImage::placeholderDimension(Placeholder kind)
{
    std::optional<QSizeF> &size = m_dimensions[index(kind)];
    if (!size) {
        // Poppler gives the page's size as shown, turned with the page.
        size = placeholderDimensionRotated(kind);
        const std::shared_ptr<Poppler::Document> document = placeholderDocument(kind);
        // Without a page the size stays the default and is not turned. A sideways page shown as
        // 842 by 595 is turned back to 595 by 842.
        const std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
        if (page
            && (page->orientation() == Poppler::Page::Landscape
                || page->orientation() == Poppler::Page::Seascape))
            size = size->transposed();
    }
    return *size;
}

// The size as the page is shown, with its rotation applied. The result is kept after the first
// call, including the default size used when there is no page.
QSizeF KRDataToImage::placeholderDimensionRotated(Placeholder kind)
{
    std::optional<QSizeF> &size = m_rotatedDimensions[index(kind)];
    if (!size) {
        const std::shared_ptr<Poppler::Document> document = placeholderDocument(kind);
        const std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
        size = page ? page->pageSizeF() : defaultPlaceholderSize;
    }
    return *size;
}

QUrl KRDataToImage::corvanFreeTextTypePDFURL()
{
    return placeholderURL(Placeholder::FreeText);
}

QUrl KRDataToImage::corvanAudioRecordingTypePDFURL()
{
    return placeholderURL(Placeholder::AudioRecording);
}

QUrl KRDataToImage::corvanDownloadPDFTypePDFURL()
{
    return placeholderURL(Placeholder::Download);
}

QUrl KRDataToImage::corvanUnknownPDFTypePDFURL()
{
    return placeholderURL(Placeholder::Unknown);
}

// Gives the cached document itself, not a copy; null when the PDF could not be opened.
std::shared_ptr<Poppler::Document> KRDataToImage::corvanFreeTextTypePDFDocument()
{
    return placeholderDocument(Placeholder::FreeText);
}

std::shared_ptr<Poppler::Document> KRDataToImage::corvanAudioRecordingTypePDFDocument()
{
    return placeholderDocument(Placeholder::AudioRecording);
}

std::shared_ptr<Poppler::Document> KRDataToImage::corvanDownloadPDFTypePDFDocument()
{
    return placeholderDocument(Placeholder::Download);
}

std::shared_ptr<Poppler::Document> KRDataToImage::corvanUnknownPDFTypePDFDocument()
{
    return placeholderDocument(Placeholder::Unknown);
}

QSizeF KRDataToImage::corvanFreeTextTypePDFDocumentDimension()
{
    return placeholderDimension(Placeholder::FreeText);
}

QSizeF KRDataToImage::corvanAudioRecordingTypePDFDocumentDimension()
{
    return placeholderDimension(Placeholder::AudioRecording);
}

QSizeF KRDataToImage::corvanDownloadPDFTypePDFDocumentDimension()
{
    return placeholderDimension(Placeholder::Download);
}

QSizeF KRDataToImage::corvanUnknownPDFTypePDFDocumentDimension()
{
    return placeholderDimension(Placeholder::Unknown);
}

// Differs from the method without "Rotated" only for a page in landscape or seascape orientation,
// where width and height are swapped.
QSizeF KRDataToImage::corvanFreeTextTypePDFDocumentDimensionRotated()
{
    return placeholderDimensionRotated(Placeholder::FreeText);
}

QSizeF KRDataToImage::corvanAudioRecordingTypePDFDocumentDimensionRotated()
{
    return placeholderDimensionRotated(Placeholder::AudioRecording);
}

QSizeF KRDataToImage::corvanDownloadPDFTypePDFDocumentDimensionRotated()
{
    return placeholderDimensionRotated(Placeholder::Download);
}

QSizeF KRDataToImage::corvanUnknownPDFTypePDFDocumentDimensionRotated()
{
    return placeholderDimensionRotated(Placeholder::Unknown);
}

QSizeF KRDataToImage::dimensionRotatedForCorvanPDFURL(const QUrl &url, const QSizeF &defaultSize)
{
    // This test has to come first: a placeholder whose resource is not found has an empty URL too,
    // and would otherwise match and override the caller's default.
    if (url.isEmpty())
        return defaultSize;
    for (Placeholder kind :
         {Placeholder::FreeText, Placeholder::AudioRecording, Placeholder::Download, Placeholder::Unknown}) {
        // The whole URL is compared, so a copy of a placeholder stored elsewhere gets the default
        // size. Only the matching kind has its document opened for measuring.
        if (url == placeholderURL(kind))
            return placeholderDimensionRotated(kind);
    }
    return defaultSize;
}
