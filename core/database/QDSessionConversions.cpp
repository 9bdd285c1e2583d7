// Values across the database boundary, by type OID: parameter texts out,
// result cells in, and the digest of a whole result.

#include "database/QDSession.h"

#include "support/Decimal.h"
#include "support/QDError.h"
#include "support/Timestamp.h"
#include "support/TypeOid.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QtEndian>

#include <libpq-fe.h>
#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

// --- Parameter texts ----------------------------------------------------------

QString dateText(QDate date)
{
    // The date part of the timestamp text ("YYYY-MM-DD", " BC" kept).
    const QString text = Timestamp(date, 0).toString();
    // The midnight text ends in " 00:00:00", nine characters, so skipping nine from the space
    // drops the time and keeps what follows: "0044-03-15 00:00:00 BC" becomes "0044-03-15 BC".
    const qsizetype time = text.indexOf(QLatin1Char(' '));
    return text.left(time) + text.mid(time + 9);
}

template<typename Float> QString floatText(Float value)
{
    // std::to_chars would write "nan" and "inf"; the spellings here are the server's own and the
    // ones decimalValue compares with.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // The shortest digits that read back as the same number.
    char buffer[64];
    // The shortest form of a double needs far fewer than 64 characters, so the conversion cannot
    // run out of room and ec can be ignored. Nothing terminates the text, hence the explicit
    // length below.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    Q_UNUSED(ec);
    return QString::fromLatin1(buffer, end - buffer);
}

// A date-time as the wall clock of the workstation's zone.
Timestamp localTimestamp(const QDateTime &dateTime)
{
    return Timestamp::fromDateTime(dateTime.toLocalTime());
}

// The text of any value, for the OIDs that take it as it is.
QString plainText(const QVariant &value)
{
    // Only built-in types have constant ids that can serve as case labels; Decimal and Timestamp
    // get theirs at run time and are compared by metatype after the switch.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("t") : QStringLiteral("f");
    case QMetaType::Double:
        return floatText(value.toDouble());
    // A float keeps its own width: 0.1f gives "0.1", while widened to double first it would give
    // "0.10000000149011612".
    case QMetaType::Float:
        return floatText(value.toFloat());
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QDateTime:
        return localTimestamp(value.toDateTime()).toString();
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    if (value.metaType() == QMetaType::fromType<Timestamp>())
        return value.value<Timestamp>().toString();
    return value.toString();
}

QString numberText(const QVariant &value)
{
    // Signed and unsigned integers take separate paths so that a quint64 above 9223372036854775807
    // does not turn negative. Everything that is not an integer goes on to plainText.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    default:
        return plainText(value);
    }
}

// --- Result cells ------------------------------------------------------------

template<typename Integer> std::optional<Integer> parseInteger(const char *data, quint64 length)
{
    // The bytes are read within the given length and need no terminator. No leading digits, an
    // empty cell or a number too large for Integer gives nullopt: 2147483648 fails as qint32 but
    // reads as qint64.
    Integer value = 0;
    const auto [end, ec] = std::from_chars(data, data + length, value);
    Q_UNUSED(end);
    if (ec != std::errc())
        return std::nullopt;
    return value;
}

// The caller must have checked that sizeof(Integer) bytes are there. The data need not be aligned,
// which matters because cells lie anywhere in the result's memory.
template<typename Integer> Integer readBigEndian(const char *data)
{
    return qFromBigEndian<Integer>(data);
}

QVariant textValue(const char *data, quint64 length)
{
    QString text = QString::fromUtf8(data, qsizetype(length));
    // Invalid UTF-8 reads as no value rather than as replacement characters.
    // Only a text that shows one can be invalid; the strict decoder tells a
    // genuine U+FFFD from a bad byte.
    if (text.contains(QChar::ReplacementCharacter)) {
        // Stateless makes a sequence cut off at the end of the cell count as an error; otherwise
        // the decoder would hold it back, waiting for more bytes.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() returns a proxy that converts only when it becomes a QString, so this variable
        // is what makes the hasError() below mean anything.
        const QString strict = decoder.decode(QByteArrayView(data, qsizetype(length)));
        if (decoder.hasError())
            return QVariant();
    }
    return QVariant(std::move(text));
}

