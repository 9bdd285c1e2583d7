// The appointment lists on the server, with a second connection standing in
// for another workstation: date headings built from the shown rows only, the
// patient's phone lines, row heights that follow the phones and the column's
// width, the status of a selection changed in one transaction, the editor
// and the senders from a row's buttons, the patient's own list, and day sheets merged on a
// worker thread from what was chosen at Accept.

#include "DocumentFixtures.h"
#include "RecordingGateway.h"
#include "SchedulingScreenTest.h"
#include "Screenshots.h"
#include "messaging/KRSMSSenderManager.h"

#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "contacts/EmailSenderPopoverController.h"
#include "contacts/EmailSenderViewController.h"
#include "contacts/SMSSenderPopoverController.h"
#include "contacts/SMSSenderViewController.h"
#include "officefiles/FilesNavigationRepresentedObject.h"
#include "officefiles/OfficeFileMenuItems.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "officefiles/TemplatePrintout.h"
#include "scheduling/AppointmentColumnPrintPickerPanelController.h"
#include "scheduling/AppointmentEditorPanelController.h"
#include "scheduling/AppointmentEditorPopoverController.h"
#include "scheduling/AppointmentListSummaryPanelController.h"
#include "scheduling/AppointmentListSummaryPatientPanelController.h"
#include "scheduling/AppointmentListSummaryTableViewController.h"
#include "scheduling/AppointmentListSummaryTableViewController_DataObject.h"
#include "support/PropertyList.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uicontrols/Globals.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uipreview/PreviewPanel.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <QAction>
#include <gtest/gtest.h>

namespace {

using Row = AppointmentListSummaryTableViewController_DataObject;
using namespace DocumentFixtures;

// Fixture for tests that drive the real appointment list through its shared window controllers.
// Rows are written with SQL and the list is watched until it shows them. The panel and its list
// are single shared instances that outlive a test, so whatever a test sets on them has to be
// undone in TearDown.
class AppointmentLists : public SchedulingScreenTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the inserts below need its connection. A fatal
        // assertion there ends only the base function, so the check after it stops this one from
        // going on with a half-built screen.
        SchedulingScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        follow(panel());
        follow(panel()->window());

        patientID = person(QStringLiteral("Vale"), QStringLiteral("Ines"));
        otherPatientID = person(QStringLiteral("Brun"), QStringLiteral("Olaf"));
        staffA = staffMember(QStringLiteral("Dr Amos"), QStringLiteral("Dr Amos"));
        staffB = staffMember(QStringLiteral("Dr Berg"), QStringLiteral("Dr Berg"));
        // The ids start at 0, so a failed insert of a staff member is caught here and not later as
        // an empty list.
        ASSERT_TRUE(staffA && staffB);
        // The location is inserted before the column because the column's row refers to it. Each
        // appointment made by the helper below uses this one column.
        locationID =
            insert(QStringLiteral("INSERT INTO location (name_company) VALUES ('North') RETURNING row_id"));
        columnID =
            insert(QStringLiteral("INSERT INTO schedule_column (label, location_id) VALUES ('Chair 1', %1) "
                                  "RETURNING row_id")
                       .arg(locationID));
        // Dates of this test's own, far from every other test's.
        first = QDate(2033, 1, 10).addDays((patientID % 100) * 7);
    }
    // Puts the shared controllers back to a neutral state: windows closed first, then the dates,
    // both filters and the search text cleared. A filter left behind would hide rows of the next
    // test, whose waits for a row count would then run out.
    void TearDown() override
    {
        if (panel()->window()->isVisible())
            panel()->closeWithCode(0);
        auto *picker = KRWindowController::sharedInstance<AppointmentColumnPrintPickerPanelController>();
        if (picker->window()->isVisible())
            picker->closeWithCode(0);
        list()->setDatesToFetch({});
        list()->setCurrentStaff(std::nullopt);
        list()->setCurrentLocation(std::nullopt);
        list()->setPredicateSearchString(QString());
        // An opener set by a derived fixture captures that fixture's pointer, so it has to go
        // before the object is destroyed. The base teardown runs last, after everything that still
        // uses the screen.
        PreviewPanel::setFileOpener({});
        SchedulingScreenTest::TearDown();
    }

    static AppointmentListSummaryPanelController *panel()
    {
        return KRWindowController::sharedInstance<AppointmentListSummaryPanelController>();
    }
    static AppointmentListSummaryTableViewController *list()
    {
        return panel()->appointmentListSummaryTableViewController();
    }

    // Inserts one appointment with status 1 and returns its row ID. The start time is in minutes
    // after midnight: 540 is 9:00 and 630 is 10:30.
    int appointment(int patient, int staff, const QDate &date, int startTime, bool trash = false,
                    const char *notes = "none")
    {
        // The marker %5 stands twice, and one arg call fills both places, so a start of 540 also
        // gives the reason 'Visit 540'. The arg calls must keep the order of the markers, because
        // each call fills the lowest number still left.
        return insert(
            QStringLiteral("INSERT INTO appointment (patient_id, staff_id, schedule_column_id, date, "
                           "start_time, duration, reason, notes, status, trash) VALUES (%1, %2, %3, "
                           "'%4', %5, 30, 'Visit %5', '%6', 1, %7) RETURNING row_id")
                .arg(patient)
                .arg(staff)
                .arg(columnID)
                .arg(date.toString(Qt::ISODate))
                .arg(startTime)
                .arg(QLatin1String(notes))
                .arg(trash ? QStringLiteral("true") : QStringLiteral("false")));
    }
    // Adds a phone to a person. An empty custom name is stored as SQL NULL, not as an empty
    // string. The assertion returns from this helper only, so a failed insert is reported but the
    // calling test runs on.
    void phone(int person, int type, const QString &customName, const QString &number)
    {
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO person_phone (person_id, type, type_custom_name, number) VALUES (%1, %2, "
                "%3, '%4')")
                .arg(person)
                .arg(type)
                .arg(customName.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(customName))
                .arg(number)));
    }

    // The shown rows as "date" for a heading and the appointment's row ID
    // otherwise.
    static QStringList shownRows()
    {
        QStringList rows;
        // Reads the visible rows, which include the headings, in the order they are shown. The
        // fallback of -1 makes an appointment row without an ID stand out in a comparison instead
        // of passing for a real one.
        for (const std::shared_ptr<KRDataObject> &object : list()->visibleItems()) {
            const auto row = std::static_pointer_cast<Row>(object);
            rows.append(row->isGroupRow() ? row->groupDate().toString(Qt::ISODate)
                                          : QString::number(row->rowID().value_or(-1)));
        }
        return rows;
    }
    // Asks for the dates, opens the window if needed and waits until the list holds the expected
    // appointments. The count is of items, without headings: four appointments on three dates are
    // 4 items but 7 visible rows. With 0 expected the wait can end at once, so it doesn't prove
    // that a fetch has finished.
    void showDates(const QList<QDate> &dates, int expectedAppointments)
    {
        list()->setDatesToFetch(dates);
        if (!panel()->window()->isVisible())
            panel()->showWindow();
        CORVAN_TRY_COMPARE(int(list()->items().size()), expectedAppointments);
        // Lets events still queued by the new rows run, so that callers who ask for cell
        // rectangles or heights find the layout brought up to date.
        QApplication::processEvents();
    }

    // The patient's list of appointments, open on the first patient.
    AppointmentListSummaryPatientPanelController *openPatientPanel()
    {
        // This panel is shared too, and the fixture's TearDown doesn't close it. A test that opens
        // it has to clear the person or close the window itself.
        auto *panel = KRWindowController::sharedInstance<AppointmentListSummaryPatientPanelController>();
        follow(panel);
        follow(panel->window());
        CorvanPerson person;
        person.rowID = patientID;
        panel->setCurrentPerson(person);
        panel->showWindow();
        return panel;
    }

    int patientID = 0, otherPatientID = 0, staffA = 0, staffB = 0, locationID = 0, columnID = 0;
    QDate first;
};

