/*
 * Converts nullable column values to and from QVariant and CBOR, with one overload per type. An
 * empty optional becomes an invalid QVariant or an undefined CBOR value, and both read back as
 * empty. The reading functions check the kind first and assign last, so a false return leaves the
 * target as it was. Dates travel as tagged ISO text, timestamps as a pair of date and
 * microseconds, and decimals as a CBOR decimal fraction whose mantissa becomes a bignum when it is
 * long; the digit-string helpers serve those bignums.
 */
#include "records/RecordValue.h"

#include <QCborArray>
#include <QCborValue>
#include <QVariant>

#include <limits>
#include <string>

namespace RecordValue {

namespace {

// Marks a text string as an ISO date, both for a date column and for the first half of a
// timestamp.
constexpr auto FullDateTag = QCborTag(1004);
// Mantissas beyond this many bytes (about 2,400 digits) are refused: an
// archive may come from outside, and converting a bignum takes time that
// grows with the square of its length.
constexpr qsizetype MaxBignumBytes = 1024;

// An integer QVariant of any width, or nothing.
std::optional<qint64> integerOf(const QVariant &variant, qint64 minimum, qint64 maximum)
{
    // Goes by the exact stored type, so a bool, a double or a numeric string is refused although
    // QVariant could convert it.
    switch (variant.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char: {
        const qint64 v = variant.toLongLong();
        if (v >= minimum && v <= maximum)
            return v;
        return std::nullopt;
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        const quint64 v = variant.toULongLong();
        // Compared as unsigned before the cast: 18446744073709551615 cast first would turn into -1
        // and pass as in range. The minimum needs no test here, as the callers' minimums are
        // negative.
        if (v <= quint64(maximum))
            return qint64(v);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Undefined is also what a map lookup gives for a key that is not there, so an entry left out of
// an archive reads back as null.
bool isNothing(const QCborValue &cbor)
{
    return cbor.isUndefined() || cbor.isNull();
}

// The limits of T decide what fits: 3000000000 is refused for a qint32 column and taken for a
// qint64 one. A CBOR double is refused even when it holds a whole number.
template<class T> bool integerFromCbor(const QCborValue &cbor, std::optional<T> &value)
{
    if (isNothing(cbor)) {
        value.reset();
        return true;
    }
    if (!cbor.isInteger())
        return false;
    const qint64 v = cbor.toInteger();
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        return false;
    value = T(v);
    return true;
}

// Decimal digits (most significant first, no sign) and big-endian bytes of
// the same unsigned number, for the bignums of large decimal mantissas.
QByteArray digitsToBytes(std::string digits)
{
    QByteArray bytes;
    // Long division by 256, one byte for each round, lowest byte first. "1000" leaves remainder
    // 232 and quotient "3", then remainder 3 and an empty quotient, which gives the bytes 3, 232.
    // Zero gives no bytes at all.
    while (!(digits.empty() || (digits.size() == 1 && digits[0] == '0'))) {
        std::string quotient;
        int remainder = 0;
        for (char c : digits) {
            remainder = remainder * 10 + (c - '0');
            // Skips the quotient's leading zeros, so that it shrinks to an empty string and ends
            // the outer loop. The remainder is below 256 before each digit, so a quotient digit is
            // at most 2559 / 256 = 9.
            if (!quotient.empty() || remainder >= 256)
                quotient.push_back(char('0' + remainder / 256));
            remainder %= 256;
        }
        bytes.prepend(char(remainder));
        digits = quotient;
    }
    return bytes;
}

std::string bytesToDigits(const QByteArray &bytes)
{
    // Each byte multiplies the number so far by 256 and adds itself. For 3, 232 the digits are
    // "3", then 3 * 256 + 232 = 1000, held as "0001" and reversed at the end. No bytes give "0",
    // the counterpart of digitsToBytes.
    std::string digits = "0"; // least significant first while building
    for (unsigned char byte : bytes) {
        int carry = byte;
        for (char &c : digits) {
            const int v = (c - '0') * 256 + carry;
            c = char('0' + v % 10);
            carry = v / 10;
        }
        while (carry) {
            digits.push_back(char('0' + carry % 10));
            carry /= 10;
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return std::string(digits.rbegin(), digits.rend());
}

// Adds one to / subtracts one from a decimal digit string (for the -1 - n
// encoding of negative bignums).
std::string addOne(std::string digits, int delta)
{
    // Works from the last digit and carries or borrows leftwards: adding turns "199" into "200",
    // subtracting turns "1000" into "0999" and, once trimmed, "999". Subtracting needs a number
    // above zero, because "0" would wrap to "9".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (delta > 0) {
            if (*it != '9') {
                ++*it;
                return digits;
            }
            *it = '0';
        } else {
            if (*it != '0') {
                --*it;
                break;
            }
            *it = '9';
        }
    }
    // Adding gets here only when every digit was 9 and is now 0: "999" has become "000" and needs
    // the leading 1.
    if (delta > 0)
        digits.insert(digits.begin(), '1');
    while (digits.size() > 1 && digits.front() == '0')
        digits.erase(digits.begin());
    return digits;
}

} // namespace

// The casts in the integer overloads choose the stored type, Int here and LongLong for qint64,
// both of which integerOf accepts on the way back.
QVariant toVariant(const std::optional<qint32> &value)
{
    return value ? QVariant(int(*value)) : QVariant();
}

QVariant toVariant(const std::optional<qint64> &value)
{
    return value ? QVariant(qlonglong(*value)) : QVariant();
}

QVariant toVariant(const std::optional<bool> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant toVariant(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant toVariant(const std::optional<Decimal> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariant toVariant(const std::optional<Timestamp> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariant toVariant(const std::optional<QDate> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// An invalid variant is a valid input that clears the column. Any integer type is taken as long as
// the number fits: a qlonglong of 5 is stored, one of 3000000000 is refused.
bool fromVariant(const QVariant &variant, std::optional<qint32> &value)
{
    if (!variant.isValid()) {
        value.reset();
        return true;
    }
    const auto v = integerOf(variant, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    if (!v)
        return false;
    value = qint32(*v);
    return true;
}

bool fromVariant(const QVariant &variant, std::optional<qint64> &value)
{
    if (!variant.isValid()) {
        value.reset();
        return true;
    }
    const auto v = integerOf(variant, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    if (!v)
        return false;
    value = *v;
    return true;
}

bool fromVariant(const QVariant &variant, std::optional<bool> &value)
{
    if (!variant.isValid()) {
        value.reset();
        return true;
    }
    if (variant.metaType().id() != QMetaType::Bool)
        return false;
    value = variant.toBool();
    return true;
}

bool fromVariant(const QVariant &variant, std::optional<QString> &value)
{
    if (!variant.isValid()) {
        value.reset();
        return true;
    }
    if (variant.metaType().id() != QMetaType::QString)
        return false;
    value = variant.toString();
    return true;
}

// Takes a Decimal or any integer type, so an int 5 is stored as Decimal(5). A double or a string
// is refused, which keeps binary rounding out of decimal columns.
bool fromVariant(const QVariant &variant, std::optional<Decimal> &value)
{
    if (!variant.isValid()) {
        value.reset();
        return true;
    }
    if (variant.metaType() == QMetaType::fromType<Decimal>()) {
        value = variant.value<Decimal>();
        return true;
    }
    const auto v = integerOf(variant, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    if (!v)
        return false;
    value = Decimal(*v);
    return true;
}

bool fromVariant(const QVariant &variant, std::optional<Timestamp> &value)
{
    if (!variant.isValid()) {
        value.reset();
        return true;
    }
    if (variant.metaType() != QMetaType::fromType<Timestamp>())
        return false;
    const Timestamp timestamp = variant.value<Timestamp>();
    // A variant can be valid and still hold a null timestamp; that clears the column, so that null
    // has one form only, the empty optional.
    if (timestamp.isNull())
        value.reset();
    else
        value = timestamp;
    return true;
}

bool fromVariant(const QVariant &variant, std::optional<QDate> &value)
{
    if (!variant.isValid()) {
        value.reset();
        return true;
    }
    if (variant.metaType().id() != QMetaType::QDate)
        return false;
    const QDate date = variant.toDate();
    // As with timestamps, an invalid date inside a valid variant counts as null and not as a wrong
    // kind.
    if (date.isValid())
        value = date;
    else
        value.reset();
    return true;
}

// The default QCborValue is undefined, not null; KeyedArchive::archive relies on that to leave the
// entry out of the map.
QCborValue toCbor(const std::optional<qint32> &value)
{
    return value ? QCborValue(qint64(*value)) : QCborValue();
}

QCborValue toCbor(const std::optional<qint64> &value)
{
    return value ? QCborValue(*value) : QCborValue();
}

QCborValue toCbor(const std::optional<bool> &value)
{
    return value ? QCborValue(*value) : QCborValue();
}

QCborValue toCbor(const std::optional<QString> &value)
{
    return value ? QCborValue(*value) : QCborValue();
}

// Splits the number into an integer mantissa and a power of ten: -12.50 with scale 2 becomes the
// digits "1250", the mantissa -1250 and the exponent -2.
QCborValue toCbor(const std::optional<Decimal> &value)
{
    if (!value)
        return QCborValue();
    // The coefficient's digits and the scale, read from the plain notation.
    std::string text = value->toStdString();
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(text.begin());
    std::string digits;
    for (char c : text) {
        if (c != '.')
            digits.push_back(c);
    }
    // A fraction below one leaves zeros in front once the point is gone: "0.05" gives "005",
    // trimmed to "5". The trimming also keeps such zeros from counting towards the length tested
    // below.
    while (digits.size() > 1 && digits.front() == '0')
        digits.erase(digits.begin());
    QCborValue mantissa;
    // Any 18-digit number fits in a qint64, whose maximum has 19 digits, so stoll cannot overflow
    // here; longer mantissas go out as bignums.
    if (digits.size() <= 18) {
        const qint64 v = std::stoll(digits);
        mantissa = QCborValue(negative ? -v : v);
    } else if (negative) {
        // CBOR stores a negative bignum as n for the value -1 - n, so the magnitude goes out one
        // lower: -1000000000000000000 is sent as 999999999999999999.
        mantissa = QCborValue(QCborKnownTags::NegativeBignum, digitsToBytes(addOne(digits, -1)));
    } else {
        mantissa = QCborValue(QCborKnownTags::PositiveBignum, digitsToBytes(digits));
    }
    return QCborValue(QCborKnownTags::Decimal, QCborArray {-qint64(value->scale()), mantissa});
}

QCborValue toCbor(const std::optional<Timestamp> &value)
{
    if (!value)
        return QCborValue();
    // The date is the local form of the timestamp's own day and the second element counts from
    // that day's start, so both are needed to rebuild the value.
    return QCborArray {QCborValue(FullDateTag, value->date().toString(Qt::ISODate)),
                       value->microsecondsOfDay()};
}

QCborValue toCbor(const std::optional<QDate> &value)
{
    return value ? QCborValue(FullDateTag, value->toString(Qt::ISODate)) : QCborValue();
}

bool fromCbor(const QCborValue &cbor, std::optional<qint32> &value)
{
    return integerFromCbor(cbor, value);
}

bool fromCbor(const QCborValue &cbor, std::optional<qint64> &value)
{
    return integerFromCbor(cbor, value);
}

bool fromCbor(const QCborValue &cbor, std::optional<bool> &value)
{
    if (isNothing(cbor)) {
        value.reset();
        return true;
    }
    if (!cbor.isBool())
        return false;
    value = cbor.toBool();
    return true;
}

bool fromCbor(const QCborValue &cbor, std::optional<QString> &value)
{
    if (isNothing(cbor)) {
        value.reset();
        return true;
    }
    if (!cbor.isString())
        return false;
    value = cbor.toString();
    return true;
}

// Takes only the tagged pair that toCbor writes; a bare CBOR integer is refused, although
// fromVariant accepts an integer for a decimal.
bool fromCbor(const QCborValue &cbor, std::optional<Decimal> &value)
{
    if (isNothing(cbor)) {
        value.reset();
        return true;
    }
    if (!cbor.isTag() || cbor.tag() != QCborTag(QCborKnownTags::Decimal))
        return false;
    const QCborValue pair = cbor.taggedValue();
    if (!pair.isArray() || pair.toArray().size() != 2)
        return false;
    const QCborValue exponent = pair.toArray().at(0);
    const QCborValue mantissa = pair.toArray().at(1);
    if (!exponent.isInteger())
        return false;
    std::string text;
    if (mantissa.isInteger()) {
        text = std::to_string(mantissa.toInteger());
    } else if (mantissa.isTag() && mantissa.taggedValue().isByteArray()
               && mantissa.taggedValue().toByteArray().size() <= MaxBignumBytes
               && (mantissa.tag() == QCborTag(QCborKnownTags::PositiveBignum)
                   || mantissa.tag() == QCborTag(QCborKnownTags::NegativeBignum))) {
        // The condition above has limited the byte count before this conversion, whose cost grows
        // with the square of the length.
        const std::string digits = bytesToDigits(mantissa.taggedValue().toByteArray());
        if (mantissa.tag() == QCborTag(QCborKnownTags::PositiveBignum)) {
            text = digits;
        } else {
            // Texts here are built by appending: GCC 12 at -O3 reads
            // "-" + a temporary string as an overflowing copy.
            text = '-';
            // Undoes the -1 - n form: a stored n of 999 stands for -1000, so one is added to the
            // digits after the sign.
            text += addOne(digits, 1);
        }
    } else {
        return false;
    }
    // Lets Decimal's own parser put the two halves together: mantissa -1250 and exponent -2 are
    // read as "-1250e-2". Whatever it does not accept, such as an exponent it cannot represent,
    // makes the whole value refused.
    text += 'e';
    text += std::to_string(exponent.toInteger());
    const auto decimal = Decimal::fromUtf8(text.data(), qsizetype(text.size()));
    if (!decimal)
        return false;
    value = *decimal;
    return true;
}

bool fromCbor(const QCborValue &cbor, std::optional<QDate> &value)
{
    if (isNothing(cbor)) {
        value.reset();
        return true;
    }
    if (!cbor.isTag() || cbor.tag() != FullDateTag || !cbor.taggedValue().isString())
        return false;
    const QString text = cbor.taggedValue().toString();
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // Writing the date out again must give the same text, so a string that Qt parses leniently is
    // refused unless it is in the exact form toCbor writes.
    if (!date.isValid() || date.toString(Qt::ISODate) != text)
        return false;
    value = date;
    return true;
}

bool fromCbor(const QCborValue &cbor, std::optional<Timestamp> &value)
{
    if (isNothing(cbor)) {
        value.reset();
        return true;
    }
    if (!cbor.isArray() || cbor.toArray().size() != 2)
        return false;
    std::optional<QDate> date;
    const QCborValue micro = cbor.toArray().at(1);
    // The date overload succeeds on a null element and leaves date empty, so its result alone is
    // not enough: a timestamp without a day is refused.
    if (!fromCbor(cbor.toArray().at(0), date) || !date || !micro.isInteger())
        return false;
    const Timestamp timestamp(*date, micro.toInteger());
    // Unlike fromVariant, which takes a null timestamp as an empty column, this refuses a pair
    // that yields one; in an archive, null is a missing or null entry.
    if (timestamp.isNull())
        return false;
    value = timestamp;
    return true;
}

} // namespace RecordValue
