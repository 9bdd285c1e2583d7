#include "scheduling/CalendarConversions.h"

#include "records/CorvanAppointment.h"
#include "records/CorvanLocationAddress.h"
#include "records/CorvanLocationPhone.h"
#include "records/CorvanStaff.h"
#include "results/CorvanSummarizedAppointmentRowResult.h"
#include "support/QDError.h"
#include "support/Timestamp.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>

namespace {

const char ProductIdentifier[] = "//corvansw/corvan//Corvan v1.7//EN";

// A summary this long or longer is cut to its first SummaryCut characters
// (UTF-16 units, as every text length of the client) and "...".
constexpr qsizetype SummaryLimit = 255;
constexpr qsizetype SummaryCut = 250;

// The address and phone type whose entry the location line prefers.
constexpr qint32 PreferredDetailType = 1;

constexpr qint64 SecondsPerDay = 86400;
constexpr qint64 UnixEpochJulianDay = 2440588;

// Seconds since the epoch of a wall-clock time read as if it were UTC.
qint64 wallSeconds(QDate date, qint64 secondsOfDay)
{
    return (date.toJulianDay() - UnixEpochJulianDay) * SecondsPerDay + secondsOfDay;
}

// The moment a wall-clock time of the zone stands for, read as calendars read
// local times: a time that the zone skips (clocks set forward) takes the
// offset in force before the gap, so it moves forward as the clocks do; a
// time that comes twice (clocks set back) is its first occurrence.
qint64 utcSeconds(qint64 wall, const QTimeZone &zone)
{
    const auto offsetAt = [&zone](qint64 utc) {
        return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utc, Qt::UTC));
    };
    // No zone changes its offset twice within a few days, so the offsets a
    // day either side are the only candidates.
    const int before = offsetAt(wall - SecondsPerDay), after = offsetAt(wall + SecondsPerDay);
    const qint64 early = wall - before, late = wall - after;
    const bool earlyHolds = offsetAt(early) == before, lateHolds = offsetAt(late) == after;
    if (earlyHolds && lateHolds)
        return std::min(early, late);
    if (lateHolds)
        return late;
    return early;
}

qint64 utcSeconds(const Timestamp &timestamp, const QTimeZone &zone)
{
    return utcSeconds(wallSeconds(timestamp.date(), timestamp.microsecondsOfDay() / 1'000'000), zone);
}

icaltimetype icalTime(qint64 utc)
{
    return icaltime_from_timet_with_zone(time_t(utc), 0, icaltimezone_get_utc_timezone());
}

// A text as an iCalendar text value may hold it: line breaks of any form
// become line feeds (written "\n"), other control characters, which
// calendars refuse, are dropped; tabs stay.
QString calendarText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r') {
            out.append(QLatin1Char('\n'));
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n' || c == u'\t' || (c >= 0x20 && c != 0x7f)) {
            out.append(QChar(c));
        }
    }
    return out;
}

// The staff member's label and the reason joined by " - ", cut when long at
// the last character boundary within the cut, so that neither a surrogate
// pair nor a letter and its combining marks come apart.
QString summaryText(const std::optional<QString> &staffLabel, const std::optional<QString> &reason)
{
    QStringList parts;
    if (staffLabel && !staffLabel->isEmpty())
        parts.append(*staffLabel);
    if (reason && !reason->isEmpty())
        parts.append(*reason);
    QString summary = calendarText(parts.join(QStringLiteral(" - ")));
    if (summary.size() < SummaryLimit)
        return summary;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, summary);
    characters.setPosition(SummaryCut);
    if (!characters.isAtBoundary())
        characters.toPreviousBoundary();
    summary.truncate(std::max<qsizetype>(characters.position(), 0));
    return summary + QStringLiteral("...");
}

// The event status of an appointment status tag; none for an unknown tag.
icalproperty_status eventStatus(qint32 status)
{
    switch (status) {
    case 1: // unconfirmed
    case 8: // message left
        return ICAL_STATUS_TENTATIVE;
    case 2: // confirmed
    case 3: // in progress
    case 4: // completed
        return ICAL_STATUS_CONFIRMED;
    case 5: // missed
    case 6: // rescheduled
    case 7: // cancelled
        return ICAL_STATUS_CANCELLED;
    default:
        return ICAL_STATUS_NONE;
    }
}

void addProperty(icalcomponent *component, icalproperty *property)
{
    icalcomponent_add_property(component, property);
}

