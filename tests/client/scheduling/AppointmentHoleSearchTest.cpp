// The free-slot search on the server, with a second connection standing in
// for another workstation: a week of overlapping, trashed and cancelled
// appointments, a closed day, a one-column date, the staff member's day off
// and an appointment of theirs in another column gives exact spans; a
// booking elsewhere takes its span away; the column chooser's mixed
// locations; the quote's duration rounded; booking asks before a double
// booking and hands the calendar the prepared appointment.

#include "SchedulingScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "scheduling/AppointmentHoleSearchPanelController.h"
#include "scheduling/AppointmentHoleSearchTableViewController.h"
#include "scheduling/OfficeCalendarHost.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uicontrols/Globals.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The calendar as the search sees it: what it was asked to do.
class RecordingCalendar : public OfficeCalendarHost
{
public:
    void showOfficeCalendarView() override { ++shown; }
    void setCalendarDate(const QDate &date, bool) override { dates.append(date); }
    // Records the box and the quote and opens no entry sheet. Both lists grow together, so the
    // same index in each belongs to the same booking.
    void addAndShowEntryPanelNewAppointment(const CorvanAppointment &appointment,
                                            const std::optional<CorvanQuote> &quote) override
    {
        booked.append(appointment);
        quotes.append(quote);
    }
    int shown = 0;
    QList<QDate> dates;
    QList<CorvanAppointment> booked;
    QList<std::optional<CorvanQuote>> quotes;
};

// Builds a week in the database whose free spans can be worked out by hand, and runs the shared
// search window over it. SetUp stores the columns, hours, holiday and appointments; search() shows
// the window on that week, picks the staff member and a length of 30 minutes, and ticks the three
// columns once the window lists them. spans() turns the results into short texts to compare, and
// select() picks one in the table for booking. The recording calendar stands where the office
// calendar would, so a booking ends in its lists. The window keeps its state between tests, so
// whatever a test relies on has to be set in search().
class AppointmentHoleSearch : public SchedulingScreenTest
{
protected:
    void SetUp() override
    {
        SchedulingScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        // Has to be in place before a span is selected or booked, as both reach the calendar
        // through this shared pointer.
        OfficeCalendarHost::setShared(&calendar);

        staffID = staffMember(QStringLiteral("Dr Ruiz"), QStringLiteral("Ruiz"));
        ASSERT_NE(staffID, 0);
        locationID = insert(
            QStringLiteral("INSERT INTO location (name_company) VALUES ('Main Street') RETURNING row_id"));
        // The first two columns share one location. The chooser test needs that to get a location
        // that is partly ticked.
        first =
            insert(QStringLiteral("INSERT INTO schedule_column (label, location_id) VALUES ('Chair A', %1) "
                                  "RETURNING row_id")
                       .arg(locationID));
        second =
            insert(QStringLiteral("INSERT INTO schedule_column (label, location_id) VALUES ('Chair B', %1) "
                                  "RETURNING row_id")
                       .arg(locationID));
        // A column of no location: searched, never offered.
        third = insert(QStringLiteral("INSERT INTO schedule_column (label) VALUES ('Lab') RETURNING row_id"));
        // A week of its own: Sunday 2034-01-01 + n weeks.
        sunday = QDate(2034, 1, 1).addDays(7 * (staffID % 300));
        // Sunday closed, Monday and Tuesday 9:00-12:00, the rest closed.
        for (int offset = 0; offset < 7; ++offset)
            ASSERT_TRUE(database().exec(
                QStringLiteral(
                    "INSERT INTO schedule_date_info (date, open_time, close_time, is_closed) VALUES "
                    "('%1', 540, 720, %2)")
                    .arg(iso(offset))
                    .arg(QLatin1String(offset == 1 || offset == 2 || offset == 3 ? "false" : "true"))));
        // Tuesday uses the second chair alone; Wednesday is the staff
        // member's day off.
        QString error;
        // Rows in this table limit a date to the columns they name. Tuesday therefore gives spans
        // in the second chair alone, while Monday has no such row and uses both chairs.
        ASSERT_TRUE(database().exec(
            QStringLiteral("INSERT INTO schedule_column_date (date, schedule_column_id) VALUES ('%1', %2)")
                .arg(iso(2))
                .arg(second),
            &error))
            << error.toStdString();
        // Wednesday is stored above as an open day, from 540 to 720, so the holiday is the one
        // thing that keeps it out of the results.
        ASSERT_TRUE(
            database().exec(QStringLiteral("INSERT INTO staff_holiday (date, staff_id) VALUES ('%1', %2)")
                                .arg(iso(3))
                                .arg(staffID)));
        // Monday in the first chair: 10:00-10:30 and 10:10-10:50 overlap; a
        // trashed and a cancelled one leave their time free. The staff
        // member works all Monday in the lab, which keeps no chair busy.
        appointment(1, first, 600, 30);
        // Together with the one before it, this keeps the chair busy from 600 to 650. The search
        // has to join the two: the next free minute is 650, not 630 where the first one ends.
        appointment(1, first, 610, 40);
        // Were this one or the next counted, the span from 650 would be cut. As both are left out,
        // it runs to the close at 720 and is 70 minutes long.
        appointment(1, first, 660, 20, 1, true);
        appointment(1, first, 690, 30, 7);
        // Fills the lab for the whole of Monday, so that column gives no span there. It also shows
        // that an appointment of the staff member's own elsewhere does not hide the chairs at the
        // same hours.
        appointment(1, third, 540, 180, 1, false, staffID);
    }
    void TearDown() override
    {
        if (panel()->window()->isVisible())
            panel()->closeWithCode(0);
        // The calendar is a member of this fixture and is destroyed with it, so the shared pointer
        // must not outlive the test.
        OfficeCalendarHost::setShared(nullptr);
        SchedulingScreenTest::TearDown();
    }

