// The new-appointment sheet on the server: the start time as the wall clock
// shows it on daylight-saving days; the accept rule; the template menu
// against the day's close; the save with the quote link and the deletion of
// every recall of the patient in one transaction scope; a refused quote
// link stores nothing and keeps the sheet open; a refused recall deletion
// keeps the appointment and the recall; the session stays usable after
// both; the New Patient chain and the date popover.

#include "ContactsTestHost.h"
#include "SchedulingScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "access/CorvanQueries.h"
#include "access/CorvanQuoteResult.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/ContactPermissions.h"
#include "contacts/KRPersonViewPanelController.h"
#include "contacts/NewPersonPanelController.h"
#include "contacts/PersonSearchHost.h"
#include "database/QDTransactionScope.h"
#include "scheduling/AppointmentInsertPanelController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerViewController.h"
#include "uicontrols/DatePopoverController.h"
#include "uicontrols/Globals.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Drives the shared new-appointment sheet against a real database and reads the tables back to see
// what a save did. SetUp stores a staff member, a patient of theirs, a column and one open day;
// open() hands the sheet a drawn box, waits for what it fetches and records the close code in
// returnCode. A test then fills in fields, clicks accept or cancel and compares the rows. refuse()
// and allow() put a trigger on a table and take it off again, so that one chosen statement of the
// save fails on the server. The sheet is one object for all tests, so each test has to leave it
// closed.
class AppointmentEntry : public SchedulingScreenTest
{
protected:
    void SetUp() override
    {
        SchedulingScreenTest::SetUp();
        // A fatal assertion inside the base SetUp returns from that function alone, so without
        // this check the inserts below would run on a fixture that is half set up.
        if (HasFatalFailure())
            return;
        follow(sheet());
        follow(sheet()->window());

        staffID = staffMember(QStringLiteral("Dr Ruiz"), QStringLiteral("Ruiz"), QStringLiteral("Ned"));
        ASSERT_NE(staffID, 0);
        patientID = person(QStringLiteral("Quist"), QStringLiteral("Mara"), staffID);
        columnID =
            insert(QStringLiteral("INSERT INTO schedule_column (label) VALUES ('Chair') RETURNING row_id"));
        // Spreads the tests over 300 days by the patient's id, so that tests rarely share a
        // schedule day. With patientID 742 the offset is 742 % 300 = 142 and the day is
        // 2032-09-22.
        day = QDate(2032, 5, 3).addDays(patientID % 300);
        // Times are minutes after midnight: open from 480 (8:00) to 1080 (18:00). Every
        // maxDuration in these tests is the close minus the start, so changing 1080 changes those
        // numbers too. The insert has no conflict clause, so the day must not have a row yet.
        ASSERT_TRUE(
            database().exec(QStringLiteral("INSERT INTO schedule_date_info (date, open_time, close_time, "
                                           "is_closed) VALUES ('%1', 480, 1080, false)")
                                .arg(day.toString(Qt::ISODate))));
        parent = std::make_unique<QWidget>();
        parent->resize(760, 720);
        parent->show();
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave the sheet open, and the shared sheet
        // would carry that into the next test. It is closed while its parent window and this
        // fixture still exist, because closing runs the callback from open(), which writes
        // returnCode.
        if (sheet()->window()->isVisible())
            sheet()->closeWithCode(0);
        parent.reset();
        SchedulingScreenTest::TearDown();
    }

    static AppointmentInsertPanelController *sheet()
    {
        return KRWindowController::sharedInstance<AppointmentInsertPanelController>();
    }
    QString count(const QString &where)
    {
        // The argument goes straight after FROM, so it is a table name with an optional WHERE
        // clause. The result is the server's text, which is why callers compare with "0" and "1"
        // and not with numbers.
        return database().scalar(QStringLiteral("SELECT count(*) FROM ") + where);
    }

