// The appointment editor panel on the server, with a second connection
// standing in for another workstation: accepting without a change writes
// nothing; a move made elsewhere is followed while the typed reason stays;
// a deleted row leaves no working copy; a trashed appointment is refused; a
// guarded update that meets a row changed meanwhile writes nothing and
// keeps the user's fields; the template menu follows the day's close; the
// patient pane, the confirmation marks and the created/modified lines; and
// the schedule a date gets on first use.

#include "FakeSmtpServer.h"
#include "PseudoLanguage.h"
#include "QtTestWaits.h"
#include "RecordingGateway.h"
#include "SchedulingScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "ScriptedStaffPicker.h"
#include "contacts/PersonSmallContactViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/EmailSenderPopoverController.h"
#include "contacts/SMSSenderPopoverController.h"
#include "messaging/FilePickerTableViewController.h"
#include "messaging/KREmailSenderManager.h"
#include "messaging/KRSMSSenderManager.h"
#include "scheduling/AppointmentEditorPanelController.h"
#include "scheduling/AppointmentEditorPopoverController.h"
#include "scheduling/AppointmentEditorViewController.h"
#include "scheduling/DateSchedules.h"
#include "text/LocalizedStrings.h"
#include "ui/StaffPicking.h"
#include "ui/Window.h"
#include "uicontrols/Globals.h"
#include "uicontrols/KRPopUpButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

// Stands in for the desktop's mail program: Qt hands it every mailto: link
// the program opens.
class AppointmentEditorLinkRecorder : public QObject
{
    Q_OBJECT
public:
    // Every link received, in order; a test reads the recipient from the first one.
    QList<QUrl> links;
public slots:
    // Qt calls this slot by its name, given as text to setUrlHandler(), so a new name or signature
    // here must be matched there; the compiler does not check it.
    void openLink(const QUrl &url) { links.append(url); }
};

namespace {

// The panel is one shared instance that outlives each test, so the fixture has to hand it on
// closed and empty. Each test gets its own patient, staff member, open day and one appointment at
// 10:00 for 30 minutes.
class AppointmentEditor : public SchedulingScreenTest
{
protected:
    // Rows are made in the order they depend on each other: the appointment needs the patient, the
    // staff member and the day.
    void SetUp() override
    {
        SchedulingScreenTest::SetUp();
        // A fatal gtest failure only leaves the function it happens in, so without this check the
        // setup would go on with a base class that is not ready.
        if (HasFatalFailure())
            return;
        follow(panel());
        follow(panel()->window());

        patientID = person(QStringLiteral("Quist"), QStringLiteral("Mara"));
        staffID = staffMember(QStringLiteral("Dr Ruiz"), QStringLiteral("Ruiz"), QStringLiteral("Ned"));
        ASSERT_NE(staffID, 0);
        // The patient's row ID spreads the tests over 200 days, so that tests on one database
        // seldom share a date. A row ID of 23, for example, gives 4 April 2031.
        day = QDate(2031, 3, 12).addDays(patientID % 200);
        // Times are minutes since midnight: the day runs from 480 (8:00) to 1080 (18:00). The
        // close is what limits durations in the template test.
        ASSERT_TRUE(
            database().exec(QStringLiteral("INSERT INTO schedule_date_info (date, open_time, close_time, "
                                           "is_closed) VALUES ('%1', 480, 1080, false)")
                                .arg(day.toString(Qt::ISODate))));
        appointmentID = insertAppointment(patientID);

        parent = std::make_unique<QWidget>();
        parent->resize(760, 720);
        parent->show();
    }
    // The order matters: the panel is closed while the widget it was opened over still exists,
    // then emptied so that the next test does not begin with this test's row, and only then is
    // that widget destroyed.
    void TearDown() override
    {
        if (panel()->window()->isVisible())
            panel()->closeWithCode(0);
        panel()->setCurrentAppointment(std::nullopt);
        parent.reset();
        SchedulingScreenTest::TearDown();
    }

    // One instance for the whole process, so anything a test sets on it stays until TearDown() or
    // the next open().
    static AppointmentEditorPanelController *panel()
    {
        return KRWindowController::sharedInstance<AppointmentEditorPanelController>();
    }
    AppointmentEditorViewController *editor() const { return panel()->appointmentEditorViewController(); }
    // The confirmations recorded for the appointment.
    int confirmationRows()
    {
        // E-mail and text confirmations share this table, so the count covers both kinds.
        return database()
            .scalar(QStringLiteral("SELECT count(*) FROM appointment_email WHERE appointment_id = %1")
                        .arg(appointmentID))
            .toInt();
    }

    // Without a patient the column is stored as NULL. The start is in minutes since midnight, so
    // the default 600 means 10:00; the length is fixed at 30 and the reason at "Checkup", which
    // tests compare against.
    int insertAppointment(std::optional<int> patient, int startTime = 600)
    {
        return insert(
            QStringLiteral("INSERT INTO appointment (patient_id, staff_id, date, start_time, duration, "
                           "reason, notes) VALUES (%1, %2, '%3', %4, 30, 'Checkup', 'Bring x-rays') "
                           "RETURNING row_id")
                .arg(patient ? QString::number(*patient) : QStringLiteral("NULL"))
                .arg(staffID)
                .arg(day.toString(Qt::ISODate))
                .arg(startTime));
    }
    // Reads the column as text straight from the server, past anything the editor holds. NULL
    // comes back as "-", which keeps it apart from an empty text. A row ID of 0 stands for the
    // fixture's own appointment.
    QString stored(const QString &column, int rowID = 0)
    {
        return database().scalar(
            QStringLiteral("SELECT coalesce(%1::text, '-') FROM appointment WHERE row_id = %2")
                .arg(column)
                .arg(rowID ? rowID : appointmentID));
    }

    // Opens the panel as the calendar does, once the row is read.
    void open(int rowID = 0)
    {
        // Only the row ID is filled in; the editor fetches the remaining fields itself.
        CorvanAppointment appointment;
        appointment.rowID = rowID ? rowID : appointmentID;
        panel()->setCurrentAppointment(appointment);
        // Reset before each opening, so that -1 means the panel has not been closed since.
        returnCode = -1;
        panel()->runSheetForWindow(parent.get(), [this](int code) { returnCode = code; });
        // The staff member arrives separately from the appointment, so both are awaited; a test
        // that went on too early would see a half-filled form. An appointment without a staff
        // member would run into the time-out here.
        CORVAN_TRY_VERIFY(editor()->editedAppointment().has_value() && editor()->currentStaff().has_value());
    }
    void typeReason(const QString &reason)
    {
        // Selecting everything first makes the keystrokes replace the old text. Real key events
        // are sent because setText() does not emit QLineEdit's textEdited signal, and the editor
        // might then not see a user's change.
        editor()->reasonField()->selectAll();
        QTest::keyClicks(editor()->reasonField(), reason);
    }