    static AppointmentHoleSearchPanelController *panel()
    {
        return KRWindowController::sharedInstance<AppointmentHoleSearchPanelController>();
    }
    AppointmentHoleSearchTableViewController *list() const
    {
        return panel()->appointmentHoleSearchTableViewController();
    }
    // Day 0 is the Sunday the week begins with, so 1 is Monday and 6 is Saturday.
    QString iso(int offset) const { return sunday.addDays(offset).toString(Qt::ISODate); }
    void appointment(int offset, int column, int start, int duration, int status = 1, bool trash = false,
                     std::optional<int> staff = std::nullopt)
    {
        // Without a staff member the bare word NULL goes into the statement, which is why that
        // value is passed as text and stands outside quotes.
        ASSERT_TRUE(database().exec(
            QStringLiteral("INSERT INTO appointment (date, start_time, duration, status, trash, "
                           "schedule_column_id, staff_id, reason) VALUES ('%1', %2, %3, %4, %5, %6, %7, 'x')")
                .arg(iso(offset))
                .arg(start)
                .arg(duration)
                .arg(status)
                .arg(QLatin1String(trash ? "true" : "false"))
                .arg(column)
                .arg(staff ? QString::number(*staff) : QStringLiteral("NULL"))));
    }
    // The listed spans of this test's columns: "column weekday start length".
    QStringList spans() const
    {
        QStringList out;
        for (const auto &object : list()->items()) {
            const auto row = AppointmentHoleSearchTableViewController::cast(object);
            const CorvanScheduleHolesResult *span = row->scheduleHolesResult();
            // A span without a column becomes 0, which matches none of the ids here and so is
            // dropped below.
            const int column = span->scheduleColumnID.value_or(0);
            const QString name = column == first    ? QStringLiteral("A")
                                 : column == second ? QStringLiteral("B")
                                 : column == third  ? QStringLiteral("L")
                                                    : QString();
            // The window may search columns that other tests or the database brought along.
            // Leaving them out keeps the expected lists exact. A missing start or length would
            // show as -1, and a missing date as day 0, since daysTo() gives 0 for an invalid date.
            if (!name.isEmpty())
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(name)
                           .arg(sunday.daysTo(span->date.value_or(QDate())))
                           .arg(span->startTime.value_or(-1))
                           .arg(span->duration.value_or(-1));
        }
        // Sorted as text, because items() is not read for its order here. Expected lists have to
        // be written in the same order: "B 2 540 60" before "B 2 660 60".
        out.sort();
        return out;
    }
    void search()
    {
        // Wednesday is passed on purpose: the window has to find the week around it, from Sunday
        // to Saturday.
        AppointmentHoleSearchPanelController::showForDate(sunday.addDays(3));
        follow(panel());
        follow(panel()->window());
        panel()->refreshInterface();
        list()->refreshInterface();
        CorvanStaff staff;
        staff.rowID = staffID;
        staff.label = QStringLiteral("Dr Ruiz");
        list()->setCurrentStaff(staff);
        list()->setCurrentDuration(30);
        // The window keeps its columns between showings (and tests): this
        // test's are chosen once the column list has them.
        const auto listed = [this] {
            // Waiting for the third column is enough. It was stored last, so a list that has it
            // also has the two chairs.
            const QList<CorvanScheduleColumn> columns = list()->allScheduleColumnRows();
            return std::any_of(columns.cbegin(), columns.cend(),
                               [this](const CorvanScheduleColumn &column) { return column.rowID == third; });
        };
        CORVAN_TRY_VERIFY(listed());
        for (int column : {first, second, third})
            list()->setScheduleColumnSelected(column, true);
    }
    void select(const QString &span)
    {
        const QStringList shown = spans();
        // Rows are counted in the arranged objects, the order the table shows, because selectRow()
        // takes a row of the table.
        for (int row = 0; row < list()->controllerArrangedObjects().size(); ++row) {
            const auto object =
                AppointmentHoleSearchTableViewController::cast(list()->controllerArrangedObjects().at(row));
            const CorvanScheduleHolesResult *hole = object->scheduleHolesResult();
            // Of the text passed in, the third word alone is used, the start. The column and the
            // day are fixed to the first chair on Monday, so this helper can select "A 1 ..."
            // spans and no others.
            if (hole->scheduleColumnID == first && sunday.daysTo(*hole->date) == 1
                && hole->startTime == span.section(QLatin1Char(' '), 2, 2).toInt()) {
                list()->tableView()->selectRow(row);
                return;
            }
        }
        // Not a fatal failure, so the test goes on without a selection and the checks after it
        // fail too. The message lists the spans that were there.
        ADD_FAILURE() << "no span " << span.toStdString() << " among " << shown.join(", ").toStdString();
    }

