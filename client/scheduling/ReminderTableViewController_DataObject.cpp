/*
 * Turns one fetched reminder, joined with its patient and staff member, into the strings, colour
 * and flags a note in the list shows. Everything is computed on request from the current result,
 * so the same getters serve direct callers, the key lookup in valueForKey and the CSV export.
 * Without a result the getters fall back to none, false or a placeholder text. The one thing
 * changed here is the width the note's height was measured at, which is cleared when a new result
 * arrives.
 */
#include "scheduling/ReminderTableViewController_DataObject.h"

#include "scheduling/ScheduleSetupForms.h"
#include "support/PlaceholderFormatter.h"
#include "support/Timestamp.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uistrings/KRDataToString.h"

using ReminderRow = ReminderTableViewController_DataObject;

namespace {

QString reminderRowLanguage()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // With no shared strings object the language code is empty, and the date formatting below
    // receives it that way.
    return strings ? strings->currentLanguageCode() : QString();
}

QString reminderRowText(const char *key)
{
    return ScheduleSetupForms::text(key);
}

} // namespace

std::optional<CorvanReminder> ReminderRow::reminder() const
{
    return result() ? std::optional<CorvanReminder>(result()->reminder) : std::nullopt;
}

std::optional<CorvanPerson> ReminderRow::person() const
{
    // A result can hold a person whose row ID is unset; that counts as no patient, so callers need
    // to test only the optional.
    if (!result() || !result()->person.rowID)
        return std::nullopt;
    return result()->person;
}

std::optional<CorvanStaff> ReminderRow::staff() const
{
    if (!result() || !result()->staff.rowID)
        return std::nullopt;
    return result()->staff;
}

std::optional<QString> ReminderRow::reminderNumberString() const
{
    const std::optional<qint64> id = rowID();
    if (!id)
        return std::nullopt;
    // A row ID of 42 gives the label followed by ": 42".
    return PlaceholderFormatter::format(QStringLiteral("%@: %@"),
                                        {reminderRowText("reminderLabel"), QString::number(*id)});
}

std::optional<QDateTime> ReminderRow::remindOn() const
{
    // The conditional yields a temporary copy, which the const reference keeps alive until the
    // function returns.
    const std::optional<Timestamp> &stored = result() ? result()->reminder.remindOn : std::nullopt;
    return stored ? std::optional<QDateTime>(stored->toLocalDateTime()) : std::nullopt;
}

bool ReminderRow::isExpired(const QDateTime &now) const
{
    const std::optional<QDateTime> due = remindOn();
    // The comparison is strict: a reminder due exactly at now is not yet expired, and one without
    // a date never expires.
    return due && *due < now;
}

QString ReminderRow::remindOnString() const
{
    const std::optional<QDateTime> due = remindOn();
    return PlaceholderFormatter::format(QStringLiteral("%@: "), {reminderRowText("remindOnLabel")})
           + (due ? KRDataToString::mediumStyleDateAndTimeStringForDate(*due, reminderRowLanguage())
                  : reminderRowText("dateUnknownTitle"));
}

std::optional<QColor> ReminderRow::remindOnColor() const
{
    return isExpired() ? std::optional<QColor>(QColor(Qt::red)) : std::nullopt;
}

QString ReminderRow::privateReminderTitle() const
{
    return reminderRowText("personalReminderTitle");
}

bool ReminderRow::isPrivateReminder() const
{
    // An unset flag counts as not personal.
    return result() && result()->reminder.isPrivate.value_or(false);
}

bool ReminderRow::canTogglePrivate(const std::optional<qint64> &currentUserStaffRowID) const
{
    const std::optional<qint32> target = result() ? result()->reminder.remindStaffID : std::nullopt;
    // A reminder for all staff has no target, so nobody can toggle it. Otherwise the 32-bit staff
    // ID is widened for the comparison: user 7 may toggle a reminder for staff 7, not one for
    // staff 8.
    return currentUserStaffRowID && target && *currentUserStaffRowID == *target;
}

std::optional<QString> ReminderRow::staffLabelString() const
{
    const std::optional<CorvanStaff> member = staff();
    return member ? member->label : std::nullopt;
}

