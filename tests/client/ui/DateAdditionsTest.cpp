// The calendar arithmetic of the date-range buttons, the calendar views and
// the birthday list: overflowing fields carry instead of clamping, day
// starts and noon forms, week and month bounds, comparisons. The
// daylight-saving cases run in child processes of this test program with TZ
// set to Europe/Berlin and America/New_York before anything reads a zone.

#include "uistrings/DateAdditions.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

using namespace DateAdditions;

namespace {

// Compares the DateAdditions functions with dates worked out by hand, mostly through tables that
// pair a function pointer with an input and its expected result. Inputs and expectations are local
// times, built by two small helpers: one takes a clock time, the other gives the start of a day.
// Results that depend on 23- or 25-hour days need a known zone, so one test starts this same
// program again for each zone, passing the zone in the environment and a filter that selects the
// zone test. That zone test skips itself when the variable is absent, and the launching test skips
// itself when it is present. The remaining tests cover locale names, file birth times and EXIF
// dates, and put back or delete what they set up.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// QDate does not carry: QDate(2025, 2, 31) is simply invalid. Expected dates must therefore be
// written already carried, as 3 March. startOfDay gives the first moment that exists on the day,
// which matters in zones whose clocks jump at midnight.
QDateTime dayStart(int year, int month, int day)
{
    return QDate(year, month, day).startOfDay();
}

} // namespace

