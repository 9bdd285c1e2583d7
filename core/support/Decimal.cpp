/*
 * Decimal arithmetic on digit strings: a value is m_digits divided by ten to the power of m_scale,
 * with the sign in m_negative, so 12.50 is "1250" with scale 2. Text enters through
 * parseDecimal(); the operators bring their operands to a common form and leave the digit work to
 * the magnitude helpers. Two rules hold between calls, and comparison relies on them: no leading
 * zeros, and no negative zero. Trailing zeros are kept, so 1.5 and 1.50 print differently yet
 * compare equal and hash alike. Sums and products are exact, while divided() and rounded() round
 * half away from zero.
 */
#include "support/Decimal.h"

#include <QByteArrayView>
#include <QHashFunctions>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

// Magnitudes are digit strings, most significant first, without leading
// zeros ("" is zero).

void stripLeadingZeros(std::string &digits)
{
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        digits.clear();
    else if (first > 0)
        digits.erase(0, first);
}

// Both arguments must be free of leading zeros: only then is the longer one the larger, and only
// for equal lengths does text order match numeric order.
int compareMagnitudes(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string addMagnitudes(std::string_view a, std::string_view b)
{
    // One place more than the longer operand takes the last carry: "95" and "7" fill three places
    // as "102". When unused, it is a leading zero and is stripped.
    std::string sum(std::max(a.size(), b.size()) + 1, '0');
    int carry = 0;
    size_t i = a.size(), j = b.size(), k = sum.size();
    while (k > 0) {
        int digit = carry;
        if (i > 0)
            digit += a[--i] - '0';
        if (j > 0)
            digit += b[--j] - '0';
        carry = digit / 10;
        sum[--k] = char('0' + digit % 10);
    }
    stripLeadingZeros(sum);
    return sum;
}

// a - b for a >= b.
std::string subtractMagnitudes(std::string_view a, std::string_view b)
{
    std::string difference(a);
    int borrow = 0;
    size_t j = b.size();
    for (size_t i = a.size(); i > 0; --i) {
        // The digit is never below -10, so borrowing a single ten is enough. "100" less "1" runs
        // through 9, 9 and 0 and is stripped to "99". With a smaller than b the last borrow would
        // be lost, so callers compare first.
        int digit = (a[i - 1] - '0') - borrow - (j > 0 ? b[--j] - '0' : 0);
        borrow = digit < 0 ? 1 : 0;
        difference[i - 1] = char('0' + digit + 10 * borrow);
    }
    stripLeadingZeros(difference);
    return difference;
}

std::string multiplyMagnitudes(std::string_view a, std::string_view b)
{
    if (a.empty() || b.empty())
        return {};
    // Long multiplication: a product never has more digits than both factors together, so carries
    // cannot run off the front. Each row leaves single digits behind, which keeps t at 99 or less.
    // For 12 by 34, the row of the 2 leaves 0068 and the row of the 1 makes it 0408.
    std::vector<quint32> columns(a.size() + b.size(), 0);
    for (size_t i = a.size(); i > 0; --i) {
        const quint32 x = quint32(a[i - 1] - '0');
        if (x == 0)
            continue;
        quint32 carry = 0;
        size_t k = i + b.size();
        for (size_t j = b.size(); j > 0; --j, --k) {
            const quint32 t = columns[k - 1] + x * quint32(b[j - 1] - '0') + carry;
            columns[k - 1] = t % 10;
            carry = t / 10;
        }
        while (carry) {
            const quint32 t = columns[k - 1] + carry;
            columns[k - 1] = t % 10;
            carry = t / 10;
            --k;
        }
    }
    std::string product(columns.size(), '0');
    for (size_t i = 0; i < columns.size(); ++i)
        product[i] = char('0' + columns[i]);
    stripLeadingZeros(product);
    return product;
}

// Adds one unit in the last place.
void incrementMagnitude(std::string &digits)
{
    for (size_t i = digits.size(); i > 0; --i) {
        if (digits[i - 1] != '9') {
            ++digits[i - 1];
            return;
        }
        digits[i - 1] = '0';
    }
    // Reached when every digit was a 9, so "999" becomes "1000", and also for an empty string,
    // which becomes "1". dropDigitsRounding() needs the latter when it drops all the digits.
    digits.insert(digits.begin(), '1');
}

// Drops the last `count` digits, rounding half away from zero: only the first
// dropped digit decides.
void dropDigitsRounding(std::string &digits, size_t count)
{
    if (count == 0)
        return;
    // The value is then below a tenth of the unit kept and rounds to zero. When count equals the
    // length, the first digit still decides: "5" becomes "1" and "49" becomes zero.
    if (count > digits.size()) {
        digits.clear();
        return;
    }
    const bool up = digits[digits.size() - count] >= '5';
    digits.resize(digits.size() - count);
    if (up)
        incrementMagnitude(digits);
    stripLeadingZeros(digits);
}

// Reads an optional sign, digits with at most one point and an optional exponent, and refuses
// everything else, blanks included. "1." and ".5" pass, "." does not. For "-12.50e1" the digits
// are "1250" and the scale is 2 - 1, giving -125.0. After a refusal the outputs may be half filled
// and must not be used.
template<typename Char>
bool parseDecimal(const Char *text, qsizetype length, std::string &digits, int &scale, bool &negative)
{
    qsizetype i = 0;
    negative = false;
    if (i < length && (text[i] == Char('+') || text[i] == Char('-'))) {
        negative = text[i] == Char('-');
        ++i;
    }
    digits.clear();
    bool anyDigit = false, point = false;
    qint64 fractionDigits = 0;
    for (; i < length; ++i) {
        const Char c = text[i];
        if (c >= Char('0') && c <= Char('9')) {
            anyDigit = true;
            if (point)
                ++fractionDigits;
            // Leading zeros are not stored but still count as fraction digits, so "0.05" gives "5"
            // with scale 2.
            if (!digits.empty() || c != Char('0'))
                digits.push_back(char(c));
            if (qsizetype(digits.size()) > Decimal::MaxDigits)
                return false;
        } else if (c == Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    qint64 exponent = 0;
    if (i < length && (text[i] == Char('e') || text[i] == Char('E'))) {
        ++i;
        bool exponentNegative = false;
        if (i < length && (text[i] == Char('+') || text[i] == Char('-'))) {
            exponentNegative = text[i] == Char('-');
            ++i;
        }
        if (i >= length)
            return false;
        for (; i < length && text[i] >= Char('0') && text[i] <= Char('9'); ++i) {
            exponent = exponent * 10 + (text[i] - Char('0'));
            // Stopping here keeps the exponent far from overflowing, however many digits follow.
            if (exponent > 10 * qint64(Decimal::MaxDigits))
                return false;
        }
        if (exponentNegative)
            exponent = -exponent;
    }
    if (i != length)
        return false;
    qint64 s = fractionDigits - exponent;
    if (s > Decimal::MaxScale)
        return false;
    // A scale is never negative, so the surplus becomes zeros: "12e3" turns into "12000". The
    // length is checked before they are appended, and a zero takes none, as it must stay an empty
    // string.
    if (s < 0) {
        if (!digits.empty()) {
            if (qint64(digits.size()) - s > Decimal::MaxDigits)
                return false;
            digits.append(size_t(-s), '0');
        }
        s = 0;
    }
    scale = int(s);
    if (digits.empty())
        negative = false;
    return true;
}

} // namespace

Decimal::Decimal(int value)
    : Decimal(qint64(value))
{ }

Decimal::Decimal(qint64 value)
{
    m_negative = value < 0;
    // Through unsigned arithmetic so that the most negative value negates.
    quint64 magnitude = m_negative ? 0 - quint64(value) : quint64(value);
    // Room for the 20 digits of the largest quint64, so the conversion cannot fail.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    Q_UNUSED(ec);
    m_digits.assign(buffer, end);
    normalize();
}

// The scale is left alone, so a zero can keep its places and print as 0.00. The sign must go
// because compare() looks at signs first and would put a negative zero below zero.
void Decimal::normalize()
{
    stripLeadingZeros(m_digits);
    if (m_digits.empty())
        m_negative = false;
}

std::optional<Decimal> Decimal::fromString(QStringView text)
{
    Decimal value;
    if (!parseDecimal(text.utf16(), text.size(), value.m_digits, value.m_scale, value.m_negative))
        return std::nullopt;
    return value;
}

std::optional<Decimal> Decimal::fromUtf8(const char *text, qsizetype length)
{
    Decimal value;
    if (!parseDecimal(text, length, value.m_digits, value.m_scale, value.m_negative))
        return std::nullopt;
    return value;
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buffer[64];
    // Writes the shortest text that reads back as the same double, so 0.1 becomes exactly 0.1
    // instead of its long binary expansion. It may use an exponent, which the parser accepts; a
    // value beyond the parser's limits gives no result.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return std::nullopt;
    return fromUtf8(buffer, end - buffer);
}

std::string Decimal::toStdString() const
{
    std::string text;
    const size_t length = m_digits.size(), scale = size_t(m_scale);
    text.reserve(length + scale + 3);
    if (m_negative)
        text.push_back('-');
    // With "1250" and scale 2 the point falls inside the digits: 12.50. Otherwise zeros fill the
    // gap after it, so "5" with scale 3 becomes 0.005. No exponent is ever written.
    if (length > scale) {
        text.append(m_digits, 0, length - scale);
        if (scale > 0) {
            text.push_back('.');
            text.append(m_digits, length - scale, scale);
        }
    } else {
        text.push_back('0');
        if (scale > 0) {
            text.push_back('.');
            text.append(scale - length, '0');
            text.append(m_digits);
        }
    }
    return text;
}

QString Decimal::toString() const
{
    const std::string text = toStdString();
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

double Decimal::toDouble() const
{
    const std::string text = toStdString();
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    Q_UNUSED(end);
    if (ec == std::errc::result_out_of_range) {
        // from_chars() reports overflow and underflow alike and leaves the value unset. Digits
        // before the point mean that the number was too large; without them it was too close to
        // zero.
        const bool large = qint64(m_digits.size()) > m_scale;
        value = large ? HUGE_VAL : 0.0;
        if (m_negative)
            value = -value;
    }
    return value;
}

// A scale above the current one only pads with zeros. A negative scale rounds before the point:
// 1250 to scale -2 drops "50", rounds "12" up to "13" and puts two zeros back, giving 1300.
Decimal Decimal::rounded(int scale) const
{
    Decimal result = *this;
    if (scale >= m_scale) {
        // A zero has no digits to pad; appending here would store leading zeros.
        if (!result.m_digits.empty())
            result.m_digits.append(size_t(scale - m_scale), '0');
        result.m_scale = scale;
        return result;
    }
    dropDigitsRounding(result.m_digits, size_t(qint64(m_scale) - scale));
    if (scale < 0) {
        if (!result.m_digits.empty())
            result.m_digits.append(size_t(-qint64(scale)), '0');
        scale = 0;
    }
    result.m_scale = scale;
    result.normalize();
    return result;
}

Decimal Decimal::operator-() const
{
    Decimal result = *this;
    result.m_negative = !m_negative;
    result.normalize();
    return result;
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    const int scale = std::max(a.m_scale, b.m_scale);
    std::string x = a.m_digits, y = b.m_digits;
    // Padding to the larger scale lines up the points: 1.5 + 0.25 adds "150" and "25" to "175"
    // with scale 2. Zero stays empty, because the helpers expect no leading zeros.
    if (!x.empty())
        x.append(size_t(scale - a.m_scale), '0');
    if (!y.empty())
        y.append(size_t(scale - b.m_scale), '0');
    Decimal result;
    result.m_scale = scale;
    if (a.m_negative == b.m_negative) {
        result.m_digits = addMagnitudes(x, y);
        result.m_negative = a.m_negative;
    } else if (compareMagnitudes(x, y) >= 0) {
        result.m_digits = subtractMagnitudes(x, y);
        result.m_negative = a.m_negative;
    } else {
        result.m_digits = subtractMagnitudes(y, x);
        result.m_negative = b.m_negative;
    }
    result.normalize();
    return result;
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    return a + (-b);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    Decimal result;
    result.m_digits = multiplyMagnitudes(a.m_digits, b.m_digits);
    // The places add up and are not trimmed: 1.5 by 0.20 is "300" with scale 3, or 0.300.
    result.m_scale = a.m_scale + b.m_scale;
    result.m_negative = a.m_negative != b.m_negative;
    result.normalize();
    return result;
}

std::optional<Decimal> Decimal::divided(const Decimal &divisor) const
{
    if (divisor.isZero())
        return std::nullopt;
    // Plain zero with scale 0, whatever the scales of the operands.
    if (isZero())
        return Decimal();
    const qint64 la = qint64(m_digits.size()), lb = qint64(divisor.m_digits.size());
    // Enough zeros after the dividend that the integer quotient has at least
    // one digit beyond those kept, which decides the rounding.
    const qint64 extra = std::max<qint64>(0, DivisionDigits + 1 - (la - lb));
    std::string quotient, remainder;
    quotient.reserve(size_t(la + extra));
    const std::string_view b = divisor.m_digits;
    for (qint64 i = 0; i < la + extra; ++i) {
        remainder.push_back(i < la ? m_digits[size_t(i)] : '0');
        // compareMagnitudes() goes by length, so the remainder must not start with the zero just
        // brought down.
        stripLeadingZeros(remainder);
        char digit = '0';
        // Runs at most nine times: the remainder was below the divisor before the new digit came,
        // so it is now below ten times the divisor.
        while (compareMagnitudes(remainder, b) >= 0) {
            remainder = subtractMagnitudes(remainder, b);
            ++digit;
        }
        quotient.push_back(digit);
    }
    stripLeadingZeros(quotient);
    qint64 scale = qint64(m_scale) - divisor.m_scale + extra;
    if (qint64(quotient.size()) > DivisionDigits) {
        const size_t dropped = quotient.size() - DivisionDigits;
        dropDigitsRounding(quotient, dropped);
        scale -= qint64(dropped);
    }
    // The digits dropped may reach past the point; zeros take their places so that the scale is
    // not negative.
    if (scale < 0) {
        quotient.append(size_t(-scale), '0');
        scale = 0;
    }
    // Only zeros after the point go: 1 / 4 ends as "25" with scale 2, while a quotient of 100
    // keeps its zeros.
    while (scale > 0 && !quotient.empty() && quotient.back() == '0') {
        quotient.pop_back();
        --scale;
    }
    Decimal result;
    result.m_digits = std::move(quotient);
    result.m_scale = int(scale);
    result.m_negative = m_negative != divisor.m_negative;
    result.normalize();
    return result;
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    if (a.m_negative != b.m_negative)
        return a.m_negative ? -1 : 1;
    // Compare the magnitudes as if both had the larger scale, without
    // building the padded strings.
    const qint64 scale = std::max(a.m_scale, b.m_scale);
    const qint64 la = qint64(a.m_digits.size()), lb = qint64(b.m_digits.size());
    // The length each number would have once padded to the common scale. For 1.5 and 1.25 both are
    // 3, and the third digit of 1.5 is read as 0; the second already decides, 5 against 2. A zero
    // has length 0 at any scale, so 0 equals 0.00.
    const qint64 lengthA = la == 0 ? 0 : la + scale - a.m_scale;
    const qint64 lengthB = lb == 0 ? 0 : lb + scale - b.m_scale;
    int c = 0;
    if (lengthA != lengthB) {
        c = lengthA < lengthB ? -1 : 1;
    } else {
        for (qint64 i = 0; i < lengthA && c == 0; ++i) {
            const char x = i < la ? a.m_digits[size_t(i)] : '0';
            const char y = i < lb ? b.m_digits[size_t(i)] : '0';
            c = x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    // Of two negative numbers the one with the larger magnitude is the smaller.
    return a.m_negative ? -c : c;
}

size_t Decimal::hash(size_t seed) const
{
    // Equal values differ only by trailing zeros after the point.
    size_t length = m_digits.size();
    int scale = m_scale;
    // 1.50 is hashed as "15" with scale 1, just like 1.5. This must stay in step with compare(),
    // or equal values would land in different hash buckets. The scale of a zero is cleared for the
    // same reason.
    while (scale > 0 && length > 0 && m_digits[length - 1] == '0') {
        --length;
        --scale;
    }
    if (length == 0)
        scale = 0;
    return qHashMulti(seed, m_negative, scale, QByteArrayView(m_digits.data(), qsizetype(length)));
}
