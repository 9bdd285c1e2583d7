// The day and week grid's controller and the office calendar against the
// test server, with a second connection standing in for another
// workstation: which dates, columns and boxes a week shows, the closed
// view's texts, one rebuild per remote change with the selection kept, the
// shown dates' schedules stored once whoever stores them first, the
// no-locations hint, and the edits made on the grid (moves, resizes,
// statuses, deletion, the editor sheet, the appointment well).

#include "CountingBeeper.h"
#include "DarkPalette.h"
#include "InstalledHost.h"
#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "access/CorvanQueries.h"
#include "calendar/AppointmentPasteboard.h"
#include "calendar/AppointmentWell.h"
#include "calendar/CalendarHost.h"
#include "calendar/GridContentView.h"
#include "calendar/GridObject.h"
#include "calendar/GridViewController.h"
#include "calendar/OfficeCalendarViewController.h"
#include "calendar/TextLabelView.h"
#include "chart/ChartHost.h"
#include "contacts/PersonSearchHost.h"
#include "database/QDSession.h"
#include "records/CorvanAppointment.h"
#include "scheduling/AppointmentEditorPanelController.h"
#include "scheduling/AppointmentInsertPanelController.h"
#include "scheduling/InMemorySchedulingPreferences.h"
#include "scheduling/SchedulingPreferences.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUrl>

#include <libpq-fe.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace {

// The fixture is a small known office: one location, the columns A, B and C in that order, a
// template for each day of the week, and one staff member who is the current user. SetUp stores
// them, makeGrid builds a controller on them and settle waits for it; the tests then compare what
// the controller shows with what the database holds. Literal counts and dates in the tests follow
// from this data, so a change here moves expectations far below.
class GridViewControllerTest : public ScreenTest
{
protected:
    // GoogleTest skips the test body when an ASSERT in here fails, but still runs TearDown. The
    // order matters: the database is renewed before the base class sets up, the connection is
    // published before a controller can ask for it, and the location exists before the columns
    // that refer to it.
    void SetUp() override
    {
        // These tests count whole tables.
        renewDatabaseWhenUsed();
        ScreenTest::SetUp();
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        // The workstation's settings of a fresh installation, apart from the
        // tests that run beside this one.
        ASSERT_TRUE(settingsFolder.isValid());
        // The path counts for QSettings objects made after this call, so it is set before a test
        // creates a controller that reads its sizes. The folder is empty at first, which is why
        // tests can ask whether a key was written at all.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        const QString location = database().scalar(
            QStringLiteral("INSERT INTO location (name_company) VALUES ('North') RETURNING row_id"));
        // The order number is the length of the list before the new row ID is appended, so A, B
        // and C get 0, 1 and 2. The same numbers are their places in the columns list, which holds
        // row IDs.
        for (const char *label : {"A", "B", "C"})
            columns.append(
                number(QStringLiteral("INSERT INTO schedule_column (label, location_id, order_num) VALUES "
                                      "('%1', %2, %3) RETURNING row_id")
                           .arg(QLatin1String(label), location)
                           .arg(columns.size())));
        // The template and date tables start empty, so the seven templates below are the whole set
        // and a test that counts schedule_date_info counts just the rows stored during that test.
        // The rows that refer to templates are deleted before the templates.
        ASSERT_TRUE(
            database().exec(QStringLiteral("DELETE FROM schedule_column_template; DELETE FROM "
                                           "schedule_template; DELETE FROM schedule_column_date; DELETE FROM "
                                           "schedule_date_info")));
        // Monday to Friday open 8:00 to 17:00 with A and B; the weekend closed.
        for (int day = 1; day <= 7; ++day) {
            // Days count from 1 for Sunday to 7 for Saturday, so 1 and 7 are the closed weekend.
            // The times are minutes since midnight: 480 is 8:00 and 1020 is 17:00.
            const bool closed = day == 1 || day == 7;
            // Despite its name this is the row ID of the new template, not the number of the day;
            // the column rows below refer to it.
            const int weekday =
                number(QStringLiteral("INSERT INTO schedule_template (day_of_week, open_time, "
                                      "close_time, is_closed) VALUES (%1, 480, 1020, %2) RETURNING row_id")
                           .arg(day)
                           .arg(closed ? QStringLiteral("true") : QStringLiteral("false")));
            // A closed day gets no column rows. That shows later: when a trashed box makes the
            // closed Sunday visible, it appears with A, B and C, because a date without a list of
            // columns shows them all.
            if (!closed) {
                ASSERT_TRUE(database().exec(
                    QStringLiteral("INSERT INTO schedule_column_template (schedule_template_id, "
                                   "schedule_column_id) VALUES (%1, %2), (%1, %3)")
                        .arg(weekday)
                        .arg(columns[0])
                        .arg(columns[1])));
            }
        }
        // The staff row takes over the row ID of the person row, so one number serves as both
        // person and staff ID. The preferences below and the staff_id and doctor_id values in
        // later tests rely on it.
        const int staff = number(QStringLiteral(
            "INSERT INTO person (name_first, name_last) VALUES ('Jo', 'Kim') RETURNING row_id"));
        ASSERT_TRUE(database().exec(
            QStringLiteral("INSERT INTO staff (row_id, user_name, label) VALUES (%1, 'kim', 'Dr Kim')")
                .arg(staff)));
        // The tests set and read the user's modes directly, which needs the in-memory preferences.
        // With another implementation the cast gives null and the ASSERT ends the setup before the
        // pointer is used.
        preferences = dynamic_cast<InMemorySchedulingPreferences *>(&SchedulingPreferences::shared());
        ASSERT_NE(preferences, nullptr);
        CorvanStaff kim;
        kim.rowID = staff;
        preferences->setCurrentUserStaff(kim);
        // Both modes go back to 0, since a test may store others in the shared object: the side
        // panel test leaves 2 there.
        preferences->setCalendarModePreference(0);
        preferences->setCalendarAuxiliaryModePreference(0);
    }
    // The controllers are destroyed before the base class tears down its part, and the current
    // user is taken out of the shared preferences. The pointer is still null when SetUp stopped
    // before the cast, hence the check.
    void TearDown() override
    {
        office.reset();
        grid.reset();
        if (preferences)
            preferences->setCurrentUserStaff(std::nullopt);
        ScreenTest::TearDown();
    }

    // Runs a statement that yields one value, mostly an INSERT with RETURNING, and reads it as an
    // integer. Text that is no number gives 0, so a row ID of 0 in a failing test points at the
    // statement.
    int number(const QString &sql) { return database().scalar(sql).toInt(); }
    // Stores a 30 minute appointment without a patient and returns its row ID. The start is in
    // minutes since midnight, so 540 is 9:00. Passing no column writes NULL, which makes the box
    // an orphan on the grid. The status is left to the table's default, which the status test
    // relies on for its trashed row.
    int appointment(const QDate &date, int start, std::optional<int> column, bool trashed = false)
    {
        return number(
            QStringLiteral("INSERT INTO appointment (date, start_time, duration, schedule_column_id, trash) "
                           "VALUES ('%1', %2, 30, %3, %4) RETURNING row_id")
                .arg(date.toString(Qt::ISODate))
                .arg(start)
                .arg(column ? QString::number(*column) : QStringLiteral("NULL"))
                .arg(trashed ? QStringLiteral("true") : QStringLiteral("false")));
    }

    // Creates and shows a controller of fixed size, then sets its date and mode and waits for the
    // result. The new controller is made before reset destroys the old one, so a test that needs
    // the old one gone first, to see what was remembered, calls grid.reset() itself.
    GridViewController &makeGrid(const QDate &date, bool week)
    {
        grid.reset(create<GridViewController>());
        grid->view()->resize(1000, 700);
        grid->view()->show();
        grid->setCurrentDate(date);
        grid->setShowAsWeek(week);
        settle(*grid);
        return *grid;
    }
    // Waits until every query has answered and no rebuild waits.
    static void settle(GridViewController &controller)
    {
        // The check is made twice because a change arrives in steps: the controller can be idle
        // for a moment while the notice of a write is still on its way. The 150 ms between the
        // checks give such a notice time to start a query or mark a reload, which the second check
        // then waits out.
        CORVAN_TRY_VERIFY(!controller.anyQueryPending() && !controller.needsReload());
        QTest::qWait(150);
        CORVAN_TRY_VERIFY(!controller.anyQueryPending() && !controller.needsReload());
    }
    // "date:columns" per shown date, the columns by their second line.
    static QStringList shownGroups(const GridViewController &controller)
    {
        // Reads the groups as the view holds them, from left to right. A column's label can have
        // several lines and its last one names the column; a label of one line is taken whole. The
        // date comes from the columns' own data, where the columns of a group share it. Monday
        // with A and B reads "2041-04-01:A|B".
        QStringList groups;
        for (const auto &group : controller.gridView()->gridColumnGroups()) {
            QStringList labels;
            QDate date;
            for (const auto &column : group->gridColumns) {
                labels.append(column->label.section(QLatin1Char('\n'), -1));
                date = column->userInfo.value(QStringLiteral("date")).toDate();
            }
            groups.append(date.toString(Qt::ISODate) + QLatin1Char(':') + labels.join(QLatin1Char('|')));
        }
        return groups;
    }
    // Takes whatever follows FROM, including a WHERE clause, and returns the number as text.
    // Expected values are therefore strings such as "7".
    QString count(const QString &sql)
    {
        return database().scalar(QStringLiteral("SELECT count(*) FROM ") + sql);
    }

    QTemporaryDir settingsFolder;
    // The row IDs of A, B and C at the places 0, 1 and 2. Functions such as gridColumnWithDate and
    // Pointer::at take these IDs, not the places.
    QList<int> columns;
    InMemorySchedulingPreferences *preferences = nullptr;
    std::unique_ptr<GridViewController> grid;
    std::unique_ptr<OfficeCalendarViewController> office;
    // A week far from today: Sunday 31 March to Saturday 6 April 2041.
    const QDate sunday = QDate(2041, 3, 31), monday = sunday.addDays(1), wednesday = sunday.addDays(3);
};

} // namespace

// Checks which dates a week covers and which of them become groups. The data has one special case
// for several of the days, so that the expected list shows each rule once: a box in an unlisted
// column, an orphan, an early box and a closed day with trash alone.
TEST_F(GridViewControllerTest, aWeekRunsSundayToSaturdayWithItsOpenDatesColumnsAndOrphans)
{
    // A default constructed QLocale copies the present default, so it has to be taken before the
    // German one is set. It is put back on the test's last line for the tests that follow in this
    // process.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The locale has to begin its week on Monday for the rest to mean anything: the dates below
    // must still run from Sunday.
    ASSERT_EQ(QLocale().firstDayOfWeek(), Qt::Monday);
    // Tuesday's box in C, which Tuesday does not use; an orphan on
    // Wednesday; Thursday's box before opening time; only a trashed box on
    // the closed Sunday.
    appointment(monday.addDays(1), 600, columns[2]);
    appointment(wednesday, 540, std::nullopt);
    appointment(monday.addDays(3), 360, columns[0]);
    appointment(sunday, 600, columns[0], true);

    GridViewController &controller = makeGrid(wednesday, true);
    QList<QDate> week;
    for (int day = 0; day < 7; ++day)
        week.append(sunday.addDays(day));
    // Wednesday 3 April lies inside the week, so the controller has to go back to Sunday 31 March.
    // The static function is asked for the Saturday as well, the far end of the same week, and for
    // a single day, which stays one date.
    EXPECT_EQ(controller.datesToFetch(), week);
    EXPECT_EQ(GridViewData::datesToFetch(sunday.addDays(6), true), week);
    EXPECT_EQ(GridViewData::datesToFetch(sunday, false), QList<QDate> {sunday});
    // SetUp emptied this table, so the seven rows were written by showing the week. The closed
    // Saturday and Sunday are stored too.
    EXPECT_EQ(count(QStringLiteral("schedule_date_info")), QStringLiteral("7"));

    EXPECT_FALSE(controller.showsClosedInterface());
    // Sunday and Saturday are closed and drop out. Tuesday gains C because a box lies there, and
    // Wednesday's orphan brings a column of its own in front of A and B.
    EXPECT_EQ(shownGroups(controller),
              (QStringList {"2041-04-01:A|B", "2041-04-02:A|B|C", "2041-04-03:Orphaned Appointment|A|B",
                            "2041-04-04:A|B", "2041-04-05:A|B"}));
    // Thursday's box at 360, which is 6:00, pulls the start of the whole grid below the opening
    // time of 480. Nothing ends after 1020, so the closing time stays the lower end.
    EXPECT_EQ(controller.gridView()->startTime(), 360);
    EXPECT_EQ(controller.gridView()->endTime(), 1020);
    // Four appointments are stored, but the trashed one on Sunday is not shown yet.
    EXPECT_EQ(controller.gridView()->gridObjects().size(), 3);
    // The columns over the five groups are 2 + 3 + 3 + 2 + 2 = 12, so the orphans' column counts
    // like the others.
    EXPECT_EQ(controller.displayedCorvanScheduleColumnCount(), 12u);
    const QString language = LocalizedStrings::sharedInstance()->currentLanguageCode();
    EXPECT_EQ(controller.gridView()->gridColumnGroups().constFirst()->label,
              KRDataToString::longStyleDateStringForDate(DateAdditions::corvanNoonOfDay(monday), language));

    // Trash shown: the closed Sunday gets a group with every column, its
    // trashed box in A.
    controller.setShowTrashedAppointments(true);
    settle(controller);
    EXPECT_EQ(shownGroups(controller).constFirst(), QStringLiteral("2041-03-31:A|B|C"));
    EXPECT_EQ(controller.gridView()->gridObjects().size(), 4);
    EXPECT_EQ(controller.trashButtonTitle(), QStringLiteral("Show 1 Item"));

    // The single day labels its date in the full style.
    controller.setShowAsWeek(false);
    settle(controller);
    EXPECT_EQ(shownGroups(controller), QStringList {"2041-04-03:Orphaned Appointment|A|B"});
    EXPECT_EQ(
        controller.gridView()->gridColumnGroups().constFirst()->label,
        KRDataToString::fullStyleDateStringForDate(DateAdditions::corvanNoonOfDay(wednesday), language));
    QLocale::setDefault(previous);
}

