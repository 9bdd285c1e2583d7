// The schedules of dates on the server, with a second connection standing in
// for another workstation: first use copies the weekday schedule (defaults
// where it is silent) with its columns; several dates are stored at once; a
// date another workstation stored first is read back as it wrote it; a
// failing write leaves nothing behind, alone or inside a caller's
// transaction; clearing a weekday's stored future keeps the past.

#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "TraceCapture.h"

#include "access/CorvanQueries.h"
#include "database/QDSession.h"
#include "database/QDTransactionScope.h"
#include "scheduling/DateSchedules.h"

#include <QDate>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Each test gets a connected session, three columns labelled A, B and C, and empty weekday tables,
// so a weekday has no schedule until the test calls weekday(). The tests call DateSchedules
// through queries() and then check the tables with plain SQL through stored(), storedColumns() and
// count(), so a wrong return value and a wrong row show up separately. Times are minutes after
// midnight: 480 is 08:00.
class DateSchedulesTest : public ScreenTest
{
protected:
    // A fatal assertion here makes GoogleTest skip the test body, so the tests can rely on the
    // connection and on three entries in columns.
    void SetUp() override
    {
        // These tests count whole tables.
        renewDatabaseWhenUsed();
        // The request for a fresh database comes before the base class sets up. Rows left over
        // from another test would upset the count() checks.
        ScreenTest::SetUp();
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        // RETURNING hands the new id back as the statement's scalar, so no second query is needed
        // to find it.
        const int location =
            number(QStringLiteral("INSERT INTO location (name_company) VALUES ('Main') RETURNING row_id"));
        // The ids are appended in label order, which the tests rely on: columns[0] is A,
        // columns[1] is B and columns[2] is C.
        for (const char *label : {"A", "B", "C"})
            columns.append(number(QStringLiteral("INSERT INTO schedule_column (label, location_id) VALUES "
                                                 "('%1', %2) RETURNING row_id")
                                      .arg(QLatin1String(label))
                                      .arg(location)));
        // The column rows go first because they refer to the weekday rows by schedule_template_id.
        ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM schedule_column_template; "
                                                   "DELETE FROM schedule_template")));
    }

    CorvanQueries &queries() { return *source().queriesInstance(); }
    // Text that is not a number comes back as 0, so a failed query shows here as id 0, not as an
    // error.
    int number(const QString &sql) { return database().scalar(sql).toInt(); }
    // A weekday schedule (1 Sunday ... 7 Saturday) using the given columns.
    int weekday(int dayOfWeek, const QString &open, const QString &close, bool closed,
                const QList<int> &columnIDs)
    {
        // The times are passed as text and placed in the SQL without quotes, so a test can pass
        // NULL for a time that is not set: weekday(3, "NULL", "960", false, {}) inserts (3, NULL,
        // 960, false).
        const int rowID =
            number(QStringLiteral("INSERT INTO schedule_template (day_of_week, open_time, "
                                  "close_time, is_closed) VALUES (%1, %2, %3, %4) RETURNING row_id")
                       .arg(dayOfWeek)
                       .arg(open, close, closed ? QStringLiteral("true") : QStringLiteral("false")));
        // EXPECT is used here because the ASSERT macros return without a value, which does not
        // compile in a function returning int.
        for (int column : columnIDs)
            EXPECT_TRUE(
                database().exec(QStringLiteral("INSERT INTO schedule_column_template "
                                               "(schedule_template_id, schedule_column_id) VALUES (%1, %2)")
                                    .arg(rowID)
                                    .arg(column)));
        return rowID;
    }
    // "open-close-closed" of the stored row, "-" without one.
    QString stored(const QDate &date)
    {
        // concat_ws skips nulls, so a row without notes gives three parts, such as 480-1020-false,
        // and one with notes gives four, such as 480-1020-false-Audit.
        const QString row = database().scalar(
            QStringLiteral("SELECT concat_ws('-', open_time, close_time, is_closed::text, notes) FROM "
                           "schedule_date_info WHERE date = '%1'")
                .arg(date.toString(Qt::ISODate)));
        return row.isEmpty() ? QStringLiteral("-") : row;
    }
    QString storedColumns(const QDate &date)
    {
        // The labels are joined in alphabetical order whatever the order of insertion. The result
        // is empty both for a stored date without columns and for a date that is not stored, so
        // pair this with stored() where the difference matters.
        return database().scalar(
            QStringLiteral("SELECT coalesce(string_agg(c.label, '' ORDER BY c.label), '') "
                           "FROM schedule_column_date d JOIN schedule_column c ON "
                           "c.row_id = d.schedule_column_id WHERE d.date = '%1'")
                .arg(date.toString(Qt::ISODate)));
    }
    QString count(const QString &table)
    {
        // The count comes back as text, which is why the tests compare it with string literals.
        return database().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    }

    // Row ids of the columns A, B and C, in that order.
    QList<int> columns;
    // A Monday far from today, and the days around it.
    const QDate monday = QDate(2041, 4, 1);
};

} // namespace

