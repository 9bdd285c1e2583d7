#pragma once

#include <QTime>

#include <optional>

// Times of day as the calendar and the scheduling screens keep them: whole
// minutes after midnight in records, QTime in time pickers and formatters.
// Neither side carries a date, so a time in the hour that a daylight-saving
// change skips, or in the hour it repeats, converts like any other.

// The time of day of a number of minutes after midnight; none for none.
// Minutes beyond a day or below zero wrap around the clock (1500 is 01:00,
// -30 is 23:30).
std::optional<QTime> DateFromMinutesSinceMidnight(std::optional<qint64> minutes);

// Hour × 60 + minute of a time of day; seconds are dropped. None for none and
// for an invalid time.
std::optional<qint64> MinutesSinceMidnightFromDate(const std::optional<QTime> &time);

// The time of day in the short time style of the locale of a language code
// ("en", "de"; the workstation's locale for an empty code): 12-hour with its
// day-period marker or 24-hour, as the locale writes it. Empty for an invalid
// time. Formatted in a zone without clock changes, so every time of day is
// written as it is.
QString ShortTimeStringForTimeOfDay(const QTime &time, const QString &languageCode);