    // The window the sheet and the popover open over.
    std::unique_ptr<QWidget> parent;
    int patientID = 0;
    int staffID = 0;
    int appointmentID = 0;
    // The code the panel was closed with: 1 after an accepted save, 0 when a test closes it, -1
    // while it has not been closed.
    int returnCode = -1;
    QDate day;
};

} // namespace

TEST_F(AppointmentEditor, acceptingWithoutAChangeWritesNothingAndClosesThePanel)
{
    // xmin is PostgreSQL's number of the transaction that wrote this version of the row. Even an
    // UPDATE that sets the same values changes it, so an equal value afterwards proves that
    // nothing was written.
    const QString before = stored(QStringLiteral("xmin"));
    open();
    EXPECT_TRUE(editor()->headerViewSpace()->isVisibleTo(editor()->view()));
    // The patient is loaded after the appointment and is not covered by the wait in open().
    CORVAN_TRY_VERIFY(editor()->currentPerson() && editor()->currentPerson()->rowID == patientID);
    EXPECT_EQ(editor()->staffButton()->text(), QStringLiteral("Dr Ruiz"));
    EXPECT_EQ(editor()->reasonField()->text(), QStringLiteral("Checkup"));
    EXPECT_EQ(editor()->durationString(), QStringLiteral("30min"));
    EXPECT_FALSE(editor()->hasUnsavedChanges());
    ASSERT_TRUE(editor()->acceptButton()->isEnabled());
    Screenshots::saveLightAndDark(panel()->window(), QStringLiteral("AppointmentEditorPanel"));

    editor()->acceptButton()->click();
    // Read without waiting: accepting saves and closes within the click.
    EXPECT_EQ(returnCode, 1);
    EXPECT_FALSE(panel()->window()->isVisible());
    EXPECT_EQ(stored(QStringLiteral("xmin")), before);
}

TEST_F(AppointmentEditor, aMoveElsewhereIsFollowedWhileTheTypedReasonStaysAndIsSaved)
{
    open();
    typeReason(QStringLiteral("Crown fitting"));
    // The typed text makes the reason the one field changed here; this decides which fields may
    // follow the server below.
    ASSERT_TRUE(editor()->hasUnsavedChanges());
    // Another workstation moves the appointment and rewrites the notes,
    // which nobody touched here.
    ASSERT_TRUE(workstation->exec(QStringLiteral("UPDATE appointment SET start_time = 660, date = '%1', "
                                                 "notes = 'Bring the old crown' WHERE row_id = %2")
                                      .arg(day.addDays(1).toString(Qt::ISODate))
                                      .arg(appointmentID)));
    CORVAN_TRY_VERIFY(editor()->fetchedAppointment()->startTime == 660);
    // The working copy takes over each field the user left alone (start, date and notes) and keeps
    // the typed reason. The fetched copy mirrors the row as it is stored.
    EXPECT_EQ(editor()->editedAppointment()->startTime, 660);
    EXPECT_EQ(editor()->editedAppointment()->date, day.addDays(1));
    EXPECT_EQ(editor()->editedAppointment()->reason, QStringLiteral("Crown fitting"));
    EXPECT_EQ(editor()->reasonField()->text(), QStringLiteral("Crown fitting"));
    EXPECT_EQ(editor()->editedAppointment()->notes, QStringLiteral("Bring the old crown"));
    EXPECT_EQ(editor()->dateButton()->text(), editor()->timestampString());

    editor()->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    // The save must bring the new reason without putting the old start or notes back: the row ends
    // with the reason typed here and the 660 (11:00) and notes written elsewhere.
    EXPECT_EQ(stored(QStringLiteral("reason")), QStringLiteral("Crown fitting"));
    EXPECT_EQ(stored(QStringLiteral("start_time")), QStringLiteral("660"));
    EXPECT_EQ(stored(QStringLiteral("notes")), QStringLiteral("Bring the old crown"));
}

TEST_F(AppointmentEditor, aRowChangedBeforeTheSaveIsNotOverwrittenAndTheUsersFieldsStay)
{
    ScriptedAlertPresenter alerts;
    open();
    typeReason(QStringLiteral("Cleaning"));
    // Duration and reason are both changed here, so the refused save has two fields to keep.
    editor()->setDuration(45);
    // The change elsewhere lands before this workstation has heard of it.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE appointment SET status = 3 WHERE row_id = %1").arg(appointmentID)));
    // Answers the alert that reports the failed save; without a queued answer nothing in the test
    // would dismiss it.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The save follows the other connection's update with no event loop in between, so the editor
    // still holds the old row. A wait placed before this line would let the change arrive and the
    // conflict would not happen.
    EXPECT_FALSE(editor()->saveChangesToDatabase());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(stored(QStringLiteral("reason")), QStringLiteral("Checkup"));

    // Once the changed status has arrived, the fetched copy matches the row again and the same
    // save goes through. The status from elsewhere and both fields typed here end up in the row.
    CORVAN_TRY_COMPARE(editor()->fetchedAppointment()->status, std::optional<qint32>(3));
    EXPECT_EQ(editor()->editedAppointment()->status, 3);
    EXPECT_EQ(editor()->editedAppointment()->reason, QStringLiteral("Cleaning"));
    EXPECT_EQ(editor()->editedAppointment()->duration, 45);
    ASSERT_TRUE(editor()->saveChangesToDatabase());
    EXPECT_EQ(stored(QStringLiteral("reason")), QStringLiteral("Cleaning"));
    EXPECT_EQ(stored(QStringLiteral("duration")), QStringLiteral("45"));
    EXPECT_EQ(stored(QStringLiteral("status")), QStringLiteral("3"));
}

TEST_F(AppointmentEditor, theStaffPickerOffersActiveStaffAndItsChoiceIsSaved)
{
    // The label is left empty on purpose, so that the button has to fall back to its text for a
    // missing name.
    const int other =
        insert(QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Ola', 'Berg') "
                              "RETURNING row_id"));
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active) "
                                               "VALUES (%1, 'ola%1', '', true)")
                                    .arg(other)));
    std::optional<qint64> preselected;
    StaffPicking::Options asked;
    {
        // The scripted picker answers at once and is in place only within this block. It returns a
        // staff member with a row ID alone, so the name on the button has to be looked up by the
        // editor.
        ScriptedStaffPicker picker([&](QWidget *, std::optional<qint64> selected,
                                       StaffPicking::Options options, StaffPicking::Chosen chosen) {
            preselected = selected;
            asked = options;
            CorvanStaff staff;
            staff.rowID = other;
            chosen(staff);
        });
        open();
        editor()->staffButton()->click();
    }
    // The picker must open on the appointment's present staff member, not on an empty choice.
    EXPECT_EQ(preselected, std::optional<qint64>(staffID));
    EXPECT_TRUE(asked.onlyActiveStaff);
    // A staff member without a label.
    CORVAN_TRY_COMPARE(editor()->staffButton()->text(), QStringLiteral("name not set"));
    ASSERT_TRUE(editor()->saveChangesToDatabase());
    EXPECT_EQ(stored(QStringLiteral("staff_id")), QString::number(other));
}

