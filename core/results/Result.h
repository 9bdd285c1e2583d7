#pragma once

#include "database/QDResult.h"
#include "results/ResultProperty.h"

#include <QAnyStringView>

#include <optional>
#include <span>

class QCborMap;
class QCborValue;
class QDError;

// What every generated result class of the named queries has besides its
// members. A result class derives from Result<itself> and provides
//     static constexpr const char ClassName[];
//     static const QList<QDResult_FieldDescription> &desiredFieldDescriptions();
//     static std::span<const ResultProperty<Derived>> properties();   // declared order
//     friend bool operator==(const Derived &, const Derived &);
//
// Its members are the properties in declared order: one record per table
// whose columns the query returns (named after the table, every wanted
// column filled, the others null), then one std::optional per computed value
// (named after the result column). A result built from a row holds a record
// in every record property, all columns null where an outer join found no
// row.
//
// Key access: value("person") gives the record, value("balance") the value,
// value("person.nameLast") a column of a record; any other key ends in
// valueForUndefinedKey.
//
// Archive: a CBOR map {"class": class name, "properties": {property name:
// value, ...}}; records in their own archive form, values as records archive
// their columns (RecordValue.h), null values left out. Decoding refuses an
// archive of another class and a value of the wrong kind, since archives
// may arrive from outside; keys that name no property are ignored.
template<class Derived> class Result : public QDResult
{
public:
    QVariant value(const QString &key) const override;
    bool hasProperty(const QString &key) const override { return property(key) != nullptr; }
    bool isEqual(const QDResult *other) const override;

    QCborMap archive() const;
    static std::optional<Derived> unarchive(const QCborValue &archive, QDError *error = nullptr);

    // The property table entry of a name, or null.
    static const ResultProperty<Derived> *property(QAnyStringView name);

protected:
    Result() = default;
    Result(const Result &) = default;
    Result &operator=(const Result &) = default;
};

namespace ResultError {
inline const QString Domain = QStringLiteral("CorvanResult");
enum Code {
    Malformed = 1, // not of the archive's shape
    WrongClass = 2, // the archive holds a result of another class
    WrongKind = 3, // a property's value is of another kind than the property's
};
} // namespace ResultError