// Checks the parser of the aggregated phone text without any rows. Entries are separated by CR LF
// and each has four fields separated by colons. Only the first two colons and the last one can be
// field borders, as the custom name between them may hold colons itself: in '2:20:Night:
// cottage:514-555-0199' the name is 'Night: cottage'.
TEST_F(AppointmentLists, PhoneLinesSplitEntriesAndKeepColonsOfCustomNames)
{
    const struct
    {
        const char *aggregate;
        // No value, as distinct from an empty string, is expected when not one entry has a number
        // to show, as in the last case.
        std::optional<QString> lines;
        bool sms;
    } cases[] = {
        {"1:1:NULL:514-555-0100\r\n2:20:Night: cottage:514-555-0199",
         QStringLiteral("work: 514-555-0100\nNight: cottage: 514-555-0199"), false},
        // A tag the table does not name reads as the phone title.
        {"3:77:NULL:555-0101", QStringLiteral("Phone: 555-0101"), false},
        // A number of blanks is not shown; a text-message phone is found.
        {"4:2:NULL:   \r\n5:4:NULL:555-0102", QStringLiteral("mobile: 555-0102"), true},
        {"6:3:NULL: 555-0103\t", QStringLiteral("iPhone: 555-0103"), true},
        {"7:2:NULL:  ", std::nullopt, false},
    };
    for (const auto &each : cases) {
        // Names the aggregate in a failure message, since the cases share the same two
        // expectations.
        SCOPED_TRACE(each.aggregate);
        const QString aggregate = QString::fromUtf8(each.aggregate);
        EXPECT_EQ(Row::phoneLinesFromAggregate(aggregate, QStringLiteral("en")), each.lines);
        EXPECT_EQ(Row::aggregateHasSMSNumbers(aggregate), each.sms);
    }
}

