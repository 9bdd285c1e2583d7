#pragma once

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "ui/FollowedRecordOf.h"

#include <optional>

// The stored-row half of a set-up kind's Setup class (RecordInsertPanelOf.h),
// the same for every kind but for the members of the data layer it calls:
// the greatest order number, the insert, the row by row ID (not locked) and
// its record, and the guarded update. A kind's Setup derives from it and
// adds its form, its object names, its new record, whether a record may be
// stored and the fields the person's edits keep over a newer row.
template<class RecordT, class RowResultT, class MaximumResultT, auto maximumQuery, auto insertRow,
         auto rowQuery, auto rowRecord, auto updateRow>
struct RecordSetupOf
{
    using Record = RecordT;
    using RowResult = RowResultT;
    using MaximumResult = MaximumResultT;
    // The stored row an editor follows.
    using Followed = FollowedRecordOf<Record, RowResult>;

    static QDTypedQuery<MaximumResult> maximumOrderNumber(CorvanQueries &queries)
    {
        return (queries.*maximumQuery)();
    }
    static bool insert(CorvanQueries &queries, const Record &record)
    {
        return (queries.*insertRow)(record, nullptr).has_value();
    }
    static QDTypedQuery<RowResult> rowWithID(CorvanQueries &queries, qint32 rowID)
    {
        return (queries.*rowQuery)(rowID, false);
    }
    static std::optional<Record> recordOf(const RowResult &row) { return (row.*rowRecord)(); }
    static std::optional<Record> update(CorvanQueries &queries, const Record &before, const Record &after)
    {
        return (queries.*updateRow)(before, after, nullptr);
    }
};
