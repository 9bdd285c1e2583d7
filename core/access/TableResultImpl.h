/*
 * Turns one answer row into a table record and carries that record to and from generic values and
 * CBOR archives, driven by the column list R::columns(). The field descriptions and the row
 * constructor both walk that list, and their shared order ties an answer column to a record
 * column. An archive written by archive() reads back through unarchive(), with or without a record
 * inside.
 */
#pragma once

// The definitions of TableResult. Only the generated sources of the result
// classes include this file, and instantiate TableResult there.

#include "access/TableResult.h"
#include "database/QDResult_FieldDescription.h"
#include "records/Record.h"
#include "records/RecordColumn.h"
#include "support/QDError.h"

#include <QCborMap>
#include <QCborValue>
#include <QString>
#include <QVariant>

template<class Derived, class R>
const QList<QDResult_FieldDescription> &TableResult<Derived, R>::desiredFieldDescriptions()
{
    // A function-local static: built once even when the engine thread and
    // the main thread ask first at the same moment.
    static const QList<QDResult_FieldDescription> fields = [] {
        QList<QDResult_FieldDescription> list;
        const QString table = QString::fromLatin1(R::TableName);
        for (const RecordColumn<R> &column : R::columns())
            list.append(QDResult_FieldDescription::fieldDescriptionWithTableName(
                table, QString::fromLatin1(column.name)));
        return list;
    }();
    return fields;
}

template<class Derived, class R>
TableResult<Derived, R>::TableResult(const QDSessionResultProtocol &result, quint64 row,
                                     const QDResult_FieldIndexes &fieldIndexes)
    : m_record(std::in_place)
{
    const auto columns = R::columns();
    // k counts columns here exactly as it does in desiredFieldDescriptions(), so entry 2 of
    // fieldIndexes belongs to the third table column wherever the answer has it. Reordering one
    // list alone would put values into the wrong columns.
    for (qsizetype k = 0; k < qsizetype(columns.size()); ++k)
        columns[k].setValue(*m_record, fieldValue(result, row, fieldIndexes, k));
}

template<class Derived, class R> QVariant TableResult<Derived, R>::value(const QString &key) const
{
    if (key == QLatin1String(Derived::PropertyName))
        return m_record ? QVariant::fromValue(*m_record) : QVariant();
    return valueForUndefinedKey(key);
}

template<class Derived, class R> bool TableResult<Derived, R>::isEqual(const QDResult *other) const
{
    // The cast gives null for a null pointer as well as for another class, so both compare
    // unequal.
    const auto *same = dynamic_cast<const Derived *>(other);
    return same && same->record() == m_record;
}

template<class Derived, class R> QCborMap TableResult<Derived, R>::archive() const
{
    QCborMap map;
    if (m_record)
        map.insert(QLatin1String(Derived::PropertyName), m_record->archive());
    return map;
}

template<class Derived, class R>
std::optional<Derived> TableResult<Derived, R>::unarchive(const QCborValue &archive, QDError *error)
{
    if (!archive.isMap()) {
        QDError::fail(error, RecordError::Domain, RecordError::Malformed,
                      QStringLiteral("not an archived %1").arg(QLatin1String(Derived::PropertyName)));
        return std::nullopt;
    }
    const QCborValue archived = archive.toMap().value(QLatin1String(Derived::PropertyName));
    // A missing key is a success with an empty result, the counterpart of the empty map from
    // archive(); failure is the outer nullopt.
    if (archived.isUndefined())
        return Derived(std::nullopt);
    std::optional<R> record = R::unarchive(archived, error);
    if (!record)
        return std::nullopt;
    return Derived(std::move(record));
}