    RecordingCalendar calendar;
    int staffID = 0, locationID = 0, first = 0, second = 0, third = 0;
    // The first day of the week searched; all offsets in this fixture count from it.
    QDate sunday;
};

} // namespace

// The sum goes to the nearest multiple of 5 and is then kept between 5 minutes and a whole day. So
// 7 gives 5 and 8 gives 10, 12 gives 10 and 13 gives 15, while 0 is raised to 5 and 1442 is cut to
// 1440.
TEST(AppointmentHoleSearchDuration, aQuotesDurationIsBoundedAndRoundedToFiveMinutes)
{
    const std::pair<qint64, int> cases[] = {{0, 5},   {3, 5},   {7, 5},       {8, 10},     {12, 10},
                                            {13, 15}, {15, 15}, {1442, 1440}, {5000, 1440}};
    for (const auto &[sum, minutes] : cases)
        EXPECT_EQ(AppointmentHoleSearchTableViewController::roundedQuoteDuration(sum), minutes) << sum;
}

TEST_F(AppointmentHoleSearch, aWeekGivesItsExactSpansAndABookingElsewhereTakesOneAway)
{
    search();
    EXPECT_EQ(list()->startDate(), sunday);
    EXPECT_EQ(list()->stopDate(), sunday.addDays(6));
    // Monday in the first chair is free from 540 to 600 and from 650 to 720, which gives lengths
    // of 60 and 70. The second chair is free for all of 540 to 720 on Monday and on Tuesday.
    const QStringList week = {QStringLiteral("A 1 540 60"), QStringLiteral("A 1 650 70"),
                              QStringLiteral("B 1 540 180"), QStringLiteral("B 2 540 180")};
    CORVAN_TRY_COMPARE(spans(), week);
    EXPECT_EQ(panel()->titleLabel()->text(), QStringLiteral("Book Appointment"));
    // Shown by date and time.
    QStringList shown;
    for (const auto &object : list()->controllerArrangedObjects()) {
        const auto *span = AppointmentHoleSearchTableViewController::cast(object)->scheduleHolesResult();
        // The column is left out of this text because both chairs have a span at 540 on Monday,
        // and the order of those two is not what is tested.
        if (span->scheduleColumnID == first || span->scheduleColumnID == second)
            shown << QStringLiteral("%1 %2").arg(sunday.daysTo(*span->date)).arg(*span->startTime);
    }
    EXPECT_EQ(shown, (QStringList {QStringLiteral("1 540"), QStringLiteral("1 540"), QStringLiteral("1 650"),
                                   QStringLiteral("2 540")}));
    Screenshots::saveLightAndDark(panel()->window(), QStringLiteral("AppointmentHoleSearchPanel"));

    // Another workstation books Tuesday 10:00-11:00 in the second chair.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("INSERT INTO appointment (date, start_time, duration, schedule_column_id, reason) "
                       "VALUES ('%1', 600, 60, %2, 'y')")
            .arg(iso(2))
            .arg(second)));
    // Nothing is searched again by hand: the list has to follow the other connection's insert by
    // itself. The booking from 600 to 660 splits the span of 180 into two of 60, both still long
    // enough for the 30 minutes asked.
    CORVAN_TRY_COMPARE(spans(), (QStringList {QStringLiteral("A 1 540 60"), QStringLiteral("A 1 650 70"),
                                              QStringLiteral("B 1 540 180"), QStringLiteral("B 2 540 60"),
                                              QStringLiteral("B 2 660 60")}));
    // Without a staff member there is nothing to search.
    list()->setCurrentStaff(std::nullopt);
    // This takes effect at once and drops the query as well, so no late answer can fill the list
    // again.
    EXPECT_TRUE(list()->items().isEmpty());
    EXPECT_EQ(list()->viewQuery(), nullptr);
}