// Both wire forms end here: text cells directly, binary floats and numerics after being written
// out as text. typeOid serves only the log line. Special values are logged by name, other
// unreadable texts without their content.
QVariant decimalValue(const char *data, quint64 length, quint32 typeOid)
{
    if (auto value = Decimal::fromUtf8(data, qsizetype(length)))
        return QVariant::fromValue(*value);
    const QByteArrayView text(data, qsizetype(length));
    if (text == "NaN" || text == "Infinity" || text == "-Infinity")
        qWarning("Corvan QD: %s value of type %u read as NULL", text.toByteArray().constData(), typeOid);
    else
        qWarning("Corvan QD: unreadable value of type %u read as NULL", typeOid);
    return QVariant();
}

// "YYYY-MM-DD"; the server's infinities and BC dates are not held.
std::optional<QDate> parseDate(const char *data, quint64 length)
{
    // Gives -1 when one of the characters is not a digit, which the check on the finished date
    // then has to turn away.
    const auto digits = [data](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            if (data[i] < '0' || data[i] > '9')
                return -1;
            value = value * 10 + (data[i] - '0');
        }
        return value;
    };
    // The length is tested first, so the fixed positions read here and by digits lie inside the
    // cell. "infinity" (8 characters) and "0044-03-15 BC" (13) already fail on it.
    if (length == 10 && data[4] == '-' && data[7] == '-') {
        const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
        const QDate date(year, month, day);
        // isValid() alone is not enough: QDate takes negative years as BC, so the -1 of an
        // unreadable year would pass as 1 BC. A bad month or day, as in "2024-02-30", is caught by
        // isValid().
        if (year >= 1 && date.isValid())
            return date;
    }
    return std::nullopt;
}

// Adds the log line to parseDate, which stays silent because readCell uses it too and leaves the
// reporting to this path.
QVariant dateValue(const char *data, quint64 length)
{
    if (const auto date = parseDate(data, length))
        return *date;
    qWarning("Error: sscanf() failed for DATE");
    return QVariant();
}

QVariant timestampValue(const char *data, quint64 length, bool withZone)
{
    // The session's zone is the workstation's, so a timestamptz arrives as
    // the local wall clock followed by its offset, which is dropped.
    if (withZone && length > 19) {
        // "YYYY-MM-DD HH:MM:SS" fills the first 19 characters, so starting there keeps the date's
        // hyphens from being taken for a sign. In "2024-05-01 12:30:00.25+02" the plus is at 22
        // and the text is cut to 22 characters.
        for (quint64 i = 19; i < length; ++i) {
            if (data[i] == '+' || data[i] == '-') {
                length = i;
                break;
            }
        }
    }
    if (const auto timestamp = Timestamp::fromUtf8(data, qsizetype(length)))
        return QVariant::fromValue(*timestamp);
    qWarning("Error: sscanf() failed for TIMESTAMP");
    return QVariant();
}

