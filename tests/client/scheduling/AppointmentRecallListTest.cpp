// The calendar's recall list on the server, with a second connection standing
// in for another workstation: which recalls count as answered or expired at
// the edges of a day; drops of a patient or an appointment that open the
// editor and store a new recall; a row's editor that stores its changes;
// the delete key; the deletion of a patient's recalls, also those a filter
// hides; and what a drag of rows carries, the vCard file included.

#include "QtTestWaits.h"
#include "SchedulingScreenTest.h"
#include "Screenshots.h"
#include "ScriptedStaffPicker.h"
#include "contacts/PersonSmallContactViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "records/CorvanAppointment.h"
#include "scheduling/AppointmentRecallEditorPopoverController.h"
#include "scheduling/AppointmentRecallEditorViewController.h"
#include "scheduling/AppointmentRecallListTableViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/ResizingPopover.h"
#include "ui/StaffPicking.h"
#include "uicontrols/Globals.h"
#include "uiimages/KRDataToImage.h"
#include "uilists/KRTableView.h"
#include "uistrings/DateAdditions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using List = AppointmentRecallListTableViewController;
using RecallRow = AppointmentRecallListTableViewController_DataObject;

// Fixture for the recall list's tests: it shows the list in a small window of its own and gives
// the tests SQL helpers to fill and read the tables behind it. A test usually inserts rows, lets
// waitForRows() see them arrive, acts through the list or its open editor, then reads the table
// back with stored() or recallCount(). Rows must be inserted after SetUp(), which empties the
// recall table, and editor() may be called only once a drop or showEditorPopoverForRow() has
// opened the popover.
class AppointmentRecallList : public SchedulingScreenTest
{
protected:
    void SetUp() override
    {
        SchedulingScreenTest::SetUp();
        // A fatal assertion in the base class leaves only the base's SetUp(), so without this
        // check the lines below would run on a half-made fixture.
        if (HasFatalFailure())
            return;
        // Waits for exact row counts, and the delete test's query over the whole table, hold only
        // if no recall is left from before.
        ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM appointment_recall")));

        // One staff member serves all rows made by recall() and appointment(); 0 is the id that
        // means the insert failed.
        staffID = staffMember(QStringLiteral("Dr Ruiz"), QStringLiteral("Ruiz"), QStringLiteral("Ned"));
        ASSERT_NE(staffID, 0);

        window = std::make_unique<QWidget>();
        window->resize(340, 520);
        list = create<List>();
        follow(list);
        auto *layout = new QVBoxLayout(window.get());
        // The layout makes the view a child of the window, so the window would destroy it along
        // with itself.
        layout->addWidget(list->view());
        window->show();
    }
    // Undoes SetUp() in reverse: an editor the test left open is closed first, then the list goes,
    // then the window that holds its view, and the base class last. The list pointer is null when
    // SetUp() stopped early; the check and the delete both allow for that.
    void TearDown() override
    {
        if (list && list->editorPopover())
            list->editorPopover()->closeWithReturnCode(0);
        delete list;
        window.reset();
        SchedulingScreenTest::TearDown();
    }

    // Gives a piece of SQL, not a bare value: a date comes back inside its quotes, as
    // '2030-05-01', and no date as the bare word NULL. Statements must therefore insert it without
    // quotes of their own.
    static QString sqlDate(const std::optional<QDate> &date)
    {
        return date ? QLatin1Char('\'') + date->toString(Qt::ISODate) + QLatin1Char('\'')
                    : QStringLiteral("NULL");
    }
    // Inserts a recall of 30 minutes for the fixture's staff member and returns its row id. The
    // reason goes between the quotes as it is, so it must hold no apostrophe.
    int recall(int patient, const std::optional<QDate> &date,
               const QString &reason = QStringLiteral("Cleaning"))
    {
        return insert(QStringLiteral("INSERT INTO appointment_recall (patient_id, staff_id, recall_date, "
                                     "duration, reason) VALUES (%1, %2, %3, 30, '%4') RETURNING row_id")
                          .arg(patient)
                          .arg(staffID)
                          .arg(sqlDate(date), reason));
    }
    // Inserts an appointment with the fixture's staff member, 45 minutes, a reason and notes. By
    // default it is one that can answer a recall: status 1 and not in the trash.
    int appointment(int patient, const QDate &date, int startTime, int status = 1, bool trash = false)
    {
        return insert(
            QStringLiteral("INSERT INTO appointment (patient_id, staff_id, date, start_time, duration, "
                           "reason, notes, status, trash) VALUES (%1, %2, %3, %4, 45, 'Crown', "
                           "'Bring x-rays', %5, %6) RETURNING row_id")
                .arg(patient)
                .arg(staffID)
                .arg(sqlDate(date))
                .arg(startTime)
                .arg(status)
                .arg(trash ? QStringLiteral("true") : QStringLiteral("false")));
    }
    QString stored(const QString &sql) { return database().scalar(sql); }
    // The patient, the list's staff member his doctor, dropped between rows
    // as a drag from the patient list would.
    bool dropPatient(int patient)
    {
        // Only the two ids are filled in, so whatever else the editor shows of the patient has to
        // be read from the server.
        CorvanPerson dropped;
        dropped.rowID = patient;
        dropped.doctorID = staffID;
        QMimeData data;
        data.setData(List::PersonArchivedArrayPboardType, CorvanPerson::archiveArray({dropped}));
        // Row 0 with an invalid parent is Qt's way to say "before the first row", which also works
        // while the list is empty.
        return list->dataSource()->dropMimeData(&data, Qt::CopyAction, 0, 0, QModelIndex());
    }
    // Two phones, an e-mail address and a street for the patient: what
    // makes the patient's pane grow once it is read.
    static QString contactDetails(int patient, const QString &mailbox)
    {
        // Three statements in one string, for a single exec() on either connection. The first
        // arg() replaces each %1 with the patient's id, the second puts the mailbox name before
        // the @.
        return QStringLiteral(
                   "INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, '555-0101'), "
                   "(%1, 2, '555-0102'); INSERT INTO person_email (person_id, type, email) VALUES "
                   "(%1, 1, '%2@example.org'); INSERT INTO person_address (person_id, type, street, "
                   "city, postal_code, country) VALUES (%1, 1, '6 Rue Haute', 'Lyon', '69001', "
                   "'France')")
            .arg(patient)
            .arg(mailbox);
    }
    int recallCount(int patient)
    {
        // A SELECT goes through insert() because that helper hands back the first returned value
        // as a number, just as it does for RETURNING row_id.
        return insert(
            QStringLiteral("SELECT count(*) FROM appointment_recall WHERE patient_id = %1").arg(patient));
    }