TEST_F(AppointmentHoleSearch, aLocationShowsItsColumnsMixedAndTickingItTakesThemAll)
{
    search();
    // The location counts as checked because search() ticked both of its columns.
    CORVAN_TRY_VERIFY(list()->locationCheckState(locationID) == Qt::Checked);
    // Only located columns are offered.
    QStandardItem *location = nullptr;
    for (int row = 0; row < list()->columnsModel()->rowCount(); ++row)
        if (list()->columnsModel()->item(row)->data(Qt::UserRole + 2).toInt() == locationID)
            location = list()->columnsModel()->item(row);
    ASSERT_NE(location, nullptr);
    // The two chairs. The lab has no location and so must not turn up under this one.
    ASSERT_EQ(location->rowCount(), 2);

    list()->setScheduleColumnSelected(first, false);
    EXPECT_EQ(list()->locationCheckState(locationID), Qt::PartiallyChecked);
    CORVAN_TRY_COMPARE(spans(), (QStringList {QStringLiteral("B 1 540 180"), QStringLiteral("B 2 540 180")}));
    // The item is looked up again after the change, so the check does not depend on the model
    // having kept the old one.
    for (int row = 0; row < list()->columnsModel()->rowCount(); ++row)
        if (list()->columnsModel()->item(row)->data(Qt::UserRole + 2).toInt() == locationID)
            location = list()->columnsModel()->item(row);
    EXPECT_EQ(location->checkState(), Qt::PartiallyChecked);
    // Ticking the mixed box (as a click does) takes all its columns.
    location->setCheckState(Qt::Checked);
    // Ticking the location has to reach the column selection itself, not just the look of the box.
    // The four spans expected below are the week as it was before the first chair was taken out.
    CORVAN_TRY_VERIFY(list()->selectedScheduleColumnIDs().contains(first));
    EXPECT_EQ(list()->locationCheckState(locationID), Qt::Checked);
    // Four is the full week again: two spans in the first chair and two in the second.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(spans().size(), 4, 20000);
}

