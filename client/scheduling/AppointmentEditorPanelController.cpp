/*
 * Runs an appointment editor in a window with a toolbar above it. Loading the window builds the
 * editor, enters the panel in a static list and asks SchedulingHost for a toolbar; renewToolbars()
 * later goes through that list to replace the toolbars. Until the window is loaded, setting an
 * appointment or a toolbar has no effect and the current appointment is none.
 */
#include "scheduling/AppointmentEditorPanelController.h"

#include "scheduling/SchedulingHost.h"

#include "scheduling/AppointmentEditorViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/ViewSpace.h"
#include "ui/Window.h"

#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The panels built so far, for a host that arrives after them.
QList<QPointer<AppointmentEditorPanelController>> &appointmentPanelsBuilt()
{
    static QList<QPointer<AppointmentEditorPanelController>> panels;
    return panels;
}

} // namespace

AppointmentEditorPanelController::AppointmentEditorPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

AppointmentEditorPanelController::~AppointmentEditorPanelController()
{
    // The entry can still be found here, because a QPointer turns null only in the destructor of
    // QObject, which runs later.
    appointmentPanelsBuilt().removeAll(this);
    // The editor's delegate is this panel, so it is unset before the panel is gone.
    if (m_editor)
        m_editor->setDelegate(nullptr);
}

void AppointmentEditorPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    if (m_editor)
        m_editor->discardChanges();
}

void AppointmentEditorPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("AppointmentEditorPanelController"));
    m_layout = new QVBoxLayout(panel);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_editor = create<AppointmentEditorViewController>(this);
    m_editor->setDelegate(this);
    m_editorViewSpace = addViewSpace(m_layout, m_editor->view(), 1);
    panel->resize(panel->sizeHint().expandedTo(QSize(500, 0)));
    appointmentPanelsBuilt().append(this);
    // Comes after the layout is made, because setToolbar() ignores a toolbar while m_layout is
    // null.
    SchedulingHost::shared().addAppointmentPanelToolbar(*this);
}

QToolBar *AppointmentEditorPanelController::toolbar() const
{
    return m_toolbar;
}

void AppointmentEditorPanelController::setToolbar(QToolBar *toolbar)
{
    if (m_toolbar == toolbar || !m_layout)
        return;
    // The panel deletes the toolbar it replaces. The test above keeps it from deleting the very
    // one passed in, and a toolbar already destroyed elsewhere reads as null, which delete
    // accepts.
    delete m_toolbar.data();
    m_toolbar = toolbar;
    if (toolbar) {
        toolbar->setParent(window());
        m_layout->insertWidget(0, toolbar);
    }
}

void AppointmentEditorPanelController::setToolbarController(QObject *controller)
{
    if (m_toolbarController == controller)
        return;
    // Replaced like the toolbar, but without need of a layout, so this also works before the
    // window is loaded.
    delete m_toolbarController.data();
    m_toolbarController = controller;
    if (controller)
        controller->setParent(this);
}

void AppointmentEditorPanelController::renewToolbars()
{
    // Panels built before take the new toolbar (or lose theirs).
    for (const QPointer<AppointmentEditorPanelController> &panel : appointmentPanelsBuilt()) {
        if (!panel)
            continue;
        // Both are cleared before the host is asked, so a panel that gets no new toolbar keeps no
        // old one either.
        panel->setToolbar(nullptr);
        panel->setToolbarController(nullptr);
        SchedulingHost::shared().addAppointmentPanelToolbar(*panel);
    }
}

const std::optional<CorvanAppointment> &AppointmentEditorPanelController::currentAppointment() const
{
    // Returned by reference, so the empty value has to outlive the call.
    static const std::optional<CorvanAppointment> none;
    return m_editor ? m_editor->currentAppointment() : none;
}

void AppointmentEditorPanelController::setCurrentAppointment(
    const std::optional<CorvanAppointment> &appointment)
{
    if (m_editor)
        m_editor->setCurrentAppointment(appointment);
}

void AppointmentEditorPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (window())
        window()->setWindowTitle(LocalizedStrings::sharedInstance()->localizedStringForProperty(
            QStringLiteral("appointmentPanelTitle"), languageCode));
}
