/*
 * Presents one catalogue entry, a map of metadata, as a row of the picker. Texts are read from the
 * map at each call, and the download state is asked of the manager each time, so neither can go
 * stale here. Only the picture, in two sizes, and the sample's blob are kept. Setting the metadata
 * drops the blob and shows a file type icon; fetchThumbnailIfNeeded then starts the transfer,
 * whose reports go to the listener and not to this object. Callers that know a value only by its
 * key reach the same getters through valueForKey.
 */
#include "officefiles/TemplateDownloadPickerTableViewController_DataObject.h"

#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "blobs/HTTPBlob.h"
#include "officefiles/OfficeFileNodeTableViewController_DataObject.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "officefiles/TemplatePickerTexts.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"
#include "uipreview/KRQuicklookItem.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

using namespace TemplatePickerTexts;

// The manager is held by reference, so it must outlive the row.
TemplateDownloadPickerTableViewController_DataObject::TemplateDownloadPickerTableViewController_DataObject(
    OfficeFilesTemplatesManager &manager)
    : m_manager(manager)
{ }

namespace {

// The longer side of the list's picture, in pixels: as the aspect ratio is kept, a 256 by 128
// image becomes 24 by 12.
constexpr int RowImageSide = 24;

} // namespace

void TemplateDownloadPickerTableViewController_DataObject::setTemplateMetadata(const QVariantMap &metadata)
{
    m_templateMetadata = metadata;
    // A blob left from the previous entry would keep fetchThumbnailIfNeeded from fetching the new
    // sample and would let quicklookURL return the old file.
    m_thumbnailBlob.reset();
    // The sample's file type, as the desktop draws it, until its preview
    // arrives.
    const QUrl sample = m_manager.absoluteSampleFileURLForTemplateMetadata(metadata);
    // Only the path of the URL counts for the file type: "/a/letter.odt" followed by a query still
    // gives "letter.odt".
    setTemplateImage(sample.isEmpty() ? QImage()
                                      : OfficeFileNodeTableViewController_DataObject::fileTypeImage(
                                          QFileInfo(sample.path()).fileName(), 256));
}

void TemplateDownloadPickerTableViewController_DataObject::setTemplateImage(const QImage &image)
{
    m_templateImage = image;
    // Scaled once here rather than at each painting of the row; a null image stays null in both
    // sizes.
    m_templateRowImage = image.isNull() ? QImage()
                                        : image.scaled(RowImageSide, RowImageSide, Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation);
}

void TemplateDownloadPickerTableViewController_DataObject::fetchThumbnailIfNeeded(QObject *listener)
{
    // The kept blob itself marks that a fetch was made. After a failure the caller has to call
    // forgetThumbnailBlob, or no later call gets past this line.
    if (!m_manager.internetIsReachable() || m_thumbnailBlob)
        return;
    BlobManager *blobs = m_manager.blobManagerInstance();
    const QUrl sample = m_manager.absoluteSampleFileURLForTemplateMetadata(m_templateMetadata);
    if (!blobs || sample.isEmpty())
        return;
    m_thumbnailBlob = blobs->blobWithURL(sample);
    // The member is still null here, so a later call tries again.
    if (!m_thumbnailBlob)
        return;
    // The listener is added before the start, so that a report made during startFetchingData
    // reaches it.
    m_thumbnailBlob->addListener(listener, QVariant());
    m_thumbnailBlob->startFetchingData();
}

QUrl TemplateDownloadPickerTableViewController_DataObject::quicklookURL() const
{
    // The cache is asked only once the transfer has ended; before a fetch and during one the URL
    // is empty.
    return m_thumbnailBlob && !m_thumbnailBlob->pending() ? m_thumbnailBlob->cachedURL() : QUrl();
}

std::shared_ptr<KRQuicklookItem> TemplateDownloadPickerTableViewController_DataObject::quicklookItem() const
{
    const QUrl sample = quicklookURL();
    // The panel is handed a copy of a file of the blob cache, never the
    // cached file itself.
    return sample.isEmpty() ? nullptr : std::make_shared<KRQuicklookItem>(sample, templateLabel());
}

std::shared_ptr<Blob> TemplateDownloadPickerTableViewController_DataObject::templateDownloadBlob() const
{
    const QString uuid = templateUUID();
    // An entry without a UUID cannot be matched to a transfer, so the manager is not asked.
    return uuid.isEmpty() ? nullptr : m_manager.activeBlobOperationWithUUID(uuid);
}

