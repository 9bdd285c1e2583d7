// The formatters the screens attach to fields and charts: money typed with or
// without its symbol, a line limit that undoes the edit that breaks it,
// whole-number axis labels, and property lists written and read back.

#include "text/LocalizedStrings.h"
#include "uistrings/IntAxisValueFormatter.h"
#include "uistrings/KRDataToString.h"
#include "uistrings/MoneyFormatter.h"
#include "uistrings/NumLinesFormatter.h"
#include "uistrings/Plist.h"
#include "uistrings/TaxRateFormatter.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Each row is read by a formatter built for the row's own locale, so "12,50" counts as twelve and
// a half only in the German rows. The opposite direction, amount to text, is checked after the
// loop.
TEST(MoneyFormatter, ReadsAmountsWithOrWithoutTheSymbol)
{
    struct Case
    {
        QLocale locale;
        const char *typed;
        // Written with a point and no grouping whatever the row's locale, because
        // Decimal::fromString reads it: "1.234,56 €" has to give the same value as "1234.56".
        const char *amount; // null: refused
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
    const Case cases[] = {
        {us, "12.50", "12.50"},
        {us, "$12.50", "12.50"},
        {us, "$1,234.56", "1234.56"},
        {us, "-$12.50", "-12.50"},
        {us, "12.5x", nullptr},
        {us, "", nullptr},
        {us, "abc", nullptr},
        // A locale that writes the symbol after the amount.
        {de, "12,50", "12.50"},
        {de, "1.234,56 €", "1234.56"},
        {de, "12,50 €", "12.50"},
        {de, "zwölf €", nullptr},
    };
    for (const Case &c : cases) {
        const MoneyFormatter formatter(c.locale);
        Decimal value;
        QString error;
        // The typed texts hold "€" and "ö", so they are decoded as UTF-8; the expected amounts are
        // plain ASCII.
        const bool read = formatter.getObjectValue(&value, QString::fromUtf8(c.typed), &error);
        EXPECT_EQ(read, c.amount != nullptr) << c.typed;
        // Without a successful read there is no parsed amount to compare, and the check above has
        // already reported the mismatch.
        if (c.amount && read) {
            EXPECT_EQ(value, *Decimal::fromString(QString::fromLatin1(c.amount))) << c.typed;
        }
        // A refusal has to bring a message, and that includes the empty text, which is refused and
        // not read as zero.
        if (!c.amount) {
            EXPECT_FALSE(error.isEmpty()) << c.typed;
        }
    }
    const MoneyFormatter formatter(us);
    EXPECT_EQ(formatter.currencySymbol(), QStringLiteral("$"));
    // The minus sign stands before the symbol, thousands are grouped and the cents are filled up
    // to two digits. A missing amount, in contrast, gives an empty text and not "$0.00".
    EXPECT_EQ(formatter.stringForObjectValue(Decimal::fromString(u"-1234.5")), QStringLiteral("-$1,234.50"));
    EXPECT_EQ(formatter.stringForObjectValue(std::nullopt), QString());
}

// A workstation set to the "C" locale or to a bare language names no
// currency; ICU would write the generic sign. Money then follows the text
// catalogue's language with its usual country; a locale with a country
// keeps its own currency.
TEST(MoneyFormatter, AWorkstationLocaleWithoutCountryShowsTheCataloguesCurrency)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    ASSERT_NE(strings, nullptr);
    // The dollar expected in the first two rows comes from the catalogue's language, so the test
    // stops here if another language is set.
    ASSERT_EQ(strings->currentLanguageCode(), QStringLiteral("en"));
    struct Case
    {
        QLocale workstation;
        const char *symbol;
        const char *amount;
    };
    // The Swiss and British rows run under the same English catalogue as the first two, which
    // shows that the catalogue does not override a locale that has a country.
    const Case cases[] = {
        {QLocale::c(), "$", "-$1,234.50"},
        {QLocale(QLocale::English, QLocale::AnyTerritory), "$", "-$1,234.50"},
        {QLocale(QLocale::German, QLocale::Switzerland), "CHF", "CHF-1’234.50"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "£", "-£1,234.50"},
    };
    for (const Case &c : cases) {
        const MoneyFormatter formatter(c.workstation);
        EXPECT_EQ(formatter.currencySymbol(), QString::fromUtf8(c.symbol))
            << qPrintable(c.workstation.name());
        const QString shown =
            KRDataToString::moneyStringWithPrefix(QString(), Decimal::fromString(u"-1234.5"), c.workstation);
        // U+00A4 is the generic currency sign; checking for it separately tells a missing currency
        // apart from a mere difference in format.
        EXPECT_FALSE(shown.contains(QChar(0x00A4))) << qPrintable(shown);
        EXPECT_EQ(shown, QString::fromUtf8(c.amount)) << qPrintable(c.workstation.name());
    }
    // Another catalogue language: the next amount of such a workstation
    // follows it at once, and turns back with it.
    strings->setCurrentLanguageCode(QStringLiteral("fr"));
    const QString french =
        KRDataToString::moneyStringWithPrefix(QString(), Decimal::fromString(u"-1234.5"), QLocale::c());
    // The language belongs to the shared instance, so it goes back before anything is checked. The
    // French amount has to be built between the two switches.
    strings->setCurrentLanguageCode(QStringLiteral("en"));
    // French separates thousands with a special space, so only the digits after it are looked for:
    // "234,50" is found whichever space is used.
    EXPECT_TRUE(french.contains(QStringLiteral("1234,50")) || french.contains(QStringLiteral("234,50")))
        << qPrintable(french);
    EXPECT_TRUE(french.contains(QChar(0x20AC))) << qPrintable(french);
    EXPECT_EQ(KRDataToString::moneyStringWithPrefix(QString(), Decimal::fromString(u"-1234.5"), QLocale::c()),
              QStringLiteral("-$1,234.50"));
    // The shared instance's strings follow the process locale.
    const QLocale before;
    // This changes the default for the whole process; the copy taken just above is what allows it
    // to be put back.
    QLocale::setDefault(QLocale::c());
    // This overload takes no locale. The text is fetched while the "C" locale is still the
    // default, so restoring the old one afterwards cannot influence it.
    const QString balance = KRDataToString::sharedInstance()
                                .moneyStringWithPrefix(QString(), Decimal::fromString(u"12"))
                                .string();
    QLocale::setDefault(before);
    EXPECT_EQ(balance, QStringLiteral("$12.00"));
}