TEST_F(DateSchedulesTest, firstUseCopiesTheWeekdayScheduleWithItsColumnsAndDefaultsWhereItIsSilent)
{
    // Qt counts Monday as 1 and Sunday as 7, while the weekday table counts Sunday as 1. Monday is
    // therefore 2 in the weekday() calls and Saturday, 6 in Qt, is 7.
    ASSERT_EQ(monday.dayOfWeek(), Qt::Monday);
    // Three different weekdays: Monday is complete, Tuesday lacks its opening time, and Saturday
    // is closed but still has times and a column. Wednesday, day 4, gets no row at all.
    weekday(2, QStringLiteral("480"), QStringLiteral("1020"), false, columns);
    weekday(3, QStringLiteral("NULL"), QStringLiteral("960"), false, {});
    weekday(7, QStringLiteral("600"), QStringLiteral("720"), true, {columns[1]});
    const QDate tuesday = monday.addDays(1), wednesday = monday.addDays(2), saturday = monday.addDays(5);

    struct Case
    {
        QDate date;
        // Expected result of stored() for the date.
        QString row;
        // Expected labels as storedColumns() joins them, not the ids held in the fixture's member
        // of the same name.
        QString columns;
    };
    // A default fills just the gap: Tuesday takes 420 for its missing opening time but keeps its
    // own closing time of 960, where Wednesday gets both defaults, 420 and 1080. A closed day
    // keeps its times and columns.
    const QList<Case> cases = {
        {monday, QStringLiteral("480-1020-false"), QStringLiteral("ABC")},
        {tuesday, QStringLiteral("420-960-false"), QString()}, // open time not set: 07:00
        {wednesday, QStringLiteral("420-1080-false"), QString()}, // no weekday schedule at all
        {saturday, QStringLiteral("600-720-true"), QStringLiteral("B")},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.date.toString(Qt::ISODate).toStdString());
        const std::optional<CorvanScheduleDateInfo> created =
            DateSchedules::createScheduleDateInfoForDate(queries(), each.date);
        // This must be fatal, since the next lines dereference the optional.
        ASSERT_TRUE(created.has_value());
        EXPECT_EQ(created->date, each.date);
        EXPECT_FALSE(created->notes.has_value());
        EXPECT_EQ(stored(each.date), each.row);
        EXPECT_EQ(storedColumns(each.date), each.columns);
    }

    // A date already stored is read, never written again, even after its
    // weekday schedule changed.
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE schedule_template SET open_time = 300 WHERE day_of_week = 2; "
                                       "UPDATE schedule_date_info SET notes = 'Inventory' WHERE date = '%1'")
                            .arg(monday.toString(Qt::ISODate))));
    const std::optional<CorvanScheduleDateInfo> again =
        DateSchedules::createScheduleDateInfoForDate(queries(), monday);
    ASSERT_TRUE(again.has_value());
    // Still 480, although the weekday schedule now says 300: the values were copied at first use
    // and do not follow later changes.
    EXPECT_EQ(again->openTime, 480);
    EXPECT_EQ(again->notes, QStringLiteral("Inventory"));
    EXPECT_EQ(count(QStringLiteral("schedule_date_info")), QStringLiteral("4"));
    // Three column rows from Monday and one from Saturday. The repeated call for Monday added
    // none.
    EXPECT_EQ(count(QStringLiteral("schedule_column_date")), QStringLiteral("4"));

    // A missing date and an invalid one both give no schedule, and the unchanged count below shows
    // that neither stores a row.
    EXPECT_FALSE(DateSchedules::createScheduleDateInfoForDate(queries(), std::nullopt).has_value());
    EXPECT_FALSE(DateSchedules::createScheduleDateInfoForDate(queries(), QDate()).has_value());
    EXPECT_EQ(count(QStringLiteral("schedule_date_info")), QStringLiteral("4"));
}