TEST_F(AppointmentHoleSearch, aSpanTakenSinceTheSearchIsBookedOnlyAfterTheQuestion)
{
    // In place before anything can ask, so the question is answered by the script and never waits
    // for a user.
    ScriptedAlertPresenter alerts;
    search();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(spans().size(), 4, 20000);
    select(QStringLiteral("A 1 540 60"));
    // Choosing a span shows its date in the calendar.
    EXPECT_GE(calendar.shown, 1);
    // The last date is what counts, as the calendar may be moved more than once. value() gives an
    // invalid date for an empty list, so the check fails there instead of reading outside the
    // list.
    EXPECT_EQ(calendar.dates.value(calendar.dates.size() - 1), sunday.addDays(1));

    // From 550 to 570, inside the half hour from 540 to 570 that is about to be booked. The second
    // connection stores it after the span was listed and selected.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("INSERT INTO appointment (date, start_time, duration, schedule_column_id, reason) "
                       "VALUES ('%1', 550, 20, %2, 'z')")
            .arg(iso(1))
            .arg(first)));
    // The first button is Cancel, as the titles checked below show, so nothing may reach the
    // calendar.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(panel()->bookSelectedSpan());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Double-Book Appointment"));
    EXPECT_EQ(alerts.alerts().first().buttonTitles,
              (QStringList {QStringLiteral("Cancel"), QStringLiteral("OK")}));
    EXPECT_TRUE(calendar.booked.isEmpty());

    // One past the first button is OK. The span is still selected after the refusal, so the same
    // booking is tried again without a new choice.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    EXPECT_TRUE(panel()->bookSelectedSpan());
    ASSERT_EQ(calendar.booked.size(), 1);
    const CorvanAppointment &booked = calendar.booked.first();
    EXPECT_EQ(booked.date, sunday.addDays(1));
    EXPECT_EQ(booked.startTime, 540);
    // The length asked for, not the 60 minutes of the span. The booking starts where the span
    // starts and leaves the rest free.
    EXPECT_EQ(booked.duration, 30);
    EXPECT_EQ(booked.scheduleColumnID, first);
    EXPECT_EQ(booked.staffID, staffID);
    EXPECT_FALSE(booked.patientID.has_value());
    EXPECT_FALSE(calendar.quotes.first().has_value());
    EXPECT_FALSE(panel()->window()->isVisible());
}