// PostgreSQL's binary numeric: counts, then base-10000 digits.
QVariant binaryNumericValue(const char *data, quint64 length)
{
    // The header is four 16-bit fields: number of digit groups, weight of the first group, sign
    // and display scale.
    if (length < 8)
        return QVariant();
    // 12345.67 arrives as groups 1, 2345 and 6700 with weight 1 and scale 2. The loops below build
    // "00012345" and "6700", the scale cuts the latter to "67", and decimalValue reads
    // "00012345.67".
    const int digits = readBigEndian<qint16>(data), weight = readBigEndian<qint16>(data + 2);
    const quint16 sign = readBigEndian<quint16>(data + 4);
    const int displayScale = readBigEndian<qint16>(data + 6);
    // The negative count needs its own test: -1 cast to quint64 would wrap the required size round
    // to 6 and pass the length check. The size check keeps the group reads below inside the cell.
    if ((sign != 0 && sign != 0x4000) || digits < 0 || length < 8 + 2 * quint64(digits)) {
        qWarning("Corvan QD: NaN or infinite numeric read as NULL");
        return QVariant();
    }
    // Digit groups from 10000^weight down; the point sits after group 0.
    QByteArray text = sign == 0x4000 ? "-" : "";
    QByteArray integer, fraction;
    for (int g = 0; g <= weight; ++g) {
        // Trailing zero groups are not sent, so missing ones count as 0: 10000 is the single group
        // 1 with weight 1 and becomes "00010000".
        const int value = g < digits ? readBigEndian<qint16>(data + 8 + 2 * g) : 0;
        integer += QByteArray::number(value).rightJustified(4, '0');
    }
    // With a negative weight the loop above does not run, and the fraction begins at the first
    // group sent.
    for (int g = qMax(weight + 1, 0); g < digits; ++g)
        fraction += QByteArray::number(readBigEndian<qint16>(data + 8 + 2 * g)).rightJustified(4, '0');
    // Restores the zero groups between the point and the first group sent. 0.00001234 is the group
    // 1234 with weight -2, so four zeros go in front: "00001234".
    if (weight < -1)
        fraction.prepend(QByteArray(4 * (-1 - weight), '0'));
    // Cuts or pads to exactly the display scale: 1.50 sends the group 5000 and keeps "50", while
    // 1.00 sends no fraction group and gets "00".
    fraction = fraction.left(displayScale).leftJustified(displayScale, '0');
    text += integer.isEmpty() ? QByteArray("0") : integer;
    if (displayScale > 0)
        text += '.' + fraction;
    return decimalValue(text.constData(), quint64(text.size()), TypeOid::Numeric);
}

