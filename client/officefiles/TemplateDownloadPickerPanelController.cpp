#include "officefiles/TemplateDownloadPickerPanelController.h"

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
