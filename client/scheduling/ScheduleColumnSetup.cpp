#include "scheduling/ScheduleColumnSetup.h"

#include "scheduling/ScheduleSetupForms.h"

using namespace ScheduleSetupForms;
using Column = CorvanScheduleColumn;

bool scheduleColumnCanBeStored(const Column &column)
{
    return isFilled(column.label) && column.locationID && *column.locationID > 0;
}

ScheduleColumnSetup::Record ScheduleColumnSetup::newRecord()
{
    Column column;
    column.label = text("defaultScheduleColumnLabel");
    return column;
}

void ScheduleColumnSetup::takeDelivered(const std::optional<Column> &stored, std::optional<Column> &fetched,
                                        std::optional<Column> &edited)
{
    takeDeliveredRow(stored, fetched, edited, &Column::label, &Column::locationID);
}