// Converts the server's binary form to the same QVariant types the text path yields, so callers
// need not care which form arrived. Fixed-size types of the wrong length give an invalid QVariant
// before any byte is read.
QVariant binaryValue(const char *data, quint64 length, quint32 typeOid)
{
    constexpr qint64 unixToServerEpochDays = 10957; // 1970-01-01 to 2000-01-01
    switch (typeOid) {
    case TypeOid::Bool:
        return length >= 1 && data[0] != 0;
    case TypeOid::Bytea:
        return QByteArray(data, qsizetype(length));
    case TypeOid::Int2:
        // Widened to qint32, the type the text path gives for an int2 as well.
        return length == 2 ? QVariant(qint32(readBigEndian<qint16>(data))) : QVariant();
    case TypeOid::Int4:
        return length == 4 ? QVariant(readBigEndian<qint32>(data)) : QVariant();
    case TypeOid::Int8:
        return length == 8 ? QVariant(readBigEndian<qint64>(data)) : QVariant();
    case TypeOid::Oid:
        return length == 4 ? QVariant(readBigEndian<quint32>(data)) : QVariant();
    case TypeOid::Float4: {
        if (length != 4)
            return QVariant();
        // The value is swapped as an integer and only then copied into a float, since the
        // swapped-order bytes are not a meaningful float. Going through the shortest text makes a
        // float4 of 0.1 the decimal 0.1.
        const quint32 bits = readBigEndian<quint32>(data);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        const QByteArray text = floatText(value).toLatin1();
        return decimalValue(text.constData(), quint64(text.size()), typeOid);
    }
    case TypeOid::Float8: {
        if (length != 8)
            return QVariant();
        const quint64 bits = readBigEndian<quint64>(data);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        const QByteArray text = floatText(value).toLatin1();
        return decimalValue(text.constData(), quint64(text.size()), typeOid);
    }
    case TypeOid::Numeric:
        return binaryNumericValue(data, length);
    case TypeOid::Date: {
        // The extreme values are the server's infinity and -infinity. A cell of the wrong length
        // is mapped to one of them, so a single check turns all three away.
        const qint32 days = length == 4 ? readBigEndian<qint32>(data) : std::numeric_limits<qint32>::max();
        if (days == std::numeric_limits<qint32>::max() || days == std::numeric_limits<qint32>::min()) {
            qWarning("Error: sscanf() failed for DATE");
            return QVariant();
        }
        // Day 0 is 2000-01-01 and day -1 is 1999-12-31. The sum is made in 64 bits, so a large day
        // count cannot overflow it.
        return QDate(1970, 1, 1).addDays(unixToServerEpochDays + days);
    }
    case TypeOid::Timestamp:
    case TypeOid::Timestamptz: {
        const qint64 micros = length == 8 ? readBigEndian<qint64>(data) : std::numeric_limits<qint64>::max();
        if (micros == std::numeric_limits<qint64>::max() || micros == std::numeric_limits<qint64>::min()) {
            qWarning("Error: sscanf() failed for TIMESTAMP");
            return QVariant();
        }
        qint64 wallClock = micros;
        if (typeOid == TypeOid::Timestamptz) {
            // An instant in UTC: read as the local wall clock.
            constexpr qint64 serverEpochMs = unixToServerEpochDays * 86'400'000LL;
            // Milliseconds are enough here, because this instant only serves to look up the zone's
            // offset at that moment; the microseconds stay in wallClock. At +02:00 the addition is
            // 7,200,000,000.
            const QDateTime instant =
                QDateTime::fromMSecsSinceEpoch(serverEpochMs + micros / 1000, Qt::UTC).toLocalTime();
            wallClock += qint64(instant.offsetFromUtc()) * 1'000'000;
        }
        qint64 days = wallClock / Timestamp::MicrosecondsPerDay,
               rest = wallClock % Timestamp::MicrosecondsPerDay;
        // Division rounds toward zero, so times before 2000 leave a negative rest. For -1
        // microsecond, days 0 and rest -1 become day -1 and 86,399,999,999: 1999-12-31
        // 23:59:59.999999.
        if (rest < 0) {
            rest += Timestamp::MicrosecondsPerDay;
            --days;
        }
        const Timestamp value(QDate(2000, 1, 1).addDays(days), rest);
        return QVariant::fromValue(value);
    }
    case TypeOid::Char:
    case TypeOid::Name:
    case TypeOid::Text:
    case TypeOid::Varchar:
        return textValue(data, length);
    default:
        // Types not listed come back as raw bytes, whereas the text path reads an unlisted type as
        // a string.
        return QByteArray(data, qsizetype(length));
    }
}

// --- Digest ------------------------------------------------------------------

// Feeds the digest through a buffer so that the many small cells of a result
// cost one update per few kilobytes rather than one each.
class DigestFeed
{
public:
    // The context is borrowed: it must be initialised already and outlive the feed. There is no
    // flush on destruction, so the owner has to call flush() before finalising the digest.
    explicit DigestFeed(EVP_MD_CTX *context)
        : m_context(context)
    { }
    void add(const void *bytes, size_t length)
    {
        // Flushing first keeps the bytes in order. A piece over half the buffer then goes straight
        // to the digest; a smaller one always fits the emptied buffer, so the memcpy below cannot
        // overrun.
        if (m_used + length > sizeof m_buffer) {
            flush();
            if (length > sizeof m_buffer / 2) {
                EVP_DigestUpdate(m_context, bytes, length);
                return;
            }
        }
        std::memcpy(m_buffer + m_used, bytes, length);
        m_used += length;
    }
    // A length as a base-128 varint: one byte for lengths below 127, and no
    // encoding is the prefix of another.
    void addLength(quint64 value)
    {
        // Ten groups of seven bits cover all 64 bits. 300 is written as 0xAC 0x02: the low seven
        // bits with the continuation bit set, then the rest.
        unsigned char bytes[10];
        size_t n = 0;
        // The body runs at least once, so 0 still produces a byte; the digest relies on that for
        // NULL.
        do {
            unsigned char byte = value & 0x7f;
            value >>= 7;
            if (value)
                byte |= 0x80;
            bytes[n++] = byte;
        } while (value);
        add(bytes, n);
    }
    void flush()
    {
        if (m_used)
            EVP_DigestUpdate(m_context, m_buffer, m_used);
        m_used = 0;
    }

private:
    EVP_MD_CTX *m_context;
    unsigned char m_buffer[16384];
    size_t m_used = 0;
};

} // namespace