    // As the grid hands a box drawn for the patient in the main window.
    CorvanAppointment drawn(std::optional<int> patient, int start = 600, int duration = 30) const
    {
        // No staff member is set here even when a patient is. The sheet has to find the staff
        // member through the patient's record, and open() waits for that.
        CorvanAppointment appointment;
        appointment.date = day;
        appointment.startTime = start;
        appointment.duration = duration;
        appointment.scheduleColumnID = columnID;
        appointment.status = 1;
        if (patient)
            appointment.patientID = *patient;
        return appointment;
    }
    void open(const CorvanAppointment &appointment, const std::optional<CorvanQuote> &quote = std::nullopt)
    {
        sheet()->window();
        sheet()->setAppointment(appointment);
        sheet()->setQuote(quote);
        // The value -1 is neither of the close codes seen here, 0 for cancel and 1 for accept. A
        // test that still reads -1 after a click knows that the sheet did not close.
        returnCode = -1;
        sheet()->runSheetForWindow(parent.get(), [this](int code) { returnCode = code; });
        // A box drawn without a patient comes without a staff member.
        const bool staffed = appointment.patientID.has_value();
        // The staff member and the day's hours arrive after the sheet is shown, and maxDuration
        // and the accept rule depend on them. Without a patient the staff half holds from the
        // start, so the wait is then for the day's hours alone.
        CORVAN_TRY_VERIFY(sheet()->fetchedStaff().has_value() == staffed
                          && sheet()->scheduleDateInfo().has_value());
    }
    void recall(int patient)
    {
        ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO appointment_recall (patient_id, reason, "
                                                   "recall_date) VALUES (%1, 'Cleaning', '%2')")
                                        .arg(patient)
                                        .arg(day.addMonths(6).toString(Qt::ISODate))));
    }
    int quote()
    {
        // The quote belongs to the fixture's patient and staff member and starts with no
        // appointment_id. That column is what the tests read to see whether a save linked the
        // quote.
        return insert(
            QStringLiteral("INSERT INTO quote (patient_id, staff_id) VALUES (%1, %2) RETURNING row_id")
                .arg(patientID)
                .arg(staffID));
    }
    CorvanQuote quoteRecord(int rowID)
    {
        // Reads the quote through the program's own query, so the sheet gets a record as the
        // client would load it. ASSERT macros cannot be used in a function that returns a value,
        // so a missing row is noted as a failure and an empty quote is returned instead of
        // dereferencing nothing.
        const auto rows = source().queriesInstance()->typedQuoteWithRowID(rowID, false).execute();
        EXPECT_TRUE(rows && rows->size() == 1);
        return rows && !rows->isEmpty() ? *rows->first()->quote() : CorvanQuote();
    }
    void refuse(const QString &table, const char *event)
    {
        // Makes the server raise an error before the given event touches a row of the table. For
        // "quote" and "UPDATE" both the function and the trigger are called refuse_quote, and
        // inserting quotes still works. The name comes from the table alone, so a table can refuse
        // one event at a time and needs allow() before the next.
        ASSERT_TRUE(database().exec(
            QStringLiteral("CREATE FUNCTION refuse_%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "RAISE EXCEPTION 'refused'; END $$; CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 FOR "
                           "EACH ROW EXECUTE FUNCTION refuse_%1()")
                .arg(table, QLatin1String(event))));
    }
    void allow(const QString &table)
    {
        // The trigger goes first: PostgreSQL will not drop a function that a trigger still depends
        // on. A test that calls refuse() has to get here, or the table goes on refusing for
        // whoever uses the database next.
        ASSERT_TRUE(database().exec(
            QStringLiteral("DROP TRIGGER refuse_%1 ON %1; DROP FUNCTION refuse_%1()").arg(table)));
    }

    std::unique_ptr<QWidget> parent;
    int staffID = 0;
    int patientID = 0;
    int columnID = 0;
    // -1 while the sheet is open, then the code it was closed with.
    int returnCode = -1;
    // The day the drawn boxes fall on, and the one SetUp gave opening hours.
    QDate day;
};

} // namespace

