/*
 * Turns one result of the summarized appointment query into the texts, flags and export cells of a
 * list row, or serves as a date heading. Both kinds hold a result: a heading borrows that of the
 * first appointment of its date, so code that must treat headings differently has to test
 * m_isGroupRow. The record accessors answer null for a part of the result that is missing, and the
 * text methods build on them with fallbacks. Columns and search reach the texts by name through
 * valueForKey. Phone and time texts are cached per language until setDataResult brings a new
 * result.
 */
#include "scheduling/AppointmentListSummaryTableViewController_DataObject.h"

#include "text/LocalizedStrings.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"
#include "uistrings/PhoneAggregate.h"

#include <QDateTime>

namespace {

// Without shared strings the key itself is returned, so a caller still gets a text that is not
// empty.
QString listText(const char *key, const QString &languageCode)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings ? strings->localizedStringForProperty(QString::fromLatin1(key), languageCode)
                   : QString::fromLatin1(key);
}

} // namespace

std::optional<qint64> AppointmentListSummaryTableViewController_DataObject::rowIDForResult(
    const CorvanSummarizedAppointmentRowResult &result)
{
    if (!result.appointment.rowID)
        return std::nullopt;
    return *result.appointment.rowID;
}

// The flag and the date are set directly, while the result goes through setDataResult like that of
// an ordinary row. The record accessors of a heading therefore answer with the first appointment's
// data.
std::shared_ptr<AppointmentListSummaryTableViewController_DataObject>
AppointmentListSummaryTableViewController_DataObject::groupRow(const QDate &date,
                                                               std::shared_ptr<const QDResult> firstOfDate)
{
    auto row = std::make_shared<AppointmentListSummaryTableViewController_DataObject>();
    row->m_isGroupRow = true;
    row->m_groupDate = date;
    row->setDataResult(std::move(firstOfDate));
    return row;
}

// An ordinary row takes the date from its appointment; without one the result is an invalid QDate,
// which the list treats as a date of its own when it places headings.
QDate AppointmentListSummaryTableViewController_DataObject::groupDate() const
{
    if (m_isGroupRow)
        return m_groupDate;
    const CorvanAppointment *shown = appointment();
    return shown && shown->date ? *shown->date : QDate();
}

std::optional<qint64> AppointmentListSummaryTableViewController_DataObject::rowID() const
{
    // A heading shares its result with a real row. Without this test both could answer the same
    // row ID, and the heading could be taken for the appointment.
    if (m_isGroupRow)
        return std::nullopt;
    return KRDataObjectOf::rowID();
}

QString AppointmentListSummaryTableViewController_DataObject::languageCode() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->currentLanguageCode() : QString();
}

// Points into the result this row holds, so the pointer must not be kept beyond the next
// setDataResult.
const CorvanAppointment *AppointmentListSummaryTableViewController_DataObject::appointment() const
{
    return result() ? &result()->appointment : nullptr;
}

const CorvanPerson *AppointmentListSummaryTableViewController_DataObject::patient() const
{
    // The result holds a person in any case; a missing row ID marks that there is no patient.
    // Staff, schedule column and location below follow the same rule.
    return result() && result()->person.rowID ? &result()->person : nullptr;
}

const CorvanStaff *AppointmentListSummaryTableViewController_DataObject::staff() const
{
    return result() && result()->staff.rowID ? &result()->staff : nullptr;
}

const CorvanScheduleColumn *AppointmentListSummaryTableViewController_DataObject::scheduleColumn() const
{
    return result() && result()->scheduleColumn.rowID ? &result()->scheduleColumn : nullptr;
}

const CorvanLocation *AppointmentListSummaryTableViewController_DataObject::location() const
{
    return result() && result()->location.rowID ? &result()->location : nullptr;
}

// No value means there is no patient; a patient whose name is empty gets the text for a name not
// set.
std::optional<QString> AppointmentListSummaryTableViewController_DataObject::patientNameString() const
{
    const CorvanPerson *person = patient();
    if (!person)
        return std::nullopt;
    const QString name = KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(*person);
    return name.isEmpty() ? listText("nameNotSet", languageCode()) : name;
}