TEST_F(AppointmentEditor, anAppointmentDeletedElsewhereLeavesNoWorkingCopyAndNoAccept)
{
    open();
    ASSERT_TRUE(
        workstation->exec(QStringLiteral("DELETE FROM appointment WHERE row_id = %1").arg(appointmentID)));
    // The deletion empties the optional working copy; from here on it must be tested before it is
    // read, which is why the checks below ask the editor's own state instead of a field.
    CORVAN_TRY_VERIFY(!editor()->editedAppointment().has_value());
    EXPECT_FALSE(editor()->fetchedAppointment().has_value());
    EXPECT_FALSE(editor()->canAccept());
    EXPECT_FALSE(editor()->acceptButton()->isEnabled());
    EXPECT_FALSE(editor()->reasonField()->isEnabled());
    EXPECT_FALSE(editor()->staffButtonTitle().has_value());
}

TEST_F(AppointmentEditor, aTrashedAppointmentRefusesEveryChangeAndStaysOpen)
{
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE appointment SET trash = true WHERE row_id = %1").arg(appointmentID)));
    // Taken after the appointment was trashed, since that update changes xmin as well; only a
    // write by the editor could make the later comparison fail.
    const QString before = stored(QStringLiteral("xmin"));
    ScriptedAlertPresenter alerts;
    open();
    // Typing is still possible on a trashed appointment; the refusal comes with Accept.
    typeReason(QStringLiteral("Moved"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    editor()->acceptButton()->click();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Trashed Appointment"));
    EXPECT_TRUE(alerts.alerts().first().informativeText.startsWith(
        QStringLiteral("Appointments sent to the trash cannot be edited.")));
    // The close callback was not called, so the panel stays open with the typed reason for the
    // user to see.
    EXPECT_EQ(returnCode, -1);
    EXPECT_TRUE(panel()->window()->isVisible());
    EXPECT_EQ(stored(QStringLiteral("xmin")), before);
    EXPECT_EQ(editor()->editedAppointment()->reason, QStringLiteral("Moved"));
}

TEST_F(AppointmentEditor, invalidFieldsKeepAcceptOffAndValidationRefusesTheSave)
{
    ScriptedAlertPresenter alerts;
    open();
    // A reason of spaces alone counts as missing: Accept goes off and the label turns to its
    // warning colour.
    typeReason(QStringLiteral("   "));
    EXPECT_FALSE(editor()->acceptButton()->isEnabled());
    EXPECT_EQ(editor()->reasonLabelColor().name(), QStringLiteral("#9c0000"));
    typeReason(QStringLiteral("Checkup"));
    EXPECT_TRUE(editor()->acceptButton()->isEnabled());
    // Four minutes is refused, while the other tests save 20, 40, 45 and 60.
    editor()->setDuration(4);
    EXPECT_FALSE(editor()->canAccept());
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The save checks the fields itself and does not rely on the disabled button, so a caller that
    // reaches it another way gets an alert and no write.
    EXPECT_FALSE(editor()->saveChangesToDatabase());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("The value for 'Duration' is invalid."));
    EXPECT_EQ(stored(QStringLiteral("duration")), QStringLiteral("30"));
}

TEST_F(AppointmentEditor, theTemplateMenuFollowsTheDaysCloseAndATemplateFillsTheFields)
{
    // This appointment starts at 1050 (17:30) on a day that closes at 1080, which leaves 30
    // minutes for a template.
    const int late = insertAppointment(patientID, 1050);
    // The order numbers 2, 1 and 3 differ from the order of insertion, so a menu sorted by row ID
    // would fail the comparison below. With 60 minutes this template does not fit before the
    // close.
    const int first =
        insert(QStringLiteral("INSERT INTO appointment_template (reason, duration, order_num, color_red, "
                              "color_green, color_blue) VALUES ('Long exam', 60, 2, 0.5, 0.25, 1) "
                              "RETURNING row_id"));
    const int second = insert(QStringLiteral("INSERT INTO appointment_template (reason, duration, order_num) "
                                             "VALUES ('Quick look', 20, 1) RETURNING row_id"));
    // No duration is stored: there is nothing to measure against the close, so this entry stays
    // enabled.
    const int third = insert(QStringLiteral(
        "INSERT INTO appointment_template (reason, order_num) VALUES ('No length', 3) RETURNING row_id"));
    ASSERT_TRUE(first && second && third);
    open(late);
    CORVAN_TRY_COMPARE(editor()->maxDuration(), 30);
    // Looks the entry up by its title each time instead of keeping a pointer, as the menu's
    // actions may be replaced when the editor updates. A missing title gives null.
    const auto action = [this](const QString &title) -> QAction * {
        for (QAction *each : editor()->templateActions())
            if (each->text() == title)
                return each;
        return nullptr;
    };
    // The template inserted last is awaited before the whole list is read.
    CORVAN_TRY_VERIFY(action(QStringLiteral("No length")) != nullptr);
    QStringList titles;
    for (QAction *each : editor()->templateActions())
        titles.append(each->text());
    // Our templates in their order (other tests may have left theirs).
    EXPECT_LT(titles.indexOf(QStringLiteral("Quick look")), titles.indexOf(QStringLiteral("Long exam")));
    EXPECT_LT(titles.indexOf(QStringLiteral("Long exam")), titles.indexOf(QStringLiteral("No length")));
    EXPECT_TRUE(action(QStringLiteral("Quick look"))->isEnabled());
    EXPECT_FALSE(action(QStringLiteral("Long exam"))->isEnabled());
    EXPECT_TRUE(action(QStringLiteral("No length"))->isEnabled());

    // Triggering an entry copies its reason and length into the working copy; this one has no
    // colour, so no colour gets selected.
    action(QStringLiteral("Quick look"))->trigger();
    EXPECT_EQ(editor()->editedAppointment()->reason, QStringLiteral("Quick look"));
    EXPECT_EQ(editor()->editedAppointment()->duration, 20);
    EXPECT_FALSE(editor()->hasSelectedColor());
    // A template without a length empties the duration: Accept waits for one.
    action(QStringLiteral("No length"))->trigger();
    EXPECT_FALSE(editor()->editedAppointment()->duration.has_value());
    EXPECT_FALSE(editor()->canAccept());
    EXPECT_EQ(editor()->durationString(), QStringLiteral("duration not set"));

    // Later in the day nothing fits any more.
    editor()->setDateAndStartTime(QDateTime(day, QTime(18, 30)));
    // 18:30 is minute 1110, so the room left is 1080 - 1110 = -30. A negative room disables every
    // entry, including the one without a length.
    EXPECT_LT(editor()->maxDuration(), 0);
    for (QAction *each : editor()->templateActions())
        EXPECT_FALSE(each->isEnabled()) << each->text().toStdString();

    // On an earlier start the long one fits and brings its colour.
    editor()->setDateAndStartTime(QDateTime(day, QTime(9, 15, 40)));
    // 9:15:40 becomes 9 x 60 + 15 = 555; the seconds are dropped. That leaves 525 minutes until
    // the close, enough for the 60 of the long template.
    EXPECT_EQ(editor()->editedAppointment()->startTime, 555);
    EXPECT_TRUE(action(QStringLiteral("Long exam"))->isEnabled());
    action(QStringLiteral("Long exam"))->trigger();
    EXPECT_TRUE(editor()->hasSelectedColor());
    // Colour parts are stored as fractions from 0 to 1, so the expected colour is built from the
    // same three fractions.
    EXPECT_EQ(editor()->appointmentColor().name(), QColor::fromRgbF(0.5, 0.25, 1).name());
    ASSERT_TRUE(editor()->saveChangesToDatabase());
    EXPECT_EQ(stored(QStringLiteral("color_red"), late), QStringLiteral("0.5"));
    EXPECT_EQ(stored(QStringLiteral("duration"), late), QStringLiteral("60"));
    // The colour toggle off empties the colour at the save.
    editor()->setColorButtonState(false);
    // The "-" read back stands for NULL: switching the colour off clears the stored value and does
    // not leave the last colour behind.
    ASSERT_TRUE(editor()->saveChangesToDatabase());
    EXPECT_EQ(stored(QStringLiteral("color_red"), late), QStringLiteral("-"));
}

TEST_F(AppointmentEditor, withoutAPatientThePaneIsHiddenAndNoComposerHasARecipient)
{
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO person_email (person_id, email) "
                                               "VALUES (%1, 'mara@example.org')")
                                    .arg(patientID)));
    // An appointment with a staff member but no patient; the address inserted above belongs to the
    // patient and must not be offered for it.
    const int loose = insertAppointment(std::nullopt);
    open(loose);
    // isVisibleTo() asks whether the pane itself is hidden within the editor, whatever the state
    // of the window around it.
    EXPECT_FALSE(editor()->headerViewSpace()->isVisibleTo(editor()->view()));
    EXPECT_FALSE(editor()->emailAddressAvailable());
    EXPECT_FALSE(editor()->smsNumberAvailable());
    EXPECT_FALSE(editor()->emailButton()->isEnabled());
    Screenshots::saveLightAndDark(panel()->window(), QStringLiteral("AppointmentEditorPanel-noPatient"));

    // The patient's appointment offers the e-mail composer.
    panel()->closeWithCode(0);
    // The same shared editor is opened again, so this also shows that the hidden pane and disabled
    // button of the previous appointment do not stick.
    open();
    CORVAN_TRY_VERIFY(editor()->emailAddressAvailable());
    EXPECT_TRUE(editor()->emailButton()->isEnabled());
    // The patient has an e-mail address but no phone number, and each channel is judged by itself.
    EXPECT_FALSE(editor()->smsNumberAvailable());
}