// Every text goes through both reading and validation, and the two have to agree: Acceptable texts
// are read, while Invalid and Intermediate ones are both refused with a reason.
TEST(TaxRateFormatter, ReadsRatesWithOrWithoutTheSignAndRefusesWhatDoesNotFit)
{
    const TaxRateFormatter formatter(QLocale(QLocale::English, QLocale::UnitedStates));
    // The rows mark the limits: ten decimals pass and eleven do not, 9999.5 passes and 10000 does
    // not. At least two decimals are shown, but longer fractions stay whole. Intermediate is for
    // text that further typing can complete, as ".5" becomes "0.5" with a zero in front.
    const struct
    {
        const char *typed;
        std::optional<const char *> rate; // none: refused
        // Compared only for rates that are read; the empty text in the refused rows is a filler.
        const char *shown;
        QValidator::State state;
    } cases[] = {
        {"12", "12", "12.00%", QValidator::Acceptable},
        {"7.5%", "7.5", "7.50%", QValidator::Acceptable},
        {" 7.5 ", "7.5", "7.50%", QValidator::Acceptable},
        {"0.1234567891", "0.1234567891", "0.1234567891%", QValidator::Acceptable},
        {"9999.5", "9999.5", "9999.50%", QValidator::Acceptable},
        {"8.", "8", "8.00%", QValidator::Acceptable},
        // Refused whole, never cut to fit.
        {"0.12345678912", std::nullopt, "", QValidator::Invalid},
        {"10000", std::nullopt, "", QValidator::Invalid},
        {"-5", std::nullopt, "", QValidator::Invalid},
        {"5,5", std::nullopt, "", QValidator::Invalid},
        {"abc", std::nullopt, "", QValidator::Invalid},
        {"", std::nullopt, "", QValidator::Intermediate},
        {".5", std::nullopt, "", QValidator::Intermediate},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Decimal value;
        QString reason;
        // An assertion, since the branches below rely on the outcome matching the row: one uses
        // the value, the other the reason.
        ASSERT_EQ(formatter.getObjectValue(&value, QString::fromUtf8(c.typed), &reason), c.rate.has_value());
        if (c.rate) {
            EXPECT_EQ(value, *Decimal::fromString(QString::fromUtf8(*c.rate)));
            EXPECT_EQ(formatter.stringForObjectValue(value), QString::fromUtf8(c.shown));
        } else {
            EXPECT_FALSE(reason.isEmpty());
        }
        QString input = QString::fromUtf8(c.typed);
        // QValidator::validate takes the text and the cursor position by reference, so both need
        // variables of their own; the cursor stands at the end, as after typing.
        int position = int(input.size());
        EXPECT_EQ(formatter.validate(input, position), c.state);
    }
    EXPECT_EQ(formatter.stringForObjectValue(std::nullopt), QString());
    // A German workstation writes the comma.
    const TaxRateFormatter german(QLocale(QLocale::German, QLocale::Germany));
    Decimal value;
    ASSERT_TRUE(german.getObjectValue(&value, QStringLiteral("7,5")));
    // The sign is taken from the formatter, so the check does not depend on how the German locale
    // writes it.
    EXPECT_EQ(german.stringForObjectValue(value), QStringLiteral("7,50") + german.percentSymbol());
}

