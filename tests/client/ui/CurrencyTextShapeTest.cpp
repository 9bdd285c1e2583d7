// Amounts written by hand in a currency format's shape against ICU's own
// texts of the same format, over locales that put the symbol before and
// after, group by three, by two and three, and from five digits, and
// currencies of zero, two and three fraction digits.

#include "uistrings/CurrencyTextShape.h"
#include "uistrings/KRDataToString.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens ICU currency formats, derives a CurrencyTextShape from each, and requires the shape's text
// to equal the one ICU writes for the same decimal. The locale and amount tables are crossed, so
// an amount meets different symbol positions, groupings and fraction lengths. Where a shape
// declines a format or an amount, the tests check that declining was expected. The last test goes
// through KRDataToString with the shape switch on and then off. That switch outlives the call, so
// the loop puts it back on before it compares.
struct Closer
{
    void operator()(UNumberFormat *format) const { unum_close(format); }
};
using Format = std::unique_ptr<UNumberFormat, Closer>;

// The caller owns the returned format. A failed open is recorded without stopping here, since
// EXPECT does not return.
Format currencyFormat(const char *locale)
{
    UErrorCode status = U_ZERO_ERROR;
    Format format(unum_open(UNUM_CURRENCY, nullptr, 0, locale, nullptr, &status));
    EXPECT_FALSE(U_FAILURE(status)) << locale;
    // Half-up is a condition for getting a shape at all: the same en_US format set to half-even is
    // refused further down. Ties go away from zero, so -2.345 becomes -2.35 with two fraction
    // digits.
    unum_setAttribute(format.get(), UNUM_ROUNDING_MODE, UNUM_ROUND_HALFUP);
    return format;
}

// Hands ICU the number as decimal text rather than as a double, so long amounts such as
// 12345678901234567890.125 reach it with every digit intact and the comparison stays exact.
QString icuText(const UNumberFormat *format, const QString &digits)
{
    const QByteArray latin = digits.toLatin1();
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unum_formatDecimal(format, latin.constData(), int32_t(latin.size()), buffer,
                                              int32_t(std::size(buffer)), nullptr, &status);
    EXPECT_FALSE(U_FAILURE(status)) << qPrintable(digits);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
}

// The @currency keyword changes the currency but keeps the locale's layout: en_US@currency=JPY
// gives US grouping with no fraction digits, de_DE@currency=KWD German layout with three.
const char *const CommonLocales[] = {"en_US",
                                     "en_CA",
                                     "en_GB",
                                     "en_AU",
                                     "en_IE",
                                     "en_IN",
                                     "en_NZ",
                                     "en_ZA",
                                     "fr_FR",
                                     "fr_CA",
                                     "fr_CH",
                                     "fr_BE",
                                     "de_DE",
                                     "de_CH",
                                     "de_AT",
                                     "it_IT",
                                     "it_CH",
                                     "es_ES",
                                     "es_MX",
                                     "nl_NL",
                                     "nl_BE",
                                     "pt_BR",
                                     "pt_PT",
                                     "ja_JP",
                                     "sv_SE",
                                     "da_DK",
                                     "nb_NO",
                                     "pl_PL",
                                     "en_US@currency=JPY",
                                     "ar_TN",
                                     "en_BH",
                                     "de_DE@currency=KWD"};

const char *const Amounts[] = {"0",
                               "0.00",
                               "1",
                               "-1",
                               "0.5",
                               "0.005",
                               "0.004",
                               "-0.005",
                               "-0.006",
                               "2.345",
                               "-2.345",
                               "2.335",
                               "2.3449999",
                               "12.5",
                               "999.995",
                               "-999.995",
                               "999.994",
                               "1000",
                               "-1000",
                               "1234.5",
                               "9999.999",
                               "10000",
                               "12345.6789",
                               "-123456.785",
                               "999999.995",
                               "1234567.891",
                               "-98765432.1049",
                               "12345678901234567890.125",
                               "-99999999999999999999999.995",
                               "0.0000000001",
                               "7.12345678901234567890",
                               "100.10",
                               "-0.5",
                               "-1.5"};

