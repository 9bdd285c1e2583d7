#pragma once

#include "support/CheckedFile.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class QMenu;

// The client's calendar arithmetic on instants, in the Gregorian calendar and
// the local time zone: the named days and periods behind the date-range
// buttons, the day-start and noon forms of a date, stepping by calendar
// fields, the days of a week or a month, comparisons, weekday names and the
// dates that files carry.
//
// Named days, period bounds and stepped dates are day starts (00:00 local;
// the first moment of the day where a time-zone change skips midnight).
// A method that changes one calendar field rebuilds the instant from the
// fields it took and carries a field outside its range into the next larger
// one: month 13 is January of the next year, day 0 the last day of the
// previous month, 31 February is 3 March (2 March in a leap year), hour 24 is
// 00:00 of the next day. The month and year steps never clamp to the last day
// of a month. Weekdays are numbered 1 (Sunday) to 7 (Saturday) whatever the
// locale's first day of the week, so a week runs from Sunday to Saturday.
//
// Every function that reads the clock takes `now`, which defaults to the
// moment of the call. An invalid date stands for no date: it gives an invalid
// date, false, 0 or an empty list.
namespace DateAdditions {

// The instant of a local wall-clock time after the carrying rebuild; the
// fields may lie outside their ranges.
QDateTime corvanDateFromFields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Day start of the local day that contains now + n × 86,400 seconds. Whole
// days of seconds, not calendar days: across a daylight-saving change the day
// reached differs from the calendar's near midnight.
QDateTime corvanDateInDays(qint64 n, const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanToday(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanYesterday(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanTomorrow(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanLastWeek(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanInSevenDays(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanInThirtyDays(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanInSixtyDays(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanInNinetyDays(const QDateTime &now = QDateTime::currentDateTime());
// Tomorrow's local date at h:m:00 (the fields carry).
QDateTime corvanTomorrowMorningAtHour(int hour, int minute,
                                      const QDateTime &now = QDateTime::currentDateTime());

// Period bounds built from today's local date.
QDateTime corvanFirstDayOfThisMonth(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanLastDayOfThisMonth(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanFirstDayOfLastMonth(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanLastDayOfLastMonth(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanSixMonthsAgoFromToday(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanTwelveMonthsAgoFromToday(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanSixMonthsAheadFromToday(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanFirstDayOfYear(int year);
QDateTime corvanFirstDayOfThisYear(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanLastDayOfThisYear(const QDateTime &now = QDateTime::currentDateTime()); // 31 Dec, 00:00
QDateTime corvanFirstDayOfLastYear(const QDateTime &now = QDateTime::currentDateTime());
QDateTime corvanLastDayOfLastYear(const QDateTime &now = QDateTime::currentDateTime());

// Forms of one date.
QDateTime corvanDateAtMidnight(const QDateTime &date);
QDateTime corvanDateAtNoon(const QDateTime &date);
// Noon of the local day. Lists sort thousands of rows by it, and each
// local-time conversion asks the system for its time zone again, so the
// noon of each day is made once per thread.
QDateTime corvanNoonOfDay(const QDate &day);
// The noon form in which the system holds calendar dates.
QDateTime corvanStandardizedDate(const QDateTime &date);
// Minutes 0–14 to :00, 15–44 to :30, 45–59 to :00 of the next hour; no seconds.
QDateTime dateRoundedToNearestThirtyMinutes(const QDateTime &date);
QDateTime corvanFirstDayOfTheMonth(const QDateTime &date);
QDateTime corvanLastDayOfTheMonth(const QDateTime &date); // at 00:00
// The date itself (time kept) on a Sunday, else the day start of the Sunday
// before; the last day likewise with Saturday after.
QDateTime corvanFirstDayOfTheWeek(const QDateTime &date);
QDateTime corvanLastDayOfTheWeek(const QDateTime &date);
// Seven dates from corvanFirstDayOfTheWeek, each a day step after the last.
QList<QDateTime> corvanAllDaysOfTheWeek(const QDateTime &date);
// The day starts of the date's month, first to last.
QList<QDateTime> corvanAllDaysOfTheMonth(const QDateTime &date);

// Stepping.
QDateTime corvanStepDateInMinutes(const QDateTime &date, qint64 minutes); // time of day kept
// n = 0 gives the date itself, time kept; otherwise a day start.
QDateTime corvanDateByAddingDays(const QDateTime &date, qint64 n);
QDateTime corvanStepAheadOneDay(const QDateTime &date);
QDateTime corvanStepBackOneDay(const QDateTime &date);
QDateTime corvanStepAheadOneWeek(const QDateTime &date);
QDateTime corvanStepBackOneWeek(const QDateTime &date);
// The same weekday 28 days later, local time of day kept.
QDateTime corvanStepAheadFourWeeks(const QDateTime &date);
QDateTime corvanStepAheadOneMonth(const QDateTime &date);
QDateTime corvanStepBackOneMonth(const QDateTime &date);
QDateTime corvanStepAheadOneYear(const QDateTime &date);
QDateTime corvanStepBackOneYear(const QDateTime &date);
QDateTime corvanStepAheadOneCentury(const QDateTime &date);
QDateTime corvanStepBackOneCentury(const QDateTime &date);

// Local calendar fields; 0 for no date.
int corvanDayOfMonth(const QDateTime &date);
int corvanDayOfTheWeek(const QDateTime &date); // 1 Sunday … 7 Saturday
// The same for a calendar date (the weekday schedules' numbers); 0 for no date.
int corvanDayOfTheWeek(const QDate &date);
int corvanMinuteOfHour(const QDateTime &date);
int corvanMonthOfYear(const QDateTime &date);
int corvanYear(const QDateTime &date);

// Whole days from the first date to the second (toward zero) plus 1; 0 when
// either is missing.
qint64 corvanDaysBetween(const QDateTime &first, const QDateTime &second);
// Whether this calendar year's anniversary of the date of birth (29 February
// in a common year falls on 1 March) lies no more than |n| whole days from
// now, either way.
bool isBirthdayWithinNumberOfDays(const QDateTime &dateOfBirth, qint64 n,
                                  const QDateTime &now = QDateTime::currentDateTime());
// Strictly less than n × 86,400 seconds from now, either way.
bool isWithinNumberOfDays(const QDateTime &date, quint64 n,
                          const QDateTime &now = QDateTime::currentDateTime());
bool isAfterDate(const QDateTime &date, const QDateTime &other);
bool isBeforeDate(const QDateTime &date, const QDateTime &other);
bool sameDay(const QDateTime &date, const QDateTime &other);
// Same year, month and week of the year: two dates of one week in two months
// are not in the same week.
bool sameWeekOfYear(const QDateTime &date, const QDateTime &other);
bool sameMonth(const QDateTime &date, const QDateTime &other);
bool sameYear(const QDateTime &date, const QDateTime &other);

constexpr int numberOfDaysPerWeekForCurrentCalendar()
{
    return 7;
}
// The full weekday name in the workstation's locale (not the interface
// language); empty for no date.
QString corvanLocalizedDayOfTheWeek(const QDateTime &date);
// The name of weekday n (1 Sunday … 7 Saturday); empty outside 1–7.
QString corvanLocalizedDayOfTheWeek(int weekday);
// Seven items, Sunday first: the full weekday name, tagged (data) with the
// weekday number.
std::unique_ptr<QMenu> corvanLocalizedAllDaysOfTheWeekMenu();
// Items for 5, 10 and 15 minutes ("%@ %@" of the number and the catalogue's
// minutesLabel), tagged with the minutes.
std::unique_ptr<QMenu> corvanLocalizedAppointmentIntervalMenu();

// The original date ("DateTimeOriginal", pattern "yyyy:MM:d H:mm:ss", local
// time) in a picture's EXIF data; invalid when the file is no readable image
// or carries no such date, and for anything but an ordinary file (a link or a
// pipe is never opened: reading a pipe would wait for ever).
QDateTime exifDateForFileAtPath(const QString &path);
// The same for a file opened and checked already, read through its own
// descriptor.
QDateTime exifDateForOpenedFile(const UniqueDescriptor &opened);
// The file's creation (birth) time; invalid when the file's attributes cannot
// be read or its file system keeps none.
QDateTime fileSystemCreationDateForFileAtPath(const QString &path);
// 00:00 local of that Gregorian date, the fields carrying.
QDateTime dateWithYear(int year, int month, int day);

} // namespace DateAdditions
