// Contact names and ages.

#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"
#include "uistrings/KRDataToStringParts.h"

#include "text/LocalizedStrings.h"

#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanLocation.h"
#include "records/CorvanPerson.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanSupplier.h"

#include "support/PlaceholderFormatter.h"

#include <QLoggingCategory>

using namespace KRDataToStringParts;

// Builds the display strings for a contact: its name in several orders and lengths, initials, file
// name prefixes, age, and the label of its kind. Name fields first pass through normalized, which
// may yield no value, and joined then puts the pieces together. The public name methods are thin
// layers over a few file-local helpers that add brackets, a company or a fallback. The contact's
// type field decides between a personal name and the company name, while its C++ class decides the
// row ID and the kind label. The age methods all end in one calculation that takes the present
// moment as an argument, and no method changes the contact.
Q_LOGGING_CATEGORY(lcDataToString, "corvan.ui.datatostring")

namespace KRDataToStringParts {

QString label(const QString &key, const QString &languageCode)
{
    return LocalizedStrings::sharedInstance()->localizedStringForProperty(key, languageCode);
}

QString prefixed(const QString &label, const QString &value)
{
    return PlaceholderFormatter::format(QStringLiteral("%@: %@"), {label, value});
}

// The row ID is read from the concrete record classes, so each class is tried in turn. A contact
// of none of these classes gives no value, and an optional without a value compares unequal to any
// number, so a caller can compare the result directly with 1.
std::optional<qint32> rowIDOf(const CorvanContact &contact)
{
    if (const auto *person = dynamic_cast<const CorvanPerson *>(&contact))
        return person->rowID;
    if (const auto *location = dynamic_cast<const CorvanLocation *>(&contact))
        return location->rowID;
    if (const auto *company = dynamic_cast<const CorvanInsuranceCompany *>(&contact))
        return company->rowID;
    if (const auto *supplier = dynamic_cast<const CorvanSupplier *>(&contact))
        return supplier->rowID;
    if (const auto *referrer = dynamic_cast<const CorvanReferrer *>(&contact))
        return referrer->rowID;
    return std::nullopt;
}

// Both conditions count: a supplier or location with row ID 1 is not the office's chart. The big
// name and the file name prefix use this narrow test, while the small name compares rowIDOf
// instead.
bool isOfficeChart(const CorvanContact &contact)
{
    const auto *person = dynamic_cast<const CorvanPerson *>(&contact);
    return person && person->rowID == 1;
}

} // namespace KRDataToStringParts

