/*
 * Converts between minutes after midnight and QTime, and writes a QTime as short localised text.
 */
#include "TimeOfDay.h"

#include "support/DateFormatter.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <map>

std::optional<QTime> DateFromMinutesSinceMidnight(std::optional<qint64> minutes)
{
    if (!minutes)
        return std::nullopt;
    constexpr qint64 minutesPerDay = 24 * 60;
    // In C++ the remainder keeps the sign of the dividend, hence the added day and second
    // remainder: -30 stays -30, becomes 1410 and gives 23:30.
    const qint64 wrapped = ((*minutes % minutesPerDay) + minutesPerDay) % minutesPerDay;
    return QTime(int(wrapped / 60), int(wrapped % 60));
}

std::optional<qint64> MinutesSinceMidnightFromDate(const std::optional<QTime> &time)
{
    if (!time || !time->isValid())
        return std::nullopt;
    return qint64(time->hour()) * 60 + time->minute();
}

QString ShortTimeStringForTimeOfDay(const QTime &time, const QString &languageCode)
{
    if (!time.isValid())
        return {};
    // One formatter per thread and language: a formatter is never shared
    // between threads, and making one builds its pattern.
    thread_local std::map<QString, DateFormatter> formatters;
    auto [it, made] = formatters.try_emplace(languageCode);
    if (made) {
        // Set up only when the entry is new; later calls for the language reuse it.
        it->second.setLocale(languageCode.isEmpty() ? QLocale() : QLocale(languageCode));
        it->second.setTimeZone(QTimeZone::utc());
        it->second.setDateStyle(DateFormatter::Style::None);
        it->second.setTimeStyle(DateFormatter::Style::Short);
    }
    // The date is only a carrier for the time. Its UTC must match the formatter's zone, or the
    // hour would shift.
    return it->second.stringFromDate(QDateTime(QDate(2001, 1, 1), time, Qt::UTC));
}