// Goes through the closed view's text step by step: a bare day, a day with trash and notes, then
// the week that collects both. The rows are stored before the grid is created; otherwise the
// templates would open Monday to Friday.
TEST_F(GridViewControllerTest, aClosedDayOrWeekSaysSoWithItsTrashAndNotes)
{
    // A week whose every date is stored closed, Monday with notes and one
    // trashed box.
    for (int day = 0; day < 7; ++day)
        ASSERT_TRUE(
            database().exec(QStringLiteral("INSERT INTO schedule_date_info (date, open_time, close_time, "
                                           "is_closed, notes) VALUES ('%1', 480, 1020, true, %2)")
                                .arg(sunday.addDays(day).toString(Qt::ISODate))
                                .arg(day == 1 ? QStringLiteral("'Inventory'") : QStringLiteral("NULL"))));
    appointment(monday, 600, columns[0], true);
    const QString dayClosed = QStringLiteral("Day Closed\nDouble-Click To Edit Settings");
    const QString weekClosed = QStringLiteral("Week Closed\nDouble-Click To Edit Settings");

    // Sunday has neither trash nor notes, so the text is the plain message, and the trash button
    // shows its title without a count.
    GridViewController &controller = makeGrid(sunday, false);
    EXPECT_TRUE(controller.showsClosedInterface());
    EXPECT_EQ(controller.closedView()->string(), dayClosed);
    EXPECT_EQ(controller.trashButtonTitle(), QStringLiteral("Show Trash"));
    Screenshots::saveLightAndDark(controller.view(), QStringLiteral("grid-closed-day"));

    controller.setCurrentDate(monday);
    // The parts follow in a fixed order with an empty line between them: the message, the number
    // of trashed appointments, then the notes.
    settle(controller);
    EXPECT_EQ(controller.closedView()->string(),
              dayClosed + QStringLiteral("\n\nTrashed Appointment: 1\n\nInventory"));
    controller.setShowAsWeek(true);
    settle(controller);
    // Only the first words change for the week. The count and the notes come from Monday, the one
    // date of the seven that has them.
    EXPECT_TRUE(controller.showsClosedInterface());
    EXPECT_EQ(controller.closedView()->string(),
              weekClosed + QStringLiteral("\n\nTrashed Appointment: 1\n\nInventory"));
    EXPECT_EQ(controller.gridView()->gridColumnGroups().size(), 0);
    // The trashed box opens Monday while trash is shown.
    controller.setShowTrashedAppointments(true);
    // Monday now counts as shown although its row says closed. It was stored without column rows,
    // so it appears with A, B and C; the six other closed dates stay away.
    settle(controller);
    EXPECT_FALSE(controller.showsClosedInterface());
    EXPECT_EQ(shownGroups(controller), QStringList {"2041-04-01:A|B|C"});
}

// Sends four changes from a second connection and checks after each that the grid was rebuilt
// exactly once and still has the same appointment selected, at its new time if it moved.
TEST_F(GridViewControllerTest, eachRemoteChangeRebuildsOnceAndKeepsTheSelection)
{
    const int kept = appointment(monday, 540, columns[0]);
    const int other = appointment(monday, 600, columns[1]);
    GridViewController &controller = makeGrid(monday, false);
    ASSERT_EQ(controller.gridView()->gridObjects().size(), 2);
    // A box is looked up by the row ID of the appointment passed in, so an appointment with
    // nothing but that ID serves as a key. The other tests use the same way.
    CorvanAppointment selected;
    selected.rowID = kept;
    controller.gridView()->setSelectedObject(controller.gridView()->gridObjectWithAppointment(selected));
    ASSERT_NE(controller.gridView()->selectedObject(), nullptr);
    Screenshots::saveLightAndDark(controller.view(), QStringLiteral("grid-day"));

    OtherWorkstation workstation(database());
    ASSERT_TRUE(workstation.isConnected()) << workstation.errorMessage().toStdString();
    struct Step
    {
        const char *what;
        QString sql;
        int boxes;
        int keptStart;
    };
    // The steps build on each other. The insert makes three boxes, the move keeps three and shifts
    // the selected one from 540 to 660, and the trashing leaves two. The last step deletes the row
    // that is already in the trash: the count stays at two, but one rebuild is still expected.
    const QList<Step> steps = {
        {"insert",
         QStringLiteral("INSERT INTO appointment (date, start_time, duration, schedule_column_id) VALUES "
                        "('2041-04-01', 700, 30, %1)")
             .arg(columns[1]),
         3, 540},
        {"move", QStringLiteral("UPDATE appointment SET start_time = 660 WHERE row_id = %1").arg(kept), 3,
         660},
        {"trash", QStringLiteral("UPDATE appointment SET trash = true WHERE row_id = %1").arg(other), 2, 660},
        {"delete", QStringLiteral("DELETE FROM appointment WHERE row_id = %1").arg(other), 2, 660},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // The count is read before the statement is sent. Read afterwards, it could already
        // include the rebuild the test waits for.
        const quint64 before = controller.rebuildCount();
        ASSERT_TRUE(workstation.exec(step.sql)) << workstation.errorMessage().toStdString();
        CORVAN_TRY_VERIFY(controller.rebuildCount() > before);
        settle(controller);
        // The extra wait gives a second, unwanted rebuild time to happen, so that the exact
        // comparison below can catch it.
        QTest::qWait(200);
        EXPECT_EQ(controller.rebuildCount(), before + 1);
        EXPECT_EQ(controller.gridView()->gridObjects().size(), step.boxes);
        // The selection is fetched anew in each step, because a rebuild replaces the boxes and a
        // pointer kept from the step before could be stale.
        const GridObject *box = controller.gridView()->selectedObject();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->appointment()->rowID, kept);
        EXPECT_EQ(box->appointment()->startTime, step.keptStart);
    }
}

// Covers three ways in which the schedules of shown dates get stored: another connection was
// first, both write at the same time, and the server refuses one of several dates. In the first
// two the other side's values stay; in the last nothing is kept.
TEST_F(GridViewControllerTest, theShownDatesSchedulesAreStoredOnceWhoeverStoresThemFirst)
{
    ScriptedAlertPresenter alerts; // any alert fails the test
    OtherWorkstation workstation(database());
    ASSERT_TRUE(workstation.isConnected());
    // Another workstation stored Wednesday first: it is read back as stored.
    ASSERT_TRUE(workstation.exec(
        QStringLiteral("INSERT INTO schedule_date_info (date, open_time, close_time, "
                       "is_closed, notes) VALUES ('2041-04-03', 540, 900, false, 'Theirs')")));
    GridViewController &controller = makeGrid(wednesday, true);
    EXPECT_EQ(count(QStringLiteral("schedule_date_info")), QStringLiteral("7"));
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT notes FROM schedule_date_info WHERE date = '2041-04-03'")),
        QStringLiteral("Theirs"));
    // The controller adds no columns to a date that someone else stored. Wednesday therefore has
    // no list and shows A, B and C, where its template would give A and B. It is at place 2
    // because the closed Sunday has no group: Monday, Tuesday, Wednesday.
    EXPECT_EQ(count(QStringLiteral("schedule_column_date WHERE date = '2041-04-03'")), QStringLiteral("0"));
    EXPECT_EQ(shownGroups(controller).value(2), QStringLiteral("2041-04-03:A|B|C"));

    // Both store the next week at once: the other's Tuesday is still
    // uncommitted while this one writes, and commits a moment later.
    const QDate nextSunday = sunday.addDays(7);
    QList<QDate> nextWeek;
    for (int day = 0; day < 7; ++day)
        nextWeek.append(nextSunday.addDays(day));
    // BEGIN and INSERT go out together and leave the transaction open, so the row for 9 April
    // exists for this session alone until the COMMIT in the thread below.
    ASSERT_TRUE(
        workstation.exec(QStringLiteral("BEGIN; INSERT INTO schedule_date_info (date, open_time, close_time, "
                                        "is_closed) VALUES ('%1', 600, 660, false)")
                             .arg(nextSunday.addDays(2).toString(Qt::ISODate))));
    // The commit needs a thread of its own because the call below does not return to this one
    // before it is done. The 300 ms let that call start while the transaction is still open. Until
    // the join, this thread must not use the workstation's connection.
    std::thread committer([&workstation] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        workstation.exec(QStringLiteral("COMMIT"));
    });
    const bool stored = controller.synchronizeScheduleDateInfoForDates(nextWeek, {});
    // The thread is joined before anything is checked: the queries below have to run after the
    // commit, and destroying a std::thread that was not joined would end the process.
    committer.join();
    EXPECT_TRUE(stored);
    EXPECT_EQ(count(QStringLiteral("schedule_date_info WHERE date BETWEEN '2041-04-07' AND '2041-04-13'")),
              QStringLiteral("7"));
    // The opening time of 600 is the other workstation's value. The template would have given 480,
    // so this tells whose row was kept.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT open_time FROM schedule_date_info WHERE date = '2041-04-09'")),
              QStringLiteral("600"));

    // A second missing date refused by the server: neither is stored.
    ASSERT_TRUE(
        database().exec(QStringLiteral("CREATE FUNCTION refuse_date() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                       "BEGIN IF NEW.date = '2041-04-16' THEN "
                                       "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$;"
                                       "CREATE TRIGGER refuse_date BEFORE INSERT ON schedule_date_info FOR "
                                       "EACH ROW EXECUTE FUNCTION refuse_date()")));
    EXPECT_FALSE(
        controller.synchronizeScheduleDateInfoForDates({QDate(2041, 4, 15), QDate(2041, 4, 16)}, {}));
    EXPECT_EQ(count(QStringLiteral("schedule_date_info WHERE date > '2041-04-13'")), QStringLiteral("0"));
    // The refusal is reported by the return value alone, without an alert.
    EXPECT_TRUE(alerts.alerts().isEmpty());
    ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER refuse_date ON schedule_date_info")));
}

// The day and the week keep separate settings on the workstation, while the side panel's mode is
// stored with the user. The test changes one of them at a time and checks that the others have not
// moved.
TEST_F(GridViewControllerTest, sizesAreKeptApartForTheDayAndTheWeekAndTheSidePanelForTheUser)
{
    appointment(monday, 540, columns[0]);
    GridViewController &controller = makeGrid(monday, false);
    // A fresh workstation: the day fits 8 hours, the week the whole span.
    EXPECT_TRUE(controller.sizeToFit());
    EXPECT_EQ(controller.sizeToFitString(), QStringLiteral("Size To Fit: 8 hrs"));
    controller.setShowAsWeek(true);
    settle(controller);
    EXPECT_TRUE(controller.sizeToFit());
    EXPECT_EQ(controller.sizeToFitString(), QStringLiteral("Size To Fit: Max hrs"));

    // A width set in the week turns its size to fit off, not the day's.
    controller.setColumnWidth(120);
    EXPECT_FALSE(controller.sizeToFit());
    EXPECT_EQ(controller.columnWidth(), 120);
    EXPECT_FALSE(QSettings().value(GridViewController::MultiDaySizeToFitKey).toBool());
    // The slider test reads the same limit of 400 from the slider's maximum.
    controller.setColumnWidth(1000); // clamped by the grid
    EXPECT_EQ(controller.columnWidth(), 400);
    controller.setShowAsWeek(false);
    settle(controller);
    EXPECT_TRUE(controller.sizeToFit());
    // The key is missing, not merely true: changing the week's size must not write the day's
    // settings. The width below is compared for the same reason; a missing value reads as 0, which
    // also differs from 120.
    EXPECT_FALSE(QSettings().contains(GridViewController::SingleDaySizeToFitKey));
    EXPECT_NE(QSettings().value(GridViewController::SingleDayColumnWidthKey).toFloat(), 120.0f);
    // The argument is the state of a "hide" check box, so 1 turns the names off and 0 brings them
    // back. The grid itself keeps the opposite, whether names are shown.
    controller.setHidePatientNamesState(1);
    EXPECT_FALSE(controller.gridView()->showsPatientNames());
    controller.setHidePatientNamesState(0);

    // The side panel's mode follows the user; the first value stored
    // applies once.
    controller.recallButton()->click();
    EXPECT_EQ(controller.selectedCalendarAuxiliaryMode(), 2u);
    EXPECT_EQ(preferences->calendarAuxiliaryModePreference(), 2u);
    EXPECT_TRUE(controller.recallButton()->isChecked());
    EXPECT_FALSE(controller.staffButton()->isChecked());
    // The first controller is destroyed before the next is made, so the next one can have the mode
    // 2 from nowhere but the stored preference.
    grid.reset();
    GridViewController &next = makeGrid(monday, false);
    EXPECT_EQ(next.selectedCalendarAuxiliaryMode(), 2u);
    EXPECT_TRUE(next.recallButton()->isChecked());
}

