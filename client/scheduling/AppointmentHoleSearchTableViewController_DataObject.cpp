/*
 * Turns one free span into the texts a list shows, sorts and filters by, and into an unsaved
 * appointment. The string accessors all go through texts(), which builds the full set on the first
 * request and keeps it in the object. Building draws on sharedHoleTexts(), a single store used by
 * every span, so equal times, dates and names are formatted once. The kept set is dropped when a
 * new result arrives and is rebuilt when the current language differs from the one it was made in.
 */
#include "scheduling/AppointmentHoleSearchTableViewController_DataObject.h"

#include "text/LocalizedStrings.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDateTime>
#include <QDebug>
#include <QHash>

#include <utility>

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

// The texts that many spans share, made once per language: a week's
// hundreds of spans have a few dozen times of day, seven dates and a few
// locations and columns. A local date and time costs a look at the time
// zone each time it is made, and texts are asked for on every sort.
struct SharedHoleTexts
{
    // The language that all three maps were filled in; a request for another one empties them
    // together.
    QString languageCode;
    QHash<qint64, QString> clocks;
    // The weekday comes first and the date second, the order in which texts() unpacks the pair.
    QHash<QDate, std::pair<QString, QString>> days;
    QHash<QString, QString> unaccented;
};

// Hands out the one store, emptied first if it holds another language. The reference stays good,
// but its contents are replaced by the next call with a different code, so fetch it anew for each
// use. Nothing here locks it, so calls must stay on one thread.
SharedHoleTexts &sharedHoleTexts(const QString &languageCode)
{
    static SharedHoleTexts texts;
    if (texts.languageCode != languageCode) {
        texts = SharedHoleTexts();
        texts.languageCode = languageCode;
    }
    return texts;
}

// A time of day (minutes after midnight, 1440 the next midnight) as the
// clock shows it: the span's own minutes, on a day without a change of
// clocks.
QString clockText(SharedHoleTexts &texts, qint64 minutes)
{
    auto found = texts.clocks.constFind(minutes);
    if (found == texts.clocks.constEnd())
        found =
            texts.clocks.insert(minutes, KRDataToString::shortStyleTimeStringForDate(
                                             QDateTime(QDate(2001, 1, 15), QTime(0, 0)).addSecs(minutes * 60),
                                             texts.languageCode));
    // Returned as a copy: texts() asks for two times in one expression, and the second insertion
    // may move the entries of the hash.
    return *found;
}

// The weekday and the medium-style date.
std::pair<QString, QString> dayTexts(SharedHoleTexts &texts, const QDate &date)
{
    auto found = texts.days.constFind(date);
    if (found == texts.days.constEnd()) {
        // Noon stands for the day because some time zones change their clocks at midnight, and
        // that midnight then does not exist.
        const QDateTime noon = DateAdditions::corvanNoonOfDay(date);
        found =
            texts.days.insert(date, {DateAdditions::corvanLocalizedDayOfTheWeek(noon),
                                     KRDataToString::mediumStyleDateStringForDate(noon, texts.languageCode)});
    }
    return *found;
}

// A text without an unaccented form is kept as an empty string, so it too is worked out only once.
QString unaccentedText(SharedHoleTexts &texts, const QString &text)
{
    auto found = texts.unaccented.constFind(text);
    if (found == texts.unaccented.constEnd())
        found = texts.unaccented.insert(
            text, CorvanStringAdditions::corvanUnaccentedStringFromString(text).value_or(QString()));
    return *found;
}

} // namespace

// A column record without a row ID counts as no column, and texts() then falls back to the text
// for a missing name.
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

void AppointmentHoleSearchTableViewController_DataObject::setDataResult(
    std::shared_ptr<const QDResult> result)
{
    // texts() compares only the language, so without this reset a reused object would go on
    // showing the previous span's texts.
    m_texts.reset();
    KRDataObjectOf::setDataResult(std::move(result));
}