void addText(icalcomponent *component, icalproperty *(*make)(const char *), const QString &text)
{
    addProperty(component, make(text.toUtf8().constData()));
}

void addExtension(icalcomponent *event, const char *name, qint64 value)
{
    icalproperty *property = icalproperty_new_x(QByteArray::number(value).constData());
    icalproperty_set_x_name(property, name);
    addProperty(event, property);
}

// What a location's line needs of its details; fetched once per location and
// export.
struct LocationDetails
{
    bool readable = true;
    std::optional<QString> address;
    std::optional<QString> phoneNumber;
};

} // namespace

struct CalendarConversions::Export
{
    explicit Export(CorvanQueries &queries)
        : additions(queries)
    { }

    const LocationDetails &locationDetails(qint32 locationRowID)
    {
        auto found = locations.constFind(locationRowID);
        if (found != locations.constEnd())
            return *found;
        LocationDetails details;
        QDError error;
        const std::optional<CorvanLocationAddress> address =
            additions.locationAddressOfType(PreferredDetailType, locationRowID, true, &error);
        const std::optional<CorvanLocationPhone> phone =
            error.isNull() ? additions.locationPhoneOfType(PreferredDetailType, locationRowID, true, &error)
                           : std::nullopt;
        details.readable = error.isNull();
        if (address)
            details.address = KRDataToString::fullLinearAddressStringForCorvanAddress(*address);
        if (phone && phone->number && !phone->number->trimmed().isEmpty())
            details.phoneNumber = phone->number->trimmed();
        return *locations.insert(locationRowID, details);
    }

    CorvanQueryAdditions additions;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // One moment stamps every calendar of the export.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QHash<qint32, LocationDetails> locations;
};

void CalendarConversions::CalendarDeleter::operator()(icalcomponent *calendar) const
{
    icalcomponent_free(calendar);
}

CalendarConversions &CalendarConversions::sharedInstance()
{
    static CalendarConversions instance;
    return instance;
}

CalendarConversions::CalendarConversions()
{
    // libical reads its table of zones on first use; do it here, once, rather
    // than in two exporting threads at the same time.
    icaltimezone_get_utc_timezone();
}

std::optional<QList<QByteArray>>
CalendarConversions::icsDataArrayForCorvanAppointments(const QList<CorvanAppointment> &appointments,
                                                       CorvanQueries &queries) const
{
    return icsDataArray(
        CorvanQueryAdditions(queries).summarizedAppointmentRowResultsWithCorvanAppointments(appointments),
        queries);
}

std::optional<QList<QByteArray>> CalendarConversions::icsDataArrayForStaff(const CorvanStaff &staff,
                                                                           const QDate &startDate,
                                                                           const QDate &endDate,
                                                                           CorvanQueries &queries) const
{
    if (!startDate.isValid() || !endDate.isValid() || startDate > endDate || !staff.rowID)
        return std::nullopt;
    QList<QDate> days;
    for (QDate day = startDate; day <= endDate; day = day.addDays(1))
        days.append(day);
    return icsDataArray(
        CorvanQueryAdditions(queries).summarizedAppointmentRowResultsWithDates(days, staff.rowID), queries);
}

std::optional<QList<QByteArray>> CalendarConversions::icsDataArray(
    const std::optional<QList<std::shared_ptr<CorvanSummarizedAppointmentRowResult>>> &rows,
    CorvanQueries &queries) const
{
    if (!rows || rows->isEmpty())
        return std::nullopt;
    Export context(queries);
    QList<QByteArray> out;
    out.reserve(rows->size());
    for (const std::shared_ptr<CorvanSummarizedAppointmentRowResult> &row : *rows) {
        const Calendar calendar = calendarFor(*row, context);
        if (!calendar)
            continue;
        char *text = icalcomponent_as_ical_string_r(calendar.get());
        if (text && *text)
            out.append(QByteArray(text));
        icalmemory_free_buffer(text);
    }
    return out;
}

CalendarConversions::Calendar CalendarConversions::calendarObjectForSummarizedAppointmentRowResult(
    const CorvanSummarizedAppointmentRowResult &result, CorvanQueries &queries) const
{
    Export context(queries);
    return calendarFor(result, context);
}

