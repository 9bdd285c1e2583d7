/*
 * Checks a date and time kept as a calendar day plus microseconds since midnight, with no zone
 * attached. Text is read strictly and printed in one normal form, so equal moments compare and
 * hash alike however they were spelled. A zone comes into play just when a value is turned into a
 * QDateTime or taken from the current clock, and the daylight-saving test relies on the zone set
 * below. Input that cannot be held gives an empty optional when parsed and a null Timestamp when
 * constructed.
 */
#include "support/Timestamp.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// The daylight-saving cases need a zone with daylight saving; the whole test
// program runs in it.
const bool zoneSet = [] {
    // Runs while the program's globals are initialised, before any test. The 1 replaces a TZ
    // already set in the environment, and tzset() makes the C library read the new value.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return true;
}();

// Parses text that is expected to be valid. A failure is recorded with the text and a null value
// returned, so the calling test carries on instead of reading an empty optional.
Timestamp ts(const char *text)
{
    const auto value = Timestamp::fromString(QString::fromLatin1(text));
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Timestamp());
}

} // namespace

TEST(Timestamp, readsAndWritesServerTextToTheMicrosecond)
{
    struct Case
    {
        // The printed form uses a blank between date and time and drops trailing zeros of the
        // fraction: ".250000" prints as ".25".
        const char *text, *printed;
        int year, month, day;
        // For 13:45:07.25 this is 13 * 3600 + 45 * 60 + 7 = 49507 seconds, plus a quarter:
        // 49507250000.
        qint64 microsecondsOfDay;
    } cases[] = {
        {"2019-02-28 13:45:07.25", "2019-02-28 13:45:07.25", 2019, 2, 28, 49507250000},
        {"2019-02-28T13:45:07", "2019-02-28 13:45:07", 2019, 2, 28, 49507000000},
        {"2019-02-28 13:45:05", "2019-02-28 13:45:05", 2019, 2, 28, 49505000000},
        {"2024-02-29 00:00:00.000001", "2024-02-29 00:00:00.000001", 2024, 2, 29, 1},
        {"2024-02-29 23:59:59.999999", "2024-02-29 23:59:59.999999", 2024, 2, 29, 86399999999},
        {"2023-03-26 02:30:00.250000", "2023-03-26 02:30:00.25", 2023, 3, 26, 9000250000},
        {"0001-01-01 00:00:00", "0001-01-01 00:00:00", 1, 1, 1, 0},
        {"9999-12-31 12:00:00.1", "9999-12-31 12:00:00.1", 9999, 12, 31, 43200100000},
    };
    // One case is 02:30 on the day Berlin's clocks skip that hour. It must still read as 9000.25
    // seconds after midnight, which shows that parsing does not go through local time.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Timestamp value = ts(c.text);
        EXPECT_EQ(value.date(), QDate(c.year, c.month, c.day));
        EXPECT_EQ(value.microsecondsOfDay(), c.microsecondsOfDay);
        EXPECT_EQ(value.toString(), QString::fromLatin1(c.printed));
        // The UTF-8 reader takes a pointer and a length and has to agree with the QString reader.
        EXPECT_EQ(Timestamp::fromUtf8(c.text, qsizetype(strlen(c.text))), value);
    }
}

TEST(Timestamp, refusesTextItDoesNotHold)
{
    // Fields must have their full width, the day must exist (2019 has no 29 February), and hour 24
    // and second 60 are out of range. Seven fraction digits are refused, not rounded, and nothing
    // may follow the time, not even a zone offset.
    for (const char *text : {"infinity",
                             "-infinity",
                             "",
                             "garbage",
                             "2019-02-28",
                             "2019-02-29 00:00:00",
                             "2019-13-01 00:00:00",
                             "2019-00-10 00:00:00",
                             "0001-01-01 00:00:00 BC",
                             "0000-01-01 00:00:00",
                             "2019-02-28 24:00:00",
                             "2019-02-28 13:60:00",
                             "2019-02-28 13:45:60",
                             "2019-02-28 13:45:07.1234567",
                             "2019-02-28 13:45:07.",
                             "2019-02-28 13:45:07+01",
                             "2019-02-28 13:45",
                             "2019-2-28 13:45:07",
                             " 2019-02-28 13:45:07",
                             "2019-02-28_13:45:07",
                             "10000-01-01 00:00:00"}) {
        EXPECT_FALSE(Timestamp::fromString(QString::fromLatin1(text)).has_value()) << text;
    }
}