    // The list's row of the recall, once the list has it.
    std::shared_ptr<RecallRow> rowOf(int recallID)
    {
        // Searches all items rather than the arranged ones, so a row hidden by the filter is found
        // too. The result is null if the list has no such recall.
        for (const std::shared_ptr<KRDataObject> &item : list->items())
            if (item->rowID() == recallID)
                return List::cast(item);
        return nullptr;
    }
    // Waits for the number of items first and then for the end of arranging, because a test that
    // goes on to use row numbers or the filter needs the rows in their final order.
    void waitForRows(int count)
    {
        CORVAN_TRY_COMPARE(int(list->items().size()), count);
        CORVAN_TRY_VERIFY(!list->isArranging());
    }
    // Asks the popover anew on each call, since a test may open the editor more than once. It does
    // not check for a null popover, so tests assert on editorPopover() first where opening it is
    // in question.
    AppointmentRecallEditorViewController *editor() const
    {
        return list->editorPopover()->popoverAppointmentRecallEditorViewController();
    }

    std::unique_ptr<QWidget> window;
    // A QPointer turns null when the list is destroyed, so TearDown() can test it before use.
    QPointer<List> list;
    int staffID = 0;
};

} // namespace

// Each case gets a patient, at most one appointment and a recall, and all are checked in one list.
// A recall is answered by a counting appointment on its own day or later, and expired once its day
// is past without one. For example, a recall for yesterday with an appointment in five days that
// lies in the trash is not answered, and so is expired.
TEST_F(AppointmentRecallList, aRecallIsAnsweredByTheLatestKeptAppointmentOnItsDayOrLaterAndExpiresAfterItsDay)
{
    const QDate today = QDate::currentDate();
    struct Case
    {
        // Doubles as the patient's last name, which the name check and the filter check further
        // down rely on.
        const char *what;
        std::optional<QDate> recallDate;
        std::optional<QDate> appointmentDate;
        int startTime;
        // Status 1 counts as kept, while 6 and 7, the rescheduled and cancelled cases, do not
        // answer a recall.
        int status;
        bool trash;
        bool answered;
        bool expired;
    };
    // The edges: start time 0 on the recall's own day still answers, so days are compared and not
    // hours; an appointment one day too early does not; a recall for today is not expired yet; and
    // a recall without a date is neither answered nor expired, even with an appointment today.
    const QList<Case> cases = {
        {"same day, early hour", today, today, 0, 1, false, true, false},
        {"same day, late hour", today.addDays(-3), today.addDays(-3), 1430, 1, false, true, false},
        {"a later day", today.addDays(-3), today.addDays(20), 600, 1, false, true, false},
        {"the day before", today.addDays(2), today.addDays(1), 600, 1, false, false, false},
        {"yesterday, no appointment", today.addDays(-1), std::nullopt, 0, 1, false, false, true},
        {"today, no appointment", today, std::nullopt, 0, 1, false, false, false},
        {"no date", std::nullopt, today, 600, 1, false, false, false},
        {"a later one in the trash", today.addDays(-1), today.addDays(5), 600, 1, true, false, true},
        {"a later one rescheduled", today.addDays(-1), today.addDays(5), 600, 6, false, false, true},
        {"a later one cancelled", today.addDays(-1), today.addDays(5), 600, 7, false, false, true},
    };
    // Runs parallel to cases: recalls[i] is the row id of the recall made for cases[i].
    QList<int> recalls;
    for (const Case &each : cases) {
        const int patient = person(QString::fromLatin1(each.what), QStringLiteral("Pat"));
        // The appointment first: the list's last delivery then holds it.
        if (each.appointmentDate)
            appointment(patient, *each.appointmentDate, each.startTime, each.status, each.trash);
        recalls << recall(patient, each.recallDate);
    }
    waitForRows(int(cases.size()));
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::shared_ptr<RecallRow> row = rowOf(recalls[i]);
        // Fatal, because the lines below dereference the row.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->hasFutureAppointment(), cases[i].answered);
        EXPECT_EQ(row->isExpired(), cases[i].expired);
        // The date has a colour of its own only when the recall is expired.
        EXPECT_EQ(row->recallDateStringColor().has_value(), cases[i].expired);
        // Answered wins over the date: the recall of three days ago with an appointment on that
        // day is past, yet its status is Answered and not Expired.
        EXPECT_EQ(row->recallStatus(), cases[i].answered  ? RecallRow::RecallStatus::Answered
                                       : cases[i].expired ? RecallRow::RecallStatus::Expired
                                                          : RecallRow::RecallStatus::None);
    }
    // What the rows say: the recall date, the last appointment that counts,
    // the names.
    const std::shared_ptr<RecallRow> none = rowOf(recalls[4]);
    EXPECT_TRUE(none->recallDateString()->startsWith(QStringLiteral("Recall: ")));
    EXPECT_EQ(none->lastAppointmentDateString(), QStringLiteral("None Found"));
    EXPECT_EQ(none->patientNameString(), QStringLiteral("yesterday, no appointment, Pat"));
    EXPECT_EQ(none->staffLabelString(), QStringLiteral("Dr Ruiz"));
    // The cancelled appointment of case 9 is in the table, but the row must not offer it as the
    // last appointment.
    EXPECT_EQ(rowOf(recalls[9])->lastAppointment(), std::nullopt);
    // Case 6 has no recall date, so there is no text at all, not even the "Recall: " prefix.
    EXPECT_EQ(rowOf(recalls[6])->recallDateString(), std::nullopt);

    // The filter looks at the recall date, the patient and the staff member.
    list->searchField()->setText(QStringLiteral("cancelled"));
    // Only the last case has "cancelled" in its patient's name, so one row stays.
    CORVAN_TRY_COMPARE(int(list->controllerArrangedObjects().size()), 1);
    list->searchField()->setText(QStringLiteral("ruiz"));
    // Lower-case "ruiz" finds the label "Dr Ruiz", so case does not matter, and as all recalls
    // share that staff member all rows come back.
    CORVAN_TRY_COMPARE(int(list->controllerArrangedObjects().size()), int(cases.size()));
    list->searchField()->clear();
    Screenshots::saveLightAndDark(window.get(), QStringLiteral("AppointmentRecallList"));
}

