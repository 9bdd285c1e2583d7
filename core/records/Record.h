#pragma once

#include "records/RecordColumn.h"

#include <QAnyStringView>
#include <QList>
#include <QString>

#include <optional>
#include <span>

class QByteArray;
class QCborMap;
class QCborValue;
class QDError;
class QVariant;

// What every record class has besides its column members: access to a column
// by property name, and keyed archives. A record class derives from
// Record<itself> and provides
//     static constexpr const char ClassName[], TableName[];
//     static std::span<const RecordColumn<Derived>> columns();  // column-name order
//
// Archive of a record: a CBOR map {"class": class name, "columns": {property
// name: value, ...}} holding the non-null columns (RecordValue.h gives the
// value forms). Archive of an array of records: a CBOR array of those maps.
// Decoding refuses an archive of another class and a value of the wrong kind
// for its column, since archives arrive from pasteboards; keys that name no
// property are ignored.
template<class Derived> class Record
{
public:
    // The column's value as a QVariant, invalid while it is null or when no
    // column has that property name.
    QVariant value(QAnyStringView property) const;
    // Sets the column; an invalid QVariant makes it null. False, changing
    // nothing, for an unknown property or a value of another kind.
    bool setValue(QAnyStringView property, const QVariant &value);

    // The column table entry of a property, or null.
    static const RecordColumn<Derived> *column(QAnyStringView property);

    QCborMap archive() const;
    static std::optional<Derived> unarchive(const QCborValue &archive, QDError *error = nullptr);

    static QByteArray archiveArray(const QList<Derived> &records);
    static std::optional<QList<Derived>> unarchiveArray(const QByteArray &data, QDError *error = nullptr);

protected:
    Record() = default;
};

namespace RecordError {
inline const QString Domain = QStringLiteral("CorvanRecord");
enum Code {
    Malformed = 1, // not CBOR, or not of the archive's shape
    WrongClass = 2, // the archive holds a record of another class
    WrongKind = 3, // a column's value is of another kind than the column's
};
} // namespace RecordError