TEST_F(DateSchedulesTest, aWeekIsStoredAtOnceAroundTheDatesAlreadyStoredAndComesBackInDateOrder)
{
    weekday(2, QStringLiteral("480"), QStringLiteral("1020"), false, {columns[0], columns[2]});
    // The following Monday is stored by hand with hours unlike the weekday schedule's and without
    // column rows, so any overwriting or topping up of it would show.
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO schedule_date_info (date, open_time, close_time, "
                                               "is_closed, notes) VALUES ('%1', 540, 600, false, 'Kept')")
                                    .arg(monday.addDays(7).toString(Qt::ISODate))));
    QList<QDate> week;
    // day % 8 turns 13 down to 0 into 5, 4, 3, 2, 1, 0, 7, 6, 5, 4, 3, 2, 1, 0: fourteen entries
    // but eight different dates, with the offsets 0 to 5 given twice.
    for (int day = 13; day >= 0; day -= 1)
        week.append(monday.addDays(day % 8)); // backwards, with repeats and last Monday's schedule
    // An invalid date among valid ones is passed over and does not fail the whole call.
    week.append(QDate());
    const auto schedules = DateSchedules::createScheduleDateInfoForDates(queries(), week);
    ASSERT_TRUE(schedules.has_value());
    // Fifteen entries went in. Dropping the invalid date and the repeats leaves the eight days
    // from Monday to the next Monday.
    ASSERT_EQ(schedules->size(), 8);
    for (int day = 0; day < 8; ++day)
        EXPECT_EQ(schedules->at(day).date, monday.addDays(day));
    EXPECT_EQ(schedules->at(0).openTime, 480);
    EXPECT_EQ(schedules->at(7).notes, QStringLiteral("Kept"));
    EXPECT_EQ(storedColumns(monday), QStringLiteral("AC"));
    EXPECT_EQ(storedColumns(monday.addDays(7)), QString()); // stored before: left alone
    EXPECT_EQ(count(QStringLiteral("schedule_date_info")), QStringLiteral("8"));
    // Both rows belong to the first Monday. The next one was already stored, and the other six
    // days have no weekday schedule to take columns from.
    EXPECT_EQ(count(QStringLiteral("schedule_column_date")), QStringLiteral("2"));

    // No dates is a success with an empty list, which callers can tell from a failure, where the
    // optional itself is empty.
    const auto none = DateSchedules::createScheduleDateInfoForDates(queries(), {});
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());
}

TEST_F(DateSchedulesTest, aDateTheOtherWorkstationStoresMeanwhileIsReadBackAsItWroteIt)
{
    weekday(2, QStringLiteral("480"), QStringLiteral("1020"), false, columns);
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected()) << other.errorMessage().toStdString();
    // The other workstation has stored Monday in a transaction it has not
    // committed yet; this workstation, not seeing it, stores Monday and
    // Tuesday. Its insert waits for the other's commit and then leaves
    // Monday to it.
    ASSERT_TRUE(
        other.exec(QStringLiteral("BEGIN; INSERT INTO schedule_date_info (date, open_time, close_time, "
                                  "is_closed) VALUES ('%1', 660, 900, true); INSERT INTO "
                                  "schedule_column_date (date, schedule_column_id) VALUES ('%1', %2)")
                       .arg(monday.toString(Qt::ISODate))
                       .arg(columns[1])));
    ASSERT_EQ(stored(monday), QStringLiteral("-")); // not seen outside its transaction
    // The commit has to come from a second thread, because this one is blocked inside the insert
    // until the other transaction ends.
    std::thread committer([&other] {
        // The pause gives the insert below time to reach the uncommitted row and wait on it. With
        // an earlier commit the date would simply be found as already stored, and the waiting
        // would go untested.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.exec(QStringLiteral("COMMIT"));
    });
    const auto schedules =
        DateSchedules::createScheduleDateInfoForDates(queries(), {monday, monday.addDays(1)});
    // Join before the first ASSERT: a failed one returns from the test, and destroying a thread
    // that is still joinable ends the whole program.
    committer.join();
    ASSERT_TRUE(schedules.has_value());
    ASSERT_EQ(schedules->size(), 2);
    // 660 is the other workstation's opening time. This workstation's weekday schedule would have
    // given 480.
    EXPECT_EQ(schedules->at(0).openTime, 660);
    EXPECT_EQ(schedules->at(0).isClosed, true);
    EXPECT_EQ(stored(monday), QStringLiteral("660-900-true"));
    // Whoever stores the date also decides its columns: A and C from the weekday schedule must not
    // be added to the other workstation's B.
    EXPECT_EQ(storedColumns(monday), QStringLiteral("B"));
    // Losing Monday to the other workstation does not stop Tuesday, which is stored in the same
    // call with the default hours.
    EXPECT_EQ(stored(monday.addDays(1)), QStringLiteral("420-1080-false"));
    EXPECT_EQ(count(QStringLiteral("schedule_date_info")), QStringLiteral("2"));
}

