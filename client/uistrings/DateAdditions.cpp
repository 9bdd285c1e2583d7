/*
 * Works out local calendar dates by splitting an instant into fields, changing one and handing
 * them to `rebuild`, which carries whatever falls outside its range. The relative days from
 * `corvanDateInDays` take another path, adding seconds to `now` before the local date is read.
 * Weeks and months are walked one day step at a time, and the weekday menu is built from such a
 * walk. The one state kept between calls is the per-thread cache in `corvanNoonOfDay`.
 */
#include "uistrings/DateAdditions.h"

#include "text/LocalizedStrings.h"

#include "support/PlaceholderFormatter.h"

#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMenu>

#include <cstdlib>

namespace DateAdditions {

namespace {

// Rounds toward minus infinity, where C++ division rounds toward zero: -1 / 12 is 0, but the
// remainder -1 and the differing signs take off one, giving -1. The divisor must not be 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Month and day count from 1. Milliseconds are not kept, so a date rebuilt from these falls on a
// whole second.
struct Fields
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

Fields localFields(const QDateTime &date)
{
    const QDateTime local = date.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

// Rebuilds a local instant from fields that may lie outside their ranges,
// carrying each into the next larger field.
QDateTime rebuild(qint64 year, qint64 month, qint64 day, qint64 hour = 0, qint64 minute = 0,
                  qint64 second = 0)
{
    // The year must be adjusted before `month` is overwritten. Month 0 gives a floor of -1, so the
    // year drops by one and the month becomes 0 - 1 + 12 + 1 = 12.
    year += floorDiv(month - 1, 12);
    month = month - 1 - floorDiv(month - 1, 12) * 12 + 1;
    // Counting on from the 1st carries the day: 31 February 2023 is 1 February plus 30 days, 3
    // March, and day 0 is one day before the 1st.
    QDate date = QDate(int(year), int(month), 1).addDays(day - 1);
    const qint64 seconds = hour * 3600 + minute * 60 + second;
    // Hour -1 is -3600 seconds: -1 day is carried and 82800 seconds remain, 23:00 of the day
    // before.
    const qint64 carriedDays = floorDiv(seconds, 86400);
    date = date.addDays(carriedDays);
    const qint64 rest = seconds - carriedDays * 86400;
    if (rest == 0)
        return date.startOfDay();
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(rest * 1000)));
}

// The calendar's whole days from one instant to another: the days between
// their local dates, less one when the wall-clock time of day has not come
// round again. Days of 23 or 25 hours count as one day like any other.
qint64 wholeDaysBetween(const QDateTime &from, const QDateTime &to)
{
    const QDateTime a = from.toLocalTime(), b = to.toLocalTime();
    qint64 days = a.date().daysTo(b.date());
    // Monday 18:00 to Wednesday 09:00 is 2 dates apart but 1 whole day; the reverse goes from -2
    // to -1, so swapping the arguments only changes the sign.
    if (days > 0 && b.time() < a.time())
        --days;
    else if (days < 0 && b.time() > a.time())
        ++days;
    return days;
}

QDateTime dayStartShiftedByDays(const QDateTime &date, qint64 days)
{
    if (!date.isValid())
        return {};
    const Fields f = localFields(date);
    return rebuild(f.year, f.month, qint64(f.day) + days);
}

// The day number is passed on unchanged, so steps need not undo each other: 31 January plus a
// month is 3 March in a common year, and a month back from there is 3 February.
QDateTime sameDayShiftedByMonths(const QDateTime &date, qint64 months)
{
    if (!date.isValid())
        return {};
    const Fields f = localFields(date);
    return rebuild(f.year, qint64(f.month) + months, f.day);
}

} // namespace

QDateTime corvanDateFromFields(int year, int month, int day, int hour, int minute, int second)
{
    return rebuild(year, month, day, hour, minute, second);
}

QDateTime corvanDateInDays(qint64 n, const QDateTime &now)
{
    // When the clocks go forward on Sunday, 24 hours from Saturday 23:30 is Monday 00:30, so n = 1
    // gives Monday.
    return now.addSecs(n * 86400).toLocalTime().date().startOfDay();
}

QDateTime corvanToday(const QDateTime &now)
{
    return now.toLocalTime().date().startOfDay();
}

QDateTime corvanYesterday(const QDateTime &now)
{
    return corvanDateInDays(-1, now);
}

QDateTime corvanTomorrow(const QDateTime &now)
{
    return corvanDateInDays(1, now);
}

