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
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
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

    m_catalogueNotice = new QLabel(panel);
    m_catalogueNotice->setObjectName(QStringLiteral("catalogueNotice"));
    m_catalogueNotice->setTextFormat(Qt::PlainText);
    m_catalogueNotice->setWordWrap(true);
    layout->addWidget(m_catalogueNotice);

    m_tableViewSpace = new QWidget(panel);
    m_tableViewSpace->setObjectName(QStringLiteral("tableViewSpace"));
    auto *space = new QVBoxLayout(m_tableViewSpace);
    space->setContentsMargins(0, 0, 0, 0);
    m_lists = create<TemplateDownloadViewController>(this);
    space->addWidget(m_lists->view());
    auto *content = new QHBoxLayout;
    content->addWidget(m_tableViewSpace, 1);
    m_templatePreview = new QLabel(panel);
    m_templatePreview->setObjectName(QStringLiteral("templatePreview"));
    m_templatePreview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_templatePreview->setFixedWidth(280);
    content->addWidget(m_templatePreview);
    layout->addLayout(content, 1);
    TemplateDownloadPickerTableViewController *templates =
        m_lists->templateDownloadPickerTableViewController();

    auto *buttons = new QHBoxLayout;
    m_downloadButton = new QPushButton(panel);
    m_downloadButton->setObjectName(QStringLiteral("downloadTemplateButton"));
    buttons->addWidget(m_downloadButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    addSheetButtons(layout, {}, "doneLabel", nullptr);
    panel->resize(1040, 480);

    connect(m_searchField, &QLineEdit::textChanged, templates,
            &TemplateDownloadPickerTableViewController::setPredicateSearchString);
    connect(templates, &KRTableViewController::selectedDataObjectsChanged, this, [this] {
        updateDownloadButton();
        updateTemplatePreview();
    });
    connect(templates, &TemplateDownloadPickerTableViewController::templateImagesChanged, this,
            [this] { updateTemplatePreview(); });
    connect(templates, &TemplateDownloadPickerTableViewController::downloadStatesChanged, this,
            [this] { updateDownloadButton(); });
    connect(templates, &KRTableViewController::controllerTableViewDoubleClicked, templates,
            &TemplateDownloadPickerTableViewController::downloadSelectedTemplate);
    connect(m_downloadButton, &QPushButton::clicked, templates,
            &TemplateDownloadPickerTableViewController::downloadSelectedTemplate);
    updateDownloadButton();
    updateTemplatePreview();
}

void TemplateDownloadPickerPanelController::updateTemplatePreview()
{
    if (!m_templatePreview)
        return;
    const auto row = std::dynamic_pointer_cast<TemplateDownloadPickerTableViewController_DataObject>(
        m_lists->templateDownloadPickerTableViewController()->onlySelectedDataObject());
    const QImage image = row ? row->templateImage() : QImage();
    m_templatePreview->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void TemplateDownloadPickerPanelController::selectTemplateFolder(const CorvanOfficeFileNode &folder)
{
    if (!folder.rowID)
        return;
    // The view's coupling narrows the templates to the folder.
    TemplateNodeTableViewController *folders = m_lists->templateNodeTableViewController();
    folders->loadTemplateFoldersNow();
    folders->selectItemsWithRowIDs({*folder.rowID}, false);
}

void TemplateDownloadPickerPanelController::updateDownloadButton()
{
    if (!m_downloadButton)
        return;
    const auto row = std::dynamic_pointer_cast<TemplateDownloadPickerTableViewController_DataObject>(
        m_lists->templateDownloadPickerTableViewController()->onlySelectedDataObject());
    m_downloadButton->setText(row ? row->downloadButtonTitle() : pickerText("download"));
    m_downloadButton->setEnabled(row && row->canDownload());
    // An empty list says why, instead of looking like a catalogue without
    // templates.
    const QString notice = m_lists->templateDownloadPickerTableViewController()->catalogueNotice();
    m_catalogueNotice->setText(notice);
    m_catalogueNotice->setVisible(!notice.isEmpty());
}

void TemplateDownloadPickerPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("downloadTemplatesTitle"));
    updateDownloadButton();
}
