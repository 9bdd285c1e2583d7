/*
 * Wraps an appointment as drag data and reads the first appointment or recall back out of such
 * data. Both record kinds share one path: firstOnPasteboard() checks the format, firstArchived()
 * checks size and structure, and the record's own unarchive() decides on its contents. A failure
 * at any stage gives nullopt.
 */
#include "AppointmentPasteboard.h"

#include <QCborArray>
#include <QCborParserError>
#include <QCborValue>
#include <QMimeData>

namespace AppointmentPasteboard {

namespace {

template<class Record> std::optional<Record> firstArchived(const QByteArray &payload)
{
    // The size is tested before parsing, so an oversized payload costs no decoding; exactly
    // 1048576 bytes still pass.
    if (payload.isEmpty() || payload.size() > MaximumPayloadBytes)
        return std::nullopt;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(payload, &error);
    if (error.error != QCborError::NoError || !value.isArray())
        return std::nullopt;
    const QCborArray array = value.toArray();
    if (array.isEmpty())
        return std::nullopt;
    // Later elements are not unarchived, so a malformed second record does not spoil the first.
    return Record::unarchive(array.first());
}

template<class Record> std::optional<Record> firstOnPasteboard(const QMimeData *mimeData, const QString &type)
{
    if (!mimeData || !mimeData->hasFormat(type))
        return std::nullopt;
    return firstArchived<Record>(mimeData->data(type));
}

} // namespace

std::optional<CorvanAppointment> decodeFirst(const QByteArray &payload)
{
    return firstArchived<CorvanAppointment>(payload);
}

std::optional<CorvanAppointmentRecall> decodeFirstRecall(const QByteArray &payload)
{
    return firstArchived<CorvanAppointmentRecall>(payload);
}

bool hasRecalls(const QMimeData *mimeData)
{
    // Looks at the format alone; firstRecall() can still return nullopt for the same data.
    return mimeData && mimeData->hasFormat(AppointmentRecallArrayType);
}

std::optional<CorvanAppointmentRecall> firstRecall(const QMimeData *mimeData)
{
    return firstOnPasteboard<CorvanAppointmentRecall>(mimeData, AppointmentRecallArrayType);
}

QMimeData *mimeDataWithAppointment(const CorvanAppointment &appointment)
{
    auto *mimeData = new QMimeData;
    mimeData->setData(AppointmentArrayType, CorvanAppointment::archiveArray({appointment}));
    return mimeData;
}

bool hasAppointments(const QMimeData *mimeData)
{
    return mimeData && mimeData->hasFormat(AppointmentArrayType);
}

std::optional<CorvanAppointment> firstAppointment(const QMimeData *mimeData)
{
    return firstOnPasteboard<CorvanAppointment>(mimeData, AppointmentArrayType);
}

} // namespace AppointmentPasteboard