namespace {

// A maiden or married name: in brackets after a last name, bare without one.
std::optional<QString> secondName(const std::optional<QString> &last, const std::optional<QString> &name)
{
    const std::optional<QString> normalizedName = normalized(name);
    // Here last is tested only for presence, so callers must pass it already normalized; a raw
    // empty string would count as a last name and bring in the brackets.
    if (normalizedName && last)
        return QLatin1Char('(') + *normalizedName + QLatin1Char(')');
    return normalizedName;
}

// With first name Anna, last name Meier and second name Huber this gives "Anna Meier (Huber)". The
// last name is kept in a local because it is both a piece of the result and the switch for the
// brackets.
QString firstLastSecond(const CorvanContact &contact, const std::optional<QString> &second)
{
    const std::optional<QString> last = normalized(contact.nameLast);
    return joined({normalized(contact.nameFirst), last, secondName(last, second)}, QStringLiteral(" "));
}

QString lastSecondFirst(const CorvanContact &contact, const std::optional<QString> &second)
{
    const std::optional<QString> last = normalized(contact.nameLast);
    // The surnames are grouped with blanks first, so that the comma falls between the group and
    // the first name: "Meier (Huber), Anna". Joining all three pieces in one call would put a
    // comma before the bracket too.
    const QString group = joined({last, secondName(last, second)}, QStringLiteral(" "));
    return joined({normalized(group), normalized(contact.nameFirst)}, QStringLiteral(", "));
}

QString nameWithCompany(const QString &name, const CorvanContact &contact)
{
    const std::optional<QString> normalizedName = normalized(name);
    const std::optional<QString> company = normalized(contact.nameCompany);
    // With only one of the two present, that one is returned without brackets; with neither, the
    // result is a null string. Both present give the name, two blanks and the company in brackets,
    // as in "Anna Meier  (Acme)".
    if (!normalizedName)
        return company.value_or(QString());
    if (!company)
        return *normalizedName;
    return *normalizedName + QStringLiteral("  (") + *company + QLatin1Char(')');
}

QString orStoredCompany(const QString &name, const CorvanContact &contact)
{
    if (const std::optional<QString> normalizedName = normalized(name))
        return *normalizedName;
    // The fallback is the company exactly as stored, not its normalized form, unlike in
    // nameWithCompany. Without a company the result is a null string.
    return contact.nameCompany.value_or(QString());
}

// Here fullNameType is the contact type, 0 or 1, for which this line shows the personal name; the
// opposite type shows the company. The big name passes 0 and the small name passes 1, so the two
// lines complement each other: a type 0 contact has its name big and its company small, a type 1
// contact the reverse.
std::optional<QString> bigOrSmallName(const CorvanContact &contact, int fullNameType, bool lastNameFirst,
                                      bool big)
{
    if (!contact.type)
        return std::nullopt;
    if (*contact.type == fullNameType) {
        // The big line uses the long form with title, middle name and suffix, the small line only
        // first, last and married name.
        if (big)
            return lastNameFirst ? KRDataToString::lastNameFullNameStringForCorvanContact(contact)
                                 : KRDataToString::fullNameStringForCorvanContact(contact);
        return lastNameFirst ? KRDataToString::lastNameMarriedNameFirstNameStringForCorvanContact(contact)
                             : KRDataToString::firstNameLastNameMarriedNameStringForCorvanContact(contact);
    }
    // Since 1 - fullNameType swaps 0 and 1, any other type, such as 2, matches neither test and
    // gets no name. The company is returned as stored and may itself have no value.
    if (*contact.type == 1 - fullNameType)
        return contact.nameCompany;
    return std::nullopt;
}

} // namespace

QString KRDataToString::firstNameLastNameStringForCorvanContact(const CorvanContact &contact)
{
    return joined({normalized(contact.nameFirst), normalized(contact.nameLast)}, QStringLiteral(" "));
}

QString KRDataToString::firstNameLastNameMaidenNameStringForCorvanContact(const CorvanContact &contact)
{
    return firstLastSecond(contact, contact.nameMaiden);
}

QString KRDataToString::firstNameLastNameMarriedNameStringForCorvanContact(const CorvanContact &contact)
{
    return firstLastSecond(contact, contact.nameMarried);
}

QString KRDataToString::lastNameFirstNameStringForCorvanContact(const CorvanContact &contact)
{
    return joined({normalized(contact.nameLast), normalized(contact.nameFirst)}, QStringLiteral(", "));
}

QString KRDataToString::lastNameMaidenNameFirstNameStringForCorvanContact(const CorvanContact &contact)
{
    return lastSecondFirst(contact, contact.nameMaiden);
}

QString KRDataToString::lastNameMarriedNameFirstNameStringForCorvanContact(const CorvanContact &contact)
{
    return lastSecondFirst(contact, contact.nameMarried);
}

QString KRDataToString::firstNameLastNameCompanyNameStringForCorvanContact(const CorvanContact &contact)
{
    return nameWithCompany(firstNameLastNameStringForCorvanContact(contact), contact);
}

QString KRDataToString::lastNameFirstNameCompanyNameStringForCorvanContact(const CorvanContact &contact)
{
    return nameWithCompany(lastNameFirstNameStringForCorvanContact(contact), contact);
}

QString KRDataToString::fullNameStringForCorvanContact(const CorvanContact &contact)
{
    const std::optional<QString> last = normalized(contact.nameLast);
    // With all fields set the order gives, for example, "Dr. Anna B. Meier (Huber) PhD". The
    // married name follows the last name directly because its brackets refer to it.
    return joined({normalized(contact.nameTitle), normalized(contact.nameFirst),
                   normalized(contact.nameMiddle), last, secondName(last, contact.nameMarried),
                   normalized(contact.nameSuffix)},
                  QStringLiteral(" "));
}

