#include "officefiles/TemplateDownloadPickerTableViewController_DataObject.h"

#include "access/CorvanQueries.h"
#include "officefiles/OfficeFileNodeTableViewController_DataObject.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "officefiles/TemplatePickerTexts.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace TemplatePickerTexts;

TemplateDownloadPickerTableViewController_DataObject::TemplateDownloadPickerTableViewController_DataObject(
    OfficeFilesTemplatesManager &manager)
    : m_manager(manager)
{ }

void TemplateDownloadPickerTableViewController_DataObject::setTemplateMetadata(const QVariantMap &metadata)
{
    m_templateMetadata = metadata;
    // The sample's file type, as the desktop draws it.
    const QUrl sample = m_manager.absoluteSampleFileURLForTemplateMetadata(metadata);
    m_templateImage = sample.isEmpty() ? QImage()
                                       : OfficeFileNodeTableViewController_DataObject::fileTypeImage(
                                           QFileInfo(sample.path()).fileName(), 24);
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
    return KRDataToString::languageStringForLanguageCode(code).value_or(code);
}

QString TemplateDownloadPickerTableViewController_DataObject::multilineMetadataInfo() const
{
    QStringList lines {QStringLiteral("%1: %2").arg(pickerText("languageLabel"), templateLanguage())};
    const QString target = localizedTemplateParentDirectoryNodeLabel();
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
    if (isDownloading())
        return pickerText("downloading");
    if (isAlreadyDownloaded())
        return pickerText("downloaded");
    return pickerText("download");
}

std::optional<QStringList> TemplateDownloadPickerTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {templateLabel(), templateLanguage(), localizedTemplateParentDirectoryNodeLabel()};
}

QVariant TemplateDownloadPickerTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("templateLabel"))
        return templateLabel();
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
    return KRDataObject::valueForKey(key);
}
