#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>

#include <memory>
#include <optional>

class CorvanAppointment;
class CorvanQueries;
class CorvanStaff;
class CorvanSummarizedAppointmentRowResult;
typedef struct icalcomponent_impl icalcomponent;

// Appointments as iCalendar data (RFC 5545, version 2.0) for the patients'
// own calendars: one calendar text per appointment holding one event, in
// UTF-8 with CR LF line ends, text values escaped and lines folded at 75
// octets, never inside a character. The confirmation e-mails and text
// messages attach the text of their appointment; the chart export writes one
// file per appointment of the patient.
//
// Times are written in UTC. An appointment's start and end are its date and
// minutes on the workstation's wall clock (so a daylight-saving day comes out
// right), read as calendars read local times: a time that the clocks skip
// moves forward with them, a time that comes twice is its first occurrence.
// The creation, modification and completion times are the server's local
// timestamps, read the same way.
//
// Everything runs on the calling thread, the lookups too (on the main session
// from the main thread, on a pooled session from any other), so a worker
// thread may export; the object holds no state.
class CalendarConversions
{
public:
    static CalendarConversions &sharedInstance();

    struct CalendarDeleter
    {
        void operator()(icalcomponent *calendar) const;
    };
    // A VCALENDAR component with its one VEVENT.
    using Calendar = std::unique_ptr<icalcomponent, CalendarDeleter>;

    // The data of the appointments found by their row IDs, in ascending
    // appointment time whatever the order given; records without a row ID are
    // left out. None when the lookup fails or finds no appointment. An
    // appointment whose location details cannot be read is left out.
    std::optional<QList<QByteArray>>
    icsDataArrayForCorvanAppointments(const QList<CorvanAppointment> &appointments,
                                      CorvanQueries &queries) const;
    // The data of the staff member's appointments on every day from the first
    // date to the last, both included, in ascending time. None when a date is
    // missing, the first lies after the last, the staff member has no row ID,
    // or the lookup fails or finds nothing.
    std::optional<QList<QByteArray>> icsDataArrayForStaff(const CorvanStaff &staff, const QDate &startDate,
                                                          const QDate &endDate, CorvanQueries &queries) const;

    // The calendar of one summary row; null when the appointment has no row ID
    // or its location details cannot be read (their queries run on `queries`).
    Calendar
    calendarObjectForSummarizedAppointmentRowResult(const CorvanSummarizedAppointmentRowResult &result,
                                                    CorvanQueries &queries) const;

private:
    CalendarConversions();
    struct Export;

    std::optional<QList<QByteArray>>
    icsDataArray(const std::optional<QList<std::shared_ptr<CorvanSummarizedAppointmentRowResult>>> &rows,
                 CorvanQueries &queries) const;
    Calendar calendarFor(const CorvanSummarizedAppointmentRowResult &result, Export &context) const;
};
