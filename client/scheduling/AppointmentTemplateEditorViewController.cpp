/*
 * Hands the parent to the shared record editor, which supplies the editing behaviour.
 */
#include "scheduling/AppointmentTemplateEditorViewController.h"

AppointmentTemplateEditorViewController::AppointmentTemplateEditorViewController(QObject *parent)
    : RecordEditorOf(parent)
{ }

AppointmentTemplateEditorViewController::~AppointmentTemplateEditorViewController() = default;