// Works the same settings as the test before, but through the controls of the side panel, and
// checks both directions: a control changes the grid and the stored value, and a change made
// elsewhere moves the control.
TEST_F(GridViewControllerTest, theSidePanelsSlidersAndSwitchesSetTheSizesAndTheBoxesOfTheViewShown)
{
    appointment(monday, 540, columns[0]);
    GridViewController &controller = makeGrid(monday, true);
    // This local view hides the fixture's member of the same name for the rest of the test.
    GridView *grid = controller.gridView();
    QSlider *width = controller.columnWidthSlider();
    QSlider *height = controller.hourHeightSlider();
    ASSERT_TRUE(width && height);
    // The sliders span the grid's limits and show the fitted sizes.
    EXPECT_EQ(width->minimum(), 30);
    EXPECT_EQ(width->maximum(), 400);
    EXPECT_EQ(height->minimum(), 75);
    EXPECT_EQ(height->maximum(), 500);
    // A slider holds whole numbers while the fitted sizes are fractions, so the grid's value is
    // rounded before it is compared.
    EXPECT_EQ(width->value(), qRound(grid->columnWidth()));
    EXPECT_EQ(height->value(), qRound(grid->hourHeight()));

    // A size chosen by hand turns the week's size to fit off and is stored
    // for the week alone; the day keeps fitting.
    width->setValue(150);
    height->setValue(120);
    EXPECT_EQ(grid->columnWidth(), 150);
    EXPECT_EQ(grid->hourHeight(), 120);
    EXPECT_FALSE(controller.sizeToFitCheckBox()->isChecked());
    EXPECT_EQ(QSettings().value(GridViewController::MultiDayColumnWidthKey).toFloat(), 150.0f);
    EXPECT_EQ(QSettings().value(GridViewController::MultiDayHourHeightKey).toFloat(), 120.0f);
    EXPECT_FALSE(QSettings().value(GridViewController::MultiDaySizeToFitKey).toBool());
    EXPECT_FALSE(QSettings().contains(GridViewController::SingleDayColumnWidthKey));
    // Fitting again moves the slider to the fitted width.
    controller.sizeToFitCheckBox()->click();
    EXPECT_TRUE(grid->autoresizes());
    EXPECT_EQ(width->value(), qRound(grid->columnWidth()));

    // Each switch hides its part of every box and is remembered.
    const struct
    {
        QCheckBox *box;
        bool (GridView::*shown)() const;
        QString key;
    } switches[] = {
        {controller.hideNamesCheckBox(), &GridView::showsPatientNames,
         GridViewController::ShowsPatientNamesKey},
        {controller.hideEmailCheckBox(), &GridView::showsEmailButton,
         GridViewController::ShowsEmailButtonKey},
        {controller.hideSMSCheckBox(), &GridView::showsSMSButton, GridViewController::ShowsSMSButtonKey},
    };
    for (const auto &each : switches) {
        SCOPED_TRACE(each.key.toStdString());
        ASSERT_TRUE(each.box);
        EXPECT_FALSE(each.box->isChecked());
        // The first click hides the part and stores false, the second shows it and stores true.
        // Checking the stored value both times proves that switching back is remembered as well.
        each.box->click();
        EXPECT_FALSE((grid->*each.shown)());
        EXPECT_FALSE(QSettings().value(each.key).toBool());
        each.box->click();
        EXPECT_TRUE((grid->*each.shown)());
        EXPECT_TRUE(QSettings().value(each.key).toBool());
    }
    // A switch set another way shows on its check box.
    controller.setHideSMSButtonState(1);
    EXPECT_TRUE(controller.hideSMSCheckBox()->isChecked());
}

// When a rebuild fails, the user gets one alert with the text for a failed statement, and the
// boxes on screen stay as they were. The table is renamed to provoke this while the connection
// keeps working, which sets the case apart from the lost connection tested further down.
TEST_F(GridViewControllerTest, aFailedSynchronousRebuildSaysWhatFailedAndKeepsTheGrid)
{
    appointment(monday, 540, columns[0]);
    GridViewController &controller = makeGrid(monday, false);
    ASSERT_EQ(controller.gridView()->gridObjects().size(), 1);
    const quint64 before = controller.rebuildCount();
    // The connection stands, the statement fails: the execution error.
    ASSERT_TRUE(database().exec(QStringLiteral("ALTER TABLE appointment RENAME TO appointment_away")));
    ScriptedAlertPresenter alerts;
    // The answer is queued before the call, because the alert comes up during the call and needs
    // it there and then.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(controller.updateGridViewSynchronously());
    // The table gets its name back before the results are examined, since a failing ASSERT below
    // would leave the test early.
    ASSERT_TRUE(database().exec(QStringLiteral("ALTER TABLE appointment_away RENAME TO appointment")));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().constFirst().informativeText,
              LocalizedStrings::sharedInstance()->textForKey(
                  QStringLiteral("commandExecutionCouldNotBeCompleted")));
    // A failed attempt does not count as a rebuild, and the one box is still there. The last call
    // shows that nothing lasting remains of the failure.
    EXPECT_EQ(controller.rebuildCount(), before);
    EXPECT_EQ(controller.gridView()->gridObjects().size(), 1);
    EXPECT_TRUE(controller.updateGridViewSynchronously());
}

// Follows the office calendar from start to the loss of its last location: the mode it opens in,
// the look of its mode buttons, switching modes by click, and the exchange of the calendar for the
// hint and back.
TEST_F(GridViewControllerTest, theOfficeCalendarShowsTheUsersModeOrTheHintWithoutLocations)
{
    // The first two overlap in column A, 9:00 to 9:30 and 9:15 to 9:45, so the pictures saved
    // below also show boxes that share a column.
    appointment(monday, 540, columns[0]);
    appointment(monday, 555, columns[0]);
    appointment(monday.addDays(2), 600, columns[1]);
    struct Case
    {
        quint64 stored;
        bool week;
    };
    // 0 and anything above the month show the single day, and the stored
    // mode stays as it was.
    for (const Case &each : {Case {0, false}, Case {2, true}, Case {4, false}}) {
        SCOPED_TRACE(each.stored);
        preferences->setCalendarModePreference(each.stored);
        office.reset(create<OfficeCalendarViewController>());
        EXPECT_EQ(office->gridViewController()->showAsWeek(), each.week);
        EXPECT_EQ(office->currentMainView(), office->gridViewController()->view());
        EXPECT_EQ(office->calendarMode(), each.stored);
        EXPECT_EQ(preferences->calendarModePreference(), each.stored);
    }
    EXPECT_TRUE(office->modeButton(OfficeCalendarViewController::MonthMode)->isEnabled());
    // The mode pictures take the palette's text colour, and again when the
    // application turns dark.
    const auto inkOf = [&](quint64 mode) {
        QAbstractButton *button = office->modeButton(mode);
        // The icon is drawn at the size the button uses and at a pixel ratio of 1, then read pixel
        // by pixel for its darkest and lightest strong colours.
        const QImage image = button->icon().pixmap(button->iconSize(), 1.0).toImage();
        QColor darkest(Qt::white), lightest(Qt::black);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Pixels with an alpha below 200 are the soft edges of the strokes and are left
                // out of the comparison.
                if (pixel.alpha() < 200)
                    continue;
                if (pixel.lightness() < darkest.lightness())
                    darkest = pixel;
                if (pixel.lightness() > lightest.lightness())
                    lightest = pixel;
            }
        return std::pair {darkest, lightest};
    };
    const QPalette light = QApplication::palette();
    for (quint64 mode : {OfficeCalendarViewController::DayMode, OfficeCalendarViewController::WeekMode,
                         OfficeCalendarViewController::MonthMode}) {
        EXPECT_GE(office->modeButton(mode)->iconSize().height(), 16) << mode;
        // With the light palette the text is dark, so the lightest strong pixel is the one to
        // test: if even that one has the text colour, nothing lighter was drawn. With the dark
        // palette the test turns round and takes the darkest pixel.
        EXPECT_EQ(inkOf(mode).second.rgb(), light.color(QPalette::WindowText).rgb()) << mode;
    }
    QApplication::setPalette(darkPalette());
    // The widgets hear of the application's palette as events are handled.
    QCoreApplication::processEvents();
    // The same buttons are read again without building the office anew, so the pictures must have
    // been redrawn because of the palette.
    for (quint64 mode : {OfficeCalendarViewController::DayMode, OfficeCalendarViewController::WeekMode,
                         OfficeCalendarViewController::MonthMode})
        EXPECT_EQ(inkOf(mode).first.rgb(), darkPalette().color(QPalette::WindowText).rgb()) << mode;
    QApplication::setPalette(light);

    office->view()->resize(1200, 760);
    office->view()->show();
    office->setCurrentDate(monday);
    // Clicking a mode button switches the grid and stores the new mode for the user, 2 for the
    // week. This is the difference from opening, which leaves the stored value alone.
    office->modeButton(OfficeCalendarViewController::WeekMode)->click();
    EXPECT_TRUE(office->gridViewController()->showAsWeek());
    EXPECT_EQ(preferences->calendarModePreference(), 2u);
    GridViewController &controller = *office->gridViewController();
    settle(controller);
    EXPECT_EQ(office->currentMainView(), controller.view());
    EXPECT_EQ(office->currentAuxiliaryView(), controller.auxiliaryView());
    EXPECT_EQ(controller.gridView()->gridObjects().size(), 3);
    Screenshots::saveLightAndDark(office->view(), QStringLiteral("office-calendar-week"));
    office->modeButton(OfficeCalendarViewController::DayMode)->click();
    settle(controller);
    Screenshots::saveLightAndDark(office->view(), QStringLiteral("office-calendar-day"));

    // Another workstation removes the last location, then adds one.
    OtherWorkstation workstation(database());
    // The rows go in the order of their references, from the appointments and column lists to the
    // columns and last the location, so that no row is deleted while another still points at it.
    ASSERT_TRUE(
        workstation.exec(QStringLiteral("DELETE FROM appointment; DELETE FROM schedule_column_date; "
                                        "DELETE FROM schedule_column_template; DELETE FROM schedule_column; "
                                        "DELETE FROM location")))
        << workstation.errorMessage().toStdString();
    // The change comes from another connection, so the view has to switch without a call from here
    // and the check is repeated until it does. The cast gives both sides the same pointer type.
    CORVAN_TRY_COMPARE(office->currentMainView(), static_cast<QWidget *>(office->noLocationsView()));
    EXPECT_EQ(office->currentAuxiliaryView(), nullptr);
    EXPECT_EQ(
        office->noLocationsView()->string(),
        QStringLiteral("No Locations Available For The Scheduler\nDouble-Click To See The Locations Panel"));
    Screenshots::saveLightAndDark(office->view(), QStringLiteral("office-calendar-no-locations"));
    ASSERT_TRUE(workstation.exec(QStringLiteral("INSERT INTO location (name_company) VALUES ('South')")));
    // The calendar comes back as the same view object that was there before the hint, since the
    // controller reference taken earlier still supplies the expected value.
    CORVAN_TRY_COMPARE(office->currentMainView(), controller.view());
}

// Another server's data layer brings its own locations: they, not the old
// server's, decide between the calendar and the hint, both ways.
TEST_F(GridViewControllerTest, theOfficeCalendarFollowsTheLocationsOfAnotherServersDataLayer)
{
    // With one location from SetUp the office opens on its calendar. The test waits for that view
    // first, so that the hint in the first case is a real change.
    office.reset(create<OfficeCalendarViewController>());
    office->view()->resize(1000, 700);
    office->view()->show();
    CORVAN_TRY_COMPARE(office->currentMainView(), office->gridViewController()->view());
    OtherWorkstation workstation(database());
    ASSERT_TRUE(workstation.isConnected()) << workstation.errorMessage().toStdString();
    // The order matters: the first case removes the last location and expects the hint, the second
    // starts from there and expects the calendar again.
    const struct
    {
        const char *name;
        QString change;
        bool hint;
    } cases[] = {
        {"last location deleted",
         QStringLiteral("DELETE FROM appointment; DELETE FROM schedule_column_date; "
                        "DELETE FROM schedule_column_template; DELETE FROM schedule_column; "
                        "DELETE FROM location"),
         true},
        {"a location added", QStringLiteral("INSERT INTO location (name_company) VALUES ('South')"), false},
    };
    int server = 0;
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        QString error;
        CorvanQueries *elsewhere = source().connectQueries(&error);
        ASSERT_TRUE(elsewhere) << error.toStdString();
        // A new data layer is published under a new server name in each turn. The location is
        // changed only after that, so the calendar starts the turn with the state left by the turn
        // before and has to follow.
        source().publish(elsewhere, nullptr, QStringLiteral("elsewhere-%1.example:5434").arg(++server));
        ASSERT_TRUE(workstation.exec(each.change)) << workstation.errorMessage().toStdString();
        QWidget *const expected = each.hint ? static_cast<QWidget *>(office->noLocationsView())
                                            : office->gridViewController()->view();
        CORVAN_TRY_COMPARE(office->currentMainView(), expected);
        // The side panel goes with the calendar: it is missing exactly when the hint is shown.
        EXPECT_EQ(office->currentAuxiliaryView() == nullptr, each.hint);
    }
}

namespace {

// Pointer events on the controller's grid at content points, each with its
// own timestamp, so the hold before a box moves is the events' business.
struct Pointer
{
    GridView &grid;
    // The clock of the events in milliseconds. It moves only by what send adds, so the length of a
    // gesture does not depend on how fast the test runs.
    quint64 now = 50000;

    // Takes a point in the coordinates of the grid's content and subtracts the scroll offset,
    // since events arrive in those of the viewport. The offset is read for each event, as a drag
    // can scroll the grid between two of them. sendEvent calls the handler directly, so its
    // effects are there when this returns.
    void send(QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers, quint64 after)
    {
        now += after;
        const QPointF inViewport = point - QPointF(grid.scrollOffset());
        QMouseEvent event(type, inViewport, inViewport, grid.viewport()->mapToGlobal(inViewport), button,
                          buttons, modifiers);
        event.setTimestamp(now);
        QApplication::sendEvent(grid.viewport(), &event);
    }
    // The whole second before a press separates it from the gesture before, so that two clicks in
    // a row do not come close enough to be one double click.
    void press(QPointF point, Qt::KeyboardModifiers modifiers = {})
    {
        send(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, modifiers, 1000);
    }
    // A move names no button of its own but reports the left one as held, as Qt does for real
    // events. The time since the last event is given by the caller, who decides by it whether the
    // press was held long enough.
    void drag(QPointF point, quint64 after)
    {
        send(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, {}, after);
    }
    void release(QPointF point, Qt::KeyboardModifiers modifiers = {})
    {
        // On a release the left button is the cause and no longer among the held ones, so the two
        // arguments differ from those of a press.
        send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, modifiers, 10);
    }
    // A double click as a window system sends it: press, release, then the
    // second press 0.1 s later as a double-click event, release.
    void doubleClick(QPointF point)
    {
        press(point);
        release(point);
        send(QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton, {}, 100);
        release(point);
    }
    // The point at the given minute in the middle of the date's column.
    QPointF at(const QDate &date, int column, qint64 minute) const
    {
        // The column is a row ID and must be among those shown on the date, because its place on
        // the grid is looked up. The half point puts the result just below the line of the minute
        // instead of on it. The result is in content coordinates, as send expects.
        const GridColumn *gridColumn = grid.gridColumnWithDate(date, column);
        return {grid.minXForColumn(gridColumn) + grid.columnWidth() / 2, grid.yAtTime(minute) + 0.5};
    }
};

} // namespace

