// The appointment queries against the real server: overlaps with a slot,
// the summaries with their patient figures, the month view's groups, the
// repeat planning's days and clashes, and the recall list.

#include "QueriesTest.h"

#include "access/CorvanAppointmentResult.h"
#include "results/CorvanAppointmentCountResult.h"
#include "results/CorvanAppointmentDataResult.h"
#include "results/CorvanAppointmentRecallListTableViewDataResult.h"
#include "results/CorvanAppointmentRepeatTableInfoResult.h"
#include "results/CorvanMonthViewAppointmentRowsResult.h"
#include "results/CorvanSummarizedAppointmentRowResult.h"
#include "support/Timestamp.h"

#include <QDate>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

using Ids = QList<int>;

// Every test starts from insertOffice() and adds its own rows with SQL. Fixed row IDs let the
// expectations name rows by literal numbers. Start times are minutes after midnight, so 600 is
// 10:00, and durations are minutes too.
class AppointmentQueriesTest : public FreshDatabaseQueriesTest
{
protected:
    // Two locations with a schedule column each, a doctor (2) and a patient (3).
    void insertOffice()
    {
        // OVERRIDING SYSTEM VALUE lets the insert set identity columns that the server would
        // otherwise number itself. Such IDs don't advance the sequence behind the column, so
        // mixing given and generated IDs in one table can collide. The staff row reuses row ID 2
        // of the doctor's person row.
        exec("INSERT INTO location (row_id, name_company) OVERRIDING SYSTEM VALUE VALUES (1, 'Nord'), (2, "
             "'Sud');"
             "INSERT INTO schedule_column (row_id, label, location_id, order_num) OVERRIDING SYSTEM VALUE "
             "VALUES"
             " (1, 'Chair 1', 1, 1), (2, 'Chair 2', 2, 2);"
             "INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES"
             " (2, 'Hugo', 'Duval'), (3, 'Léa', 'Morin');"
             "INSERT INTO staff (row_id, user_name, label) VALUES (2, 'hugo', 'Dr Duval');");
    }
};

TEST_F(AppointmentQueriesTest, anAppointmentIntersectsASlotWhenTheirHalfOpenSpansOverlap)
{
    insertOffice();
    // The slot asked for below runs from 600 to 630. Row 1 ends at 601 and row 2 starts at 629, so
    // each overlaps it by one minute; rows 3 and 4 merely touch its ends and stay out. Being
    // cancelled or in the trash does not keep row 2 out.
    exec("INSERT INTO appointment (row_id, date, schedule_column_id, start_time, duration, status, trash)"
         " OVERRIDING SYSTEM VALUE VALUES"
         " (1, '2026-05-04', 1, 570, 31, 1, false)," // 9:30 to 10:01
         " (2, '2026-05-04', 1, 629, 11, 7, true)," // 10:29 to 10:40, cancelled and trashed
         " (3, '2026-05-04', 1, 540, 60, 1, false)," // ends at 10:00
         " (4, '2026-05-04', 1, 630, 30, 1, false)," // starts at 10:30
         " (5, '2026-05-04', 2, 600, 30, 1, false)," // another column
         " (6, '2026-05-05', 1, 600, 30, 1, false);"); // another day
    // The arguments after the date are duration, column and start. The repeat planning queries
    // take the column before the duration, and since all are plain integers the compiler won't
    // notice a swap.
    EXPECT_EQ(recordIds<CorvanAppointmentResult>(
                  queries().appointmentsIntersectingWithDate(QDate(2026, 5, 4), 30, 1, 600)),
              (Ids {1, 2}));

    // Column 1 holds rows 1, 2, 3, 4 and 6, over both days.
    const auto count = rows<CorvanAppointmentCountResult>(queries().appointmentCountWithScheduleColumnID(1));
    ASSERT_EQ(count.size(), 1);
    EXPECT_EQ(count[0]->count, 5); // trashed ones too
    // An unknown column still gives one row, with a count of 0, and not an empty result.
    const auto none = rows<CorvanAppointmentCountResult>(queries().appointmentCountWithScheduleColumnID(9));
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0]->count, 0);
}