// Writes a parameter as the text the server parses for that type. nullopt means SQL NULL and comes
// only from an invalid QVariant; an empty string stays an empty text.
std::optional<QString> QDSession::stringForObjectValue(const QVariant &value, quint32 typeOid)
{
    if (!value.isValid())
        return std::nullopt;
    switch (typeOid) {
    case TypeOid::Bool:
        return value.toBool() ? QStringLiteral("t") : QStringLiteral("f");
    case TypeOid::Bytea:
        // Bytes as the server's hex text, so a text-format parameter keeps them.
        if (value.typeId() == QMetaType::QByteArray)
            return QStringLiteral("\\x") + QString::fromLatin1(value.toByteArray().toHex());
        return plainText(value);
    case TypeOid::Int2:
    case TypeOid::Int4:
    case TypeOid::Int8:
    case TypeOid::Oid:
    case TypeOid::Float4:
    case TypeOid::Float8:
    case TypeOid::Numeric:
        return numberText(value);
    case TypeOid::Date:
        if (value.typeId() == QMetaType::QDateTime)
            return dateText(value.toDateTime().toLocalTime().date());
        if (value.metaType() == QMetaType::fromType<Timestamp>())
            return dateText(value.value<Timestamp>().date());
        return plainText(value);
    case TypeOid::Timestamp:
    case TypeOid::Timestamptz:
        if (value.typeId() == QMetaType::QDate)
            return Timestamp(value.toDate(), 0).toString();
        if (typeOid == TypeOid::Timestamptz && value.typeId() == QMetaType::QDateTime) {
            // An instant: its own wall clock and the offset in force then.
            const QDateTime dateTime = value.toDateTime();
            const int offset = dateTime.offsetFromUtc();
            // Taking the absolute value first keeps the sign out of both fields: -12600 seconds is
            // 210 minutes and gives "-03:30".
            const int minutes = qAbs(offset) / 60;
            return Timestamp::fromDateTime(dateTime).toString()
                   + QStringLiteral("%1%2:%3")
                         .arg(offset < 0 ? '-' : '+')
                         .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                         .arg(minutes % 60, 2, 10, QLatin1Char('0'));
        }
        // A Timestamp is a wall-clock time; a timestamptz parameter without
        // an offset is read by the server in the session's zone, the
        // workstation's own.
        return plainText(value);
    default:
        return plainText(value);
    }
}

// Sees only bytes and a length, so it cannot tell NULL from an empty text; the caller must sort
// out NULL cells beforehand. An invalid QVariant here means the value could not be read.
QVariant QDSession::copyObjectValueForData(const char *data, quint64 length, bool binary, quint32 typeOid)
{
    if (binary)
        return binaryValue(data, length, typeOid);
    switch (typeOid) {
    case TypeOid::Bool:
        return length >= 1 && data[0] == 't';
    case TypeOid::Bytea:
        // Bytes travel in binary form only.
        return QVariant();
    case TypeOid::Int8:
        if (const auto value = parseInteger<qint64>(data, length))
            return *value;
        return QVariant();
    case TypeOid::Int2:
    case TypeOid::Int4:
        if (const auto value = parseInteger<qint32>(data, length))
            return *value;
        return QVariant();
    case TypeOid::Oid:
        // Parsed in 64 bits because OIDs are unsigned: 3000000000 would not fit a qint32. The
        // narrowing then gives the same quint32 as the binary path.
        if (const auto value = parseInteger<qint64>(data, length))
            return quint32(*value);
        return QVariant();
    case TypeOid::Float4:
    case TypeOid::Float8:
    case TypeOid::Numeric:
        return decimalValue(data, length, typeOid);
    case TypeOid::Date:
        return dateValue(data, length);
    case TypeOid::Timestamp:
        return timestampValue(data, length, false);
    case TypeOid::Timestamptz:
        return timestampValue(data, length, true);
    default:
        return textValue(data, length);
    }
}