TEST_F(AppointmentHoleSearch, aQuoteGivesTheDurationPatientStaffReasonAndNotes)
{
    ScriptedAlertPresenter alerts;
    const int patient =
        insert(QStringLiteral("INSERT INTO person (name_last) VALUES ('Quist') RETURNING row_id"));
    const int quoteID = insert(QStringLiteral("INSERT INTO quote (patient_id, staff_id) VALUES (%1, %2) "
                                              "RETURNING row_id")
                                   .arg(patient)
                                   .arg(staffID));
    // Two charges of 40 and 12 minutes make 52, which rounds to 50. A sum that was already a
    // multiple of 5 would not show the rounding.
    for (const auto &[name, duration] : {std::pair {"Crown", 40}, std::pair {"Post", 12}}) {
        const int product = insert(QStringLiteral("INSERT INTO product (name) VALUES ('%1') RETURNING row_id")
                                       .arg(QLatin1String(name)));
        ASSERT_TRUE(database().exec(
            QStringLiteral("INSERT INTO quote_charge (quote_id, product_id, duration) VALUES (%1, %2, %3)")
                .arg(quoteID)
                .arg(product)
                .arg(duration)));
    }
    // This sets 30 minutes first, so the 50 expected below can only come from the quote.
    search();
    // The quote's staff member is looked up in the app-wide staff list, which
    // hears of the one this test made only when its live query next answers.
    CORVAN_TRY_VERIFY(Globals::sharedInstance().staffWithRowID(staffID).has_value());
    // The record is filled in by hand and holds no charges. The duration and the notes have to be
    // found through its row id.
    CorvanQuote quote;
    quote.rowID = quoteID;
    quote.patientID = patient;
    quote.staffID = staffID;
    panel()->setCurrentQuote(quote);
    // 52 minutes: 50.
    EXPECT_EQ(list()->currentDuration(), 50);
    EXPECT_EQ(panel()->titleLabel()->text(), QStringLiteral("Book Appointment For Quote %1").arg(quoteID));
    // All four spans remain, since the shortest has 60 minutes and 50 are asked for.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(spans().size(), 4, 20000);
    select(QStringLiteral("A 1 650 70"));
    // Nobody took this time since the search, so the booking goes through without a question; the
    // script has no answer queued for one.
    EXPECT_TRUE(panel()->bookSelectedSpan());
    ASSERT_EQ(calendar.booked.size(), 1);
    const CorvanAppointment &booked = calendar.booked.first();
    EXPECT_EQ(booked.reason, QStringLiteral("Quote %1").arg(quoteID));
    // The names of the quote's products, one to a line, in the order in which the charges were
    // stored.
    EXPECT_EQ(booked.notes, QStringLiteral("Crown\nPost"));
    EXPECT_EQ(booked.patientID, patient);
    EXPECT_EQ(booked.staffID, staffID);
    EXPECT_EQ(booked.duration, 50);
    ASSERT_TRUE(calendar.quotes.first().has_value());
    EXPECT_EQ(calendar.quotes.first()->rowID, quoteID);
    // The window forgot its quote when it closed.
    EXPECT_FALSE(panel()->currentQuote().has_value());
    EXPECT_TRUE(alerts.alerts().isEmpty()) << alerts.alerts().value(0).informativeText.toStdString();

    // A quote of no staff member leaves none chosen, not the one before.
    list()->setCurrentStaff(Globals::sharedInstance().staffWithRowID(staffID));
    // Makes sure that there is a staff member to lose. Without it the check at the end would also
    // hold if the quote changed nothing.
    ASSERT_TRUE(list()->currentStaff().has_value());
    CorvanQuote nobodys;
    nobodys.rowID =
        insert(QStringLiteral("INSERT INTO quote (patient_id) VALUES (%1) RETURNING row_id").arg(patient));
    nobodys.patientID = patient;
    panel()->setCurrentQuote(nobodys);
    EXPECT_FALSE(list()->currentStaff().has_value());
}

