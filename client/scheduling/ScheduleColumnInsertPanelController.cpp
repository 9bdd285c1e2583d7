/*
 * Defines the insert sheet's constructor and destructor; RecordInsertPanelOf does the work,
 * steered by ScheduleColumnSetup.
 */
#include "scheduling/ScheduleColumnInsertPanelController.h"

ScheduleColumnInsertPanelController::ScheduleColumnInsertPanelController(QObject *parent)
    : RecordInsertPanelOf(parent)
{ }

ScheduleColumnInsertPanelController::~ScheduleColumnInsertPanelController() = default;
