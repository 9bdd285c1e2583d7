/*
 * Gives the insert sheet its constructor and destructor; its behaviour comes from
 * RecordInsertPanelOf.
 */
#include "scheduling/AppointmentTemplateInsertPanelController.h"

AppointmentTemplateInsertPanelController::AppointmentTemplateInsertPanelController(QObject *parent)
    : RecordInsertPanelOf(parent)
{ }

AppointmentTemplateInsertPanelController::~AppointmentTemplateInsertPanelController() = default;