QDateTime corvanLastWeek(const QDateTime &now)
{
    return corvanDateInDays(-7, now);
}

QDateTime corvanInSevenDays(const QDateTime &now)
{
    return corvanDateInDays(7, now);
}

QDateTime corvanInThirtyDays(const QDateTime &now)
{
    return corvanDateInDays(30, now);
}

QDateTime corvanInSixtyDays(const QDateTime &now)
{
    return corvanDateInDays(60, now);
}

QDateTime corvanInNinetyDays(const QDateTime &now)
{
    return corvanDateInDays(90, now);
}

QDateTime corvanTomorrowMorningAtHour(int hour, int minute, const QDateTime &now)
{
    const Fields f = localFields(now);
    // Adds one to the day field instead of 86,400 seconds, so it can name another day than
    // corvanTomorrow just before a clock change.
    return rebuild(f.year, f.month, qint64(f.day) + 1, hour, minute, 0);
}

QDateTime corvanFirstDayOfThisMonth(const QDateTime &now)
{
    const Fields f = localFields(now);
    return rebuild(f.year, f.month, 1);
}

QDateTime corvanLastDayOfThisMonth(const QDateTime &now)
{
    const Fields f = localFields(now);
    // Day 0 of the next month is the last day of this one, without a table of month lengths; in
    // December, month 13 day 0 comes out as 31 December.
    return rebuild(f.year, qint64(f.month) + 1, 0);
}

QDateTime corvanFirstDayOfLastMonth(const QDateTime &now)
{
    const Fields f = localFields(now);
    return rebuild(f.year, qint64(f.month) - 1, 1);
}

QDateTime corvanLastDayOfLastMonth(const QDateTime &now)
{
    const Fields f = localFields(now);
    return rebuild(f.year, f.month, 0);
}

QDateTime corvanSixMonthsAgoFromToday(const QDateTime &now)
{
    return sameDayShiftedByMonths(now, -6);
}

QDateTime corvanTwelveMonthsAgoFromToday(const QDateTime &now)
{
    return sameDayShiftedByMonths(now, -12);
}

QDateTime corvanSixMonthsAheadFromToday(const QDateTime &now)
{
    return sameDayShiftedByMonths(now, 6);
}

QDateTime corvanFirstDayOfYear(int year)
{
    return rebuild(year, 1, 1);
}

QDateTime corvanFirstDayOfThisYear(const QDateTime &now)
{
    return rebuild(localFields(now).year, 1, 1);
}

QDateTime corvanLastDayOfThisYear(const QDateTime &now)
{
    return rebuild(localFields(now).year, 12, 31);
}

QDateTime corvanFirstDayOfLastYear(const QDateTime &now)
{
    return rebuild(qint64(localFields(now).year) - 1, 1, 1);
}

QDateTime corvanLastDayOfLastYear(const QDateTime &now)
{
    return rebuild(qint64(localFields(now).year) - 1, 12, 31);
}

QDateTime corvanDateAtMidnight(const QDateTime &date)
{
    return dayStartShiftedByDays(date, 0);
}

QDateTime corvanDateAtNoon(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    return corvanNoonOfDay(date.toLocalTime().date());
}

QDateTime corvanNoonOfDay(const QDate &day)
{
    if (!day.isValid())
        return {};
    thread_local QHash<QDate, QDateTime> noonOfDay;
    // The cache is emptied whole, and before the lookup, so the iterator below stays valid. Being
    // per thread, it needs no lock.
    if (noonOfDay.size() > 20000)
        noonOfDay.clear();
    auto it = noonOfDay.constFind(day);
    if (it == noonOfDay.cend())
        it = noonOfDay.insert(day, QDateTime(day, QTime(12, 0)));
    return *it;
}

QDateTime corvanStandardizedDate(const QDateTime &date)
{
    return corvanDateAtNoon(date);
}

QDateTime dateRoundedToNearestThirtyMinutes(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    const Fields f = localFields(date);
    qint64 hour = f.hour, minute = 0;
    // At 23:50 the hour becomes 24, which `rebuild` turns into 00:00 of the next day.
    if (f.minute >= 45)
        ++hour;
    else if (f.minute >= 15)
        minute = 30;
    return rebuild(f.year, f.month, f.day, hour, minute, 0);
}

QDateTime corvanFirstDayOfTheMonth(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    const Fields f = localFields(date);
    return rebuild(f.year, f.month, 1);
}

