// The value forms of the token generator (numbers, dates, ages, code-table
// names, the key stack) and the staff and phone families.

#include "documents/CatalogueMergeTexts.h"
#include "documents/KRTokenGenerator.h"
#include "documents/MergeEnvironment.h"
#include "records/CorvanPersonPhone.h"
#include "records/CorvanStaff.h"
#include "support/Decimal.h"
#include "support/Timestamp.h"
#include "vocabulary/CorvanStrings.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Runs while the program's globals are initialised, before the test bodies, so code reading the
// local zone sees one fixed zone whatever the machine is set to. The last argument of setenv
// replaces a TZ that is already there, and tzset makes the C library take it up.
const bool zoneSet = [] {
    setenv("TZ", "America/Toronto", 1);
    tzset();
    return true;
}();

// The parse result is dereferenced without a check, so pass only literals that are valid decimals.
Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// Each test gets its own fixture object, so a setting changed in m_environment during one test
// does not reach the next.
class TokenFormsTest : public ::testing::Test
{
protected:
    TokenFormsTest()
    {
        m_environment.texts = std::make_shared<CatalogueMergeTexts>();
        // The expected money strings, such as "$1,234.57", depend on this locale's currency sign
        // and grouping, so it is pinned here and not taken from the machine.
        m_environment.workstationLocale = QLocale(QStringLiteral("en_US"));
    }

    // The forms written under the key, suffix to value.
    QMap<QString, QString> forms(const std::function<void(KRTokenGenerator &)> &write, const QString &key)
    {
        // A new generator for each call keeps tokens of an earlier call out of the result.
        KRTokenGenerator generator(m_environment, nullptr);
        write(generator);
        QMap<QString, QString> out;
        for (auto it = generator.tokenDictionary().constBegin(); it != generator.tokenDictionary().constEnd();
             ++it) {
            // With key "P", the token "P" is filed under the empty suffix and "P_money" under
            // "money". Tokens that are neither the key nor the key plus an underscore are dropped,
            // so a comparison of this map says nothing about them.
            if (it.key() == key)
                out.insert(QString(), *it);
            else if (it.key().startsWith(key + u'_'))
                out.insert(it.key().mid(key.size() + 1), *it);
        }
        return out;
    }

    MergeEnvironment m_environment;
};