// Asks only whether a drop would be taken, without dropping. It needs exactly one patient or one
// appointment, of a type the list knows, between rows and not on one.
TEST_F(AppointmentRecallList, onlyOnePatientOrOneAppointmentDroppedBetweenRowsIsTaken)
{
    const int first = person(QStringLiteral("Quist"), QStringLiteral("Mara"), staffID);
    const int second = person(QStringLiteral("Berg"), QStringLiteral("Ola"));
    // Gives the list a row, as the case that drops onto a row needs a valid index to point at.
    recall(second, QDate::currentDate());
    waitForRows(1);
    CorvanPerson mara;
    mara.rowID = first;
    mara.doctorID = staffID;
    CorvanPerson ola;
    ola.rowID = second;
    CorvanAppointment booked;
    booked.rowID = 1;
    booked.patientID = first;

    const auto payload = [](const QString &type, const QByteArray &bytes) {
        auto data = std::make_unique<QMimeData>();
        data->setData(type, bytes);
        return data;
    };
    struct Case
    {
        const char *what;
        std::unique_ptr<QMimeData> data;
        bool onRow;
        bool taken;
    };
    // A plain array, since Case holds a unique_ptr and cannot be copied, which filling a QList
    // from a braced list would require.
    Case cases[] = {
        {"one patient", payload(List::PersonArchivedArrayPboardType, CorvanPerson::archiveArray({mara})),
         false, true},
        {"two patients",
         payload(List::PersonArchivedArrayPboardType, CorvanPerson::archiveArray({mara, ola})), false, false},
        {"one patient onto a row",
         payload(List::PersonArchivedArrayPboardType, CorvanPerson::archiveArray({mara})), true, false},
        {"one appointment",
         payload(List::AppointmentArchivedArrayPboardType, CorvanAppointment::archiveArray({booked})), false,
         true},
        {"a recall", payload(List::AppointmentRecallArchivedArrayPboardType, QByteArray("x")), false, false},
        {"not an archive", payload(List::PersonArchivedArrayPboardType, QByteArray("\xa1\x01\x02", 3)), false,
         false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        // Qt describes a drop onto an item as row -1 with that item as parent, and a drop between
        // items as a row number with the parent above them, here the invalid root index.
        const int row = each.onRow ? -1 : 0;
        const QModelIndex parent = each.onRow ? list->dataSource()->index(0, 0) : QModelIndex();
        EXPECT_EQ(list->dataSource()->canDropMimeData(each.data.get(), Qt::CopyAction, row, 0, parent),
                  each.taken);
    }
}

// Follows a dropped patient all the way: the drop opens the editor on a recall not yet stored, the
// defaults are checked, a reason is typed, and OK writes the row, which then reaches the list.
TEST_F(AppointmentRecallList, aDroppedPatientBecomesARecallWithHisDoctorSixMonthsAheadAndFifteenMinutes)
{
    const int patient = person(QStringLiteral("Quist"), QStringLiteral("Mara"), staffID);
    waitForRows(0);
    // The empty list says how a recall is made.
    EXPECT_EQ(list->tableView()->placeholderText(),
              QStringLiteral("Drop a patient or an appointment here to add a recall"));
    ASSERT_TRUE(dropPatient(patient));

    // The popover exists as soon as the drop returns; only the names inside it arrive later, which
    // is why those are waited for.
    ASSERT_NE(list->editorPopover(), nullptr);
    const std::optional<CorvanAppointmentRecall> &edited = editor()->editedRecall();
    ASSERT_TRUE(edited.has_value());
    // No row id marks a recall that is still to be inserted; the test of a row's editor shows the
    // other case, where the id is set.
    EXPECT_EQ(edited->rowID, std::nullopt);
    EXPECT_EQ(edited->patientID, patient);
    EXPECT_EQ(edited->staffID, staffID);
    ASSERT_TRUE(edited->recallDate.has_value());
    // Only the day is compared, since both values also carry a time.
    EXPECT_EQ(edited->recallDate->date(), DateAdditions::corvanSixMonthsAheadFromToday().date());
    EXPECT_EQ(edited->duration, 15);
    CORVAN_TRY_COMPARE(editor()->staffButton()->text(), QStringLiteral("Dr Ruiz"));
    CORVAN_TRY_VERIFY(editor()->fetchedPerson() && editor()->fetchedPerson()->rowID == patient);
    EXPECT_EQ(editor()->durationText()->text(), QStringLiteral("15min"));
    QTest::keyClicks(editor()->reasonField(), QStringLiteral("Six-month check"));
    Screenshots::saveLightAndDark(editor()->view()->window(), QStringLiteral("AppointmentRecallEditor"));

    editor()->acceptButton()->click();
    // Read straight after the click, so OK must have stored the row before it returns. concat_ws
    // leaves out NULL values, so a field that was lost would shorten the string and fail the
    // comparison.
    EXPECT_EQ(
        stored(QStringLiteral("SELECT concat_ws('|', staff_id, recall_date::date, duration, reason) FROM "
                              "appointment_recall WHERE patient_id = %1")
                   .arg(patient)),
        QStringLiteral("%1|%2|15|Six-month check")
            .arg(staffID)
            .arg(DateAdditions::corvanSixMonthsAheadFromToday().date().toString(Qt::ISODate)));
    waitForRows(1);
}

TEST_F(AppointmentRecallList, aDroppedAppointmentGivesItsStaffDurationReasonAndNotes)
{
    // Created without a doctor, so the staff member in the stored recall can only come from the
    // appointment.
    const int patient = person(QStringLiteral("Quist"), QStringLiteral("Mara"));
    const int booked = appointment(patient, QDate::currentDate(), 600);
    waitForRows(0);
    CorvanAppointment record;
    record.rowID = booked;
    record.patientID = patient;
    record.staffID = staffID;
    record.duration = 45;
    record.reason = QStringLiteral("Crown");
    record.notes = QStringLiteral("Bring x-rays");
    QMimeData data;
    data.setData(List::AppointmentArchivedArrayPboardType, CorvanAppointment::archiveArray({record}));
    ASSERT_TRUE(list->acceptDrop(&data, false));

    // The appointment's 45 minutes replace the 15 that a dropped patient gets.
    EXPECT_EQ(editor()->durationField()->value(), 45);
    EXPECT_EQ(editor()->reasonField()->text(), QStringLiteral("Crown"));
    EXPECT_EQ(editor()->notesField()->toPlainText(), QStringLiteral("Bring x-rays"));
    // Cancel stores nothing.
    editor()->cancelButton()->click();
    EXPECT_EQ(recallCount(patient), 0);
    // The same payload is dropped again after the cancel and must open a fresh editor with the
    // same values.
    ASSERT_TRUE(list->acceptDrop(&data, false));
    editor()->acceptButton()->click();
    // The dropped record has no date set, yet "recall_date IS NULL" has to read f: the recall
    // still gets a date when it is stored.
    EXPECT_EQ(
        stored(QStringLiteral("SELECT concat_ws('|', staff_id, recall_date IS NULL, duration, reason, notes) "
                              "FROM appointment_recall WHERE patient_id = %1")
                   .arg(patient)),
        QStringLiteral("%1|f|45|Crown|Bring x-rays").arg(staffID));
}

// Saves twice through a row's editor. The first save finds the row as the editor read it and goes
// through; before the second, the other connection has changed the row, and the save must leave it
// alone.
TEST_F(AppointmentRecallList, aRowsEditorStoresItsChangesOverTheRowAsRead)
{
    const int patient = person(QStringLiteral("Quist"), QStringLiteral("Mara"));
    const int recallID = recall(patient, QDate::currentDate().addDays(30));
    waitForRows(1);
    list->showEditorPopoverForRow(0);
    ASSERT_NE(list->editorPopover(), nullptr);
    EXPECT_EQ(editor()->editedRecall()->rowID, recallID);
    EXPECT_EQ(editor()->durationField()->value(), 30);
    editor()->durationField()->setValue(60);
    // Selecting the text first makes the typed word replace "Cleaning" instead of being added to
    // it.
    editor()->reasonField()->selectAll();
    QTest::keyClicks(editor()->reasonField(), QStringLiteral("Whitening"));
    editor()->setRecallDate(QDate::currentDate().addDays(40));
    editor()->acceptButton()->click();
    EXPECT_EQ(stored(QStringLiteral(
                         "SELECT concat_ws('|', recall_date::date, duration, reason) FROM appointment_recall "
                         "WHERE row_id = %1")
                         .arg(recallID)),
              QStringLiteral("%1|60|Whitening").arg(QDate::currentDate().addDays(40).toString(Qt::ISODate)));
    // The list must show the stored reason before the editor is opened again, or the second editor
    // would start from the old row.
    CORVAN_TRY_COMPARE(rowOf(recallID)->appointmentRecall()->reason,
                       std::optional<QString>(QStringLiteral("Whitening")));

    // A row changed elsewhere while the editor is open is not written over.
    list->showEditorPopoverForRow(0);
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE appointment_recall SET reason = 'Elsewhere' WHERE row_id = %1")
            .arg(recallID)));
    // Waits until the list itself has the foreign change. The editor keeps the values it was
    // opened with, so a save must still be refused when the list is already up to date.
    CORVAN_TRY_COMPARE(rowOf(recallID)->appointmentRecall()->reason,
                       std::optional<QString>(QStringLiteral("Elsewhere")));
    editor()->durationField()->setValue(90);
    editor()->acceptButton()->click();
    // 60 and not 90: the refused save writes no field at all, not even the duration, which the
    // other workstation had not touched.
    EXPECT_EQ(stored(QStringLiteral("SELECT concat_ws('|', duration, reason) FROM appointment_recall WHERE "
                                    "row_id = %1")
                         .arg(recallID)),
              QStringLiteral("60|Elsewhere"));
}