QDateTime corvanLastDayOfTheMonth(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    const Fields f = localFields(date);
    return rebuild(f.year, qint64(f.month) + 1, 0);
}

QDateTime corvanFirstDayOfTheWeek(const QDateTime &date)
{
    QDateTime day = date;
    while (day.isValid() && corvanDayOfTheWeek(day) > 1)
        day = corvanStepBackOneDay(day);
    return day;
}

QDateTime corvanLastDayOfTheWeek(const QDateTime &date)
{
    QDateTime day = date;
    // An invalid date has weekday 0, which passes the <= 6 test, so the validity check is what
    // ends the loop.
    while (day.isValid() && corvanDayOfTheWeek(day) <= 6)
        day = corvanStepAheadOneDay(day);
    return day;
}

QList<QDateTime> corvanAllDaysOfTheWeek(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    QList<QDateTime> days {corvanFirstDayOfTheWeek(date)};
    // On a Sunday the first entry keeps its time of day, while the six added ones are day starts.
    while (days.size() < numberOfDaysPerWeekForCurrentCalendar())
        days.append(corvanStepAheadOneDay(days.last()));
    return days;
}

QList<QDateTime> corvanAllDaysOfTheMonth(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    const QDateTime last = corvanLastDayOfTheMonth(date);
    QList<QDateTime> days;
    for (QDateTime day = corvanFirstDayOfTheMonth(date); day <= last; day = corvanStepAheadOneDay(day))
        days.append(day);
    return days;
}

QDateTime corvanStepDateInMinutes(const QDateTime &date, qint64 minutes)
{
    // Adds elapsed time: 60 minutes from 01:30, when the clocks jump from 02:00 to 03:00, shows
    // 03:30.
    return date.isValid() ? date.addSecs(minutes * 60) : QDateTime();
}

QDateTime corvanDateByAddingDays(const QDateTime &date, qint64 n)
{
    return n == 0 ? date : dayStartShiftedByDays(date, n);
}

QDateTime corvanStepAheadOneDay(const QDateTime &date)
{
    return corvanDateByAddingDays(date, 1);
}

QDateTime corvanStepBackOneDay(const QDateTime &date)
{
    return corvanDateByAddingDays(date, -1);
}

QDateTime corvanStepAheadOneWeek(const QDateTime &date)
{
    return dayStartShiftedByDays(date, 7);
}

QDateTime corvanStepBackOneWeek(const QDateTime &date)
{
    return dayStartShiftedByDays(date, -7);
}

QDateTime corvanStepAheadFourWeeks(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    const QDateTime local = date.toLocalTime();
    // Built from the date and time directly, since going through `dayStartShiftedByDays` would
    // lose the time of day.
    return QDateTime(local.date().addDays(28), local.time());
}

QDateTime corvanStepAheadOneMonth(const QDateTime &date)
{
    return sameDayShiftedByMonths(date, 1);
}

QDateTime corvanStepBackOneMonth(const QDateTime &date)
{
    return sameDayShiftedByMonths(date, -1);
}

QDateTime corvanStepAheadOneYear(const QDateTime &date)
{
    return sameDayShiftedByMonths(date, 12);
}

QDateTime corvanStepBackOneYear(const QDateTime &date)
{
    return sameDayShiftedByMonths(date, -12);
}

QDateTime corvanStepAheadOneCentury(const QDateTime &date)
{
    return sameDayShiftedByMonths(date, 1200);
}

QDateTime corvanStepBackOneCentury(const QDateTime &date)
{
    return sameDayShiftedByMonths(date, -1200);
}

int corvanDayOfMonth(const QDateTime &date)
{
    return date.isValid() ? localFields(date).day : 0;
}

int corvanDayOfTheWeek(const QDateTime &date)
{
    return date.isValid() ? corvanDayOfTheWeek(date.toLocalTime().date()) : 0;
}

// Turns Sunday's 7 into 7 % 7 + 1 = 1, Monday's 1 into 2 and Saturday's 6 into 7.
int corvanDayOfTheWeek(const QDate &date)
{
    // Qt numbers Monday 1 to Sunday 7.
    return date.isValid() ? date.dayOfWeek() % 7 + 1 : 0;
}

int corvanMinuteOfHour(const QDateTime &date)
{
    return date.isValid() ? localFields(date).minute : 0;
}

int corvanMonthOfYear(const QDateTime &date)
{
    return date.isValid() ? localFields(date).month : 0;
}

int corvanYear(const QDateTime &date)
{
    return date.isValid() ? localFields(date).year : 0;
}