// A step changes one field and lets the excess days run on. 31 January plus a month is 31
// February; 2025 has 28 days there, so three are left over and the result is 3 March. In 2024 two
// are left over, giving 2 March. These steps also drop the time of day.
TEST(DateAdditions, MonthAndYearStepsCarryTheOverflowingDay)
{
    struct Case
    {
        const char *what;
        // A plain function pointer, so a step can join the table only if it takes one QDateTime
        // and returns one.
        QDateTime (*step)(const QDateTime &);
        QDateTime from, expected;
    };
    const Case cases[] = {
        {"31 Jan + 1 month, common year", corvanStepAheadOneMonth, at(2025, 1, 31, 9), dayStart(2025, 3, 3)},
        {"31 Jan + 1 month, leap year", corvanStepAheadOneMonth, at(2024, 1, 31, 9), dayStart(2024, 3, 2)},
        {"31 Mar - 1 month, common year", corvanStepBackOneMonth, at(2025, 3, 31), dayStart(2025, 3, 3)},
        {"31 Mar - 1 month, leap year", corvanStepBackOneMonth, at(2024, 3, 31), dayStart(2024, 3, 2)},
        {"15 Jan 18:40 + 1 month", corvanStepAheadOneMonth, at(2025, 1, 15, 18, 40), dayStart(2025, 2, 15)},
        {"December + 1 month", corvanStepAheadOneMonth, at(2025, 12, 10), dayStart(2026, 1, 10)},
        {"January - 1 month", corvanStepBackOneMonth, at(2025, 1, 10), dayStart(2024, 12, 10)},
        {"29 Feb + 1 year", corvanStepAheadOneYear, at(2024, 2, 29, 12), dayStart(2025, 3, 1)},
        {"29 Feb - 1 year", corvanStepBackOneYear, at(2024, 2, 29, 12), dayStart(2023, 3, 1)},
        {"29 Feb + 1 century", corvanStepAheadOneCentury, at(2000, 2, 29), dayStart(2100, 3, 1)},
        {"1 Mar - 1 century", corvanStepBackOneCentury, at(2024, 3, 1, 8), dayStart(1924, 3, 1)},
        {"31 Dec + 1 day", corvanStepAheadOneDay, at(2025, 12, 31, 23, 59), dayStart(2026, 1, 1)},
        {"1 Mar - 1 day, leap year", corvanStepBackOneDay, at(2024, 3, 1, 6), dayStart(2024, 2, 29)},
        {"28 Dec + 1 week", corvanStepAheadOneWeek, at(2025, 12, 28, 17), dayStart(2026, 1, 4)},
        {"3 Jan - 1 week", corvanStepBackOneWeek, at(2026, 1, 3, 17), dayStart(2025, 12, 27)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.step(c.from), c.expected) << c.what;
}

// The bounds take the current moment as a parameter, so the expected dates are fixed and do not
// depend on the day the test runs.
TEST(DateAdditions, PeriodBoundsFromToday)
{
    struct Case
    {
        const char *what;
        QDateTime (*bound)(const QDateTime &);
        QDateTime now, expected;
    };
    // Six months before 31 August is 31 February, which carries into March as the month steps do.
    // Ninety days from 1 January 2025 use up 31 + 28 + 31 days and so land on 1 April.
    const Case cases[] = {
        {"six months ago on 31 Aug, common year", corvanSixMonthsAgoFromToday, at(2025, 8, 31, 15),
         dayStart(2025, 3, 3)},
        {"six months ago on 31 Aug, leap year", corvanSixMonthsAgoFromToday, at(2024, 8, 31, 15),
         dayStart(2024, 3, 2)},
        {"six months ahead on 31 Aug", corvanSixMonthsAheadFromToday, at(2025, 8, 31), dayStart(2026, 3, 3)},
        {"twelve months ago on 29 Feb", corvanTwelveMonthsAgoFromToday, at(2024, 2, 29, 10),
         dayStart(2023, 3, 1)},
        {"first of last month in January", corvanFirstDayOfLastMonth, at(2025, 1, 20), dayStart(2024, 12, 1)},
        {"last of last month in March", corvanLastDayOfLastMonth, at(2024, 3, 5), dayStart(2024, 2, 29)},
        {"last of this month, February of a leap year", corvanLastDayOfThisMonth, at(2024, 2, 10),
         dayStart(2024, 2, 29)},
        {"first of this month", corvanFirstDayOfThisMonth, at(2025, 7, 19, 23), dayStart(2025, 7, 1)},
        {"last day of this year is its start", corvanLastDayOfThisYear, at(2025, 6, 1),
         dayStart(2025, 12, 31)},
        {"first day of last year", corvanFirstDayOfLastYear, at(2025, 6, 1), dayStart(2024, 1, 1)},
        {"last day of last year", corvanLastDayOfLastYear, at(2025, 1, 1), dayStart(2024, 12, 31)},
        {"today", corvanToday, at(2025, 6, 1, 23, 59, 59), dayStart(2025, 6, 1)},
        {"yesterday", corvanYesterday, at(2025, 1, 1, 12), dayStart(2024, 12, 31)},
        {"in ninety days", corvanInNinetyDays, at(2025, 1, 1, 12), dayStart(2025, 4, 1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.bound(c.now), c.expected) << c.what;
    EXPECT_EQ(corvanFirstDayOfYear(1999), dayStart(1999, 1, 1));
    // Tomorrow morning carries its fields like every rebuild.
    EXPECT_EQ(corvanTomorrowMorningAtHour(8, 30, at(2025, 12, 31, 22)), at(2026, 1, 1, 8, 30));
    // Hour 24 of the next morning carries as well: 28 February 24:00 is the start of 1 March.
    EXPECT_EQ(corvanTomorrowMorningAtHour(24, 0, at(2025, 2, 27, 22)), dayStart(2025, 3, 1));
    EXPECT_EQ(dateWithYear(2025, 2, 31), dayStart(2025, 3, 3));
    // Month 13 is January 2026, and its day 0 is the day before the 1st, hence 31 December 2025.
    // Month 0 in the next check is December of the year before.
    EXPECT_EQ(dateWithYear(2025, 13, 0), dayStart(2025, 12, 31));
    EXPECT_EQ(dateWithYear(2025, 0, 1), dayStart(2024, 12, 1));
}

TEST(DateAdditions, FormsOfOneDate)
{
    // Hour, minute and second are all non-zero, so a function that keeps the time of day can be
    // told from one that drops it.
    const QDateTime afternoon = at(2025, 5, 14, 16, 22, 31);
    EXPECT_EQ(corvanDateAtMidnight(afternoon), dayStart(2025, 5, 14));
    EXPECT_EQ(corvanDateAtNoon(afternoon), at(2025, 5, 14, 12));
    // One second past midnight still moves forward to noon of the same day, not back to the noon
    // before.
    EXPECT_EQ(corvanStandardizedDate(at(2025, 5, 14, 0, 0, 1)), at(2025, 5, 14, 12));
    EXPECT_EQ(corvanFirstDayOfTheMonth(afternoon), dayStart(2025, 5, 1));
    EXPECT_EQ(corvanLastDayOfTheMonth(afternoon), dayStart(2025, 5, 31));

    struct Rounding
    {
        QTime time;
        QDateTime expected;
    };
    // Minutes 0 to 14 go down to the hour, 15 to 44 to the half hour, and 45 to 59 up to the next
    // hour. Seconds do not count towards the limit: 10:14:59 still gives 10:00. 23:50 carries into
    // the next day.
    const Rounding roundings[] = {
        {QTime(10, 14, 59), at(2025, 5, 14, 10, 0)},  {QTime(10, 15), at(2025, 5, 14, 10, 30)},
        {QTime(10, 44, 59), at(2025, 5, 14, 10, 30)}, {QTime(10, 45), at(2025, 5, 14, 11, 0)},
        {QTime(23, 50), dayStart(2025, 5, 15)},
    };
    for (const Rounding &r : roundings)
        EXPECT_EQ(dateRoundedToNearestThirtyMinutes(QDateTime(QDate(2025, 5, 14), r.time)), r.expected)
            << r.time.toString().toStdString();

    // Zero days returns the input untouched, while the other offsets checked here land on a day
    // start. Callers cannot rely on a midnight result when the count may be zero.
    EXPECT_EQ(corvanDateByAddingDays(afternoon, 0), afternoon); // time kept
    EXPECT_EQ(corvanDateByAddingDays(afternoon, 1), dayStart(2025, 5, 15));
    // 14 days back from 14 May is 30 April, and the other 31 lead to 30 March.
    EXPECT_EQ(corvanDateByAddingDays(afternoon, -45), dayStart(2025, 3, 30));
    EXPECT_EQ(corvanStepDateInMinutes(afternoon, -90), at(2025, 5, 14, 14, 52, 31));
    // Four weeks ahead keeps the time of day, unlike the one-week step, which returns a day start.
    EXPECT_EQ(corvanStepAheadFourWeeks(afternoon), at(2025, 6, 11, 16, 22, 31));

    // An invalid date passes through as an invalid date. The list functions below return an empty
    // list instead of a list of invalid entries.
    for (auto form : {corvanDateAtMidnight, corvanDateAtNoon, corvanStepAheadOneMonth,
                      corvanFirstDayOfTheWeek, dateRoundedToNearestThirtyMinutes})
        EXPECT_FALSE(form(QDateTime()).isValid());
    EXPECT_TRUE(corvanAllDaysOfTheWeek(QDateTime()).isEmpty());
    EXPECT_TRUE(corvanAllDaysOfTheMonth(QDateTime()).isEmpty());
}

TEST(DateAdditions, WeeksRunFromSundayToSaturday)
{
    const QDateTime sunday = at(2025, 6, 1, 14, 30); // a Sunday
    EXPECT_EQ(corvanDayOfTheWeek(sunday), 1);
    EXPECT_EQ(corvanDayOfTheWeek(at(2025, 6, 7)), 7);
    // A calendar date numbers alike; no date is 0.
    EXPECT_EQ(corvanDayOfTheWeek(QDate(2025, 6, 1)), 1);
    EXPECT_EQ(corvanDayOfTheWeek(QDate(2025, 6, 7)), 7);
    EXPECT_EQ(corvanDayOfTheWeek(QDate()), 0);
    // When the date already is the wanted weekday, it comes back with its time, here 14:30; from
    // another weekday the result is a day start. The last day of the week behaves the same on a
    // Saturday.
    EXPECT_EQ(corvanFirstDayOfTheWeek(sunday), sunday); // the instant itself
    EXPECT_EQ(corvanFirstDayOfTheWeek(at(2025, 6, 2, 9)), dayStart(2025, 6, 1));
    EXPECT_EQ(corvanLastDayOfTheWeek(at(2025, 6, 7, 9)), at(2025, 6, 7, 9));
    EXPECT_EQ(corvanLastDayOfTheWeek(at(2025, 6, 2, 9)), dayStart(2025, 6, 7));
    EXPECT_EQ(corvanFirstDayOfTheWeek(at(2025, 1, 1, 9)), dayStart(2024, 12, 29)); // across the year

    // The first entry comes from the first-day rule above, so for a Sunday input it keeps 14:30
    // while the six others are day starts. Code comparing these entries for equality has to allow
    // for that.
    const QList<QDateTime> week = corvanAllDaysOfTheWeek(sunday);
    // Fatal, since first() and at() below need the elements to exist.
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week.first(), sunday);
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(week.at(i), dayStart(2025, 6, 1 + i));

    const std::tuple<int, int, int> months[] = {{2024, 2, 29}, {2025, 2, 28}, {2025, 4, 30}, {2025, 12, 31}};
    for (const auto &[year, month, days] : months) {
        // Asked from the 15th at 18:00, the list still begins at the start of the 1st: the month
        // form does not carry the input's time into its entries.
        const QList<QDateTime> all = corvanAllDaysOfTheMonth(at(year, month, 15, 18));
        ASSERT_EQ(all.size(), days) << year << "-" << month;
        EXPECT_EQ(all.first(), dayStart(year, month, 1));
        EXPECT_EQ(all.last(), dayStart(year, month, days));
    }
}

// The day count is the number of whole days, cut toward zero, plus one. The same instant therefore
// gives 1 and exactly one day back gives 0.
TEST(DateAdditions, Comparisons)
{
    const QDateTime noon = at(2025, 3, 10, 12);
    EXPECT_EQ(corvanDaysBetween(noon, noon), 1);
    EXPECT_EQ(corvanDaysBetween(noon, noon.addDays(-1)), 0);
    EXPECT_EQ(corvanDaysBetween(noon, at(2025, 3, 11, 11, 59)), 1); // not a whole day yet
    EXPECT_EQ(corvanDaysBetween(noon, at(2025, 3, 11, 12)), 2);
    EXPECT_EQ(corvanDaysBetween(noon, at(2025, 3, 7, 13)), -1); // -2.96 days, toward zero, plus 1
    // A missing date also yields 0, the same number as one day back, so the result alone does not
    // reveal an invalid input.
    EXPECT_EQ(corvanDaysBetween(QDateTime(), noon), 0);

    // The window is open at its ends: two days are 172,800 seconds, and a distance of exactly that
    // is outside, while one second less is inside on either side. With zero days even the same
    // instant is outside.
    EXPECT_FALSE(isWithinNumberOfDays(noon.addSecs(172800), 2, noon));
    EXPECT_TRUE(isWithinNumberOfDays(noon.addSecs(172799), 2, noon));
    EXPECT_TRUE(isWithinNumberOfDays(noon.addSecs(-172799), 2, noon));
    EXPECT_FALSE(isWithinNumberOfDays(noon, 0, noon));

    EXPECT_TRUE(isAfterDate(noon, noon.addSecs(-1)));
    EXPECT_FALSE(isAfterDate(noon, noon));
    // Comparing with an invalid date is false in both directions, so a false isAfterDate does not
    // mean before or equal.
    EXPECT_FALSE(isAfterDate(noon, QDateTime()));
    EXPECT_TRUE(isBeforeDate(noon, noon.addSecs(1)));
    EXPECT_FALSE(isBeforeDate(noon, QDateTime()));

    EXPECT_TRUE(sameDay(noon, at(2025, 3, 10, 0)));
    EXPECT_FALSE(sameDay(noon, at(2025, 3, 11, 0)));
    EXPECT_FALSE(sameDay(noon, QDateTime()));
    // 9 March 2025 is a Sunday and the 15th a Saturday, the two ends of one week. The 8th belongs
    // to the week before.
    EXPECT_TRUE(sameWeekOfYear(at(2025, 3, 9), at(2025, 3, 15, 23)));
    EXPECT_FALSE(sameWeekOfYear(at(2025, 3, 8), at(2025, 3, 9)));
    // Sunday 30 March and Tuesday 1 April share a week but not a month.
    EXPECT_FALSE(sameWeekOfYear(at(2025, 3, 30), at(2025, 4, 1)));
    EXPECT_TRUE(sameMonth(at(2025, 3, 1), at(2025, 3, 31, 23)));
    // The month number alone is not enough: March 2025 and March 2024 are different months.
    EXPECT_FALSE(sameMonth(at(2025, 3, 1), at(2024, 3, 1)));
    EXPECT_TRUE(sameYear(at(2025, 1, 1), at(2025, 12, 31)));
    EXPECT_FALSE(sameYear(at(2025, 1, 1), QDateTime()));
}

// The birth date is moved into the current year, its distance from now is cut to whole days, and
// the size of that number is compared with the size of n.
TEST(DateAdditions, BirthdayWindowCountsThisYearsAnniversary)
{
    const QDateTime now = at(2025, 6, 15, 15);
    struct Case
    {
        QDateTime birth;
        qint64 days;
        bool expected;
    };
    // Now is 15 June 15:00. Noon on the 16th is 21 hours ahead and counts as 0 days, noon on the
    // 17th is 45 hours ahead and counts as 1, and noon on the 14th is 27 hours back and counts as
    // -1. Cutting toward zero is what makes tomorrow match n = 0 while yesterday does not.
    const Case cases[] = {
        {at(1980, 6, 15, 12), 0, true}, // today
        {at(1980, 6, 16, 12), 0, true}, // tomorrow: less than a whole day ahead
        {at(1980, 6, 14, 12), 0, false}, // yesterday: -1
        {at(1980, 6, 14, 12), -1, true}, // the sign of n does not matter
        {at(1980, 6, 17, 12), 1, true}, // the day after tomorrow: 1
        {at(1980, 6, 18, 12), 1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isBirthdayWithinNumberOfDays(c.birth, c.days, now), c.expected)
            << c.birth.toString(Qt::ISODate).toStdString() << " within " << c.days;
    // Only this year's anniversary counts: 2 January seen on 30 December lies
    // 362 days back (363 in a leap year).
    EXPECT_FALSE(isBirthdayWithinNumberOfDays(at(1990, 1, 2), 7, at(2025, 12, 30, 15)));
    EXPECT_TRUE(isBirthdayWithinNumberOfDays(at(1990, 1, 2), 362, at(2025, 12, 30, 15)));
    EXPECT_FALSE(isBirthdayWithinNumberOfDays(at(1990, 1, 2), 362, at(2024, 12, 30, 15)));
    // 29 February falls on 1 March in a common year.
    EXPECT_TRUE(isBirthdayWithinNumberOfDays(at(2000, 2, 29), 0, at(2025, 2, 28, 15)));
    EXPECT_FALSE(isBirthdayWithinNumberOfDays(at(2000, 2, 29), 0, at(2025, 2, 27, 15)));
    // Even a window longer than a year does not admit an invalid birth date.
    EXPECT_FALSE(isBirthdayWithinNumberOfDays(QDateTime(), 400, now));
}

TEST(DateAdditions, WeekdayNamesFollowTheLocale)
{
    // A default-constructed QLocale is a copy of the current default. The default is shared by the
    // whole process, so it has to be restored at the end. The checks in between are non-fatal, so
    // a failing one does not skip that step.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(corvanLocalizedDayOfTheWeek(1), QStringLiteral("Sonntag"));
    EXPECT_EQ(corvanLocalizedDayOfTheWeek(7), QStringLiteral("Samstag"));
    // 0 is the number corvanDayOfTheWeek gives for no date, so such a result turns into empty text
    // here. Valid numbers run from 1, Sunday, to 7, Saturday.
    EXPECT_TRUE(corvanLocalizedDayOfTheWeek(0).isEmpty());
    EXPECT_TRUE(corvanLocalizedDayOfTheWeek(8).isEmpty());
    EXPECT_EQ(corvanLocalizedDayOfTheWeek(at(2025, 6, 2)), QStringLiteral("Montag"));
    EXPECT_TRUE(corvanLocalizedDayOfTheWeek(QDateTime()).isEmpty());
    QLocale::setDefault(saved);
}

TEST(DateAdditions, FileCreationDate)
{
    QTemporaryFile file;
    // The file gets its name only once it is opened, so this has to come before fileName().
    ASSERT_TRUE(file.open());
    const QDateTime created = fileSystemCreationDateForFileAtPath(file.fileName());
    // Some file systems keep no birth time; where one is kept it is recent.
    if (created.isValid()) {
        // The absolute difference leaves room for a birth time slightly off the system clock in
        // either direction.
        EXPECT_LE(qAbs(created.secsTo(QDateTime::currentDateTime())), 60);
    }
    EXPECT_FALSE(fileSystemCreationDateForFileAtPath(file.fileName() + QStringLiteral(".missing")).isValid());
    EXPECT_FALSE(fileSystemCreationDateForFileAtPath(QString()).isValid());
}

// ---- Daylight saving -----------------------------------------------------
//
// CalendarInZone runs only in a child process whose TZ the parent set;
// CalendarDaylightSaving starts one per zone.

namespace {

// The zone name serves both as the TZ value given to the child and as the key by which the child
// finds its row again.
struct ZoneDays
{
    const char *zone;
    QDate shortDay; // 23 hours: clocks put forward
    QDate longDay; // 25 hours: clocks put back
};

const ZoneDays zoneDays[] = {
    {"Europe/Berlin", QDate(2026, 3, 29), QDate(2026, 10, 25)},
    {"America/New_York", QDate(2026, 3, 8), QDate(2026, 11, 1)},
};

} // namespace

TEST(CalendarInZone, WholeDaysOfSecondsAgainstCalendarDays)
{
    const QByteArray zone = qgetenv("CORVAN_CALENDAR_ZONE");
    // An ordinary run of the whole program arrives here without the variable and skips, because
    // the machine's own zone may have no such days.
    if (zone.isEmpty())
        GTEST_SKIP() << "runs in a child process of CalendarDaylightSaving";
    const auto it = std::find_if(std::begin(zoneDays), std::end(zoneDays),
                                 [&](const ZoneDays &z) { return zone == z.zone; });
    ASSERT_NE(it, std::end(zoneDays));
    const QDate shortDay = it->shortDay, longDay = it->longDay;
    // Proves that the zone is really in effect before anything relies on it. In a zone without
    // these changes the checks below would test nothing about short and long days, or fail for the
    // wrong reason.
    ASSERT_EQ(shortDay.startOfDay().secsTo(shortDay.addDays(1).startOfDay()), 23 * 3600) << "TZ not in force";
    ASSERT_EQ(longDay.startOfDay().secsTo(longDay.addDays(1).startOfDay()), 25 * 3600);

    // Tomorrow from 23:30 on the eve of the short day is the day after it:
    // 86,400 seconds reach 00:30 of that day.
    const QDateTime eve(shortDay.addDays(-1), QTime(23, 30));
    EXPECT_EQ(corvanTomorrow(eve), shortDay.addDays(1).startOfDay());
    EXPECT_EQ(corvanDateByAddingDays(eve, 1), shortDay.startOfDay()); // calendar days have no such shift
    EXPECT_EQ(corvanStepAheadOneDay(eve), shortDay.startOfDay());
    // Tomorrow from 00:30 of the long day is that same day.
    const QDateTime early(longDay, QTime(0, 30));
    // 86,400 seconds from 00:30 on a 25-hour day reach only 23:30 of the same day. Seven times
    // that reaches 23:30 six days later, hence the addDays(6) below.
    EXPECT_EQ(corvanTomorrow(early), longDay.startOfDay());
    EXPECT_EQ(corvanDateByAddingDays(early, 1), longDay.addDays(1).startOfDay());
    EXPECT_EQ(corvanInSevenDays(early), longDay.addDays(6).startOfDay());

    // Whole calendar days count a 23- or 25-hour day as one.
    EXPECT_EQ(
        corvanDaysBetween(QDateTime(shortDay, QTime(12, 0)), QDateTime(shortDay.addDays(1), QTime(12, 0))),
        2);
    // Noon to noon is only 23 hours here, yet it counts as one whole day, and adding one gives 2.
    EXPECT_EQ(
        corvanDaysBetween(QDateTime(shortDay.addDays(-1), QTime(12, 0)), QDateTime(shortDay, QTime(12, 0))),
        2);
    EXPECT_EQ(
        corvanDaysBetween(QDateTime(longDay, QTime(0, 30)), QDateTime(longDay.addDays(1), QTime(0, 30))), 2);
    // The seconds-based window does not.
    EXPECT_FALSE(
        isWithinNumberOfDays(QDateTime(longDay.addDays(1), QTime(0, 0)), 1, QDateTime(longDay, QTime(0, 0))));
    // From 00:30 to 00:30 across the short day is 82,800 seconds, under the 86,400 of one day and
    // so inside. Midnight to midnight across the long day is 90,000 seconds and falls outside.
    EXPECT_TRUE(isWithinNumberOfDays(QDateTime(shortDay.addDays(1), QTime(0, 30)), 1,
                                     QDateTime(shortDay, QTime(0, 30))));

    // Local time of day is kept over four weeks across the change.
    const QDateTime before(shortDay.addDays(-14), QTime(10, 0));
    // 28 times 86,400 seconds would arrive at 11:00, because an hour is missing on the way.
    EXPECT_EQ(corvanStepAheadFourWeeks(before), QDateTime(shortDay.addDays(14), QTime(10, 0)));
    // Every day of the month is a day start, the short day included.
    const QList<QDateTime> month = corvanAllDaysOfTheMonth(QDateTime(shortDay, QTime(12, 0)));
    ASSERT_EQ(month.size(), shortDay.daysInMonth());
    // Both zones change their clocks after midnight, so 00:00 exists on each of these days.
    for (const QDateTime &day : month)
        EXPECT_EQ(day.time(), QTime(0, 0));
    // Counting twelve hours from midnight would give 13:00 on the short day; noon has to be set as
    // a clock time.
    EXPECT_EQ(corvanDateAtNoon(QDateTime(shortDay, QTime(4, 0))), QDateTime(shortDay, QTime(12, 0)));
    EXPECT_EQ(corvanStepBackOneWeek(QDateTime(shortDay.addDays(3), QTime(1, 0))),
              shortDay.addDays(-4).startOfDay());
}

TEST(CalendarDaylightSaving, InBerlinAndNewYork)
{
    // Keeps a child from starting children of its own, should this test ever be selected there.
    if (!qEnvironmentVariableIsEmpty("CORVAN_CALENDAR_ZONE"))
        GTEST_SKIP() << "already in a child process";
    for (const ZoneDays &zone : zoneDays) {
        QProcess child;
        // Starts from the parent's environment, so the child keeps other settings it may need to
        // run, such as library paths. TZ is in place before the child begins and thus before it
        // can read a zone.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TZ"), QString::fromLatin1(zone.zone));
        environment.insert(QStringLiteral("CORVAN_CALENDAR_ZONE"), QString::fromLatin1(zone.zone));
        child.setProcessEnvironment(environment);
        // Joins standard error to the output, so messages from either stream show up in the
        // failure text below.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=CalendarInZone.*")});
        // False on a timeout and also when the program could not be started.
        ASSERT_TRUE(child.waitForFinished(60000)) << zone.zone;
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << zone.zone;
        EXPECT_EQ(child.exitCode(), 0) << zone.zone << "\n" << output.constData();
        // Exit code 0 is not proof enough: GoogleTest also returns it when the filter matches
        // nothing or the test was skipped. The count shows that the zone test really ran and
        // passed.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << zone.zone << "\n" << output.constData();
    }
}

TEST(DateAdditions, PictureDateFromExif)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("scan.jpg"));
    QImage image(8, 8, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before saving.
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(picture, "JPEG"));
    EXPECT_FALSE(exifDateForFileAtPath(picture).isValid()); // no EXIF data yet

    // Rewrites the date in the same picture, so each call replaces the one before. The existing
    // metadata is read first because writeMetadata stores what the object holds at that moment.
    const auto writeDate = [&](const char *value) {
        auto file = Exiv2::ImageFactory::open(picture.toStdString());
        file->readMetadata();
        file->exifData()["Exif.Photo.DateTimeOriginal"] = std::string(value);
        file->writeMetadata();
    };
    writeDate("2021:03:07 14:05:09");
    EXPECT_EQ(exifDateForFileAtPath(picture), at(2021, 3, 7, 14, 5, 9));
    writeDate("2021:03:7 9:05:09"); // one-digit day and hour
    EXPECT_EQ(exifDateForFileAtPath(picture), at(2021, 3, 7, 9, 5, 9));
    // The tag is present but holds no date, a different case from the picture with no EXIF data
    // above; both give an invalid date.
    writeDate("sometime in March");
    EXPECT_FALSE(exifDateForFileAtPath(picture).isValid());

    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    // Closing writes out the buffered bytes, so the reader below finds the text in the file rather
    // than an empty one.
    notes.close();
    EXPECT_FALSE(exifDateForFileAtPath(text).isValid());
    EXPECT_FALSE(exifDateForFileAtPath(folder.filePath(QStringLiteral("missing.jpg"))).isValid());
    EXPECT_FALSE(exifDateForFileAtPath(QString()).isValid());
}