// Drags a real box with pointer events and checks three things for each gesture: the stored
// values, the list of columns the update touched, and the one that comes back with the rebuild.
// The last part lets another connection change the row during a drag.
TEST_F(GridViewControllerTest, movesAndResizesWriteOnlyTheChangedColumnsAndALostRaceSendsTheBoxBack)
{
    ScriptedAlertPresenter alerts; // any alert fails the test
    // The columns each update changed, as the server saw them.
    ASSERT_TRUE(database().exec(QStringLiteral(
        "CREATE TABLE test_appointment_change (row_id int, columns text);"
        "CREATE FUNCTION test_log_appointment_change() RETURNS trigger AS $$ BEGIN "
        "INSERT INTO test_appointment_change SELECT NEW.row_id, string_agg(n.key, ',' ORDER BY n.key) "
        "FROM jsonb_each(to_jsonb(NEW)) n JOIN jsonb_each(to_jsonb(OLD)) o USING (key) "
        "WHERE n.value IS DISTINCT FROM o.value AND n.key NOT IN ('date_modified', 'modified_by'); "
        "RETURN NEW; END $$ LANGUAGE plpgsql;"
        "CREATE TRIGGER test_appointment_change BEFORE UPDATE ON appointment FOR EACH ROW "
        "EXECUTE FUNCTION test_log_appointment_change()")));
    const int moved = appointment(monday, 600, columns[0]);
    GridViewController &controller = makeGrid(wednesday, true);
    GridView &gridView = *controller.gridView();
    Pointer pointer {gridView};
    CorvanAppointment key;
    key.rowID = moved;
    // The box is looked up again at each call, because a rebuild replaces it with another object.
    const auto box = [&] { return gridView.gridObjectWithAppointment(key); };
    const auto stored = [&](const char *column) {
        return database().scalar(QStringLiteral("SELECT %1 FROM appointment WHERE row_id = %2")
                                     .arg(QLatin1String(column))
                                     .arg(moved));
    };
    const auto lastChange = [&] {
        // Rows are only added to this table, so the highest physical position, ctid, belongs to
        // the latest update. The table has no column that would give the order.
        return database().scalar(QStringLiteral("SELECT columns FROM test_appointment_change ORDER BY "
                                                "ctid DESC LIMIT 1"));
    };
    ASSERT_NE(box(), nullptr);

    // Presses in the box's middle, holds, and drags by the minutes given.
    const auto gesture = [&](const QPointF &pressed, const QPointF &released) {
        // The first move goes one point and comes 200 ms after the press: it ends the hold and
        // begins the drag. The second goes to the target in one step.
        pointer.press(pressed);
        pointer.drag(pressed + QPointF(0, 1), 200);
        pointer.drag(released, 10);
        pointer.release(released);
    };

    // A written change comes back as a delivery and one rebuild; the next
    // gesture waits for it, or it would press on boxes about to be replaced.
    quint64 rebuilds = controller.rebuildCount();
    const auto rebuiltAfterTheWrite = [&] {
        // The count is compared with the one kept from the gesture before and then renewed. It
        // must therefore be called after each gesture that wrote something, or the next wait would
        // be satisfied by an old rebuild.
        CORVAN_TRY_VERIFY(controller.rebuildCount() > rebuilds);
        settle(controller);
        rebuilds = controller.rebuildCount();
    };

    // 10:00 to 10:30 in its column: the start alone. (The box snaps down to
    // five minutes: the release lies a little below the half hour.)
    gesture(pointer.at(monday, columns[0], 610), pointer.at(monday, columns[0], 642));
    EXPECT_EQ(stored("start_time"), QStringLiteral("630"));
    EXPECT_EQ(lastChange(), QStringLiteral("start_time"));
    rebuiltAfterTheWrite();
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->startTime(), 630);

    // A box handed back where it is writes nothing.
    const QString changes = count(QStringLiteral("test_appointment_change"));
    controller.gridViewEditedGridObject(&gridView, box());
    EXPECT_EQ(count(QStringLiteral("test_appointment_change")), changes);

    // Into Tuesday's second column: the date and the column too.
    gesture(pointer.at(monday, columns[0], 640), pointer.at(monday.addDays(1), columns[1], 642));
    EXPECT_EQ(stored("date"), QStringLiteral("2041-04-02"));
    EXPECT_EQ(stored("schedule_column_id"), QString::number(columns[1]));
    EXPECT_EQ(stored("start_time"), QStringLiteral("630"));
    EXPECT_EQ(lastChange(), QStringLiteral("date,schedule_column_id"));
    rebuiltAfterTheWrite();

    // Its lower edge to 11:00: the length alone.
    gesture(pointer.at(monday.addDays(1), columns[1], 659), pointer.at(monday.addDays(1), columns[1], 690));
    EXPECT_EQ(stored("duration"), QStringLiteral("60"));
    EXPECT_EQ(lastChange(), QStringLiteral("duration"));
    rebuiltAfterTheWrite();

    // Another workstation writes the notes while the box is being dragged:
    // the move matches no row and the box goes back to the stored times.
    OtherWorkstation workstation(database());
    ASSERT_TRUE(workstation.isConnected());
    // The box now covers 630 to 690. A drag from 640 to 732 would bring its start to 722, snapped
    // to 720, so a stored 630 afterwards proves that the move was not written.
    const QPointF pressed = pointer.at(monday.addDays(1), columns[1], 640);
    const QPointF later = pointer.at(monday.addDays(1), columns[1], 732);
    pointer.press(pressed);
    pointer.drag(pressed + QPointF(0, 1), 200);
    pointer.drag(later, 10);
    // The other update goes out after the drag has begun and before the release, so the row is no
    // longer the one this workstation read when the drag tries to write.
    ASSERT_TRUE(workstation.exec(
        QStringLiteral("UPDATE appointment SET notes = 'Theirs' WHERE row_id = %1").arg(moved)));
    pointer.release(later);
    EXPECT_EQ(stored("start_time"), QStringLiteral("630"));
    EXPECT_EQ(stored("notes"), QStringLiteral("Theirs"));
    settle(controller);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->startTime(), 630);
    // The other workstation's notes reach the box by way of the normal update, which may take
    // longer than the return to the old time. Hence the repeated check.
    CORVAN_TRY_COMPARE(box()->appointment()->notes, std::optional<QString>(QStringLiteral("Theirs")));
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

// Lets a box go at four places outside the grid and expects no write at all, then takes it out
// once more, brings it back and expects the move. The grid may scroll by itself during all this,
// so positions are computed again where they are needed.
TEST_F(GridViewControllerTest, aBoxLetGoBesideTheGridWritesNothingAndOneBroughtBackMoves)
{
    ScriptedAlertPresenter alerts; // any alert fails the test
    const int moved = appointment(monday, 600, columns[0]);
    GridViewController &controller = makeGrid(monday, false);
    GridView &gridView = *controller.gridView();
    Pointer pointer {gridView};
    CorvanAppointment key;
    key.rowID = moved;
    const auto box = [&] { return gridView.gridObjectWithAppointment(key); };
    // Every write, even of the same values, gives the row another xmin.
    const auto row = [&] {
        return database().scalar(
            QStringLiteral("SELECT xmin || ' ' || start_time || ' ' || schedule_column_id FROM appointment "
                           "WHERE row_id = %1")
                .arg(moved));
    };
    const QString before = row();
    const QWidget *viewport = gridView.viewport();
    const double hour = gridView.hourHeight();
    // A place in viewport coordinates, as the events carry it while the
    // pointer is over a view beside the grid, whatever the grid scrolled.
    const auto beside = [&](double x, double y) { return QPointF(x, y) + QPointF(gridView.scrollOffset()); };
    // send subtracts the scroll offset, so it is added here first; the two cancel out and the
    // viewport position arrives unchanged. The offset is read at each call because the content may
    // have scrolled since the last one.
    struct Case
    {
        const char *name;
        std::function<QPointF(QPointF pressed)> to; // in viewport coordinates
    };
    // The places are relative to the point pressed. Two of them lie an hour lower as well, so that
    // accepting the drop there would also show as a changed time, 660 instead of 600.
    const Case cases[] = {
        {"over the time ruler, an hour lower", [&](QPointF p) { return QPointF(-30, p.y() + hour); }},
        {"over the header", [&](QPointF p) { return QPointF(p.x(), -20); }},
        {"beside the right edge, an hour lower",
         [&](QPointF p) { return QPointF(viewport->width() + 40, p.y() + hour); }},
        {"below the grid", [&](QPointF p) { return QPointF(p.x(), viewport->height() + 30); }},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_NE(box(), nullptr);
        // The drag of the case before may have scrolled the box out of sight, and the press must
        // hit it inside the viewport. The positions below are taken after this, when the offset is
        // settled.
        gridView.scrollContentRectToVisible(box()->frame());
        const QPointF pressed = pointer.at(monday, columns[0], 615);
        const QPointF pressedInViewport = pressed - QPointF(gridView.scrollOffset());
        pointer.press(pressed);
        pointer.drag(pressed + QPointF(0, 1), 200);
        const QPointF out = each.to(pressedInViewport);
        // The pointer first goes half the way up or down while still in the column, so the box is
        // already being dragged when the pointer leaves the grid.
        pointer.drag(beside(pressedInViewport.x(), (pressedInViewport.y() + out.y()) / 2), 10);
        pointer.drag(beside(out.x(), out.y()), 10);
        // The drag timer scrolls on while the pointer rests there.
        QTest::qWait(350);
        // The box never leaves its column for one the pointer is not over.
        EXPECT_EQ(box()->gridColumn().get(), gridView.gridColumnWithDate(monday, columns[0]));
        pointer.release(beside(out.x(), out.y()));
        settle(controller);
        // The row's text includes its xmin, so this also rules out a write that put the same
        // values back.
        EXPECT_EQ(row(), before);
        ASSERT_NE(box(), nullptr);
        EXPECT_EQ(box()->startTime(), 600);
        EXPECT_EQ(box()->gridColumn().get(), gridView.gridColumnWithDate(monday, columns[0]));
    }

    // Taken out and brought back into the grid, it moves to the place it is
    // let go at.
    gridView.scrollContentRectToVisible(box()->frame());
    const QPointF pressed = pointer.at(monday, columns[0], 615);
    pointer.press(pressed);
    pointer.drag(pressed + QPointF(0, 1), 200);
    // This goes over the time ruler and an hour lower, like the first case, but without letting
    // go.
    pointer.drag(beside(-30, pressed.y() - gridView.scrollOffset().y() + hour), 10);
    // From the press at 615 to 675 are 60 minutes, so the box moves from 600 to 660, and from A to
    // B. The row is read straight after the release, without waiting, because the write happens
    // while the release is handled.
    const QPointF back = pointer.at(monday, columns[1], 675);
    pointer.drag(back, 10);
    pointer.release(back);
    EXPECT_EQ(database().scalar(
                  QStringLiteral(
                      "SELECT start_time || ' ' || schedule_column_id FROM appointment WHERE row_id = %1")
                      .arg(moved)),
              QStringLiteral("660 %1").arg(columns[1]));
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

// Covers the ways to change an appointment's state without moving it: a shift-click steps through
// the statuses, the menu sets one, and the Delete key asks first. What happens on Delete depends
// on whether a quote refers to the appointment.
TEST_F(GridViewControllerTest, statusesCycleOrComeFromTheMenuAndDeletionAsksBeforeTrashing)
{
    ScriptedAlertPresenter alerts;
    const int plain = appointment(monday, 540, columns[0]);
    const int quoted = appointment(monday, 600, columns[1]);
    const int trashed = appointment(monday, 660, columns[0], true);
    // The three rows cover the ends of the cycle: 8 is the last status, NULL is none at all, and
    // the trashed row keeps the table's default. The quote refers to the second row, which changes
    // how that one is deleted below.
    ASSERT_TRUE(database().exec(QStringLiteral("UPDATE appointment SET status = 8 WHERE row_id = %1; "
                                               "UPDATE appointment SET status = NULL WHERE row_id = %2; "
                                               "INSERT INTO quote (appointment_id) VALUES (%2)")
                                    .arg(plain)
                                    .arg(quoted)));
    GridViewController &controller = makeGrid(monday, false);
    controller.setShowTrashedAppointments(true);
    settle(controller);
    GridView &gridView = *controller.gridView();
    Pointer pointer {gridView};
    const auto box = [&](int rowID) {
        CorvanAppointment key;
        key.rowID = rowID;
        return gridView.gridObjectWithAppointment(key);
    };
    const auto status = [&](int rowID) {
        return database().scalar(
            QStringLiteral("SELECT status FROM appointment WHERE row_id = %1").arg(rowID));
    };

    // Shift-clicks: 8 becomes 1, none becomes 1, then 2; a trashed one keeps
    // its status.
    struct Click
    {
        int rowID;
        const char *after;
    };
    for (const Click &click :
         {Click {plain, "1"}, Click {quoted, "1"}, Click {quoted, "2"}, Click {trashed, "1"}}) {
        // The status is read directly after the release, then the grid settles so that the next
        // click meets a rebuilt box. The second row is clicked twice in a row, which depends on
        // the first result having reached its box.
        ASSERT_NE(box(click.rowID), nullptr);
        const QPointF point = box(click.rowID)->frame().center();
        pointer.press(point, Qt::ShiftModifier);
        pointer.release(point, Qt::ShiftModifier);
        EXPECT_EQ(status(click.rowID), QLatin1String(click.after)) << click.rowID;
        settle(controller);
    }

    // The menu names the eight statuses in order, then the new appointment;
    // its choice is written to the selected box. A trashed appointment has
    // no statuses to offer, only the new appointment.
    gridView.setSelectedObject(box(plain));
    std::unique_ptr<QMenu> menu(controller.gridViewStatusMenuForGridObject(&gridView, box(plain)));
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (QAction *action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, QStringList({"Unconfirmed", "Confirmed", "In Progress", "Completed", "Missed",
                                   "Rescheduled", "Cancelled", "Message Left", "", "New Appointment..."}));
    // The action at place 4 is "Missed", and the stored number is one more than the place: 5. The
    // empty title at place 8 in the list above is the separator.
    menu->actions().at(4)->trigger();
    EXPECT_EQ(status(plain), QStringLiteral("5"));
    std::unique_ptr<QMenu> trashedMenu(controller.gridViewStatusMenuForGridObject(&gridView, box(trashed)));
    ASSERT_NE(trashedMenu, nullptr);
    ASSERT_EQ(trashedMenu->actions().size(), 1);
    EXPECT_EQ(trashedMenu->actions().first()->text(), QStringLiteral("New Appointment..."));
    settle(controller);

    // Delete: Cancel keeps it; Delete sends it to the trash; a quote's
    // appointment is asked about as such.
    const auto deleteBox = [&](int rowID, int answer) {
        // The box is selected and the answer queued before the key goes to the viewport, since
        // Delete acts on the selection and the alert takes its answer as soon as it comes up.
        gridView.setSelectedObject(box(rowID));
        alerts.answerNext(answer);
        QTest::keyClick(gridView.viewport(), Qt::Key_Delete);
        CORVAN_TRY_VERIFY(alerts.alerts().size() > 0);
        QTest::qWait(50);
    };
    // The second button is Cancel, so the question was asked but the row stays out of the trash.
    // PostgreSQL gives a boolean as the text f or t.
    deleteBox(plain, AlertPresenter::FirstButtonReturn + 1);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Delete Appointment"));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT trash FROM appointment WHERE row_id = %1").arg(plain)),
              QStringLiteral("f"));
    deleteBox(plain, AlertPresenter::FirstButtonReturn);
    CORVAN_TRY_COMPARE(
        database().scalar(QStringLiteral("SELECT trash FROM appointment WHERE row_id = %1").arg(plain)),
        QStringLiteral("t"));
    settle(controller);
    // A quote's appointment goes for good at once; the quote stays, no
    // longer booked.
    const QString unbooked = QStringLiteral("SELECT count(*) FROM quote WHERE appointment_id IS NULL");
    // The number is taken before the deletion so that the test needs just the difference: one more
    // quote without an appointment. That also shows that the quote was kept and not deleted along
    // with the row.
    const int unbookedBefore = database().scalar(unbooked).toInt();
    deleteBox(quoted, AlertPresenter::FirstButtonReturn);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Delete Quote Appointment"));
    CORVAN_TRY_COMPARE(
        database().scalar(QStringLiteral("SELECT count(*) FROM appointment WHERE row_id = %1").arg(quoted)),
        QStringLiteral("0"));
    EXPECT_EQ(database().scalar(unbooked).toInt(), unbookedBefore + 1);
}