TEST_F(AppointmentRecallList, theDeleteKeyDeletesTheSelectedRecallAtOnce)
{
    const int patient = person(QStringLiteral("Quist"), QStringLiteral("Mara"));
    const int kept = recall(patient, QDate::currentDate());
    const int deleted = recall(patient, QDate::currentDate().addDays(9));
    waitForRows(2);
    list->selectItemsWithRowIDs({deleted}, false);
    // Key_Delete is handled by the table, so it takes the focus before the key is sent to it.
    list->tableView()->setFocus();
    QTest::keyClick(list->tableView(), Qt::Key_Delete);
    // Joins the ids of the whole table, so the result equals the kept id only if the other recall
    // is gone and nothing else was deleted or added. It is read right after the key press, so no
    // question may come in between.
    EXPECT_EQ(stored(QStringLiteral("SELECT string_agg(row_id::text, ',') FROM appointment_recall")),
              QString::number(kept));
    waitForRows(1);
}

// The filter stays on "berg" throughout, so both recalls of the patient to be deleted are hidden.
// The first deletion fails inside a transaction of the caller's, the second succeeds without one.
TEST_F(AppointmentRecallList, aPatientsRecallsGoAlsoThoseTheFilterHidesAndAFailureLeavesThemAll)
{
    const int patient = person(QStringLiteral("Quist"), QStringLiteral("Mara"));
    const int other = person(QStringLiteral("Berg"), QStringLiteral("Ola"));
    recall(patient, QDate::currentDate(), QStringLiteral("Cleaning"));
    recall(patient, QDate::currentDate().addDays(5), QStringLiteral("Crown"));
    recall(other, QDate::currentDate());
    waitForRows(3);
    list->searchField()->setText(QStringLiteral("berg"));
    CORVAN_TRY_COMPARE(int(list->controllerArrangedObjects().size()), 1);
    CorvanPerson mara;
    mara.rowID = patient;

    // The server refuses the deletion of the second recall: inside the
    // caller's transaction only this call's work is undone, and the caller
    // goes on.
    ASSERT_TRUE(database().exec(QStringLiteral(
        "CREATE FUNCTION refuse_crown() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF OLD.reason = 'Crown' "
        "THEN RAISE EXCEPTION 'refused'; END IF; RETURN OLD; END $$; CREATE TRIGGER refuse_crown BEFORE "
        "DELETE "
        "ON appointment_recall FOR EACH ROW EXECUTE FUNCTION refuse_crown();")));
    CorvanQueries *queries = source().queriesInstance();
    ASSERT_NE(queries, nullptr);
    {
        // The scope opens the transaction that the list's deletion then runs in. That it owns the
        // transaction shows that none was open before, so the call below really is the inner one.
        QDTransactionScope outer(*queries);
        ASSERT_TRUE(outer.ownsTransaction());
        EXPECT_FALSE(list->deleteAppointmentRecallsForPerson(mara));
        // PostgreSQL refuses further statements in a transaction after an error until it is rolled
        // back, at least to a savepoint. The deletion therefore has to undo its own part and leave
        // the outer transaction open and able to commit.
        EXPECT_TRUE(queries->transactionInProgress());
        EXPECT_TRUE(outer.commit());
    }
    // Still 2: the trigger refuses only the "Crown" recall, but the deletion of the "Cleaning" one
    // must be undone with it.
    EXPECT_EQ(recallCount(patient), 2);

    // The trigger goes before its function, since PostgreSQL does not drop a function that a
    // trigger still uses.
    ASSERT_TRUE(
        database().exec(QStringLiteral("DROP TRIGGER refuse_crown ON appointment_recall; DROP FUNCTION "
                                       "refuse_crown();")));
    EXPECT_TRUE(list->deleteAppointmentRecallsForPerson(mara));
    EXPECT_EQ(recallCount(patient), 0);
    EXPECT_EQ(recallCount(other), 1);
    // A person without a row id has nothing to delete, which counts as success and not as failure.
    EXPECT_TRUE(list->deleteAppointmentRecallsForPerson(CorvanPerson()));
}

