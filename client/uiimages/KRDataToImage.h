#pragma once

#include <QIcon>
#include <QImage>
#include <QSizeF>
#include <QUrl>

#include <array>
#include <memory>
#include <optional>

class CorvanContact;
class CorvanProduct;
class Decimal;
namespace Poppler {
class Document;
}

// The one place that turns record values into the small images of list rows,
// toolbars and drags: a contact's flag, gender sign and default picture, the
// sign of a balance, a product's default picture, the birthday and vCard
// images (also as PNG files for cells that load their image from a file), the
// vCard drag image with a count badge, and the placeholder pages of history
// events without a page of their own. Images come from the client's image
// resources (ImageResources); a missing resource gives a null image.
class KRDataToImage
{
public:
    // The placeholder pages, each a one-page PDF resource.
    enum class Placeholder { FreeText, AudioRecording, Download, Unknown };

    static KRDataToImage &sharedInstance();

    // 0 white, 1 yellow, 2 green, 3 red, 4 blue, 10 black; null otherwise.
    static QImage flagTypeImageForValue(qint64 flagType);
    // Null without a contact, and for an unflagged contact unless
    // useGreyFlagForNilValue asks for the white flag.
    static QImage flagTypeImageForCorvanContact(const CorvanContact *contact, bool useGreyFlagForNilValue);
    // 0 unknown, 1 male, 2 female; null otherwise.
    static QImage genderImageForValue(qint64 gender);
    // Null for a contact without gender or with gender 0.
    static QImage genderImageForCorvanContact(const CorvanContact *contact);
    // The flag and gender pictures as icons for buttons and menus, drawn at
    // 1x and 2x (see ImageResources::iconNamed); null where the image is.
    static QIcon flagTypeIconForValue(qint64 flagType, const QSizeF &points = QSizeF());
    static QIcon flagTypeIconForCorvanContact(const CorvanContact *contact, bool useGreyFlagForNilValue,
                                              const QSizeF &points = QSizeF());
    static QIcon genderIconForValue(qint64 gender, const QSizeF &points = QSizeF());
    // Null for no balance and a zero balance; a red dollar sign when the
    // patient owes (above 0), a green one for a credit.
    static QImage balanceImageForBalanceValue(const std::optional<Decimal> &balance);
    // The vCard image at 32 by 32 points; above one item, with a large red
    // starburst at the bottom right carrying the number.
    static QImage vCardImageForDraggingTotalItems(quint64 totalItems);

    static QImage corvanContactTypeUnknownIcon();
    static QImage corvanContactTypeUserIcon();
    static QImage corvanContactTypeCompanyIcon();
    // The unknown icon without a contact or type, the user icon for an
    // individual (type 0), the company icon for every other type.
    static QImage defaultThumbnailForCorvanContact(const CorvanContact *contact);
    // Null without a product; goods for type 1, the service image otherwise.
    static QImage defaultThumbnailForCorvanProduct(const CorvanProduct *product);
    static QImage defaultThumbnailForBirthday();

    // A new PNG file holding the image, its size in points set to the target
    // size (its pixels stay the image's), in the process's private temporary
    // folder; an empty URL for a null image or when writing fails.
    static QUrl cachedPNGRepresentationOfImage(const QImage &image, const QSizeF &targetSize);

    static QImage defaultThumbnailForCorvanFreeTextTypePDF();
    static QImage defaultThumbnailForCorvanAudioRecordingTypePDF();
    static QImage defaultThumbnailForCorvanDownloadPDFTypePDF();
    static QImage defaultThumbnailForCorvanUnknownPDFTypePDF();

    // The desktop's print icon, as a toolbar's print item shows it.
    QImage toolbarPrintItemImage() const;

    // PNG copies of the birthday and vCard images, written again when the
    // file has gone; empty while they cannot be written.
    QUrl corvanBirthdayImageURL();
    QUrl corvanVCardImageURL();

    QUrl corvanFreeTextTypePDFURL();
    QUrl corvanAudioRecordingTypePDFURL();
    QUrl corvanDownloadPDFTypePDFURL();
    QUrl corvanUnknownPDFTypePDFURL();

    std::shared_ptr<Poppler::Document> corvanFreeTextTypePDFDocument();
    std::shared_ptr<Poppler::Document> corvanAudioRecordingTypePDFDocument();
    std::shared_ptr<Poppler::Document> corvanDownloadPDFTypePDFDocument();
    std::shared_ptr<Poppler::Document> corvanUnknownPDFTypePDFDocument();

    // The size of page 0 in points; 100 by 100 when the page cannot be read.
    QSizeF corvanFreeTextTypePDFDocumentDimension();
    QSizeF corvanAudioRecordingTypePDFDocumentDimension();
    QSizeF corvanDownloadPDFTypePDFDocumentDimension();
    QSizeF corvanUnknownPDFTypePDFDocumentDimension();
    // The same with width and height exchanged for a page turned by 90 or 270.
    QSizeF corvanFreeTextTypePDFDocumentDimensionRotated();
    QSizeF corvanAudioRecordingTypePDFDocumentDimensionRotated();
    QSizeF corvanDownloadPDFTypePDFDocumentDimensionRotated();
    QSizeF corvanUnknownPDFTypePDFDocumentDimensionRotated();

    // The turned page size of the placeholder whose URL this is; the default
    // for any other URL.
    QSizeF dimensionRotatedForCorvanPDFURL(const QUrl &url, const QSizeF &defaultSize);

    // By kind, for callers that choose the placeholder at run time.
    static QImage placeholderImage(Placeholder kind);
    QUrl placeholderURL(Placeholder kind);
    std::shared_ptr<Poppler::Document> placeholderDocument(Placeholder kind);
    QSizeF placeholderDimension(Placeholder kind);
    QSizeF placeholderDimensionRotated(Placeholder kind);

private:
    KRDataToImage() = default;
    QUrl cachedResourcePNG(QUrl &cache, const QString &resourceName);

    static constexpr int placeholderCount = 4;
    QUrl m_birthdayURL;
    QUrl m_vCardURL;
    std::array<QUrl, placeholderCount> m_placeholderURLs;
    std::array<std::shared_ptr<Poppler::Document>, placeholderCount> m_placeholderDocuments;
    std::array<std::optional<QSizeF>, placeholderCount> m_dimensions;
    std::array<std::optional<QSizeF>, placeholderCount> m_rotatedDimensions;
};
