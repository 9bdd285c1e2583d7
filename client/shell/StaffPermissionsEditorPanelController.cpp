/*
 * Fills the staff permissions window with the permissions editor and acts as the editor's delegate
 * from loadWindow until destruction. The window title follows the language.
 */
#include "shell/StaffPermissionsEditorPanelController.h"

#include "shell/StaffPermissionsEditorViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"

#include <QVBoxLayout>

StaffPermissionsEditorPanelController::StaffPermissionsEditorPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

StaffPermissionsEditorPanelController::~StaffPermissionsEditorPanelController()
{
    // The editor is null if the window was never loaded. Otherwise it has to drop its pointer to
    // this controller before the controller is gone.
    if (m_editor)
        m_editor->setDelegate(nullptr);
}

void StaffPermissionsEditorPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("StaffPermissionsEditorPanelController"));
    m_editor = create<StaffPermissionsEditorViewController>(this);
    m_editor->setDelegate(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor->view());
    panel->resize(820, 560);
}

void StaffPermissionsEditorPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // Strings and window can each be missing here; the title is then left as it was.
    if (LocalizedStrings *strings = sharedLocalizedStrings(); strings && window())
        window()->setWindowTitle(strings->staffToolbarPaletteLabel());
}