std::optional<int> TemplateDownloadPickerTableViewController_DataObject::downloadProgress() const
{
    const std::shared_ptr<Blob> blob = templateDownloadBlob();
    // A total of zero or less means the size is not known yet; leaving here also keeps the
    // division below from dividing by zero.
    if (!blob || blob->totalBytes() <= 0)
        return std::nullopt;
    // Multiplying first keeps the integer division useful: 1 of 3 bytes gives 33, where dividing
    // first would give 0. More bytes than announced, say 1200 of 1000, give 120 and are cut to
    // 100.
    return int(std::clamp<qint64>(blob->transferredBytes() * 100 / blob->totalBytes(), 0, 100));
}

QString TemplateDownloadPickerTableViewController_DataObject::templateLabel() const
{
    return metadataText(m_templateMetadata, "template_label");
}

QString TemplateDownloadPickerTableViewController_DataObject::templateUUID() const
{
    return metadataText(m_templateMetadata, "template_uuid");
}

QString TemplateDownloadPickerTableViewController_DataObject::templateParentDirectoryNodeLabel() const
{
    return metadataText(m_templateMetadata, "parent_directory_node_label");
}

QString
TemplateDownloadPickerTableViewController_DataObject::localizedTemplateParentDirectoryNodeLabel() const
{
    const QString label = templateParentDirectoryNodeLabel();
    if (label.isEmpty())
        return {};
    // A label without a translation in the current language is shown as it stands.
    return KRDataToString::localizedLabelForOfficeFileNodeLabel(label, currentLanguage()).value_or(label);
}

QString TemplateDownloadPickerTableViewController_DataObject::templateLanguageCode() const
{
    return metadataText(m_templateMetadata, "language_code");
}

QString TemplateDownloadPickerTableViewController_DataObject::templateLanguage() const
{
    const QString code = templateLanguageCode();
    if (code.isEmpty())
        return pickerText("defaultLabel");
    // A code without a known name is shown itself, so the text still tells languages apart.
    return KRDataToString::languageStringForLanguageCode(code).value_or(code);
}

QString TemplateDownloadPickerTableViewController_DataObject::multilineMetadataInfo() const
{
    QStringList lines {QStringLiteral("%1: %2").arg(pickerText("languageLabel"), templateLanguage())};
    const QString target = localizedTemplateParentDirectoryNodeLabel();
    // The language line is there in any case, the target line only for an entry that names a
    // parent folder, so the text has one or two lines.
    if (!target.isEmpty())
        lines << QStringLiteral("%1: %2").arg(pickerText("targetLabel"), target);
    return lines.join(QLatin1Char('\n'));
}

bool TemplateDownloadPickerTableViewController_DataObject::isDownloading() const
{
    return !templateUUID().isEmpty() && m_manager.activeTemplateDownloadUUIDs().contains(templateUUID());
}

bool TemplateDownloadPickerTableViewController_DataObject::isAlreadyDownloaded() const
{
    return !templateUUID().isEmpty() && m_manager.currentOfficeFileNodeUUIDs().contains(templateUUID());
}

QString TemplateDownloadPickerTableViewController_DataObject::downloadButtonTitle() const
{
    // The running download is tested first: a template that is both under way and already in the
    // tree reads as downloading.
    if (isDownloading())
        return pickerText("downloading");
    if (isAlreadyDownloaded())
        return pickerText("downloaded");
    return pickerText("download");
}

std::optional<QStringList> TemplateDownloadPickerTableViewController_DataObject::csvFriendlyStringData() const
{
    // The order of the fields is name, language, target folder. A missing folder gives an empty
    // field, so the later rows keep their columns.
    return QStringList {templateLabel(), templateLanguage(), localizedTemplateParentDirectoryNodeLabel()};
}

QVariant TemplateDownloadPickerTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("templateLabel"))
        return templateLabel();
    // Where no unaccented form can be made, the value is an empty string and not an invalid
    // variant.
    if (key == QLatin1String("unaccentedTemplateLabel"))
        return CorvanStringAdditions::corvanUnaccentedStringFromString(templateLabel()).value_or(QString());
    if (key == QLatin1String("templateLanguage"))
        return templateLanguage();
    if (key == QLatin1String("unaccentedTemplateLanguage"))
        return CorvanStringAdditions::corvanUnaccentedStringFromString(templateLanguage())
            .value_or(QString());
    if (key == QLatin1String("templateParentDirectoryNodeLabel"))
        return templateParentDirectoryNodeLabel();
    if (key == QLatin1String("localizedTemplateParentDirectoryNodeLabel"))
        return localizedTemplateParentDirectoryNodeLabel();
    if (key == QLatin1String("multilineMetadataInfo"))
        return multilineMetadataInfo();
    if (key == QLatin1String("downloadButtonTitle"))
        return downloadButtonTitle();
    if (key == QLatin1String("canDownload"))
        return canDownload();
    // Keys not handled above are left to the base class.
    return KRDataObject::valueForKey(key);
}
