#include "scheduling/AppointmentHoleSearchTableViewController_DataObject.h"

#include "text/LocalizedStrings.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDateTime>
#include <QDebug>

namespace {

QString holeText(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

QString holeLanguage()
{
    return LocalizedStrings::sharedInstance()->currentLanguageCode();
}

// A time of day as the clock shows it, for display only.
QDateTime holeClock(const QDate &date, qint64 minutes)
{
    return QDateTime(date, QTime(0, 0)).addSecs(minutes * 60);
}

} // namespace

std::optional<CorvanScheduleColumn>
AppointmentHoleSearchTableViewController_DataObject::scheduleColumn() const
{
    return result() && result()->scheduleColumn.rowID ? std::optional(result()->scheduleColumn)
                                                      : std::nullopt;
}

std::optional<CorvanLocation> AppointmentHoleSearchTableViewController_DataObject::location() const
{
    return result() && result()->location.rowID ? std::optional(result()->location) : std::nullopt;
}

QString AppointmentHoleSearchTableViewController_DataObject::weekdayString() const
{
    if (!result() || !result()->date)
        return QString();
    return DateAdditions::corvanLocalizedDayOfTheWeek(DateAdditions::corvanNoonOfDay(*result()->date));
}

QString AppointmentHoleSearchTableViewController_DataObject::dateString() const
{
    if (!result() || !result()->date)
        return QString();
    return KRDataToString::mediumStyleDateStringForDate(DateAdditions::corvanNoonOfDay(*result()->date),
                                                        holeLanguage());
}

QString AppointmentHoleSearchTableViewController_DataObject::timespanString() const
{
    if (!result() || !result()->date || !result()->startTime || !result()->duration)
        return QString();
    const QDate date = *result()->date;
    const qint64 start = *result()->startTime;
    return QStringLiteral("%1 - %2").arg(
        KRDataToString::shortStyleTimeStringForDate(holeClock(date, start), holeLanguage()),
        KRDataToString::shortStyleTimeStringForDate(holeClock(date, start + *result()->duration),
                                                    holeLanguage()));
}

QString AppointmentHoleSearchTableViewController_DataObject::locationNameString() const
{
    const std::optional<CorvanLocation> place = location();
    const QString name =
        place ? KRDataToString::companyNameOrFullNameStringForCorvanContact(*place) : QString();
    return name.isEmpty() ? holeText("locationUnknown") : name;
}

QString AppointmentHoleSearchTableViewController_DataObject::unaccentedLocationNameString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(locationNameString()).value_or(QString());
}

QString AppointmentHoleSearchTableViewController_DataObject::scheduleColumnLabelString() const
{
    const std::optional<CorvanScheduleColumn> column = scheduleColumn();
    const std::optional<QString> label =
        column ? CorvanStringAdditions::corvanNomalizedStringFromString(column->label) : std::nullopt;
    return label ? *column->label : holeText("nameNotSet");
}

QString AppointmentHoleSearchTableViewController_DataObject::unaccentedScheduleColumnLabelString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(scheduleColumnLabelString())
        .value_or(QString());
}

std::optional<CorvanAppointment>
AppointmentHoleSearchTableViewController_DataObject::appointmentTemplate() const
{
    const CorvanScheduleHolesResult *span = result();
    if (!span || !span->date) {
        qWarning() << "Appointment has no date";
        return std::nullopt;
    }
    if (!span->duration) {
        qWarning() << "Appointment has no duration";
        return std::nullopt;
    }
    if (!span->startTime) {
        qWarning() << "Appointment has no startTime";
        return std::nullopt;
    }
    if (!span->scheduleColumnID) {
        qWarning() << "Appointment has no scheduleColumnID";
        return std::nullopt;
    }
    CorvanAppointment appointment;
    appointment.date = span->date;
    appointment.duration = span->duration;
    appointment.startTime = span->startTime;
    appointment.scheduleColumnID = span->scheduleColumnID;
    return appointment;
}

QVariant AppointmentHoleSearchTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("weekdayString"))
        return weekdayString();
    if (key == QLatin1String("dateString"))
        return dateString();
    if (key == QLatin1String("timespanString"))
        return timespanString();
    if (key == QLatin1String("locationNameString"))
        return locationNameString();
    if (key == QLatin1String("unaccentedLocationNameString"))
        return unaccentedLocationNameString();
    if (key == QLatin1String("scheduleColumnLabelString"))
        return scheduleColumnLabelString();
    if (key == QLatin1String("unaccentedScheduleColumnLabelString"))
        return unaccentedScheduleColumnLabelString();
    if (key == QLatin1String("spanMoment")) {
        // The span's moment, so that one date's spans stand in time order.
        if (!result() || !result()->date)
            return QVariant();
        return holeClock(*result()->date, result()->startTime.value_or(0));
    }
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> AppointmentHoleSearchTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {weekdayString(), dateString(), timespanString(), locationNameString(),
                        scheduleColumnLabelString()};
}
