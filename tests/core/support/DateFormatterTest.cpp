/*
 * Checks the preset date formatters in both directions, dates to text and text to dates, and the
 * move of a date to noon. The presets depend on the default QLocale, which the whole process
 * shares, so a test calls useLocale() before it creates a formatter and the fixture restores the
 * old default afterwards. Years of two digits are checked against the current date, so those
 * expectations move along with the calendar.
 */
#include "support/DateFormatter.h"

#include <gtest/gtest.h>

namespace {

// The presets read the current locale; each test picks one and puts the
// previous one back.
class DateFormatterTest : public ::testing::Test
{
protected:
    // Runs even when a failed ASSERT ends the test early, so the locale does not leak into the
    // next one.
    void TearDown() override { QLocale::setDefault(m_previous); }
    static void useLocale(const char *name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }

    // The year a two-digit year stands for: within 80 years before and 19
    // after the current one.
    static int windowed(int twoDigits)
    {
        // The candidate lies in the current century and drops back by 100 when it is too far
        // ahead. In 2024, 43 gives 2043, which is below 2044 and stays, while 44 gives 2044 and
        // becomes 1944.
        const int current = QDate::currentDate().year();
        const int candidate = current - current % 100 + twoDigits;
        return candidate < current + 20 ? candidate : candidate - 100;
    }

private:
    // A default-constructed QLocale takes the default of that moment, here before the test body
    // has changed it.
    QLocale m_previous;
};

} // namespace

TEST_F(DateFormatterTest, presetsChangeTheLocalePatternAsDescribed)
{
    struct Case
    {
        const char *locale;
        // A function rather than a finished formatter, so that the preset is created in the loop,
        // after the row's locale is set.
        DateFormatter (*create)();
        const char *pattern;
        const char *text; // 5 March 2024
    };
    const Case cases[] = {
        {"en_US", CreateDateFormatter, "EEEE, MMMM d, y", "Tuesday, March 5, 2024"},
        {"en_US", CreateShortDateFormatter, "M/d/yy", "3/5/24"},
        {"en_US", CreateShortDateWithLongYearFormatter, "M/d/yyyy", "3/5/2024"},
        {"en_US", CreateDaylessDateFormatter, "MMMM d, y", "March 5, 2024"},
        {"en_US", CreateDaylessDateWithShortMonthFormatter, "MMM d, y", "Mar 5, 2024"},
        {"en_US", CreateDateWithShortDayAndMonthFormatter, "EEE, MMM d, y", "Tue, Mar 5, 2024"},
        {"en_US", CreateStandardizedDateFormatter, "yyyy/MM/dd", "2024/03/05"},
        {"de_DE", CreateDaylessDateFormatter, "d. MMMM y", "5. März 2024"},
        {"de_DE", CreateShortDateWithLongYearFormatter, "dd.MM.yyyy", "05.03.2024"},
        {"de_DE", CreateStandardizedDateFormatter, "yyyy/MM/dd", "2024/03/05"},
        {"fr_FR", CreateDaylessDateFormatter, "d MMMM y", "5 mars 2024"},
        {"ja_JP", CreateStandardizedDateFormatter, "yyyy/MM/dd", "2024/03/05"},
        // The locale's calendar counts the years: Buddhist in Thailand.
        {"th_TH", CreateShortDateWithLongYearFormatter, "d/M/yyyy", "5/3/2567"},
    };
    const QDate date(2024, 3, 5);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.pattern);
        useLocale(c.locale);
        const DateFormatter formatter = c.create();
        EXPECT_EQ(formatter.dateFormat(), QString::fromUtf8(c.pattern));
        EXPECT_EQ(formatter.stringFromDate(date), QString::fromUtf8(c.text));
    }
}

TEST_F(DateFormatterTest, timeStylesAndCopies)
{
    useLocale("en_US");
    const QDateTime moment(QDate(2024, 3, 5), QTime(9, 41, 7));
    DateFormatter time = CreateTimeFormatter();
    // Depending on the locale data, AM follows a narrow no-break space or a blank, so both are
    // taken out before comparing.
    EXPECT_EQ(time.stringFromDate(moment).remove(QChar(0x202F)).remove(' '), "9:41AM");
    // A copy must be independent: the new pattern set on the original may not show up here.
    const DateFormatter copy = time;
    time.setDateFormat("HH");
    EXPECT_EQ(time.stringFromDate(moment), "09");
    EXPECT_NE(copy.stringFromDate(moment), "09");
    EXPECT_TRUE(CreateLongDateAndTimeFormatter().stringFromDate(moment).startsWith("March 5, 2024"));
    EXPECT_TRUE(CreateShortDateAndTimeFormatter().stringFromDate(moment).contains("9:41:07"));
    EXPECT_EQ(time.stringFromDate(QDateTime()), QString());
}