TEST_F(AppointmentEditor, confirmationRecordsTurnBothMarksToSent)
{
    open();
    EXPECT_EQ(editor()->appointmentEmailStatusImageName(), QStringLiteral("email_send_template"));
    EXPECT_EQ(editor()->appointmentSMSStatusImageName(), QStringLiteral("sms_template"));
    // The marks the buttons show, not only their names.
    const auto mark = [](QToolButton *button) { return button->icon().pixmap(QSize(44, 44)).toImage(); };
    // The icons are kept as images before the record exists, to be compared pixel by pixel with
    // those shown afterwards.
    const QImage emailUnsent = mark(editor()->emailButton());
    const QImage smsUnsent = mark(editor()->smsButton());
    // A single record without a subject is added from the other connection; it says nothing about
    // the channel, and the editor counts it for both marks.
    ASSERT_TRUE(workstation->exec(QStringLiteral("INSERT INTO appointment_email (appointment_id, sent_to) "
                                                 "VALUES (%1, 'mara@example.org')")
                                      .arg(appointmentID)));
    CORVAN_TRY_COMPARE(editor()->appointmentEmailStatusImageName(), QStringLiteral("email_sent_green_image"));
    // No second wait is needed: both marks come from the same records and change together.
    EXPECT_EQ(editor()->appointmentSMSStatusImageName(), QStringLiteral("sms_sent_green"));
    EXPECT_NE(mark(editor()->emailButton()), emailUnsent);
    EXPECT_NE(mark(editor()->smsButton()), smsUnsent);
}

// Without a mail server the composer offers the desktop's mail program: the
// message goes there as a link, and no confirmation is recorded, as nothing
// tells whether it was ever sent.
TEST_F(AppointmentEditor, anEmailConfirmationHandedToTheDesktopGoesToThePatientAndIsNotRecorded)
{
    AppointmentEditorLinkRecorder recorder;
    // The handler is registered for the whole process and receives the link in place of the
    // desktop's mail program.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "openLink");
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO person_email (person_id, email) VALUES (%1, 'mara@example.org')")
            .arg(patientID)));
    QTemporaryDir folder;
    // Its settings file lies in an empty temporary folder, so no mail server is configured and the
    // composer has to show its launch view.
    KREmailSenderManager manager(
        folder.filePath(QStringLiteral("Mail.conf")),
        MailPasswordStore(folder.filePath(QStringLiteral("private/passwords")), false));
    open();
    CORVAN_TRY_VERIFY(editor()->emailButton()->isEnabled());
    editor()->emailButton()->click();
    EmailSenderPopoverController *popover = editor()->emailSenderPopoverController();
    ASSERT_NE(popover, nullptr);
    EmailSenderViewController *composer = popover->popoverEmailSenderViewController();
    // The composer exists only after the button was clicked; the manager is then replaced, before
    // anything is sent, so that settings on the machine running the test play no part.
    composer->setManager(&manager);
    CORVAN_TRY_COMPARE(composer->recipientButton()->count(), 1);
    EXPECT_EQ(composer->viewState(), ContactMessageSenderViewController::StateView::Launch);
    // On the editor's sheet the contact's card cannot open over it.
    EXPECT_TRUE(composer->hideSMSEmailCreationButton());
    EXPECT_FALSE(composer->editContactButton()->isVisibleTo(
        composer->stateView(ContactMessageSenderViewController::StateView::NoTarget)));
    // The office's subject merged for the stored appointment: its date and
    // time as the documents write them.
    EXPECT_TRUE(composer->subjectField()->text().startsWith(
        QStringLiteral("Appointment with Dr Ruiz on Apr 4, 2031 @ 10:00")))
        << composer->subjectField()->text().toStdString();
    EXPECT_TRUE(composer->messageView()->toPlainText().contains(QStringLiteral("Reason: Checkup.")));
    EXPECT_FALSE(composer->messageView()->toPlainText().contains(QStringLiteral("$:")));
    // The link is handed over within the click, so the recorder can be read directly afterwards.
    composer->desktopButton()->click();
    ASSERT_EQ(recorder.links.size(), 1);
    EXPECT_TRUE(recorder.links.first().toString().startsWith(QStringLiteral("mailto:mara@example.org")));
    EXPECT_FALSE(popover->popover());
    // Gives a record written by mistake time to arrive before its absence is checked.
    QTest::qWait(100);
    EXPECT_EQ(confirmationRows(), 0);
    EXPECT_EQ(editor()->appointmentEmailStatusImageName(), QStringLiteral("email_send_template"));
    // Taken back before the recorder goes out of scope, as the registration would otherwise still
    // point to it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

