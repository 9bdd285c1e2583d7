// What every screen, printout and export shows for a person, an age, a
// duration, a file size, a phone number or an address: names in every order
// and with parts missing, ages around birthdays and 29 February, durations
// and playback times, file sizes at the unit bounds, phone numbers of
// several countries, addresses, notes and labelled identifiers.

#include "uistrings/KRDataToString.h"

#include "DisplayStringsFixture.h"

#include "text/LocalizedStrings.h"

#include "records/CorvanAppointment.h"
#include "records/CorvanAppointmentEmail.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanLocation.h"
#include "records/CorvanLocationAddress.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPersonAddress.h"
#include "records/CorvanPersonMessaging.h"
#include "records/CorvanPersonPhone.h"
#include "records/CorvanProduct.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanStaff.h"
#include "records/CorvanSupplier.h"

#include "support/Timestamp.h"

#include <QLocale>

#include <gtest/gtest.h>

using KR = KRDataToString;

namespace {

// The empty subclass gives these tests a suite name of their own while they use the setup of the
// base class.
class DisplayStrings : public EnglishDisplayStrings
{
};

// A null pointer becomes an absent value, while "" becomes a present but empty text. The tests
// rely on this difference, since many methods return nullopt for "nothing to show" and an empty
// text for "shown as blank".
std::optional<QString> text(const char *value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

// The record with every name part: Dr. Ann B. Lee, maiden name Roy, married
// name Kim, Jr., of Acme.
CorvanPerson ann()
{
    // Each part has a distinct value, so an expected text shows which parts a form uses and in
    // which order. Tests that need a gap clear or overwrite single fields of their own copy.
    CorvanPerson person;
    person.rowID = 42;
    person.type = 0;
    person.nameTitle = "Dr.";
    person.nameFirst = "Ann";
    person.nameMiddle = "B.";
    person.nameLast = "Lee";
    person.nameMaiden = "Roy";
    person.nameMarried = "Kim";
    person.nameSuffix = "Jr.";
    person.nameCompany = "Acme";
    person.nameNickname = "Annie"; // never shown
    return person;
}

} // namespace

TEST_F(DisplayStrings, NameFormsInEveryOrderAndWithPartsMissing)
{
    // One row holds a form and its three expected results. The function pointer takes the base
    // type CorvanContact, so the same table could serve any kind of contact.
    struct Form
    {
        const char *name;
        QString (*make)(const CorvanContact &);
        const char *whole, *withoutLast, *withoutNames;
    };
    // Each form of the whole record, of the record without a last name, and
    // of the record with no person name at all (company Acme only).
    const Form forms[] = {
        {"first last", KR::firstNameLastNameStringForCorvanContact, "Ann Lee", "Ann", ""},
        {"first last maiden", KR::firstNameLastNameMaidenNameStringForCorvanContact, "Ann Lee (Roy)",
         "Ann Roy", ""},
        {"first last married", KR::firstNameLastNameMarriedNameStringForCorvanContact, "Ann Lee (Kim)",
         "Ann Kim", ""},
        {"last first", KR::lastNameFirstNameStringForCorvanContact, "Lee, Ann", "Ann", ""},
        {"last maiden first", KR::lastNameMaidenNameFirstNameStringForCorvanContact, "Lee (Roy), Ann",
         "Roy, Ann", ""},
        {"last married first", KR::lastNameMarriedNameFirstNameStringForCorvanContact, "Lee (Kim), Ann",
         "Kim, Ann", ""},
        {"first last company", KR::firstNameLastNameCompanyNameStringForCorvanContact, "Ann Lee  (Acme)",
         "Ann  (Acme)", "Acme"},
        {"last first company", KR::lastNameFirstNameCompanyNameStringForCorvanContact, "Lee, Ann  (Acme)",
         "Ann  (Acme)", "Acme"},
        {"full", KR::fullNameStringForCorvanContact, "Dr. Ann B. Lee (Kim) Jr.", "Dr. Ann B. Kim Jr.", ""},
        {"last full", KR::lastNameFullNameStringForCorvanContact, "Lee (Kim) Jr., Dr. Ann B.",
         "Kim Jr., Dr. Ann B.", ""},
        {"initials", KR::initializedFirstNameLastNameOrCompanyNameStringForCorvanContact, "A. L.", "A.", "A"},
        {"first last or company", KR::firstNameLastNameStringOrCompanyNameForCorvanContact, "Ann Lee", "Ann",
         "Acme"},
        {"first last maiden or company", KR::firstNameLastNameMaidenNameStringOrCompanyNameForCorvanContact,
         "Ann Lee (Roy)", "Ann Roy", "Acme"},
        {"last first or company", KR::lastNameFirstNameStringOrCompanyNameForCorvanContact, "Lee, Ann", "Ann",
         "Acme"},
        {"full or company", KR::fullNameStringOrCompanyNameForCorvanContact, "Dr. Ann B. Lee (Kim) Jr.",
         "Dr. Ann B. Kim Jr.", "Acme"},
        {"company or full", KR::companyNameOrFullNameStringForCorvanContact, "Acme", "Acme", "Acme"},
    };
    const CorvanPerson whole = ann();
    CorvanPerson withoutLast = ann();
    withoutLast.nameLast = "  \t "; // blanks only count as absent
    // Built from an empty record rather than from `ann()`, so that no title, suffix or second
    // surname can slip into the result.
    CorvanPerson withoutNames;
    withoutNames.nameCompany = "Acme";
    withoutNames.nameNickname = "Annie";
    for (const Form &form : forms) {
        EXPECT_EQ(form.make(whole), QString::fromUtf8(form.whole)) << form.name;
        EXPECT_EQ(form.make(withoutLast), QString::fromUtf8(form.withoutLast)) << form.name;
        EXPECT_EQ(form.make(withoutNames), QString::fromUtf8(form.withoutNames)) << form.name;
        // For a record with nothing in it, a form may return an empty text or the "name not set"
        // label. Which of the two it is depends on the form, so the loop accepts both.
        EXPECT_TRUE(form.make(CorvanPerson()).isEmpty() || form.make(CorvanPerson()) == u"name not set")
            << form.name;
    }
}

TEST_F(DisplayStrings, NamePartsAreTrimmedOfBlanksButNotLineBreaksAndKeepTheirCase)
{
    CorvanPerson person;
    person.nameFirst = " \tann ";
    person.nameLast = "lee\t";
    // Spaces and tabs around a part go, but the lower case stays as typed; the initials below are
    // not raised to capitals either.
    EXPECT_EQ(KR::firstNameLastNameStringForCorvanContact(person), QStringLiteral("ann lee"));
    EXPECT_EQ(KR::initializedFirstNameLastNameOrCompanyNameStringForCorvanContact(person),
              QStringLiteral("a. l."));
    // A line break at the end is not a blank for names, so it survives and ends up before the
    // comma.
    person.nameLast = "Lee\n";
    EXPECT_EQ(KR::lastNameFirstNameStringForCorvanContact(person), QStringLiteral("Lee\n, ann"));

    // The or-company forms fall back to the company exactly as stored.
    CorvanPerson company;
    // The same stored company comes out in three ways: unchanged from the form that falls back to
    // it, as the first letter after trimming from the initials form, and trimmed from the form
    // that puts the company first.
    company.nameCompany = "  acme ";
    EXPECT_EQ(KR::firstNameLastNameStringOrCompanyNameForCorvanContact(company), QStringLiteral("  acme "));
    EXPECT_EQ(KR::initializedFirstNameLastNameOrCompanyNameStringForCorvanContact(company),
              QStringLiteral("a"));
    EXPECT_EQ(KR::companyNameOrFullNameStringForCorvanContact(company), QStringLiteral("acme"));
    // With neither a name nor a company, the initials form returns a label instead of an empty
    // text.
    EXPECT_EQ(KR::initializedFirstNameLastNameOrCompanyNameStringForCorvanContact(CorvanPerson()),
              QStringLiteral("name not set"));
    // The prefix is the label of the contact's kind, and the initials follow in brackets.
    EXPECT_EQ(KR::prefixedInitializedFirstNameLastNameStringOrCompanyNameForCorvanContact(ann(), en),
              QStringLiteral("Patient (A. L.)"));
}

TEST_F(DisplayStrings, DisplayNamesAndFileNamePrefixesByTypeAndOfficeChart)
{
    // All of these start from the same full record, so differences in the results come from the
    // type and the row ID alone. Only the location is built from scratch.
    CorvanPerson individual = ann();
    CorvanPerson company = ann();
    company.type = 1;
    CorvanPerson office = ann();
    office.rowID = 1;
    CorvanLocation locationOne;
    locationOne.rowID = 1;
    locationOne.type = 1;
    locationOne.nameCompany = "Main Street";
    CorvanPerson untyped = ann();
    untyped.type.reset();
    CorvanPerson otherType = ann();
    otherType.type = 2;

    // The contact is held by reference, so the records above must outlive the table. A copy into
    // the base type would also cut off what the derived record adds.
    struct Case
    {
        const char *what;
        const CorvanContact &contact;
        std::optional<QString> big, bigLastFirst, small, smallLastFirst, filePrefix;
    };
    // The type decides which name is big: for type 0 it is the full person name with the company
    // small, for type 1 the other way round. The small person name leaves out title, middle name
    // and suffix. An absent or other type yields no value at all, whereas the row ID 1 cases yield
    // an empty small name.
    const Case cases[] = {
        {"individual", individual, text("Dr. Ann B. Lee (Kim) Jr."), text("Lee (Kim) Jr., Dr. Ann B."),
         text("Acme"), text("Acme"), text("Dr. Ann B. Lee (Kim) Jr.")},
        {"company", company, text("Acme"), text("Acme"), text("Ann Lee (Kim)"), text("Lee (Kim), Ann"),
         text("Acme")},
        {"office chart", office, text("Office Chart"), text("Office Chart"), text(""), text(""),
         text("Office Chart")},
        // Any kind with row ID 1 shows the small superuser label; only the
        // person is the office chart.
        {"location with row ID 1", locationOne, text("Main Street"), text("Main Street"), text(""), text(""),
         text("Main Street")},
        {"no type", untyped, {}, {}, {}, {}, {}},
        {"other type", otherType, {}, {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KR::bigNameStringForCorvanContact(c.contact, false), c.big) << c.what;
        EXPECT_EQ(KR::bigNameStringForCorvanContact(c.contact, true), c.bigLastFirst) << c.what;
        EXPECT_EQ(KR::smallNameStringForCorvanContact(c.contact, false), c.small) << c.what;
        EXPECT_EQ(KR::smallNameStringForCorvanContact(c.contact, true), c.smallLastFirst) << c.what;
        EXPECT_EQ(KR::fileNamePrefixStringForCorvanContact(c.contact), c.filePrefix) << c.what;
        // The prefix for vCard files must follow the same rules as the general one, so both are
        // checked against the same column.
        EXPECT_EQ(KR::vCardFileNamePrefixStringForCorvanContact(c.contact), c.filePrefix) << c.what;
    }
}

TEST_F(DisplayStrings, AgesAroundBirthdaysAndLeapDays)
{
    // A fixed "now" is passed in, so the results do not depend on the day the tests run.
    const QDateTime now(QDate(2025, 6, 15), QTime(12, 0));
    struct Case
    {
        const char *what;
        QDateTime birth;
        std::optional<QString> age;
    };
    // The unit depends on the age: years from three years on, months from one month, days from one
    // day, and nothing below that. 15 December 2023 to 15 June 2025 is 18 months, and one second
    // short of three years is still 35 months. A birth at or after "now" and an invalid date have
    // no age.
    const Case cases[] = {
        {"exactly three years", now.addYears(-3), text("3 years")},
        {"one second short of three years", now.addYears(-3).addSecs(1), text("35 months")},
        {"forty-five years", QDateTime(QDate(1980, 1, 1), QTime(12, 0)), text("45 years")},
        {"a year and a half", QDateTime(QDate(2023, 12, 15), QTime(12, 0)), text("18 months")},
        {"one month and five days", QDateTime(QDate(2025, 5, 10), QTime(12, 0)), text("1 month")},
        {"twenty days", now.addDays(-20), text("20 days")},
        {"one day", now.addDays(-1), text("1 day")},
        {"under a day", now.addSecs(-3600 * 23), {}},
        {"born this moment", now, {}},
        {"in the future", now.addSecs(1), {}},
        {"no date", QDateTime(), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KR::ageStringForDateOfBirth(c.birth, en, now), c.age) << c.what;

    // Born on 29 February: the birthday of a common year is 1 March.
    const QDateTime leapling(QDate(2020, 2, 29), QTime(12, 0));
    // On 28 February 2023 the third birthday has not been reached, so the age is still given in
    // months. In the leap year 2024 the birthday falls on 29 February itself.
    EXPECT_EQ(KR::ageStringForDateOfBirth(leapling, en, QDateTime(QDate(2023, 2, 28), QTime(12, 0))),
              text("35 months"));
    EXPECT_EQ(KR::ageStringForDateOfBirth(leapling, en, QDateTime(QDate(2023, 3, 1), QTime(12, 0))),
              text("3 years"));
    EXPECT_EQ(KR::ageStringForDateOfBirth(leapling, en, QDateTime(QDate(2024, 2, 29), QTime(12, 0))),
              text("4 years"));

    CorvanPerson person = ann();
    // The years from 1980 to 2025 differ by 45, but the birthday has not come yet, so 44 is
    // expected.
    person.dateOfBirth = QDate(1980, 6, 16); // the birthday is tomorrow
    EXPECT_EQ(KR::ageStringForCorvanContact(person, en, now), text("44 years"));
    EXPECT_EQ(KR::prefixedAgeStringForCorvanContact(person, en, now), text("Age: 44 years"));
    EXPECT_EQ(KR::dateOfBirthStringForCorvanContact(person, en), text("DOB: Jun 16, 1980"));
    person.dateOfBirth.reset();
    // Without a date of birth the whole line goes, prefix included, so that no bare "Age:" is
    // shown.
    EXPECT_EQ(KR::prefixedAgeStringForCorvanContact(person, en, now), std::nullopt);
    EXPECT_EQ(KR::dateOfBirthStringForCorvanContact(person, en), std::nullopt);
}

TEST_F(DisplayStrings, ContactKindLabels)
{
    // A missing contact still gets a readable label, not an empty one.
    EXPECT_EQ(KR::contactTypeStringForCorvanContact(nullptr, en), QStringLiteral("Unknown"));
    // Empty records are enough here, because the label follows from the class of the record and
    // not from its fields.
    const CorvanPerson person;
    const CorvanInsuranceCompany company;
    const CorvanSupplier supplier;
    EXPECT_FALSE(KR::contactTypeStringForCorvanContact(&person, en).isEmpty());
    EXPECT_NE(KR::contactTypeStringForCorvanContact(&person, en),
              KR::contactTypeStringForCorvanContact(&company, en));
    EXPECT_NE(KR::contactTypeStringForCorvanContact(&company, en),
              KR::contactTypeStringForCorvanContact(&supplier, en));

    // The position in the array is the tag passed in, so the order matters. Tag 6 is the first one
    // past the end and must give no label.
    const char *labels[] = {"Unknown", "Patient", "Location", "Insurance Company", "Supplier", "Referrer"};
    for (quint32 tag = 0; tag < 6; ++tag)
        EXPECT_EQ(KR::labelForContactType(tag, en), text(labels[tag])) << tag;
    EXPECT_EQ(KR::labelForContactType(6, en), std::nullopt);
}

TEST_F(DisplayStrings, DurationsPlaybackTimesAndFileSizes)
{
    struct Duration
    {
        std::optional<qint64> minutes;
        bool nilForZero;
        std::optional<QString> expected;
    };
    // The minutes are left out when they are zero, but the space after "hr" stays: 60 gives "1hr
    // ". Hours do not turn into days, so 1440 is "24hr ". Zero is "0min" or no value, depending on
    // the flag; a negative duration gives an empty text and an absent one no value.
    const Duration durations[] = {
        {90, false, text("1hr 30min")}, {125, false, text("2hr 5min")},
        {60, false, text("1hr ")},      {45, false, text("45min")},
        {0, false, text("0min")},       {0, true, {}},
        {-10, false, text("")},         {{}, false, {}},
        {1440, true, text("24hr ")},
    };
    for (const Duration &d : durations)
        EXPECT_EQ(KR::stringFromDurationInMinutes(d.minutes, d.nilForZero, en), d.expected)
            << d.minutes.value_or(-999);

    struct Playback
    {
        double seconds;
        bool nilForZero, milliseconds;
        std::optional<QString> expected;
    };
    // Parts are cut off, not rounded: 59.9999 stays at 59 seconds and 999 milliseconds. The hours
    // appear from 3600 seconds on and may pass 24, as in 90000 / 3600 = 25. The minus sign comes
    // from the value itself, so -0.5 shows "-00:00" although no whole second is left.
    const Playback playbacks[] = {
        {75.5, false, false, text("01:15")},       {75.5, false, true, text("01:15:500")},
        {3725, false, false, text("01:02:05")},    {3600, false, false, text("01:00:00")},
        {-5, false, false, text("-00:05")},        {-0.5, false, false, text("-00:00")},
        {59.9999, false, true, text("00:59:999")}, {0, true, true, {}},
        {0, false, false, text("00:00")},          {90000, false, false, text("25:00:00")},
    };
    for (const Playback &p : playbacks)
        EXPECT_EQ(KR::playbackStringFromInterval(p.seconds, p.nilForZero, p.milliseconds), p.expected)
            << p.seconds;

    struct Size
    {
        std::optional<qint64> bytes;
        std::optional<QString> expected;
    };
    // The unit changes only above a bound, not on it: 1024 stays in bytes, while 1025 / 1024 gives
    // 1.0010 KB. The same holds one step up at 1048576. MB is the largest unit in use, so 5 * 1024
    // * 1024 * 1024 bytes show as 5120 MB.
    const Size sizes[] = {
        {0, text("0 Bytes")},
        {1024, text("1024 Bytes")},
        {1025, text("1.0010 KB")},
        {1048576, text("1024.0000 KB")},
        {1048577, text("1.0000 MB")},
        {5368709120, text("5120.0000 MB")},
        {{}, {}},
    };
    for (const Size &s : sizes)
        EXPECT_EQ(KR::stringFromFileSizeInBytes(s.bytes), s.expected) << s.bytes.value_or(-1);
}

TEST_F(DisplayStrings, RecordNumbersAndCreationLines)
{
    EXPECT_EQ(KR::stringFromCorvanRowID(42, false), text("KR42"));
    // For an absent row ID the flag chooses between an empty text and no value.
    EXPECT_EQ(KR::stringFromCorvanRowID(std::nullopt, true), text(""));
    EXPECT_EQ(KR::stringFromCorvanRowID(std::nullopt, false), std::nullopt);

    // Two staff records share a user name on purpose. The expected "Dr. Amy" shows that the first
    // match in the list supplies the label.
    CorvanStaff first, second;
    first.rowID = 3;
    first.userName = "amy";
    first.label = "Dr. Amy";
    second.rowID = 7;
    second.userName = "amy";
    second.label = "Amy (old)";
    const QList<CorvanStaff> staff {first, second};
    const QDateTime when(QDate(2025, 3, 4), QTime(9, 5));

    // An invalid date and an absent row ID drop their parts, and the rest stands without leading
    // separators.
    EXPECT_EQ(KR::createdOnCreatedByStringForCreationDate(QDateTime(), QStringLiteral("amy"), std::nullopt,
                                                          en, staff),
              text("By: Dr. Amy"));
    EXPECT_EQ(KR::createdOnCreatedByStringForCreationDate(QDateTime(), std::nullopt, std::nullopt, en, staff),
              std::nullopt);
    // With everything present the order is record number, date, author, separated by three spaces.
    // The time has a narrow no-break space (U+202F) before AM, which looks like a plain space but
    // does not compare equal to one.
    EXPECT_EQ(KR::createdOnCreatedByStringForCreationDate(when, QStringLiteral("amy"), 42, en, staff),
              text("KR42   Created On: Mar 4, 2025 @ 9:05\u202fAM   By: Dr. Amy"));
    // User names are matched with regard to case, so "AMY" finds nobody. The prefix "By: " stays,
    // with nothing after it.
    EXPECT_EQ(KR::modifiedOnModifiedByStringForModificationDate(when, QStringLiteral("AMY"), std::nullopt, en,
                                                                staff),
              text("Modified On: Mar 4, 2025 @ 9:05\u202fAM   By: "));

    CorvanPerson person = ann();
    person.dateCreated = Timestamp::fromDateTime(when);
    person.createdBy = "amy";
    // The contact has row ID 42, yet this line leaves the record number out.
    EXPECT_EQ(KR::createdOnCreatedByStringForCorvanContact(person, en, staff),
              text("Created On: Mar 4, 2025 @ 9:05\u202fAM   By: Dr. Amy"));
    EXPECT_EQ(KR::createdOnCreatedByStringForCorvanContact(CorvanLocation(), en, staff), std::nullopt);

    CorvanAppointment appointment;
    appointment.date = QDate(2025, 3, 4);
    // The start time counts minutes from midnight, so 90 is 1:30 in the morning.
    appointment.startTime = 90;
    EXPECT_EQ(KR::timestampStringForAppointment(appointment, en),
              QStringLiteral("Tuesday, March 4, 2025 at 1:30\u202fAM"));
    // A date alone is not enough for a timestamp; without a start time the text is empty.
    appointment.startTime.reset();
    EXPECT_EQ(KR::timestampStringForAppointment(appointment, en), QString());

    CorvanAppointmentEmail email;
    email.dateCreated = Timestamp::fromDateTime(when);
    email.createdBy = "amy";
    email.replyTo = "office@example.org";
    // The recipient is present but empty, so its line stays with nothing after the colon. The
    // subject is not set at all and shows as "Unknown". The sender line is filled from the
    // reply-to address.
    email.sentTo = "";
    EXPECT_EQ(KR::infoStringForAppointmentEmail(email, en, staff),
              QStringLiteral(
                  "Created On: Mar 4, 2025 @ 9:05\u202fAM\nBy: Dr. Amy\n\nFrom: office@example.org\nTo: \n"
                  "Subject: Unknown"));
}

TEST_F(DisplayStrings, MonthsCodesLabelsLanguagesAndCountries)
{
    // The calendar year, not the year of the week: 29 December 2025 lies in
    // the first week of 2026.
    EXPECT_EQ(KR::monthAndYearStringForDate(QDateTime(QDate(2025, 12, 29), QTime(12, 0)), en),
              QStringLiteral("December 2025"));
    // The opposite case: 1 January 2027 is a Friday and, by ISO weeks, still belongs to the last
    // week of 2026.
    EXPECT_EQ(KR::monthAndYearStringForDate(QDateTime(QDate(2027, 1, 1), QTime(12, 0)), en),
              QStringLiteral("January 2027"));
    EXPECT_EQ(KR::monthStringForDate(QDateTime(QDate(2025, 2, 1), QTime(12, 0)), QStringLiteral("fr")),
              QStringLiteral("February")); // the workstation's locale
    EXPECT_EQ(KR::mediumStyleDateAndTimeStringForDate(QDateTime(QDate(2025, 2, 1), QTime(14, 0)), en),
              QStringLiteral("Feb 1, 2025 @ 2:00\u202fPM"));
    // Unlike the month name above, this date follows the language passed in: "de" gives day, month
    // and year with dots. The time of day is dropped.
    EXPECT_EQ(
        KR::mediumStyleDateStringForDate(QDateTime(QDate(2025, 2, 1), QTime(14, 0)), QStringLiteral("de")),
        QStringLiteral("01.02.2025"));

    CorvanDiagnosis diagnosis;
    // Name and code are trimmed first and then joined by one space, so their own blanks do not add
    // up.
    diagnosis.code = " J45 ";
    EXPECT_EQ(KR::nameAndCodeForCorvanDiagnosis(diagnosis, QStringLiteral(" Asthma")), text("Asthma J45"));
    EXPECT_EQ(KR::nameAndCodeForCorvanDiagnosis(CorvanDiagnosis(), QStringLiteral(" \t")), std::nullopt);
    CorvanProduct product;
    // The line break at the end of the code is trimmed too, unlike one at the end of a person's
    // name.
    product.code = "X1\n";
    EXPECT_EQ(KR::nameAndCodeForCorvanProduct(product, std::nullopt), text("X1"));

    // Only the exact internal label is translated. The lower-case "$templates$" is not known and
    // comes back unchanged, as an ordinary folder name would.
    EXPECT_EQ(KR::localizedLabelForOfficeFileNodeLabel(QStringLiteral("$Templates$"), en), text("Templates"));
    EXPECT_EQ(KR::localizedLabelForOfficeFileNodeLabel(QStringLiteral("$Person_Templates$"), en),
              text("Patient"));
    EXPECT_EQ(KR::localizedLabelForOfficeFileNodeLabel(QStringLiteral("$templates$"), en),
              text("$templates$"));
    EXPECT_EQ(KR::localizedLabelForOfficeFileNodeLabel(std::nullopt, en), std::nullopt);

    EXPECT_EQ(KR::languageStringForLanguageCode(QStringLiteral("fr")), text("French"));
    EXPECT_EQ(KR::comboLanguageStringForLanguageCode(QStringLiteral("de")), text("de: German"));
    // An unknown code stands in for its own name, so the combined form repeats it as "xx: xx"
    // instead of leaving a gap.
    EXPECT_EQ(KR::languageStringForLanguageCode(QStringLiteral("xx")), text("xx"));
    EXPECT_EQ(KR::comboLanguageStringForLanguageCode(QStringLiteral("xx")), text("xx: xx"));
    EXPECT_EQ(KR::languageStringForLanguageCode(std::nullopt), std::nullopt);
    EXPECT_EQ(KR::countryStringForCountryCode(QStringLiteral("CH")), text("Switzerland"));
    EXPECT_EQ(KR::comboCountryStringForCountryCode(QStringLiteral("GB")), text("GB: United Kingdom"));
    EXPECT_EQ(KR::countryStringForCountryCode(std::nullopt), std::nullopt);
}

TEST_F(DisplayStrings, PhoneNumbersOfSeveralCountries)
{
    struct Case
    {
        const char *region, *typed, *shown;
    };
    // The region matters only for numbers typed without a "+": it decides how the digits are
    // grouped, and the result keeps the national form. Input that is already formatted, such as
    // the first row, must come out unchanged.
    const Case cases[] = {
        {"US", "(650) 253-0000", "(650) 253-0000"},
        {"US", "6502530000", "(650) 253-0000"},
        {"US", "+1 650 253 0000", "+1 650-253-0000"},
        {"US", "+41446681800", "+41 44 668 18 00"}, // a "+" number shows in international form anywhere
        {"DE", "030123456", "030 123456"},
        {"DE", "+49 30 123456", "+49 30 123456"},
        {"GB", "02070313000", "020 7031 3000"},
        {"GB", "+442070313000", "+44 20 7031 3000"},
        {"CH", "0446681800", "044 668 18 00"},
        {"CH", "+41 44 668 18 00", "+41 44 668 18 00"},
        {"CH", "  not a number\t", "not a number"}, // shown trimmed, as typed
    };
    for (const Case &c : cases)
        EXPECT_EQ(KR::formattedPhoneNumber(text(c.typed), QString::fromLatin1(c.region)), text(c.shown))
            << c.region << " " << c.typed;
    // Blanks alone are no number, which differs from text that cannot be read as one and is still
    // shown.
    EXPECT_EQ(KR::formattedPhoneNumber(text(" \t"), QStringLiteral("US")), std::nullopt);

    // The record's number follows the workstation locale's region.
    CorvanPersonPhone phone;
    phone.number = "0446681800";
    phone.type = 2;
    // No region is passed to the calls below; the default locale supplies it. With Switzerland
    // set, 0446681800 is grouped the Swiss way.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    EXPECT_EQ(KR::formattedStringForCorvanPhone(phone), text("044 668 18 00"));
    // The last argument chooses between the formatted number and the digits as stored.
    EXPECT_EQ(KR::prefixedStringForCorvanPhone(phone, en, true), text("home: 044 668 18 00"));
    EXPECT_EQ(KR::prefixedStringForCorvanPhone(phone, en, false), text("home: 0446681800"));

    // These three cover a custom label, a type without a label and a number made of blanks only.
    CorvanPersonPhone cottage;
    cottage.number = " 555 0100 ";
    cottage.type = 20;
    cottage.typeCustomName = "Cottage";
    CorvanPersonPhone untyped;
    untyped.number = "555 0199";
    untyped.type = 99; // no vocabulary entry: no label
    CorvanPersonPhone empty;
    empty.number = "  ";
    EXPECT_EQ(KR::typeStringForCorvanPhone(cottage, en), text("Cottage"));
    cottage.type = 1; // the custom name wins whatever the code
    EXPECT_EQ(KR::typeStringForCorvanPhone(cottage, en), text("Cottage"));
    EXPECT_EQ(KR::typeStringForCorvanPhone(untyped, en), std::nullopt);
    // Without a label the number stands alone, with no stray colon before it.
    EXPECT_EQ(KR::prefixedStringForCorvanPhone(untyped, en, false), text("555 0199"));
    // Null entries and blank numbers are skipped before joining, so no empty places or double
    // bullets appear. The cottage number is trimmed even though formatting is off.
    EXPECT_EQ(KR::fullLinearStringForCorvanPhones({&phone, nullptr, &empty, &cottage}, en, false),
              text("home: 0446681800  \u2022  Cottage: 555 0100"));
    // When nothing is left after skipping, the result is the same as for an empty list: no value.
    EXPECT_EQ(KR::fullLinearStringForCorvanPhones({&empty}, en, false), std::nullopt);
    EXPECT_EQ(KR::fullLinearStringForCorvanPhones({}, en, false), std::nullopt);

    // No type code is set here; the custom name alone supplies the label.
    CorvanPersonMessaging messaging;
    messaging.username = " ann.lee ";
    messaging.typeCustomName = "Signal";
    EXPECT_EQ(KR::prefixedStringForCorvanMessaging(messaging, en), text("Signal: ann.lee"));
    messaging.username = "\t";
    EXPECT_EQ(KR::prefixedStringForCorvanMessaging(messaging, en), std::nullopt);
}

TEST_F(DisplayStrings, AddressesOnOneLineAndAsAParagraph)
{
    // The street holds two lines and the city has blanks around it, so both the treatment of line
    // breaks and the trimming show in the results.
    CorvanPersonAddress address;
    address.street = "1 Main St\nSuite 5";
    address.city = " Springfield ";
    address.state = "IL";
    address.postalCode = "62701";
    address.type = 20;
    address.typeCustomName = "Clinic";
    // A line break inside a part becomes three spaces and the parts are joined by five, so "Suite
    // 5" can still be told from the next part. The type label is not part of this form.
    EXPECT_EQ(KR::fullLinearAddressStringForCorvanAddress(address),
              text("1 Main St   Suite 5     Springfield     IL     62701"));
    // The paragraph keeps the street's own line break, puts city and state on one line with a
    // comma, and gives the postal code a line of its own.
    EXPECT_EQ(KR::fullParagraphAddressStringForCorvanAddress(address),
              QStringLiteral("1 Main St\nSuite 5\nSpringfield, IL\n62701"));
    EXPECT_EQ(KR::prefixedLinearStringForCorvanAddress(address, en),
              text("Clinic: 1 Main St   Suite 5     Springfield     IL     62701"));

    // With street, city and state missing, the paragraph still begins with one line break before
    // the postal code. Code that shows it must expect an empty first line.
    CorvanLocationAddress countryOnly;
    countryOnly.postalCode = "8001";
    countryOnly.country = "Switzerland";
    EXPECT_EQ(KR::fullParagraphAddressStringForCorvanAddress(countryOnly),
              QStringLiteral("\n8001\nSwitzerland"));
    // An empty address gives an empty text as a paragraph but no value on one line, and the
    // prefixed form then drops its label as well.
    const CorvanLocationAddress nothing;
    EXPECT_EQ(KR::fullParagraphAddressStringForCorvanAddress(nothing), QString());
    EXPECT_EQ(KR::fullLinearAddressStringForCorvanAddress(nothing), std::nullopt);
    EXPECT_EQ(KR::prefixedLinearStringForCorvanAddress(nothing, en), std::nullopt);
}

TEST_F(DisplayStrings, NotesAndLabelledIdentifiers)
{
    CorvanPerson person = ann();
    // The empty line in the middle checks that breaks are replaced one by one: each becomes three
    // spaces, so the two between b and c become six.
    person.note = "a\nb\n\nc";
    EXPECT_EQ(KR::prefixedNoteStringForCorvanContact(person, en), text("Note: a\nb\n\nc"));
    EXPECT_EQ(KR::prefixedLinearNoteStringForCorvanContact(person, en), text("Note: a   b      c"));
    // A note of blanks and line breaks only counts as no note, so not even the prefix is shown.
    person.note = "  \n \n";
    EXPECT_EQ(KR::prefixedLinearNoteStringForCorvanContact(person, en), std::nullopt);

    person.gender = 2;
    person.emergencyContact = " Bob ";
    // An empty text and a lone tab both count as absent, which the Medicare and chart number
    // checks below rely on.
    person.medicareNumber = "";
    person.chartNumber = "\t";
    person.socialInsuranceNumber = "123-45-6789";
    EXPECT_EQ(KR::prefixedGenderStringForCorvanContact(person, en), text("Gender: Female"));
    person.gender = 9; // no entry: its decimal text
    EXPECT_EQ(KR::prefixedGenderStringForCorvanContact(person, en), text("Gender: 9"));
    EXPECT_EQ(KR::prefixedEmergencyContactStringForCorvanContact(person, en), text("Emergency Contact: Bob"));
    EXPECT_EQ(KR::prefixedMedicareNumberStringForCorvanContact(person, en), std::nullopt);
    EXPECT_EQ(KR::prefixedSSNumberStringForCorvanContact(person, en), text("SSN: 123-45-6789"));
    // The chart number is blank, so with the flag true the record number takes its place: row ID
    // 42 gives "KR42". With false there is no line.
    EXPECT_EQ(KR::prefixedChartNumberStringForCorvanContact(person, true, en), text("Chart: KR42"));
    EXPECT_EQ(KR::prefixedChartNumberStringForCorvanContact(person, false, en), std::nullopt);
    person.signatureOnFile = QDate(2024, 11, 5);
    // The date in the workstation's locale whatever the language asked for.
    EXPECT_TRUE(KR::prefixedSignatureOnFileStringForCorvanContact(person, QStringLiteral("de"))
                    ->endsWith(u": Nov 5, 2024"));
    EXPECT_TRUE(KR::prefixedSignatureOnFileStringForCorvanContact(person, en)->endsWith(u": Nov 5, 2024"));

    CorvanStaff doctor;
    doctor.rowID = 5;
    doctor.label = "Dr. Who";
    // The person stores only the row ID of the doctor, and the label is looked up in the list
    // passed in. ID 6 is not in that list, so the line is left out instead of showing a bare
    // number.
    person.doctorID = 5;
    EXPECT_EQ(KR::prefixedDoctorLabelStringForCorvanContact(person, en, {doctor}), text("Doctor: Dr. Who"));
    person.doctorID = 6;
    EXPECT_EQ(KR::prefixedDoctorLabelStringForCorvanContact(person, en, {doctor}), std::nullopt);

    // Identifiers of other kinds of contact.
    CorvanInsuranceCompany insurer;
    insurer.npi = "1234567893";
    EXPECT_EQ(KR::prefixedNPIStringForCorvanContact(insurer, en), text("NPI: 1234567893"));
    // Only 1 produces a line. An explicit 0 is treated like an absent flag and does not print
    // "No".
    const std::pair<std::optional<qint32>, std::optional<QString>> hipaa[] = {
        {std::nullopt, std::nullopt}, {0, std::nullopt}, {1, text("Accepts E-Claims: Yes")}};
    for (const auto &[flag, expected] : hipaa) {
        insurer.doesHipaa = flag;
        EXPECT_EQ(KR::prefixedDoesHIPAAStringForCorvanContact(insurer, en), expected);
    }
    CorvanReferrer referrer;
    referrer.specialty = "Cardiology";
    referrer.upin = " U1 ";
    EXPECT_EQ(KR::prefixedSpecialtyStringForCorvanContact(referrer, en), text("Specialty: Cardiology"));
    EXPECT_EQ(KR::prefixedUPINStringForCorvanContact(referrer, en), text("UPIN: U1"));
    // The specialty is set but its code is not, so this shows that one does not stand in for the
    // other.
    EXPECT_EQ(KR::prefixedSpecialtyCodeStringForCorvanContact(referrer, en), std::nullopt);
    // A value of another kind of record is no value.
    EXPECT_EQ(KR::prefixedUPINStringForCorvanContact(person, en), std::nullopt);
    EXPECT_EQ(KR::prefixedNPIStringForCorvanContact(person, en), std::nullopt);
    EXPECT_EQ(KR::prefixedSSNumberStringForCorvanContact(referrer, en), std::nullopt);
    // Asking for the record number as a substitute makes no difference here: this referrer, which
    // has no row ID set, gets no chart line.
    EXPECT_EQ(KR::prefixedChartNumberStringForCorvanContact(referrer, true, en), std::nullopt);
}
