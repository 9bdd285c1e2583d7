#include "officefiles/OfficeFilesPanelController.h"

#include "officefiles/OfficeFilesBrowserViewController.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "officefiles/TemplateDownloadPickerPanelController.h"
#include "ui/Window.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

OfficeFilesPanelController::OfficeFilesPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

OfficeFilesPanelController::~OfficeFilesPanelController() = default;

void OfficeFilesPanelController::loadWindow()
{
    m_browser = create<OfficeFilesBrowserViewController>(this);
    auto *layout = new QVBoxLayout(window());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser->view());
    window()->resize(860, 480);
}

void OfficeFilesPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("officeFilesTitle"));
}

bool OfficeFilesPanelController::showServerCorvanTemplateFilesForSystemNode(const CorvanOfficeFileNode &node)
{
    if (!node.systemFlag.value_or(false) || node.nodeType != 1 || !node.label
        || !OfficeFilesTemplatesManager::templateSubdirectoryOfficeFileNodeLabels().contains(*node.label))
        return false;
    QWidget *parent = QApplication::activeWindow();
    if (!parent) {
        showWindow();
        parent = window();
    }
    auto *picker = KRWindowController::sharedInstance<TemplateDownloadPickerPanelController>();
    picker->window();
    picker->selectTemplateFolder(node);
    picker->runSheetForWindow(parent, {});
    return true;
}
