/*
 * Implements column access by property name and CBOR archives for a record class, driven by the
 * table that Derived::columns() returns. value and setValue find an entry through column and call
 * its accessors on the record cast to Derived. archive and unarchive give the same table to
 * KeyedArchive, keyed by property and not by column name; the array forms repeat them for each
 * record and add the step to or from bytes.
 */
#pragma once

// The definitions of Record<Derived>. Only the generated source of a record
// class includes this file, and instantiates Record<that class> there.

#include "records/KeyedArchive.h"
#include "records/Record.h"
#include "records/RecordField.h"
#include "support/QDError.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QHash>
#include <QVariant>

namespace RecordDetail {
// One Kind serves every record class. KeyedArchive reports its own codes under
// RecordError::Domain, so the two Code enums must keep the same numbers.
inline const KeyedArchive::Kind &archiveKind()
{
    static const KeyedArchive::Kind kind {"record", "column", QStringLiteral("columns"), RecordError::Domain};
    return kind;
}
} // namespace RecordDetail

template<class Derived> const RecordColumn<Derived> *Record<Derived>::column(QAnyStringView property)
{
    // Built once, at the first lookup, and holds positions into columns(), which must therefore
    // return the same table on each call. If two entries shared a property name, the later one
    // would win.
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> result;
        const auto columns = Derived::columns();
        for (qsizetype i = 0; i < qsizetype(columns.size()); ++i)
            result.insert(QString::fromLatin1(columns[i].property), i);
        return result;
    }();
    const auto found = index.constFind(property.toString());
    return found == index.cend() ? nullptr : &Derived::columns()[*found];
}

template<class Derived> QVariant Record<Derived>::value(QAnyStringView property) const
{
    const RecordColumn<Derived> *c = column(property);
    return c ? c->value(static_cast<const Derived &>(*this)) : QVariant();
}

template<class Derived> bool Record<Derived>::setValue(QAnyStringView property, const QVariant &value)
{
    const RecordColumn<Derived> *c = column(property);
    return c && c->setValue(static_cast<Derived &>(*this), value);
}

template<class Derived> QCborMap Record<Derived>::archive() const
{
    return KeyedArchive::archive<Derived, RecordColumn<Derived>>(
        static_cast<const Derived &>(*this), Derived::ClassName, Derived::columns(),
        &RecordColumn<Derived>::property, RecordDetail::archiveKind());
}

template<class Derived>
std::optional<Derived> Record<Derived>::unarchive(const QCborValue &archive, QDError *error)
{
    return KeyedArchive::unarchive<Derived, RecordColumn<Derived>>(
        archive, Derived::ClassName, Derived::columns(), &RecordColumn<Derived>::property,
        RecordDetail::archiveKind(), error);
}

template<class Derived> QByteArray Record<Derived>::archiveArray(const QList<Derived> &records)
{
    QCborArray array;
    for (const Derived &record : records)
        array.append(record.archive());
    return QCborValue(array).toCbor();
}

// Gives all the records or none: the first element that unarchive refuses ends the decoding, with
// the error set there. An empty array gives an empty list, not nullopt.
template<class Derived>
std::optional<QList<Derived>> Record<Derived>::unarchiveArray(const QByteArray &data, QDError *error)
{
    QCborParserError parseError;
    const QCborValue value = QCborValue::fromCbor(data, &parseError);
    if (parseError.error != QCborError::NoError || !value.isArray()) {
        QDError::fail(error, RecordError::Domain, RecordError::Malformed,
                      QStringLiteral("not an archived array of records"));
        return std::nullopt;
    }
    QList<Derived> records;
    for (const QCborValue &element : value.toArray()) {
        auto record = unarchive(element, error);
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}