TEST_F(AppointmentHoleSearch, everyTextOfASpanIsReadWholeAtTheWindowsFirstSize)
{
    // A long name with accents and a dash, to put the widths to the test. The chair is a new one
    // with no appointments, so Monday gives it a span to show.
    const int clinic = insert(QStringLiteral("INSERT INTO location (name_company) VALUES ('Clinique "
                                             "dentaire du Plateau — Laval') RETURNING row_id"));
    const int chair = insert(QStringLiteral("INSERT INTO schedule_column (label, location_id) VALUES "
                                            "('Hygiène et prévention', %1) RETURNING row_id")
                                 .arg(clinic));
    search();
    list()->setScheduleColumnSelected(chair, true);
    const auto clinicRow = [&]() -> int {
        const auto rows = list()->controllerArrangedObjects();
        for (int row = 0; row < rows.size(); ++row)
            if (AppointmentHoleSearchTableViewController::cast(rows.at(row))
                    ->scheduleHolesResult()
                    ->scheduleColumnID
                == chair)
                return row;
        // Not in the list yet. The wait below repeats the lookup until the new chair's span
        // arrives.
        return -1;
    };
    CORVAN_TRY_VERIFY(clinicRow() >= 0);
    // Gives pending events, such as a layout still to be done, one turn before the widths are
    // measured.
    QTest::qWait(0);
    KRTableView *table = list()->tableView();
    const auto row =
        AppointmentHoleSearchTableViewController::cast(list()->controllerArrangedObjects().at(clinicRow()));
    EXPECT_EQ(row->locationNameString(), QStringLiteral("Clinique dentaire du Plateau — Laval"));
    // Every shown text, as its cell measures it, fits its column.
    for (int column = 0; column < 5; ++column)
        EXPECT_LE(static_cast<const QAbstractItemView *>(table)->sizeHintForColumn(column),
                  table->horizontalHeader()->sectionSize(column))
            << column;
    // The chooser reads the practice's name whole beside its check box.
    const QTreeView *chooser = list()->columnsOutlineView();
    // Read through the base class because QTreeView declares sizeHintForColumn() as protected,
    // while QAbstractItemView has it public. The table above is measured the same way.
    EXPECT_LE(static_cast<const QAbstractItemView *>(chooser)->sizeHintForColumn(0),
              chooser->viewport()->width());
    // The columns stay within the table.
    EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width());
}