TEST_F(TokenFormsTest, NumberForms)
{
    using Forms = QMap<QString, QString>;
    // The type of the optional picks the addTokensForNumber overload. That matters for the result:
    // the decimal rows expect money text, the integer row expects both money forms empty.
    const auto decimal = [&](std::optional<Decimal> v, const QString &language = QString()) {
        return forms([&](KRTokenGenerator &g) { g.addTokensForNumber(v, QStringLiteral("P"), language); },
                     QStringLiteral("P"));
    };
    const auto integer = [&](std::optional<qint32> v) {
        return forms([&](KRTokenGenerator &g) { g.addTokensForNumber(v, QStringLiteral("P"), QString()); },
                     QStringLiteral("P"));
    };
    const QString no, yes = QStringLiteral("Yes");
    // The maps are compared whole, so a form that is missing or extra fails its row; a null number
    // must still write all six, empty. The unit rows expect ties to go to the even number (12.5
    // gives 12, 1234.5 gives 1234), while -1234.565 gives -1235, which truncation would not.
    // Negating zero must not produce a minus sign.
    const struct
    {
        const char *what;
        Forms actual;
        Forms expected;
    } cases[] = {
        {"null", decimal(std::nullopt),
         Forms {
             {"", ""}, {"yesNo", ""}, {"trueFalse", ""}, {"unit", ""}, {"money", ""}, {"money_negated", ""}}},
        {"integer", integer(42),
         Forms {{"", "42"},
                {"yesNo", "Yes"},
                {"trueFalse", "True"},
                {"unit", "42"},
                {"money", ""},
                {"money_negated", ""}}},
        {"decimal zero", decimal(dec("0")),
         Forms {{"", "0"},
                {"yesNo", "No"},
                {"trueFalse", "False"},
                {"unit", "0"},
                {"money", "$0.00"},
                {"money_negated", "$0.00"}}},
        {"decimal", decimal(dec("12.5")),
         Forms {{"", "12.5"},
                {"yesNo", "Yes"},
                {"trueFalse", "True"},
                {"unit", "12"},
                {"money", "$12.50"},
                {"money_negated", "-$12.50"}}},
        {"large negative", decimal(dec("-1234.565")),
         Forms {{"", "-1234.565"},
                {"yesNo", "Yes"},
                {"trueFalse", "True"},
                {"unit", "-1235"},
                {"money", "-$1,234.57"},
                {"money_negated", "$1,234.57"}}},
        // Money and units follow the workstation, not the document.
        {"document in French", decimal(dec("1234.5"), QStringLiteral("fr")),
         Forms {{"", "1234.5"},
                {"yesNo", m_environment.text(QStringLiteral("yes"), QStringLiteral("fr"))},
                {"trueFalse", m_environment.text(QStringLiteral("trueLabel"), QStringLiteral("fr"))},
                {"unit", "1234"},
                {"money", "$1,234.50"},
                {"money_negated", "-$1,234.50"}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST_F(TokenFormsTest, DateFormsInEnglishAndFrench)
{
    using Forms = QMap<QString, QString>;
    const auto date = [&](std::optional<QDate> d, const char *language) {
        return forms(
            [&](KRTokenGenerator &g) { g.addTokensForDate(d, QStringLiteral("D"), QLatin1String(language)); },
            QStringLiteral("D"));
    };
    // U+202F, the narrow no-break space expected between the time and AM or PM in English. It
    // looks like a plain space in a failure message but does not compare equal to one.
    const QString narrow(QChar(0x202F));
    const Forms english = date(QDate(2024, 1, 5), "en");
    EXPECT_EQ(english.value(QString()), QStringLiteral("Jan 5, 2024"));
    EXPECT_EQ(english.value(QStringLiteral("medium")), QStringLiteral("Jan 5, 2024"));
    EXPECT_EQ(english.value(QStringLiteral("long")), QStringLiteral("January 5, 2024"));
    EXPECT_EQ(english.value(QStringLiteral("full")), QStringLiteral("Friday, January 5, 2024"));
    // A date without a time of day is expected to print as noon.
    EXPECT_EQ(english.value(QStringLiteral("timestamp")),
              QStringLiteral("Jan 5, 2024 @ 12:00") + narrow + QStringLiteral("PM"));
    EXPECT_EQ(english.value(QStringLiteral("dayOfMonth")), QStringLiteral("05"));
    EXPECT_EQ(english.value(QStringLiteral("monthOfYear")), QStringLiteral("01"));
    EXPECT_EQ(english.value(QStringLiteral("yearShort")), QStringLiteral("24"));
    EXPECT_EQ(english.value(QStringLiteral("yearLong")), QStringLiteral("2024"));
    EXPECT_EQ(english.value(QStringLiteral("cmsFormat")), QStringLiteral("01|05|2024"));
    // Ten forms are read by name above; the count covers the eleventh and fails when a form is
    // added or dropped.
    EXPECT_EQ(english.size(), 11);

    const Forms french = date(QDate(2024, 1, 5), "fr");
    EXPECT_EQ(french.value(QStringLiteral("medium")), QStringLiteral("5 janv. 2024"));
    EXPECT_EQ(french.value(QStringLiteral("long")), QStringLiteral("5 janvier 2024"));
    EXPECT_EQ(french.value(QStringLiteral("full")), QStringLiteral("vendredi 5 janvier 2024"));
    // French uses the 24-hour clock, so neither the narrow space nor a day-half marker follows.
    EXPECT_EQ(french.value(QStringLiteral("timestamp")), QStringLiteral("5 janv. 2024 @ 12:00"));
    // This form keeps month, day, year order in both languages.
    EXPECT_EQ(french.value(QStringLiteral("cmsFormat")), QStringLiteral("01|05|2024"));

    const Forms none = date(std::nullopt, "en");
    // Without the count, the loop below would pass on an empty map: a missing date must write its
    // tokens, with empty values.
    EXPECT_EQ(none.size(), 11);
    for (const QString &value : none)
        EXPECT_TRUE(value.isEmpty());

    // A moment keeps its time of day.
    const Forms moment = forms(
        [&](KRTokenGenerator &g) {
            // The explicit optional of Timestamp selects the overload that carries a time, in
            // contrast to the QDate calls above.
            g.addTokensForDate(std::optional<Timestamp>(Timestamp(QDate(2024, 3, 5), QTime(9, 30))),
                               QStringLiteral("D"), QStringLiteral("en"));
        },
        QStringLiteral("D"));
    EXPECT_EQ(moment.value(QStringLiteral("timestamp")),
              QStringLiteral("Mar 5, 2024 @ 9:30") + narrow + QStringLiteral("AM"));
}

TEST_F(TokenFormsTest, Ages)
{
    // The reference day is passed in, so the results do not depend on the clock.
    const QDate today(2024, 1, 5);
    // The rows sit on both sides of each change of unit, counting completed units only. Exactly
    // three years gives "3 years", one day less gives "35 months"; a full month gives "1 month",
    // and born on December 6 gives 25 + 5 = "30 days". Born today or later gives an empty string.
    const struct
    {
        QDate born;
        const char *age;
    } cases[] = {
        {QDate(1984, 1, 5), "40 years"},  {QDate(1984, 1, 6), "39 years"},   {QDate(2021, 1, 5), "3 years"},
        {QDate(2021, 1, 6), "35 months"}, {QDate(2021, 10, 5), "27 months"}, {QDate(2023, 11, 26), "1 month"},
        {QDate(2023, 12, 5), "1 month"},  {QDate(2023, 12, 6), "30 days"},   {QDate(2024, 1, 3), "2 days"},
        {QDate(2024, 1, 4), "1 day"},     {QDate(2024, 1, 5), ""},           {QDate(2024, 1, 6), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            KRTokenGenerator::ageStringForDateOfBirth(c.born, today, m_environment, QStringLiteral("en")),
            QString::fromUtf8(c.age))
            << c.born.toString(Qt::ISODate).toStdString();
}

TEST_F(TokenFormsTest, CodeTableNamesAndTheKeyStack)
{
    KRTokenGenerator generator(m_environment, nullptr);
    generator.addTokensForKey(CorvanStrings_Gender, 2, QStringLiteral("gender_string"), QStringLiteral("en"));
    // A code the table does not hold still writes its token, with an empty value.
    generator.addTokensForKey(CorvanStrings_Gender, 99, QStringLiteral("unknown_string"),
                              QStringLiteral("en"));
    // Zero is a real code in this table and must not be treated as no value.
    generator.addTokensForKey(CorvanStrings_FlagType, 0, QStringLiteral("flag_string"), QStringLiteral("en"));
    generator.addTokensForString(QStringLiteral("42"), QStringLiteral("rowID"));
    generator.pushKey(QStringLiteral("patient"));
    // With "patient" pushed this writes "patient_rowID", so the "rowID" written before the push
    // keeps its 42.
    generator.addTokensForString(std::nullopt, QStringLiteral("rowID"));
    // An empty key writes to the stack's own prefix, giving "patient" without a trailing
    // underscore.
    generator.addTokensForString(QStringLiteral("whole"), QString());
    // A pushed key may contain an underscore and is still one entry, popped by its full name.
    generator.pushKey(QStringLiteral("address_home"));
    generator.addTokensForCheckboxValue(true, QStringLiteral("box"));
    generator.popKey(QStringLiteral("patient")); // not on top: nothing changes
    EXPECT_EQ(generator.keyStack(),
              (QStringList {QStringLiteral("patient"), QStringLiteral("address_home")}));
    // Keys come off in the reverse order of pushing, since a pop that does not name the top is
    // ignored.
    generator.popKey(QStringLiteral("address_home"));
    generator.popKey(QStringLiteral("patient"));
    EXPECT_TRUE(generator.keyStack().isEmpty());
    const MergeTokens::TokenDictionary expected {
        {QStringLiteral("gender_string"), QStringLiteral("Female")},
        {QStringLiteral("unknown_string"), QString()},
        {QStringLiteral("flag_string"), QStringLiteral("White")},
        {QStringLiteral("rowID"), QStringLiteral("42")},
        {QStringLiteral("patient_rowID"), QString()},
        {QStringLiteral("patient"), QStringLiteral("whole")},
        {QStringLiteral("patient_address_home_box"), QStringLiteral("X")}};
    EXPECT_EQ(generator.tokenDictionary(), expected);
}

TEST_F(TokenFormsTest, StaffFollowsTheDocumentsLanguageAndPhonesTheFormattingPreference)
{
    // The staff family writes its row ID in the catalogue's default
    // language and everything else, its dates too, in the document's.
    CorvanStaff staff;
    staff.rowID = 7;
    staff.dateCreated = Timestamp(QDate(2024, 1, 5), QTime(9, 30));
    const QMap<QString, QString> french = forms(
        [&](KRTokenGenerator &g) { g.addTokensForStaff(staff, QStringLiteral("S"), QStringLiteral("fr")); },
        QStringLiteral("S"));
    // The suffix spans two levels: the staff key "S", then "dateCreated" with its own date forms.
    EXPECT_EQ(french.value(QStringLiteral("dateCreated_long")), QStringLiteral("5 janvier 2024"));
    EXPECT_EQ(french.value(QStringLiteral("rowID")), QStringLiteral("7"));

    struct Case
    {
        bool formatted;
        const char *typed;
        const char *printed;
    };
    // With formatting on, only the ten-digit number is rewritten; the number with a country prefix
    // and the plain words come out as typed. The last row repeats the first number with the
    // preference off.
    const Case cases[] = {{true, "5145550100", "(514) 555-0100"},
                          {true, "+33 1 42 68 53 00", "+33 1 42 68 53 00"},
                          {true, "front desk", "front desk"},
                          {false, "5145550100", "5145550100"}};
    for (const Case &c : cases) {
        // Set before forms() builds the generator from this environment, so the row's preference
        // is in place from construction on.
        m_environment.automaticallyFormatPhoneNumbers = c.formatted;
        CorvanPersonPhone phone;
        phone.number = QString::fromLatin1(c.typed);
        phone.type = 3;
        const QMap<QString, QString> written = forms(
            [&](KRTokenGenerator &g) {
                g.addTokensForPhone(&phone, QStringLiteral("P"), QStringLiteral("en"));
            },
            QStringLiteral("P"));
        EXPECT_EQ(written.value(QStringLiteral("number")), QString::fromLatin1(c.printed)) << c.typed;
        // Type 3 is looked up as a name, and the result must be the same whichever way the number
        // is printed.
        EXPECT_EQ(written.value(QStringLiteral("type_string")), QStringLiteral("iPhone")) << c.typed;
    }
}

} // namespace