QString KRDataToString::lastNameFullNameStringForCorvanContact(const CorvanContact &contact)
{
    const std::optional<QString> last = normalized(contact.nameLast);
    // The suffix stays with the surnames and the title moves to the given names, so the same
    // contact reads "Meier (Huber) PhD, Dr. Anna B.".
    const QString surnames = joined(
        {last, secondName(last, contact.nameMarried), normalized(contact.nameSuffix)}, QStringLiteral(" "));
    const QString given =
        joined({normalized(contact.nameTitle), normalized(contact.nameFirst), normalized(contact.nameMiddle)},
               QStringLiteral(" "));
    return joined({normalized(surnames), normalized(given)}, QStringLiteral(", "));
}

QString
KRDataToString::initializedFirstNameLastNameOrCompanyNameStringForCorvanContact(const CorvanContact &contact)
{
    const auto initial = [](const std::optional<QString> &name) -> std::optional<QString> {
        if (!name)
            return std::nullopt;
        return name->left(1) + QLatin1Char('.');
    };
    // Names are normalized before the first character is taken. Anna Meier becomes "A. M.", and a
    // last name alone becomes "M.".
    const std::optional<QString> first = initial(normalized(contact.nameFirst));
    const std::optional<QString> last = initial(normalized(contact.nameLast));
    if (first || last)
        return joined({first, last}, QStringLiteral(" "));
    // The company is used only when neither name gives an initial, and its single letter carries
    // no full stop, which sets it apart from a person's initial.
    if (const std::optional<QString> company = normalized(contact.nameCompany))
        return company->left(1);
    return LocalizedStrings::sharedInstance()->nameNotSet();
}

QString KRDataToString::prefixedInitializedFirstNameLastNameStringOrCompanyNameForCorvanContact(
    const CorvanContact &contact, const QString &languageCode)
{
    return PlaceholderFormatter::format(
        QStringLiteral("%@ (%@)"),
        {LocalizedStrings::sharedInstance()->labelForCorvanContact(&contact, languageCode),
         initializedFirstNameLastNameOrCompanyNameStringForCorvanContact(contact)});
}

QString KRDataToString::firstNameLastNameStringOrCompanyNameForCorvanContact(const CorvanContact &contact)
{
    return orStoredCompany(firstNameLastNameStringForCorvanContact(contact), contact);
}

QString
KRDataToString::firstNameLastNameMaidenNameStringOrCompanyNameForCorvanContact(const CorvanContact &contact)
{
    return orStoredCompany(firstNameLastNameMaidenNameStringForCorvanContact(contact), contact);
}

QString KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(const CorvanContact &contact)
{
    return orStoredCompany(lastNameFirstNameStringForCorvanContact(contact), contact);
}

QString KRDataToString::fullNameStringOrCompanyNameForCorvanContact(const CorvanContact &contact)
{
    return orStoredCompany(fullNameStringForCorvanContact(contact), contact);
}

QString KRDataToString::companyNameOrFullNameStringForCorvanContact(const CorvanContact &contact)
{
    // The priority is the reverse of the methods above: the company wins and the full name is the
    // fallback. The company comes back in normalized form here.
    if (const std::optional<QString> company = normalized(contact.nameCompany))
        return *company;
    return fullNameStringForCorvanContact(contact);
}

std::optional<QString> KRDataToString::bigNameStringForCorvanContact(const CorvanContact &contact,
                                                                     bool showLastNameFirst)
{
    // This test must come before the one for the office's chart, or a chart without a type would
    // still get the superuser label. The check inside bigOrSmallName comes too late for that.
    if (!contact.type)
        return std::nullopt;
    if (isOfficeChart(contact))
        return LocalizedStrings::sharedInstance()->superuserBigNameLabel();
    return bigOrSmallName(contact, 0, showLastNameFirst, true);
}

