/*
 * Gives the deletion template, applied to event groupings, a plain function to call.
 */
#include "chart/EventGroupingKind.h"

#include "media/GroupingLinkDeletion.h"

bool deleteEventGroupingWithLinks(CorvanQueries &queries, const CorvanEventGrouping &grouping)
{
    return deleteGroupingOfKindWithLinks<EventGroupingKind>(queries, grouping);
}