// Every amount of every locale reads as ICU writes it, through the shape
// where the format has one; the usual locales all have one.
TEST(CurrencyTextShape, WritesEveryAmountAsICUDoes)
{
    for (const char *locale : CommonLocales) {
        const Format format = currencyFormat(locale);
        const std::optional<CurrencyTextShape> shape = CurrencyTextShape::of(format.get());
        // A fatal check, because the shape is dereferenced for each amount below.
        ASSERT_TRUE(shape.has_value()) << locale;
        for (const char *amount : Amounts) {
            const std::optional<Decimal> value = Decimal::fromString(QString::fromLatin1(amount));
            ASSERT_TRUE(value.has_value()) << amount;
            // ICU gets the text of the parsed value, not the table's string, so both sides format
            // the same Decimal.
            const QString expected = icuText(format.get(), value->toString());
            const std::optional<QString> written = shape->text(*value);
            // An empty result means the shape declines this amount. For example -0.005 in yen
            // rounds to zero, and whether a sign remains is then ICU's decision.
            if (written)
                EXPECT_EQ(*written, expected) << locale << " " << amount;
            else // only a negative amount that rounds to zero is left to ICU
                EXPECT_TRUE(value->isNegative()) << locale << " " << amount;
        }
    }
}

// Formats whose amounts need more than the shape knows are left to ICU.
TEST(CurrencyTextShape, LeavesUnusualFormatsToICU)
{
    const struct
    {
        const char *locale;
        const char *why;
    } cases[] = {
        {"ar_EG", "Arabic-Indic digits"}, {"fa_IR", "Persian digits"}, {"mr_IN", "Devanagari digits"}};
    for (const auto &c : cases) {
        const Format format = currencyFormat(c.locale);
        EXPECT_FALSE(CurrencyTextShape::of(format.get()).has_value()) << c.locale << ": " << c.why;
    }
    // Starts from en_US, which the test above shows to have a shape, so the padding width alone
    // accounts for the refusal. The half-even case below isolates the rounding mode in the same
    // way.
    const Format padded = currencyFormat("en_US");
    unum_setAttribute(padded.get(), UNUM_FORMAT_WIDTH, 20);
    EXPECT_FALSE(CurrencyTextShape::of(padded.get()).has_value());
    const Format halfEven = currencyFormat("en_US");
    unum_setAttribute(halfEven.get(), UNUM_ROUNDING_MODE, UNUM_ROUND_HALFEVEN);
    EXPECT_FALSE(CurrencyTextShape::of(halfEven.get()).has_value());
    EXPECT_FALSE(CurrencyTextShape::of(nullptr).has_value());
}

// The amounts of the display strings are the same with and without shapes,
// a locale with unusual digits included.
TEST(CurrencyTextShape, DisplayStringsAreTheSameWithoutShapes)
{
    // ar_EG has no shape, so with the switch on it still exercises the fallback to ICU.
    for (const char *locale : {"en_US", "de_CH", "fr_CA", "ja_JP", "en_IN", "ar_EG"}) {
        for (const char *amount : Amounts) {
            const std::optional<Decimal> value = Decimal::fromString(QString::fromLatin1(amount));
            CurrencyTextShape::setEnabled(true);
            const QString fast = KRDataToString::moneyStringWithPrefix(QString(), value, QLocale(locale));
            CurrencyTextShape::setEnabled(false);
            const QString icu = KRDataToString::moneyStringWithPrefix(QString(), value, QLocale(locale));
            // Back on before the comparison, so that later tests in this process run with shapes
            // enabled.
            CurrencyTextShape::setEnabled(true);
            EXPECT_EQ(fast, icu) << locale << " " << amount;
        }
    }
}

} // namespace