std::optional<QString> KRDataToString::smallNameStringForCorvanContact(const CorvanContact &contact,
                                                                       bool showLastNameFirst)
{
    if (!contact.type)
        return std::nullopt;
    // Any kind of contact with row ID 1, not only the office's chart.
    if (rowIDOf(contact) == 1)
        return LocalizedStrings::sharedInstance()->superuserSmallNameLabel();
    return bigOrSmallName(contact, 1, showLastNameFirst, false);
}

std::optional<QString> KRDataToString::fileNamePrefixStringForCorvanContact(const CorvanContact &contact)
{
    if (!contact.type)
        return std::nullopt;
    if (isOfficeChart(contact))
        return LocalizedStrings::sharedInstance()->superuserBigNameLabel();
    // The choice matches the big name with the first name leading. The result for type 0 has a
    // value even when no name field is set, so having a value does not prove that there is text.
    if (*contact.type == 0)
        return fullNameStringForCorvanContact(contact);
    if (*contact.type == 1)
        return contact.nameCompany;
    return std::nullopt;
}

std::optional<QString> KRDataToString::vCardFileNamePrefixStringForCorvanContact(const CorvanContact &contact)
{
    return fileNamePrefixStringForCorvanContact(contact);
}

// The unit depends on the age: years from 36 months on, months from 1 to 35, days below one month.
// A birth date that is invalid or later than now gives no value.
std::optional<QString> KRDataToString::ageStringForDateOfBirth(const QDateTime &dateOfBirth,
                                                               const QString &languageCode,
                                                               const QDateTime &now)
{
    if (!dateOfBirth.isValid() || dateOfBirth > now)
        return std::nullopt;
    // Both moments are converted to local time before their calendar fields are read, so that the
    // day and month compared belong to the same time zone.
    const QDateTime birth = dateOfBirth.toLocalTime();
    const QDateTime present = now.toLocalTime();
    const QTime time = birth.time();
    // The months whose anniversary (fields carried, as the calendar helpers
    // do: 29 February of a common year falls on 1 March) has come.
    const auto anniversary = [&](qint64 months) {
        // The month passed on may exceed 12 and relies on the helper to carry it into the year:
        // November 2020 plus 14 months is month 25 of 2020, which is January 2022.
        return DateAdditions::corvanDateFromFields(birth.date().year(), int(birth.date().month() + months),
                                                   birth.date().day(), time.hour(), time.minute(),
                                                   time.second());
    };
    // This first count looks at year and month only, so it can be too high. Born on 15 March 2020
    // and seen on 10 June 2024, it is 4 * 12 + 3 = 51; 15 June is still ahead, so the loop lowers
    // it to 50, which shows as 4 years.
    qint64 months = qint64(present.date().year() - birth.date().year()) * 12
                    + (present.date().month() - birth.date().month());
    // One step back is not always enough. Born on 31 January and seen on 1 March of a common year,
    // the count starts at 2; 31 March is ahead, and so is the carried 31 February, which falls on
    // 3 March. The count ends at 0 and the age is given in days.
    while (months > 0 && anniversary(months) > present)
        --months;
    const auto formatted = [&](qint64 count, const char *key) {
        return PlaceholderFormatter::format(
            QStringLiteral("%@ %@"), {QString::number(count), label(QLatin1String(key), languageCode)});
    };
    // Whole years are cut off, not rounded: 35 months still show as months, 36 to 47 as 3 years.
    // The count of 1 is tested on its own below because it needs the singular label.
    if (months / 12 >= 3)
        return formatted(months / 12, "yearsOld");
    if (months == 1)
        return formatted(1, "month");
    if (months > 1)
        return formatted(months, "months");
    // Reached only when no full month has passed. If one less than the helper's count is not at
    // least 1, there is no age string at all, and the prefixed variant then drops its label too.
    const qint64 days = DateAdditions::corvanDaysBetween(birth, present) - 1;
    if (days == 1)
        return formatted(1, "day");
    if (days > 1)
        return formatted(days, "days");
    return std::nullopt;
}

