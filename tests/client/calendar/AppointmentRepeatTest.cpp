// The repeat panel against the test server: the candidate dates of each
// interval and the slider's bounds, the occupied and closed filters at the
// edges of the span with ticks kept by date through filters, new numbers
// and remote changes, the copies' columns read back, the calendar turned by
// a chosen date, and the save as one unit: a refused insert or commit
// leaves no copy, a caller's transaction is left to the caller.

#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "access/CorvanQueries.h"
#include "calendar/AppointmentRepeatPanelController.h"
#include "calendar/AppointmentRepeatTableViewController.h"
#include "calendar/AppointmentWell.h"
#include "calendar/GridViewController.h"
#include "database/QDSession_ParamObjectValue.h"
#include "scheduling/SchedulingPreferences.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Interval = AppointmentRepeatTableViewController::Interval;

// The last day of January in a leap year: steps by calendar month and steps of four weeks lead to
// different dates from here.
const QDate Wednesday(2024, 1, 31);

// SetUp stores one appointment with its patient, staff member, column and opening hours. The tests
// work either on a list of their own from makeList() or on the shared panel from openPanel(). Both
// load from the server in the background, so settle() comes after a change of appointment or count
// and before the rows are compared or ticked.
class AppointmentRepeatTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // These tests count whole tables.
        renewDatabaseWhenUsed();
        ScreenTest::SetUp();
        // The tests compare English labels and weekday names, so the language must not depend on
        // the machine.
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        ASSERT_TRUE(settingsFolder.isValid());
        // Settings go to a temporary folder, so neither stored choices of the user nor those of
        // another run reach the tests. setPath() has no effect on QSettings objects that exist
        // already, so it comes before any controller is created.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        const int location = number("INSERT INTO location (name_company) VALUES ('North') RETURNING row_id");
        column = number(QStringLiteral("INSERT INTO schedule_column (label, location_id) VALUES ('A', %1) "
                                       "RETURNING row_id")
                            .arg(location));
        // A second column lets a test book the same time without touching the original's column.
        otherColumn = number("INSERT INTO schedule_column (label) VALUES ('B') RETURNING row_id");
        // Weekdays open, the weekend closed.
        ASSERT_TRUE(database().exec(
            QStringLiteral("DELETE FROM schedule_template; DELETE FROM schedule_date_info; "
                           "INSERT INTO schedule_template (day_of_week, open_time, close_time, is_closed) "
                           "SELECT d, 480, 1020, d IN (1, 7) FROM generate_series(1, 7) d")));
        // The staff row below uses this person's row ID as its own, so the person has to be stored
        // first.
        staff = number("INSERT INTO person (name_first, name_last) VALUES ('Ned', 'Ruiz') RETURNING row_id");
        ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active, "
                                                   "color_red, color_green, color_blue) VALUES "
                                                   "(%1, 'ruiz', 'Dr Ruiz', true, 0.1, 0.3, 0.6)")
                                        .arg(staff)));
        patient =
            number("INSERT INTO person (name_first, name_last) VALUES ('Mara', 'Quist') RETURNING row_id");
        const int kind = number("INSERT INTO appointment_template (reason, duration) VALUES ('Cleaning', 30) "
                                "RETURNING row_id");
        // Times are minutes after midnight: 600 and 30 mean 10:00 to 10:30. The values are chosen
        // to tell copies apart: the reason differs from the template's 'Cleaning', the status is 2
        // where a copy gets 1, and the notes hold a line break. The colour parts are exact binary
        // fractions, so they read back as the same text.
        original = number(
            QStringLiteral("INSERT INTO appointment (date, start_time, duration, schedule_column_id, "
                           "staff_id, patient_id, appointment_template_id, reason, notes, status, "
                           "color_red, color_green, color_blue) VALUES ('2024-01-31', 600, 30, %1, %2, "
                           "%3, %4, 'Checkup', E'Bring\\nX-rays', 2, 0.25, 0.5, 0.75) RETURNING row_id")
                .arg(column)
                .arg(staff)
                .arg(patient)
                .arg(kind));
    }
    void TearDown() override
    {
        if (panel) {
            // The panel is a shared instance that outlives the test. It is closed and loses its
            // pointer to the grid before the grid is destroyed, or the next test would meet a
            // panel pointing at a dead calendar.
            panel->closeWithCode(0);
            panel->setGridViewController(nullptr);
        }
        // Both controllers go before the base fixture they were created on.
        grid.reset();
        list.reset();
        ScreenTest::TearDown();
    }

    // Also used for INSERT ... RETURNING row_id, so a call may write. A failed statement or an
    // empty result gives 0, since toInt() yields 0 for text that is no number.
    int number(const QString &sql) { return database().scalar(sql).toInt(); }
    int number(const char *sql) { return number(QString::fromLatin1(sql)); }
    // Row ID and date alone, as a reference to the stored row. Staff, patient, reason and the rest
    // must be fetched by the screen that gets it.
    CorvanAppointment stored(int rowID)
    {
        CorvanAppointment appointment;
        appointment.rowID = rowID;
        appointment.date = Wednesday;
        return appointment;
    }
    // Counts the whole table, trashed rows and the original included, so tests compare it with a
    // count taken earlier.
    int appointmentCount() { return number("SELECT count(*) FROM appointment"); }

    // The list by itself, without panel or calendar. A second call replaces the first list and so
    // invalidates references to it.
    AppointmentRepeatTableViewController &makeList()
    {
        list.reset(create<AppointmentRepeatTableViewController>());
        list->view()->resize(380, 600);
        list->view()->show();
        list->setAppointment(stored(original));
        return *list;
    }
    // The shared panel on this test's connection, with the appointment.
    AppointmentRepeatPanelController &openPanel(const CorvanAppointment &appointment)
    {
        // Kept in the member so that TearDown closes the panel even when a test ends early.
        panel = KRWindowController::sharedInstance<AppointmentRepeatPanelController>();
        // Comes before the appointment is set, so that what the panel loads for it is read through
        // this test's connection.
        follow(panel);
        panel->setCurrentAppointment(appointment);
        panel->showWindow();
        return *panel;
    }
    // Waits until the stored appointment and the dates' flags have arrived.
    static void settle(AppointmentRepeatTableViewController &repeat)
    {
        // The query is checked for null first, as it may not exist yet. All conditions must hold
        // together: results may be there from the previous dates while a new request is pending or
        // the rows are still being arranged.
        CORVAN_TRY_VERIFY(repeat.fetchedAppointment() && repeat.viewQuery() && repeat.viewQuery()->results()
                          && !repeat.viewQuery()->pending() && !repeat.isArranging());
    }
    // The listed dates as "MM-dd", unticked ones marked.
    static QStringList listedDates(const AppointmentRepeatTableViewController &repeat)
    {
        // A row without a date appears as empty text and so fails the comparison instead of being
        // dereferenced. The year is left out because the compared dates all lie in 2024.
        QStringList dates;
        for (const auto &row : repeat.listedRows())
            dates << row->date().value_or(QDate()).toString(QStringLiteral("MM-dd"))
                         + (row->checkboxSelected() ? QString() : QStringLiteral(" unticked"));
        return dates;
    }
    // Ticks or unticks the listed row of the date through its check box.
    static void tick(AppointmentRepeatTableViewController &repeat, const QString &date, bool ticked)
    {
        // The position in listedRows() serves as the row in the model, so both must have the same
        // order. Every row up to the wanted one needs a date.
        const QList<std::shared_ptr<AppointmentRepeatTableView_DataObject>> rows = repeat.listedRows();
        for (int index = 0; index < rows.size(); ++index)
            if (rows[index]->date()->toString(QStringLiteral("MM-dd")) == date) {
                KRDataSourceArrayController *model = repeat.dataSource();
                // Goes through the model's check state, the way a click on the box does, and not
                // through the row object. A failed assertion leaves this helper but not the
                // calling test.
                ASSERT_TRUE(model->setData(model->index(index, 0), ticked ? Qt::Checked : Qt::Unchecked,
                                           Qt::CheckStateRole));
                return;
            }
        FAIL() << "no listed row of " << date.toStdString();
    }

    QTemporaryDir settingsFolder;
    int column = 0, otherColumn = 0, staff = 0, patient = 0, original = 0;
    std::unique_ptr<AppointmentRepeatTableViewController> list;
    std::unique_ptr<GridViewController> grid;
    // Not owned here. It is null in tests that open no panel, which TearDown checks.
    QPointer<AppointmentRepeatPanelController> panel;
};