TEST_F(DateSchedulesTest, aFailingColumnRowLeavesNothingOfTheDatesAndSparesTheCallersTransaction)
{
    weekday(2, QStringLiteral("480"), QStringLiteral("1020"), false, columns);
    // The server refuses the second of the three column rows.
    ASSERT_TRUE(database().exec(
        QStringLiteral("CREATE FUNCTION refuse_column() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF NEW.schedule_column_id = %1 THEN RAISE EXCEPTION 'refused'; END IF; "
                       "RETURN NEW; END $$; CREATE TRIGGER refuse_column BEFORE INSERT ON "
                       "schedule_column_date FOR EACH ROW EXECUTE FUNCTION refuse_column()")
            .arg(columns[1])));
    // Tuesday has no weekday schedule and so no column rows, which means the trigger does not fire
    // for it and it can be stored while Monday fails.
    const QDate tuesday = monday.addDays(1);

    // On its own: nothing of Monday stays.
    EXPECT_FALSE(DateSchedules::createScheduleDateInfoForDate(queries(), monday).has_value());
    // Monday's schedule row goes as well, not just the refused column row. Had it stayed, later
    // calls would read Monday as already stored, without its columns.
    EXPECT_EQ(count(QStringLiteral("schedule_date_info")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("schedule_column_date")), QStringLiteral("0"));

    // Inside a caller's transaction: the failure takes back only its own
    // work; the caller's earlier write (Tuesday, no columns) commits.
    {
        QDTransactionScope caller(queries());
        // The scope must really have begun the transaction here, so that the calls below run
        // inside one that belongs to their caller.
        ASSERT_TRUE(caller.ownsTransaction());
        ASSERT_TRUE(DateSchedules::createScheduleDateInfoForDate(queries(), tuesday).has_value());
        // PostgreSQL refuses further work in a transaction after an error until it is rolled back,
        // wholly or to a savepoint. The failing call must therefore undo its own part before it
        // returns, or Tuesday could not be committed below.
        EXPECT_FALSE(DateSchedules::createScheduleDateInfoForDates(queries(), {monday, monday.addDays(7)})
                         .has_value());
        EXPECT_TRUE(caller.commit());
    }
    EXPECT_EQ(stored(tuesday), QStringLiteral("420-1080-false"));
    EXPECT_EQ(stored(monday), QStringLiteral("-"));
    EXPECT_EQ(stored(monday.addDays(7)), QStringLiteral("-"));

    // Once the server accepts the rows again, Monday is stored whole.
    ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER refuse_column ON schedule_column_date")));
    // The failed attempts left no Monday row behind, so this is a first use again and copies all
    // three columns.
    ASSERT_TRUE(DateSchedules::createScheduleDateInfoForDate(queries(), monday).has_value());
    EXPECT_EQ(storedColumns(monday), QStringLiteral("ABC"));
}