TEST_F(AppointmentQueriesTest, summariesCarryThePatientsFiguresAndComeInTimeOrder)
{
    insertOffice();
    // Appointment 2 has no patient and comes first in time, though its ID is higher than that of
    // appointment 1. The phones, e-mail addresses and events all belong to patient 3, and some
    // have NULL in the very columns the figures depend on.
    exec(
        "INSERT INTO appointment (row_id, date, schedule_column_id, start_time, duration, staff_id, "
        "patient_id)"
        " OVERRIDING SYSTEM VALUE VALUES"
        " (1, '2026-05-04', 1, 600, 30, 2, 3), (2, '2026-05-04', 2, 480, 15, 2, NULL),"
        " (3, '2026-05-05', 1, 420, 15, 2, 3);"
        "INSERT INTO person_phone (row_id, person_id, type, type_custom_name, number) OVERRIDING SYSTEM VALUE"
        " VALUES (10, 3, 4, NULL, '555-0101'), (11, 3, 1, 'Cottage', '555-0102'),"
        " (12, 3, NULL, NULL, '555-0103'), (13, 3, 3, NULL, NULL);"
        "INSERT INTO person_email (person_id, email) VALUES (3, 'lea@example.org'), (3, NULL);"
        "INSERT INTO appointment_email (appointment_id) VALUES (1), (1);"
        "INSERT INTO patient_event (patient_id) VALUES (3), (3);");
    // Read from the database under test, so that the expected value needs no literal.
    const QString uuid = scalar("SELECT database_uuid FROM practice_data");

    // Dates and row IDs are passed as the text of a PostgreSQL array, in braces and separated by
    // commas.
    const auto day = rows<CorvanSummarizedAppointmentRowResult>(
        queries().summarizedAppointmentRowWithDates(QStringLiteral("{2026-05-04}")));
    ASSERT_EQ(day.size(), 2);
    // In time order: the 8:00 appointment without a patient first.
    const CorvanSummarizedAppointmentRowResult &empty = *day[0], &booked = *day[1];
    EXPECT_EQ(empty.appointment.rowID, 2);
    EXPECT_EQ(empty.appointmentRowID, 2);
    // A missing patient must not drop the appointment; the person's columns come back empty
    // instead.
    EXPECT_EQ(empty.person.rowID, std::nullopt);
    EXPECT_EQ(empty.person.nameLast, std::nullopt);
    // Without a patient the activity total and the phone string are NULL, whereas the three counts
    // below are 0. Code that reads these rows has to handle both.
    EXPECT_EQ(empty.totalActivityCount, std::nullopt);
    EXPECT_EQ(empty.patientPhoneAggString, std::nullopt);
    EXPECT_EQ(empty.patientEmailAddressCount, 0);
    EXPECT_EQ(empty.appointmentEmailCount, 0);
    EXPECT_EQ(empty.patientSmsPhoneNumberCount, 0);
    EXPECT_EQ(empty.location.nameCompany, QStringLiteral("Sud"));

    EXPECT_EQ(booked.appointmentRowID, 1);
    // Put together from the date and the start time: 600 minutes make 10:00.
    EXPECT_EQ(booked.appointmentTimestamp, Timestamp::fromString(u"2026-05-04 10:00:00"));
    EXPECT_EQ(booked.person.nameFirst, QStringLiteral("Léa"));
    EXPECT_EQ(booked.staff.label, QStringLiteral("Dr Duval"));
    EXPECT_EQ(booked.scheduleColumn.label, QStringLiteral("Chair 1"));
    EXPECT_EQ(booked.location.nameCompany, QStringLiteral("Nord"));
    // The two patient events; phones and e-mails don't add to this total.
    EXPECT_EQ(booked.totalActivityCount, 2);
    // Phones by type; no custom name reads NULL; no type or no number leaves the phone out.
    EXPECT_EQ(booked.patientPhoneAggString, QStringLiteral("11:1:Cottage:555-0102\r\n10:4:NULL:555-0101"));
    // Of the two address rows one is NULL and isn't counted.
    EXPECT_EQ(booked.patientEmailAddressCount, 1);
    EXPECT_EQ(booked.appointmentEmailCount, 2);
    // Phone 10 of type 4 counts; phone 13 has a texting type too, but no number.
    EXPECT_EQ(booked.patientSmsPhoneNumberCount, 1);
    EXPECT_EQ(booked.practiceData.databaseUUID, uuid);

    // Asked by patient, the rows span all dates: appointment 1 on 4 May, then appointment 3 on 5
    // May. Appointment 2 has no patient and stays out.
    const auto patients =
        rows<CorvanSummarizedAppointmentRowResult>(queries().summarizedAppointmentRowWithPatientID(3));
    ASSERT_EQ(patients.size(), 2);
    EXPECT_EQ(patients[0]->appointmentRowID, 1);
    EXPECT_EQ(patients[1]->appointmentRowID, 3);
    EXPECT_TRUE(rows<CorvanSummarizedAppointmentRowResult>(
                    queries().summarizedAppointmentRowWithAppointmentRowIDs(QStringLiteral("{}")))
                    .isEmpty());

    // This query gives a different result type, but must agree with the summaries on the rows,
    // their order and the activity total.
    const auto base = rows<CorvanAppointmentDataResult>(queries().appointmentDataWithPersonID(3));
    ASSERT_EQ(base.size(), 2);
    EXPECT_EQ(base[0]->appointmentRowID, 1);
    EXPECT_EQ(base[0]->totalActivityCount, 2);
    EXPECT_EQ(base[0]->person.nameLast, QStringLiteral("Morin"));
}