// The main window's person selection, as the program lends it.
class FollowedPatient : public InstalledHost<PersonSearchHost>
{
public:
    // The row IDs in the order in which the grid asked for them. No person, or one without an ID,
    // is recorded as 0, so such a call would show in the list as well.
    QList<qint64> selected;
    void updateMainViewPersonSelectionTo(const std::optional<CorvanPerson> &person) override
    {
        selected.append(person ? person->rowID.value_or(0) : 0);
    }
};

// Two parts share one grid. The first follows the appointment well through selections and date
// changes; the second opens the editor sheet and checks that changes from elsewhere wait until it
// closes, and that a sheet which fails to open holds nothing back.
TEST_F(GridViewControllerTest, theWellHoldsTheSelectionAndTheEditorSheetHoldsRebuildsUntilItCloses)
{
    const int first = appointment(monday, 540, columns[0]);
    const int second = appointment(monday, 600, columns[1]);
    const int patient = number(
        QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Ida', 'Moss') RETURNING row_id"));
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE appointment SET patient_id = %1 WHERE row_id = %2").arg(patient).arg(second)));
    FollowedPatient mainWindow;
    GridViewController &controller = makeGrid(monday, false);
    GridView &gridView = *controller.gridView();
    AppointmentWell *well = controller.appointmentWell();
    ASSERT_NE(well, nullptr);
    EXPECT_TRUE(controller.appointmentWellSpace()->isAncestorOf(well));
    CorvanAppointment key;
    key.rowID = first;
    gridView.setSelectedObject(gridView.gridObjectWithAppointment(key));
    ASSERT_TRUE(well->appointment());
    EXPECT_EQ(well->appointment()->rowID, first);
    // Another date keeps the well; a double click on it comes back.
    controller.setCurrentDate(monday.addDays(1), true);
    EXPECT_EQ(well->appointment()->rowID, first);
    // The first double click only goes back to the appointment's date. The second one, with the
    // date already shown, selects its box.
    controller.appointmentWellDoubleClicked(well);
    settle(controller);
    EXPECT_EQ(controller.currentDate(), monday);
    controller.appointmentWellDoubleClicked(well);
    ASSERT_NE(gridView.selectedObject(), nullptr);
    EXPECT_EQ(gridView.selectedObject()->appointment()->rowID, first);
    // Clearing the selection directly empties the well, unlike the change of date above.
    gridView.setSelectedObject(nullptr);
    EXPECT_FALSE(well->appointment());

    // A double click on a box runs the editor as a sheet; a remote change
    // meanwhile waits for it to close.
    Pointer pointer {gridView};
    key.rowID = second;
    pointer.doubleClick(gridView.gridObjectWithAppointment(key)->frame().center());
    AppointmentEditorPanelController *editor = controller.appointmentEditorPanelController();
    CORVAN_TRY_VERIFY(editor->window()->isVisible());
    EXPECT_TRUE(controller.isBusyEditing());
    ASSERT_TRUE(editor->currentAppointment());
    EXPECT_EQ(editor->currentAppointment()->rowID, second);
    // The main window follows to the appointment's patient.
    EXPECT_EQ(mainWindow.selected, QList<qint64>({patient}));
    OtherWorkstation workstation(database());
    const quint64 before = controller.rebuildCount();
    ASSERT_TRUE(workstation.exec(
        QStringLiteral("UPDATE appointment SET start_time = 700 WHERE row_id = %1").arg(first)));
    // The change has arrived and is marked, but the count stays: this is the state between a
    // notice and its rebuild, which the open sheet prolongs.
    CORVAN_TRY_VERIFY(controller.needsReload());
    EXPECT_EQ(controller.rebuildCount(), before);
    editor->closeWithCode(0);
    EXPECT_FALSE(controller.isBusyEditing());
    // Closing the sheet releases the held rebuild, and it runs once.
    CORVAN_TRY_COMPARE(controller.rebuildCount(), before + 1);

    // A sheet that cannot open (its panel already on screen) leaves the
    // grid free: the busy state clears and rebuilds go on.
    editor->showWindow();
    pointer.doubleClick(gridView.gridObjectWithAppointment(key)->frame().center());
    EXPECT_FALSE(controller.isBusyEditing());
    ASSERT_TRUE(workstation.exec(
        QStringLiteral("UPDATE appointment SET start_time = 720 WHERE row_id = %1").arg(first)));
    CORVAN_TRY_VERIFY(controller.rebuildCount() > before + 1);
    editor->closeWithCode(0);
}

// The grid stands on Monday without trash and is asked for a trashed appointment of Wednesday.
// Both the date and the trash switch have to change, or the box could not be shown.
TEST_F(GridViewControllerTest, showingAnAppointmentGoesToItsDateAndATrashedOneTurnsOnTheTrash)
{
    const int trashed = appointment(wednesday, 900, columns[0], true);
    GridViewController &controller = makeGrid(monday, false);
    ASSERT_FALSE(controller.showTrashedAppointments());
    // The row ID, the date and the trash flag are what is filled in, so these three are enough to
    // find the box.
    CorvanAppointment shown;
    shown.rowID = trashed;
    shown.date = wednesday;
    shown.trash = true;
    controller.showAppointment(shown);
    EXPECT_EQ(controller.currentDate(), wednesday);
    EXPECT_TRUE(controller.showTrashedAppointments());
    // The box is looked up without waiting, so it must be on the grid by the time showAppointment
    // returns.
    EXPECT_NE(controller.gridView()->gridObjectWithAppointment(shown), nullptr);
}

// The calendar settings the program was asked to open, by date.
class SettingsOpened : public InstalledHost<CalendarHost>
{
public:
    // Dates in the order of the requests. An empty entry would mean that the settings were opened
    // without a date; neither comparison below expects one.
    QList<std::optional<QDate>> dates;
    void showCalendarSettingsForDate(const std::optional<QDate> &date) override { dates.append(date); }
};

// In the week a header belongs to a date only through its column, so a click between columns has
// none to offer. In the day view there is a single date, and it is used even without a column.
TEST_F(GridViewControllerTest, aDoubleClickOnTheHeaderOpensTheSettingsOfItsDateOnlyOverAColumn)
{
    SettingsOpened program;
    GridViewController &controller = makeGrid(wednesday, true);
    GridView &gridView = *controller.gridView();
    GridColumn *tuesday = gridView.gridColumnWithDate(monday.addDays(1), columns[0]);
    ASSERT_NE(tuesday, nullptr);
    controller.gridViewColumnHeaderDoubleClicked(&gridView, tuesday);
    controller.gridViewColumnHeaderDoubleClicked(&gridView, nullptr); // between columns: nothing
    // Two calls were made and one date arrived, so the call with the null column did nothing.
    EXPECT_EQ(program.dates, (QList<std::optional<QDate>> {monday.addDays(1)}));
    // The day view's settings are its day's, wherever the click fell.
    controller.setShowAsWeek(false);
    settle(controller);
    controller.gridViewColumnHeaderDoubleClicked(&gridView, nullptr);
    EXPECT_EQ(program.dates, (QList<std::optional<QDate>> {monday.addDays(1), wednesday}));
}

// The session of the controller's data layer is ended from another connection, and the next thing
// the controller does is switch to the week. The alert must name the missing connection and not a
// failed statement.
TEST_F(GridViewControllerTest, aConnectionLostDuringTheSwitchToTheWeekIsToldAsSuch)
{
    ScriptedAlertPresenter alerts;
    GridViewController &controller = makeGrid(monday, false);
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected()) << qPrintable(other.errorMessage());
    CorvanQueries *queries = source().queriesInstance();
    ASSERT_NE(queries, nullptr);
    // The process ID of the server's backend for exactly this connection. It is read from libpq
    // while the connection still stands, and ending that process leaves the second connection
    // alone.
    const QString backend = QString::number(PQbackendPID(queries->session()->connection()));
    ASSERT_TRUE(other.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend)));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    controller.setShowAsWeek(true);
    // Switching to the week needs several things from the server, yet the user is told once.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).informativeText,
              LocalizedStrings::sharedInstance()->textForKey(
                  QStringLiteral("commandCouldNotBeCompletedBecauseOfNoConnection")));
}

// Makes a new appointment from an existing one through the last entry of the status menu, first
// cancelled, then accepted. The copy keeps the patient and the reason but starts as unconfirmed,
// and the box placed for it must be gone in both cases once the grid has settled.
TEST_F(GridViewControllerTest, aNewAppointmentFromTheStatusMenuIsBookedUnconfirmedAndLeavesNoBoxBehind)
{
    const int patient = number(
        QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Ida', 'Moss') RETURNING row_id"));
    const int treated = appointment(monday, 600, columns[0]);
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE appointment SET status = 3, patient_id = %1, reason = "
                                       "'Filling', staff_id = (SELECT row_id FROM staff WHERE user_name = "
                                       "'kim') WHERE row_id = %2")
                            .arg(patient)
                            .arg(treated)));
    // The panel is one shared instance, the same one the controller opens, so the test can read
    // and operate it through this pointer. The loop below relies on its being closed again at the
    // end of each turn.
    auto *sheet = KRWindowController::sharedInstance<AppointmentInsertPanelController>();
    follow(sheet);
    follow(sheet->window());
    GridViewController &controller = makeGrid(monday, false);
    GridView &gridView = *controller.gridView();
    CorvanAppointment key;
    key.rowID = treated;
    // The boxes on the grid: "row ID:status", an unsaved one as "new".
    const auto boxes = [&] {
        // An unsaved box would add "new" to the list, so comparing the list also proves that none
        // stayed behind. The list is sorted because the order of the boxes on the grid does not
        // matter here.
        QStringList shown;
        for (const auto &object : gridView.gridObjects())
            shown.append(object->appointment() && object->appointment()->rowID
                             ? QStringLiteral("%1:%2")
                                   .arg(*object->appointment()->rowID)
                                   .arg(object->appointment()->status.value_or(0))
                             : QStringLiteral("new"));
        shown.sort();
        return shown;
    };
    for (const int code : {0, 1}) {
        SCOPED_TRACE(code);
        // The box is selected in each turn, since the grid was rebuilt or changed since the last
        // one.
        gridView.setSelectedObject(gridView.gridObjectWithAppointment(key));
        std::unique_ptr<QMenu> menu(
            controller.gridViewStatusMenuForGridObject(&gridView, gridView.gridObjectWithAppointment(key)));
        ASSERT_TRUE(menu);
        menu->actions().constLast()->trigger();
        ASSERT_TRUE(sheet->window()->isVisible());
        ASSERT_TRUE(sheet->appointment());
        // The original has status 3. The copy starts at 1, while patient and reason are taken
        // over.
        EXPECT_EQ(sheet->appointment()->status, 1);
        EXPECT_EQ(sheet->appointment()->patientID, patient);
        EXPECT_EQ(sheet->appointment()->reason, QStringLiteral("Filling"));
        if (code == 0) {
            sheet->closeWithCode(0);
        } else {
            // The button may not be usable at once while the sheet is still completing its data,
            // so the test waits before clicking.
            CORVAN_TRY_VERIFY(sheet->acceptButton()->isEnabled());
            sheet->acceptButton()->click();
        }
        EXPECT_FALSE(sheet->window()->isVisible());
        settle(controller);
    }
    // The original is left out by its ID and has another status besides. Finding a row shows that
    // the accepted turn stored one.
    const QString booked = database().scalar(
        QStringLiteral("SELECT row_id FROM appointment WHERE row_id <> %1 AND patient_id = %2 AND status = 1")
            .arg(treated)
            .arg(patient));
    ASSERT_FALSE(booked.isEmpty());
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT status FROM appointment WHERE row_id = %1").arg(treated)),
        QStringLiteral("3"));
    // Two boxes after both turns: the original still at status 3 and the stored copy at 1. A box
    // left from the cancelled turn would make a third.
    EXPECT_EQ(boxes(), (QStringList {QStringLiteral("%1:3").arg(treated), booked + QStringLiteral(":1")}));
}

