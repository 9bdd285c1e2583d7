#include "scheduling/ScheduleColumnSetup.h"

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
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

QDTypedQuery<ScheduleColumnSetup::MaximumResult>
ScheduleColumnSetup::maximumOrderNumber(CorvanQueries &queries)
{
    return queries.typedMaximumScheduleColumnOrderNumber();
}

bool ScheduleColumnSetup::insert(CorvanQueries &queries, const Column &column)
{
    return queries.insertRowForScheduleColumn(column).has_value();
}

QDTypedQuery<ScheduleColumnSetup::RowResult> ScheduleColumnSetup::rowWithID(CorvanQueries &queries,
                                                                            qint32 rowID)
{
    return queries.typedScheduleColumnWithRowID(rowID, false);
}

std::optional<Column> ScheduleColumnSetup::recordOf(const RowResult &row)
{
    return row.scheduleColumn();
}

void ScheduleColumnSetup::takeDelivered(const std::optional<Column> &stored, std::optional<Column> &fetched,
                                        std::optional<Column> &edited)
{
    takeDeliveredRow(stored, fetched, edited, &Column::label, &Column::locationID);
}

std::optional<Column> ScheduleColumnSetup::update(CorvanQueries &queries, const Column &before,
                                                  const Column &after)
{
    return queries.updateExistingScheduleColumn(before, after);
}
