#pragma once

#include "records/CorvanAppointment.h"
#include "records/CorvanAppointmentRecall.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QMimeData;

// Appointments on the move between the grid and the appointment well: an
// array of archived appointment records, written as CBOR under the
// program's private type name. A drag may come from anywhere, so reading
// it is strict: a bounded CBOR array whose first element is an archived
// appointment (its class named, each column's value of the column's kind);
// only that first record is taken.
namespace AppointmentPasteboard {

inline const QString AppointmentArrayType =
    QStringLiteral("com.corvan.Corvan.CorvanAppointmentArchivedArrayPboardType");

// Recalls on the move from the recall list, archived the same way.
inline const QString AppointmentRecallArrayType =
    QStringLiteral("com.corvan.Corvan.CorvanAppointmentRecallArchivedArrayPboardType");

// Payloads larger than this are refused unread.
inline constexpr qsizetype MaximumPayloadBytes = 1 << 20;

// The payload is CorvanAppointment::archiveArray of the appointments; this
// reads its first record alone.
std::optional<CorvanAppointment> decodeFirst(const QByteArray &payload);

// New drag data holding the appointment (the caller owns it).
QMimeData *mimeDataWithAppointment(const CorvanAppointment &appointment);
bool hasAppointments(const QMimeData *mimeData);
std::optional<CorvanAppointment> firstAppointment(const QMimeData *mimeData);

// The first recall of a recall payload, read as strictly.
std::optional<CorvanAppointmentRecall> decodeFirstRecall(const QByteArray &payload);
bool hasRecalls(const QMimeData *mimeData);
std::optional<CorvanAppointmentRecall> firstRecall(const QMimeData *mimeData);

} // namespace AppointmentPasteboard