qint64 corvanDaysBetween(const QDateTime &first, const QDateTime &second)
{
    if (!first.isValid() || !second.isValid())
        return 0;
    // Both end days count: 1 March to 3 March at the same time of day is 2 + 1 = 3. Backwards it
    // is -2 + 1 = -1, and one day back gives 0, the same as for a missing date.
    return wholeDaysBetween(first, second) + 1;
}

bool isBirthdayWithinNumberOfDays(const QDateTime &dateOfBirth, qint64 n, const QDateTime &now)
{
    if (!dateOfBirth.isValid())
        return false;
    const Fields birth = localFields(dateOfBirth);
    const QDateTime anniversary = rebuild(localFields(now).year, birth.month, birth.day);
    // The anniversary is a day start, so on the day itself the difference is 0 at any hour. A
    // negative n acts like its positive.
    return std::llabs(wholeDaysBetween(now, anniversary)) <= std::llabs(n);
}

bool isWithinNumberOfDays(const QDateTime &date, quint64 n, const QDateTime &now)
{
    if (!date.isValid())
        return false;
    // A date exactly n days off is outside, so n = 0 gives false even for `now` itself.
    return quint64(std::llabs(now.msecsTo(date))) < n * 86400 * 1000;
}

bool isAfterDate(const QDateTime &date, const QDateTime &other)
{
    return date.isValid() && other.isValid() && date > other;
}

bool isBeforeDate(const QDateTime &date, const QDateTime &other)
{
    return date.isValid() && other.isValid() && date < other;
}

bool sameDay(const QDateTime &date, const QDateTime &other)
{
    return date.isValid() && other.isValid() && date.toLocalTime().date() == other.toLocalTime().date();
}

// sameMonth goes first and also rejects invalid dates, which would otherwise compare equal. The
// week starts are compared as dates because a Sunday keeps its time of day.
bool sameWeekOfYear(const QDateTime &date, const QDateTime &other)
{
    // Within one year, equal week numbers of Sunday-first weeks mean the same
    // Sunday starts both weeks.
    return sameMonth(date, other)
           && corvanFirstDayOfTheWeek(date).toLocalTime().date()
                  == corvanFirstDayOfTheWeek(other).toLocalTime().date();
}

bool sameMonth(const QDateTime &date, const QDateTime &other)
{
    return sameYear(date, other) && corvanMonthOfYear(date) == corvanMonthOfYear(other);
}

bool sameYear(const QDateTime &date, const QDateTime &other)
{
    return date.isValid() && other.isValid() && corvanYear(date) == corvanYear(other);
}

QString corvanLocalizedDayOfTheWeek(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    return QLocale().dayName(date.toLocalTime().date().dayOfWeek(), QLocale::LongFormat);
}

QString corvanLocalizedDayOfTheWeek(int weekday)
{
    if (weekday < 1 || weekday > numberOfDaysPerWeekForCurrentCalendar())
        return {};
    // QLocale counts from Monday as 1, so Sunday's 1 becomes 7 and the others drop by one:
    // Saturday's 7 becomes 6.
    return QLocale().dayName(weekday == 1 ? 7 : weekday - 1, QLocale::LongFormat);
}

std::unique_ptr<QMenu> corvanLocalizedAllDaysOfTheWeekMenu()
{
    auto menu = std::make_unique<QMenu>();
    // The current week only serves to supply one date for each weekday. The menu owns the actions
    // it adds, and the caller owns the menu.
    for (const QDateTime &day : corvanAllDaysOfTheWeek(QDateTime::currentDateTime()))
        menu->addAction(corvanLocalizedDayOfTheWeek(day))->setData(corvanDayOfTheWeek(day));
    return menu;
}

std::unique_ptr<QMenu> corvanLocalizedAppointmentIntervalMenu()
{
    auto menu = std::make_unique<QMenu>();
    const QString label = LocalizedStrings::sharedInstance()->minutesLabel();
    for (int minutes : {5, 10, 15})
        menu->addAction(
                PlaceholderFormatter::format(QStringLiteral("%@ %@"), {QString::number(minutes), label}))
            ->setData(minutes);
    return menu;
}

QDateTime fileSystemCreationDateForFileAtPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // A link whose target is gone counts as missing, since exists() follows links.
    if (!info.exists())
        return {};
    return info.birthTime();
}

QDateTime dateWithYear(int year, int month, int day)
{
    return rebuild(year, month, day);
}

} // namespace DateAdditions