// The copy saved for another patient on another day leaves only the
// original on the shown day: the box it was placed in goes with the sheet.
TEST_F(GridViewControllerTest, aNewAppointmentSavedForAnotherDayLeavesNoBoxOnTheShownDay)
{
    // Two patients are needed because the copy is saved for the second one; its row can then be
    // found by patient alone.
    const int patient = number(
        QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Ida', 'Moss') RETURNING row_id"));
    const int other = number(
        QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Ada', 'Berg') RETURNING row_id"));
    const int original = appointment(monday, 600, columns[0]);
    ASSERT_TRUE(database().exec(QStringLiteral("UPDATE appointment SET patient_id = %1, reason = 'Filling', "
                                               "staff_id = (SELECT row_id FROM staff WHERE user_name = "
                                               "'kim') WHERE row_id = %2")
                                    .arg(patient)
                                    .arg(original)));
    auto *sheet = KRWindowController::sharedInstance<AppointmentInsertPanelController>();
    follow(sheet);
    follow(sheet->window());
    GridViewController &controller = makeGrid(monday, false);
    GridView &gridView = *controller.gridView();
    CorvanAppointment key;
    key.rowID = original;
    gridView.setSelectedObject(gridView.gridObjectWithAppointment(key));
    std::unique_ptr<QMenu> menu(
        controller.gridViewStatusMenuForGridObject(&gridView, gridView.gridObjectWithAppointment(key)));
    ASSERT_TRUE(menu);
    menu->actions().constLast()->trigger();
    ASSERT_TRUE(sheet->window()->isVisible());
    // While the sheet is open the grid holds the original and the box placed for the copy. The
    // second one is what must disappear later.
    EXPECT_EQ(gridView.gridObjects().size(), 2);

    CorvanPerson someoneElse;
    someoneElse.rowID = other;
    // Patient and date are changed in the sheet, after the box was placed on Monday. The box on
    // the grid therefore no longer stands where the appointment will be stored.
    sheet->setCurrentPerson(someoneElse);
    sheet->setDateAndStartTime(wednesday, QTime(11, 0));
    CORVAN_TRY_VERIFY(sheet->acceptButton()->isEnabled());
    sheet->acceptButton()->click();
    EXPECT_FALSE(sheet->window()->isVisible());
    settle(controller);
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT date FROM appointment WHERE patient_id = %1").arg(other)),
        wednesday.toString(Qt::ISODate));
    // Wednesday is not shown, so the new row has no box here, and the one that remains has to be
    // the original.
    ASSERT_EQ(gridView.gridObjects().size(), 1);
    ASSERT_TRUE(gridView.gridObjects().first()->appointment());
    EXPECT_EQ(gridView.gridObjects().first()->appointment()->rowID, original);
}

// The patient shown in the main window, as the program lends it.
class ShownPatient : public InstalledHost<CalendarHost>
{
public:
    // The test sets this before the grid asks. An empty value would mean that no patient is shown.
    std::optional<CorvanPerson> person;
    std::optional<CorvanPerson> currentPerson() const override { return person; }
};

// Draws a box by double-clicking empty space and follows it to both ends. Cancelled, it vanishes
// and nothing is stored; accepted, it is replaced by the box of the stored row, so that the grid
// gains one box and not two.
TEST_F(GridViewControllerTest, aBoxDrawnInEmptySpaceOpensTheEntrySheetForTheShownPatientUntilItCloses)
{
    const int doctor = number(QStringLiteral("SELECT row_id FROM staff WHERE user_name = 'kim'"));
    ShownPatient shown;
    shown.person = CorvanPerson();
    shown.person->rowID = number(
        QStringLiteral("INSERT INTO person (name_first, name_last, doctor_id) VALUES ('Ada', 'Moss', %1) "
                       "RETURNING row_id")
            .arg(doctor));
    // The doctor is set on the person in memory as well as in the row. The sheet is expected to
    // open with this doctor as the appointment's staff member.
    shown.person->doctorID = doctor;
    auto *sheet = KRWindowController::sharedInstance<AppointmentInsertPanelController>();
    follow(sheet);
    follow(sheet->window());
    GridViewController &controller = makeGrid(monday, false);
    GridView &gridView = *controller.gridView();
    Pointer pointer {gridView};
    // No appointment was stored, so this is 0 and the counts below are the boxes drawn by the
    // test.
    const qsizetype boxes = gridView.gridObjects().size();

    // A double click in empty space: the sheet opens on the new box.
    pointer.doubleClick(pointer.at(monday, columns[1], 600));
    CORVAN_TRY_VERIFY(sheet->window()->isVisible());
    EXPECT_TRUE(controller.isBusyEditing());
    EXPECT_EQ(gridView.gridObjects().size(), boxes + 1);
    ASSERT_TRUE(sheet->appointment());
    // A reference into the sheet's own appointment, good for the checks that follow and not used
    // after the sheet is cancelled.
    const CorvanAppointment &placed = *sheet->appointment();
    EXPECT_EQ(placed.patientID, shown.person->rowID);
    EXPECT_EQ(placed.staffID, doctor);
    EXPECT_EQ(placed.date, monday);
    EXPECT_EQ(placed.startTime, 600);
    EXPECT_GT(placed.duration.value_or(0), 0);
    EXPECT_EQ(placed.scheduleColumnID, columns[1]);
    EXPECT_EQ(placed.status, 1);
    // The row does not exist yet, so the appointment has no ID.
    EXPECT_FALSE(placed.rowID.has_value());
    // The staff member's record is fetched after the sheet has opened. The second round waits for
    // it as well before it uses the accept button.
    CORVAN_TRY_VERIFY(sheet->fetchedStaff().has_value());
    EXPECT_TRUE(sheet->patientButtonState());

    // Cancelled: the box goes and the grid is free again.
    sheet->cancelButton()->click();
    EXPECT_FALSE(controller.isBusyEditing());
    EXPECT_EQ(gridView.gridObjects().size(), boxes);

    // Accepted: stored, and the rebuild shows it from the database.
    pointer.doubleClick(pointer.at(monday, columns[1], 660));
    CORVAN_TRY_VERIFY(sheet->window()->isVisible() && sheet->fetchedStaff().has_value());
    sheet->setReason(QStringLiteral("Checkup"));
    ASSERT_TRUE(sheet->acceptButton()->isEnabled());
    sheet->acceptButton()->click();
    EXPECT_FALSE(sheet->window()->isVisible());
    EXPECT_FALSE(controller.isBusyEditing());
    const QString stored = database().scalar(
        QStringLiteral("SELECT row_id FROM appointment WHERE patient_id = %1 AND start_time = 660 "
                       "AND date = '%2' AND schedule_column_id = %3")
            .arg(*shown.person->rowID)
            .arg(monday.toString(Qt::ISODate))
            .arg(columns[1]));
    ASSERT_FALSE(stored.isEmpty());
    CorvanAppointment key;
    key.rowID = stored.toInt();
    CORVAN_TRY_VERIFY(gridView.gridObjectWithAppointment(key) != nullptr);
    settle(controller);
    // The drawn box and the stored one would make two. One more than at the start means that the
    // drawn box was removed.
    EXPECT_EQ(gridView.gridObjects().size(), boxes + 1);
}

// Places appointments by a direct call instead of the pointer, which allows cases a click cannot
// make: a missing field, or a column that the day does not show. The last part repeats the call
// while the sheet is already open.
TEST_F(GridViewControllerTest, aPlacedAppointmentSwitchesItsColumnOnAndASheetThatCannotOpenLeavesTheGridFree)
{
    CountingBeeper beeper;
    auto *sheet = KRWindowController::sharedInstance<AppointmentInsertPanelController>();
    follow(sheet);
    follow(sheet->window());
    GridViewController &controller = makeGrid(monday, false);
    GridView &gridView = *controller.gridView();
    // C is not in Monday's schedule.
    ASSERT_EQ(gridView.gridColumnWithDate(monday, columns[2]), nullptr);

    CorvanAppointment appointment;
    appointment.date = monday;
    appointment.startTime = 700;
    appointment.duration = 45;
    appointment.scheduleColumnID = columns[2];
    // Incomplete ones are refused with a beep and place nothing.
    const auto without = [&](auto field) {
        CorvanAppointment incomplete = appointment;
        incomplete.*field = std::nullopt;
        return incomplete;
    };
    const qsizetype boxes = gridView.gridObjects().size();
    for (const CorvanAppointment &incomplete :
         {without(&CorvanAppointment::date), without(&CorvanAppointment::startTime),
          without(&CorvanAppointment::duration), without(&CorvanAppointment::scheduleColumnID)})
        controller.addAndShowEntryPanelNewAppointment(incomplete, std::nullopt);
    // Four incomplete appointments give four beeps, one for each field that is required.
    EXPECT_EQ(beeper.beeps(), 4);
    EXPECT_FALSE(sheet->window()->isVisible());
    EXPECT_EQ(gridView.gridObjects().size(), boxes);

    controller.addAndShowEntryPanelNewAppointment(appointment, std::nullopt);
    ASSERT_TRUE(sheet->window()->isVisible());
    // Column C was not part of Monday before and is there now, because the box needs somewhere to
    // stand.
    EXPECT_NE(gridView.gridColumnWithDate(monday, columns[2]), nullptr);
    // Stored for every workstation: C listed, or (C being the only one
    // closed) no list at all, which opens every column.
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM schedule_column_date WHERE "
                                               "date = '%1') OR EXISTS (SELECT 1 FROM schedule_column_date "
                                               "WHERE date = '%1' AND schedule_column_id = %2)")
                                    .arg(monday.toString(Qt::ISODate))
                                    .arg(columns[2])),
              QStringLiteral("t"));
    EXPECT_EQ(sheet->appointment()->status, 1);
    EXPECT_EQ(sheet->appointment()->startTime, 700);
    EXPECT_TRUE(controller.isBusyEditing());
    // Counted while the sheet is open, so it includes the placed box. After the sheet closes there
    // must be one less, here and in the second round.
    const qsizetype placed = gridView.gridObjects().size();
    sheet->closeWithCode(0);
    EXPECT_FALSE(controller.isBusyEditing());
    EXPECT_EQ(gridView.gridObjects().size(), placed - 1);

    // The sheet already on screen: the new box goes at once, the grid is not
    // held, and the rebuild that waited runs.
    sheet->showWindow();
    // Read before the second call. The insert from the other workstation then has to bring a
    // rebuild even though the sheet's window is still visible, which shows that a failed opening
    // holds nothing back.
    const quint64 before = controller.rebuildCount();
    controller.addAndShowEntryPanelNewAppointment(appointment, std::nullopt);
    EXPECT_FALSE(controller.isBusyEditing());
    EXPECT_EQ(gridView.gridObjects().size(), placed - 1);
    OtherWorkstation workstation(database());
    ASSERT_TRUE(workstation.exec(QStringLiteral("INSERT INTO appointment (date, start_time, duration, "
                                                "schedule_column_id) VALUES ('%1', 800, 30, %2)")
                                     .arg(monday.toString(Qt::ISODate))
                                     .arg(columns[0])));
    CORVAN_TRY_VERIFY(controller.rebuildCount() > before);
    sheet->closeWithCode(0);
}

namespace {

// Synthetic drags over the grid's content: each step is the event the
// system would deliver, at a content point; answers are the drop actions.
struct Dragging
{
    GridView &grid;

