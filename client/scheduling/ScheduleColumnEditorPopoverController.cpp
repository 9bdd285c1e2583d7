/*
 * Defines the popover's constructor and destructor; RecordEditorPopoverOf holds the behaviour they
 * rely on.
 */
#include "scheduling/ScheduleColumnEditorPopoverController.h"

ScheduleColumnEditorPopoverController::ScheduleColumnEditorPopoverController(QObject *parent)
    : RecordEditorPopoverOf(parent)
{ }

ScheduleColumnEditorPopoverController::~ScheduleColumnEditorPopoverController() = default;