// The appointments are spread so that each filter empties a different date: the second staff
// member has nothing on the third day, and the patient searched for has nothing on the second. A
// heading left over a date without shown rows would therefore be noticed.
TEST_F(AppointmentLists, DateHeadingsFollowTheShownRowsOnly)
{
    const QDate second = first.addDays(1), third = first.addDays(2);
    const int a1 = appointment(patientID, staffA, first, 540);
    const int a2 = appointment(otherPatientID, staffB, first, 600);
    const int b1 = appointment(patientID, staffB, second, 480);
    const int c1 = appointment(otherPatientID, staffA, third, 720);
    showDates({first, second, third}, 4);
    const QString d1 = first.toString(Qt::ISODate), d2 = second.toString(Qt::ISODate),
                  d3 = third.toString(Qt::ISODate);
    const auto id = [](int rowID) { return QString::number(rowID); };
    // Four appointments and three headings give 7 rows, ordered by date and then by start time.
    // The parentheses around the braced list keep its commas from being read as separate macro
    // arguments.
    EXPECT_EQ(shownRows(), (QStringList {d1, id(a1), id(a2), d2, id(b1), d3, id(c1)}));
    const auto heading = std::static_pointer_cast<Row>(list()->visibleItems().first());
    // A heading is a row object of the same type as an appointment, but it has no row ID and
    // carries its date text as the staff name. Code that walks the visible rows has to tell the
    // two apart before it uses the ID.
    EXPECT_FALSE(heading->rowID().has_value());
    EXPECT_EQ(heading->staffNameString(), KRDataToString::fullStyleDateStringForDate(
                                              QDateTime(first, QTime(12, 0)), QStringLiteral("en")));
    EXPECT_FALSE(list()->dataSource()->flags(list()->dataSource()->index(0, 0)) & Qt::ItemIsSelectable);

    // Narrowed to the staff member whose appointment is not the first of its
    // date, and by a search text: each heading stands over what is shown.
    CorvanStaff berg;
    berg.rowID = staffB;
    list()->setCurrentStaff(berg);
    CORVAN_TRY_COMPARE(shownRows(), (QStringList {d1, id(a2), d2, id(b1)}));
    // The staff filter is lifted before the search text is set. With both in force only the 10:00
    // row of the first day would match, and the third day's heading would be missing from the
    // expected rows.
    list()->setCurrentStaff(std::nullopt);
    list()->setPredicateSearchString(QStringLiteral("Brun"));
    CORVAN_TRY_COMPARE(shownRows(), (QStringList {d1, id(a2), d3, id(c1)}));
    list()->setPredicateSearchString(QString());
    CORVAN_TRY_COMPARE(shownRows().size(), 7);

    // A change elsewhere keeps one heading per date, the same objects.
    const KRDataObjectList before = list()->visibleItems();
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE appointment SET reason = 'Moved' WHERE row_id = %1").arg(a1)));
    // Index 1 is the 9:00 appointment, just under the first heading. Waiting for its new reason
    // makes sure the update from the other connection has arrived before the headings are
    // compared; index 3 is the second date's heading.
    CORVAN_TRY_VERIFY(std::static_pointer_cast<Row>(list()->visibleItems().at(1))->appointment()->reason
                      == QStringLiteral("Moved"));
    EXPECT_EQ(shownRows().size(), 7);
    EXPECT_EQ(list()->visibleItems().first(), before.first());
    EXPECT_EQ(list()->visibleItems().at(3), before.at(3));
    Screenshots::saveLightAndDark(panel()->window(), QStringLiteral("appointment-list"));
}

// The time a row shows is kept as text between paints: a move on another
// workstation gives the same row object a new result, which must show its new
// time and nothing of the old.
TEST_F(AppointmentLists, AMoveElsewhereShowsItsNewTimeInTheSameRow)
{
    const int moved = appointment(patientID, staffA, first, 540);
    showDates({first}, 1);
    // Reads the time through the model, as the view does, and afresh at each call. Row 0 is the
    // heading, so the only appointment is at row 1.
    const auto timeText = [] {
        return list()
            ->dataSource()
            ->index(1, AppointmentListSummaryTableViewController::TimeColumn)
            .data()
            .toString();
    };
    EXPECT_TRUE(timeText().contains(QStringLiteral("9:00"))) << timeText().toStdString();
    const std::shared_ptr<KRDataObject> row = list()->visibleItems().at(1);
    // Painted once, so that the texts it drew are laid out and kept.
    list()->tableView()->viewport()->grab();
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE appointment SET start_time = 630 WHERE row_id = %1").arg(moved)));
    // 630 minutes is 10:30. The new text is waited for first; only after that does the absence of
    // 9:00 say something about the change.
    CORVAN_TRY_VERIFY(timeText().contains(QStringLiteral("10:30")));
    EXPECT_FALSE(timeText().contains(QStringLiteral("9:00")));
    // The same shared pointer means the row object was updated in place and not replaced, which is
    // the case where a stored text could outlive its data. The paint after it draws the row once
    // more with its new time.
    EXPECT_EQ(list()->visibleItems().at(1), row);
    list()->tableView()->viewport()->grab();
}

// The rows are heading, kept, trashed, heading and next, so index 1 is the kept appointment and
// the last row is the one on the second day.
TEST_F(AppointmentLists, StatusChangeOverASelectionLeavesTrashAndHeadingsAlone)
{
    const int kept = appointment(patientID, staffA, first, 540);
    const int trashed = appointment(otherPatientID, staffA, first, 600, true);
    const int next = appointment(patientID, staffB, first.addDays(1), 480);
    showDates({first, first.addDays(1)}, 3);
    // Everything: the headings are not taken into the selection.
    list()->tableView()->selectAll();
    // Selecting all takes 3 of the 5 rows, because headings are not selectable. The trashed
    // appointment does count as selected; it is left out only when the status is written.
    CORVAN_TRY_COMPARE(int(list()->selectedAppointments().size()), 3);
    EXPECT_EQ(list()->numAppointmentsSelectedString(), QStringLiteral("Rows Selected: 3"));
    // The call succeeds although one selected row is skipped. Status 4 differs from the 1 that
    // each appointment starts with, so the reads below tell a written row from an untouched one.
    ASSERT_TRUE(list()->changeStatus(4));
    // Reads the status from the database and not from the list, so a change made only to the rows
    // in memory would not pass.
    const auto status = [&](int rowID) {
        return database().scalar(
            QStringLiteral("SELECT status FROM appointment WHERE row_id = %1").arg(rowID));
    };
    EXPECT_EQ(status(kept), QStringLiteral("4"));
    EXPECT_EQ(status(trashed), QStringLiteral("1"));
    EXPECT_EQ(status(next), QStringLiteral("4"));

    // One of the selection changed elsewhere since the list read it: its
    // guarded update finds nothing, and the one written before goes too.
    CORVAN_TRY_VERIFY(std::static_pointer_cast<Row>(list()->visibleItems().at(1))->appointment()->status
                      == 4);
    list()->tableView()->selectAll();
    ASSERT_TRUE(
        workstation->exec(QStringLiteral("UPDATE appointment SET notes = 'x' WHERE row_id = %1").arg(next)));
    // Called straight after the other connection's edit, without a wait, so that the list still
    // holds the earlier notes. The refusal covers the selection as a whole: the kept appointment,
    // which nobody else touched, stays at 4 as well.
    EXPECT_FALSE(list()->changeStatus(2));
    EXPECT_EQ(status(kept), QStringLiteral("4"));
    EXPECT_EQ(status(next), QStringLiteral("4"));
    // The connection is usable after.
    CORVAN_TRY_COMPARE(std::static_pointer_cast<Row>(list()->visibleItems().back())->appointment()->notes,
                       std::optional<QString>(QStringLiteral("x")));
    list()->tableView()->selectAll();
    EXPECT_TRUE(list()->changeStatus(2));
    EXPECT_EQ(status(next), QStringLiteral("2"));
}