// The summaries of a set of dates work out each patient's figures once for
// the set; they must give the rows the one-appointment form gives.
TEST_F(AppointmentQueriesTest, theSummariesOfDatesGiveTheRowsOfTheSummariesOfEachAppointment)
{
    insertOffice();
    // Appointments 1 and 2 start at the same time, 4 has no time, and 6 runs past midnight (1430 +
    // 30 = 1460, where a day has 1440 minutes). Appointment 7 lies on a day no case asks for, so
    // it must not show up, nor its e-mail be counted.
    exec(
        "INSERT INTO person (row_id, name_first, name_last, name_company) OVERRIDING SYSTEM VALUE VALUES"
        " (4, NULL, NULL, 'Atelier Roux'), (5, 'Ivo', 'Bare', NULL);"
        "INSERT INTO staff (row_id, user_name, label) VALUES (5, 'ivo', 'Ivo');"
        // Léa (3) twice on the first day and once on the second; the
        // company (4) without any figure; Ivo (5) both patient and staff.
        "INSERT INTO appointment (row_id, date, schedule_column_id, start_time, duration, staff_id, "
        "patient_id, status, trash) OVERRIDING SYSTEM VALUE VALUES"
        " (1, '2026-05-04', 1, 600, 30, 2, 3, 1, false), (2, '2026-05-04', 2, 600, 15, 5, 3, 7, true),"
        " (3, '2026-05-04', NULL, 480, 15, NULL, NULL, 1, false), (4, '2026-05-04', 1, NULL, 15, 2, 4, 1, "
        "false),"
        " (5, '2026-05-05', 2, 420, 20, 5, 5, 6, false), (6, '2026-05-05', 1, 1430, 30, 2, 3, 1, false),"
        " (7, '2026-05-06', 1, 600, 30, 2, 3, 1, false);"
        // Phones of one type in the order entered, a colon in a custom
        // name, no type, no number, the texting types 3 and 4.
        "INSERT INTO person_phone (row_id, person_id, type, type_custom_name, number) OVERRIDING SYSTEM VALUE"
        " VALUES (23, 3, 1, NULL, '555-0103'), (21, 3, 1, 'Lake: summer', '555-0101'),"
        " (22, 3, 4, NULL, '555-0102'), (24, 3, NULL, NULL, '555-0104'), (25, 3, 3, NULL, NULL),"
        " (26, 5, 3, NULL, '555-0201'), (27, 5, 3, NULL, '555-0202'), (28, 2, 2, NULL, '555-0900');"
        "INSERT INTO person_email (person_id, email) VALUES (3, 'lea@example.org'), (3, 'morin@example.org'),"
        " (5, NULL), (2, 'hugo@example.org');"
        "INSERT INTO appointment_email (appointment_id) VALUES (1), (1), (5), (7);"
        "INSERT INTO patient_event (patient_id, trash) VALUES (3, false), (3, true), (5, false), (2, false);"
        "INSERT INTO quote (patient_id) VALUES (3), (5);"
        "INSERT INTO patient_media (patient_id) VALUES (3);"
        "INSERT INTO patient_transaction (patient_id) VALUES (3), (3), (3), (5);"
        "INSERT INTO insurance_claim (patient_id) VALUES (5), (2);");

    // Rows in time order as the server sorts (no time last), ties by row ID,
    // so that the two forms line up.
    using Rows = QList<std::shared_ptr<CorvanSummarizedAppointmentRowResult>>;
    // Works on a copy, so the caller's list keeps the order the server delivered.
    const auto arranged = [](Rows list) {
        std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
            // An empty optional compares less than any value, which would put rows without a time
            // first. The leading flag is false for rows with a time and true for those without,
            // and so moves the latter to the end.
            return std::tuple(!a->appointmentTimestamp, a->appointmentTimestamp, a->appointment.rowID)
                   < std::tuple(!b->appointmentTimestamp, b->appointmentTimestamp, b->appointment.rowID);
        });
        return list;
    };
    // Leaves out the row IDs, because the order of appointments with equal times, such as 1 and 2,
    // is not part of what is checked.
    const auto times = [](const Rows &list) {
        QList<std::optional<Timestamp>> moments;
        for (const auto &row : list)
            moments.append(row->appointmentTimestamp);
        return moments;
    };
    // Each case pairs a query by dates with the IDs of the appointments it should find, worked out
    // by hand from the rows above. The first gives its dates in reverse, so the time order can't
    // come from the argument. Staff member 5 has appointments 2 and 5.
    const struct
    {
        const char *what;
        std::shared_ptr<QDQuery> dates;
        QString appointments;
    } cases[] = {
        {"two days", queries().summarizedAppointmentRowWithDates(QStringLiteral("{2026-05-05,2026-05-04}")),
         QStringLiteral("{1,2,3,4,5,6}")},
        {"one staff member",
         queries().summarizedAppointmentRowWithDates(QStringLiteral("{2026-05-04,2026-05-05}"), 5),
         QStringLiteral("{2,5}")},
        {"a day without appointments",
         queries().summarizedAppointmentRowWithDates(QStringLiteral("{2026-05-07}")), QStringLiteral("{}")},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.what);
        const auto summaries = rows<CorvanSummarizedAppointmentRowResult>(each.dates);
        const auto single = arranged(rows<CorvanSummarizedAppointmentRowResult>(
            queries().summarizedAppointmentRowWithAppointmentRowIDs(each.appointments)));
        // Has to stop the test on a mismatch, since the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(summaries.size(), single.size());
        // Sorting must change nothing but the order of ties: the check that follows compares the
        // times before and after it.
        const auto shown = arranged(summaries);
        // Delivered in time order.
        EXPECT_TRUE(times(summaries) == times(shown));
        for (qsizetype i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(shown[i]->isEqual(single[i].get()))
                << "appointment " << *single[i]->appointment.rowID;
            // A mismatch here prints both values, while the comparison of whole rows only says
            // that they differ.
            EXPECT_EQ(shown[i]->patientPhoneAggString, single[i]->patientPhoneAggString);
            EXPECT_EQ(shown[i]->totalActivityCount, single[i]->totalActivityCount);
        }
    }
    // The figures themselves, of Léa's first appointment.
    const auto day = rows<CorvanSummarizedAppointmentRowResult>(
        queries().summarizedAppointmentRowWithDates(QStringLiteral("{2026-05-04}")));
    const auto lea =
        std::find_if(day.begin(), day.end(), [](const auto &row) { return row->appointment.rowID == 1; });
    // Must come before the iterator is used, which can't be dereferenced at the end of the list.
    ASSERT_NE(lea, day.end());
    // Within a type the row ID decides: 21 precedes 23, although 23 is inserted first. The colon
    // in the custom name is not escaped, so splitting the first entry at every colon gives five
    // parts and not four.
    EXPECT_EQ((*lea)->patientPhoneAggString,
              QStringLiteral("21:1:Lake: summer:555-0101\r\n23:1:NULL:555-0103\r\n22:4:NULL:555-0102"));
    // Two events, the trashed one included, one quote, one media row and three transactions. The
    // insurance claims belong to other patients.
    EXPECT_EQ((*lea)->totalActivityCount, 2 + 1 + 1 + 3);
    EXPECT_EQ((*lea)->patientEmailAddressCount, 2);
    // Only phone 22 has both a texting type and a number.
    EXPECT_EQ((*lea)->patientSmsPhoneNumberCount, 1);
    EXPECT_EQ((*lea)->appointmentEmailCount, 2);
    EXPECT_EQ((*lea)->person.nameLast, QStringLiteral("Morin"));
    EXPECT_EQ((*lea)->location.nameCompany, QStringLiteral("Nord"));
}

