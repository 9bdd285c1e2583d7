/*
 * Wraps the staff editor in a window and keeps the title in step with the staff member shown. The
 * editor is made when the window is loaded; until then the staff setter does nothing and the
 * getter gives no value, so the window has to be loaded before a staff member is set.
 */
#include "shell/StaffEditorPanelController.h"

#include "shell/StaffEditorViewController.h"
#include "ui/Window.h"

#include <QVBoxLayout>

StaffEditorPanelController::StaffEditorPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

StaffEditorPanelController::~StaffEditorPanelController()
{
    // The editor must not call back into a panel that is being destroyed.
    if (m_editor)
        m_editor->setDelegate(nullptr);
}

void StaffEditorPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("StaffEditorPanelController"));
    m_editor = create<StaffEditorViewController>(this);
    m_editor->setDelegate(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window takes the editor's size: the layout fits it around the view.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_editor->view());
    // The window names whom it edits, not only the program.
    connect(m_editor, &StaffEditorViewController::editedStaffChanged, this,
            &StaffEditorPanelController::retitle);
    // No change has come through the new connection yet, so the first title is set directly.
    retitle();
}

void StaffEditorPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // The heading holds translated text, so the title has to follow the language.
    retitle();
}

void StaffEditorPanelController::retitle()
{
    if (m_editor)
        window()->setWindowTitle(m_editor->heading());
}

void StaffEditorPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    if (m_editor)
        m_editor->setCurrentStaff(std::nullopt);
}

std::optional<CorvanStaff> StaffEditorPanelController::currentStaff() const
{
    return m_editor ? m_editor->currentStaff() : std::nullopt;
}

void StaffEditorPanelController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    if (m_editor)
        m_editor->setCurrentStaff(staff);
}
