#pragma once

#include "access/CorvanScheduleColumnResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanScheduleColumn.h"
#include "results/CorvanMaximumScheduleColumnOrderNumberResult.h"
#include "scheduling/ScheduleColumnForm.h"

#include <optional>

class CorvanQueries;

// Whether a column may be stored: a label that is not blank and a location.
bool scheduleColumnCanBeStored(const CorvanScheduleColumn &column);

// What the column's sheet and editor share (RecordInsertPanelOf.h).
struct ScheduleColumnSetup
{
    using Record = CorvanScheduleColumn;
    using Form = ScheduleColumnForm;
    using RowResult = CorvanScheduleColumnResult;
    using MaximumResult = CorvanMaximumScheduleColumnOrderNumberResult;
    static constexpr char InsertPanelName[] = "ScheduleColumnInsertPanelController";
    static constexpr char EditorName[] = "ScheduleColumnEditorViewController";

    // Labelled "Resource", without a location.
    static Record newRecord();
    static bool canBeStored(const Record &column) { return scheduleColumnCanBeStored(column); }
    static QDTypedQuery<MaximumResult> maximumOrderNumber(CorvanQueries &queries);
    static bool insert(CorvanQueries &queries, const Record &column);
    static QDTypedQuery<RowResult> rowWithID(CorvanQueries &queries, qint32 rowID);
    static std::optional<Record> recordOf(const RowResult &row);
    // The person's label and location stay over a newer row; the order
    // number follows it.
    static void takeDelivered(const std::optional<Record> &stored, std::optional<Record> &fetched,
                              std::optional<Record> &edited);
    static std::optional<Record> update(CorvanQueries &queries, const Record &before, const Record &after);
};