// A failed store or clear is the caller's to tell; the developer's note of
// it goes to the log only while debugging is on.
TEST_F(DateSchedulesTest, failedWritesAreLoggedOnlyWhileDebugging)
{
    weekday(2, QStringLiteral("480"), QStringLiteral("1020"), false, columns);
    // This Monday is stored before the triggers exist. The clear below needs a row to fail on, as
    // a row-level trigger does not fire when nothing is deleted.
    ASSERT_TRUE(DateSchedules::createScheduleDateInfoForDate(queries(), monday.addDays(7)).has_value());
    ASSERT_TRUE(database().exec(
        QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "RAISE EXCEPTION 'refused'; END $$; "
                       "CREATE TRIGGER refuse_column BEFORE INSERT ON schedule_column_date "
                       "FOR EACH ROW EXECUTE FUNCTION refuse(); "
                       "CREATE TRIGGER refuse_clear BEFORE DELETE ON schedule_date_info "
                       "FOR EACH ROW EXECUTE FUNCTION refuse()")));
    // The flag is global and outlives this test, so it is put back after the loop. The loop uses
    // EXPECT throughout because a failing ASSERT would return before that.
    const bool wasDebugging = CorvanCoreDebuggingEnabled;
    for (const bool debugging : {false, true}) {
        SCOPED_TRACE(debugging);
        CorvanCoreDebuggingEnabled = debugging;
        // A new capture for each pass keeps the messages of one pass out of the other's check.
        TraceCapture trace;
        EXPECT_FALSE(DateSchedules::createScheduleDateInfoForDate(queries(), monday).has_value());
        // The clear reaches the Monday a week later, whose deletion the trigger refuses.
        EXPECT_FALSE(DateSchedules::clearFutureScheduleDateInfoCacheForDayOfWeek(queries(), 2, monday));
        const QString log = trace.finish();
        // Both messages are compared as literal text, so rewording one in the program means
        // changing it here too. Each must be missing in the first pass and present in the second.
        for (const QString &line :
             {QStringLiteral(
                  "Corvan Error: Could not create a new CorvanScheduleDateInfo/CorvanScheduleColumnDate "
                  "in CalendarSettingsPanelController createScheduleDateInfoForDate: %1")
                  .arg(monday.toString(Qt::ISODate)),
              QStringLiteral("Corvan Error: Could not clear cached scheduleDateInfo and scheduleColumnDate")})
            EXPECT_EQ(log.contains(line), debugging) << line.toStdString() << " in " << log.toStdString();
    }
    CorvanCoreDebuggingEnabled = wasDebugging;
    EXPECT_EQ(stored(monday), QStringLiteral("-"));
    // The refused clear left the schedule stored before the triggers as it was.
    EXPECT_EQ(stored(monday.addDays(7)), QStringLiteral("480-1020-false"));
}

TEST_F(DateSchedulesTest, clearingAWeekdayDropsTodayAndLaterOfThatWeekdayOnlyAndTheyAreMadeAfresh)
{
    weekday(2, QStringLiteral("480"), QStringLiteral("1020"), false, {columns[0]});
    const QDate today = monday; // the workstation's date in this test
    // Four Mondays and one Tuesday: one Monday before today, today itself, and two after it. With
    // one column per Monday this makes five schedule rows and four column rows.
    const QList<QDate> dates = {today.addDays(-7), today, today.addDays(1), today.addDays(7),
                                today.addDays(14)};
    ASSERT_TRUE(DateSchedules::createScheduleDateInfoForDates(queries(), dates).has_value());

    // Nothing stored of that weekday from today on: true, nothing touched.
    EXPECT_TRUE(DateSchedules::clearFutureScheduleDateInfoCacheForDayOfWeek(queries(), 5, today));
    EXPECT_EQ(count(QStringLiteral("schedule_date_info")), QStringLiteral("5"));
    // 0 and 8 lie just outside the valid weekdays 1 to 7. They are refused with false, unlike a
    // valid weekday that has nothing to clear.
    for (int refused : {0, 8})
        EXPECT_FALSE(DateSchedules::clearFutureScheduleDateInfoCacheForDayOfWeek(queries(), refused, today));

    // A refused deletion undoes the whole clear.
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "CREATE FUNCTION refuse_clear() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF OLD.date = '%1' THEN RAISE EXCEPTION 'refused'; END IF; RETURN OLD; END $$; "
            "CREATE TRIGGER refuse_clear BEFORE DELETE ON schedule_date_info FOR EACH ROW EXECUTE FUNCTION "
            "refuse_clear()")
            .arg(today.addDays(14).toString(Qt::ISODate))));
    // The trigger lets today and the next Monday go and refuses only the last one, so the
    // unchanged counts below show that deletions already accepted are taken back too.
    EXPECT_FALSE(DateSchedules::clearFutureScheduleDateInfoCacheForDayOfWeek(queries(), 2, today));
    EXPECT_EQ(count(QStringLiteral("schedule_date_info")), QStringLiteral("5"));
    EXPECT_EQ(count(QStringLiteral("schedule_column_date")), QStringLiteral("4"));
    ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER refuse_clear ON schedule_date_info")));

    EXPECT_TRUE(DateSchedules::clearFutureScheduleDateInfoCacheForDayOfWeek(queries(), 2, today));
    // The Monday before today keeps both its schedule and its column.
    EXPECT_EQ(stored(today.addDays(-7)), QStringLiteral("480-1020-false"));
    EXPECT_EQ(storedColumns(today.addDays(-7)), QStringLiteral("A"));
    // Tuesday lies after today but is another weekday, so the clear leaves it.
    EXPECT_EQ(stored(today.addDays(1)), QStringLiteral("420-1080-false"));
    // Today itself is cleared along with the two later Mondays, and the column rows go with the
    // schedules.
    for (int day : {0, 7, 14}) {
        EXPECT_EQ(stored(today.addDays(day)), QStringLiteral("-"));
        EXPECT_EQ(storedColumns(today.addDays(day)), QString());
    }

    // Shown again, a cleared date follows the weekday schedule as it now is.
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE schedule_template SET close_time = 720 WHERE day_of_week = 2; "
                                       "UPDATE schedule_column_template SET schedule_column_id = %1")
                            .arg(columns[2])));
    // The weekday has a single column row, so the update without a condition just moves it from A
    // to C. The new copy shows both changes: closing time 720 and column C.
    ASSERT_TRUE(DateSchedules::createScheduleDateInfoForDate(queries(), today.addDays(7)).has_value());
    EXPECT_EQ(stored(today.addDays(7)), QStringLiteral("480-720-false"));
    EXPECT_EQ(storedColumns(today.addDays(7)), QStringLiteral("C"));
}