TEST_F(AppointmentQueriesTest, theMonthViewSumsUpTheDaysPerLocation)
{
    insertOffice();
    // Just the first two rows count for location 1. Rows with status 6, status 7 or no status are
    // left out, and so is the one without a start time.
    exec("INSERT INTO appointment (date, schedule_column_id, start_time, duration, status, staff_id, trash) "
         "VALUES"
         " ('2026-05-04', 1, 600, 30, 1, 2, true)," // trashed: counts
         " ('2026-05-04', 1, 480, 60, 2, NULL, false),"
         " ('2026-05-04', 1, 700, 90, 6, 2, false)," // rescheduled
         " ('2026-05-04', 1, 300, 30, 7, 2, false)," // cancelled
         " ('2026-05-04', 1, 200, 30, NULL, 2, false),"
         " ('2026-05-04', 1, NULL, 30, 1, 2, false),"
         " ('2026-05-04', 2, 540, 20, 1, 2, false),"
         " ('2026-05-05', 1, 500, 20, 1, 2, false);");
    const auto month = rows<CorvanMonthViewAppointmentRowsResult>(
        queries().monthViewAppointmentRowsWithDates(QStringLiteral("{2026-05-04}")));
    // One row for each day and location, so the two locations on 4 May give two.
    ASSERT_EQ(month.size(), 2);
    EXPECT_EQ(month[0]->appointment.date, QDate(2026, 5, 4));
    EXPECT_EQ(month[0]->scheduleColumn.locationID, 1);
    EXPECT_EQ(month[0]->location.nameCompany, QStringLiteral("Nord"));
    EXPECT_EQ(month[0]->appointmentCount, 2);
    // The earliest start is that of the 480 row. Had the cancelled row counted it would be 300,
    // and with the row without status 200.
    EXPECT_EQ(month[0]->minStartTime, 480);
    // The latest end is 600 + 30, from the trashed row; the rescheduled one would have made it
    // 790.
    EXPECT_EQ(month[0]->maxEndTime, 630);
    EXPECT_EQ(month[1]->scheduleColumn.locationID, 2);
    EXPECT_EQ(month[1]->appointmentCount, 1);

    const auto doctors = rows<CorvanMonthViewAppointmentRowsResult>(
        queries().monthViewAppointmentRowsWithDates(QStringLiteral("{2026-05-04,2026-05-05}"), 2));
    // 4 May at both locations and 5 May at the first.
    ASSERT_EQ(doctors.size(), 3);
    // The 480 appointment has no staff member and drops out, which leaves the trashed one at 600.
    EXPECT_EQ(doctors[0]->appointmentCount, 1); // the staff member's own only
    EXPECT_EQ(doctors[2]->appointment.date, QDate(2026, 5, 5));
}