TEST_F(AppointmentLists, RowHeightsFollowPhonesAndWidth)
{
    // Gives the first patient four phones of types 1 to 4, with numbers padded to two digits:
    // 514-555-0100 to 514-555-0103. The second patient has one, so row 1 needs four phone lines
    // and row 2 needs one.
    for (int i = 0; i < 4; ++i)
        phone(patientID, 1 + i, QString(), QStringLiteral("514-555-01%1").arg(i, 2, 10, QLatin1Char('0')));
    phone(otherPatientID, 2, QString(), QStringLiteral("555-0100"));
    appointment(patientID, staffA, first, 540);
    appointment(otherPatientID, staffA, first, 600);
    showDates({first}, 2);
    KRTableView *table = list()->tableView();
    const auto height = [table](int row) { return table->verticalHeader()->sectionSize(row); };
    // Heights are settled some time after the rows arrive, so the first comparison is waited for
    // and the exact checks follow it.
    CORVAN_TRY_VERIFY(height(1) > height(2));
    EXPECT_EQ(height(0), int(AppointmentListTableCellView::GroupRowHeight));
    const int oneLine = QFontMetrics(QApplication::font()).lineSpacing();
    // Four lines against one would differ by three line spacings if the phones alone set the
    // height. The check asks for two, less 2 pixels for rounding: with a spacing of 16 the rows
    // must differ by at least 30.
    EXPECT_GE(height(1) - height(2), 2 * oneLine - 2);
    // A narrow phone column wraps the lines: the rows grow.
    const int wide = height(1);
    table->horizontalHeader()->resizeSection(AppointmentListSummaryTableViewController::PhoneColumn, 60);
    CORVAN_TRY_VERIFY(height(1) > wide);
}

TEST_F(AppointmentLists, OnlyRowsInViewAreMeasuredAndScrollingMeasuresTheRest)
{
    phone(patientID, 1, QString(), QStringLiteral("514-555-0100"));
    phone(patientID, 2, QString(), QStringLiteral("514-555-0101"));
    // Far more rows than the window shows.
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "INSERT INTO appointment (patient_id, staff_id, schedule_column_id, date, start_time, "
            "duration, reason, status, trash) SELECT %1, %2, %3, '%4', 420 + n * 5, 5, 'Visit', 1, "
            "false FROM generate_series(0, 119) AS n")
            .arg(patientID)
            .arg(staffA)
            .arg(columnID)
            .arg(first.toString(Qt::ISODate))));
    showDates({first}, 120);
    KRTableView *table = list()->tableView();
    const auto rowAt = [](int index) {
        return std::static_pointer_cast<Row>(list()->visibleItems().at(index));
    };
    // With the one heading there are 121 visible rows, so the last index is 120.
    const int last = int(list()->visibleItems().size()) - 1;
    CORVAN_TRY_VERIFY(rowAt(1)->bestHeight() > 0);
    EXPECT_EQ(table->verticalHeader()->sectionSize(1), list()->heightOfRow(1));
    // A best height of 0 or less marks a row that has not been measured yet. If each row were
    // measured on loading, the last one would already have a positive height here.
    EXPECT_LE(rowAt(last)->bestHeight(), 0);
    // The rows scrolled into view are measured then, at the same height as
    // the first (rows grow as they are measured, so the end moves on as a
    // user scrolls to it).
    CORVAN_TRY_VERIFY((table->scrollToBottom(), rowAt(last)->bestHeight() > 0));
    EXPECT_EQ(table->verticalHeader()->sectionSize(last), table->verticalHeader()->sectionSize(1));
    // A narrower phone column measures the rows in view again.
    const int top = table->rowAt(0);
    ASSERT_GT(top, 0);
    const int measured = table->verticalHeader()->sectionSize(top);
    table->horizontalHeader()->resizeSection(AppointmentListSummaryTableViewController::PhoneColumn, 60);
    CORVAN_TRY_VERIFY(table->verticalHeader()->sectionSize(top) > measured);
}

TEST_F(AppointmentLists, RowButtonOpensTheEditorPopover)
{
    const int rowID = appointment(patientID, staffA, first, 540);
    showDates({first}, 1);
    KRTableView *table = list()->tableView();
    // The cell's rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the table. The button's place is asked from the cell view, which keeps the test free of
    // pixel positions.
    const QRect cell = table->visualRect(
        list()->dataSource()->index(1, AppointmentListSummaryTableViewController::ActionsColumn));
    const QRect button =
        AppointmentListTableCellView::buttonRect(cell, AppointmentListTableCellView::Button::Editor);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());
    AppointmentEditorPopoverController *popover = list()->appointmentEditorPopoverController();
    ASSERT_NE(popover, nullptr);
    // The wait covers both the popover having an appointment and that appointment being the
    // clicked row's, so an editor opened on another row would fail here.
    CORVAN_TRY_VERIFY(popover->currentAppointment() && popover->currentAppointment()->rowID == rowID);
    // Closed by hand, since the list that holds the popover is shared with later tests.
    popover->closeWithReturnCode(0);
}