    // Drag events carry whole pixels, so the content point is turned into a viewport position and
    // rounded.
    QPoint inViewport(QPointF point) const { return (point - QPointF(grid.scrollOffset())).toPoint(); }
    // Offers linking and copying together and returns what the grid chose. An event that was not
    // accepted gives IgnoreAction, whatever action it still carries. The event only points to the
    // data, which has to stay with the caller.
    Qt::DropAction enter(const QMimeData &data, QPointF point)
    {
        QDragEnterEvent event(inViewport(point), Qt::LinkAction | Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(grid.viewport(), &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
    Qt::DropAction move(const QMimeData &data, QPointF point)
    {
        QDragMoveEvent event(inViewport(point), Qt::LinkAction | Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(grid.viewport(), &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
    // The result says whether the drop was accepted, not whether something was written: a recall
    // without a duration is accepted below and stores nothing.
    bool drop(const QMimeData &data, QPointF point)
    {
        QDropEvent event(QPointF(inViewport(point)), Qt::LinkAction | Qt::CopyAction, &data, Qt::LeftButton,
                         {});
        QApplication::sendEvent(grid.viewport(), &event);
        return event.isAccepted();
    }
    void leave()
    {
        QDragLeaveEvent event;
        QApplication::sendEvent(grid.viewport(), &event);
    }
    // Enter, one step and the drop at the same point.
    bool dropAt(const QMimeData &data, QPointF point)
    {
        // The answers to the first two steps are ignored; a test that cares about them calls enter
        // and move itself.
        enter(data, point);
        move(data, point);
        return drop(data, point);
    }
};

QMimeData *payload(const QString &type, const QByteArray &bytes)
{
    // The caller owns the result. The bytes are set as they are, so a test can put data of the
    // wrong kind under a known type.
    auto *data = new QMimeData;
    data->setData(type, bytes);
    return data;
}

// The import panels as the shell opens them: what each was asked for.
class ImportPanels : public InstalledHost<ChartHost>
{
public:
    // Each entry is the name of the panel and the request it got. Returning true tells the grid
    // that the panel was opened.
    QList<std::pair<QString, ImportRequest>> opened;
    bool openHistoryImportPanel(const ImportRequest &request) override
    {
        opened.append({QStringLiteral("history"), request});
        return true;
    }
    bool openMediaImportPanel(const ImportRequest &request) override
    {
        opened.append({QStringLiteral("media"), request});
        return true;
    }
};

} // namespace

// Runs drags of appointments over the grid: the shown one, one from another day, and a list that
// must be refused. After each refusal both the boxes and the stored rows are compared, so a change
// in either place is noticed.
TEST_F(GridViewControllerTest, droppedAppointmentsMoveTheirBoxAndForgedTrashedOrOwnDragsChangeNothing)
{
    const int shown = appointment(monday, 540, columns[0]);
    const int elsewhere = appointment(monday.addDays(1), 600, columns[0]);
    GridViewController &controller = makeGrid(monday, false);
    GridView &gridView = *controller.gridView();
    GridContentView *content = gridView.gridContentView();
    Pointer pointer {gridView};
    Dragging dragging {gridView};
    ASSERT_EQ(gridView.gridObjects().size(), 1);
    // Reads the appointment through the program's own queries, so that the dragged data is what a
    // real drag would carry. The row must exist, as the first result is used without a check.
    const auto stored = [this](int rowID) {
        return *source()
                    .queriesInstance()
                    ->typedAppointmentWithRowID(rowID, false)
                    .execute()
                    .value()
                    .first()
                    ->appointment();
    };
    const auto row = [this](int rowID) {
        return database().scalar(
            QStringLiteral("SELECT date || ' ' || start_time || ' ' || schedule_column_id FROM appointment "
                           "WHERE row_id = %1")
                .arg(rowID));
    };
    const QString shownBefore = row(shown), elsewhereBefore = row(elsewhere);

    // The shown appointment hovers as its own box, which goes back to its
    // column and time when the drag leaves.
    std::unique_ptr<QMimeData> own(AppointmentPasteboard::mimeDataWithAppointment(stored(shown)));
    EXPECT_EQ(dragging.enter(*own, pointer.at(monday, columns[1], 700)), Qt::LinkAction);
    // The appointment already has a box, so the drag takes that one along instead of adding a
    // second.
    EXPECT_EQ(gridView.gridObjects().size(), 1);
    GridObject *box = gridView.gridObjectWithAppointment(stored(shown));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(content->dragObject().get(), box);
    EXPECT_EQ(box->gridColumn().get(), gridView.gridColumnWithDate(monday, columns[1]));
    dragging.leave();
    EXPECT_EQ(content->state(), GridContentView::StateIdle);
    EXPECT_EQ(box->gridColumn().get(), gridView.gridColumnWithDate(monday, columns[0]));
    EXPECT_EQ(box->startTime(), 540);
    Screenshots::saveLightAndDark(controller.view(), QStringLiteral("grid-drop-left"));

    // Another day's appointment comes as a new box centred on the pointer
    // (30 minutes around 10:15) and, dropped, moves to the date, column and
    // time of the drop; the box of the drop leaves at once, the rebuild
    // shows the stored one.
    std::unique_ptr<QMimeData> other(AppointmentPasteboard::mimeDataWithAppointment(stored(elsewhere)));
    // The pointer is at 615 and the box is 30 minutes long, so it reaches 15 minutes to either
    // side and starts at 600.
    const QPointF place = pointer.at(monday, columns[1], 615);
    EXPECT_EQ(dragging.enter(*other, place), Qt::LinkAction);
    ASSERT_EQ(gridView.gridObjects().size(), 2);
    ASSERT_TRUE(content->dragObject());
    EXPECT_EQ(content->dragObject()->startTime(), 600);
    EXPECT_EQ(content->dragObject()->duration(), 30);
    EXPECT_TRUE(content->dragIsValid());
    Screenshots::saveLightAndDark(controller.view(), QStringLiteral("grid-drop"));
    EXPECT_EQ(dragging.move(*other, place), Qt::LinkAction);
    EXPECT_TRUE(dragging.drop(*other, place));
    EXPECT_EQ(content->state(), GridContentView::StateIdle);
    EXPECT_FALSE(content->dragObject());
    // The row was on Tuesday at 600 in A and is now on Monday at 600 in B. The time is the same by
    // the choice of the drop point; the date and the column have changed.
    EXPECT_EQ(row(elsewhere), QStringLiteral("%1 600 %2").arg(monday.toString(Qt::ISODate)).arg(columns[1]));
    CorvanAppointment moved;
    moved.rowID = elsewhere;
    CORVAN_TRY_VERIFY(gridView.gridObjectWithAppointment(moved) != nullptr);
    settle(controller);
    EXPECT_EQ(gridView.gridObjects().size(), 2);

    // Refused, changing nothing: the grid's own drag (which carries no
    // colour of the appointment's own), forged payloads, and a trashed
    // appointment (after its alert).
    std::unique_ptr<QMimeData> fromGrid(
        content->mimeDataForDraggingOut(gridView.gridObjectWithAppointment(stored(shown))));
    ASSERT_TRUE(fromGrid);
    const std::optional<CorvanAppointment> carried = AppointmentPasteboard::firstAppointment(fromGrid.get());
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->rowID, shown);
    // The payload is read before it is moved into the list of cases, which leaves the pointer
    // empty.
    EXPECT_FALSE(carried->colorRed || carried->colorGreen || carried->colorBlue);
    CorvanAppointment trashed = stored(elsewhere);
    // The flag is set on the copy alone. The row in the database is not in the trash, so the alert
    // has to come from what the drag carries.
    trashed.trash = true;
    QCborMap wrongKind = stored(elsewhere).archive();
    // The archive is taken apart to put text where the start time has a number. The rest of it
    // stays correct, so the kind of this one value is what has to be noticed.
    QCborMap values = wrongKind.value(QStringLiteral("columns")).toMap();
    values.insert(QStringLiteral("startTime"), QStringLiteral("ten"));
    wrongKind.insert(QStringLiteral("columns"), values);
    CorvanPerson person;
    // The person carries the row ID of the shown appointment, so a reader that looked at the ID
    // and not at the class would find a match.
    person.rowID = shown;
    struct Case
    {
        const char *name;
        std::shared_ptr<QMimeData> data;
        bool alert;
    };
    const QString appointments = AppointmentPasteboard::AppointmentArrayType;
    const QString recalls = AppointmentPasteboard::AppointmentRecallArrayType;
    const Case refused[] = {
        {"the grid's own", std::shared_ptr<QMimeData>(std::move(fromGrid)), false},
        {"not CBOR", std::shared_ptr<QMimeData>(payload(appointments, QByteArrayLiteral("\xff\x01"))), false},
        {"another class",
         std::shared_ptr<QMimeData>(payload(appointments, CorvanPerson::archiveArray({person}))), false},
        {"a value of another kind",
         std::shared_ptr<QMimeData>(payload(appointments, QCborValue(QCborArray {wrongKind}).toCbor())),
         false},
        {"an empty array",
         std::shared_ptr<QMimeData>(payload(appointments, QCborValue(QCborArray()).toCbor())), false},
        {"a recall of another class",
         std::shared_ptr<QMimeData>(payload(recalls, CorvanAppointment::archiveArray({stored(shown)}))),
         false},
        {"plain text", std::shared_ptr<QMimeData>(payload(QStringLiteral("text/plain"), "10:00")), false},
        {"trashed", std::shared_ptr<QMimeData>(AppointmentPasteboard::mimeDataWithAppointment(trashed)),
         true},
    };
    // These are taken after the accepted drop, so that the loop compares with the state it starts
    // from.
    const QString shownNow = row(shown), elsewhereNow = row(elsewhere);
    for (const Case &each : refused) {
        SCOPED_TRACE(each.name);
        // A new presenter for each case keeps the alerts apart. Where no answer is queued an alert
        // would fail the test, so the seven silent cases are checked for silence too.
        ScriptedAlertPresenter alerts;
        if (each.alert)
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        const QPointF at = pointer.at(monday, columns[0], 800);
        EXPECT_EQ(dragging.enter(*each.data, at), Qt::IgnoreAction);
        EXPECT_EQ(dragging.move(*each.data, at), Qt::IgnoreAction);
        EXPECT_FALSE(dragging.drop(*each.data, at));
        // For the trashed appointment there are three events, enter, move and drop, but one alert
        // in all.
        EXPECT_EQ(alerts.alerts().size(), each.alert ? 1 : 0);
        if (each.alert) {
            EXPECT_EQ(alerts.alerts().constFirst().messageText, QStringLiteral("Trashed Appointment"));
        }
        EXPECT_EQ(content->state(), GridContentView::StateIdle);
        EXPECT_FALSE(content->dragObject());
        settle(controller);
        EXPECT_EQ(gridView.gridObjects().size(), 2);
        EXPECT_EQ(row(shown), shownNow);
        EXPECT_EQ(row(elsewhere), elsewhereNow);
    }
    // The first row is as it was at the start of the test. The second has changed through the
    // accepted drop, which also shows that the comparison can tell a difference.
    EXPECT_EQ(shownNow, shownBefore);
    EXPECT_NE(elsewhereNow, elsewhereBefore);
}

// Two kinds of drop that do not move an appointment. A recall turns into a new appointment in the
// entry sheet, and files go to an import panel for the patient whose box they are dropped on.
TEST_F(GridViewControllerTest, aDroppedRecallOpensTheEntrySheetAndFilesOnAPatientGoToTheImportPanels)
{
    const int doctor = number(QStringLiteral("SELECT row_id FROM staff WHERE user_name = 'kim'"));
    const int patient = number(
        QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Ada', 'Moss') RETURNING row_id"));
    const int withPatient = number(
        QStringLiteral("INSERT INTO appointment (date, start_time, duration, schedule_column_id, patient_id) "
                       "VALUES ('%1', 720, 30, %2, %3) RETURNING row_id")
            .arg(monday.toString(Qt::ISODate))
            .arg(columns[0])
            .arg(patient));
    appointment(monday, 540, columns[0]); // no patient
    auto *sheet = KRWindowController::sharedInstance<AppointmentInsertPanelController>();
    follow(sheet);
    follow(sheet->window());
    GridViewController &controller = makeGrid(monday, false);
    GridView &gridView = *controller.gridView();
    Pointer pointer {gridView};
    Dragging dragging {gridView};
    ASSERT_EQ(gridView.gridObjects().size(), 2);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile vCard(folder.filePath(QStringLiteral("Moss.vcf")));
    ASSERT_TRUE(vCard.open(QIODevice::WriteOnly));
    vCard.write("BEGIN:VCARD");
    vCard.close();

    // A recall of 30 minutes dropped around 10:15 in B, as the recall list
    // gives it (with its patient's vCard file): the entry sheet opens on an
    // unconfirmed appointment there, with the recall's patient, staff,
    // reason and notes; the box of the drop has left already.
    CorvanAppointmentRecall recall;
    recall.patientID = patient;
    recall.staffID = doctor;
    recall.duration = 30;
    recall.reason = QStringLiteral("Cleaning");
    recall.notes = QStringLiteral("Six months");
    std::unique_ptr<QMimeData> recalled(payload(AppointmentPasteboard::AppointmentRecallArrayType,
                                                CorvanAppointmentRecall::archiveArray({recall})));
    // The drag now has two readings, a recall and a file. The recall has to win, or the card would
    // be offered for import.
    recalled->setUrls({QUrl::fromLocalFile(vCard.fileName())});
    // As with appointments, 30 minutes around 615 give a start at 600.
    EXPECT_TRUE(dragging.dropAt(*recalled, pointer.at(monday, columns[1], 615)));
    CORVAN_TRY_VERIFY(sheet->window()->isVisible());
    EXPECT_EQ(gridView.gridObjects().size(), 2);
    ASSERT_TRUE(sheet->appointment());
    const CorvanAppointment &placed = *sheet->appointment();
    EXPECT_EQ(placed.date, monday);
    EXPECT_EQ(placed.startTime, 600);
    EXPECT_EQ(placed.duration, 30);
    EXPECT_EQ(placed.scheduleColumnID, columns[1]);
    EXPECT_EQ(placed.status, 1);
    EXPECT_EQ(placed.patientID, patient);
    EXPECT_EQ(placed.staffID, doctor);
    EXPECT_EQ(placed.reason, QStringLiteral("Cleaning"));
    EXPECT_EQ(placed.notes, QStringLiteral("Six months"));
    EXPECT_FALSE(placed.rowID);
    sheet->cancelButton()->click();
    EXPECT_FALSE(controller.isBusyEditing());
    settle(controller);
    // The two rows from the start are still the only ones, so neither the drop nor the cancelled
    // sheet stored anything.
    EXPECT_EQ(count(QStringLiteral("appointment")), QStringLiteral("2"));
    EXPECT_EQ(gridView.gridObjects().size(), 2);
    // Without a duration the recall's box has no length and its drop
    // writes nothing.
    recall.duration.reset();
    std::unique_ptr<QMimeData> lengthless(payload(AppointmentPasteboard::AppointmentRecallArrayType,
                                                  CorvanAppointmentRecall::archiveArray({recall})));
    // The grid accepts the drop, so the answer is true, but no sheet opens and no box remains.
    EXPECT_TRUE(dragging.dropAt(*lengthless, pointer.at(monday, columns[1], 615)));
    EXPECT_FALSE(sheet->window()->isVisible());
    EXPECT_EQ(gridView.gridObjects().size(), 2);

    // Files: only local regular files count; PDFs alone ask where they go.
    for (const char *name : {"a.pdf", "b.PDF", "c.jpg"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    const auto files = [&](std::initializer_list<const char *> names) {
        auto *data = new QMimeData;
        // Each set starts with a web address and a folder, neither of which may reach the panel.
        // The expected lists below contain just the named files in their order.
        QList<QUrl> urls {QUrl(QStringLiteral("https://example.org/d.pdf")),
                          QUrl::fromLocalFile(folder.path())};
        for (const char *name : names)
            urls.append(QUrl::fromLocalFile(folder.filePath(QLatin1String(name))));
        data->setUrls(urls);
        return std::shared_ptr<QMimeData>(data);
    };
    // 735 is the middle of the box from 720 to 750, the one with a patient.
    const QPointF onPatient = pointer.at(monday, columns[0], 735);
    struct Case
    {
        const char *name;
        std::shared_ptr<QMimeData> data;
        std::optional<int> answer; // to the question, when asked
        const char *panel;
        QStringList paths;
    };
    // The first button sends PDFs to the media and the second to the patient's history. The mixed
    // set has no answer queued, as it must go to the media without a question.
    const Case cases[] = {
        {"PDFs to the history",
         files({"a.pdf", "b.PDF"}),
         AlertPresenter::FirstButtonReturn + 1,
         "history",
         {folder.filePath("a.pdf"), folder.filePath("b.PDF")}},
        {"PDFs to the media",
         files({"a.pdf"}),
         AlertPresenter::FirstButtonReturn,
         "media",
         {folder.filePath("a.pdf")}},
        {"a PDF and a picture",
         files({"a.pdf", "c.jpg"}),
         std::nullopt,
         "media",
         {folder.filePath("a.pdf"), folder.filePath("c.jpg")}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        ImportPanels panels;
        ScriptedAlertPresenter alerts;
        if (each.answer)
            alerts.answerNext(*each.answer);
        EXPECT_EQ(dragging.enter(*each.data, onPatient), Qt::CopyAction);
        // Hovering with files already selects the box underneath, so the user sees whose import it
        // will be before letting go.
        ASSERT_NE(gridView.selectedObject(), nullptr);
        EXPECT_EQ(gridView.selectedObject()->appointment()->rowID, withPatient);
        EXPECT_TRUE(dragging.drop(*each.data, onPatient));
        ASSERT_EQ(alerts.alerts().size(), each.answer ? 1 : 0);
        if (each.answer) {
            EXPECT_EQ(alerts.alerts().constFirst().messageText, QStringLiteral("Import PDF Files"));
            EXPECT_EQ(alerts.alerts().constFirst().buttonTitles,
                      (QStringList {QStringLiteral("Media View"), QStringLiteral("Patient History")}));
        }
        ASSERT_EQ(panels.opened.size(), 1);
        EXPECT_EQ(panels.opened.constFirst().first, QLatin1String(each.panel));
        EXPECT_EQ(panels.opened.constFirst().second.filePaths, each.paths);
        ASSERT_TRUE(panels.opened.constFirst().second.person);
        EXPECT_EQ(panels.opened.constFirst().second.person->rowID, patient);
    }
    // Refused: a box without a patient, empty space, and nothing but
    // remote files and folders.
    ImportPanels panels;
    const auto nothingLocal = files({});
    // 555 lies in the box without a patient, 900 in B is empty, and the third drop is on the right
    // box but holds only the web address and the folder. Each takes away one condition and leaves
    // the rest in order.
    const std::pair<QPointF, std::shared_ptr<QMimeData>> refused[] = {
        {pointer.at(monday, columns[0], 555), files({"a.pdf"})},
        {pointer.at(monday, columns[1], 900), files({"a.pdf"})},
        {onPatient, nothingLocal},
    };
    for (const auto &[at, data] : refused) {
        dragging.enter(*data, at);
        EXPECT_FALSE(dragging.drop(*data, at));
    }
    EXPECT_TRUE(panels.opened.isEmpty());
}

// Two workstations change one week while a drop is under way on this one. The grid must not
// rebuild beneath the hovering box, and in the end it has to show the moved, the dropped and the
// newly booked appointment, once each.
TEST_F(GridViewControllerTest, twoWorkstationsEditingTheSameWeekAtOnceShowEveryBoxOnce)
{
    const int x = appointment(monday, 540, columns[0]);
    const int y = appointment(monday.addDays(1), 600, columns[1]);
    GridViewController &controller = makeGrid(wednesday, true);
    GridView &gridView = *controller.gridView();
    Pointer pointer {gridView};
    Dragging dragging {gridView};
    OtherWorkstation workstation(database());
    ASSERT_TRUE(workstation.isConnected()) << workstation.errorMessage().toStdString();
    const std::optional<CorvanAppointment> yStored = source()
                                                         .queriesInstance()
                                                         ->typedAppointmentWithRowID(y, false)
                                                         .execute()
                                                         .value()
                                                         .first()
                                                         ->appointment();
    ASSERT_TRUE(yStored);

    // While this workstation's drop of Y hovers over Thursday, the other
    // moves X and books Wednesday: the grid holds its rebuild until the drop
    // ends, then shows both workstations' edits, each box once.
    std::unique_ptr<QMimeData> data(AppointmentPasteboard::mimeDataWithAppointment(*yStored));
    const QPointF thursday = pointer.at(monday.addDays(3), columns[0], 615);
    EXPECT_EQ(dragging.enter(*data, thursday), Qt::LinkAction);
    // Read while the drag is over the grid. The count must not change until the drop, even though
    // needsReload shows that the other workstation's changes have arrived.
    const quint64 before = controller.rebuildCount();
    ASSERT_TRUE(
        workstation.exec(QStringLiteral("UPDATE appointment SET start_time = 660 WHERE row_id = %1").arg(x)));
    ASSERT_TRUE(workstation.exec(
        QStringLiteral(
            "INSERT INTO appointment (date, start_time, duration, schedule_column_id) VALUES ('%1', "
            "700, 30, %2)")
            .arg(wednesday.toString(Qt::ISODate))
            .arg(columns[0])));
    CORVAN_TRY_VERIFY(controller.needsReload());
    EXPECT_EQ(controller.rebuildCount(), before);
    EXPECT_EQ(dragging.move(*data, thursday), Qt::LinkAction);
    EXPECT_TRUE(dragging.drop(*data, thursday));
    CORVAN_TRY_VERIFY(controller.rebuildCount() > before);
    settle(controller);

    // The row is read from the database first; whether the grid shows it is checked further down.
    // 615 on Thursday gives a start at 600, as in the other drops of 30 minutes.
    EXPECT_EQ(
        database().scalar(
            QStringLiteral("SELECT date || ' ' || start_time FROM appointment WHERE row_id = %1").arg(y)),
        QStringLiteral("%1 600").arg(monday.addDays(3).toString(Qt::ISODate)));
    // The other workstation's booking may reach the grid after the drop's
    // rebuild on a busy machine: the end state is what counts.
    const auto boxesByRowID = [&gridView] {
        QMap<int, int> boxes;
        // Counts the boxes for each row ID. A box without an ID is counted under 0, so a leftover
        // from the drop would appear as an entry of its own.
        for (const auto &object : gridView.gridObjects())
            ++boxes[object->appointment()->rowID.value_or(0)];
        return boxes;
    };
    CORVAN_TRY_COMPARE(boxesByRowID().size(), 3);
    const QMap<int, int> shown = boxesByRowID();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key();
    CorvanAppointment key;
    key.rowID = x;
    ASSERT_NE(gridView.gridObjectWithAppointment(key), nullptr);
    EXPECT_EQ(gridView.gridObjectWithAppointment(key)->startTime(), 660);
    // The drop's own write reaches the grid through the appointments'
    // update, after the rebuild the end of the drop ran.
    key.rowID = y;
    const auto columnOfY = [&]() -> QString {
        // Gives the date and the column of the box as text, or an empty text while the box or its
        // column is missing. The repeated check below can then go on waiting instead of following
        // a null pointer.
        const GridObject *box = gridView.gridObjectWithAppointment(key);
        const GridColumn *column = box ? box->gridColumn().get() : nullptr;
        return column ? column->userInfo.value(QStringLiteral("date")).toDate().toString(Qt::ISODate)
                            + QLatin1Char(' ')
                            + column->userInfo.value(QStringLiteral("schedule_column_id")).toString()
                      : QString();
    };
    CORVAN_TRY_COMPARE(columnOfY(),
                       QStringLiteral("%1 %2").arg(monday.addDays(3).toString(Qt::ISODate)).arg(columns[0]));
}

// The tool tip needs the patient's address and phones, which the appointment's row does not hold.
// They are fetched with the grid, and the test proves it by watching the server's sessions while
// the pointer hovers twenty times.
TEST_F(GridViewControllerTest, toolTipsComeFromRowsAlreadyHeldWithoutAStatementPerHover)
{
    const int patient = number(
        QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Ada', 'Moss') RETURNING row_id"));
    // The patient has two addresses and three numbers, so that the choice and the order become
    // visible. The tip uses the address of type 2, shows the number of type 4 before that of type
    // 1, and leaves out type 6.
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "INSERT INTO person_address (person_id, type, street, city, state, postal_code) VALUES "
            "(%1, 1, '1 Work Rd', 'Oakton', 'VA', '22124'), (%1, 2, '2 Home St', 'Elm', 'VA', '22000');"
            "INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, '555-0101'), "
            "(%1, 4, '555-0104'), (%1, 6, '555-0106')")
            .arg(patient)));
    const int booked =
        number(QStringLiteral(
                   "INSERT INTO appointment (date, start_time, duration, schedule_column_id, patient_id, "
                   "reason, notes) VALUES ('%1', 600, 30, %2, %3, 'Checkup', 'Bring films') RETURNING row_id")
                   .arg(monday.toString(Qt::ISODate))
                   .arg(columns[0])
                   .arg(patient));
    appointment(monday, 540, columns[1]); // no patient, no reason
    GridViewController &controller = makeGrid(monday, false);
    // The addresses come with a query of their own, which settle does not wait for. Hovering
    // before they arrive would give a tip without an address.
    CORVAN_TRY_VERIFY(!controller.patientAddressesPending()
                      && controller.patientAddress(patient).has_value());
    GridView &gridView = *controller.gridView();
    Pointer pointer {gridView};
    EXPECT_EQ(controller.patientAddress(patient)->street, QStringLiteral("2 Home St"));

    const auto hover = [&](QPointF point) {
        QToolTip::hideText();
        const QPoint inViewport = (point - QPointF(gridView.scrollOffset())).toPoint();
        // A tool tip request is sent as an event, with the position in the viewport and on the
        // screen, and the text is then read from Qt's own tool tip. This covers the way from the
        // pointer to the box as well as the text.
        QHelpEvent help(QEvent::ToolTip, inViewport, gridView.viewport()->mapToGlobal(inViewport));
        QApplication::sendEvent(gridView.viewport(), &help);
        return QToolTip::text();
    };
    // The server's sessions of this database, by when each last began a
    // statement: unchanged while the pointer rests on the boxes.
    const auto lastStatements = [this] {
        // The session that asks is left out, because its own statement would change the result
        // each time. Processes that are no client sessions are left out as well.
        return database().scalar(QStringLiteral(
            "SELECT string_agg(pid || ':' || coalesce(query_start::text, ''), ',' ORDER BY pid) "
            "FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
            "pg_backend_pid() AND backend_type = 'client backend'"));
    };
    CorvanAppointment key;
    key.rowID = booked;
    const GridObject *box = gridView.gridObjectWithAppointment(key);
    ASSERT_NE(box, nullptr);
    const QString address =
        KRDataToString::fullParagraphAddressStringForCorvanAddress(*controller.patientAddress(patient));
    // One line for each part that exists, from the name to the notes. The address can have several
    // lines of its own.
    const QString expected = QStringList {box->patientName(),         address,
                                          QStringLiteral("555-0104"), QStringLiteral("555-0101"),
                                          QStringLiteral("Checkup"),  QStringLiteral("Bring films")}
                                 .join(QLatin1Char('\n'));
    const QString before = lastStatements();
    for (int turn = 0; turn < 20; ++turn) {
        // The text arrives escaped for HTML, so that characters such as < in a name or a note
        // appear as they were typed.
        EXPECT_EQ(hover(pointer.at(monday, columns[0], 610)), expected.toHtmlEscaped());
        // A box without patient, address or phones shows a line feed alone.
        EXPECT_EQ(controller.gridViewToolTipForGridObject(
                      &gridView,
                      gridView.gridContentView()->gridObjectAtPoint(pointer.at(monday, columns[1], 550))),
                  QStringLiteral("\n"));
    }
    // The same text as before the loop means that none of the other sessions began a statement
    // during the forty requests.
    EXPECT_EQ(lastStatements(), before);

    // The box's status menu, as a right press shows it.
    std::unique_ptr<QMenu> menu(
        controller.gridViewStatusMenuForGridObject(&gridView, const_cast<GridObject *>(box)));
    ASSERT_TRUE(menu);
    // popup shows the menu and returns at once, so the test can take its picture and close it;
    // exec would wait for a choice.
    menu->popup(gridView.viewport()->mapToGlobal(
        (pointer.at(monday, columns[0], 610) - QPointF(gridView.scrollOffset())).toPoint()));
    CORVAN_TRY_VERIFY(menu->isVisible());
    Screenshots::saveLightAndDark(menu.get(), QStringLiteral("grid-status-menu"));
    menu->close();
}
