#include "chart/EventGroupingKind.h"

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "media/GroupingLinkDeletion.h"

QDTypedQuery<CorvanSummarizedEventGroupingDataResult> EventGroupingKind::summaryQuery(CorvanQueries &queries)
{
    return queries.typedSummarizedEventGroupingData();
}
const CorvanEventGrouping &EventGroupingKind::record(const SummaryResult &result)
{
    return result.eventGrouping;
}
std::optional<QString> EventGroupingKind::localizedNamesString(const SummaryResult &result)
{
    return result.localizedEventGroupingString;
}
std::optional<CorvanEventGrouping> EventGroupingKind::insert(CorvanQueries &queries, const Record &record)
{
    return queries.insertRowForEventGrouping(record);
}
std::optional<CorvanEventGrouping> EventGroupingKind::update(CorvanQueries &queries, const Record &old,
                                                             const Record &changed)
{
    return queries.updateExistingEventGrouping(old, changed);
}
bool EventGroupingKind::deleteRow(CorvanQueries &queries, const Record &record)
{
    return queries.deleteRowForEventGrouping(record);
}

bool deleteEventGroupingWithLinks(CorvanQueries &queries, const CorvanEventGrouping &grouping)
{
    return deleteGroupingOfKindWithLinks<EventGroupingKind>(queries, grouping);
}