// Two appointments of different patients and staff are used so that a confirmation written for the
// wrong row shows up. Row 1 is the 9:00 appointment and row 2 the 10:00 one; row 0 is their
// heading.
TEST_F(AppointmentLists, SenderButtonsLoadTheirRowAndRecordTheConfirmationForIt)
{
    const int early = appointment(patientID, staffA, first, 540);
    const int late = appointment(otherPatientID, staffB, first, 600);
    showDates({first}, 2);
    KRTableView *table = list()->tableView();
    const auto click = [&](int row, AppointmentListTableCellView::Button button) {
        const QRect cell = table->visualRect(
            list()->dataSource()->index(row, AppointmentListSummaryTableViewController::ActionsColumn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          AppointmentListTableCellView::buttonRect(cell, button).center());
    };
    // Joins the subjects recorded for an appointment. string_agg skips NULLs, so coalesce lets
    // records without a subject count too: two of them read as '|'. An appointment without records
    // gives NULL, which is expected to read as an empty string.
    const auto recorded = [&](int appointmentID) {
        return database().scalar(
            QStringLiteral("SELECT string_agg(coalesce(subject, ''), '|') FROM appointment_email "
                           "WHERE appointment_id = %1")
                .arg(appointmentID));
    };
    // The row's buttons as drawn: a sent confirmation shows on them.
    const auto buttons = [&](int row) {
        // Drawn unselected, without the pointer over the row.
        table->clearSelection();
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(table, &leave);
        return table->viewport()
            ->grab(table->visualRect(
                list()->dataSource()->index(row, AppointmentListSummaryTableViewController::ActionsColumn)))
            .toImage();
    };
    // Taken before anything is sent, as the picture to compare with.
    const QImage unsent = buttons(2);
    // The later row's text message, sent: recorded for that row alone.
    click(2, AppointmentListTableCellView::Button::SMS);
    SMSSenderPopoverController *sms = list()->smsSenderPopoverController();
    ASSERT_NE(sms, nullptr);
    ASSERT_TRUE(sms->popover() && sms->popover()->isShown());
    SMSSenderViewController *composer = sms->popoverSMSSenderViewController();
    EXPECT_FALSE(composer->messageView()->toPlainText().isEmpty());
    // The confirmation is recorded by its send, once the gateway took it.
    QTemporaryDir folder;
    KRSMSSenderManager texts(folder.filePath(QStringLiteral("g.conf")),
                             MailPasswordStore(folder.filePath(QStringLiteral("t")), false));
    texts.setRegion(QStringLiteral("CA"));
    texts.setGateways({RecordingGateway::make(folder, QStringLiteral("office"))});
    // The composer gets the local manager before the send button is pressed, so the message goes
    // to the recording gateway. The manager lives to the end of the test, past the send.
    composer->setManager(&texts);
    // The second patient had no phone until now. The number is added with the composer already
    // open, and the send button becomes usable once the composer has learnt of it.
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO person_phone (person_id, number, type) VALUES (%1, '514 555 0177', 4)")
            .arg(otherPatientID)));
    CORVAN_TRY_VERIFY(composer->sendButton()->isEnabled());
    composer->sendButton()->click();
    // The popover goes away by itself after a successful send. Only then is the record read, for
    // both rows, to show that the earlier appointment got none.
    CORVAN_TRY_VERIFY(!sms->popover());
    EXPECT_EQ(recorded(late), QStringLiteral("SMS"));
    EXPECT_EQ(recorded(early), QString());
    // The record reaches the database before the list has to know of it. The wait is for the row
    // object to report it, because the buttons are drawn from that object and a picture taken too
    // early could still match the unsent one.
    CORVAN_TRY_VERIFY(std::static_pointer_cast<AppointmentListSummaryTableViewController::Row>(
                          list()->dataSource()->dataObjectAtRow(2))
                          ->appointmentHasSentEmails());
    EXPECT_NE(buttons(2), unsent);
    // The earlier row's e-mail, cancelled, records nothing; sent, its subject.
    click(1, AppointmentListTableCellView::Button::Email);
    EmailSenderPopoverController *email = list()->emailSenderPopoverController();
    ASSERT_NE(email, nullptr);
    ASSERT_TRUE(email->popover() && email->popover()->isShown());
    const QString subject = email->popoverEmailSenderViewController()->subjectField()->text();
    EXPECT_FALSE(subject.isEmpty());
    email->closeWithReturnCode(0);
    EXPECT_EQ(recorded(early), QString());
    // Closed without a send, nothing is recorded either: only a send that
    // went out records its confirmation.
    click(1, AppointmentListTableCellView::Button::Email);
    // A return code of 1 in place of 0 makes no difference to the record: closing the popover is
    // not what writes it.
    email->closeWithReturnCode(1);
    EXPECT_EQ(recorded(early), QString());
    EXPECT_EQ(recorded(late), QStringLiteral("SMS"));
}

// The other patient's appointment on the same day is there to show that the list is limited to its
// person. This list is expected to have no date headings: one appointment gives exactly one
// visible item.
TEST_F(AppointmentLists, PatientListFollowsThePerson)
{
    const int mine = appointment(patientID, staffA, first, 540);
    appointment(otherPatientID, staffA, first, 600);
    auto *patientPanel = openPatientPanel();
    AppointmentListSummaryPatientTableViewController *patientList =
        patientPanel->appointmentListSummaryPatientTableViewController();
    CORVAN_TRY_COMPARE(int(patientList->visibleItems().size()), 1);
    EXPECT_EQ(patientList->visibleItems().first()->rowID(), std::optional<qint64>(mine));
    Screenshots::saveLightAndDark(patientPanel->window(), QStringLiteral("patient-appointment-list"));
    // Without a person the list must become empty and not keep the last patient's rows.
    patientPanel->setCurrentPerson(std::nullopt);
    CORVAN_TRY_COMPARE(int(patientList->visibleItems().size()), 0);
    patientPanel->closeWithCode(0);
}