std::optional<QString> KRDataToString::prefixedAgeStringForDateOfBirth(const QDateTime &dateOfBirth,
                                                                       const QString &languageCode,
                                                                       const QDateTime &now)
{
    const std::optional<QString> age = ageStringForDateOfBirth(dateOfBirth, languageCode, now);
    if (!age)
        return std::nullopt;
    return prefixed(label(QStringLiteral("age"), languageCode), *age);
}

namespace {

QDateTime birthMoment(const CorvanContact &contact)
{
    // The stored birth date has no time of day, so noon local time is added, and the anniversaries
    // are compared at that hour. Without a date the result is an invalid QDateTime, which
    // ageStringForDateOfBirth answers with no value.
    return contact.dateOfBirth ? QDateTime(*contact.dateOfBirth, QTime(12, 0)) : QDateTime();
}

} // namespace

std::optional<QString> KRDataToString::ageStringForCorvanContact(const CorvanContact &contact,
                                                                 const QString &languageCode,
                                                                 const QDateTime &now)
{
    return ageStringForDateOfBirth(birthMoment(contact), languageCode, now);
}

std::optional<QString> KRDataToString::prefixedAgeStringForCorvanContact(const CorvanContact &contact,
                                                                         const QString &languageCode,
                                                                         const QDateTime &now)
{
    return prefixedAgeStringForDateOfBirth(birthMoment(contact), languageCode, now);
}

std::optional<QString> KRDataToString::dateOfBirthStringForCorvanContact(const CorvanContact &contact,
                                                                         const QString &languageCode)
{
    // The missing date has to be caught here, since birthMoment would hand an invalid QDateTime to
    // the date formatter.
    if (!contact.dateOfBirth)
        return std::nullopt;
    return prefixed(label(QStringLiteral("dateOfBirthAbbreviation"), languageCode),
                    mediumStyleDateStringForDate(birthMoment(contact), languageCode));
}

QString KRDataToString::contactTypeStringForCorvanContact(const CorvanContact *contact,
                                                          const QString &languageCode)
{
    qint64 tag = 0;
    // A null contact is allowed: dynamic_cast of a null pointer gives null, the tag stays 0 and
    // the text is the one for "unknown".
    if (dynamic_cast<const CorvanPerson *>(contact))
        tag = 1;
    else if (dynamic_cast<const CorvanLocation *>(contact))
        tag = 2;
    else if (dynamic_cast<const CorvanInsuranceCompany *>(contact))
        tag = 3;
    else if (dynamic_cast<const CorvanSupplier *>(contact))
        tag = 4;
    else if (dynamic_cast<const CorvanReferrer *>(contact))
        tag = 5;
    if (tag == 0)
        return label(QStringLiteral("unknown"), languageCode);
    return LocalizedStrings::sharedInstance()->stringForCorvanStringKey(
        QStringLiteral("CorvanStrings_ContactType"), tag, languageCode);
}

std::optional<QString> KRDataToString::labelForContactType(quint32 type, const QString &languageCode)
{
    // The position in this array is the contact type, in the same order as the tags in
    // contactTypeStringForCorvanContact: 1 for a person up to 5 for a referrer. Entries must not
    // be reordered.
    static const char *const keys[] = {"unknown",
                                       "contactTypePersonLabel",
                                       "contactTypeLocationLabel",
                                       "contactTypeInsuranceCompanyLabel",
                                       "contactTypeSupplierLabel",
                                       "contactTypeReferrerLabel"};
    QString text;
    if (type < std::size(keys))
        text = label(QLatin1String(keys[type]), languageCode);
    // A type of 6 or more leaves the text null and ends here with a warning, as does a null label.
    // The test is isNull, so a label that is present but empty is returned as it is.
    if (text.isNull()) {
        qCWarning(lcDataToString,
                  "Corvan Developer Alert: KRDataToString could not find the labelForContactType: "
                  "for type %u",
                  type);
        return std::nullopt;
    }
    return text;
}
