#pragma once

#include "records/CorvanAppointment.h"
#include "records/CorvanAppointmentTemplate.h"
#include "records/CorvanLocation.h"
#include "records/CorvanStaff.h"

#include <QColor>

#include <concepts>
#include <optional>

// The colours of the calendar, shared by every calendar screen and by the
// scheduling screens: the colour of an appointment status, the colour a staff
// member, an appointment, an appointment template or a location carries, the
// writing of such a colour back into a record, and the black or white text
// that reads on a background.
//
// A record has a colour only when all three of colorRed, colorGreen and
// colorBlue are set; alpha is not stored, so a colour read back is opaque.

// The colour of appointment status 1 to 8 (unconfirmed, confirmed, in
// progress, completed, missed, rescheduled, cancelled, message left) at the
// given alpha; none for no status and for any other number.
std::optional<QColor> AppointmentStatusColor(std::optional<qint64> status, double alpha);

// White on backgrounds whose red + green + blue is below 1.5, else black;
// alpha plays no part.
QColor ContrastingLabelColor(const QColor &color);

// The four kinds of record that carry a colour (and classes derived from
// them).
template<class R>
concept CorvanColoredRecord =
    std::derived_from<R, CorvanStaff> || std::derived_from<R, CorvanAppointment> || std::derived_from<
        R, CorvanAppointmentTemplate> || std::derived_from<R, CorvanLocation>;

namespace CalendarColorsDetail {
std::optional<QColor> colorFromComponents(const std::optional<Decimal> &red,
                                          const std::optional<Decimal> &green,
                                          const std::optional<Decimal> &blue);
// The colour's red, green and blue as stored decimals (see SetColorForRecord).
struct StoredComponents
{
    Decimal red, green, blue;
};
StoredComponents storedComponents(const QColor &color);
} // namespace CalendarColorsDetail

// The record's colour: none for no record, for a record of a kind without a
// colour and when any of the three components is missing. Each component is
// read at single precision.
template<class R> std::optional<QColor> ColorForRecord(const R *record)
{
    if constexpr (CorvanColoredRecord<R>) {
        if (!record)
            return std::nullopt;
        return CalendarColorsDetail::colorFromComponents(record->colorRed, record->colorGreen,
                                                         record->colorBlue);
    } else {
        return std::nullopt;
    }
}

// Writes the colour into the record (nothing into the database; the caller
// hands the old and the new record to the table's update). No colour removes
// all three components; alpha is dropped. Each component is stored as the
// shortest decimal that reads back as the same colour, so 0.5 stays 0.5 and
// a colour written and read again is the very colour. A record of a kind
// without a colour, or no record, is left alone.
template<class R> void SetColorForRecord(const std::optional<QColor> &color, R *record)
{
    if constexpr (CorvanColoredRecord<R>) {
        if (!record)
            return;
        if (!color || !color->isValid()) {
            record->colorRed.reset();
            record->colorGreen.reset();
            record->colorBlue.reset();
            return;
        }
        CalendarColorsDetail::StoredComponents stored = CalendarColorsDetail::storedComponents(*color);
        record->colorRed = std::move(stored.red);
        record->colorGreen = std::move(stored.green);
        record->colorBlue = std::move(stored.blue);
    } else {
        (void)color;
        (void)record;
    }
}

// The same two functions under names that say which record the caller
// passes; none of them checks the kind.
template<class R> std::optional<QColor> ColorForStaff(const R *staff)
{
    return ColorForRecord(staff);
}
template<class R> std::optional<QColor> ColorForAppointment(const R *appointment)
{
    return ColorForRecord(appointment);
}
template<class R> std::optional<QColor> ColorForAppointmentTemplate(const R *appointmentTemplate)
{
    return ColorForRecord(appointmentTemplate);
}
template<class R> std::optional<QColor> ColorForLocation(const R *location)
{
    return ColorForRecord(location);
}
template<class R> void SetColorForStaff(const std::optional<QColor> &color, R *staff)
{
    SetColorForRecord(color, staff);
}
template<class R> void SetColorForAppointment(const std::optional<QColor> &color, R *appointment)
{
    SetColorForRecord(color, appointment);
}
template<class R>
void SetColorForAppointmentTemplate(const std::optional<QColor> &color, R *appointmentTemplate)
{
    SetColorForRecord(color, appointmentTemplate);
}
template<class R> void SetColorForLocation(const std::optional<QColor> &color, R *location)
{
    SetColorForRecord(color, location);
}