// The patient's list sorts by date, location or row number, as chosen.
TEST_F(AppointmentLists, PatientListSortsByTheChosenKey)
{
    // The later appointment is inserted first and so gets the lower row ID. Order by row ID is
    // then the reverse of order by date, and a list that ignored the chosen key would fail one of
    // the two checks.
    const int later = appointment(patientID, staffA, first.addDays(1), 540);
    const int earlier = appointment(patientID, staffA, first, 600);
    auto *patientPanel = openPatientPanel();
    AppointmentListSummaryPatientTableViewController *patientList =
        patientPanel->appointmentListSummaryPatientTableViewController();
    ASSERT_NE(patientList->sortButton(), nullptr);
    QStringList titles;
    // Only checkable entries are collected, so separators and plain commands in the menu are not
    // taken for sort keys.
    for (QAction *action : patientList->sortButton()->menu()->actions())
        if (!action->isSeparator() && action->isCheckable())
            titles << action->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Date"))) << titles.join(u',').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Location"))) << titles.join(u',').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Row ID"))) << titles.join(u',').toStdString();
    const auto shownOrder = [patientList] {
        QList<qint64> rows;
        for (const auto &item : patientList->visibleItems())
            rows << item->rowID().value_or(0);
        return rows;
    };
    // Items are selected by their sorting key, which is not the title shown in the menu: 'rowID'
    // belongs to a choice, while the menu text is 'Row ID'.
    patientList->sortButton()->selectItemWithSortingKey(QStringLiteral("rowID"));
    CORVAN_TRY_COMPARE(shownOrder(), (QList<qint64> {later, earlier}));
    patientList->sortButton()->selectItemWithSortingKey(QStringLiteral("appointmentTimestamp"));
    CORVAN_TRY_COMPARE(shownOrder(), (QList<qint64> {earlier, later}));
    patientPanel->setCurrentPerson(std::nullopt);
    patientPanel->closeWithCode(0);
}

// Adds a Word template and a file opener that records paths instead of starting a program. A
// printout is finished, for these tests, when its path appears in the opened list.
class DaySheets : public AppointmentLists
{
protected:
    void SetUp() override
    {
        AppointmentLists::SetUp();
        ASSERT_TRUE(folder.isValid());
        templatePath = folder.filePath(QStringLiteral("DaySheet.docx"));
        // The template holds a date range field and a table of a single cell. The merge turns that
        // cell into the heading row and the appointment rows of the chosen columns, as the
        // expected texts below show.
        const QString body =
            paragraph(simpleField(QStringLiteral("dateRange"))) + table({{QStringLiteral("t")}});
        ASSERT_TRUE(writeDocx(templatePath, body));
        // The lambda reaches this fixture through its pointer, which is why the inherited TearDown
        // replaces the opener. Returning true reports the file as opened.
        PreviewPanel::setFileOpener([this](const QUrl &url) {
            opened.append(url.toLocalFile());
            return true;
        });
    }

    static AppointmentColumnPrintPickerPanelController *picker()
    {
        return KRWindowController::sharedInstance<AppointmentColumnPrintPickerPanelController>();
    }

    QTemporaryDir folder;
    QString templatePath;
    QStringList opened;
};

// Nothing happening can't be waited for, so the test gives a wrongly started merge 50 ms to show
// itself before it checks that none is running and no file was opened.
TEST_F(DaySheets, CancelMergesNothing)
{
    appointment(patientID, staffA, first, 540);
    showDates({first}, 1);
    list()->generatePrintoutWithFile(QUrl::fromLocalFile(templatePath), QStringLiteral("en"));
    CORVAN_TRY_VERIFY(picker()->window()->isVisible());
    picker()->cancel();
    QTest::qWait(50);
    EXPECT_FALSE(list()->isProcessingPrintout());
    EXPECT_TRUE(opened.isEmpty());
}

// Of the three appointments the trashed one at 9:00 and the one at 10:00 belong to the chosen
// staff member. The one at 11:00 (660) does not, and would appear if the merge read the filter
// after it was lifted below.
TEST_F(DaySheets, MergeReadsWhatWasChosenAtAccept)
{
    appointment(patientID, staffA, first, 600);
    appointment(otherPatientID, staffA, first, 540, true);
    appointment(otherPatientID, staffB, first, 660);
    const QDate second = first.addDays(1);
    showDates({first, second}, 3);
    CorvanStaff amos;
    amos.rowID = staffA;
    list()->setCurrentStaff(amos);
    list()->generatePrintoutWithFile(QUrl::fromLocalFile(templatePath), QStringLiteral("en"));
    CORVAN_TRY_VERIFY(picker()->window()->isVisible());
    Screenshots::saveLightAndDark(picker()->window(), QStringLiteral("day-sheet-columns"));
    // Clears each choice first, so the result does not depend on the picker's defaults or on what
    // an earlier test left in the shared controller.
    for (int choice = 0; choice < AppointmentColumnPrintPickerPanelController::ChoiceCount; ++choice)
        picker()->setSelected(AppointmentColumnPrintPickerPanelController::Choice(choice), false);
    picker()->setSelected(AppointmentColumnPrintPickerPanelController::TrashColumn, true);
    picker()->setSelected(AppointmentColumnPrintPickerPanelController::PatientName, true);
    picker()->accept();
    // The list moves on at once; the printout keeps what was asked for.
    EXPECT_TRUE(list()->isProcessingPrintout());
    list()->setDatesToFetch({second});
    list()->setCurrentStaff(std::nullopt);
    // The merge runs beside the test, so the opened path is waited for, with up to 15 seconds
    // allowed.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 15000);
    EXPECT_FALSE(list()->isProcessingPrintout());
    const ReadDocument read = readDocument(opened.first());
    EXPECT_TRUE(read.wellFormed) << read.problems.join(u'\n').toStdString();
    const QString full = [](const QDate &date) {
        return KRDataToString::fullStyleDateStringForDate(QDateTime(date, QTime(12, 0)),
                                                          QStringLiteral("en"));
    }(first);
    // U+202F, the narrow no-break space that stands between the time and AM in the English text.
    // An ordinary space in the expected string would not match.
    const QString narrow = QString(QChar(0x202F));
    // The range still names both dates, although the second has no appointments and the list no
    // longer shows the first. Time is printed without having been chosen, rows follow the start
    // time and not the order of insertion, and the trash choice adds the prefix 'XX-' to the time
    // instead of a column of its own.
    EXPECT_EQ(read.text,
              QStringLiteral("%1 - %2\nTime | Patient\nXX-9:00%3AM | Olaf Brun\n10:00%3AM | Ines Vale")
                  .arg(full,
                       KRDataToString::fullStyleDateStringForDate(QDateTime(second, QTime(12, 0)),
                                                                  QStringLiteral("en")),
                       narrow));
}