CalendarConversions::Calendar
CalendarConversions::calendarFor(const CorvanSummarizedAppointmentRowResult &result, Export &context) const
{
    const CorvanAppointment &appointment = result.appointment;
    if (!appointment.rowID)
        return nullptr;

    // The location line: the location's address (and phone), else its name
    // and the column's label.
    std::optional<QString> location;
    if (appointment.scheduleColumnID) {
        const LocationDetails *details =
            result.location.rowID ? &context.locationDetails(*result.location.rowID) : nullptr;
        if (details && !details->readable)
            return nullptr;
        if (details && details->address) {
            location = details->phoneNumber
                           ? *details->address + QStringLiteral("   ") + *details->phoneNumber
                           : *details->address;
        } else {
            location = KRDataToString::companyNameOrFullNameStringForCorvanContact(result.location)
                       + QLatin1Char('(') + result.scheduleColumn.label.value_or(QString())
                       + QLatin1Char(')');
        }
    }

    Calendar calendar(icalcomponent_new_vcalendar());
    addProperty(calendar.get(), icalproperty_new_version("2.0"));
    addProperty(calendar.get(), icalproperty_new_prodid(ProductIdentifier));
    icalcomponent *event = icalcomponent_new_vevent();

    const icaltimetype now = icalTime(context.now);
    addProperty(event, icalproperty_new_dtstamp(now));
    if (appointment.dateCreated && !appointment.dateCreated->isNull())
        addProperty(event,
                    icalproperty_new_created(icalTime(utcSeconds(*appointment.dateCreated, context.zone))));
    if (appointment.dateModified && !appointment.dateModified->isNull())
        addProperty(event, icalproperty_new_lastmodified(
                               icalTime(utcSeconds(*appointment.dateModified, context.zone))));
    if (appointment.date && appointment.date->isValid() && appointment.startTime) {
        const qint64 wallStart = wallSeconds(*appointment.date, qint64(*appointment.startTime) * 60);
        const qint64 start = utcSeconds(wallStart, context.zone);
        addProperty(event, icalproperty_new_dtstart(icalTime(start)));
        // A calendar refuses an event that ends before it starts, so a zero
        // or negative duration writes no end.
        if (appointment.duration && *appointment.duration > 0) {
            const qint64 length = qint64(*appointment.duration) * 60;
            qint64 end = utcSeconds(wallStart + length, context.zone);
            // A start in the skipped hour moved forward; an end that the move
            // overtook keeps the appointment's length.
            if (end <= start)
                end = start + length;
            addProperty(event, icalproperty_new_dtend(icalTime(end)));
        }
    }
    addText(event, icalproperty_new_summary, summaryText(result.staff.label, appointment.reason));
    if (location)
        addText(event, icalproperty_new_location, calendarText(*location));
    addProperty(event, icalproperty_new_categories("APPOINTMENT"));
    addProperty(event, icalproperty_new_class(ICAL_CLASS_PUBLIC));
    if (const icalproperty_status status =
            appointment.status ? eventStatus(*appointment.status) : ICAL_STATUS_NONE;
        status != ICAL_STATUS_NONE) {
        addProperty(event, icalproperty_new_status(status));
        if (*appointment.status == 4 && appointment.statusDateModified
            && !appointment.statusDateModified->isNull())
            addProperty(event, icalproperty_new_completed(
                                   icalTime(utcSeconds(*appointment.statusDateModified, context.zone))));
    }
    addProperty(event, icalproperty_new_transp(ICAL_TRANSP_OPAQUE));
    addProperty(event, icalproperty_new_sequence(0));
    char *stamp = icaltime_as_ical_string_r(now);
    addProperty(event, icalproperty_new_uid((QByteArray(stamp) + "-CorvanAppointmentRowID-"
                                             + QByteArray::number(*appointment.rowID))
                                                .constData()));
    icalmemory_free_buffer(stamp);
    addExtension(event, "X-CORVAN-APPOINTMENT-ROW-ID", *appointment.rowID);
    if (appointment.patientID)
        addExtension(event, "X-CORVAN-APPOINTMENT-PATIENT-ID", *appointment.patientID);
    if (appointment.staffID)
        addExtension(event, "X-CORVAN-APPOINTMENT-STAFF-ID", *appointment.staffID);
    if (result.location.rowID)
        addExtension(event, "X-CORVAN-APPOINTMENT-LOCATION-ID", *result.location.rowID);

    icalcomponent_add_component(calendar.get(), event);
    return calendar;
}
