/*
 * Runs the shared link-deleting template for media groupings and returns its result.
 */
#include "media/MediaGroupingKind.h"

#include "media/GroupingLinkDeletion.h"

bool deleteGroupingWithLinks(CorvanQueries &queries, const CorvanGrouping &grouping)
{
    return deleteGroupingOfKindWithLinks<MediaGroupingKind>(queries, grouping);
}
