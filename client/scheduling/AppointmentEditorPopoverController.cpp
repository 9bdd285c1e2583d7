/*
 * Puts an appointment editor into a popover and passes the current appointment to and from it. The
 * editor is made in the constructor, so an appointment can be set at once, and later calls find
 * the editor by casting the popover's content.
 */
#include "scheduling/AppointmentEditorPopoverController.h"

#include "scheduling/AppointmentEditorViewController.h"

// The popover.

AppointmentEditorPopoverController::AppointmentEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    auto *editor = create<AppointmentEditorViewController>();
    editor->setParent(this);
    setPopoverViewController(editor);
}

AppointmentEditorPopoverController::~AppointmentEditorPopoverController()
{
    // Closing comes first, while the editor is still the popover's content; only then is the
    // content taken out.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

const std::optional<CorvanAppointment> &AppointmentEditorPopoverController::currentAppointment() const
{
    static const std::optional<CorvanAppointment> none;
    AppointmentEditorViewController *editor = popoverAppointmentEditorViewController();
    return editor ? editor->currentAppointment() : none;
}

void AppointmentEditorPopoverController::setCurrentAppointment(
    const std::optional<CorvanAppointment> &appointment)
{
    if (AppointmentEditorViewController *editor = popoverAppointmentEditorViewController())
        editor->setCurrentAppointment(appointment);
}

AppointmentEditorViewController *
AppointmentEditorPopoverController::popoverAppointmentEditorViewController() const
{
    // Null without content or with content of another class, which is why both callers test it.
    return qobject_cast<AppointmentEditorViewController *>(popoverViewController());
}