// Builds the drag data directly through the data source, first for each row alone and then for
// both, and compares the payload, the file on disk and what the list remembers of the drag.
TEST_F(AppointmentRecallList, draggedRowsCarryPatientsRecallsAndAPrivateVCardFileWithASafeName)
{
    const int plain = person(QStringLiteral("Quist"), QStringLiteral("Mara"));
    // The name contains path separators and parent folders, so a file name taken from it unchanged
    // would lead out of the drag folder.
    const int tricky = person(QStringLiteral("../../Evil/Name"), QStringLiteral("Ann"));
    const int first = recall(plain, QDate::currentDate());
    const int second = recall(tricky, QDate::currentDate().addDays(1));
    waitForRows(2);
    // Sorting by row id ties row 0 to the first recall and row 1 to the second, which the
    // index-based checks below depend on.
    list->setSortDescriptors({KRSortDescriptor {QStringLiteral("rowID"), true}});
    CORVAN_TRY_VERIFY(!list->isArranging());

    // The file of one patient is named after him, inside a folder of the
    // user's own.
    for (int row : {1, 0}) {
        SCOPED_TRACE(row);
        const QModelIndex index = list->dataSource()->index(row, 0);
        // mimeData() hands the object over to its caller, so the unique_ptr has to free it.
        std::unique_ptr<QMimeData> data(list->dataSource()->mimeData({index}));
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->urls().size(), 1);
        const QFileInfo file(data->urls().first().toLocalFile());
        EXPECT_TRUE(file.exists());
        EXPECT_FALSE(file.fileName().contains(QLatin1Char('/')));
        EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".vcf")));
        // The slash at the end of the prefix keeps a neighbouring folder whose name merely begins
        // the same from matching.
        EXPECT_TRUE(
            file.absoluteFilePath().startsWith(KRDragFiles::shared().folderPath() + QLatin1Char('/')));
        // The mask 0x0077 covers Qt's permission bits for group and others, so neither may read,
        // write or enter the folder.
        EXPECT_EQ(QFileInfo(KRDragFiles::shared().folderPath()).permissions().toInt() & 0x0077, 0);
        EXPECT_FALSE(data->data(List::VCardMimeType).isEmpty());
        QFile written(file.absoluteFilePath());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The file and the in-memory vCard must be the same bytes, so a receiver gets the same
        // card whichever it takes.
        EXPECT_EQ(written.readAll(), data->data(List::VCardMimeType));
    }

    const QModelIndexList both = {list->dataSource()->index(0, 0), list->dataSource()->index(1, 0)};
    std::unique_ptr<QMimeData> data(list->dataSource()->mimeData(both));
    ASSERT_NE(data, nullptr);
    const auto persons = CorvanPerson::unarchiveArray(data->data(List::PersonArchivedArrayPboardType));
    ASSERT_TRUE(persons && persons->size() == 2);
    // Patients and recalls come in the order of the rows, so entry i of one array belongs to entry
    // i of the other.
    EXPECT_EQ(persons->at(0).rowID, plain);
    EXPECT_EQ(persons->at(1).rowID, tricky);
    const auto recalls =
        CorvanAppointmentRecall::unarchiveArray(data->data(List::AppointmentRecallArchivedArrayPboardType));
    ASSERT_TRUE(recalls && recalls->size() == 2);
    EXPECT_EQ(recalls->at(0).rowID, first);
    EXPECT_EQ(recalls->at(1).rowID, second);
    EXPECT_EQ(list->draggedPersonArray().size(), 2);
    EXPECT_EQ(list->draggedVCard(), data->data(List::VCardMimeType));
    // No line here selects rows, so the selection is a result of building the drag data for both.
    EXPECT_EQ(list->selectedRowIDs(), (QList<qint64> {first, second}));
    // A drag of the list's own rows is not dropped back on it.
    EXPECT_FALSE(list->canAcceptDrop(data.get(), false));
}