// The cell readers take only text cells of the member's own column types and
// convert them as copyObjectValueForData does; anything else (another type,
// the binary form, a value that does not read) is left to it, which also
// reports what cannot be read.
namespace {

bool isTextOf(const QDSessionResultProtocol::Cell &cell, std::initializer_list<quint32> typeOids)
{
    return !cell.binary && std::find(typeOids.begin(), typeOids.end(), cell.typeOid) != typeOids.end();
}

} // namespace

// On a type or form it does not take, a reader returns false and leaves value untouched; after a
// failed parse, value is empty. Either way the caller can still convert the cell the general way.
bool QDSession::readCell(const QDSessionResultProtocol::Cell &cell, std::optional<qint32> &value)
{
    if (!isTextOf(cell, {TypeOid::Int4, TypeOid::Int2}))
        return false;
    value = parseInteger<qint32>(cell.data, cell.length);
    return value.has_value();
}

bool QDSession::readCell(const QDSessionResultProtocol::Cell &cell, std::optional<qint64> &value)
{
    if (!isTextOf(cell, {TypeOid::Int8}))
        return false;
    value = parseInteger<qint64>(cell.data, cell.length);
    return value.has_value();
}

bool QDSession::readCell(const QDSessionResultProtocol::Cell &cell, std::optional<bool> &value)
{
    if (!isTextOf(cell, {TypeOid::Bool}))
        return false;
    // Only a leading 't' is true and nothing is unreadable, so once the type matches this reader
    // always succeeds.
    value = cell.length >= 1 && cell.data[0] == 't';
    return true;
}

bool QDSession::readCell(const QDSessionResultProtocol::Cell &cell, std::optional<QString> &value)
{
    if (!isTextOf(cell, {TypeOid::Text, TypeOid::Varchar, TypeOid::Name, TypeOid::Char}))
        return false;
    QString text = QString::fromUtf8(cell.data, qsizetype(cell.length));
    // A replacement character may stand for a bad byte: the strict check
    // is copyObjectValueForData's.
    if (text.contains(QChar::ReplacementCharacter))
        return false;
    value = std::move(text);
    return true;
}

bool QDSession::readCell(const QDSessionResultProtocol::Cell &cell, std::optional<Decimal> &value)
{
    if (!isTextOf(cell, {TypeOid::Numeric, TypeOid::Float4, TypeOid::Float8}))
        return false;
    // A failure is silent here; the warning comes from decimalValue when the cell is converted
    // again.
    value = Decimal::fromUtf8(cell.data, qsizetype(cell.length));
    return value.has_value();
}

bool QDSession::readCell(const QDSessionResultProtocol::Cell &cell, std::optional<QDate> &value)
{
    if (!isTextOf(cell, {TypeOid::Date}))
        return false;
    value = parseDate(cell.data, cell.length);
    return value.has_value();
}

bool QDSession::readCell(const QDSessionResultProtocol::Cell &cell, std::optional<Timestamp> &value)
{
    // Timestamptz is left out because its text carries an offset, which timestampValue has to cut
    // off first.
    if (!isTextOf(cell, {TypeOid::Timestamp}))
        return false;
    value = Timestamp::fromUtf8(cell.data, qsizetype(cell.length));
    return value.has_value();
}

