#pragma once

#include "records/RecordColumn.h"
#include "records/RecordValue.h"

#include <QCborValue>
#include <QVariant>
#include <QtGlobal>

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