// Through a mail server (a local one with STARTTLS and a login): the
// confirmation arrives with the appointment's calendar file and leaves one
// record, written once the server took the message. A refused recipient, a
// wrong password, a server without STARTTLS and a silent one leave no record
// and an alert within the time-out; the composer stays open.
TEST_F(AppointmentEditor, aConfirmationThroughTheMailServerIsRecordedOnlyOnceTheServerTookIt)
{
    // One server works in full, one offers no STARTTLS and one does not answer. They share the
    // test, so the same composer steps meet each kind of failure.
    FakeSmtpServer server;
    FakeSmtpServer plain(FakeSmtpServer::Mode::Plain);
    FakeSmtpServer silent(FakeSmtpServer::Mode::Silent);
    ASSERT_TRUE(server.isRunning() && plain.isRunning() && silent.isRunning());
    QTemporaryDir folder;
    KREmailSenderManager manager(
        folder.filePath(QStringLiteral("Mail.conf")),
        MailPasswordStore(folder.filePath(QStringLiteral("private/passwords")), false));
    // Points the manager at one of the servers. The certificate file is the working server's in
    // each case, and the password travels apart from the settings.
    const auto configure = [&](const FakeSmtpServer &target, const QString &password) {
        MailSettings settings;
        settings.smtp.host = QStringLiteral("127.0.0.1");
        settings.smtp.port = target.port();
        settings.smtp.userName = QLatin1String(FakeSmtpServer::UserName);
        settings.smtp.caFile = server.caFile();
        // Short limits keep the silent server from holding up the test; the total of 3000 ms is
        // the base of the elapsed-time check further down.
        settings.smtp.connectTimeoutMs = 2000;
        settings.smtp.totalTimeoutMs = 3000;
        settings.identities = {{QStringLiteral("Front Desk"), QStringLiteral("desk@clinic.example")}};
        ASSERT_TRUE(manager.setSettings(settings, password));
    };
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO person_email (person_id, email) VALUES (%1, 'mara@example.org')")
            .arg(patientID)));
    const auto rows = [&] { return confirmationRows(); };
    open();
    CORVAN_TRY_VERIFY(editor()->currentPerson() && editor()->currentPerson()->rowID == patientID
                      && editor()->emailButton()->isEnabled());
    // Opens the composer from the editor's button, gives it the test's manager and picks the
    // recipient. An address the patient does not have, such as the refused one, is first added to
    // the list, since findData() returns -1 for it and nothing would be selected.
    const auto composer = [&](const QString &recipient) -> EmailSenderViewController * {
        editor()->emailButton()->click();
        EmailSenderViewController *c =
            editor()->emailSenderPopoverController()->popoverEmailSenderViewController();
        c->setManager(&manager);
        EXPECT_TRUE(CorvanTest::waitFor([&] { return c->recipientButton()->count() > 0; }));
        if (c->recipientButton()->findData(recipient) < 0)
            c->recipientButton()->addItem(recipient, recipient);
        c->recipientButton()->setCurrentIndex(c->recipientButton()->findData(recipient));
        return c;
    };

    // Each row differs from a working setup in one thing only, so a failing case points to its
    // cause; the name appears in the test's output.
    const struct
    {
        const char *name;
        const FakeSmtpServer *target;
        QString password;
        QString recipient;
    } failures[] = {
        {"refused recipient", &server, QLatin1String(FakeSmtpServer::Password),
         QStringLiteral("refused@example.org")},
        {"wrong password", &server, QStringLiteral("not-it"), QStringLiteral("mara@example.org")},
        {"no STARTTLS", &plain, QLatin1String(FakeSmtpServer::Password), QStringLiteral("mara@example.org")},
        {"silent server", &silent, QLatin1String(FakeSmtpServer::Password),
         QStringLiteral("mara@example.org")},
    };
    for (const auto &failure : failures) {
        SCOPED_TRACE(failure.name);
        configure(*failure.target, failure.password);
        EmailSenderViewController *c = composer(failure.recipient);
        // The appointment's calendar file is attached before the user adds anything.
        ASSERT_EQ(c->attachments().size(), 1);
        ScriptedAlertPresenter alerts;
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        QElapsedTimer clock;
        clock.start();
        c->sendButton()->click();
        // The click returns while the message is still on its way: sending does not block the
        // window, and the progress shows meanwhile.
        EXPECT_TRUE(c->isSending());
        // On the message's own view (the login of the failing cases never
        // passed its test, so the composer shows that view).
        EXPECT_TRUE(c->progressBar()->isVisibleTo(
            c->stateView(ContactMessageSenderViewController::StateView::Message)));
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(alerts.alerts().size() == 1, 10000);
        // The total time-out of 3000 ms plus 3000 ms for a slow machine. The silent server is the
        // case that needs this bound.
        EXPECT_LT(clock.elapsed(), 3000 + 3000);
        EXPECT_FALSE(c->isSending());
        // An error text may quote what the server or the library reported, but the password must
        // not be in it.
        EXPECT_FALSE(
            alerts.alerts().first().informativeText.contains(QLatin1String(FakeSmtpServer::Password)));
        // The message stays open for another try, so the test has to close it before the next case
        // opens its own.
        EXPECT_TRUE(editor()->emailSenderPopoverController()->popover());
        EXPECT_EQ(rows(), 0);
        editor()->emailSenderPopoverController()->closeWithReturnCode(0);
    }
    // No failed attempt may have left a message behind, which also lets the success below expect a
    // count of exactly one.
    EXPECT_EQ(server.messageCount() + plain.messageCount(), 0);

    configure(server, QLatin1String(FakeSmtpServer::Password));
    EmailSenderViewController *c = composer(QStringLiteral("mara@example.org"));
    // The message shows once the login passed its test.
    EXPECT_EQ(c->viewState(), ContactMessageSenderViewController::StateView::Privacy);
    // Only a successful login test moves the composer from the privacy view to the message, so
    // nothing can be sent before it.
    c->testLoginButton()->click();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(c->viewState(), ContactMessageSenderViewController::StateView::Message,
                                    10000);
    ASSERT_EQ(c->attachments().size(), 1);
    const QString calendar = c->attachments().first();
    // The mask keeps the bits of owner, group and others (0x7000, 0x0070 and 0x0007) and drops
    // those of the current user (0x0700), which repeat one of the others. What remains must be
    // 0x6000: the owner may read and write, nobody else may do anything.
    EXPECT_EQ(QFileInfo(calendar).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    // A file the person adds goes with the calendar file.
    QFile leaflet(folder.filePath(QStringLiteral("leaflet.txt")));
    ASSERT_TRUE(leaflet.open(QIODevice::WriteOnly));
    leaflet.write("Parking behind the building.\n");
    // Closed before it is attached, so that the buffered text is on disk when the message is
    // built.
    leaflet.close();
    ASSERT_TRUE(c->attachmentsTableViewController()->addFilePath(leaflet.fileName()));
    Screenshots::saveLightAndDark(c->view(), QStringLiteral("appointment_email_composer_through_server"));
    c->sendButton()->click();
    // The record is awaited, not read at once, because it is written only after the server's
    // reply.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rows() == 1, 10000);
    EXPECT_FALSE(editor()->emailSenderPopoverController()->popover());
    // The reply address recorded is that of the sender identity set in the manager, not of the
    // staff member.
    EXPECT_EQ(database().scalar(
                  QStringLiteral(
                      "SELECT sent_to || ' ' || reply_to FROM appointment_email WHERE appointment_id = %1")
                      .arg(appointmentID)),
              QStringLiteral("mara@example.org desk@clinic.example"));
    ASSERT_EQ(server.messageCount(), 1);
    const QJsonObject parsed = FakeSmtpServer::inspect(server.messageFiles().first());
    EXPECT_EQ(parsed.value("defects").toArray(), QJsonArray());
    const QJsonArray parts = parsed.value("parts").toArray();
    // The message text comes first, then the calendar file, then the added file. The indexes below
    // rely on this order.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[1].toObject().value("type").toString(), QStringLiteral("text/calendar"));
    EXPECT_EQ(parts[2].toObject().value("filename").toString(), QStringLiteral("leaflet.txt"));
    EXPECT_TRUE(parts[1].toObject().value("text").toString().contains(QLatin1String("BEGIN:VEVENT")));
    EXPECT_TRUE(parts[1].toObject().value("filename").toString().endsWith(QLatin1String(".ics")));
    // The calendar file went with the message and is gone.
    EXPECT_FALSE(QFile::exists(calendar));
}

