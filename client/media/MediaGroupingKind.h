/*
 * Describes media groupings to code written for any kind of grouping. The record type, the list
 * result and the query methods are template arguments, so one that does not fit fails at compile
 * time, while the link table and column are given as names.
 */
#pragma once

#include "media/GroupingKindOf.h"
#include "records/CorvanGrouping.h"
#include "results/CorvanSummarizedGroupingDataResult.h"

// The media groupings: their records, list query and writes.
struct MediaGroupingKind
    : GroupingKindOf<
          CorvanGrouping, CorvanSummarizedGroupingDataResult, &CorvanQueries::typedSummarizedGroupingData,
          &CorvanSummarizedGroupingDataResult::grouping,
          &CorvanSummarizedGroupingDataResult::localizedGroupingString, &CorvanQueries::insertRowForGrouping,
          &CorvanQueries::updateExistingGrouping, &CorvanQueries::deleteRowForGrouping>
{
    static const char *linkTable() { return "patient_media_grouping"; }
    static const char *linkColumn() { return "grouping_id"; }
};

// As deleteEventGroupingWithLinks, for a media grouping.
bool deleteGroupingWithLinks(CorvanQueries &queries, const CorvanGrouping &grouping);
