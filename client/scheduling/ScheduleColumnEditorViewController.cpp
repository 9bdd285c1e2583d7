/*
 * Defines the editor's constructor and destructor; RecordEditorOf is steered by
 * ScheduleColumnSetup.
 */
#include "scheduling/ScheduleColumnEditorViewController.h"

ScheduleColumnEditorViewController::ScheduleColumnEditorViewController(QObject *parent)
    : RecordEditorOf(parent)
{ }

ScheduleColumnEditorViewController::~ScheduleColumnEditorViewController() = default;