// Through a text-message gateway (a recording command): the patient's
// mobile number leaves in E.164 form with the text as typed, on the gateway
// chosen, and the confirmation is recorded (subject "SMS", the number it
// went to) only once the gateway took it; a failing gateway leaves no record and an alert.
TEST_F(AppointmentEditor, aTextConfirmationThroughAGatewayIsRecordedOnlyOnceTheGatewayTookIt)
{
    QTemporaryDir folder;
    // The exit code decides the outcome: a command that ends with 0 has taken the message, and any
    // other code counts as a failure.
    const auto gateway = [&](const QString &name, int exitCode) {
        return RecordingGateway::make(folder, name, exitCode);
    };
    KRSMSSenderManager manager(folder.filePath(QStringLiteral("g.conf")),
                               MailPasswordStore(folder.filePath(QStringLiteral("t")), false));
    // The stored number has no country code; the region supplies it, so (514) 555-0199 leaves as
    // +15145550199.
    manager.setRegion(QStringLiteral("CA"));
    // The failing gateway stands first, so sending through the other one shows that the choice in
    // the composer is obeyed and not simply the first entry.
    manager.setGateways({gateway(QStringLiteral("failing"), 1), gateway(QStringLiteral("office"), 0)});
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO person_phone (person_id, number, type) VALUES (%1, '(514) 555-0199', 4)")
            .arg(patientID)));
    const auto rows = [&] { return confirmationRows(); };
    open();
    CORVAN_TRY_VERIFY(editor()->currentPerson() && editor()->currentPerson()->rowID == patientID
                      && editor()->smsButton()->isEnabled());
    // The text holds an accent, quotation marks and a backslash, which a command line built
    // without care would change. The gateway is selected by its name, as its position is not fixed
    // for the test.
    const auto composer = [&](const QString &gatewayName) {
        editor()->smsButton()->click();
        SMSSenderViewController *c = editor()->smsSenderPopoverController()->popoverSMSSenderViewController();
        c->setManager(&manager);
        EXPECT_TRUE(CorvanTest::waitFor([&] { return c->recipientButton()->count() > 0; }));
        c->gatewayButton()->setCurrentIndex(c->gatewayButton()->findText(gatewayName));
        c->messageView()->setPlainText(QStringLiteral("Confirmé: \"mardi\" \\ 14 h 30"));
        return c;
    };

    {
        // The block limits the scripted alerts to the failing attempt; the second attempt is
        // expected to raise none.
        SMSSenderViewController *c = composer(QStringLiteral("failing"));
        ScriptedAlertPresenter alerts;
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        c->sendButton()->click();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(alerts.alerts().size() == 1, 10000);
        EXPECT_TRUE(editor()->smsSenderPopoverController()->popover());
        // The gateway's failure is known by the time the alert shows, so the missing record can be
        // checked without a further wait.
        EXPECT_EQ(rows(), 0);
        editor()->smsSenderPopoverController()->closeWithReturnCode(0);
    }
    SMSSenderViewController *c = composer(QStringLiteral("office"));
    Screenshots::saveLightAndDark(c->view(), QStringLiteral("appointment_sms_composer_through_gateway"));
    c->sendButton()->click();
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rows() == 1, 10000);
    // For a text message the reply column holds the name of the gateway, and the number is stored
    // in the form in which it was sent.
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT subject || ' ' || reply_to || ' ' || sent_to FROM "
                                               "appointment_email WHERE appointment_id = %1")
                                    .arg(appointmentID)),
              QStringLiteral("SMS office +15145550199"));
    // The command got exactly two arguments, the number and the text, the latter character for
    // character as typed.
    EXPECT_EQ(
        RecordingGateway::recorded(folder, QStringLiteral("office")),
        (QStringList {QStringLiteral("+15145550199"), QStringLiteral("Confirmé: \"mardi\" \\ 14 h 30")}));
}

TEST_F(AppointmentEditor, aLanguageChangeRetitlesEveryTextOfTheEditor)
{
    open();
    // The pseudo language marks each text that comes from the translations, so a text left in the
    // old language or written directly in the code lacks the mark.
    CorvanTest::PseudoLanguage pseudo(LocalizedStrings::sharedInstance());
    pseudo.activate();
    // Every label, button and title the editor writes itself; the names,
    // dates and reasons come from the records.
    for (QLabel *label : editor()->view()->findChildren<QLabel *>()) {
        // Left out are the line of names and dates, labels that are not shown, and the patient's
        // pane, whose texts come from the records.
        if (label == editor()->createdModifiedLabel() || !label->isVisibleTo(editor()->view())
            || editor()->personSmallContactViewController()->view()->isAncestorOf(label))
            continue;
        // The duration label shows a value such as 30min and carries no mark, so it is recognised
        // by its content and skipped.
        if (label->text() != editor()->durationString()) {
            EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(label->text())) << label->text().toStdString();
        }
    }
    EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(editor()->appointmentTemplatePopUpButton()->text()));
    EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(editor()->acceptButton()->text()));
    EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(editor()->cancelButton()->text()));
    EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(editor()->colorCheckBox()->text()));
    EXPECT_TRUE(
        CorvanTest::PseudoLanguage::isMarked(editor()->appointmentStatusPopUpButton()->currentText()));
    // Only part of this text is translated: the words are marked, while the dates and names around
    // them are not, hence contains() and not a mark around the whole.
    EXPECT_TRUE(editor()->createdModifiedString().contains(
        CorvanTest::PseudoLanguage::marked(QStringLiteral("Created On"))));
}

