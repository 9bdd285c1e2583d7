#pragma once

#include <QAnyStringView>
#include <QtGlobal>

#include <optional>

class QCborValue;
class QVariant;

// One entry of a result class's property table, in declared order: the
// property's name and either the table of the record it holds or the type OID
// of its value (support/TypeOid.h), with the accessors of the member.
template<class Result> struct ResultProperty
{
    const char *name;
    // The record's table; null for a value property.
    const char *tableName;
    // The value's type OID; 0 for a record property.
    quint32 typeOid;
    // The record (as a QVariant holding the record) or the value; an invalid
    // QVariant while a value is null.
    QVariant (*value)(const Result &result);
    // A column of the record by its property name, nothing when the record
    // has no such column; null for a value property.
    std::optional<QVariant> (*columnValue)(const Result &result, QAnyStringView column);
    // The archive form; an undefined value while a value is null.
    QCborValue (*archive)(const Result &result);
    // False, leaving the result unchanged, when the value is of another kind.
    bool (*unarchive)(Result &result, const QCborValue &value);

    bool isRecord() const { return tableName != nullptr; }
};
