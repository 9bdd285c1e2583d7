/*
 * Puts the folder navigation in a window with a close button, shown either as a sheet on another
 * window or on its own. A represented object supplies the folder, the label where climbing stops
 * and the parent window. The title and button text are set when the language is set, not when the
 * window is built.
 */
#include "officefiles/OfficeFilesNavigationPanelController.h"

#include "access/CorvanQueries.h"
#include "officefiles/OfficeFilesLeafViewController.h"
#include "officefiles/OfficeFilesTableViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uiimages/ImageBadge.h"
#include "uilists/KRTableView.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

OfficeFilesNavigationPanelController::OfficeFilesNavigationPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

void OfficeFilesNavigationPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("OfficeFilesNavigationPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 8);
    m_navigation = create<OfficeFilesNavigationViewController>(this);
    layout->addWidget(m_navigation->view(), 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch(1);
    m_closeButton = new QPushButton(panel);
    m_closeButton->setObjectName(QStringLiteral("officeFilesNavigationCloseButton"));
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeWithCode(0); });
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
    m_closeButton->hide();
    panel->resize(720, 440);
}

void OfficeFilesNavigationPanelController::loadViewWithParentNode(const CorvanOfficeFileNode &folder)
{
    // Called for its effect: it builds the window if needed, and m_navigation is null until
    // loadWindow has run.
    window();
    m_navigation->loadViewWithParentNode(folder);
}

bool OfficeFilesNavigationPanelController::showDatabaseTemplateFilesForRepresentedObject(
    const FilesNavigationRepresentedObject &shown)
{
    // Tested before the window is touched, so a missing or unstored folder opens nothing.
    if (!shown.officeFileNode || !shown.officeFileNode->rowID)
        return false;
    window();
    // Set before the folder is loaded, because showing the folder decides at once whether the back
    // button appears, and that decision reads this label.
    m_navigation->setOldestAncestorNodeLabel(shown.oldestAncestorNodeLabel);
    loadViewWithParentNode(*shown.officeFileNode);
    // The panel can be used again in the other form, so the button is set both ways here.
    m_showCloseButton = shown.parentWindow() != nullptr;
    m_closeButton->setVisible(m_showCloseButton);
    if (shown.parentWindow())
        runSheetForWindow(shown.parentWindow(), {});
    else
        showWindow();
    return true;
}

void OfficeFilesNavigationPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("officeFilesTitle"));
    if (m_closeButton)
        m_closeButton->setText(text("closeLabel"));
}
