#pragma once

#include "media/GroupingKindOf.h"
#include "records/CorvanEventGrouping.h"
#include "results/CorvanSummarizedEventGroupingDataResult.h"

// The event groupings: their records, list query and writes (the kind the
// grouping lists, rows and deletion are written over).
struct EventGroupingKind
    : GroupingKindOf<CorvanEventGrouping, CorvanSummarizedEventGroupingDataResult,
                     &CorvanQueries::typedSummarizedEventGroupingData,
                     &CorvanSummarizedEventGroupingDataResult::eventGrouping,
                     &CorvanSummarizedEventGroupingDataResult::localizedEventGroupingString,
                     &CorvanQueries::insertRowForEventGrouping, &CorvanQueries::updateExistingEventGrouping,
                     &CorvanQueries::deleteRowForEventGrouping>
{
    // The table that files records in a grouping, and its grouping column.
    static const char *linkTable() { return "patient_event_event_grouping"; }
    static const char *linkColumn() { return "event_grouping_id"; }
};

// Deletes a grouping and its links in one transaction (a nested caller's
// transaction takes it as a savepoint): the events or media filed in it stay
// where they are, they only leave the grouping; its per-language names go
// with it. False, with nothing changed, when any step was refused or the
// grouping had changed since it was read.
bool deleteEventGroupingWithLinks(CorvanQueries &queries, const CorvanEventGrouping &grouping);