// Clicks two places in the same row and checks that each does its own job: the appointment line
// emits the signal, the edit button opens the editor without emitting it again.
TEST_F(AppointmentRecallList, aRowsLastAppointmentLineLeadsToThatAppointmentAndItsButtonToTheEditor)
{
    const int patient = person(QStringLiteral("Quist"), QStringLiteral("Mara"));
    // An older appointment, so that the row has to choose; the one three days ahead must win.
    appointment(patient, QDate::currentDate().addDays(-40), 540);
    const int latest = appointment(patient, QDate::currentDate().addDays(3), 600);
    recall(patient, QDate::currentDate());
    waitForRows(1);
    QList<CorvanAppointment> shown;
    QObject::connect(list, &List::showAppointmentRequested,
                     [&](const CorvanAppointment &appointment) { shown << appointment; });
    KRTableView *table = list->tableView();
    const QRect row = table->visualRect(table->model()->index(0, 0));
    // The click point is worked out from the font: 6 pixels from the row's top, two line heights
    // and 4 pixels lead to the third line, and half a line more to its middle. With a line height
    // of 16 that is 6 + 32 + 4 + 8 = 50 pixels down. It must follow any change to the row's
    // layout.
    const QFontMetrics metrics(table->font());
    // The third line starts with the last appointment's date.
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, {},
        QPoint(row.left() + 30, row.top() + 6 + 2 * metrics.height() + 4 + metrics.height() / 2));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().rowID, latest);

    // Clicks go to the viewport, because that is the widget of an item view that receives mouse
    // events on its rows.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, List::editButtonRect(row).center());
    ASSERT_NE(list->editorPopover(), nullptr);
    CORVAN_TRY_VERIFY(list->editorPopover()->popover() && list->editorPopover()->popover()->isVisible());
    EXPECT_EQ(editor()->editedRecall()->patientID, patient);
    // Still one, so the click on the button was not also taken as a click on the appointment.
    EXPECT_EQ(shown.size(), 1);
}