// Checks the conversion alone, as a static function that gets its zone as an argument, so neither
// the server nor the zone of the machine matters. The result has to be hour * 60 + minute of a
// time the clock really shows. Counting elapsed minutes would go wrong by an hour: 14:05 on 8
// March 2026 in New York is 785 minutes after midnight, but 845 on the wall.
TEST(AppointmentEntryClock, theStartIsTheWallClockAndASkippedHourMovesForward)
{
    const struct
    {
        const char *zone;
        QDate day;
        QTime clock;
        // Minutes on the wall clock. The skipped 02:15 in Berlin becomes 03:15, so 3 * 60 + 15 =
        // 195; 01:30 on the November day happens twice in New York and is 90 both times.
        qint32 minutes;
    } cases[] = {
        // Clocks go forward at 02:00: 02:30 does not exist and is 03:30.
        {"America/New_York", QDate(2026, 3, 8), QTime(2, 30), 210},
        {"America/New_York", QDate(2026, 3, 8), QTime(14, 5), 845},
        // Clocks go back: 10:00 is 600 on the wall, not 660 minutes after
        // midnight.
        {"America/New_York", QDate(2026, 11, 1), QTime(10, 0), 600},
        {"America/New_York", QDate(2026, 11, 1), QTime(1, 30), 90},
        {"Europe/Berlin", QDate(2026, 3, 29), QTime(2, 15), 195},
        {"Europe/Berlin", QDate(2026, 3, 29), QTime(9, 0), 540},
        {"Europe/Berlin", QDate(2026, 10, 25), QTime(17, 45), 1065},
    };
    for (const auto &each : cases) {
        const QTimeZone zone(each.zone);
        // A zone that the system's time zone data does not know gives an invalid QTimeZone.
        // Stopping here names the zone, where the comparison below would only show a wrong number.
        ASSERT_TRUE(zone.isValid()) << each.zone;
        EXPECT_EQ(AppointmentInsertPanelController::startTimeForWallClock(each.day, each.clock, zone),
                  each.minutes)
            << each.zone << " " << each.clock.toString().toStdString();
    }
}

TEST_F(AppointmentEntry, aDrawnBoxOpensForThePatientAndHisDoctorAndIsStoredWithEveryRecallGone)
{
    // Two recalls of the patient (a list on screen might show one), one of
    // someone else.
    recall(patientID);
    recall(patientID);
    // This person's recall must survive the save. Without it a deletion that forgot to filter by
    // patient would pass.
    const int other =
        insert(QStringLiteral("INSERT INTO person (name_last) VALUES ('Berg') RETURNING row_id"));
    recall(other);

    open(drawn(patientID));
    EXPECT_TRUE(sheet()->patientButtonState());
    EXPECT_TRUE(sheet()->headerViewSpace()->isVisible());
    ASSERT_NE(sheet()->currentPerson(), nullptr);
    EXPECT_EQ(sheet()->currentPerson()->rowID, patientID);
    // The box carried no staff member, so this label can only have come from the patient's own
    // record.
    EXPECT_EQ(sheet()->staffButton()->text(), QStringLiteral("Dr Ruiz"));
    // 480 minutes are left from the start at 10:00 to the close at 18:00.
    EXPECT_EQ(sheet()->maxDuration(), 1080 - 600);
    // Nothing to accept before a reason is given.
    EXPECT_FALSE(sheet()->acceptButton()->isEnabled());
    // Typed key by key into the field, not set through setReason(), so the path from the widget to
    // the accept rule is covered as well.
    QTest::keyClicks(sheet()->reasonField(), QStringLiteral("Filling"));
    ASSERT_TRUE(sheet()->acceptButton()->isEnabled());
    Screenshots::saveLightAndDark(sheet()->window(), QStringLiteral("AppointmentInsertPanel"));

    // The save runs inside the click, which is why the checks below read the close code and the
    // tables without waiting.
    sheet()->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    EXPECT_FALSE(sheet()->window()->isVisible());
    // concat_ws leaves out nulls, so a column that was not stored shortens the line and the
    // comparison fails. The expected text has eight values in the order of the SELECT, with start
    // 600, duration 30 and status 1 as drawn() set them.
    EXPECT_EQ(
        database().scalar(
            QStringLiteral(
                "SELECT concat_ws(' ', patient_id, staff_id, date, start_time, duration, reason, status, "
                "schedule_column_id) FROM appointment WHERE patient_id = %1")
                .arg(patientID)),
        QStringLiteral("%1 %2 %3 600 30 Filling 1 %4")
            .arg(patientID)
            .arg(staffID)
            .arg(day.toString(Qt::ISODate))
            .arg(columnID));
    EXPECT_EQ(count(QStringLiteral("appointment_recall WHERE patient_id = %1").arg(patientID)),
              QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("appointment_recall WHERE patient_id = %1").arg(other)),
              QStringLiteral("1"));
}

