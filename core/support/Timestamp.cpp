#include "support/Timestamp.h"

#include <QDateTime>

#include <chrono>
#include <ctime>

namespace {

template<typename Char>
bool readDigits(const Char *text, qsizetype length, qsizetype &i, int count, int &value)
{
    if (i + count > length)
        return false;
    value = 0;
    for (int k = 0; k < count; ++k, ++i) {
        const Char c = text[i];
        if (c < Char('0') || c > Char('9'))
            return false;
        value = value * 10 + int(c - Char('0'));
    }
    return true;
}

template<typename Char> bool expect(const Char *text, qsizetype length, qsizetype &i, char c)
{
    if (i >= length || text[i] != Char(c))
        return false;
    ++i;
    return true;
}

template<typename Char> std::optional<Timestamp> parseTimestamp(const Char *text, qsizetype length)
{
    qsizetype i = 0;
    int year, month, day, hour, minute, second;
    if (!readDigits(text, length, i, 4, year) || !expect(text, length, i, '-')
        || !readDigits(text, length, i, 2, month) || !expect(text, length, i, '-')
        || !readDigits(text, length, i, 2, day))
        return std::nullopt;
    if (i >= length || (text[i] != Char(' ') && text[i] != Char('T')))
        return std::nullopt;
    ++i;
    if (!readDigits(text, length, i, 2, hour) || !expect(text, length, i, ':')
        || !readDigits(text, length, i, 2, minute) || !expect(text, length, i, ':')
        || !readDigits(text, length, i, 2, second))
        return std::nullopt;
    qint64 fraction = 0;
    if (i < length && text[i] == Char('.')) {
        ++i;
        int digits = 0;
        for (; i < length && text[i] >= Char('0') && text[i] <= Char('9') && digits < 6; ++i, ++digits)
            fraction = fraction * 10 + (text[i] - Char('0'));
        if (digits == 0)
            return std::nullopt;
        for (; digits < 6; ++digits)
            fraction *= 10;
    }
    if (i != length)
        return std::nullopt;
    const QDate date(year, month, day);
    if (year < 1 || !date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return Timestamp(date, ((hour * 60LL + minute) * 60 + second) * 1'000'000 + fraction);
}

void putDigits(char *&out, qint64 value, int count)
{
    for (int k = count - 1; k >= 0; --k) {
        out[k] = char('0' + value % 10);
        value /= 10;
    }
    out += count;
}

} // namespace

Timestamp::Timestamp(QDate date, qint64 microsecondsOfDay)
{
    if (date.isValid() && microsecondsOfDay >= 0 && microsecondsOfDay < MicrosecondsPerDay) {
        m_date = date;
        m_microseconds = microsecondsOfDay;
    }
}

Timestamp::Timestamp(QDate date, QTime time)
    : Timestamp(time.isValid() ? date : QDate(), time.isValid() ? time.msecsSinceStartOfDay() * 1000LL : 0)
{ }

std::optional<Timestamp> Timestamp::fromString(QStringView text)
{
    return parseTimestamp(text.utf16(), text.size());
}

std::optional<Timestamp> Timestamp::fromUtf8(const char *text, qsizetype length)
{
    return parseTimestamp(text, length);
}

QString Timestamp::toString() const
{
    if (isNull())
        return QString();
    char buffer[48];
    char *out = buffer;
    const int year = m_date.year();
    // QDate has no year 0: -1 is 1 BC, the server's "0001 ... BC".
    const qint64 shownYear = year < 0 ? -qint64(year) : year;
    putDigits(out, shownYear, shownYear > 9999 ? (shownYear > 99999 ? 6 : 5) : 4);
    *out++ = '-';
    putDigits(out, m_date.month(), 2);
    *out++ = '-';
    putDigits(out, m_date.day(), 2);
    *out++ = ' ';
    const qint64 seconds = m_microseconds / 1'000'000;
    putDigits(out, seconds / 3600, 2);
    *out++ = ':';
    putDigits(out, seconds / 60 % 60, 2);
    *out++ = ':';
    putDigits(out, seconds % 60, 2);
    qint64 fraction = m_microseconds % 1'000'000;
    if (fraction != 0) {
        int digits = 6;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        *out++ = '.';
        putDigits(out, fraction, digits);
    }
    if (year < 0) {
        for (const char c : {' ', 'B', 'C'})
            *out++ = c;
    }
    return QString::fromLatin1(buffer, out - buffer);
}

QTime Timestamp::time() const
{
    if (isNull())
        return QTime();
    return QTime::fromMSecsSinceStartOfDay(int(m_microseconds / 1000));
}

QDateTime Timestamp::toLocalDateTime() const
{
    if (isNull())
        return QDateTime();
    QDateTime local(m_date, time(), Qt::LocalTime);
    if (!local.isValid()) {
        // The wall-clock time does not exist here (a daylight-saving gap):
        // read it with the offset in force just before the gap, which moves it
        // forward by the gap's length.
        const QDateTime asUtc(m_date, time(), Qt::UTC);
        const int offsetBefore = asUtc.addSecs(-86400).toLocalTime().offsetFromUtc();
        local = asUtc.addSecs(-offsetBefore).toLocalTime();
    }
    return local;
}

Timestamp Timestamp::fromDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return Timestamp();
    return Timestamp(dateTime.date(), dateTime.time());
}

Timestamp Timestamp::currentLocal()
{
    using namespace std::chrono;
    const qint64 sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const std::time_t seconds = std::time_t(sinceEpoch / 1'000'000);
    std::tm parts {};
    localtime_r(&seconds, &parts);
    const QDate date(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    // A leap second (tm_sec 60) is folded into the last second of the minute.
    const qint64 secondOfDay = (parts.tm_hour * 60LL + parts.tm_min) * 60 + qMin(parts.tm_sec, 59);
    return Timestamp(date, secondOfDay * 1'000'000 + sinceEpoch % 1'000'000);
}