// Replaces the staff picker with a scripted one that records what it was asked and answers with
// another staff member, then checks the button's text and the stored id.
TEST_F(AppointmentRecallList, theEditorsStaffPickerOffersActiveStaffAndItsChoiceIsStored)
{
    const int patient = person(QStringLiteral("Quist"), QStringLiteral("Mara"));
    const int other = person(QStringLiteral("Berg"), QStringLiteral("Ola"));
    // The staff row uses the id of an existing person, and its label is left empty for the check
    // of the button's text below.
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active) "
                                               "VALUES (%1, 'ola%1', '', true)")
                                    .arg(other)));
    const int recallID = recall(patient, QDate::currentDate());
    waitForRows(1);
    list->showEditorPopoverForRow(0);
    CORVAN_TRY_COMPARE(editor()->staffButton()->text(), QStringLiteral("Dr Ruiz"));
    std::optional<qint64> preselected;
    StaffPicking::Options asked;
    {
        // The script answers through the callback while the click is still being handled, and
        // copies the arguments into outer variables, as they are checked after the picker has gone
        // out of scope.
        ScriptedStaffPicker picker([&](QWidget *, std::optional<qint64> selected,
                                       StaffPicking::Options options, StaffPicking::Chosen chosen) {
            preselected = selected;
            asked = options;
            CorvanStaff staff;
            // Only the id is set, so the button's new text cannot come from this object's label.
            staff.rowID = other;
            chosen(staff);
        });
        editor()->staffButton()->click();
    }
    EXPECT_EQ(preselected, std::optional<qint64>(staffID));
    EXPECT_TRUE(asked.onlyActiveStaff);
    // A staff member without a label.
    CORVAN_TRY_COMPARE(editor()->staffButton()->text(), QStringLiteral("name not set"));
    editor()->acceptButton()->click();
    EXPECT_EQ(
        stored(QStringLiteral("SELECT staff_id FROM appointment_recall WHERE row_id = %1").arg(recallID)),
        QString::number(other));
}

TEST_F(AppointmentRecallList, theEditorsButtonsStayClearOfItsCommentBoxOnceItsPatientIsRead)
{
    const int patient = person(QStringLiteral("Quist"), QStringLiteral("Mara"), staffID);
    // A phone, an e-mail address and a street: the pane grows to show them
    // once the patient is read, after the popover has taken its size.
    ASSERT_TRUE(database().exec(contactDetails(patient, QStringLiteral("mara"))));
    recall(patient, QDate::currentDate().addDays(30));
    waitForRows(1);
    list->showEditorPopoverForRow(0);
    ASSERT_NE(list->editorPopover(), nullptr);
    CORVAN_TRY_VERIFY(editor()->fetchedPerson() && editor()->fetchedPerson()->rowID == patient);
    QWidget *root = editor()->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    // Layout changes are posted as events; delivering them now makes sure the geometry is measured
    // after the growth and not before it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Widgets in the editor may have different parents, so their rectangles are brought into the
    // root's coordinates before they are compared.
    const auto placed = [root](const QWidget *widget) {
        return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
    };
    const QRect notes = placed(editor()->notesField());
    const QRect buttons = placed(editor()->acceptButton()).united(placed(editor()->cancelButton()));
    EXPECT_FALSE(buttons.intersects(notes)) << "buttons " << buttons.top() << "-" << buttons.bottom()
                                            << ", comment " << notes.top() << "-" << notes.bottom();
    EXPECT_TRUE(root->rect().contains(buttons));
    EXPECT_TRUE(root->rect().contains(placed(editor()->personSmallContactViewController()->view())));
    // geometry() is relative to the parent, so it is compared with a rectangle of the window's
    // size that starts at 0,0, not with the window's place on the screen.
    EXPECT_TRUE(QRect(QPoint(0, 0), root->window()->size()).contains(root->geometry()))
        << "the popover holds the whole editor";
    Screenshots::saveLightAndDark(root->window(), QStringLiteral("AppointmentRecallEditorWithContact"));
}