TEST_F(AppointmentEditor, theCreatedAndModifiedLinesShowWhatTheRowHolds)
{
    open();
    // For an ordinary row the creation comes first and the last change second; the label shows the
    // same two lines.
    QStringList lines = editor()->createdModifiedString().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("Created On"))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("Modified On"))) << lines.at(1).toStdString();
    EXPECT_EQ(editor()->createdModifiedLabel()->text(), editor()->createdModifiedString());

    // A row with a creation stamp only (as older rows have).
    panel()->closeWithCode(0);
    // The server's trigger would fill in the stamps itself, so it is switched off to store a
    // creation date with no modification.
    ASSERT_TRUE(
        database().exec(QStringLiteral("ALTER TABLE appointment DISABLE TRIGGER fill_server_columns")));
    const int old = insert(
        QStringLiteral("INSERT INTO appointment (staff_id, date, start_time, duration, reason, created_by, "
                       "date_created) VALUES (%1, '%2', 540, 15, 'Old', 'nobody', '2020-02-03 10:20') "
                       "RETURNING row_id")
            .arg(staffID)
            .arg(day.toString(Qt::ISODate)));
    // Switched on again directly after the insert and before its result is checked, so that a
    // failed insert cannot leave the table without its trigger for the tests that follow.
    ASSERT_TRUE(
        database().exec(QStringLiteral("ALTER TABLE appointment ENABLE TRIGGER fill_server_columns")));
    ASSERT_GT(old, 0);
    open(old);
    lines = editor()->createdModifiedString().split(QLatin1Char('\n'));
    // The text keeps its two lines: without a modification the first stays empty and the creation
    // moves to the second, which begins with the row's number.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), QString());
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("Created On"))) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("KR%1").arg(old))) << lines.at(1).toStdString();
}

TEST_F(AppointmentEditor, thePopoverEditsTheAppointmentAndClosesOnlyOnASuccessfulSave)
{
    // The popover has an editor of its own, separate from the shared panel's, so the wait in
    // open() does not apply and is repeated here.
    AppointmentEditorPopoverController popover;
    AppointmentEditorViewController *content = popover.popoverAppointmentEditorViewController();
    ASSERT_NE(content, nullptr);
    follow(content);
    CorvanAppointment appointment;
    appointment.rowID = appointmentID;
    popover.setCurrentAppointment(appointment);
    EXPECT_EQ(popover.currentAppointment(), appointment);
    int code = -1;
    popover.popInAttachedToCenterOfView(parent.get(), [&code](int returnCode) { code = returnCode; });
    CORVAN_TRY_VERIFY(content->editedAppointment().has_value() && content->currentStaff().has_value());
    content->setReason(QStringLiteral("From the list"));
    // Three minutes is too short, which makes the first attempt fail its validation.
    content->setDuration(3);
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // Called directly because a click on a disabled button would do nothing, and the refusal
    // inside the save would not be reached.
    content->acceptPressed();
    EXPECT_EQ(code, -1);
    content->setDuration(40);
    // With a valid duration the button is enabled again, and the same popover saves and reports 1.
    content->acceptButton()->click();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(stored(QStringLiteral("reason")), QStringLiteral("From the list"));
    EXPECT_EQ(stored(QStringLiteral("duration")), QStringLiteral("40"));
}

// Schedules of dates.

TEST_F(AppointmentEditor, aDateGetsItsScheduleFromItsWeekdayOnceAndTheEditorBoundsTheDurationByIt)
{
    CorvanQueries &queries = *source().queriesInstance();
    // A weekday of our own: the first date far ahead whose weekday has no
    // schedule yet, given one that closes at 960 and uses two columns.
    const int location =
        insert(QStringLiteral("INSERT INTO location (name_company) VALUES ('Annex') RETURNING row_id"));
    const int columnA =
        insert(QStringLiteral("INSERT INTO schedule_column (label, location_id) VALUES ('A', %1) "
                              "RETURNING row_id")
                   .arg(location));
    const int columnB =
        insert(QStringLiteral("INSERT INTO schedule_column (label, location_id) VALUES ('B', %1) "
                              "RETURNING row_id")
                   .arg(location));
    QDate date = QDate(2040, 1, 2).addDays(appointmentID % 300);
    // Qt counts Monday as 1 to Sunday as 7, while the schedules count Sunday as 1 to Saturday as
    // 7. Monday 2 January 2040 gives 1 % 7 + 1 = 2, and a Sunday gives 7 % 7 + 1 = 1.
    const int weekday = date.dayOfWeek() % 7 + 1;
    // The column rows go before the schedules they refer to; in the other order the inner SELECT
    // would find no schedule and they would stay behind.
    database().exec(QStringLiteral("DELETE FROM schedule_column_template WHERE schedule_template_id IN "
                                   "(SELECT row_id FROM schedule_template WHERE day_of_week = %1); "
                                   "DELETE FROM schedule_template WHERE day_of_week = %1")
                        .arg(weekday));
    // No opening time is given, so the 420 (7:00) expected below comes from a default and only the
    // close is this test's own.
    const int weekdaySchedule =
        insert(QStringLiteral("INSERT INTO schedule_template (day_of_week, close_time, "
                              "is_closed) VALUES (%1, 960, false) RETURNING row_id")
                   .arg(weekday));
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO schedule_column_template (schedule_template_id, "
                                               "schedule_column_id) VALUES (%1, %2), (%1, %3)")
                                    .arg(weekdaySchedule)
                                    .arg(columnA)
                                    .arg(columnB)));
    // The date must have no schedule of its own yet, or the first call would merely read it back.
    database().exec(QStringLiteral("DELETE FROM schedule_column_date WHERE date = '%1'; "
                                   "DELETE FROM schedule_date_info WHERE date = '%1'")
                        .arg(date.toString(Qt::ISODate)));
    // The program's lists, when they are loaded, have heard of the new
    // weekday schedule before it is used.
    Globals &globals = Globals::sharedInstance();
    // When the lists are loaded, using them too early could apply the weekday's former schedule.
    // The two column rows are awaited as well, since they arrive separately from the schedule.
    if (globals.allScheduleTemplateRows()) {
        CORVAN_TRY_VERIFY(globals.scheduleTemplateForDayOfWeek(weekday)
                          && globals.scheduleTemplateForDayOfWeek(weekday)->rowID == weekdaySchedule);
        CORVAN_TRY_COMPARE(globals.scheduleColumnTemplatesWithScheduleTemplateID(weekdaySchedule)
                               .value_or(QList<CorvanScheduleColumnTemplate>())
                               .size(),
                           2);
    }

    // Without a date there is nothing to create, and the call gives no schedule back.
    EXPECT_FALSE(DateSchedules::createScheduleDateInfoForDate(queries, std::nullopt).has_value());
    const std::optional<CorvanScheduleDateInfo> created =
        DateSchedules::createScheduleDateInfoForDate(queries, date);
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->openTime, 420);
    EXPECT_EQ(created->closeTime, 960);
    EXPECT_EQ(created->isClosed, false);
    const QString columns = QStringLiteral("SELECT string_agg(schedule_column_id::text, ',' ORDER BY "
                                           "schedule_column_id) FROM schedule_column_date WHERE date = '%1'")
                                .arg(date.toString(Qt::ISODate));
    // Both columns of the weekday were copied to the date. Column A was inserted first and has the
    // lower row ID, so it leads the sorted list.
    EXPECT_EQ(database().scalar(columns), QStringLiteral("%1,%2").arg(columnA).arg(columnB));
    // A second call reads the stored row and writes nothing.
    const std::optional<CorvanScheduleDateInfo> again =
        DateSchedules::createScheduleDateInfoForDate(queries, date);
    ASSERT_TRUE(again.has_value());
    // The whole record is compared, so a schedule made a second time with other contents would be
    // noticed; the count after it rules out a second row.
    EXPECT_EQ(*again, *created);
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT count(*) FROM schedule_date_info WHERE date = '%1'")
                                    .arg(date.toString(Qt::ISODate))),
              QStringLiteral("1"));

    // An appointment on a date without a schedule: the editor has it made
    // and bounds the duration by its close.
    date = date.addDays(7);
    // Seven days later is the same weekday, so the schedule prepared above applies to this date
    // too, which is cleared in the same way.
    database().exec(QStringLiteral("DELETE FROM schedule_column_date WHERE date = '%1'; "
                                   "DELETE FROM schedule_date_info WHERE date = '%1'")
                        .arg(date.toString(Qt::ISODate)));
    // The start is 900 (15:00) and the weekday closes at 960, so the editor must allow 60 minutes.
    const int onNewDate =
        insert(QStringLiteral("INSERT INTO appointment (staff_id, date, start_time, duration, reason) "
                              "VALUES (%1, '%2', 900, 30, 'Late') RETURNING row_id")
                   .arg(staffID)
                   .arg(date.toString(Qt::ISODate)));
    open(onNewDate);
    // Opening the appointment is enough to create the date's schedule; nothing in the test calls
    // createScheduleDateInfoForDate() for this date.
    CORVAN_TRY_COMPARE(editor()->maxDuration(), 60);
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT close_time FROM schedule_date_info WHERE date = '%1'")
                                    .arg(date.toString(Qt::ISODate))),
              QStringLiteral("960"));
    // The weekday's schedule is removed with its columns, so that dates in later tests do not
    // receive a close of 960.
    database().exec(QStringLiteral("DELETE FROM schedule_column_template WHERE schedule_template_id = %1; "
                                   "DELETE FROM schedule_template WHERE row_id = %1")
                        .arg(weekdaySchedule));
}