TEST_F(DaySheets, DaysWithoutAppointmentsPrintOneEmptyRow)
{
    showDates({first}, 0);
    list()->generatePrintoutWithFile(QUrl::fromLocalFile(templatePath), QStringLiteral("en"));
    CORVAN_TRY_VERIFY(picker()->window()->isVisible());
    for (int choice = 0; choice < AppointmentColumnPrintPickerPanelController::ChoiceCount; ++choice)
        picker()->setSelected(AppointmentColumnPrintPickerPanelController::Choice(choice),
                              choice == AppointmentColumnPrintPickerPanelController::AppointmentStatus);
    picker()->accept();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 15000);
    const ReadDocument read = readDocument(opened.first());
    const QString full =
        KRDataToString::fullStyleDateStringForDate(QDateTime(first, QTime(12, 0)), QStringLiteral("en"));
    // A single day prints as one date without a range. The last line is one row of two empty
    // cells, which the reader joins with ' | '.
    EXPECT_EQ(read.text, full + QStringLiteral("\nTime | Status\n | "));
}

// The office's day-sheet templates as the program keeps them: a catalogue
// current for this version, template files stored by another workstation in
// the day-sheet folder, and a blob cache of the test's own.
class DaySheetTemplates : public DaySheets
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cache.isValid());
        // The old value is kept and the variable changed before the base setup runs, so that cache
        // paths looked up from there on lead into this test's folder.
        previousCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        DaySheets::SetUp();
        if (HasFatalFailure())
            return;
        source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.DaySheets"),
                                                           QStringLiteral("I-1"), QStringLiteral("D-1"));
        // Takes away the current catalogue and the files that earlier tests left, which would
        // otherwise add items to the menu. Nodes marked as system stay, among them the folder
        // looked up below; IS NOT TRUE also matches rows where the flag is NULL.
        ASSERT_TRUE(
            workstation->exec(QStringLiteral("UPDATE practice_data SET templates_plist_blob_id = NULL;"
                                             "DELETE FROM office_file_node WHERE system_flag IS NOT TRUE")));
        templates().setClientVersion(QStringLiteral("7.2"));
        follow(&templates());
        // The catalogue names the same version as the client, 7.2, so it counts as current, and
        // its empty template list leaves only the files a test stores itself.
        const QVariantMap catalogue {
            {QStringLiteral("default_max_application_version"), QStringLiteral("7.2")},
            {QStringLiteral("templates"), QVariantList()}};
        const qint32 blobID = storedBlob(*PropertyList::serialize(catalogue, PropertyList::Format::Xml),
                                         QStringLiteral("templates.plist"));
        ASSERT_TRUE(workstation->exec(
            QStringLiteral("UPDATE practice_data SET templates_plist_blob_id = %1").arg(blobID)));
        // The catalogue is stored by the other connection, so the manager has to notice and fetch
        // it. Going on earlier would let a test build its menu while the catalogue is still being
        // replaced.
        CORVAN_TRY_VERIFY(!templates().currentPListURL().isEmpty()
                          && !templates().currentPListNeedsUpdating());
        templateFolder = workstation
                             ->scalar(QStringLiteral("SELECT row_id FROM office_file_node "
                                                     "WHERE label = '$Appointment_Day_Sheet_Templates$'"))
                             .toInt();
        ASSERT_GT(templateFolder, 0);
    }
    void TearDown() override
    {
        // The command is static and may hold references to a finished test's local variables, so
        // it is removed before anything else. The cache variable is put back last, after the base
        // teardown, and unset if it did not exist before, which a null value marks.
        OfficeFilesTemplatesManager::setEditTemplateFilesCommand(nullptr, {});
        DaySheets::TearDown();
        if (previousCache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", previousCache);
    }

    static OfficeFilesTemplatesManager &templates() { return OfficeFilesTemplatesManager::sharedInstance(); }

    // A template file of the folder, in the language, as another
    // workstation imports one.
    void templateFile(const QString &name, const QByteArray &bytes, const QString &language)
    {
        const qint32 blobID = storedBlob(bytes, name);
        // The language belongs to the metablob, between the file's bytes and its node in the
        // folder. The blob and the metablob have to exist first, since each later row stores the
        // ID of the one before.
        const QString metablob = workstation->scalar(
            QStringLiteral(
                "INSERT INTO metablob (file_data_blob_id, language_code) VALUES (%1, '%2') RETURNING row_id")
                .arg(blobID)
                .arg(language));
        ASSERT_TRUE(workstation->exec(
            QStringLiteral("INSERT INTO office_file_node (node_type, parent_node_id, metablob_id) "
                           "VALUES (2, %1, %2)")
                .arg(templateFolder)
                .arg(metablob)));
    }
    static QStringList printoutTitles()
    {
        QStringList titles;
        for (const QAction *item : list()->printoutMenu()->actions())
            titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return titles;
    }
    static QAction *printoutItem(const QString &title)
    {
        // Returns the first item with the title, or null if there is none, so callers can wait for
        // an item to appear.
        for (QAction *item : list()->printoutMenu()->actions())
            if (item->text() == title)
                return item;
        return nullptr;
    }

    QTemporaryDir cache;
    QByteArray previousCache;
    qint32 templateFolder = 0;
};