QString ReminderRow::remindStaffString() const
{
    // A missing staff ID means the reminder is for all staff. An ID whose staff row or label is
    // missing is a different case and shows the unknown-staff text below.
    if (!result() || !result()->reminder.remindStaffID)
        return reminderRowText("remindAllStaffLabel");
    return PlaceholderFormatter::format(
        QStringLiteral("%@: %@"),
        {reminderRowText("remindLabel"), staffLabelString().value_or(reminderRowText("staffUnknown"))});
}

QString ReminderRow::goToPatientChartString() const
{
    const std::optional<CorvanPerson> patient = person();
    if (!patient)
        return reminderRowText("noPatientSelected");
    QString name = KRDataToString::fullNameStringOrCompanyNameForCorvanContact(*patient);
    // Trimming serves only the test, so a name of blanks counts as not set while a real name is
    // shown untrimmed.
    if (name.trimmed().isEmpty())
        name = reminderRowText("nameNotSet");
    return PlaceholderFormatter::format(QStringLiteral("%@: %@"), {reminderRowText("goToChartLabel"), name});
}

QString ReminderRow::noteString() const
{
    const std::optional<QString> note = result() ? result()->reminder.note : std::nullopt;
    // Only an unset note gets the placeholder; a stored empty note stays empty.
    return note ? *note : reminderRowText("noNotesFound");
}

// The staff whose labels name a row's authors ("By:").
QList<CorvanStaff> ReminderRow::authors()
{
    return Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>());
}

std::optional<QString> ReminderRow::createdString() const
{
    if (!result())
        return std::nullopt;
    const std::optional<Timestamp> &created = result()->reminder.dateCreated;
    // A missing creation date is passed as an invalid QDateTime, so the author is still handed on.
    return KRDataToString::createdOnCreatedByStringForCreationDate(
        created ? created->toLocalDateTime() : QDateTime(), result()->reminder.createdBy, std::nullopt,
        reminderRowLanguage(), authors());
}

std::optional<QString> ReminderRow::modifiedString() const
{
    if (!result())
        return std::nullopt;
    const std::optional<Timestamp> &modified = result()->reminder.dateModified;
    return KRDataToString::modifiedOnModifiedByStringForModificationDate(
        modified ? modified->toLocalDateTime() : QDateTime(), result()->reminder.modifiedBy, std::nullopt,
        reminderRowLanguage(), authors());
}

QVariant ReminderRow::valueForKey(const QString &key) const
{
    const auto optional = [](const std::optional<QString> &value) {
        // An absent string becomes an invalid QVariant, which keeps it distinct from an empty one.
        return value ? QVariant(*value) : QVariant();
    };
    if (key == QLatin1String("reminderNumberString"))
        return optional(reminderNumberString());
    if (key == QLatin1String("isExpired"))
        return isExpired();
    if (key == QLatin1String("remindStaffID")) {
        const std::optional<qint32> staffID = result() ? result()->reminder.remindStaffID : std::nullopt;
        return staffID ? QVariant(qint64(*staffID)) : QVariant();
    }
    if (key == QLatin1String("remindOn")) {
        const std::optional<QDateTime> due = remindOn();
        return due ? QVariant(*due) : QVariant();
    }
    if (key == QLatin1String("remindOnString"))
        return remindOnString();
    if (key == QLatin1String("isPrivateReminder"))
        return isPrivateReminder();
    if (key == QLatin1String("staffLabelString"))
        return optional(staffLabelString());
    if (key == QLatin1String("remindStaffString"))
        return remindStaffString();
    if (key == QLatin1String("goToPatientChartString"))
        return goToPatientChartString();
    if (key == QLatin1String("noteString"))
        return noteString();
    if (key == QLatin1String("createdString"))
        return optional(createdString());
    if (key == QLatin1String("modifiedString"))
        return optional(modifiedString());
    if (key == QLatin1String("bestHeight"))
        return m_bestHeight;
    // Keys not matched above go to the base class, so a new property needs its own branch here to
    // be found by name.
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> ReminderRow::csvFriendlyStringData() const
{
    // A missing row ID becomes an empty string so that the other four values keep their columns.
    return QStringList {prefixedRowIDString().value_or(QString()), remindOnString(), remindStaffString(),
                        goToPatientChartString(), noteString()};
}

void ReminderTableViewController_DataObject::setDataResult(std::shared_ptr<const QDResult> result)
{
    KRDataObjectOf::setDataResult(std::move(result));
    // No laid-out note has width 0, so the height counts as measured at another width and is taken
    // again when the row is in view. The old m_bestHeight stays readable until then.
    m_measuredWidth = 0;
}
