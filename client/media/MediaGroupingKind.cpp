#include "media/MediaGroupingKind.h"

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "media/GroupingLinkDeletion.h"

QDTypedQuery<CorvanSummarizedGroupingDataResult> MediaGroupingKind::summaryQuery(CorvanQueries &queries)
{
    return queries.typedSummarizedGroupingData();
}
const CorvanGrouping &MediaGroupingKind::record(const SummaryResult &result)
{
    return result.grouping;
}
std::optional<QString> MediaGroupingKind::localizedNamesString(const SummaryResult &result)
{
    return result.localizedGroupingString;
}
std::optional<CorvanGrouping> MediaGroupingKind::insert(CorvanQueries &queries, const Record &record)
{
    return queries.insertRowForGrouping(record);
}
std::optional<CorvanGrouping> MediaGroupingKind::update(CorvanQueries &queries, const Record &old,
                                                        const Record &changed)
{
    return queries.updateExistingGrouping(old, changed);
}
bool MediaGroupingKind::deleteRow(CorvanQueries &queries, const Record &record)
{
    return queries.deleteRowForGrouping(record);
}

bool deleteGroupingWithLinks(CorvanQueries &queries, const CorvanGrouping &grouping)
{
    return deleteGroupingOfKindWithLinks<MediaGroupingKind>(queries, grouping);
}
