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