TEST_F(AppointmentRepeatTest, eachIntervalStepsFromTheAppointmentAndTheSliderKeepsItsBounds)
{
    AppointmentRepeatTableViewController &repeat = makeList();
    settle(repeat);
    // A new appointment starts weekly with one date and everything but the
    // comment's check box off.
    EXPECT_EQ(repeat.repeatInterval(), quint64(Interval::OneWeek));
    // One week after January 31 is February 7; the appointment's own date is not a candidate.
    EXPECT_EQ(repeat.targetDateArray(), QList<QDate> {QDate(2024, 2, 7)});
    EXPECT_EQ(repeat.repeatIntervalString(), QStringLiteral("Repeat 1 Time"));
    EXPECT_FALSE(repeat.occupiedSpaceCheckbox()->isChecked());
    EXPECT_FALSE(repeat.closedDayCheckbox()->isChecked());
    EXPECT_TRUE(repeat.includeCommentCheckbox()->isChecked());
    // The line break in the stored notes is shown as a space, which keeps the comment on one line.
    EXPECT_EQ(repeat.appointmentInfoString(),
              QStringLiteral("Staff: Dr Ruiz\nPatient: Quist, Mara\nReason: Checkup\nComment: Bring X-rays"));
    EXPECT_TRUE(
        repeat.appointmentDateInfoString().startsWith(QStringLiteral("Wednesday, January 31, 2024\n")))
        << repeat.appointmentDateInfoString().toStdString();

    // The count is a double because the slider's value may be fractional: 2.5 gives three dates.
    struct Case
    {
        QAbstractButton *button;
        double count;
        QList<QDate> dates;
        const char *label;
        double maximum;
    };
    // The month steps are four weeks long: January 31 + 28 days is February 28, and 28 more is
    // March 27, both Wednesdays again. A calendar month would have led to February 29.
    const QList<Case> cases = {
        {repeat.dayIntervalButton(),
         3,
         {QDate(2024, 2, 1), QDate(2024, 2, 2), QDate(2024, 2, 3)},
         "Repeat 3 Days",
         365},
        {repeat.weekIntervalButton(),
         2.5,
         {QDate(2024, 2, 7), QDate(2024, 2, 14), QDate(2024, 2, 21)},
         "Repeat 3 Weeks",
         52},
        {repeat.monthIntervalButton(), 2, {QDate(2024, 2, 28), QDate(2024, 3, 27)}, "Repeat 2 Months", 12},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.label);
        // Moved away from 1 first, otherwise the reset by the interval button could not be seen.
        repeat.setSliderValue(5);
        QTest::mouseClick(each.button, Qt::LeftButton);
        // Another interval starts again from one date.
        EXPECT_EQ(repeat.sliderValue(), 1);
        EXPECT_EQ(repeat.startDate(), each.dates.constFirst());
        repeat.setSliderValue(each.count);
        EXPECT_EQ(repeat.targetDateArray(), each.dates);
        EXPECT_EQ(repeat.repeatIntervalString(), QLatin1String(each.label));
        EXPECT_EQ(repeat.repeatNumberSlider()->value(), int(repeat.sliderValue()));
        // Values beyond the bounds are clamped and not refused: 1000 becomes the interval's
        // maximum, with as many dates, and -4 becomes 1.
        repeat.setSliderValue(1000);
        EXPECT_EQ(repeat.sliderValue(), each.maximum);
        EXPECT_EQ(repeat.targetDateArray().size(), qsizetype(each.maximum));
        repeat.setSliderValue(-4);
        EXPECT_EQ(repeat.sliderValue(), 1);
    }
    // A year of days ends a year on.
    QTest::mouseClick(repeat.dayIntervalButton(), Qt::LeftButton);
    // 2024 has 366 days, so 365 steps from January 31 end one day short of the same date.
    repeat.setSliderValue(365);
    EXPECT_EQ(repeat.targetDateArray().constLast(), QDate(2025, 1, 30));

    // Without a date the dates start today.
    CorvanAppointment undated = stored(original);
    // The row ID stays, so the missing date alone makes the difference. The start is today itself,
    // not today plus one interval.
    undated.date.reset();
    repeat.setAppointment(undated);
    EXPECT_EQ(repeat.startDate(), QDate::currentDate());
}

