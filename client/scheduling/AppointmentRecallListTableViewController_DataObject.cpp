#include "scheduling/AppointmentRecallListTableViewController_DataObject.h"

#include "support/PlaceholderFormatter.h"
#include "support/Timestamp.h"
#include "text/LocalizedStrings.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

using Row = AppointmentRecallListTableViewController_DataObject;

namespace {

bool isBlank(const QString &text)
{
    return !CorvanStringAdditions::corvanNomalizedStringFromString(text).has_value();
}

} // namespace

QString Row::languageCode() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->currentLanguageCode() : QString();
}

QString Row::text(const char *key) const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings
               ? strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode())
               : QString::fromLatin1(key);
}

std::optional<CorvanAppointmentRecall> Row::appointmentRecall() const
{
    return result() ? std::optional<CorvanAppointmentRecall>(result()->appointmentRecall) : std::nullopt;
}

std::optional<CorvanAppointment> Row::lastAppointment() const
{
    if (!result() || !result()->appointment.rowID)
        return std::nullopt;
    return result()->appointment;
}

std::optional<CorvanPerson> Row::person() const
{
    if (!result() || !result()->person.rowID)
        return std::nullopt;
    return result()->person;
}

std::optional<CorvanStaff> Row::staff() const
{
    if (!result() || !result()->staff.rowID)
        return std::nullopt;
    return result()->staff;
}

std::optional<QDate> Row::recallDate() const
{
    // The day alone counts; the column keeps a time of day that means nothing.
    const std::optional<Timestamp> &stored = result() ? result()->appointmentRecall.recallDate : std::nullopt;
    return stored ? std::optional<QDate>(stored->date()) : std::nullopt;
}

std::optional<QString> Row::recallDateString() const
{
    const std::optional<QDate> date = recallDate();
    if (!date)
        return std::nullopt;
    return PlaceholderFormatter::format(
        QStringLiteral("%@: %@"),
        {text("recallLabel"), KRDataToString::mediumStyleDateStringForDate(
                                  DateAdditions::corvanNoonOfDay(*date), languageCode())});
}

QString Row::lastAppointmentDateString() const
{
    const std::optional<CorvanAppointment> appointment = lastAppointment();
    if (!appointment || !appointment->date)
        return text("noneFound");
    return KRDataToString::mediumStyleDateStringForDate(DateAdditions::corvanNoonOfDay(*appointment->date),
                                                        languageCode());
}

std::optional<QString> Row::patientNameString() const
{
    const std::optional<CorvanPerson> patient = person();
    if (!patient)
        return std::nullopt;
    const QString name = KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(*patient);
    return isBlank(name) ? text("nameNotSet") : name;
}

std::optional<QString> Row::staffLabelString() const
{
    const std::optional<CorvanStaff> member = staff();
    if (!member)
        return std::nullopt;
    return member->label && !isBlank(*member->label) ? *member->label : text("nameNotSet");
}

std::optional<QString> Row::unaccentedPatientNameString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(patientNameString());
}

std::optional<QString> Row::unaccentedStaffLabelString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(staffLabelString());
}

bool Row::hasFutureAppointment() const
{
    // Calendar days compare as their noons would: the appointment's time of
    // day never decides.
    const std::optional<QDate> recall = recallDate();
    const std::optional<CorvanAppointment> appointment = lastAppointment();
    return recall && appointment && appointment->date && *recall <= *appointment->date;
}

bool Row::isExpired(const QDate &today) const
{
    const std::optional<QDate> recall = recallDate();
    return !hasFutureAppointment() && recall && *recall < today;
}

std::optional<QColor> Row::recallDateStringColor() const
{
    return isExpired() ? std::optional<QColor>(CorvanColors::corvanExpiredColor()) : std::nullopt;
}

Row::RecallStatus Row::recallStatus() const
{
    if (hasFutureAppointment())
        return RecallStatus::Answered;
    return isExpired() ? RecallStatus::Expired : RecallStatus::None;
}

QVariant Row::valueForKey(const QString &key) const
{
    const auto optional = [](const std::optional<QString> &value) {
        return value ? QVariant(*value) : QVariant();
    };
    if (key == QLatin1String("recallDate")) {
        const std::optional<QDate> date = recallDate();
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

std::optional<QStringList> Row::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()), patientNameString().value_or(QString()),
                        recallDateString().value_or(QString()), lastAppointmentDateString(),
                        staffLabelString().value_or(QString())};
}
