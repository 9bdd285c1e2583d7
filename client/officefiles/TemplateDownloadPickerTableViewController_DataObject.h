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

class OfficeFilesTemplatesManager;

// One downloadable template of the catalogue in the download picker: its
// name, language and target folder, its sample's type icon, and whether it
// is being downloaded or already lies in the office file tree. It stands for
// no database row.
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
    // The type icon of the template's sample; null without a sample.
    const QImage &templateImage() const { return m_templateImage; }

    std::optional<qint64> rowID() const override { return std::nullopt; }
    bool acceptsDataResult(const QDResult &) const override { return false; }
    std::optional<QStringList> csvFriendlyStringData() const override;
    QVariant valueForKey(const QString &key) const override;

private:
    OfficeFilesTemplatesManager &m_manager;
    QVariantMap m_templateMetadata;
    QImage m_templateImage;
};