// Differs from the test before it in when the contact details arrive: here the popover is already
// open with its size taken, and must grow with the pane.
TEST_F(AppointmentRecallList, theEditorStaysWholeWhenItsPatientsPaneGrowsWhileOpen)
{
    // A patient with nothing to show yet: the pane is small when the popover
    // takes its size.
    const int patient = person(QStringLiteral("Quist"), QStringLiteral("Ada"), staffID);
    recall(patient, QDate::currentDate().addDays(30));
    waitForRows(1);
    list->showEditorPopoverForRow(0);
    ASSERT_NE(list->editorPopover(), nullptr);
    CORVAN_TRY_VERIFY(editor()->fetchedPerson() && editor()->fetchedPerson()->rowID == patient);
    QWidget *root = editor()->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    QWidget *pane = editor()->personSmallContactViewController()->view();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Measured after pending layouts have run, or a late first layout could pass for the growth
    // waited for below.
    const int paneBefore = pane->height();

    // Another workstation gives the patient phones, an e-mail address and a
    // street while the editor is open: the pane grows, and the editor with it.
    ASSERT_TRUE(workstation->exec(contactDetails(patient, QStringLiteral("ada"))));
    CORVAN_TRY_VERIFY(pane->height() > paneBefore);
    const auto placed = [root](const QWidget *widget) {
        return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
    };
    // Puts the conditions into one check that can be repeated: buttons clear of the comment box,
    // buttons and pane inside the editor, and the editor inside its window. It delivers pending
    // layouts on each try, since one resize can post the next.
    const auto whole = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect buttons = placed(editor()->acceptButton()).united(placed(editor()->cancelButton()));
        return !buttons.intersects(placed(editor()->notesField())) && root->rect().contains(buttons)
               && root->rect().contains(placed(pane))
               && QRect(QPoint(0, 0), root->window()->size()).contains(root->geometry());
    };
    CORVAN_TRY_VERIFY(whole());
    Screenshots::saveLightAndDark(root->window(), QStringLiteral("AppointmentRecallEditorGrown"));
}

TEST_F(AppointmentRecallList, theEditorOpenedByADropKeepsItsButtonsOnTheScreen)
{
    // As beside the calendar: the list at the screen's right edge, down to
    // its bottom. The drop opens the editor over the middle of the list, and
    // the patient's pane grows once the patient is read.
    const QRect screen = window->screen()->availableGeometry();
    window->resize(300, screen.height() * 3 / 4);
    // QRect::right() is the last pixel inside, left + width - 1, hence the + 1. On an area 1920
    // wide that starts at 0, right() is 1919 and the window's x becomes 1919 + 1 - 300 = 1620, so
    // its last column is 1919. The bottom works the same way.
    window->move(screen.right() + 1 - window->width(), screen.bottom() + 1 - window->height());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const int patient = person(QStringLiteral("Quist"), QStringLiteral("Mara"), staffID);
    ASSERT_TRUE(database().exec(contactDetails(patient, QStringLiteral("mara"))));
    waitForRows(0);
    ASSERT_TRUE(dropPatient(patient));
    ASSERT_NE(list->editorPopover(), nullptr);
    CORVAN_TRY_VERIFY(editor()->fetchedPerson() && editor()->fetchedPerson()->rowID == patient);
    QWidget *popover = editor()->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    const auto onScreen = [](const QWidget *widget) {
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    };
    // Both buttons must be visible and lie wholly in the available screen area. It is polled,
    // because the popover can move or resize after the patient's pane has grown.
    const auto reachable = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return editor()->acceptButton()->isVisible() && editor()->cancelButton()->isVisible()
               && screen.contains(onScreen(editor()->acceptButton()))
               && screen.contains(onScreen(editor()->cancelButton()));
    };
    // Formats a widget's place as "x,y widthxheight" for the failure message, which is the only
    // trace of the geometry when the wait runs out.
    const auto where = [&](const QWidget *widget) {
        const QRect placed = onScreen(widget);
        return QStringLiteral("%1,%2 %3x%4")
            .arg(placed.x())
            .arg(placed.y())
            .arg(placed.width())
            .arg(placed.height());
    };
    ASSERT_TRUE(CorvanTest::waitFor(reachable, 5000))
        << "the list at " << qPrintable(where(window.get())) << ", the editor at "
        << qPrintable(where(popover)) << ", OK at " << qPrintable(where(editor()->acceptButton()))
        << ", Cancel at " << qPrintable(where(editor()->cancelButton()));
    // OK must also work from this position, so the recall is stored and counted.
    editor()->acceptButton()->click();
    EXPECT_EQ(recallCount(patient), 1);
}

// Plays a mouse drag on two selected rows and compares the picture of the resulting QDrag with the
// badge image for two items.
TEST_F(AppointmentRecallList, aDragOfRowsShowsTheVCardPictureBadgedWithTheirNumber)
{
    recall(person(QStringLiteral("Quist"), QStringLiteral("Mara")), QDate::currentDate());
    recall(person(QStringLiteral("Quist"), QStringLiteral("Ada")), QDate::currentDate().addDays(1));
    waitForRows(2);
    KRTableView *table = list->tableView();
    table->selectAll();
    QWidget *viewport = table->viewport();
    const QPoint from = table->visualRect(list->dataSource()->index(0, 0)).center();
    // The press lands on a row that is already selected, so both rows stay in the drag.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    // The first move takes the press as a drag, the next one starts it.
    for (int step : {1, 4}) {
        const QPointF to(from + QPoint(0, step * QApplication::startDragDistance()));
        // A move has no button that caused it, hence NoButton, but the left one is given as held
        // down; without that the table would not see a drag.
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }
    // The platform here ends a drag at once; the drag stays the table's
    // until events run again.
    const QDrag *drag = table->findChild<QDrag *>();
    ASSERT_NE(drag, nullptr);
    const QImage shown = drag->pixmap().toImage();
    const QImage expected = KRDataToImage::vCardImageForDraggingTotalItems(2);
    // Without this, two null images would compare as equal and the test would pass with no picture
    // at all.
    ASSERT_FALSE(expected.isNull());
    // QImage's comparison also fails on differing formats, so both are brought to the same one and
    // only the pixels decide.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}
