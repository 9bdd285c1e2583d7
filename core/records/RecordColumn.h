#pragma once

#include "records/RecordValue.h"

#include <QCborValue>
#include <QVariant>
#include <QtGlobal>

// One entry of a record class's column table: the column's name, the
// record's property name, the column's type OID (support/TypeOid.h) and the
// accessors of the member that holds it. A column's value is an invalid
// QVariant (and no archive entry) while the column is null.
template<class Record> struct RecordColumn
{
    const char *name;
    const char *property;
    quint32 typeOid;
    QVariant (*value)(const Record &record);
    // False, leaving the record unchanged, when the value is of another kind.
    bool (*setValue)(Record &record, const QVariant &value);
    // The archive form of the value; an undefined value while it is null.
    QCborValue (*archive)(const Record &record);
    // False, leaving the record unchanged, when the value is of another kind.
    bool (*unarchive)(Record &record, const QCborValue &value);
};

// The accessors of one member (which may be a member of a base class, such as
// a contact interface), for the generated column tables:
//     RecordField<CorvanProduct, &CorvanProduct::code>::column("code", "code", TypeOid::Text)
template<class Record, auto Member> struct RecordField
{
    static QVariant value(const Record &record) { return RecordValue::toVariant(record.*Member); }
    static bool setValue(Record &record, const QVariant &value)
    {
        return RecordValue::fromVariant(value, record.*Member);
    }
    static QCborValue archive(const Record &record) { return RecordValue::toCbor(record.*Member); }
    static bool unarchive(Record &record, const QCborValue &value)
    {
        return RecordValue::fromCbor(value, record.*Member);
    }

    static constexpr RecordColumn<Record> column(const char *name, const char *property, quint32 typeOid)
    {
        return {name, property, typeOid, &value, &setValue, &archive, &unarchive};
    }
};
