#include "officefiles/TemplateDownloadPickerTableViewController.h"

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

namespace {

// The picker's model: the sample's type icon beside the name.
class TemplateDownloadPickerDataSource : public KRDataSourceArrayController
{
public:
    using KRDataSourceArrayController::KRDataSourceArrayController;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DecorationRole && index.column() == 0)
            if (const auto row =
                    std::dynamic_pointer_cast<TemplateDownloadPickerTableViewController_DataObject>(
                        dataObjectAtRow(index.row())))
                return row->templateImage();
        return KRDataSourceArrayController::data(index, role);
    }
};

} // namespace

TemplateDownloadPickerTableViewController::TemplateDownloadPickerTableViewController(QObject *parent)
    : KRTableViewController(parent)
{ }

OfficeFilesTemplatesManager &TemplateDownloadPickerTableViewController::templatesManager() const
{
    return m_manager ? *m_manager : OfficeFilesTemplatesManager::sharedInstance();
}

void TemplateDownloadPickerTableViewController::setTemplatesManager(OfficeFilesTemplatesManager *manager)
{
    m_manager = manager;
    followManager();
}

KRDataSourceArrayController *TemplateDownloadPickerTableViewController::createDataSource()
{
    return new TemplateDownloadPickerDataSource(this);
}

void TemplateDownloadPickerTableViewController::setUp()
{
    KRTableViewController::setUp();
    followManager();
}

void TemplateDownloadPickerTableViewController::followManager()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_managerConnections))
        disconnect(connection);
    m_managerConnections.clear();
    OfficeFilesTemplatesManager *manager = &templatesManager();
    const auto rebuild = [this] {
        setDownloadableTemplatesPListMetadata(templatesManager().downloadableTemplatesPListMetadata());
    };
    for (auto signal : {&OfficeFilesTemplatesManager::currentPListChanged,
                        &OfficeFilesTemplatesManager::downloadedPListChanged,
                        &OfficeFilesTemplatesManager::templateNodeDescendentsChanged})
        m_managerConnections << connect(manager, signal, this, rebuild);
    m_managerConnections << connect(manager,
                                    &OfficeFilesTemplatesManager::templateDownloadBlobOperationsChanged, this,
                                    [this] { downloadStatesMayHaveChanged(); });
    m_managerConnections << connect(manager, &OfficeFilesTemplatesManager::processingChanged, this,
                                    [this] { emit downloadStatesChanged(); });
    rebuild();
}

void TemplateDownloadPickerTableViewController::setDownloadableTemplatesPListMetadata(
    const QVariantList &templates)
{
    // A template whose entry is unchanged keeps its row (and its place in
    // the selection); a changed or new entry gets a new row.
    KRDataObjectList old = items();
    KRDataObjectList rows;
    for (const QVariant &entry : templates) {
        const QVariantMap metadata = entry.toMap();
        std::shared_ptr<KRDataObject> kept;
        for (qsizetype i = 0; i < old.size(); ++i) {
            const auto row = std::dynamic_pointer_cast<Row>(old.at(i));
            if (row && row->templateMetadata() == metadata) {
                kept = old.takeAt(i);
                break;
            }
        }
        if (!kept) {
            auto row = std::make_shared<Row>(templatesManager());
            row->setTemplateMetadata(metadata);
            kept = row;
        }
        rows << kept;
    }
    setItems(rows);
    downloadStatesMayHaveChanged();
}

QString TemplateDownloadPickerTableViewController::catalogueNotice() const
{
    OfficeFilesTemplatesManager &manager = templatesManager();
    if (manager.allTemplatesPListMetadata())
        return QString();
    if (manager.isProcessing())
        return manager.processString();
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->textForKey(QStringLiteral("templateCatalogueNotReceivedLabel")) : QString();
}

void TemplateDownloadPickerTableViewController::downloadStatesMayHaveChanged()
{
    if (KRDataSourceArrayController *model = dataSource(); model && model->rowCount() > 0)
        emit model->dataChanged(model->index(0, 0),
                                model->index(model->rowCount() - 1, std::max(0, model->columnCount() - 1)));
    emit downloadStatesChanged();
}

void TemplateDownloadPickerTableViewController::setCurrentSystemDirectoryNode(
    const std::optional<CorvanOfficeFileNode> &folder)
{
    m_folder = folder;
    const QString label = folder ? folder->label.value_or(QString()) : QString();
    setAuxiliaryPredicate(label.isEmpty()
                              ? Predicate()
                              : Predicate::comparison(QStringLiteral("templateParentDirectoryNodeLabel"),
                                                      Predicate::EqualTo, label));
}

std::shared_ptr<TemplateDownloadPickerTableViewController::Row>
TemplateDownloadPickerTableViewController::rowAt(int index) const
{
    const KRDataObjectList &rows = controllerArrangedObjects();
    return index >= 0 && index < rows.size() ? std::dynamic_pointer_cast<Row>(rows.at(index)) : nullptr;
}

bool TemplateDownloadPickerTableViewController::downloadTemplateFromRow(const std::shared_ptr<Row> &row)
{
    if (!row || !row->canDownload())
        return false;
    const bool started = templatesManager().startDownloadingTemplate(row->templateUUID());
    downloadStatesMayHaveChanged();
    return started;
}

bool TemplateDownloadPickerTableViewController::downloadSelectedTemplate()
{
    return downloadTemplateFromRow(std::dynamic_pointer_cast<Row>(onlySelectedDataObject()));
}

void TemplateDownloadPickerTableViewController::loadSortButton()
{
    setSortDescriptors(
        {{QStringLiteral("unaccentedTemplateLabel"), true, KRSortDescriptor::Comparison::LocalizedStandard},
         {QStringLiteral("unaccentedTemplateLanguage"), true,
          KRSortDescriptor::Comparison::LocalizedStandard}});
}

QList<Predicate> TemplateDownloadPickerTableViewController::predicateTemplates() const
{
    const auto like = [](const char *keyPath) {
        return Predicate::comparison(
            Predicate::Expression::keyPath(QString::fromLatin1(keyPath)), Predicate::Like,
            Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive);
    };
    return {like("templateLabel"), like("templateLanguage")};
}

void TemplateDownloadPickerTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewController::setCurrentLanguageCode(languageCode);
    if (!sharedLocalizedStrings())
        return;
    setColumns({{QStringLiteral("name"), pickerText("nameLabel"), QStringLiteral("templateLabel")},
                {QStringLiteral("info"), pickerText("languageLabel"), QStringLiteral("templateLanguage")},
                {QStringLiteral("target"), pickerText("targetLabel"),
                 QStringLiteral("localizedTemplateParentDirectoryNodeLabel")},
                {QStringLiteral("state"), QString(), QStringLiteral("downloadButtonTitle")}});
    loadSortButton();
}