TEST_F(DaySheetTemplates, PrintoutMenuKeepsItsTitleAndTheTargetsItemsBring)
{
    // Stands for the screen that owns the edit command. It only has to be a different object from
    // the list's printout, so that the two targets can be told apart.
    QObject elsewhere;
    QStringList edited;
    OfficeFilesTemplatesManager::setEditTemplateFilesCommand(
        &elsewhere, [&edited](const std::shared_ptr<FilesNavigationRepresentedObject> &shown) {
            // A missing node or label becomes an empty string, so a command sent without its
            // folder fails the final comparison and does not read an absent value.
            edited << shown->officeFileNode.value_or(CorvanOfficeFileNode()).label.value_or(QString());
        });
    showDates({first}, 0);
    // The bytes are no Word file, which is enough here because the template is only listed and not
    // merged.
    templateFile(QStringLiteral("Plain.docx"), QByteArrayLiteral("plain"), QStringLiteral("en"));
    const auto check = [&] {
        const QStringList titles = printoutTitles();
        // The menu is expected to hold its title, the template, a separator and the edit command.
        // This assertion leaves only the lambda, but it keeps the indexed reads after it within
        // the list.
        ASSERT_EQ(titles.size(), 4) << titles.join(u'|').toStdString();
        EXPECT_EQ(titles.at(0), QStringLiteral("Appointment Day Sheet"));
        EXPECT_EQ(titles.at(1), QStringLiteral("Plain.docx"));
        EXPECT_EQ(titles.at(2), QStringLiteral("-"));
        // The template prints through the list's printout, the folder's
        // command keeps the screen it brings.
        EXPECT_EQ(OfficeFileMenuItems::target(printoutItem(QStringLiteral("Plain.docx"))),
                  list()->printout());
        EXPECT_EQ(OfficeFileMenuItems::target(list()->printoutMenu()->actions().at(3)), &elsewhere);
    };
    CORVAN_TRY_COMPARE(int(printoutTitles().size()), 4);
    check();
    // A language change rebuilds the menu the same way.
    list()->setCurrentLanguageCode(QStringLiteral("en"));
    check();
    // Runs the last item as a choice from the menu would. The recorded label shows that the
    // command received the day-sheet folder itself.
    OfficeFileMenuItems::send(list()->printoutMenu()->actions().at(3));
    EXPECT_EQ(edited, QStringList({"$Appointment_Day_Sheet_Templates$"}));
}

TEST_F(DaySheetTemplates, ChoosingATemplateFetchesItAndMergesTheListInItsLanguage)
{
    // The 10:00 appointment is inserted before the 9:00 one and has its own notes, so the expected
    // text checks both the order by time and which comment goes with which row.
    appointment(patientID, staffA, first, 600, false, "Bring the x-rays");
    appointment(otherPatientID, staffB, first, 540);
    showDates({first}, 2);
    // The template as the office stores it: a Word file in French.
    QFile stored(templatePath);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    templateFile(QStringLiteral("Journee.docx"), stored.readAll(), QStringLiteral("fr"));
    CORVAN_TRY_VERIFY(printoutItem(QStringLiteral("Journee.docx")) != nullptr);

    printoutItem(QStringLiteral("Journee.docx"))->trigger();
    // The columns are asked once the file is here.
    CORVAN_TRY_VERIFY(picker()->window()->isVisible());
    // The picker may appear only after the download is done, so no fetch may still be counted as
    // pending by then.
    EXPECT_EQ(list()->pendingTemplateDownloads(), 0);
    for (int choice = 0; choice < AppointmentColumnPrintPickerPanelController::ChoiceCount; ++choice)
        picker()->setSelected(AppointmentColumnPrintPickerPanelController::Choice(choice),
                              choice == AppointmentColumnPrintPickerPanelController::AppointmentComment);
    picker()->accept();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 15000);
    CORVAN_TRY_VERIFY(!list()->isProcessingPrintout());
    const ReadDocument read = readDocument(opened.first());
    EXPECT_TRUE(read.wellFormed) << read.problems.join(u'\n').toStdString();
    const QString day =
        KRDataToString::fullStyleDateStringForDate(QDateTime(first, QTime(12, 0)), QStringLiteral("fr"));
    // Makes sure the French and the English date differ. If they were equal, the comparison below
    // could not tell in which language the sheet was merged.
    EXPECT_NE(day, KRDataToString::fullStyleDateStringForDate(QDateTime(first, QTime(12, 0)),
                                                              QStringLiteral("en")));
    // The template's language decides the date and the 24-hour times, 09:00 without AM, while the
    // column headings in the expected text are English.
    EXPECT_EQ(read.text,
              QStringLiteral("%1\nTime | Comment\n09:00 | none\n10:00 | Bring the x-rays").arg(day));
}

} // namespace
