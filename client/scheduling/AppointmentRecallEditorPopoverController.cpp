#include "scheduling/AppointmentRecallEditorPopoverController.h"

#include "scheduling/AppointmentRecallEditorViewController.h"

AppointmentRecallEditorPopoverController::AppointmentRecallEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_editor = create<AppointmentRecallEditorViewController>();
    m_editor->setParent(this);
    setPopoverViewController(m_editor);
}

AppointmentRecallEditorPopoverController::~AppointmentRecallEditorPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

void AppointmentRecallEditorPopoverController::loadWithValuesFromAppointmentRecall(
    const std::optional<CorvanAppointmentRecall> &recall)
{
    m_editor->loadWithValuesFromAppointmentRecall(recall);
}

const std::optional<CorvanAppointmentRecall> &AppointmentRecallEditorPopoverController::editedRecall() const
{
    return m_editor->editedRecall();
}