QStringList QDSession::copyFieldNamesForPgResult(const PGresult *pgResult)
{
    QStringList names;
    const int columns = pgResult ? PQnfields(pgResult) : 0;
    names.reserve(columns);
    for (int i = 0; i < columns; ++i) {
        const char *name = PQfname(pgResult, i);
        // A missing, empty or invalid UTF-8 name is replaced by its zero-based position, so the
        // list keeps one entry per column: an unnamed third column is "field_2".
        QVariant text = name ? textValue(name, std::strlen(name)) : QVariant();
        names << (text.isValid() && !text.toString().isEmpty() ? text.toString()
                                                               : QStringLiteral("field_%1").arg(i));
    }
    return names;
}

QList<QVariantMap> QDSession::copyDictionariesForResult(const QDSession_Result &result)
{
    QList<QVariantMap> rows;
    const PGresult *pgResult = result.pgResult();
    if (!pgResult)
        return rows;
    const QStringList names = copyFieldNamesForPgResult(pgResult);
    const int rowCount = PQntuples(pgResult), columns = PQnfields(pgResult);
    rows.reserve(rowCount);
    for (int row = 0; row < rowCount; ++row) {
        QVariantMap values;
        for (int column = 0; column < columns; ++column) {
            QDError error;
            QVariant value = result.copyObjectValueForRow(quint64(row), quint64(column), &error);
            if (!error.isNull())
                qWarning("Error!");
            // NULL and unreadable cells leave no key, so a missing key is how callers see them.
            // Where two columns share a name, the later valid value replaces the earlier one.
            if (value.isValid())
                values.insert(names.at(column), value);
        }
        // A row with nothing but NULLs is still added, so list positions match row numbers.
        rows << values;
    }
    return rows;
}

QString QDSession::copySHA512HexStringForPgResult(const PGresult *pgResult)
{
    const int rows = pgResult ? PQntuples(pgResult) : 0;
    return copySHA512HexStringForRows(pgResult, rows, [pgResult](int row, int column, int *length) {
        *length = PQgetlength(pgResult, row, column);
        // PQgetlength reports 0 for NULL and for an empty text alike, so only then is the null
        // flag asked for. A negative length is what copySHA512HexStringForRows takes as NULL.
        if (*length == 0 && PQgetisnull(pgResult, row, column))
            *length = -1;
        return static_cast<const char *>(PQgetvalue(pgResult, row, column));
    });
}

// The cell callback must set the length: negative for NULL, 0 for an empty value, otherwise the
// byte count. A null shape has no columns, so whatever rows says, the result is the digest of no
// input.
QString QDSession::copySHA512HexStringForRows(const PGresult *shape, int rows, const CellReader &cell)
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha512(), nullptr);
    {
        DigestFeed feed(context);
        // The shape first: the same cells under other columns or types are
        // another result. Then every cell behind its length, so that no
        // cell's bytes can run into the next one's; NULL has a length of its
        // own, distinct from every text.
        const int columns = shape ? PQnfields(shape) : 0;
        if (shape) {
            feed.addLength(quint64(columns));
            for (int column = 0; column < columns; ++column) {
                feed.addLength(PQftype(shape, column));
                // The format is part of the shape, so the same values fetched in text and in
                // binary form have different digests.
                feed.addLength(quint64(PQfformat(shape, column)));
            }
        }
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                int length = 0;
                const char *value = cell(row, column, &length);
                if (length <= 0) {
                    feed.addLength(length < 0 ? 0 : 1);
                    continue;
                }
                // Lengths are shifted by one to leave 0 for NULL and 1 for an empty value; "abc"
                // is fed as 4 and its three bytes. Without lengths, the cells "ab", "c" and "a",
                // "bc" would hash alike.
                feed.addLength(quint64(length) + 1);
                feed.add(value, size_t(length));
            }
        }
        // Must come before EVP_DigestFinal_ex, or the bytes still in the buffer would be missing
        // from the digest.
        feed.flush();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // SHA-512 fills 64 bytes, so the returned text has 128 lowercase hex digits.
    EVP_DigestFinal_ex(context, digest, &digestLength);
    EVP_MD_CTX_free(context);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), qsizetype(digestLength)).toHex());
}
