#pragma once

// How the fetches of CorvanQueryAdditions turn a query's answer into their
// result; shared by the files of the class only.

#include "database/QDResult.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace CorvanQueryAdditionsRows {

// Whether the caller runs on the application's thread (the main session's).
inline bool onMainThread()
{
    QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// The rows as their class.
template<class Result>
std::optional<QList<std::shared_ptr<Result>>> rowsOf(const std::optional<QDResultList> &results)
{
    if (!results)
        return std::nullopt;
    QList<std::shared_ptr<Result>> rows;
    rows.reserve(results->size());
    for (const std::shared_ptr<QDResult> &result : *results)
        rows.append(std::static_pointer_cast<Result>(result));
    return rows;
}

// A record that a row really holds: a table without row IDs always does; an
// outer join's missing side comes as a record without a row ID.
template<class Record> bool isStored(const Record &record)
{
    if constexpr (requires { record.rowID; })
        return record.rowID.has_value();
    else
        return true;
}

// The records of the rows (a member of each row, or the row's own record),
// in row order, without the rows that hold none.
template<class Result, class Record>
std::optional<QList<Record>> membersOf(const std::optional<QDResultList> &results, Record Result::*member)
{
    const auto rows = rowsOf<Result>(results);
    if (!rows)
        return std::nullopt;
    QList<Record> records;
    for (const std::shared_ptr<Result> &row : *rows) {
        if (isStored((*row).*member))
            records.append((*row).*member);
    }
    return records;
}

template<class Result>
std::optional<QList<typename Result::Record>> recordsOf(const std::optional<QDResultList> &results)
{
    const auto rows = rowsOf<Result>(results);
    if (!rows)
        return std::nullopt;
    QList<typename Result::Record> records;
    for (const std::shared_ptr<Result> &row : *rows) {
        if (row->record() && isStored(*row->record()))
            records.append(*row->record());
    }
    return records;
}

template<class Record> std::optional<Record> firstOf(const std::optional<QList<Record>> &records)
{
    if (!records || records->isEmpty())
        return std::nullopt;
    return records->first();
}

// The first row of the rows, or null.
template<class Result> std::shared_ptr<Result> firstRowOf(const std::optional<QDResultList> &results)
{
    const auto rows = rowsOf<Result>(results);
    return rows && !rows->isEmpty() ? rows->first() : nullptr;
}

// Sorts details into the order they were entered (their row IDs): the
// detail queries give no order of their own.
template<class Record> void sortByRowID(QList<Record> &records)
{
    std::stable_sort(records.begin(), records.end(), [](const Record &a, const Record &b) {
        return a.rowID.value_or(std::numeric_limits<qint32>::max())
               < b.rowID.value_or(std::numeric_limits<qint32>::max());
    });
}

// The first detail of the type, else (when asked) the first of all. Picks
// by the owner's row ID read a missing type as 0.
template<class Record>
std::optional<Record> pickOfType(const std::optional<QList<Record>> &records, qint64 type,
                                 bool defaultToFirst, bool missingTypeIsZero)
{
    if (!records || records->isEmpty())
        return std::nullopt;
    for (const Record &record : *records) {
        if (record.type ? *record.type == type : missingTypeIsZero && type == 0)
            return record;
    }
    return defaultToFirst ? std::optional<Record>(records->first()) : std::nullopt;
}

} // namespace CorvanQueryAdditionsRows

// The body of a fetch of one row by its row ID, through the table's lookup
// (rowID, error and the class's queries in scope): none without a row ID.
#define CORVAN_ROW_BY_ID(Query, Result, lock)                                                                \
    return rowID ? firstOf(recordsOf<Result>(run(m_queries.Query(rowID, lock), error))) : std::nullopt
