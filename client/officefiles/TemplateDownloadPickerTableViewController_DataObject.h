#pragma once

#include "access/CorvanOfficeFileNodeResult.h"
#include "database/QDTypedQuery.h"
#include "officefiles/OfficeFilesTableViewController.h"
#include "records/CorvanOfficeFileNode.h"
#include "ui/KRWindowController.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewController.h"

#include <QImage>
#include <QPointer>
#include <QVariantMap>

#include <optional>

class Blob;
class HTTPBlob;
class KRQuicklookItem;
class OfficeFilesTemplatesManager;
class QObject;

// One downloadable template of the catalogue in the download picker: its
// name, language and target folder, a picture of its sample, and whether it
// is being downloaded or already lies in the office file tree. It stands for
// no database row.
//
// The picture is the desktop's icon of the sample's file type until the
// sample has been fetched from the template server and a preview of it made;
// a fetch that fails is forgotten, so that the next chance (the internet
// reachable again, a new connection) fetches it again.
class TemplateDownloadPickerTableViewController_DataObject : public KRDataObject
{
public:
    explicit TemplateDownloadPickerTableViewController_DataObject(OfficeFilesTemplatesManager &manager);

    const QVariantMap &templateMetadata() const { return m_templateMetadata; }
    void setTemplateMetadata(const QVariantMap &metadata);

    QString templateLabel() const;
    QString templateUUID() const;
    QString templateParentDirectoryNodeLabel() const;
    QString localizedTemplateParentDirectoryNodeLabel() const;
    QString templateLanguageCode() const;
    // The language's name, "Default" without one.
    QString templateLanguage() const;
    QString multilineMetadataInfo() const;
    bool isDownloading() const;
    bool isAlreadyDownloaded() const;
    bool canDownload() const { return !isDownloading() && !isAlreadyDownloaded(); }
    QString downloadButtonTitle() const;
    // The sample's type icon, then its preview on a white card; null
    // without a sample.
    const QImage &templateImage() const { return m_templateImage; }
    void setTemplateImage(const QImage &image);
    // templateImage at the size of the list's rows.
    const QImage &templateRowImage() const { return m_templateRowImage; }

    // The sample's download (null before a fetch and after a failed one).
    const std::shared_ptr<HTTPBlob> &thumbnailBlob() const { return m_thumbnailBlob; }
    // Fetches the sample, telling the listener of its progress, unless the
    // internet cannot be reached, there is no blob manager, a fetch was made
    // already or the template has no sample.
    void fetchThumbnailIfNeeded(QObject *listener);
    void forgetThumbnailBlob() { m_thumbnailBlob.reset(); }
    // The sample's file once fetched.
    QUrl quicklookURL() const;
    // The sample under the template's name, for the preview panel; null
    // until it has been fetched.
    std::shared_ptr<KRQuicklookItem> quicklookItem() const;
    // The transfer of the template's download under way, or null.
    std::shared_ptr<Blob> templateDownloadBlob() const;
    // Its progress in per cent while its size is known.
    std::optional<int> downloadProgress() const;

    std::optional<qint64> rowID() const override { return std::nullopt; }
    bool acceptsDataResult(const QDResult &) const override { return false; }
    std::optional<QStringList> csvFriendlyStringData() const override;
    QVariant valueForKey(const QString &key) const override;

private:
    OfficeFilesTemplatesManager &m_manager;
    QVariantMap m_templateMetadata;
    QImage m_templateImage;
    QImage m_templateRowImage;
    std::shared_ptr<HTTPBlob> m_thumbnailBlob;
};
