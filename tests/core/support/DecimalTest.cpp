/*
 * Checks Decimal's exact arithmetic, its text form, its ordering and hashing, and its conversions
 * from and to double. Most tests walk a table whose texts go through dec() and whose results are
 * compared as text. That matters because == ignores trailing zeros, so only toString() and scale()
 * show whether the scale came out right. A rule that runs through several tests is that zero is
 * never negative.
 */
#include "support/Decimal.h"

#include <QHash>
#include <QRandomGenerator>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Text that cannot be parsed is recorded as a failure, and zero is returned so that the calling
// test can go on.
Decimal dec(const char *text)
{
    const auto value = Decimal::fromString(QString::fromLatin1(text));
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Decimal());
}

} // namespace

TEST(Decimal, parsesServerTextExactlyAndKeepsTheWrittenScale)
{
    struct Case
    {
        // printed is null where the digits are too many to write out; those values are checked
        // after the loop.
        const char *text, *printed;
        // The scale is the count of written decimals less the exponent, but not below zero.
        // 1.5e-07 has 1 + 7 = 8, 1.50e1 has 2 - 1 = 1, and 1E+20 has 0.
        int scale;
        bool negative;
    } cases[] = {
        {"-12.50", "-12.50", 2, true},
        {"1.5e-07", "0.00000015", 8, false},
        {"1E+20", "100000000000000000000", 0, false},
        {"1.50e1", "15.0", 1, false},
        {"0", "0", 0, false},
        {"-0.00", "0.00", 2, false},
        {"-0", "0", 0, false},
        {"00012.3400", "12.3400", 4, false},
        {".5", "0.5", 1, false},
        {"5.", "5", 0, false},
        {"+7", "7", 0, false},
        {"12345678901234567890123456789012345678.00", "12345678901234567890123456789012345678.00", 2, false},
        {"-0.000000000000000000000000000000000000001", "-0.000000000000000000000000000000000000001", 39,
         true},
        {"5e-324", nullptr, 324, false},
        {"1.7976931348623157e+308", nullptr, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Decimal value = dec(c.text);
        if (c.printed) {
            EXPECT_EQ(value.toString(), QString::fromLatin1(c.printed));
        }
        EXPECT_EQ(value.scale(), c.scale);
        EXPECT_EQ(value.isNegative(), c.negative);
    }
    // The scale is 324, so 323 zeros stand between the point and the 5.
    EXPECT_EQ(dec("5e-324").toString(), "0." + QString(323, '0') + "5");
    // The 17 digits have 16 decimals, and the exponent 308 moves the point past them and a further
    // 292 zeros.
    EXPECT_EQ(dec("1.7976931348623157e+308").toString(), "17976931348623157" + QString(292, '0'));
    EXPECT_EQ(dec("1.7976931348623157e+308").toDouble(), std::numeric_limits<double>::max());
}

TEST(Decimal, refusesWhatItCannotHoldInsteadOfAlteringIt)
{
    // Blanks are not trimmed, and a comma is no decimal point. The last two are well-formed
    // numbers and are refused for their exponents alone.
    for (const char *text : {"NaN", "Infinity", "-Infinity", "inf", "", "-", ".", "+.", "1e", "1e+", "12a",
                             " 12", "12 ", "1.2.3", "e5", "1,5", "0x10", "1e999999999", "1e-30000"}) {
        EXPECT_FALSE(Decimal::fromString(QString::fromLatin1(text)).has_value()) << text;
    }
    // The limit is tested from both sides: one digit more than MaxDigits is refused, exactly
    // MaxDigits is accepted.
    EXPECT_FALSE(Decimal::fromString(QString(Decimal::MaxDigits + 1, '7')).has_value());
    EXPECT_TRUE(Decimal::fromString(QString(Decimal::MaxDigits, '7')).has_value());
}

TEST(Decimal, addsSubtractsAndMultipliesExactly)
{
    struct Case
    {
        const char *a;
        // A sum or difference keeps the larger scale, so 12.50 + -12.5 prints 0.00. A product adds
        // the scales: 1.5 * -2.25 has 1 + 2 = 3 decimals. Nothing is rounded, even where two
        // factors of 38 digits give 76.
        char op;
        const char *b, *result;
    } cases[] = {
        {"0.1", '+', "0.2", "0.3"},
        {"12.50", '+', "-12.5", "0.00"},
        {"99999999999999999999999999999999999999", '+', "1", "100000000000000000000000000000000000000"},
        {"-5", '-', "3", "-8"},
        {"3", '-', "5.001", "-2.001"},
        {"-0.5", '-', "-0.5", "0.0"},
        {"1.5", '*', "-2.25", "-3.375"},
        {"-1.5", '*', "-2", "3.0"},
        {"0.00", '*', "-7", "0.00"},
        {"99999999999999999999999999999999999999", '*', "12345678901234567890123456789012345678",
         "1234567890123456789012345678901234567787654321098765432109876543210987654322"},
        {"1E+20", '+', "1e-20", "100000000000000000000.00000000000000000001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + ' ' + c.op + ' ' + c.b);
        const Decimal a = dec(c.a), b = dec(c.b);
        const Decimal result = c.op == '+' ? a + b : (c.op == '-' ? a - b : a * b);
        EXPECT_EQ(result.toString(), QString::fromLatin1(c.result));
        EXPECT_FALSE(result.isZero() && result.isNegative());
    }
    Decimal sum = dec("10.00");
    // 10.05, then 9.05, then 18.10: the whole numbers have scale 0 and leave the two decimals as
    // they are.
    sum += dec("0.05");
    sum -= Decimal(1);
    sum *= Decimal(2);
    EXPECT_EQ(sum.toString(), "18.10");
    EXPECT_EQ((-dec("0.00")).isNegative(), false);
}

TEST(Decimal, dividesTo38SignificantDigitsRoundingHalvesAwayFromZero)
{
    struct Case
    {
        // The 38 digits count from the first one that is not zero, so the zeros leading 0.000001 /
        // 3 are extra, and 1e50 / 3 is 38 threes followed by 12 zeros. Exact quotients lose
        // trailing zeros: 1.00 / 0.5 is 2.
        const char *a, *b, *quotient;
    } cases[] = {
        {"1", "3", "0.33333333333333333333333333333333333333"},
        {"2", "3", "0.66666666666666666666666666666666666667"},
        {"-2", "3", "-0.66666666666666666666666666666666666667"},
        {"10", "4", "2.5"},
        {"100", "4", "25"},
        {"-1", "8", "-0.125"},
        {"1.00", "0.5", "2"},
        {"0", "7", "0"},
        {"1e50", "3", "33333333333333333333333333333333333333000000000000"},
        {"0.000001", "3", "0.00000033333333333333333333333333333333333333"},
        {"12345678901234567890123456789012345678", "7", "1763668414462081127160493827001763668.3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const auto quotient = dec(c.a).divided(dec(c.b));
        ASSERT_TRUE(quotient.has_value());
        EXPECT_EQ(quotient->toString(), QString::fromLatin1(c.quotient));
    }
    // A zero divisor gives no value, whatever its scale.
    EXPECT_FALSE(Decimal(1).divided(dec("0.00")).has_value());
}

TEST(Decimal, roundsToAScaleWithHalvesAwayFromZero)
{
    struct Case
    {
        const char *value;
        // A negative scale rounds to the left of the point: at -2, 1250 becomes 1300, 49 becomes 0
        // and 50 becomes 100. A scale larger than the value's own pads with zeros, so 12.5 at 3 is
        // 12.500.
        int scale;
        const char *result;
    } cases[] = {
        {"2.5", 0, "3"},        {"-2.5", 0, "-3"},     {"2.449", 1, "2.4"},   {"0.005", 2, "0.01"},
        {"-0.005", 2, "-0.01"}, {"-0.004", 2, "0.00"}, {"12.5", 3, "12.500"}, {"9.995", 2, "10.00"},
        {"0.5", 0, "1"},        {"0.05", 0, "0"},      {"1250", -2, "1300"},  {"1249", -2, "1200"},
        {"0", 2, "0.00"},       {"49", -2, "0"},       {"50", -2, "100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.scale));
        const Decimal result = dec(c.value).rounded(c.scale);
        EXPECT_EQ(result.toString(), QString::fromLatin1(c.result));
        // Rounding can produce a zero from a negative value, as -0.004 does at scale 2, and the
        // sign must go with it.
        EXPECT_FALSE(result.isZero() && result.isNegative());
    }
}

TEST(Decimal, comparesAndHashesByNumericValue)
{
    EXPECT_EQ(dec("12.50"), dec("12.5"));
    // Equal values must hash alike, or the QHash lookup further down could miss a key stored with
    // another scale.
    EXPECT_EQ(qHash(dec("12.50")), qHash(dec("12.5")));
    EXPECT_EQ(qHash(dec("0.000")), qHash(Decimal()));
    EXPECT_EQ(qHash(dec("1E+2")), qHash(dec("100.0")));
    EXPECT_EQ(dec("0.00"), Decimal(0));
    EXPECT_NE(dec("12.5"), dec("12.51"));
    EXPECT_NE(dec("-1"), dec("1"));

    // Each entry is compared only with its neighbour, so the list must stay strictly ascending.
    // The last two differ by 0.1 at 21 digits, a difference that would vanish in a double.
    const char *ascending[] = {
        "-100", "-99.99", "-0.001", "0", "0.001", "0.0011", "1", "99999999999999999999.9", "1e20"};
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        SCOPED_TRACE(ascending[i]);
        EXPECT_LT(dec(ascending[i]), dec(ascending[i + 1]));
        EXPECT_GT(dec(ascending[i + 1]), dec(ascending[i]));
    }
    EXPECT_TRUE(dec("12.50") <= dec("12.5") && dec("12.50") >= dec("12.5"));

    QHash<Decimal, int> byValue;
    byValue.insert(dec("12.50"), 1);
    EXPECT_EQ(byValue.value(dec("12.5")), 1);

    // A QVariant compares its Decimal the same way, which the update of a
    // row relies on to leave an unchanged column alone.
    EXPECT_EQ(QVariant::fromValue(dec("12.50")), QVariant::fromValue(dec("12.5")));
    EXPECT_NE(QVariant::fromValue(dec("12.50")), QVariant::fromValue(dec("12.51")));
    EXPECT_EQ(QVariant::fromValue(dec("-3.25")).value<Decimal>().toString(), "-3.25");
}

TEST(Decimal, convertsDoublesThroughTheirShortestRoundTripDigits)
{
    // The text has the fewest digits that still lead back to the same double, so 0.1 gives 0.1 and
    // not the long expansion of its binary value.
    struct Case
    {
        double value;
        const char *text;
    } cases[] = {
        {0.1, "0.1"},
        {1234567.0, "1234567"},
        {1e-7, "0.0000001"},
        {-2.5, "-2.5"},
        {1e21, "1"
               "000000000000000000000"},
        {0.0, "0"},
        {-0.0, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = Decimal::fromDouble(c.value);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->toString(), QString::fromLatin1(c.text));
        // Also holds for -0.0, which equals 0.0 as a double although the Decimal has no sign.
        EXPECT_EQ(value->toDouble(), c.value);
    }
    EXPECT_FALSE(Decimal::fromDouble(std::nan("")).has_value());
    EXPECT_FALSE(Decimal::fromDouble(HUGE_VAL).has_value());
    EXPECT_FALSE(Decimal::fromDouble(-HUGE_VAL).has_value());

    // Every double survives the trip, whatever its exponent.
    QRandomGenerator random(20240501);
    for (int i = 0; i < 20000; ++i) {
        double d;
        do {
            // Random bits, unlike random values from a range, reach every size of exponent. NaN
            // and the infinities turn up too and are drawn again, since fromDouble() refuses them.
            const quint64 bits = random.generate64();
            std::memcpy(&d, &bits, sizeof d);
        } while (!std::isfinite(d));
        const auto value = Decimal::fromDouble(d);
        ASSERT_TRUE(value.has_value()) << d;
        // ASSERT, so that a broken conversion stops at the first number instead of reporting
        // thousands.
        ASSERT_EQ(value->toDouble(), d) << value->toStdString();
    }
    // Decimal holds more than a double can: too large a value becomes infinity, too small a one
    // zero.
    EXPECT_EQ(dec("1e400").toDouble(), HUGE_VAL);
    EXPECT_EQ(dec("-1e-400").toDouble(), 0.0);
}

TEST(Decimal, buildsFromIntegers)
{
    EXPECT_EQ(Decimal().toString(), "0");
    EXPECT_TRUE(Decimal().isZero());
    EXPECT_EQ(Decimal(-5).toString(), "-5");
    // The magnitude of this value is one more than the largest qint64, so it cannot be had by
    // negating within that type.
    EXPECT_EQ(Decimal(std::numeric_limits<qint64>::min()).toString(), "-9223372036854775808");
    EXPECT_EQ(Decimal(std::numeric_limits<qint64>::max()).toString(), "9223372036854775807");
    EXPECT_EQ(Decimal(std::numeric_limits<qint64>::max()).precision(), 19);
    // The product has scale 2 and reads 0.70, which equals 0.7 by value.
    EXPECT_EQ(Decimal(7) * dec("0.10"), dec("0.7"));
}