TEST_F(AppointmentRepeatTest, takenAndClosedDatesWaitForTheirCheckBoxesAndTicksStayWithTheirDates)
{
    // The last argument is SQL text for two columns, status and trash, separated by a comma.
    const auto add = [&](const char *date, int start, int duration, int inColumn, const char *more) {
        ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO appointment (date, start_time, duration, "
                                                   "schedule_column_id, status, trash) VALUES ('%1', %2, %3, "
                                                   "%4, %5)")
                                        .arg(QLatin1String(date))
                                        .arg(start)
                                        .arg(duration)
                                        .arg(inColumn)
                                        .arg(QLatin1String(more))));
    };
    // The original's span is 600 to 630. 615 to 645 overlaps it; 570 to 600 merely touches its
    // start and does not count. The five minutes from 600 to 605 are enough to take the day,
    // whatever status and trash say.
    add("2024-02-01", 600, 30, otherColumn, "2, false"); // another column: free
    add("2024-02-06", 615, 30, column, "2, false"); // overlaps 10:00-10:30
    add("2024-02-07", 570, 30, column, "2, false"); // ends as the span begins: free
    add("2024-02-08", 600, 5, column, "7, true"); // cancelled and trashed: still taken
    // Sunday opened and Monday closed by their own schedules.
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO schedule_date_info (date, open_time, close_time, is_closed) VALUES "
                       "('2024-02-04', 480, 720, false), ('2024-02-05', 480, 1020, true)")));

    AppointmentRepeatTableViewController &repeat = makeList();
    settle(repeat);
    QTest::mouseClick(repeat.dayIntervalButton(), Qt::LeftButton);
    // Eight days run from Thursday, February 1 to Thursday, February 8. Saturday the 3rd and
    // Monday the 5th are closed, the 6th and 8th are taken, which leaves the 1st, 2nd, 4th and
    // 7th.
    repeat.setSliderValue(8);
    settle(repeat);
    CORVAN_TRY_COMPARE(listedDates(repeat), (QStringList {"02-01", "02-02", "02-04", "02-07"}));
    EXPECT_TRUE(repeat.canAccept());

    tick(repeat, QStringLiteral("02-02"), false);
    // Compared without waiting: the check box filters by flags that have already arrived and needs
    // no new answer from the server.
    repeat.occupiedSpaceCheckbox()->click();
    EXPECT_EQ(listedDates(repeat),
              (QStringList {"02-01", "02-02 unticked", "02-04", "02-06", "02-07", "02-08"}));
    tick(repeat, QStringLiteral("02-06"), false);
    // With both boxes on, all eight candidates are listed, the 3rd and 5th ticked because they had
    // not been listed before.
    repeat.closedDayCheckbox()->click();
    const QStringList all {"02-01", "02-02 unticked", "02-03", "02-04",
                           "02-05", "02-06 unticked", "02-07", "02-08"};
    EXPECT_EQ(listedDates(repeat), all);

    // Hidden and shown again: the ticks stay. Fewer dates: those that stay
    // candidates keep theirs, those that come back come ticked.
    repeat.occupiedSpaceCheckbox()->click();
    repeat.occupiedSpaceCheckbox()->click();
    EXPECT_EQ(listedDates(repeat), all);
    // Three days leave the 1st to the 3rd. The 6th stops being a candidate and its unticked state
    // is forgotten, whereas merely hiding it with the check box kept that state.
    repeat.setSliderValue(3);
    settle(repeat);
    CORVAN_TRY_COMPARE(listedDates(repeat), (QStringList {"02-01", "02-02 unticked", "02-03"}));
    repeat.setSliderValue(8);
    settle(repeat);
    CORVAN_TRY_COMPARE(listedDates(repeat), (QStringList {"02-01", "02-02 unticked", "02-03", "02-04",
                                                          "02-05", "02-06", "02-07", "02-08"}));

    // Another workstation books the first date and cancels it again: the
    // date leaves the list and comes back as it was.
    repeat.occupiedSpaceCheckbox()->click();
    OtherWorkstation workstation(database());
    // 590 to 610 reaches ten minutes into the original's span, so the 1st becomes taken while
    // taken dates are hidden.
    const QString booked = workstation.scalar(
        QStringLiteral("INSERT INTO appointment (date, start_time, duration, schedule_column_id) VALUES "
                       "('2024-02-01', 590, 20, %1) RETURNING row_id")
            .arg(column));
    ASSERT_FALSE(booked.isEmpty());
    // value(0) gives an empty text for an empty list, so the wait can go on while the rows are
    // rebuilt.
    CORVAN_TRY_COMPARE(listedDates(repeat).value(0), QStringLiteral("02-02 unticked"));
    // With the 1st gone, the 3rd is the second row; once the 1st is back, it is the third. A tick
    // remembered by position would end up on another date.
    tick(repeat, QStringLiteral("02-03"), false);
    ASSERT_TRUE(workstation.exec(QStringLiteral("DELETE FROM appointment WHERE row_id = %1").arg(booked)));
    CORVAN_TRY_COMPARE(listedDates(repeat).mid(0, 3),
                       (QStringList {"02-01", "02-02 unticked", "02-03 unticked"}));
}

