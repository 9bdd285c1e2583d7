/*
 * Learns how an ICU currency format writes amounts, then writes them with plain string work. `of`
 * turns formats down by their attributes, then fills one shape with up to eight combinations of
 * separators and minimum grouping, and returns the first whose `text` equals ICU's output for the
 * probes. Because `text` serves both the probing and later callers, a change to it is measured
 * against ICU at the next `of`. The shape holds its own strings and numbers, so `text` needs no
 * format.
 */
#include "uistrings/CurrencyTextShape.h"

#include <QByteArray>

#include <algorithm>
#include <array>

namespace {

// None on an ICU error, which includes a symbol too long for the buffer. The length is passed on,
// so a symbol that fills all 32 units without a terminator is still read correctly.
std::optional<QString> symbol(const UNumberFormat *format, UNumberFormatSymbol which)
{
    UChar buffer[32];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unum_getSymbol(format, which, buffer, int32_t(std::size(buffer)), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
}

// Takes the amount as decimal digits, not as a double, so a long probe such as
// 12345678901234567890.5 reaches ICU without losing digits.
std::optional<QString> icuText(const UNumberFormat *format, const QByteArray &digits)
{
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unum_formatDecimal(format, digits.constData(), int32_t(digits.size()), buffer,
                                              int32_t(std::size(buffer)), nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
}

// Amounts that tell the shapes apart: each grouping length and its
// smallest group, halves to round both ways, fraction digits to drop and
// to add, and the signs.
constexpr std::array Probes {"0",           "1",
                             "-1",          "12.5",
                             "-0.5",        "999.995",
                             "1000",        "-1234.5",
                             "10000",       "12345.675",
                             "100000",      "-123456.785",
                             "1000000.004", "-9876543210.125",
                             "0.001",       "12345678901234567890.5"};

} // namespace

std::optional<CurrencyTextShape> CurrencyTextShape::of(const UNumberFormat *format)
{
    if (!format)
        return std::nullopt;
    const auto attribute = [format](UNumberFormatAttribute which) {
        return unum_getAttribute(format, which);
    };
    // These tests exclude what `text` has no step for: a varying number of fraction digits,
    // padding to a width, leading zeros, a multiplier, a rounding increment.
    if (attribute(UNUM_MIN_FRACTION_DIGITS) != attribute(UNUM_MAX_FRACTION_DIGITS)
        || attribute(UNUM_ROUNDING_MODE) != UNUM_ROUND_HALFUP || attribute(UNUM_SIGNIFICANT_DIGITS_USED) != 0
        || attribute(UNUM_DECIMAL_ALWAYS_SHOWN) != 0 || attribute(UNUM_FORMAT_WIDTH) > 0
        || attribute(UNUM_MIN_INTEGER_DIGITS) != 1 || attribute(UNUM_MULTIPLIER) != 1
        || unum_getDoubleAttribute(format, UNUM_ROUNDING_INCREMENT) != 0)
        return std::nullopt;
    const std::optional<QString> zero = symbol(format, UNUM_ZERO_DIGIT_SYMBOL);
    // An empty optional is unequal to any string, so a failed lookup is turned down here too.
    if (zero != QStringLiteral("0"))
        return std::nullopt;

    CurrencyTextShape shape;
    shape.m_fractionDigits = attribute(UNUM_MAX_FRACTION_DIGITS);
    if (shape.m_fractionDigits < 0 || shape.m_fractionDigits > 6)
        return std::nullopt;
    if (attribute(UNUM_GROUPING_USED)) {
        shape.m_grouping = std::max(attribute(UNUM_GROUPING_SIZE), 0);
        const int secondary = attribute(UNUM_SECONDARY_GROUPING_SIZE);
        // Falls back to the primary size, which keeps the divisor in `text` above zero whenever
        // grouping is on.
        shape.m_secondaryGrouping = secondary > 0 ? secondary : shape.m_grouping;
    }
    // The separators and the smallest leading group are not all attributes
    // of the format: each candidate is tried against ICU's own texts.
    const std::array separators {UNUM_MONETARY_SEPARATOR_SYMBOL, UNUM_DECIMAL_SEPARATOR_SYMBOL};
    const std::array groupings {UNUM_MONETARY_GROUPING_SEPARATOR_SYMBOL, UNUM_GROUPING_SEPARATOR_SYMBOL};
    for (const UNumberFormatSymbol separator : separators) {
        for (const UNumberFormatSymbol grouping : groupings) {
            // With groups of three, minimum 1 writes 1,000, while minimum 2 writes 1000 but
            // 10,000; the probes 1000 and 10000 tell them apart.
            for (const int minimum : {1, 2}) {
                const auto decimal = symbol(format, separator);
                const auto group = symbol(format, grouping);
                if (!decimal || !group)
                    continue;
                shape.m_decimalSeparator = *decimal;
                shape.m_groupingSeparator = *group;
                shape.m_minimumGroupingDigits = minimum;
                // The affixes as ICU writes them around a one: the format's
                // affix attributes lack the space ICU puts between a symbol
                // ending in a letter and the digits ("R 1,00").
                const QString one = QStringLiteral("1")
                                    + (shape.m_fractionDigits > 0
                                           ? *decimal + QString(shape.m_fractionDigits, QLatin1Char('0'))
                                           : QString());
                // With two fraction digits and a point, `one` is 1.00: found at index 1 in $1.00,
                // it leaves the prefix $ and an empty suffix.
                const std::optional<QString> positive = icuText(format, QByteArrayLiteral("1"));
                const std::optional<QString> negative = icuText(format, QByteArrayLiteral("-1"));
                const qsizetype positiveAt = positive ? positive->indexOf(one) : -1;
                const qsizetype negativeAt = negative ? negative->indexOf(one) : -1;
                // A wrong decimal separator already shows here: 1.00 does not occur in 1,00 €, so
                // the candidate is dropped.
                if (positiveAt < 0 || negativeAt < 0)
                    continue;
                shape.m_positivePrefix = positive->left(positiveAt);
                shape.m_positiveSuffix = positive->mid(positiveAt + one.size());
                shape.m_negativePrefix = negative->left(negativeAt);
                shape.m_negativeSuffix = negative->mid(negativeAt + one.size());
                bool same = true;
                for (const char *probe : Probes) {
                    const QByteArray digits(probe);
                    const std::optional<Decimal> value = Decimal::fromUtf8(digits.constData(), digits.size());
                    const std::optional<QString> expected = icuText(format, digits);
                    // No text from the shape also counts as a mismatch, since an empty optional
                    // never equals a string.
                    if (!value || !expected || shape.text(*value) != *expected) {
                        same = false;
                        break;
                    }
                }
                if (same)
                    return shape;
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> CurrencyTextShape::text(const Decimal &value) const
{
    // Rounding comes first because it can lengthen the integer part: 999.995 at two digits becomes
    // 1000.00, which may need a separator.
    const Decimal rounded = value.rounded(m_fractionDigits);
    if (value.isNegative() && rounded.isZero())
        return std::nullopt;
    const std::string digits = rounded.toStdString();
    const bool negative = rounded.isNegative();
    const std::size_t start = negative ? 1 : 0;
    const std::size_t point = digits.find('.');
    const std::size_t integerEnd = point == std::string::npos ? digits.size() : point;
    const int integerLength = int(integerEnd - start);

    QString text;
    text.reserve(integerLength * 2 + m_fractionDigits + 8);
    text += negative ? m_negativePrefix : m_positivePrefix;
    // The separator goes before a digit when the groups to its right are
    // complete: the first after `m_grouping` digits from the right, the
    // others every `m_secondaryGrouping`; none when the digits before the
    // first one are fewer than the minimum.
    const bool grouped = m_grouping > 0 && integerLength - m_grouping >= m_minimumGroupingDigits;
    for (int i = 0; i < integerLength; ++i) {
        const int fromRight = integerLength - i; // digits from this one to the point
        // For 1234567 with sizes 3 and 2, separators fall where fromRight is 5 and 3: 12,34,567.
        // Without i > 0, 100000 in threes would start with a separator, as fromRight is 6 at its
        // first digit.
        if (grouped && i > 0 && fromRight >= m_grouping
            && (fromRight - m_grouping) % m_secondaryGrouping == 0)
            text += m_groupingSeparator;
        text += QLatin1Char(digits[start + std::size_t(i)]);
    }
    if (m_fractionDigits > 0) {
        text += m_decimalSeparator;
        // Nothing is padded here: the rounded value's string must hold a point and exactly
        // m_fractionDigits digits after it.
        text += QLatin1StringView(digits.data() + integerEnd + 1, qsizetype(digits.size() - integerEnd - 1));
    }
    text += negative ? m_negativeSuffix : m_positiveSuffix;
    return text;
}