// The clear deletes the schedules as it read them: one that the other
// workstation changes or deletes while the clear runs (its change waiting
// for a commit when the clear reads, committed while the clear deletes)
// undoes the whole clear, and the other workstation's change stands.
TEST_F(DateSchedulesTest, aScheduleChangedElsewhereWhileTheClearRunsUndoesTheWholeClear)
{
    weekday(2, QStringLiteral("480"), QStringLiteral("1020"), false, {columns[0]});
    const QDate today = monday;
    const QList<QDate> mondays = {today, today.addDays(7), today.addDays(14)};
    // The middle Monday is the one changed, so the clear has an unchanged schedule on either side
    // of it that must survive.
    const QString changed = today.addDays(7).toString(Qt::ISODate);
    // The cases build on one another and their order matters: the note written by the first is
    // still there in the second, which is why that one expects 480-1020-true-Audit.
    const struct
    {
        const char *name;
        QString change;
        // What stored() must give for the changed date after the failed clear.
        QString left;
    } cases[] = {
        {"notes written", QStringLiteral("UPDATE schedule_date_info SET notes = 'Audit' WHERE date = '%1'"),
         QStringLiteral("480-1020-false-Audit")},
        {"closed", QStringLiteral("UPDATE schedule_date_info SET is_closed = true WHERE date = '%1'"),
         QStringLiteral("480-1020-true-Audit")},
        {"deleted", QStringLiteral("DELETE FROM schedule_date_info WHERE date = '%1'"), QStringLiteral("-")},
    };
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected()) << other.errorMessage().toStdString();
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        // The first round stores all three Mondays. Later rounds find them stored and read them
        // back with the changes made so far.
        ASSERT_TRUE(DateSchedules::createScheduleDateInfoForDates(queries(), mondays).has_value());
        // The open transaction keeps the changed row locked, so the clear still reads the old
        // version but has to wait when it comes to delete it.
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN; ") + each.change.arg(changed)));
        // As the clear blocks this thread, the commit that releases it comes from another one,
        // after a pause long enough for the clear to have read the schedules.
        std::thread committer([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.exec(QStringLiteral("COMMIT"));
        });
        EXPECT_FALSE(DateSchedules::clearFutureScheduleDateInfoCacheForDayOfWeek(queries(), 2, today));
        committer.join();
        EXPECT_EQ(stored(today), QStringLiteral("480-1020-false"));
        EXPECT_EQ(storedColumns(today), QStringLiteral("A"));
        EXPECT_EQ(stored(today.addDays(14)), QStringLiteral("480-1020-false"));
        EXPECT_EQ(stored(today.addDays(7)), each.left);
        // The change in the last round deletes from schedule_date_info alone, so the column row A
        // stays even when the schedule row is gone.
        EXPECT_EQ(storedColumns(today.addDays(7)), QStringLiteral("A"));
    }
    // Read again, everything goes, column rows with it.
    ASSERT_TRUE(DateSchedules::createScheduleDateInfoForDates(queries(), mondays).has_value());
    EXPECT_TRUE(DateSchedules::clearFutureScheduleDateInfoCacheForDayOfWeek(queries(), 2, today));
    // Both tables end up empty, including the column row that had outlived its schedule in the
    // last round.
    EXPECT_EQ(count(QStringLiteral("schedule_date_info")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("schedule_column_date")), QStringLiteral("0"));
}