TEST_F(AppointmentEntry, withoutAPatientNothingIsLinkedAndNoRecallGoes)
{
    // A recall that has nothing to do with this box. The save below has no patient, so it must
    // leave the row alone.
    recall(patientID);
    open(drawn(std::nullopt));
    EXPECT_FALSE(sheet()->patientButtonState());
    EXPECT_FALSE(sheet()->headerViewSpace()->isVisible());
    // No staff member came with the box: the user picks one.
    EXPECT_FALSE(sheet()->acceptButton()->isEnabled());
    CorvanStaff staff;
    // The row id is all that is filled in, and it is enough for the accept rule and the save.
    staff.rowID = staffID;
    sheet()->setCurrentStaff(staff);
    sheet()->setReason(QStringLiteral("Walk-in"));
    CORVAN_TRY_VERIFY(sheet()->acceptButton()->isEnabled());
    // Turned on without a patient chosen, the toggle holds the sheet back.
    sheet()->patientCheckBox()->click();
    EXPECT_TRUE(sheet()->needsToSelectPatient());
    EXPECT_FALSE(sheet()->acceptButton()->isEnabled());
    // The second click turns the toggle off again, which lifts the demand for a patient and lets
    // the accept below go through.
    sheet()->patientCheckBox()->click();
    sheet()->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    // Both conditions count: the row must exist, and its patient_id must be null, not 0 or some
    // leftover id.
    EXPECT_EQ(count(QStringLiteral("appointment WHERE reason = 'Walk-in' AND patient_id IS NULL")),
              QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("appointment_recall WHERE patient_id = %1").arg(patientID)),
              QStringLiteral("1"));
}

