/*
 * Supplies the storing condition, the starting record and the merge with a newer row for setting
 * up a column.
 */
#include "scheduling/ScheduleColumnSetup.h"

#include "scheduling/ScheduleSetupForms.h"

using namespace ScheduleSetupForms;
using Column = CorvanScheduleColumn;

bool scheduleColumnCanBeStored(const Column &column)
{
    // An ID of 0 or below counts as no location.
    return isFilled(column.label) && column.locationID && *column.locationID > 0;
}

ScheduleColumnSetup::Record ScheduleColumnSetup::newRecord()
{
    Column column;
    column.label = text("defaultScheduleColumnLabel");
    return column;
}

void ScheduleColumnSetup::takeDelivered(Followed &record, const std::optional<Column> &stored)
{
    record.take(stored, &Column::label, &Column::locationID);
}
