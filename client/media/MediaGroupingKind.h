#pragma once

#include "records/CorvanGrouping.h"
#include "results/CorvanSummarizedGroupingDataResult.h"

#include <QString>

#include <optional>

class CorvanQueries;
template<class R> class QDTypedQuery;

// The media groupings: their records, list query and writes.
struct MediaGroupingKind
{
    using Record = CorvanGrouping;
    using SummaryResult = CorvanSummarizedGroupingDataResult;
    static QDTypedQuery<SummaryResult> summaryQuery(CorvanQueries &queries);
    static const Record &record(const SummaryResult &result);
    static std::optional<QString> localizedNamesString(const SummaryResult &result);
    static std::optional<Record> insert(CorvanQueries &queries, const Record &record);
    static std::optional<Record> update(CorvanQueries &queries, const Record &old, const Record &changed);
    static const char *linkTable() { return "patient_media_grouping"; }
    static const char *linkColumn() { return "grouping_id"; }
    static bool deleteRow(CorvanQueries &queries, const Record &record);
};

// As deleteEventGroupingWithLinks, for a media grouping.
bool deleteGroupingWithLinks(CorvanQueries &queries, const CorvanGrouping &grouping);