TEST_F(AppointmentEntry, theAcceptRuleAndTheTemplatesFollowTheDurationAndTheClose)
{
    // The three rows cover the cases the menu tells apart: a duration without a colour, a duration
    // with a colour, and neither. order_num fixes their places, so index 1 below is Surgery and
    // index 2 is Chat.
    ASSERT_TRUE(database().exec(QStringLiteral(
        "INSERT INTO appointment_template (reason, duration, order_num, color_red, color_green, color_blue) "
        "VALUES ('Exam', 45, 0, NULL, NULL, NULL), ('Surgery', 120, 1, 0.5, 0.25, 0.75), "
        "('Chat', NULL, 2, NULL, NULL, NULL)")));
    // 17:00: an hour before the close.
    open(drawn(patientID, 1020));
    // The templates arrive from the server after the sheet has opened. The exact size also means
    // that the table may hold no templates besides these three.
    CORVAN_TRY_COMPARE(sheet()->templateActions().size(), 3);
    EXPECT_EQ(sheet()->maxDuration(), 60);
    QStringList enabled;
    for (QAction *item : sheet()->templateActions())
        enabled << QStringLiteral("%1 %2").arg(item->text()).arg(item->isEnabled());
    // With 60 minutes left, Exam at 45 fits and Surgery at 120 does not. Chat has no duration that
    // could be too long, so it stays on.
    EXPECT_EQ(enabled, (QStringList {QStringLiteral("Exam 1"), QStringLiteral("Surgery 0"),
                                     QStringLiteral("Chat 1")}));

    // At 10:00 the day has room for all. A template with a colour turns the
    // colour on; one without a duration or colour empties both, and the
    // sheet waits for a duration.
    sheet()->setDateAndStartTime(day, QTime(10, 0));
    // The day is the same and its hours are already there, so the new limit, 1080 - 600, holds at
    // once and needs no wait.
    EXPECT_EQ(sheet()->maxDuration(), 480);
    sheet()->templateActions().at(1)->trigger();
    EXPECT_TRUE(sheet()->colorButtonState());
    EXPECT_EQ(sheet()->appointment()->duration, 120);
    sheet()->templateActions().at(2)->trigger();
    EXPECT_FALSE(sheet()->colorButtonState());
    EXPECT_FALSE(sheet()->appointment()->duration.has_value());
    EXPECT_FALSE(sheet()->appointment()->colorRed.has_value());
    EXPECT_EQ(sheet()->durationString(), QStringLiteral("duration not set"));
    // The missing duration alone is enough to hold the sheet back, whatever the reason says.
    EXPECT_FALSE(sheet()->canAccept());

    // The shortest duration accepted is 5 minutes, so 5 passes and 4 does not. A reason made of
    // spaces and tabs counts as empty. Each rule sets both values, so nothing is left over from
    // the one before.
    const struct
    {
        std::optional<qint32> duration;
        QString reason;
        bool accepted;
    } rules[] = {{30, QStringLiteral("Chat"), true},
                 {5, QStringLiteral("Chat"), true},
                 {4, QStringLiteral("Chat"), false},
                 {30, QStringLiteral("  \t "), false},
                 {30, QString(), false}};
    for (const auto &rule : rules) {
        sheet()->setDuration(rule.duration);
        sheet()->setReason(rule.reason);
        EXPECT_EQ(sheet()->acceptButton()->isEnabled(), rule.accepted)
            << rule.duration.value_or(-1) << " '" << rule.reason.toStdString() << "'";
    }

    // A start after the close: nothing fits, every template is off.
    sheet()->setDateAndStartTime(day, QTime(18, 20));
    // 18:20 is minute 1100 and the close is 1080. The result is negative and not cut off at 0.
    EXPECT_EQ(sheet()->maxDuration(), -20);
    // Chat goes off as well, although it has no duration and was on with an hour left. Past the
    // close the start itself is the obstacle.
    for (QAction *item : sheet()->templateActions())
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
}

TEST_F(AppointmentEntry, aQuoteIsLinkedWithTheAppointmentAndACancelWritesNothing)
{
    const int quoteID = quote();
    // Read once and handed to both openings. The record stays true for the second one because the
    // cancel in between writes nothing.
    const CorvanQuote held = quoteRecord(quoteID);
    open(drawn(patientID), held);
    sheet()->setReason(QStringLiteral("Quote"));
    sheet()->cancelButton()->click();
    EXPECT_EQ(returnCode, 0);
    EXPECT_EQ(count(QStringLiteral("appointment WHERE patient_id = %1").arg(patientID)), QStringLiteral("0"));
    // coalesce turns a null link into '-', so an unlinked quote gives a text of its own to compare
    // with.
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT coalesce(appointment_id::text, '-') FROM quote WHERE "
                                               "row_id = %1")
                                    .arg(quoteID)),
              QStringLiteral("-"));

    // The same sheet object runs again, with a fresh box and the quote handed over anew.
    open(drawn(patientID), held);
    sheet()->setReason(QStringLiteral("Quote"));
    sheet()->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT appointment_id FROM quote WHERE row_id = %1").arg(quoteID)),
        database().scalar(
            QStringLiteral("SELECT row_id FROM appointment WHERE patient_id = %1").arg(patientID)));
}

