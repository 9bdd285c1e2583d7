#pragma once

#include "records/CorvanScheduleColumn.h"
#include "scheduling/RecordInsertPanelOf.h"
#include "scheduling/ScheduleColumnSetup.h"

// The sheet that adds one column at the end of the office's order (and, in
// every user's own order, after the columns they ordered). One shared
// instance, reset before every use.
class ScheduleColumnInsertPanelController : public RecordInsertPanelOf<ScheduleColumnSetup>
{
    Q_OBJECT

public:
    explicit ScheduleColumnInsertPanelController(QObject *parent = nullptr);
    ~ScheduleColumnInsertPanelController() override;

    const CorvanScheduleColumn &scheduleColumn() const { return record(); }
};