TEST_F(AppointmentQueriesTest, repeatPlanningGivesEachCandidateDayItsHoursAndClash)
{
    insertOffice();
    // 4 May 2026 is a Monday (day 2) with hours of its own; Tuesdays have a
    // template, Wednesdays none.
    exec("INSERT INTO schedule_template (day_of_week, open_time, close_time, is_closed) VALUES"
         " (2, 480, 1020, false), (3, 540, 960, false);"
         "INSERT INTO schedule_date_info (date, open_time, close_time, is_closed) VALUES ('2026-05-04', 600, "
         "720, false);"
         "INSERT INTO appointment (date, schedule_column_id, start_time, duration) VALUES"
         " ('2026-05-04', 1, 480, 30), ('2026-05-04', 1, 610, 20)," // the second overlaps 10:00-10:30
         " ('2026-05-05', 1, 570, 30), ('2026-05-05', 1, 630, 30)," // both only touch it
         " ('2026-05-05', 1, 610, 0)," // an empty span inside the slot clashes with nothing
         " ('2026-05-06', 2, 600, 30)," // another column
         " ('2039-05-04', 1, 600, 30);");
    // Column 1, 30 minutes from 600, so the slot ends at 630. On 4 May the span 610 to 630
    // overlaps it. On 5 May one appointment ends at 600 and another starts at 630, so neither
    // does.
    const auto days =
        rows<CorvanAppointmentRepeatTableInfoResult>(queries().appointmentRepeatTableInfoWithDates(
            QStringLiteral("{2026-05-05,2026-05-04,2026-05-06,2026-05-04,2039-05-04}"), 1, 30, 600));
    ASSERT_EQ(days.size(), 4); // the date given twice gives one row
    // In ascending order of date, unlike the argument, because the loop below matches the rows by
    // position.
    const struct
    {
        QDate date;
        bool clash;
        // Empty when the day has neither stored hours nor a template for its weekday. This holds
        // for 6 May 2026 and also for 4 May 2039, both Wednesdays.
        std::optional<int> opens;
    } expected[] = {
        {QDate(2026, 5, 4), true, 600}, // its stored hours, not Monday's template
        {QDate(2026, 5, 5), false, 540}, // Tuesday's template
        {QDate(2026, 5, 6), false, std::nullopt},
        {QDate(2039, 5, 4), true, std::nullopt},
    };
    for (int i = 0; i < 4; ++i) {
        const CorvanAppointmentRepeatTableInfoResult &day = *days[i];
        EXPECT_EQ(day.date, expected[i].date);
        EXPECT_EQ(day.hasAppointment, expected[i].clash) << i;
        EXPECT_EQ(day.openTime, expected[i].opens) << i;
        // The key is the day's epoch seconds, past 2038 as well.
        EXPECT_EQ(day.rowID, qint64(QDate(1970, 1, 1).daysTo(expected[i].date)) * 86400) << i;
    }

    // An empty slot clashes with nothing either, not even inside an appointment.
    const auto empty = rows<CorvanAppointmentRepeatTableInfoResult>(
        queries().appointmentRepeatTableInfoWithDates(QStringLiteral("{2026-05-04}"), 1, 0, 615));
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0]->hasAppointment, false);

    const auto range = rows<CorvanAppointmentRepeatTableInfoResult>(
        queries().appointmentRepeatTableInfoWithBeginDate(QDate(2026, 5, 3), QDate(2026, 5, 5), 1, 30, 600));
    // Both ends of the range are included: 3, 4 and 5 May.
    ASSERT_EQ(range.size(), 3);
    EXPECT_EQ(range[0]->date, QDate(2026, 5, 3));
    EXPECT_EQ(range[0]->openTime, std::nullopt); // a Sunday without template
    // 5 May has no stored hours, so this comes from Tuesday's template.
    EXPECT_EQ(range[2]->closeTime, 960);
}

