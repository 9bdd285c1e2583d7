#pragma once

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"

#include <QString>

#include <optional>

// What the grouping lists, rows and deletion need to know of a kind of
// grouping (media or history events): its records, the summary query with
// each grouping's names per language, and its row writes, given as the data
// layer's members. A kind adds the table that files records in one of its
// groupings and that table's grouping column.
template<class RecordT, class SummaryResultT, auto summaryOfAll, auto recordOfSummary, auto namesOfSummary,
         auto insertRow, auto updateRow, auto deleteRowOf>
struct GroupingKindOf
{
    using Record = RecordT;
    using SummaryResult = SummaryResultT;

    static QDTypedQuery<SummaryResult> summaryQuery(CorvanQueries &queries)
    {
        return (queries.*summaryOfAll)();
    }
    static const Record &record(const SummaryResult &result) { return result.*recordOfSummary; }
    static std::optional<QString> localizedNamesString(const SummaryResult &result)
    {
        return result.*namesOfSummary;
    }
    static std::optional<Record> insert(CorvanQueries &queries, const Record &record)
    {
        return (queries.*insertRow)(record, nullptr);
    }
    static std::optional<Record> update(CorvanQueries &queries, const Record &old, const Record &changed)
    {
        return (queries.*updateRow)(old, changed, nullptr);
    }
    static bool deleteRow(CorvanQueries &queries, const Record &record)
    {
        return (queries.*deleteRowOf)(record, nullptr);
    }
};