TEST_F(AppointmentEntry, aRefusedQuoteLinkStoresNothingAndARefusedRecallDeletionKeepsTheAppointment)
{
    ScriptedAlertPresenter alerts;
    recall(patientID);
    const int quoteID = quote();
    // Storing the link needs the appointment's row_id, so the INSERT has already succeeded when
    // this UPDATE is refused. The save is thereby stopped halfway, with a row that must be taken
    // back.
    refuse(QStringLiteral("quote"), "UPDATE");
    open(drawn(patientID), quoteRecord(quoteID));
    sheet()->setReason(QStringLiteral("Crown"));
    // The answer is queued before the click because the alert is asked and answered while the
    // click is still running.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    sheet()->acceptButton()->click();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(
        alerts.alerts().first().informativeText,
        QStringLiteral("The command could not be completed and changes were not saved to the database."));
    EXPECT_EQ(returnCode, -1);
    EXPECT_TRUE(sheet()->window()->isVisible());
    // The row was rolled back, so the appointment in memory must not keep its id. A kept id would
    // name a row that does not exist.
    EXPECT_FALSE(sheet()->appointment()->rowID.has_value());
    EXPECT_EQ(count(QStringLiteral("appointment WHERE patient_id = %1").arg(patientID)), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("appointment_recall WHERE patient_id = %1").arg(patientID)),
              QStringLiteral("1"));
    // PostgreSQL rejects further statements in a failed transaction until it is rolled back, so
    // one left open here would block the second accept.
    EXPECT_FALSE(source().queriesInstance()->transactionInProgress());
    allow(QStringLiteral("quote"));

    // The same session goes on; now the recalls refuse to go.
    refuse(QStringLiteral("appointment_recall"), "DELETE");
    // Nothing is typed again: the sheet kept its reason, its box and its quote through the failed
    // save.
    sheet()->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    // Still the one alert from the quote. The refused recall deletion closes the sheet with code 1
    // and asks nothing.
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(count(QStringLiteral("appointment WHERE patient_id = %1").arg(patientID)), QStringLiteral("1"));
    // An error in PostgreSQL undoes the whole transaction unless a savepoint contains it or the
    // work was committed before. The recall staying while the appointment and the link are stored
    // shows that the failed DELETE did not take them along.
    EXPECT_EQ(count(QStringLiteral("appointment_recall WHERE patient_id = %1").arg(patientID)),
              QStringLiteral("1"));
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT appointment_id FROM quote WHERE row_id = %1").arg(quoteID)),
        database().scalar(
            QStringLiteral("SELECT row_id FROM appointment WHERE patient_id = %1").arg(patientID)));
    EXPECT_FALSE(source().queriesInstance()->transactionInProgress());
    allow(QStringLiteral("appointment_recall"));
}

TEST_F(AppointmentEntry, insideSomeoneElsesTransactionAFailureUndoesOnlyTheSave)
{
    ScriptedAlertPresenter alerts;
    CorvanQueries &queries = *source().queriesInstance();
    open(drawn(patientID));
    sheet()->setReason(QStringLiteral("Nested"));
    // Installed before the outer scope begins, so the trigger is not part of the transaction under
    // test.
    refuse(QStringLiteral("appointment"), "INSERT");
    QDTransactionScope outer(queries);
    // The outer scope must be the one that started the transaction. Otherwise its commit below
    // would not decide what is kept.
    ASSERT_TRUE(outer.ownsTransaction());
    ASSERT_TRUE(queries.executeCommandSQL(
        QStringLiteral("UPDATE person SET name_first = 'Marah' WHERE row_id = %1").arg(patientID)));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(sheet()->saveToDatabase());
    // The caller's transaction stands and commits its own work.
    EXPECT_TRUE(queries.transactionInProgress());
    // The name read back below is the real proof. In PostgreSQL a COMMIT on a failed transaction
    // ends as a rollback, and 'Marah' would then be lost.
    EXPECT_TRUE(outer.commit());
    allow(QStringLiteral("appointment"));
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT name_first FROM person WHERE row_id = %1").arg(patientID)),
        QStringLiteral("Marah"));
    EXPECT_EQ(count(QStringLiteral("appointment WHERE patient_id = %1").arg(patientID)), QStringLiteral("0"));
}

