#pragma once

// The typed halves of CorvanQueries' row operations. Only the generated
// sources of the row access include this file, and instantiate the
// templates there, once per table.

#include "access/CorvanQueries.h"
#include "database/QDSession.h"
#include "database/QDSession_ParamObjectValue.h"
#include "records/RecordColumn.h"

#include <QList>
#include <QString>

namespace RowAccess {

// The table's name and column names as strings, made once: every column map
// shares them.
template<class R> const QString &tableName()
{
    static const QString name = QString::fromLatin1(R::TableName);
    return name;
}

template<class R> const QList<QString> &columnNames()
{
    static const QList<QString> names = [] {
        QList<QString> list;
        for (const RecordColumn<R> &column : R::columns())
            list.append(QString::fromLatin1(column.name));
        return list;
    }();
    return names;
}

// The column map: every column of the table by name, with the record's value
// (none while the column is null) and the column's type OID, in text form.
template<class R> QDSessionColumnValues columnObjectValues(const R &record)
{
    QDSessionColumnValues values;
    const auto columns = R::columns();
    const QList<QString> &names = columnNames<R>();
    for (qsizetype k = 0; k < qsizetype(columns.size()); ++k) {
        // Column-name order is the map's own order: each goes at the end.
        values.insert(values.cend(), names[k],
                      QDSession_ParamObjectValue::paramObjectValueWithObjectValue(columns[k].value(record),
                                                                                  columns[k].typeOid));
    }
    return values;
}

} // namespace RowAccess

template<class Result>
std::optional<typename Result::Record> CorvanQueries::storedRecord(QDSession_Result &result, QDError *error)
{
    const QDResultList rows = storedRows(result, QDResultClass::of<Result>(), error);
    if (rows.isEmpty())
        return std::nullopt;
    // Several rows only where a keyless table holds equal rows: the last.
    return static_cast<const Result &>(*rows.last()).record();
}

template<class Result>
std::optional<typename Result::Record> CorvanQueries::insertRow(const typename Result::Record &record,
                                                                QDError *error)
{
    using R = typename Result::Record;
    QDSession *session = rowSession(error);
    if (!session)
        return std::nullopt;
    QDSession_Result result =
        session->insertRowWithTableName(RowAccess::tableName<R>(), RowAccess::columnObjectValues(record));
    return storedRecord<Result>(result, error);
}

template<class Result>
std::optional<typename Result::Record> CorvanQueries::updateRow(const typename Result::Record &existing,
                                                                const typename Result::Record &with,
                                                                QDError *error)
{
    using R = typename Result::Record;
    // Records compare column by column as the statement does (decimals by
    // value), so equal records are exactly the update that sets nothing:
    // nothing is sent and the record as read is the answer.
    if (existing == with)
        return existing;
    QDSession *session = rowSession(error);
    if (!session)
        return std::nullopt;
    std::optional<QDSession_Result> result =
        session->updateRowWithTableName(RowAccess::tableName<R>(), RowAccess::columnObjectValues(existing),
                                        RowAccess::columnObjectValues(with));
    if (!result)
        return existing;
    return storedRecord<Result>(*result, error);
}

template<class Result>
std::vector<std::optional<typename Result::Record>> CorvanQueries::updateRows(
    const std::vector<std::pair<typename Result::Record, typename Result::Record>> &changes, QDError *error)
{
    using R = typename Result::Record;
    std::vector<std::optional<R>> stored(changes.size());
    QDSession *session = rowSession(error);
    if (!session)
        return stored;
    // Equal records are answered at once, as single updates are; the others
    // become statements one by one, as they go out.
    std::vector<std::optional<QDSession_Result>> answers = session->updateRowsWithTableName(
        RowAccess::tableName<R>(), changes.size(), [&](size_t k) -> std::optional<QDSession::GuardedUpdate> {
            if (changes[k].first == changes[k].second)
                return std::nullopt;
            return QDSession::GuardedUpdate(RowAccess::columnObjectValues(changes[k].first),
                                            RowAccess::columnObjectValues(changes[k].second));
        });
    for (size_t k = 0; k < answers.size(); ++k)
        stored[k] = answers[k] ? storedRecord<Result>(*answers[k], error) : changes[k].first;
    return stored;
}

template<class R> bool CorvanQueries::deleteRow(const R &record, QDError *error)
{
    return deleteRowWithTableName(RowAccess::tableName<R>(), RowAccess::columnObjectValues(record), error);
}