// Makes one line per phone entry, as in "Desk: 555 0100" for the custom name Desk. The label is
// the custom name, else the name of the phone type, else the general phone title. Entries left
// without a number are dropped, and when no line remains the result is no value rather than an
// empty text.
std::optional<QString> AppointmentListSummaryTableViewController_DataObject::phoneLinesFromAggregate(
    const std::optional<QString> &aggregate, const QString &languageCode)
{
    if (!aggregate)
        return std::nullopt;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    QStringList lines;
    for (const PhoneAggregate::Entry &entry : PhoneAggregate::entries(*aggregate)) {
        QString label = entry.customName;
        if (label.isEmpty()) {
            bool isNumber = false;
            // A type that is not a number leaves isNumber false, which keeps the resulting 0 from
            // being looked up as a tag.
            const qint64 tag = entry.type.toLongLong(&isNumber);
            label = isNumber && strings ? strings->stringForCorvanStringKey(
                        QStringLiteral("CorvanStrings_PhoneType"), tag, languageCode)
                                        : QString();
            // The table answers the tag itself when it has no name for it.
            if (label.isEmpty() || label == QString::number(tag))
                label = listText("phoneHeaderTitle", languageCode);
        }
        const QString trimmedLabel =
            CorvanStringAdditions::corvanNomalizedStringFromString(label).value_or(QString());
        const QString number =
            CorvanStringAdditions::corvanNomalizedStringFromString(entry.number).value_or(QString());
        // Tested after normalizing, since a label or number can become empty only then.
        if (trimmedLabel.isEmpty() || number.isEmpty())
            continue;
        lines.append(trimmedLabel + QStringLiteral(": ") + number);
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(QLatin1Char('\n'));
}

bool AppointmentListSummaryTableViewController_DataObject::aggregateHasSMSNumbers(
    const std::optional<QString> &aggregate)
{
    if (!aggregate)
        return false;
    for (const PhoneAggregate::Entry &entry : PhoneAggregate::entries(*aggregate)) {
        // The types are compared as text, so "3" matches and "03" does not. One matching entry is
        // enough.
        if (entry.type == QLatin1String("3") || entry.type == QLatin1String("4"))
            return true;
    }
    return false;
}

std::optional<QString> AppointmentListSummaryTableViewController_DataObject::patientPhoneString() const
{
    const QString language = languageCode();
    // The cache has two levels: the outer optional says whether the text was worked out, the inner
    // one whether there is a text. A row without phone numbers is thus parsed once and not at each
    // repaint. A change of language makes the cached text stale.
    if (m_phoneText && m_phoneLanguage == language)
        return *m_phoneText;
    m_phoneLanguage = language;
    if (!result())
        m_phoneText.emplace(std::nullopt);
    else
        m_phoneText.emplace(phoneLinesFromAggregate(result()->patientPhoneAggString, language));
    return *m_phoneText;
}

QString AppointmentListSummaryTableViewController_DataObject::staffNameString() const
{
    // A heading shows its date through the staff name, which also brings the date into the export
    // and into the keys for the staff name. Noon avoids a midnight that a clock change may skip.
    if (m_isGroupRow)
        return KRDataToString::fullStyleDateStringForDate(QDateTime(m_groupDate, QTime(12, 0)),
                                                          languageCode());
    const CorvanStaff *member = staff();
    return member && member->label && !member->label->isEmpty() ? *member->label
                                                                : listText("nameNotSet", languageCode());
}

QString AppointmentListSummaryTableViewController_DataObject::locationNameString() const
{
    const CorvanLocation *place = location();
    // A missing location and a location without a name both end up as the text for an unknown
    // location.
    const QString name =
        place ? KRDataToString::companyNameOrFullNameStringForCorvanContact(*place) : QString();
    return name.isEmpty() ? listText("locationUnknown", languageCode()) : name;
}

QString AppointmentListSummaryTableViewController_DataObject::scheduleColumnLabelString() const
{
    const CorvanScheduleColumn *column = scheduleColumn();
    return column && column->label && !column->label->isEmpty() ? *column->label
                                                                : listText("nameNotSet", languageCode());
}

QString AppointmentListSummaryTableViewController_DataObject::locationAndScheduleColumnString() const
{
    // Gives two lines in any case, because both parts have a fallback text.
    return locationNameString() + QLatin1Char('\n') + scheduleColumnLabelString();
}

std::optional<QString>
AppointmentListSummaryTableViewController_DataObject::appointmentTimestampString() const
{
    const QString language = languageCode();
    // Cached in the same two levels as the phone text: a row without a timestamp is remembered as
    // such for the language.
    if (m_timestampText && m_timestampLanguage == language)
        return *m_timestampText;
    m_timestampLanguage = language;
    if (!result() || !result()->appointmentTimestamp)
        m_timestampText.emplace(std::nullopt);
    else
        m_timestampText.emplace(KRDataToString::mediumStyleDateAndTimeStringForDate(
            result()->appointmentTimestamp->toLocalDateTime(), language));
    return *m_timestampText;
}

// Both cached texts depend on the result, yet are checked against the language alone. They have to
// be dropped here, or the row would go on showing the former appointment's time and phone numbers.
void AppointmentListSummaryTableViewController_DataObject::setDataResult(
    std::shared_ptr<const QDResult> result)
{
    m_timestampText.reset();
    m_phoneText.reset();
    KRDataObjectOf::setDataResult(std::move(result));
}

std::optional<QString> AppointmentListSummaryTableViewController_DataObject::appointmentDurationString() const
{
    const CorvanAppointment *shown = appointment();
    // A missing duration gives no value, whereas a duration of 0 is still formatted.
    if (!shown || !shown->duration)
        return std::nullopt;
    return KRDataToString::stringFromDurationInMinutes(qint64(*shown->duration), false, languageCode());
}

// Joins the parts that exist, so a row without a duration has one line and no blank second one.
QString AppointmentListSummaryTableViewController_DataObject::timestampAndDurationString() const
{
    QStringList parts;
    if (const std::optional<QString> time = appointmentTimestampString())
        parts.append(*time);
    if (const std::optional<QString> duration = appointmentDurationString())
        parts.append(*duration);
    return parts.join(QLatin1Char('\n'));
}

QString AppointmentListSummaryTableViewController_DataObject::statusString() const
{
    const CorvanAppointment *shown = appointment();
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (shown && shown->status && strings) {
        const QString name = strings->stringForCorvanStringKey(
            QStringLiteral("CorvanStrings_AppointmentStatus"), *shown->status, languageCode());
        // The string table answers with the tag itself when it has no name for it. A status 42
        // that comes back as "42" is therefore shown as unknown instead of as a bare number.
        if (!name.isEmpty() && name != QString::number(*shown->status))
            return name;
    }
    return listText("unknown", languageCode());
}

bool AppointmentListSummaryTableViewController_DataObject::isTrash() const
{
    const CorvanAppointment *shown = appointment();
    // Without an appointment or a trash value the row counts as not being in the trash.
    return shown && shown->trash.value_or(false);
}

bool AppointmentListSummaryTableViewController_DataObject::patientHasEmailAddresses() const
{
    // A missing count is read as 0.
    return result() && result()->patientEmailAddressCount.value_or(0) > 0;
}

bool AppointmentListSummaryTableViewController_DataObject::patientHasSMSNumbers() const
{
    return result() && aggregateHasSMSNumbers(result()->patientPhoneAggString);
}

bool AppointmentListSummaryTableViewController_DataObject::appointmentHasSentEmails() const
{
    return result() && result()->appointmentEmailCount.value_or(0) > 0;
}

QString AppointmentListSummaryTableViewController_DataObject::appointmentEmailStatusImage() const
{
    return appointmentHasSentEmails() ? QStringLiteral("email_sent_green_image")
                                      : QStringLiteral("email_send_template");
}

QString AppointmentListSummaryTableViewController_DataObject::appointmentSMSStatusImage() const
{
    return appointmentHasSentEmails() ? QStringLiteral("sms_sent_green") : QStringLiteral("sms_template");
}

// An appointment gives ten cells in a fixed order. Missing values become empty strings and keep
// their place, so that the later cells do not shift to the left. A heading gives two cells: an
// empty one and its date, which staffNameString supplies.
std::optional<QStringList> AppointmentListSummaryTableViewController_DataObject::csvFriendlyStringData() const
{
    if (m_isGroupRow)
        return QStringList {QString(), staffNameString()};
    return QStringList {prefixedRowIDString().value_or(QString()),
                        appointmentTimestampString().value_or(QString()),
                        appointmentDurationString().value_or(QString()),
                        patientNameString().value_or(QString()),
                        patientPhoneString().value_or(QString()),
                        staffNameString(),
                        locationNameString(),
                        scheduleColumnLabelString(),
                        appointment() ? appointment()->reason.value_or(QString()) : QString(),
                        statusString()};
}

// Maps the key names used by columns, search and filters to the methods above. The names are plain
// text that no compiler checks, so renaming one here means changing it wherever it is used, such
// as in setColumns and predicateTemplates.
QVariant AppointmentListSummaryTableViewController_DataObject::valueForKey(const QString &key) const
{
    // A missing text becomes an invalid QVariant, which stays distinct from an empty string.
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
    // Serves the keys beginning with "unaccented". They take the same text as their plain
    // counterparts and pass it through the accent removal, so both follow the same fallbacks.
    const auto unaccented = [](const std::optional<QString> &text) {
        const std::optional<QString> plain = CorvanStringAdditions::corvanUnaccentedStringFromString(text);
        return plain ? QVariant(*plain) : QVariant();
    };
    if (key == QLatin1String("isGroupRow"))
        return m_isGroupRow;
    if (key == QLatin1String("patientNameString"))
        return optionalText(patientNameString());
    if (key == QLatin1String("patientPhoneString"))
        return optionalText(patientPhoneString());
    if (key == QLatin1String("staffNameString"))
        return staffNameString();
    if (key == QLatin1String("locationNameString"))
        return locationNameString();
    if (key == QLatin1String("scheduleColumnLabelString"))
        return scheduleColumnLabelString();
    if (key == QLatin1String("locationAndScheduleColumnString"))
        return locationAndScheduleColumnString();
    if (key == QLatin1String("appointmentTimestampString"))
        return optionalText(appointmentTimestampString());
    if (key == QLatin1String("appointmentDurationString"))
        return optionalText(appointmentDurationString());
    if (key == QLatin1String("timestampAndDurationString"))
        return timestampAndDurationString();
    if (key == QLatin1String("statusString"))
        return statusString();
    // An appointment without a reason gives an invalid QVariant here, while the export writes an
    // empty string for it.
    if (key == QLatin1String("reasonString"))
        return appointment() && appointment()->reason ? QVariant(*appointment()->reason) : QVariant();
    if (key == QLatin1String("unaccentedPatientNameString"))
        return unaccented(patientNameString());
    if (key == QLatin1String("unaccentedStaffNameString"))
        return unaccented(staffNameString());
    if (key == QLatin1String("unaccentedLocationNameString"))
        return unaccented(locationNameString());
    if (key == QLatin1String("unaccentedScheduleColumnLabelString"))
        return unaccented(scheduleColumnLabelString());
    if (key == QLatin1String("unaccentedStatusString"))
        return unaccented(statusString());
    if (key == QLatin1String("isTrash"))
        return isTrash();
    if (key == QLatin1String("patientHasEmailAddresses"))
        return patientHasEmailAddresses();
    if (key == QLatin1String("patientHasSMSNumbers"))
        return patientHasSMSNumbers();
    if (key == QLatin1String("appointmentHasSentEmails"))
        return appointmentHasSentEmails();
    // Keys not handled above are left to the base class.
    return KRDataObject::valueForKey(key);
}