TEST_F(AppointmentRepeatTest, aChosenDateTurnsTheCalendarAndTheCopiesCarryTheOriginalsColumnsAlone)
{
    // Opened from the calendar for the appointment in its well.
    grid.reset(create<GridViewController>());
    grid->view()->resize(900, 600);
    grid->setCurrentDate(Wednesday);
    // The button depends on the well: there is nothing to repeat until an appointment lies in it.
    EXPECT_FALSE(grid->repeatButton()->isEnabled());
    grid->appointmentWell()->setAppointment(stored(original));
    ASSERT_TRUE(grid->repeatButton()->isEnabled());
    QTest::mouseClick(grid->repeatButton(), Qt::LeftButton);
    panel = KRWindowController::sharedInstance<AppointmentRepeatPanelController>();
    follow(panel);
    ASSERT_TRUE(panel->window()->isVisible());
    AppointmentRepeatTableViewController &repeat = *panel->appointmentRepeatTableViewController();
    // Set once more because the click opened the panel before follow() put it on this test's
    // connection.
    repeat.setAppointment(stored(original));
    settle(repeat);
    repeat.setSliderValue(3);
    settle(repeat);
    CORVAN_TRY_COMPARE(listedDates(repeat), (QStringList {"02-07", "02-14", "02-21"}));
    // Chosen with the mouse, as the user does.
    KRTableView *table = repeat.tableView();
    // The second row is the 14th. Clicking its centre chooses the row, and the calendar behind the
    // panel must turn to that date.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(1, 0)).center());
    CORVAN_TRY_COMPARE(grid->currentDate(), std::optional(QDate(2024, 2, 14)));
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("repeat-panel"));
    // Closing also lets go of the appointment, so the next opening does not start with the old
    // one.
    panel->closeWithCode(0);
    EXPECT_FALSE(repeat.appointment());

    // The original is in the trash now; its copies are not.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE appointment SET trash = true WHERE row_id = %1").arg(original)));
    // The reference to the list stays valid, since openPanel() returns to the same shared panel.
    openPanel(stored(original));
    settle(repeat);
    EXPECT_EQ(repeat.headerColor(), CorvanColors::corvanTrashedAppointmentColor());
    repeat.setSliderValue(3);
    settle(repeat);
    CORVAN_TRY_COMPARE(listedDates(repeat).size(), 3);
    tick(repeat, QStringLiteral("02-14"), false);
    // The box starts ticked, so this click leaves the comment out and the copies' notes must be
    // NULL.
    repeat.includeCommentCheckbox()->click();
    ASSERT_TRUE(panel->acceptButton()->isEnabled());
    QTest::mouseClick(panel->acceptButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->window()->isVisible());

    // Row IDs are compared inside the query because their numbers are not fixed. concat_ws() skips
    // NULL, which would shift the remaining values, so trash goes through coalesce() and nullable
    // columns are asked for with IS NULL.
    const QString columns =
        QStringLiteral(
            "date, status, coalesce(trash, false), notes IS NULL, patient_id = %1, staff_id = %2, "
            "schedule_column_id = %3, start_time, duration, reason, appointment_template_id IS NOT NULL, "
            "color_red, color_green, color_blue, created_by IS NOT NULL")
            .arg(patient)
            .arg(staff)
            .arg(column);
    // Takes in every row but the original, so a copy for the unticked 14th would appear as a third
    // entry. Status 1 and trash f differ from the original's 2 and true: these two are set anew,
    // while time, reason and colour are carried over.
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT string_agg(concat_ws(' ', %1), ' | ' ORDER BY date) FROM "
                                         "appointment WHERE row_id <> %2")
                              .arg(columns)
                              .arg(original)),
        QStringLiteral("2024-02-07 1 f t t t t 600 30 Checkup t 0.25 0.5 0.75 t | "
                       "2024-02-21 1 f t t t t 600 30 Checkup t 0.25 0.5 0.75 t"));
}