// The proposed text and selection are passed by pointer and serve as input and output: an accepted
// edit leaves the text as proposed, a refused one puts the original text and selection back into
// them.
TEST(NumLinesFormatter, RefusesTheEditThatExceedsTheLimit)
{
    NumLinesFormatter formatter;
    EXPECT_EQ(formatter.maxNumLines(), 3u);
    const QString original = QStringLiteral("one\ntwo\nthree");
    // Position 13 is the end of the text (3 + 1 + 3 + 1 + 5 characters, line breaks included),
    // with nothing selected.
    const NumLinesFormatter::Range caret {13, 0};

    QString proposed = original;
    NumLinesFormatter::Range selection = caret;
    EXPECT_TRUE(
        formatter.isPartialStringValid(&proposed, &selection, QStringLiteral("one\ntwo\nthre"), {12, 0}));
    EXPECT_EQ(proposed, original);

    // A line break typed at the end of the third line starts a fourth.
    proposed = original + QLatin1Char('\n');
    selection = {14, 0};
    // Three line breaks make four lines, although the last is still empty, so the limit of three
    // is exceeded. The caret has to return from 14 to 13 along with the text.
    EXPECT_FALSE(formatter.isPartialStringValid(&proposed, &selection, original, caret));
    EXPECT_EQ(proposed, original);
    EXPECT_EQ(selection, caret);

    formatter.setMaxNumLines(0); // no limit
    proposed = QStringLiteral("1\n2\n3\n4\n5\n6");
    // With the limit set to 0, six lines pass, although the same formatter has just refused four.
    EXPECT_TRUE(formatter.isPartialStringValid(&proposed, &selection, original, caret));
    EXPECT_EQ(proposed, QStringLiteral("1\n2\n3\n4\n5\n6"));

    QString value;
    EXPECT_TRUE(formatter.getObjectValue(&value, QStringLiteral("any\ntext")));
    EXPECT_EQ(value, QStringLiteral("any\ntext"));
}

TEST(IntAxisValueFormatter, TruncatesTowardZero)
{
    // Truncation shows at -2.9, which gives "-2" and not "-3", and at -0.4, which gives "0"
    // without a minus sign. A double still holds the half in 1e15 + 0.5, so that row really drops
    // a fraction. NaN, infinity and 1e300 fit no 64-bit integer and get an empty label.
    const std::pair<double, const char *> cases[] = {
        {2.9, "2"},
        {-2.9, "-2"},
        {0.0, "0"},
        {-0.4, "0"},
        {1e15 + 0.5, "1000000000000000"},
        {std::nan(""), ""},
        {std::numeric_limits<double>::infinity(), ""},
        {1e300, ""},
    };
    for (const auto &[value, label] : cases)
        EXPECT_EQ(IntAxisValueFormatter::stringForValue(value), QString::fromLatin1(label)) << value;
}

TEST(Plist, WritesXmlAndReadsItBack)
{
    // One value of each kind: text whose "<", ">" and "&" must be escaped in XML, an integer, a
    // fraction, a truth value, a date and a list of mixed types. The date is in UTC with whole
    // seconds, which a property list date can hold without loss.
    const QVariantMap preferences {
        {QStringLiteral("name"), QStringLiteral("Zoë <Lee> & Co")},
        {QStringLiteral("count"), qint64(42)},
        {QStringLiteral("ratio"), 0.25},
        {QStringLiteral("on"), true},
        {QStringLiteral("since"), QDateTime(QDate(2025, 3, 4), QTime(9, 5), Qt::UTC)},
        {QStringLiteral("columns"), QVariantList {qint64(1), QStringLiteral("two")}},
    };
    const std::optional<QString> text = Plist::objToPlistAsString(preferences);
    // Stops the test before the optional is dereferenced below.
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith(u"<?xml"));
    EXPECT_TRUE(text->contains(u"<plist version=\"1.0\">"));
    EXPECT_EQ(Plist::plistToObjectFromString(text).toMap(), preferences);
    EXPECT_EQ(Plist::plistToObjectFromData(Plist::objToPlistAsData(preferences)).toMap(), preferences);

    // Reading reports failure through an invalid QVariant, for malformed text as well as for
    // absent input.
    EXPECT_FALSE(Plist::plistToObjectFromString(QStringLiteral("not a property list")).isValid());
    EXPECT_FALSE(Plist::plistToObjectFromString(std::nullopt).isValid());
    EXPECT_FALSE(Plist::plistToObjectFromData(std::nullopt).isValid());
    // Writing reports failure through an empty optional: an invalid QVariant holds no value, and a
    // QLocale has no counterpart among the property list types.
    EXPECT_FALSE(Plist::objToPlistAsString(QVariant()).has_value());
    EXPECT_FALSE(Plist::objToPlistAsData(QVariant::fromValue(QLocale())).has_value());
}
