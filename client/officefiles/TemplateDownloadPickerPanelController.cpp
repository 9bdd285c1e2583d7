#include "officefiles/TemplateDownloadPickerPanelController.h"

#include "access/CorvanQueries.h"
#include "officefiles/OfficeFileNodeTableViewController_DataObject.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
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

namespace {

QString pickerText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QString::fromLatin1(key));
}

QString metadataText(const QVariantMap &metadata, const char *key)
{
    return metadata.value(QString::fromLatin1(key)).toString();
}

QString currentLanguage()
{
    return LocalizedStrings::sharedInstance()->currentLanguageCode();
}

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

// --- Row ---------------------------------------------------------------------------------------------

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

// --- List --------------------------------------------------------------------------------------------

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

// --- Template folders ----------------------------------------------------------------------------------

TemplateNodeTableViewController::TemplateNodeTableViewController(QObject *parent)
    : OfficeFilesTableViewController(parent)
{
    setAllowsDragging(false);
}

void TemplateNodeTableViewController::refreshInterface()
{
    OfficeFilesTableViewController::refreshInterface();
    startSystemFolderQuery();
}

void TemplateNodeTableViewController::resetPanel()
{
    OfficeFilesTableViewController::resetPanel();
    startSystemFolderQuery();
}

void TemplateNodeTableViewController::startSystemFolderQuery()
{
    CorvanQueries *queries = queriesInstance();
    m_systemFolderQuery =
        queries ? queries->typedOfficeFileSystemDirectoryNodes() : QDTypedQuery<CorvanOfficeFileNodeResult>();
    m_systemFolderQuery.onUpdate(this, [this](const auto &rows, const QDError &error) {
        if (error.isNull())
            showTemplatesDirectoryNodeFrom(rows);
    });
    m_systemFolderQuery.start();
}

void TemplateNodeTableViewController::showTemplatesDirectoryNodeFrom(
    const QDTypedQuery<CorvanOfficeFileNodeResult>::Rows &rows)
{
    m_templatesDirectoryNode.reset();
    for (const auto &row : rows)
        if (row && row->officeFileNode()
            && row->officeFileNode()->label == OfficeFilesTemplatesManager::TemplatesFolderLabel) {
            m_templatesDirectoryNode = row->officeFileNode();
            break;
        }
    const std::optional<CorvanOfficeFileNode> &shown = currentParentNode();
    if ((shown ? shown->rowID : std::nullopt)
        != (m_templatesDirectoryNode ? m_templatesDirectoryNode->rowID : std::nullopt))
        setCurrentParentNode(m_templatesDirectoryNode);
}

void TemplateNodeTableViewController::loadTemplateFoldersNow()
{
    if (m_systemFolderQuery.isNull())
        startSystemFolderQuery();
    if (const auto rows = m_systemFolderQuery.execute())
        showTemplatesDirectoryNodeFrom(*rows);
    synchronouslyUpdateQueryResults();
}

// --- Window ----------------------------------------------------------------------------------------------

TemplateDownloadPickerPanelController::TemplateDownloadPickerPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

void TemplateDownloadPickerPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("TemplateDownloadPickerPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 12);
    m_searchField = new QLineEdit(panel);
    m_searchField->setObjectName(QStringLiteral("templateSearchField"));
    m_searchField->setClearButtonEnabled(true);
    layout->addWidget(m_searchField);

    auto *split = new QSplitter(Qt::Horizontal, panel);
    split->setChildrenCollapsible(false);
    m_folders = create<TemplateNodeTableViewController>(this);
    m_folders->view()->setMinimumWidth(180);
    m_templates = create<TemplateDownloadPickerTableViewController>(this);
    m_templates->view()->setMinimumWidth(420);
    split->addWidget(m_folders->view());
    split->addWidget(m_templates->view());
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    auto *buttons = new QHBoxLayout;
    m_downloadButton = new QPushButton(panel);
    m_downloadButton->setObjectName(QStringLiteral("downloadTemplateButton"));
    buttons->addWidget(m_downloadButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    addSheetButtons(layout, {}, "doneLabel", nullptr);
    panel->resize(760, 460);

    // The folder chosen on the left chooses the templates on the right.
    connect(m_folders, &KRTableViewController::selectedDataObjectsChanged, this,
            [this] { m_templates->setCurrentSystemDirectoryNode(m_folders->onlySelectedOfficeFileNode()); });
    connect(m_searchField, &QLineEdit::textChanged, m_templates,
            &TemplateDownloadPickerTableViewController::setPredicateSearchString);
    connect(m_templates, &KRTableViewController::selectedDataObjectsChanged, this,
            [this] { updateDownloadButton(); });
    connect(m_templates, &TemplateDownloadPickerTableViewController::downloadStatesChanged, this,
            [this] { updateDownloadButton(); });
    connect(m_templates, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { m_templates->downloadSelectedTemplate(); });
    connect(m_downloadButton, &QPushButton::clicked, this,
            [this] { m_templates->downloadSelectedTemplate(); });
    updateDownloadButton();
}

void TemplateDownloadPickerPanelController::selectTemplateFolder(const CorvanOfficeFileNode &folder)
{
    if (!folder.rowID)
        return;
    m_folders->loadTemplateFoldersNow();
    m_folders->selectItemsWithRowIDs({*folder.rowID}, false);
    m_templates->setCurrentSystemDirectoryNode(m_folders->onlySelectedOfficeFileNode());
}

void TemplateDownloadPickerPanelController::updateDownloadButton()
{
    if (!m_downloadButton)
        return;
    const auto row = std::dynamic_pointer_cast<TemplateDownloadPickerTableViewController_DataObject>(
        m_templates->onlySelectedDataObject());
    m_downloadButton->setText(row ? row->downloadButtonTitle() : pickerText("download"));
    m_downloadButton->setEnabled(row && row->canDownload());
}

void TemplateDownloadPickerPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("downloadTemplatesTitle"));
    updateDownloadButton();
}
