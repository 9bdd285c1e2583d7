/*
 * Hands the parent to the shared popover base, which supplies the rest of the behaviour.
 */
#include "scheduling/AppointmentTemplateEditorPopoverController.h"

AppointmentTemplateEditorPopoverController::AppointmentTemplateEditorPopoverController(QObject *parent)
    : RecordEditorPopoverOf(parent)
{ }

AppointmentTemplateEditorPopoverController::~AppointmentTemplateEditorPopoverController() = default;