// Fills the kept set from the result when there is none for the current language. The returned
// reference holds until the next setDataResult() or a rebuild in another language, which is why
// the accessors return copies.
const AppointmentHoleSearchTableViewController_DataObject::Texts &
AppointmentHoleSearchTableViewController_DataObject::texts() const
{
    const QString language = holeLanguage();
    if (m_texts && m_texts->languageCode == language)
        return *m_texts;
    SharedHoleTexts &shared = sharedHoleTexts(language);
    Texts texts;
    texts.languageCode = language;
    const CorvanScheduleHolesResult *span = result();
    // Without a date the weekday, date and time span all stay empty. With a date but no start or
    // duration, only the time span does.
    if (span && span->date) {
        const auto [weekday, date] = dayTexts(shared, *span->date);
        texts.weekday = weekday;
        texts.date = date;
        if (span->startTime && span->duration) {
            // Both ends are minutes after midnight: a start of 555 and a duration of 45 give the
            // clock texts for 555 and 600, that is 9:15 and 10:00.
            const qint64 start = *span->startTime;
            texts.timespan = QStringLiteral("%1 - %2").arg(clockText(shared, start),
                                                           clockText(shared, start + *span->duration));
        }
    }
    const std::optional<CorvanLocation> place = location();
    texts.locationName =
        place ? KRDataToString::companyNameOrFullNameStringForCorvanContact(*place) : QString();
    // Covers both cases, no location at all and a location whose name comes out empty.
    if (texts.locationName.isEmpty())
        texts.locationName = holeText("locationUnknown");
    // Made after the fallback is chosen, so a row without a location name can still be sorted and
    // filtered by the text it shows.
    texts.unaccentedLocationName = unaccentedText(shared, texts.locationName);
    const std::optional<CorvanScheduleColumn> column = scheduleColumn();
    // The normalized label only decides whether there is a label; the text shown is the label as
    // stored.
    const std::optional<QString> label =
        column ? CorvanStringAdditions::corvanNomalizedStringFromString(column->label) : std::nullopt;
    texts.columnLabel = label ? *column->label : holeText("nameNotSet");
    texts.unaccentedColumnLabel = unaccentedText(shared, texts.columnLabel);
    m_texts = std::move(texts);
    return *m_texts;
}

QString AppointmentHoleSearchTableViewController_DataObject::weekdayString() const
{
    return texts().weekday;
}

QString AppointmentHoleSearchTableViewController_DataObject::dateString() const
{
    return texts().date;
}

QString AppointmentHoleSearchTableViewController_DataObject::timespanString() const
{
    return texts().timespan;
}

QString AppointmentHoleSearchTableViewController_DataObject::locationNameString() const
{
    return texts().locationName;
}

QString AppointmentHoleSearchTableViewController_DataObject::unaccentedLocationNameString() const
{
    return texts().unaccentedLocationName;
}

QString AppointmentHoleSearchTableViewController_DataObject::scheduleColumnLabelString() const
{
    return texts().columnLabel;
}

QString AppointmentHoleSearchTableViewController_DataObject::unaccentedScheduleColumnLabelString() const
{
    return texts().unaccentedColumnLabel;
}

// The first value found missing is logged and ends the attempt. Only four fields are filled in, so
// the patient, the staff member and the reason are left to whoever takes the template.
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

// The key strings must match the ones the list uses for its sorts and filters; a key not handled
// here goes to the base class.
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
        // The span's moment as minutes of the day count, so that one date's
        // spans stand in time order: an integer compares at once, where a
        // local date and time is worked out in the time zone each time.
        if (!result() || !result()->date)
            return QVariant();
        // Starts of 540 and 630 on one date lie 90 apart, and the next date's midnight comes one
        // after this date's minute 1439. A span without a start counts as starting at midnight.
        return result()->date->toJulianDay() * 1440 + result()->startTime.value_or(0);
    }
    return KRDataObject::valueForKey(key);
}

// The order of the values is the order of the exported columns. The unaccented forms are left out,
// as they serve only sorting and filtering.
std::optional<QStringList> AppointmentHoleSearchTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {weekdayString(), dateString(), timespanString(), locationNameString(),
                        scheduleColumnLabelString()};
}
