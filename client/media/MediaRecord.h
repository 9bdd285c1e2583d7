#pragma once

#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanInsuranceClaimAttachment.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanLocation.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanOfficeFileNode.h"
#include "records/CorvanPatientEvent.h"
#include "records/CorvanPatientEventAttachment.h"
#include "records/CorvanPatientMedia.h"
#include "records/CorvanPatientTransactionAttachment.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPracticeData.h"
#include "records/CorvanProduct.h"
#include "records/CorvanQuoteAttachment.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanReminderAttachment.h"
#include "records/CorvanSupplier.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <variant>

// A record the media store writes a blob or media item into: a media item or
// the practice record (which receive blob IDs), or one of the owners of a
// media item (which receive its row ID). std::monostate stands for none.
//
// The owners come in the order in which the owner write tells them apart.
using MediaRecord =
    std::variant<std::monostate, CorvanProduct, CorvanPerson, CorvanInsuranceCompany, CorvanSupplier,
                 CorvanReferrer, CorvanLocation, CorvanInsuranceClaim, CorvanPatientEventAttachment,
                 CorvanPatientTransactionAttachment, CorvanQuoteAttachment, CorvanReminderAttachment,
                 CorvanInsuranceClaimAttachment, CorvanPatientMedia, CorvanPatientEvent, CorvanOfficeFileNode,
                 CorvanMetablob, CorvanPracticeData>;

namespace MediaRecords {

inline bool isNone(const MediaRecord &record)
{
    return std::holds_alternative<std::monostate>(record);
}

// The record of that class, or null.
template<class R> const R *as(const MediaRecord &record)
{
    return std::get_if<R>(&record);
}

// The class name ("CorvanPerson"); empty for none.
QString className(const MediaRecord &record);
// The class name and the non-null columns, for log lines.
QString description(const MediaRecord &record);

// Whether the record's class has a column of that property name.
bool hasProperty(const MediaRecord &record, const QString &property);
// The column's value; invalid when null or not a column.
QVariant value(const MediaRecord &record, const QString &property);
// Sets the column; false, changing nothing, for an unknown property or a
// value of another kind.
bool setValue(MediaRecord &record, const QString &property, const QVariant &value);
// The row ID; none for a record not yet stored and for a class without one
// (the practice record).
std::optional<qint32> rowID(const MediaRecord &record);

} // namespace MediaRecords