// Runs against the real clock, unlike the other tests, which use a week far ahead. The time moves
// on while it runs, so a value that depends on the moment of the search is checked as a range and
// the rest exactly.
TEST_F(AppointmentHoleSearch, onlyTimeStillToComeIsOffered)
{
    // Last week and this one open all day in every column; in the first
    // chair an appointment runs from half an hour ago to half an hour on.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    const int minute = now.time().hour() * 60 + now.time().minute();
    // The first chair is busy for another 30 minutes and a span needs at least 15 after that. At
    // 22:00 the chair is free again at 1350, with 90 minutes left before midnight; later than that
    // the room runs out.
    if (minute > 22 * 60)
        GTEST_SKIP() << "today's spans would end before the search is made";
    // dayOfWeek() is 7 on a Sunday, so % 7 makes that 0 and counts the days since Sunday. On a
    // Wednesday this goes back 3 + 7 = 10 days.
    const QDate lastSunday = today.addDays(-(today.dayOfWeek() % 7) - 7);
    for (int offset = 0; offset < 14; ++offset) {
        const QString day = lastSunday.addDays(offset).toString(Qt::ISODate);
        // These are real dates that may already have hours, so an existing row is changed instead
        // of failing the insert. Column limits for the date are removed, or the chairs might not
        // be searched at all.
        ASSERT_TRUE(database().exec(
            QStringLiteral("INSERT INTO schedule_date_info (date, open_time, close_time, is_closed) VALUES "
                           "('%1', 0, 1440, false) ON CONFLICT (date) DO UPDATE SET open_time = 0, "
                           "close_time = 1440, is_closed = false; "
                           "DELETE FROM schedule_column_date WHERE date = '%1'")
                .arg(day)));
    }
    const int busyUntil = minute + 30;
    // The start is held at 0 just after midnight, and the length is counted from that start. At
    // 00:10 the appointment runs from 0 for 40 minutes, still ending at minute 40.
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO appointment (date, start_time, duration, status, schedule_column_id, "
                       "reason) VALUES ('%1', %2, %3, 1, %4, 'now')")
            .arg(today.toString(Qt::ISODate))
            .arg(std::max(0, minute - 30))
            .arg(busyUntil - std::max(0, minute - 30))
            .arg(first)));
    search();
    list()->setCurrentDuration(15);
    // "column day start length", the day counted from today.
    const auto listed = [&] {
        QStringList out;
        for (const auto &object : list()->items()) {
            const CorvanScheduleHolesResult *span =
                AppointmentHoleSearchTableViewController::cast(object)->scheduleHolesResult();
            // The lab is left out: it is searched as well, but its spans would say no more than
            // those of the second chair.
            const int column = span->scheduleColumnID.value_or(0);
            if (column == first || column == second)
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(QLatin1String(column == first ? "A" : "B"))
                           .arg(today.daysTo(span->date.value_or(QDate())))
                           .arg(span->startTime.value_or(-1))
                           .arg(span->duration.value_or(-1));
        }
        out.sort();
        return out;
    };
    // An empty list alone could mean that no answer has come yet. This holds once the query exists
    // and has brought its results, so the empty list below really is the answer for last week.
    const auto delivered = [&] { return list()->viewQuery() && list()->viewQuery()->results().has_value(); };

    // Last week is gone by.
    list()->setCurrentDate(lastSunday.addDays(3));
    CORVAN_TRY_VERIFY(delivered());
    // Time for the results to reach the list, where a wrong span would then show up.
    QTest::qWait(50);
    EXPECT_EQ(listed(), QStringList());

    // This week: nothing before today; today's free time starts now, or
    // where the appointment running through now ends; the days to come
    // whole.
    list()->setCurrentDate(today);
    // At 14:05, minute 845, the chair is busy until 875 and the expected text is "A 0 875 565",
    // since 1440 - 875 = 565.
    QStringList expected {QStringLiteral("A 0 %1 %2").arg(busyUntil).arg(1440 - busyUntil)};
    // The days after today up to the end of the week, whole in both chairs. On a Saturday there
    // are none and today's span stands alone.
    for (int day = 1; today.addDays(day) <= list()->stopDate(); ++day)
        expected << QStringLiteral("A %1 0 1440").arg(day) << QStringLiteral("B %1 0 1440").arg(day);
    // The second chair is free right now, so its span starts at the minute of the search, which
    // cannot be known beforehand. It is taken out here and checked by itself below.
    const auto withoutTodaysSecondChair = [&] {
        QStringList shown = listed();
        shown.removeIf([](const QString &span) { return span.startsWith(QLatin1String("B 0 ")); });
        return shown;
    };
    expected.sort();
    CORVAN_TRY_COMPARE(withoutTodaysSecondChair(), expected);
    const QDateTime after = QDateTime::currentDateTime();
    // The upper bound for that start. If midnight has passed meanwhile, the minute of the new day
    // would be too small, so the end of today is used instead.
    const int minuteAfter = after.date() == today ? after.time().hour() * 60 + after.time().minute() : 1440;
    QStringList secondChairToday = listed();
    secondChairToday.removeIf([](const QString &span) { return !span.startsWith(QLatin1String("B 0 ")); });
    ASSERT_EQ(secondChairToday.size(), 1) << listed().join(QLatin1String(", ")).toStdString();
    const int start = secondChairToday.first().section(QLatin1Char(' '), 2, 2).toInt();
    // The search was made after the first reading of the clock and before the second, so its start
    // has to lie between the two.
    EXPECT_GE(start, minute);
    EXPECT_LE(start, minuteAfter);
    // Wherever the span starts, it has to run to the close at 1440, so start and length must add
    // up.
    EXPECT_EQ(secondChairToday.first().section(QLatin1Char(' '), 3, 3).toInt(), 1440 - start);
}