TEST_F(DateFormatterTest, twoDigitYearsFallIntoTheWindowAroundTheCurrentYear)
{
    useLocale("en_US");
    const int current = QDate::currentDate().year();
    // In 2024 these are "43", the last year ahead that is accepted as 2043, and "44", which
    // already means 1944, 80 years back.
    const QString inTwoDigits = QString::asprintf("%02d", (current + 19) % 100);
    const QString tooFar = QString::asprintf("%02d", (current + 20) % 100);
    struct Case
    {
        DateFormatter (*create)();
        QString text;
        int year;
    };
    // The window also applies to small years written in full: 0890 is read by its last two digits
    // as 90, and 1000 as 00. From 1001 on the year stands as written.
    const Case cases[] = {
        {CreateShortDateFormatter, "3/5/" + inTwoDigits, current + 19},
        {CreateShortDateFormatter, "3/5/" + tooFar, current - 80},
        {CreateShortDateFormatter, "3/5/00", windowed(0)},
        {CreateShortDateWithLongYearFormatter, "3/5/43", windowed(43)},
        {CreateShortDateWithLongYearFormatter, "3/5/0890", windowed(90)},
        {CreateShortDateWithLongYearFormatter, "3/5/1890", 1890},
        {CreateShortDateWithLongYearFormatter, "3/5/2150", 2150},
        {CreateStandardizedDateFormatter, "1001/03/05", 1001},
        {CreateStandardizedDateFormatter, "1000/03/05", windowed(0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.text));
        QDateTime value;
        QString error;
        ASSERT_TRUE(c.create().getObjectValue(&value, c.text, &error)) << qPrintable(error);
        EXPECT_EQ(value.date(), QDate(c.year, 3, 5));
    }
}

TEST_F(DateFormatterTest, parsingKeepsTheTimeAndRefusesWhatIsNoDate)
{
    useLocale("en_US");
    const DateFormatter formatter = CreateShortDateAndTimeFormatter();
    // The format shows seconds, and this moment has no milliseconds, so its text can be read back
    // to an equal value.
    const QDateTime moment(QDate(2031, 12, 24), QTime(17, 5, 9));
    QDateTime value;
    ASSERT_TRUE(formatter.getObjectValue(&value, formatter.stringFromDate(moment)));
    EXPECT_EQ(value, moment);

    // The locale writes a narrow no-break space before AM; people type a blank.
    ASSERT_TRUE(CreateShortTimeDateFormatter().getObjectValue(&value, "3/5/24, 9:41 AM"));
    EXPECT_EQ(value, QDateTime(QDate(2024, 3, 5), QTime(9, 41)));

    QString error;
    // Starts from a real date, so that the null value below proves that empty text clears it.
    // Empty input counts as success, without an error.
    value = moment;
    EXPECT_TRUE(CreateShortDateFormatter().getObjectValue(&value, QString(), &error));
    EXPECT_TRUE(value.isNull());
    EXPECT_TRUE(error.isEmpty());

    // In turn a word, a good date with something after it, a month and day out of range, and the
    // wrong separators.
    for (const char *text : {"tomorrow", "3/5/24x", "13/45/24", "3-5-24"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(CreateShortDateFormatter().getObjectValue(&value, QString::fromLatin1(text), &error));
        EXPECT_FALSE(error.isEmpty());
    }

    EXPECT_TRUE(CreateShortDateFormatter().isPartialStringValid(QString()));
    // Text still being typed must pass, although it is no whole date yet.
    EXPECT_TRUE(CreateShortDateFormatter().isPartialStringValid("3/"));
}

TEST_F(DateFormatterTest, thaiDatesReadBackInTheBuddhistCalendar)
{
    useLocale("th_TH");
    const DateFormatter formatter = CreateShortDateWithLongYearFormatter();
    QDateTime value;
    ASSERT_TRUE(formatter.getObjectValue(&value, "5/3/2567"));
    // 2567 less 543 is 2024.
    EXPECT_EQ(value.date(), QDate(2024, 3, 5));
}

TEST(StandardizeDate, movesToNoonOfTheSameDay)
{
    const QDate day(2024, 3, 5);
    // Times on both sides of noon must stay on their day, noon itself must not move, and
    // milliseconds must be dropped.
    for (QTime time : {QTime(23, 59, 59), QTime(0, 0), QTime(12, 0), QTime(6, 30, 1, 999)}) {
        SCOPED_TRACE(qPrintable(time.toString()));
        EXPECT_EQ(StandardizeDate(QDateTime(day, time)), QDateTime(day, QTime(12, 0)));
    }
    // A null value stays null and does not become noon of some day.
    EXPECT_TRUE(StandardizeDate(QDateTime()).isNull());
}