TEST_F(AppointmentRepeatTest, aRefusedInsertOrCommitLeavesNoCopyAndTheTicksAsTheyWere)
{
    // One function serves both triggers. A BEFORE trigger needs RETURN NEW to let the other dates
    // through; for an AFTER trigger the returned row is ignored.
    ASSERT_TRUE(database().exec(QStringLiteral(
        "CREATE FUNCTION refuse_second_copy() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.date = DATE '2024-02-14' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$")));
    // The first trigger refuses the insert itself. The second is deferred, so all inserts succeed
    // and the refusal comes at the commit. Both carry the same name, so one DROP fits either.
    const QStringList triggers = {
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON appointment FOR EACH ROW EXECUTE FUNCTION "
                       "refuse_second_copy()"),
        QStringLiteral("CREATE CONSTRAINT TRIGGER refuse AFTER INSERT ON appointment DEFERRABLE INITIALLY "
                       "DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_second_copy()"),
    };
    const int before = appointmentCount();
    ScriptedAlertPresenter alerts;
    AppointmentRepeatPanelController &repeatPanel = openPanel(stored(original));
    AppointmentRepeatTableViewController &repeat = *repeatPanel.appointmentRepeatTableViewController();
    settle(repeat);
    repeat.setSliderValue(3);
    settle(repeat);
    CORVAN_TRY_COMPARE(listedDates(repeat).size(), 3);
    // Leaves the 7th and the 14th to be saved. The 7th is accepted before the 14th is refused, so
    // an unchanged count shows that it was taken back.
    tick(repeat, QStringLiteral("02-21"), false);
    for (const QString &trigger : triggers) {
        SCOPED_TRACE(trigger.toStdString());
        ASSERT_TRUE(database().exec(trigger));
        // Queued before the click, since the alert has to be answered while the click is still
        // being handled.
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        QTest::mouseClick(repeatPanel.acceptButton(), Qt::LeftButton);
        EXPECT_EQ(appointmentCount(), before);
        EXPECT_TRUE(repeatPanel.window()->isVisible());
        EXPECT_EQ(listedDates(repeat), (QStringList {"02-07", "02-14", "02-21 unticked"}));
        // A transaction left open would make the next save run as if inside a caller's.
        EXPECT_FALSE(source().queriesInstance()->transactionInProgress());
        ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER refuse ON appointment")));
    }
    // One alert for each refusal; the second belongs to the refused commit.
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().at(1).messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(
        alerts.alerts().at(1).informativeText,
        QStringLiteral("The command could not be completed and changes were not saved to the database."));

    // Inside a caller's transaction: a refused copy undoes only the series,
    // and the caller's own change is his to commit; a stored series waits
    // for the caller's commit.
    CorvanQueries &queries = *source().queriesInstance();
    ASSERT_TRUE(database().exec(triggers.at(0)));
    ASSERT_TRUE(queries.beginTransaction());
    ASSERT_TRUE(queries.executeCommandSQL(
        QStringLiteral("UPDATE appointment SET reason = 'Moved' WHERE row_id = $1"),
        {QDSession_ParamObjectValue::paramObjectValueWithObjectValue(original, 23)}));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // Called on the list directly, as the caller's transaction is the subject here and not the
    // panel.
    EXPECT_FALSE(repeat.saveToDatabase());
    EXPECT_TRUE(queries.transactionInProgress());
    // PostgreSQL aborts the whole transaction after an error unless it is rolled back to a
    // savepoint. That 'Moved' is stored after this commit shows that the failed series was undone
    // by itself.
    ASSERT_TRUE(queries.commitTransaction());
    EXPECT_EQ(appointmentCount(), before);
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT reason FROM appointment WHERE row_id = %1").arg(original)),
        QStringLiteral("Moved"));
    ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER refuse ON appointment")));
    ASSERT_TRUE(queries.beginTransaction());
    EXPECT_TRUE(repeat.saveToDatabase());
    EXPECT_TRUE(queries.transactionInProgress());
    // The count is read from outside the open transaction, so the two new copies are not visible
    // until the commit.
    EXPECT_EQ(appointmentCount(), before);
    ASSERT_TRUE(queries.commitTransaction());
    // The 7th and the 14th; the 21st has stayed unticked through all the refused saves.
    EXPECT_EQ(appointmentCount(), before + 2);
    // Two refusals through the panel and one inside the caller's transaction. The successful save
    // raised none.
    EXPECT_EQ(alerts.alerts().size(), 3);
}

} // namespace
