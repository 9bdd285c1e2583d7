#pragma once

#include <QDate>
#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QTime>

#include <compare>
#include <cstddef>
#include <optional>

class QDateTime;

// A civil date and time of day with microseconds and no time zone: the value
// of a `timestamp` column, exactly as the server holds it.
//
// QDateTime keeps only milliseconds and cannot hold a wall-clock time that
// falls into a daylight-saving gap; a guarded update sends the values it read
// back to the server, so they must survive unchanged. Convert to QDateTime
// only to show or to compute with a time.
//
// Range: the years 1 to 9999 of the Gregorian calendar as text; QDate's range
// otherwise. The server's "infinity" and BC values are not held.
class Timestamp
{
public:
    static constexpr qint64 MicrosecondsPerDay = 86'400'000'000LL;

    // The null timestamp.
    Timestamp() = default;
    // Null when the date is invalid or the microseconds lie outside the day.
    Timestamp(QDate date, qint64 microsecondsOfDay);
    // Null when either part is invalid.
    Timestamp(QDate date, QTime time);

    // "YYYY-MM-DD HH:MM:SS" with an optional fraction of up to six digits; a
    // 'T' may stand for the blank. Anything else (a zone, "infinity", BC,
    // out-of-range fields) gives nullopt.
    static std::optional<Timestamp> fromString(QStringView text);
    static std::optional<Timestamp> fromUtf8(const char *text, qsizetype length);

    // "YYYY-MM-DD HH:MM:SS", then "." and the fraction without trailing zeros
    // when it is not zero. Empty for the null timestamp.
    QString toString() const;

    bool isNull() const { return !m_date.isValid(); }
    QDate date() const { return m_date; }
    // The time of day to the millisecond (microseconds cut off).
    QTime time() const;
    qint64 microsecondsOfDay() const { return m_microseconds; }

    // The same wall-clock time in the local zone. A time that the local zone
    // skips (a daylight-saving gap) comes out moved forward by the gap.
    QDateTime toLocalDateTime() const;
    // The wall clock of the date-time in its own zone.
    static Timestamp fromDateTime(const QDateTime &dateTime);
    // Now, on the local wall clock, to the microsecond.
    static Timestamp currentLocal();

    friend bool operator==(const Timestamp &a, const Timestamp &b)
    {
        return a.m_date == b.m_date && a.m_microseconds == b.m_microseconds;
    }
    friend std::strong_ordering operator<=>(const Timestamp &a, const Timestamp &b)
    {
        if (auto c = a.m_date.toJulianDay() <=> b.m_date.toJulianDay(); c != 0)
            return c;
        return a.m_microseconds <=> b.m_microseconds;
    }
    friend size_t qHash(const Timestamp &value, size_t seed = 0)
    {
        return qHashMulti(seed, value.m_date.toJulianDay(), value.m_microseconds);
    }

private:
    QDate m_date;
    qint64 m_microseconds = 0;
};

Q_DECLARE_METATYPE(Timestamp)
