/*
 * Holds the column browser in one window and opens the template download picker as a sheet for a
 * template folder. The picker is a shared object, so this window keeps a guarded pointer to the
 * one it opened and closes it when the window itself finishes.
 */
#include "officefiles/OfficeFilesPanelController.h"

#include "officefiles/OfficeFilesBrowserViewController.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "officefiles/TemplateDownloadPickerPanelController.h"
#include "ui/Window.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

OfficeFilesBrowserViewController *OfficeFilesPanelController::officeFilesBrowserViewController() const
{
    return m_browser;
}

OfficeFilesPanelController::OfficeFilesPanelController(QObject *parent)
    : KRWindowController(parent)
{
    // The download picker opened on this window goes with it: left behind,
    // it would stay shown, window-modal over a window that is gone.
    connect(this, &KRWindowController::finished, this, [this] {
        // The shared picker may since have been opened on another window, so it is closed just
        // when it is a sheet whose parent is this window.
        if (m_picker && m_picker->isSheet() && m_picker->window()->parentWidget() == window())
            m_picker->closeWithCode(0);
    });
}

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
    // The label is tested for presence before it is dereferenced in the lookup. Node type 1 is a
    // folder.
    if (!node.systemFlag.value_or(false) || node.nodeType != 1 || !node.label
        || !OfficeFilesTemplatesManager::templateSubdirectoryOfficeFileNodeLabels().contains(*node.label))
        return false;
    QWidget *parent = QApplication::activeWindow();
    if (!parent) {
        showWindow();
        parent = window();
    }
    auto *picker = KRWindowController::sharedInstance<TemplateDownloadPickerPanelController>();
    // Builds the picker's window first, so that its contents exist when the folder is selected in
    // them.
    picker->window();
    picker->selectTemplateFolder(node);
    picker->runSheetForWindow(parent, {});
    m_picker = picker;
    return true;
}