TEST_F(AppointmentQueriesTest, theRecallListShowsThePatientsLatestAppointmentOutOfTheTrash)
{
    insertOffice();
    // Appointments 2 and 4 fall on the same day, so the start time has to decide between them.
    // Appointment 3 is later than both but trashed. Patient 4 has a recall and no appointment at
    // all.
    exec("INSERT INTO person (row_id, name_last) OVERRIDING SYSTEM VALUE VALUES (4, 'Roy');"
         "INSERT INTO appointment (row_id, date, start_time, duration, patient_id, trash) OVERRIDING SYSTEM "
         "VALUE"
         " VALUES (1, '2026-01-10', 600, 30, 3, false), (2, '2026-09-01', 540, 30, 3, false),"
         " (3, '2026-12-01', 540, 30, 3, true), (4, '2026-09-01', 600, 30, 3, false);"
         "INSERT INTO appointment_recall (patient_id, staff_id, reason) VALUES (3, 2, 'Cleaning'), (4, NULL, "
         "'Check');");
    const auto recalls =
        rows<CorvanAppointmentRecallListTableViewDataResult>(queries().appointmentRecallListTableViewData());
    // A recall keeps its row even if the patient has no appointment or the recall no staff member.
    ASSERT_EQ(recalls.size(), 2);
    // The order of the recalls is not checked, so each is recognised by its patient.
    for (const auto &recall : recalls) {
        if (recall->appointmentRecall.patientID == 3) {
            EXPECT_EQ(recall->appointment.rowID, 4); // latest by day and time, the trashed one left out
            EXPECT_EQ(recall->appointmentTimestamp, Timestamp::fromString(u"2026-09-01 10:00:00"));
            EXPECT_EQ(recall->person.nameLast, QStringLiteral("Morin"));
            EXPECT_EQ(recall->staff.label, QStringLiteral("Dr Duval"));
        } else {
            // Patient 4 has no appointment, and the columns of the missing one read as empty.
            EXPECT_EQ(recall->appointment.rowID, std::nullopt);
            EXPECT_EQ(recall->person.nameLast, QStringLiteral("Roy"));
            EXPECT_EQ(recall->staff.rowID, std::nullopt);
        }
    }
}

} // namespace