namespace {

// The program's answer to whether US insurance is kept, and the insurance
// sheets it was asked to run.
class InsuranceRecordingHost : public PersonSearchHost
{
public:
    InsuranceRecordingHost() { setShared(this); }
    // The shared pointer refers to an object on the test's stack, so it has to be cleared when
    // that object goes.
    ~InsuranceRecordingHost() override { setShared(nullptr); }
    bool enableUSInsurancePreference() const override { return usInsurance; }
    // Opens nothing and notes the person's row id, with 0 for a person that has none, so the chain
    // goes on without a sheet to answer.
    void runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person) override
    {
        Q_UNUSED(window);
        insured.append(person.rowID.value_or(0));
    }
    bool usInsurance = false;
    QList<qint64> insured;
};

} // namespace

TEST_F(AppointmentEntry, theNewPatientChainRunsTheNewPersonSheetThenTheCardAndMakesHimThePatient)
{
    // The front desk may add people; any question the chain asks is seen.
    ContactsTestHost contacts(ContactPermissions::Rights {true, true, true});
    ScriptedAlertPresenter alerts;
    InsuranceRecordingHost host;
    // These are the same shared objects the appointment sheet runs, which lets the test press
    // their buttons from outside.
    auto *newPerson = KRWindowController::sharedInstance<NewPersonPanelController>();
    auto *card = KRWindowController::sharedInstance<KRPersonViewPanelController>();
    follow(newPerson);
    follow(newPerson->window());
    follow(card);
    follow(card->window());
    open(drawn(std::nullopt));
    EXPECT_FALSE(sheet()->newPatientButton()->isEnabled()) << "no patient asked for";
    sheet()->patientCheckBox()->click();
    ASSERT_TRUE(sheet()->newPatientButton()->isEnabled());
    EXPECT_TRUE(sheet()->needsToSelectPatient());

    // A cancelled new-person sheet leaves the sheet without a patient.
    sheet()->newPatientButton()->click();
    ASSERT_TRUE(newPerson->isSheet());
    newPerson->cancelButton()->click();
    // Lets work queued by the close run first. Without it the card could still be about to open
    // when the next line says that it did not.
    QApplication::processEvents();
    EXPECT_FALSE(card->isSheet());
    EXPECT_EQ(sheet()->currentPerson(), nullptr);

    // With and without US insurance: the card follows, then (with it) the
    // insurance settings; the new person becomes the patient either way.
    int zora = 0;
    for (const bool usInsurance : {false, true}) {
        SCOPED_TRACE(usInsurance ? "US insurance" : "no US insurance");
        host.usInsurance = usInsurance;
        host.insured.clear();
        // Each round uses a last name of its own, so the lookup by name finds the person of that
        // round.
        const QString last = usInsurance ? QStringLiteral("Quillfeather") : QStringLiteral("Quarrington");
        sheet()->newPatientButton()->click();
        ASSERT_TRUE(newPerson->isSheet());
        // The new-person sheet has to hang on the appointment sheet, not on the main window behind
        // it.
        EXPECT_EQ(newPerson->window()->parentWidget(), sheet()->window());
        newPerson->setNameFirst(QStringLiteral("Zora"));
        newPerson->setNameLast(last);
        newPerson->acceptButton()->click();
        CORVAN_TRY_VERIFY(card->isSheet());
        // insert() serves here to run a SELECT and return the row_id as a number.
        zora = insert(QStringLiteral("SELECT row_id FROM person WHERE name_last = '%1'").arg(last));
        ASSERT_GT(zora, 0);
        EXPECT_TRUE(card->editing());
        // Compared by row id and not with null, because in the second round the patient of the
        // first is still in place.
        EXPECT_FALSE(sheet()->currentPerson() && sheet()->currentPerson()->rowID == zora)
            << "the patient is taken once the card closes";
        card->closeWithCode(1);
        CORVAN_TRY_VERIFY(sheet()->currentPerson() && sheet()->currentPerson()->rowID == zora);
        EXPECT_FALSE(sheet()->needsToSelectPatient());
        if (usInsurance)
            CORVAN_TRY_COMPARE(host.insured, QList<qint64> {zora});
        else
            EXPECT_TRUE(host.insured.isEmpty());
    }
    // The appointment is stored for the new patient.
    CorvanStaff ruiz;
    ruiz.rowID = staffID;
    sheet()->setCurrentStaff(ruiz);
    QTest::keyClicks(sheet()->reasonField(), QStringLiteral("First visit"));
    CORVAN_TRY_VERIFY(sheet()->acceptButton()->isEnabled());
    sheet()->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    // Looked up by date, not by patient, so a row stored for the wrong person would show. zora
    // holds the id from the second round, the last one assigned.
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT concat_ws('|', patient_id, staff_id, reason) FROM "
                                               "appointment WHERE date = '%1'")
                                    .arg(day.toString(Qt::ISODate))),
              QStringLiteral("%1|%2|First visit").arg(zora).arg(staffID));
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(AppointmentEntry, theDatePopoverOpensOnTheStartAndItsChoiceMovesTheAppointmentToThatDaysSchedule)
{
    // SetUp picks days up to 299 days after its base date, so 400 days on is never the day of
    // another test of this fixture.
    const QDate later = day.addDays(400);
    // The row is deleted before it is inserted, so one left on that date does not break the
    // insert. The close at 1020 is an hour earlier than on the first day, which makes the change
    // of limit visible.
    ASSERT_TRUE(database().exec(
        QStringLiteral("DELETE FROM schedule_date_info WHERE date = '%1'; INSERT INTO schedule_date_info "
                       "(date, open_time, close_time, is_closed) VALUES ('%1', 480, 1020, false)")
            .arg(later.toString(Qt::ISODate))));
    open(drawn(patientID, 600, 30));
    // Clicks the date button and returns the picker once the popover is on screen, or null. A
    // lambda that returns a value cannot use ASSERT, so the callers check for null themselves.
    const auto popUp = [] {
        sheet()->dateButton()->click();
        DatePopoverController *popover = sheet()->datePopoverController();
        EXPECT_NE(popover, nullptr);
        EXPECT_TRUE(popover && QTest::qWaitForWindowExposed(popover->popover()));
        return popover ? popover->datePickerViewController() : nullptr;
    };

    // Cancel changes nothing.
    DatePickerViewController *picker = popUp();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->dateValue(), QDateTime(day, QTime(10, 0)));
    EXPECT_TRUE(picker->timeEdit()->isVisible()) << "the start is picked with the day";
    picker->calendar()->setSelectedDate(later);
    picker->cancelButton()->click();
    EXPECT_EQ(sheet()->appointment()->date, day);
    EXPECT_EQ(sheet()->appointment()->startTime, 600);

    // OK moves the appointment; the close of the new day bounds its length.
    picker = popUp();
    ASSERT_NE(picker, nullptr);
    // Opened again, the picker starts from the appointment and not from the date that was selected
    // before Cancel.
    EXPECT_EQ(picker->dateValue(), QDateTime(day, QTime(10, 0)));
    picker->calendar()->setSelectedDate(later);
    picker->timeEdit()->setTime(QTime(15, 30));
    picker->acceptButton()->click();
    EXPECT_EQ(sheet()->appointment()->date, later);
    EXPECT_EQ(sheet()->appointment()->startTime, 15 * 60 + 30);
    EXPECT_EQ(sheet()->dateButton()->text(), sheet()->timestampString());
    // The new day's hours have to be fetched, so this waits, while the date and start above hold
    // at once. 15:30 is minute 930, which leaves 1020 - 930 = 90 minutes.
    CORVAN_TRY_COMPARE(sheet()->maxDuration(), 1020 - 930);
    EXPECT_EQ(sheet()->durationField()->maximum(), 1020 - 930);
}
