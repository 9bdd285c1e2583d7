/*
 * Turns one query result, a recall with its patient, staff member and last appointment, into the
 * texts, colour and status that the list shows. The accessors return none when there is no result,
 * and the joined records also when they lack a rowID. hasFutureAppointment and isExpired build on
 * these, and the status and colour build on them in turn. valueForKey offers the same values by
 * name.
 */
#include "scheduling/AppointmentRecallListTableViewController_DataObject.h"

#include "support/PlaceholderFormatter.h"
#include "support/Timestamp.h"
#include "text/LocalizedStrings.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

using RecallRow = AppointmentRecallListTableViewController_DataObject;

namespace {

bool isBlank(const QString &text)
{
    return !CorvanStringAdditions::corvanNomalizedStringFromString(text).has_value();
}

} // namespace

QString RecallRow::languageCode() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->currentLanguageCode() : QString();
}

// Without shared strings the key itself is shown, so a label is never dropped.
QString RecallRow::text(const char *key) const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings
               ? strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode())
               : QString::fromLatin1(key);
}

// Unlike the joined records, the recall is returned even without a rowID, so callers that write to
// the database check it themselves.
std::optional<CorvanAppointmentRecall> RecallRow::appointmentRecall() const
{
    return result() ? std::optional<CorvanAppointmentRecall>(result()->appointmentRecall) : std::nullopt;
}

std::optional<CorvanAppointment> RecallRow::lastAppointment() const
{
    if (!result() || !result()->appointment.rowID)
        return std::nullopt;
    return result()->appointment;
}

std::optional<CorvanPerson> RecallRow::person() const
{
    if (!result() || !result()->person.rowID)
        return std::nullopt;
    return result()->person;
}

std::optional<CorvanStaff> RecallRow::staff() const
{
    if (!result() || !result()->staff.rowID)
        return std::nullopt;
    return result()->staff;
}

std::optional<QDate> RecallRow::recallDate() const
{
    // The day alone counts; the column keeps a time of day that means nothing.
    const std::optional<Timestamp> &stored = result() ? result()->appointmentRecall.recallDate : std::nullopt;
    return stored ? std::optional<QDate>(stored->date()) : std::nullopt;
}

std::optional<QString> RecallRow::recallDateString() const
{
    const std::optional<QDate> date = recallDate();
    if (!date)
        return std::nullopt;
    return PlaceholderFormatter::format(
        QStringLiteral("%@: %@"),
        {text("recallLabel"), KRDataToString::mediumStyleDateStringForDate(
                                  DateAdditions::corvanNoonOfDay(*date), languageCode())});
}

// Always gives a text: a missing appointment and one without a date both read as "none found".
QString RecallRow::lastAppointmentDateString() const
{
    const std::optional<CorvanAppointment> appointment = lastAppointment();
    if (!appointment || !appointment->date)
        return text("noneFound");
    return KRDataToString::mediumStyleDateStringForDate(DateAdditions::corvanNoonOfDay(*appointment->date),
                                                        languageCode());
}

// None means that the recall has no patient record; a patient whose name is blank gets the "name
// not set" text instead.
std::optional<QString> RecallRow::patientNameString() const
{
    const std::optional<CorvanPerson> patient = person();
    if (!patient)
        return std::nullopt;
    const QString name = KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(*patient);
    return isBlank(name) ? text("nameNotSet") : name;
}

std::optional<QString> RecallRow::staffLabelString() const
{
    const std::optional<CorvanStaff> member = staff();
    if (!member)
        return std::nullopt;
    return member->label && !isBlank(*member->label) ? *member->label : text("nameNotSet");
}

std::optional<QString> RecallRow::unaccentedPatientNameString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(patientNameString());
}

std::optional<QString> RecallRow::unaccentedStaffLabelString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(staffLabelString());
}

// The appointment is compared with the recall date, not with today. For a recall of 10 May, an
// appointment on 10 May or later counts, even once it is past; one on 9 May does not.
bool RecallRow::hasFutureAppointment() const
{
    // Calendar days compare as their noons would: the appointment's time of
    // day never decides.
    const std::optional<QDate> recall = recallDate();
    const std::optional<CorvanAppointment> appointment = lastAppointment();
    return recall && appointment && appointment->date && *recall <= *appointment->date;
}

// A recall dated today is not yet expired; it is from tomorrow on, unless an appointment has
// answered it. Without a recall date it never expires.
bool RecallRow::isExpired(const QDate &today) const
{
    const std::optional<QDate> recall = recallDate();
    return !hasFutureAppointment() && recall && *recall < today;
}

// None lets the painter keep its normal text colour.
std::optional<QColor> RecallRow::recallDateStringColor() const
{
    return isExpired() ? std::optional<QColor>(CorvanColors::corvanExpiredColor()) : std::nullopt;
}

// None covers a recall that is due today or later as well as one without a date.
RecallRow::RecallStatus RecallRow::recallStatus() const
{
    if (hasFutureAppointment())
        return RecallStatus::Answered;
    return isExpired() ? RecallStatus::Expired : RecallStatus::None;
}

// The names here are used by the list's sort choices, search templates and column, so they must
// change together. Missing values become invalid variants, and unknown keys go to the base class.
QVariant RecallRow::valueForKey(const QString &key) const
{
    const auto optional = [](const std::optional<QString> &value) {
        return value ? QVariant(*value) : QVariant();
    };
    if (key == QLatin1String("recallDate")) {
        const std::optional<QDate> date = recallDate();
        // The date is given as a QDate and not as text, so it compares by calendar order whatever
        // the language.
        return date ? QVariant(*date) : QVariant();
    }
    if (key == QLatin1String("recallDateString"))
        return optional(recallDateString());
    if (key == QLatin1String("lastAppointmentDateString"))
        return lastAppointmentDateString();
    if (key == QLatin1String("patientNameString"))
        return optional(patientNameString());
    if (key == QLatin1String("staffLabelString"))
        return optional(staffLabelString());
    if (key == QLatin1String("unaccentedPatientNameString"))
        return optional(unaccentedPatientNameString());
    if (key == QLatin1String("unaccentedStaffLabelString"))
        return optional(unaccentedStaffLabelString());
    if (key == QLatin1String("hasFutureAppointment"))
        return hasFutureAppointment();
    if (key == QLatin1String("isExpired"))
        return isExpired();
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> RecallRow::csvFriendlyStringData() const
{
    // Missing values become empty cells, so a row has five cells in the same order.
    return QStringList {prefixedRowIDString().value_or(QString()), patientNameString().value_or(QString()),
                        recallDateString().value_or(QString()), lastAppointmentDateString(),
                        staffLabelString().value_or(QString())};
}