TEST(Timestamp, buildsFromDatesAndTimes)
{
    EXPECT_TRUE(Timestamp().isNull());
    EXPECT_EQ(Timestamp().toString(), QString());
    // The valid range is 0 up to one less than MicrosecondsPerDay. A value outside it makes the
    // whole timestamp null and does not roll over into the neighbouring day.
    EXPECT_TRUE(Timestamp(QDate(2020, 1, 1), -1).isNull());
    EXPECT_TRUE(Timestamp(QDate(2020, 1, 1), Timestamp::MicrosecondsPerDay).isNull());
    EXPECT_TRUE(Timestamp(QDate(), 0).isNull());
    EXPECT_TRUE(Timestamp(QDate(2020, 1, 1), QTime()).isNull());

    const Timestamp value(QDate(2020, 1, 1), QTime(13, 45, 7, 250));
    EXPECT_EQ(value.microsecondsOfDay(), 49507250000);
    EXPECT_EQ(value.time(), QTime(13, 45, 7, 250));
    // time() cuts to milliseconds without rounding: 250999 microseconds give 250, not 251.
    EXPECT_EQ(Timestamp(QDate(2020, 1, 1), 49507250999).time(), QTime(13, 45, 7, 250));
    // QDate has no year 0, so its year -1 is 1 BC and is printed with that suffix.
    EXPECT_EQ(Timestamp(QDate(-1, 3, 1), 0).toString(), "0001-03-01 00:00:00 BC");
}

TEST(Timestamp, ordersAndHashesByValue)
{
    const char *ascending[] = {"2019-02-28 23:59:59.999999", "2019-03-01 00:00:00",
                               "2019-03-01 00:00:00.000001", "2019-03-01 00:00:01"};
    // Compares neighbours; i + 1 keeps the second index inside the array.
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_LT(ts(ascending[i]), ts(ascending[i + 1])) << ascending[i];
    }
    // A null timestamp sorts before the real ones.
    EXPECT_LT(Timestamp(), ts(ascending[0]));
    EXPECT_EQ(ts("2019-03-01 00:00:00.5"), ts("2019-03-01T00:00:00.500"));
    // QHash finds a key by its hash first, so two spellings of one moment must hash alike or the
    // lookup below would miss.
    EXPECT_EQ(qHash(ts("2019-03-01 00:00:00.5")), qHash(ts("2019-03-01T00:00:00.500")));
    QHash<Timestamp, int> byValue;
    byValue.insert(ts("2019-03-01 00:00:00.5"), 7);
    EXPECT_EQ(byValue.value(ts("2019-03-01 00:00:00.500000")), 7);
    // Inside a QVariant the comparison must still go by value, down to the single microsecond that
    // separates the last pair.
    EXPECT_EQ(QVariant::fromValue(ts("2019-03-01 00:00:00.5")),
              QVariant::fromValue(ts("2019-03-01 00:00:00.5")));
    EXPECT_NE(QVariant::fromValue(ts("2019-03-01 00:00:00.5")),
              QVariant::fromValue(ts("2019-03-01 00:00:00.500001")));
}

TEST(Timestamp, keepsAWallClockTimeInADaylightSavingGapAndShiftsItOnlyForDisplay)
{
    ASSERT_TRUE(zoneSet);
    // 26 March 2023: Berlin's clocks jump from 02:00 to 03:00.
    const Timestamp inGap = ts("2023-03-26 02:30:00.123456");
    EXPECT_EQ(inGap.toString(), "2023-03-26 02:30:00.123456");
    // 02:30 does not exist on that day, so the local date-time moves forward by the skipped hour
    // to 03:30. QDateTime holds milliseconds, so .123456 becomes .123. The Timestamp itself keeps
    // 02:30, as checked above.
    const QDateTime local = inGap.toLocalDateTime();
    ASSERT_TRUE(local.isValid());
    EXPECT_EQ(local.date(), QDate(2023, 3, 26));
    EXPECT_EQ(local.time(), QTime(3, 30, 0, 123));

    const QDateTime summer = ts("2023-07-01 09:15:00").toLocalDateTime();
    EXPECT_EQ(summer.time(), QTime(9, 15));
    // Two hours in summer and one in winter show that the Berlin zone is really in effect.
    EXPECT_EQ(summer.offsetFromUtc(), 7200);
    EXPECT_EQ(ts("2023-01-01 09:15:00").toLocalDateTime().offsetFromUtc(), 3600);

    // The wall clock of a date-time in its own zone, not converted.
    const QDateTime tokyo(QDate(2023, 7, 1), QTime(9, 15, 30, 500), QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(Timestamp::fromDateTime(tokyo).toString(), "2023-07-01 09:15:30.5");
    EXPECT_TRUE(Timestamp::fromDateTime(QDateTime()).isNull());
}

TEST(Timestamp, currentLocalIsTheLocalWallClock)
{
    // currentDateTime() drops what lies below a millisecond. The margin of one millisecond on each
    // side keeps the bounds valid even if the timestamp carries finer digits, such as 0.1239 s
    // against a later reading of 0.123 s.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    const Timestamp now = Timestamp::currentLocal();
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);
    EXPECT_GE(now, Timestamp::fromDateTime(before));
    EXPECT_LE(now, Timestamp::fromDateTime(after));
}
