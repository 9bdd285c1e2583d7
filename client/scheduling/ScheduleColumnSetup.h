#pragma once

#include "access/CorvanScheduleColumnResult.h"
#include "records/CorvanScheduleColumn.h"
#include "results/CorvanMaximumScheduleColumnOrderNumberResult.h"
#include "scheduling/RecordSetupOf.h"
#include "scheduling/ScheduleColumnForm.h"

#include <optional>

// Whether a column may be stored: a label that is not blank and a location.
bool scheduleColumnCanBeStored(const CorvanScheduleColumn &column);

// What the column's sheet and editor share (RecordInsertPanelOf.h).
struct ScheduleColumnSetup
    : RecordSetupOf<CorvanScheduleColumn, CorvanScheduleColumnResult,
                    CorvanMaximumScheduleColumnOrderNumberResult,
                    &CorvanQueries::typedMaximumScheduleColumnOrderNumber,
                    &CorvanQueries::insertRowForScheduleColumn, &CorvanQueries::typedScheduleColumnWithRowID,
                    &CorvanScheduleColumnResult::scheduleColumn, &CorvanQueries::updateExistingScheduleColumn>
{
    using Form = ScheduleColumnForm;
    static constexpr char InsertPanelName[] = "ScheduleColumnInsertPanelController";
    static constexpr char EditorName[] = "ScheduleColumnEditorViewController";

    // Labelled "Resource", without a location.
    static Record newRecord();
    static bool canBeStored(const Record &column) { return scheduleColumnCanBeStored(column); }
    // The person's label and location stay over a newer row; the order
    // number follows it.
    static void takeDelivered(Followed &record, const std::optional<Record> &stored);
};
