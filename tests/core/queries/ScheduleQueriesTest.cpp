// The schedule and reminder queries against the real server: a date's
// appointment figures, the per-staff column order, staff holidays, the
// maxima of empty tables and the expired reminders.

#include "QueriesTest.h"

#include "results/CorvanCachedAndFutureScheduleDateInfoResult.h"
#include "results/CorvanEarliestReminderDateResult.h"
#include "results/CorvanExpiredReminderCountResult.h"
#include "results/CorvanMaximumAppointmentTemplateOrderNumberResult.h"
#include "results/CorvanMaximumScheduleColumnOrderNumberResult.h"
#include "results/CorvanReminderTableViewDataResult.h"
#include "results/CorvanScheduleColumnTableViewDataResult.h"
#include "results/CorvanStaffHolidayTableViewDataResult.h"
#include "results/CorvanSummarizedScheduleDateInfoResult.h"

#include <QDate>

namespace {

// Runs the schedule and reminder queries on a practice database made anew for each test, which
// lets the tests reuse fixed row IDs such as persons 2 and 3 and begin from empty tables. A test
// inserts its rows with exec(), passes a named query to rows() and compares the typed result
// fields, where an SQL null shows as std::nullopt. Several tests insert more rows between two
// queries, so the order of the steps within a test matters.
class ScheduleQueriesTest : public FreshDatabaseQueriesTest
{
};

TEST_F(ScheduleQueriesTest, aStoredDateSumsUpItsAppointmentsWithAndWithoutTheTrash)
{
    // One date for each case: 4 May has one kept and two trashed appointments, 5 May a trashed one
    // only, and 7 May is stored as closed with no appointment.
    exec("INSERT INTO schedule_date_info (date, open_time, close_time, is_closed) VALUES"
         " ('2026-05-04', 480, 1020, false), ('2026-05-05', 480, 1020, false), ('2026-05-07', 480, 1020, "
         "true);"
         "INSERT INTO appointment (date, start_time, duration, trash) VALUES"
         " ('2026-05-04', 600, 30, false), ('2026-05-04', 540, 20, true), ('2026-05-04', 700, 90, true),"
         " ('2026-05-05', 500, 10, true), ('2026-05-06', 600, 30, false);");
    // The dates go in as a PostgreSQL array literal and out of order. The rows are read by
    // position below as 4, 5 and 7 May, so the checks also hold the query to ascending dates.
    const auto days =
        rows<CorvanSummarizedScheduleDateInfoResult>(queries().summarizedScheduleDateInfoWithDates(
            QStringLiteral("{2026-05-06,2026-05-05,2026-05-04,2026-05-07}")));
    // 6 May has appointments but no stored schedule: no row.
    ASSERT_EQ(days.size(), 3);
    const CorvanSummarizedScheduleDateInfoResult &monday = *days[0], &tuesday = *days[1],
                                                 &thursday = *days[2];
    EXPECT_EQ(monday.scheduleDateInfo.date, QDate(2026, 5, 4));
    EXPECT_EQ(monday.appointmentCount, 3);
    EXPECT_EQ(monday.trashedAppointmentCount, 2);
    EXPECT_EQ(monday.untrashedAppointmentCount, 1);
    EXPECT_EQ(monday.minStartTimeWithTrashed, 540);
    // An end is start plus duration: 540 + 20 = 560, 600 + 30 = 630 and 700 + 90 = 790, so the
    // latest end comes from a trashed appointment.
    EXPECT_EQ(monday.maxEndTimeWithTrashed, 790);
    EXPECT_EQ(monday.minStartTimeNoTrashed, 600);
    // Without the trash only the appointment at 600 for 30 remains: 600 + 30 = 630.
    EXPECT_EQ(monday.maxEndTimeNoTrashed, 630);
    // Only trashed appointments: the untrashed figures are null, not 0.
    EXPECT_EQ(tuesday.appointmentCount, 1);
    EXPECT_EQ(tuesday.untrashedAppointmentCount, std::nullopt);
    EXPECT_EQ(tuesday.minStartTimeNoTrashed, std::nullopt);
    // A stored date without appointments keeps its row, and its count is null as well.
    EXPECT_EQ(thursday.appointmentCount, std::nullopt);
    EXPECT_EQ(thursday.scheduleDateInfo.isClosed, true);

    // Every day of a range: its stored hours, else its weekday's template.
    exec("INSERT INTO schedule_template (day_of_week, open_time, close_time, is_closed) VALUES (4, 540, 720, "
         "false);");
    // Both ends of the range are included. The template's day 4 stands for Wednesday here, one
    // more than the 3 that QDate::dayOfWeek() and PostgreSQL's DOW give for that day.
    const auto range = rows<CorvanCachedAndFutureScheduleDateInfoResult>(
        queries().cachedAndFutureScheduleDateInfoWithBeginDate(QDate(2026, 5, 5), QDate(2026, 5, 7)));
    ASSERT_EQ(range.size(), 3);
    EXPECT_EQ(range[0]->openTime, 480);
    EXPECT_EQ(range[1]->date, QDate(2026, 5, 6));
    EXPECT_EQ(range[1]->openTime, 540); // Wednesday's template
    EXPECT_EQ(range[2]->isClosed, true);
}

TEST_F(ScheduleQueriesTest, eachColumnTakesItsPlaceInTheStaffMembersOwnOrder)
{
    // By order_num "Two" (1) comes before "One" (2), the reverse of their row IDs, and "Two" has
    // no location yet must still be listed. Staff member 3 is inactive, which matters for the
    // holidays below.
    exec("INSERT INTO person (row_id, name_last) OVERRIDING SYSTEM VALUE VALUES (2, 'A'), (3, 'B');"
         "INSERT INTO staff (row_id, user_name, is_active) VALUES (2, 'a', true), (3, 'b', false);"
         "INSERT INTO location (row_id, name_company) OVERRIDING SYSTEM VALUE VALUES (1, 'Nord');"
         "INSERT INTO schedule_column (row_id, label, location_id, order_num) OVERRIDING SYSTEM VALUE VALUES"
         " (1, 'One', 1, 2), (2, 'Two', NULL, 1);");
    // Pairs of label and custom order, in the order the rows arrive. A null custom order would
    // show as -1, apart from the 0 that the query itself gives.
    auto order = [&](int staffID) {
        QList<std::pair<QString, int>> out;
        for (const auto &row : rows<CorvanScheduleColumnTableViewDataResult>(
                 queries().scheduleColumnTableViewDataWithStaffID(staffID)))
            out.append({row->scheduleColumn.label.value_or(QString()), row->customOrderNum.value_or(-1)});
        return out;
    };
    using Order = QList<std::pair<QString, int>>;
    // No custom order anywhere: 0; the rows stay in order_num order.
    EXPECT_EQ(order(2), (Order {{"Two", 0}, {"One", 0}}));
    exec("INSERT INTO schedule_column_staff (row_id, schedule_column_id, staff_id) OVERRIDING SYSTEM VALUE "
         "VALUES"
         " (5, 1, 2), (9, 2, 3);");
    // Member 2 has row 5 for "One" and none for "Two", which therefore takes 9, the largest row ID
    // of the whole table, although that row is member 3's. The rows themselves still follow
    // order_num, so 9 stands before 5.
    EXPECT_EQ(order(2), (Order {{"Two", 9}, {"One", 5}}));
    EXPECT_EQ(order(4), (Order {{"Two", 9}, {"One", 9}})); // nobody's order: the largest row ID

    // Holidays: every staff member but the office's own row, active or not.
    exec("INSERT INTO staff_holiday (date, staff_id) VALUES ('2026-05-04', 3), ('2026-05-05', 2);");
    // Staff ID to whether a holiday of that date was joined to the row. The map is compared whole,
    // so a further staff member in the answer fails the test too.
    QHash<int, bool> away;
    for (const auto &row : rows<CorvanStaffHolidayTableViewDataResult>(
             queries().staffHolidayTableViewDataWithDate(QDate(2026, 5, 4)))) {
        EXPECT_EQ(row->date, QDate(2026, 5, 4));
        away.insert(row->staff.rowID.value_or(-1), row->staffHoliday.staffID.has_value());
    }
    // Member 2's holiday is on 5 May and must not count for 4 May; inactive member 3 is listed and
    // away.
    EXPECT_EQ(away, (QHash<int, bool> {{2, false}, {3, true}}));
}

TEST_F(ScheduleQueriesTest, maximaOfEmptyTablesAreNullAndRemindersExpireStrictlyBeforeNow)
{
    const auto templates = rows<CorvanMaximumAppointmentTemplateOrderNumberResult>(
        queries().maximumAppointmentTemplateOrderNumber());
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(templates[0]->max, std::nullopt);
    const auto columns =
        rows<CorvanMaximumScheduleColumnOrderNumberResult>(queries().maximumScheduleColumnOrderNumber());
    ASSERT_EQ(columns.size(), 1);
    EXPECT_EQ(columns[0]->max, std::nullopt);
    // This has to run before the reminders are inserted below, since any of them would give the
    // minimum a value.
    const auto earliest = rows<CorvanEarliestReminderDateResult>(queries().earliestReminderDate());
    ASSERT_EQ(earliest.size(), 1);
    EXPECT_EQ(earliest[0]->min, std::nullopt);

    // Three reminders are a day overdue: a public one about person 3 and a private one for each
    // member. The fourth is public and due tomorrow, so no count may include it, not even that of
    // member 2, to whom it is assigned.
    exec("INSERT INTO person (row_id, name_last) OVERRIDING SYSTEM VALUE VALUES (2, 'A'), (3, 'B');"
         "INSERT INTO staff (row_id, user_name) VALUES (2, 'a'), (3, 'b');"
         "INSERT INTO reminder (remind_on, is_private, remind_staff_id, person_id) VALUES"
         " (now() - interval '1 day', false, NULL, 3),"
         " (now() - interval '1 day', true, 2, NULL),"
         " (now() - interval '1 day', true, 3, NULL),"
         " (now() + interval '1 day', false, 2, NULL);");
    const struct
    {
        int staff;
        int count;
    } cases[] = {
        {2, 2}, // the public one and the member's own private one
        {3, 2},
        {0, 1}, // nobody logged in: public ones only
    };
    for (const auto &c : cases) {
        const auto expired =
            rows<CorvanExpiredReminderCountResult>(queries().expiredReminderCountWithStaffID(c.staff));
        ASSERT_EQ(expired.size(), 1);
        EXPECT_EQ(expired[0]->count, c.count) << c.staff;
    }

    // Today's date comes from the server, whose now() also dated the reminders, so a client in
    // another time zone cannot shift the limit. Tomorrow's reminder falls outside it.
    const auto list = rows<CorvanReminderTableViewDataResult>(queries().reminderTableViewDataWithEndDate(
        QDate::fromString(scalar("SELECT current_date"), Qt::ISODate)));
    ASSERT_EQ(list.size(), 3); // private reminders of every member alike
    for (const auto &row : list) {
        EXPECT_TRUE(row->practiceData.databaseUUID.has_value());
        // An empty optional never equals a number, so rows without a person pass over this check.
        if (row->reminder.personID == 3) {
            EXPECT_EQ(row->person.nameLast, QStringLiteral("B"));
        }
        if (row->reminder.remindStaffID == 2) {
            EXPECT_EQ(row->staff.userName, QStringLiteral("a"));
        }
    }
}

} // namespace