#include "AppointmentEditorTest.moc"

// The patient's pane arrives after the editor was first sized: the popover
// and the panel grow to the whole form, so no field is pressed flat and the
// buttons lie below the comment, on the screen.
TEST_F(AppointmentEditor, theFormGrowsToThePatientsPaneInThePopoverAndThePanel)
{
    AppointmentEditorPopoverController popover;
    AppointmentEditorViewController *inPopover = popover.popoverAppointmentEditorViewController();
    ASSERT_NE(inPopover, nullptr);
    follow(inPopover);
    CorvanAppointment appointment;
    appointment.rowID = appointmentID;
    // Each entry knows how to show and close one host, so the same layout checks run on the
    // popover and on the panel. The lambdas refer to local variables by reference and must not
    // outlive this test.
    const struct
    {
        const char *host;
        std::function<AppointmentEditorViewController *()> show;
        std::function<void()> close;
    } hosts[] = {{"popover",
                  [&] {
                      popover.setCurrentAppointment(appointment);
                      popover.popInAttachedToCenterOfView(parent.get());
                      return inPopover;
                  },
                  [&] { popover.closeWithReturnCode(0); }},
                 {"panel",
                  [&] {
                      open();
                      return editor();
                  },
                  [&] { panel()->closeWithCode(0); }}};
    for (const auto &each : hosts) {
        SCOPED_TRACE(each.host);
        AppointmentEditorViewController *shown = each.show();
        // The pane is awaited before measuring; a form measured without it would pass although it
        // had not grown.
        CORVAN_TRY_VERIFY(shown->editedAppointment().has_value() && shown->headerViewSpace()->isVisible());
        const auto laidOut = [shown] {
            // A field lower than its own minimum size hint has been squeezed by the layout.
            const QList<QWidget *> fields = {shown->reasonField(), shown->staffButton(), shown->notesField()};
            for (QWidget *field : fields)
                if (field->height() < field->minimumSizeHint().height())
                    return false;
            const QWidget *window = shown->view()->window();
            // The button and the comment may have different parents, so both are converted to
            // window coordinates before they are compared.
            const QRect accept(shown->acceptButton()->mapTo(window, QPoint()), shown->acceptButton()->size());
            const QRect notes(shown->notesField()->mapTo(window, QPoint()), shown->notesField()->size());
            return accept.top() > notes.bottom() && window->rect().contains(accept);
        };
        // The layout settles over several passes of the event loop, so the condition is polled and
        // not checked once.
        CORVAN_TRY_VERIFY(laidOut());
        const QWidget *window = shown->view()->window();
        // availableGeometry() leaves out areas such as task bars, so a window that grew beneath
        // one fails as well.
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->geometry()));
        each.close();
    }
}

TEST_F(AppointmentEditor, aTallerPanelGivesItsHeightToTheComment)
{
    open();
    // The pane has to be in place before the positions are taken, or its later arrival would move
    // the fields and look like an effect of the resize.
    CORVAN_TRY_VERIFY(editor()->headerViewSpace()->isVisible());
    QWidget *window = panel()->window();
    // Lets pending layout events run, so that the heights and positions below are final.
    QTest::qWait(0);
    const auto top = [window](const QWidget *widget) { return widget->mapTo(window, QPoint()).y(); };
    // Height and positions before the resize, the reference for all comparisons that follow.
    const int notesHeight = editor()->notesField()->height();
    const int paneTop = top(editor()->headerViewSpace());
    const int staffTop = top(editor()->staffButton());
    window->resize(window->width(), window->height() + 300);
    // Of the 300 pixels added, at least 280 must reach the comment; the other 20 are leeway for
    // the rest of the form.
    CORVAN_TRY_VERIFY(editor()->notesField()->height() >= notesHeight + 280);
    // The patient's pane and the fields stay where they were.
    EXPECT_EQ(top(editor()->headerViewSpace()), paneTop);
    EXPECT_EQ(top(editor()->staffButton()), staffTop);
    // Besides the fields keeping their place, the button row must still lie inside the enlarged
    // window.
    const QRect accept(editor()->acceptButton()->mapTo(window, QPoint()), editor()->acceptButton()->size());
    EXPECT_TRUE(window->rect().contains(accept));
    panel()->closeWithCode(0);
}
