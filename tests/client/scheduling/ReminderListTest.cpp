// The office's reminders on the server, with a second connection standing in
// for another workstation: which notes each filter type and the privacy rule
// show to whom; single-column edits racing the other workstation; deletions
// all or nothing, attachments going with their reminder; the entry sheet's
// refusals; the notes' heights; and the reminders screen of the main window.

#include "CountingBeeper.h"
#include "MediaTestHost.h"
#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "ScriptedStaffPicker.h"
#include "SharedServices.h"
#include "TestDataLayerSource.h"
#include "ui/Window.h"
#include <QLineEdit>

#include "blobs/BlobManager.h"
#include "chart/EventMetadataSelectorPanelController.h"
#include "chart/PatientEventImportPanelController.h"
#include "chart/TranscriptionPanelController.h"
#include "contacts/PersonPickerPanelController.h"
#include "contacts/PersonPickerTableViewController.h"
#include "contacts/TextEditorPopoverController.h"
#include "media/OpenPanelPresenter.h"
#include "mediabrowser/MetablobPickerPanelController.h"
#include "mediabrowser/MetablobPickerViewController.h"
#include "uicontrols/DatePickerViewController.h"
#include "uicontrols/DatePopoverController.h"

#include "media/MetablobDataObject.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "scheduling/InMemorySchedulingPreferences.h"
#include "scheduling/ReminderAttachmentViewController.h"
#include "scheduling/ReminderEntryPanelController.h"
#include "scheduling/ReminderTableViewController.h"
#include "scheduling/ReminderThumbnailTableViewController.h"
#include "scheduling/ReminderViewController.h"
#include "scheduling/RemindersNotificationPanelController.h"
#include "scheduling/SchedulingHost.h"
#include "scheduling/SchedulingPermissions.h"
#include "scheduling/SchedulingPreferences.h"
#include "support/Timestamp.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uicontrols/Globals.h"
#include "uiimages/CurledPage.h"
#include "uilists/KRTableView.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using ReminderList = ReminderTableViewController;
using ReminderRow = ReminderTableViewController_DataObject;

// The rights of the logged-in user as the test sets them.
class TestRights : public SchedulingPermissions
{
public:
    bool reminders = true;
    bool superuser = false;
    bool canAccessOfficeRemindersView() const override { return reminders; }
    bool hasSuperuserPermissions() const override { return superuser; }
    void set(bool mayWrite, bool isSuperuser)
    {
        reminders = mayWrite;
        superuser = isSuperuser;
        emit permissionsChanged();
    }
};

// The open panel as the test answers it: the paths it gives and what each
// request asked for.
class ChosenPaths : public OpenPanelPresenter
{
public:
    QStringList runModal(const Request &request, QWidget *) override
    {
        requests << request;
        return answer;
    }
    QStringList answer;
    QList<Request> requests;
};

class Reminders : public ScreenTest
{
protected:
    void SetUp() override
    {
        // Blobs of this process's database are cached in a folder of its
        // own: a cache of an earlier run would name blobs this one lacks.
        ASSERT_TRUE(cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        ScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        workstation = std::make_unique<OtherWorkstation>(database());
        ASSERT_TRUE(workstation->isConnected()) << workstation->errorMessage().toStdString();
        Globals::sharedInstance().setLoginManager(&source());
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        followTestSource(source());
        SchedulingPermissions::setShared(&rights);
        // The tests of one process share the database: each starts without
        // reminders.
        ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM reminder_attachment; DELETE FROM reminder")));
        preferences = dynamic_cast<InMemorySchedulingPreferences *>(&SchedulingPreferences::shared());
        ASSERT_TRUE(preferences);
        me = staff(QStringLiteral("Ruiz"), QStringLiteral("Dr Ruiz"));
        colleague = staff(QStringLiteral("Kim"), QStringLiteral("Dr Kim"));
        patient =
            insert(QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Kate', 'Kowalski') "
                                  "RETURNING row_id"));
        loginAs(me);
    }
    void TearDown() override
    {
        delete pane;
        delete list;
        window.reset();
        preferences->setCurrentUserStaff(std::nullopt);
        SchedulingPermissions::setShared(nullptr);
        workstation.reset();
        ScreenTest::TearDown();
    }

    int insert(const QString &sql) { return database().scalar(sql).toInt(); }
    int staff(const QString &last, const QString &label)
    {
        const int id =
            insert(QStringLiteral("INSERT INTO person (name_last) VALUES ('%1') RETURNING row_id").arg(last));
        database().exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active) VALUES (%1, "
                                       "'u%1', '%2', true)")
                            .arg(id)
                            .arg(label));
        return id;
    }
    void loginAs(std::optional<int> staffID)
    {
        CorvanStaff staff;
        if (staffID)
            staff.rowID = *staffID;
        preferences->setCurrentUserStaff(staffID ? std::optional<CorvanStaff>(staff) : std::nullopt);
    }
    // A reminder due days from now (negative: overdue), for a staff member
    // or all staff.
    int reminder(const QString &note, std::optional<int> target, bool personal = false, int days = 1,
                 std::optional<int> person = std::nullopt)
    {
        // Due on the workstation's clock, which decides what "today" is.
        const QString due =
            QDateTime::currentDateTime().addDays(days).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return insert(
            QStringLiteral("INSERT INTO reminder (note, remind_staff_id, is_private, remind_on, person_id) "
                           "VALUES ('%1', %2, %3, '%4', %5) RETURNING row_id")
                .arg(note, target ? QString::number(*target) : QStringLiteral("NULL"),
                     personal ? QStringLiteral("true") : QStringLiteral("false"), due)
                .arg(person ? QString::number(*person) : QStringLiteral("NULL")));
    }
    void showList(int width = 420, int height = 520)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        list = create<ReminderList>();
        follow(list);
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(list->view());
        list->setIgnoreDateRange(true);
        window->show();
    }
    // The reminders screen of the main window, in a window of its own.
    void showPane()
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 560);
        pane = create<ReminderViewController>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane->view());
        window->show();
        list = pane->reminderTableViewController();
    }
    // Selects the one reminder and waits for its attachments to be asked for.
    ReminderAttachmentViewController *attachmentsOf(int reminderID)
    {
        ReminderAttachmentViewController *attachments = pane->reminderAttachmentViewController();
        list->selectItemsWithRowIDs({qint64(reminderID)}, false);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return attachments->currentReminder() && attachments->currentReminder()->rowID == reminderID;
            },
            5000));
        return attachments;
    }
    // The file names of the reminder's attachments, sorted, comma-separated.
    QString attachedNames(int reminderID)
    {
        return value(QStringLiteral("SELECT coalesce(string_agg(b.file_name, ',' ORDER BY b.file_name), '') "
                                    "FROM reminder_attachment a JOIN metablob m ON m.row_id = a.metablob_id "
                                    "JOIN blob b ON b.row_id = m.file_data_blob_id WHERE a.reminder_id = %1")
                         .arg(reminderID));
    }
    // Clicks the middle of a part of the note in the table row.
    void clickPart(int row, QRect ReminderTableCellView::Layout::*part)
    {
        KRTableView *table = list->tableView();
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        const ReminderTableCellView::Layout parts = ReminderTableCellView::layout(
            rect, table->font(), *list->cast(list->controllerArrangedObjects().at(row)));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, (parts.*part).center());
    }

    void waitForRows(int count)
    {
        CORVAN_TRY_COMPARE(int(list->items().size()), count);
        CORVAN_TRY_VERIFY(!list->isArranging());
    }
    QStringList shownNotes() const
    {
        QStringList notes;
        for (const std::shared_ptr<KRDataObject> &item : list->controllerArrangedObjects())
            notes << ReminderList::cast(item)->noteString();
        notes.sort();
        return notes;
    }
    int rowIndexOf(int reminderID) const
    {
        const KRDataObjectList &shown = list->controllerArrangedObjects();
        for (int i = 0; i < shown.size(); ++i)
            if (shown.at(i)->rowID() == reminderID)
                return i;
        return -1;
    }
    std::shared_ptr<ReminderRow> rowOf(int reminderID) const
    {
        for (const std::shared_ptr<KRDataObject> &item : list->items())
            if (item->rowID() == reminderID)
                return ReminderList::cast(item);
        return nullptr;
    }
    std::optional<CorvanReminder> stored(int reminderID) const
    {
        for (const std::shared_ptr<KRDataObject> &item : list->items())
            if (item->rowID() == reminderID)
                return ReminderList::cast(item)->reminder();
        return std::nullopt;
    }
    QString value(const QString &sql) { return database().scalar(sql); }

    QTemporaryDir cache;
    TestRights rights;
    InMemorySchedulingPreferences *preferences = nullptr;
    std::unique_ptr<OtherWorkstation> workstation;
    std::unique_ptr<QWidget> window;
    QPointer<ReminderList> list;
    QPointer<ReminderViewController> pane;
    int me = 0;
    int colleague = 0;
    int patient = 0;
};

// Who sees which note, for each filter type, as a staff member (superuser or
// not, asking for the others' personal notes or not) and as a login without
// a staff row.
TEST_F(Reminders, filterTypesAndPrivacyFollowTheUser)
{
    reminder(QStringLiteral("mine"), me);
    reminder(QStringLiteral("all"), std::nullopt);
    reminder(QStringLiteral("kim"), colleague);
    reminder(QStringLiteral("my secret"), me, true);
    reminder(QStringLiteral("kim secret"), colleague, true, -2);
    reminder(QStringLiteral("nobody secret"), std::nullopt, true);
    reminder(QStringLiteral("overdue"), std::nullopt, false, -1);
    showList();
    waitForRows(7);

    const struct
    {
        std::optional<int> user;
        bool superuser;
        bool showOthers;
        quint64 type;
        QStringList shown;
    } cases[] = {
        {me, false, false, ReminderList::AllReminders, {"all", "kim", "mine", "my secret", "overdue"}},
        {me, false, true, ReminderList::AllReminders, {"all", "kim", "mine", "my secret", "overdue"}},
        {me,
         true,
         true,
         ReminderList::AllReminders,
         {"all", "kim", "kim secret", "mine", "my secret", "nobody secret", "overdue"}},
        {me, false, false, ReminderList::MineAndAllStaff, {"all", "mine", "my secret", "overdue"}},
        {me, false, false, ReminderList::Mine, {"mine", "my secret"}},
        {me, false, false, ReminderList::Expired, {"overdue"}},
        {me, true, true, ReminderList::Expired, {"kim secret", "overdue"}},
        {colleague, false, false, ReminderList::Mine, {"kim", "kim secret"}},
        {std::nullopt,
         false,
         false,
         ReminderList::Mine,
         {"all", "kim", "kim secret", "mine", "my secret", "nobody secret", "overdue"}},
    };
    for (const auto &c : cases) {
        loginAs(c.user);
        rights.set(true, c.superuser);
        list->setShowOtherPrivateReminders(c.showOthers);
        list->setSelectedReminderType(c.type);
        CORVAN_TRY_VERIFY(!list->isArranging());
        QStringList expected = c.shown;
        expected.sort();
        EXPECT_EQ(shownNotes(), expected)
            << "user " << c.user.value_or(0) << " superuser " << c.superuser << " type " << c.type;
        EXPECT_EQ(list->canShowAllPrivateReminders(), c.superuser && c.user.has_value());
    }

    // Search runs over the shown texts; the second connection's new note
    // joins the list.
    loginAs(me);
    rights.set(true, false);
    list->setSelectedReminderType(ReminderList::AllReminders);
    list->setPredicateSearchString(QStringLiteral("SECRET"));
    CORVAN_TRY_COMPARE(shownNotes(), QStringList {"my secret"});
    list->setPredicateSearchString(QString());
    ASSERT_TRUE(workstation->exec(QStringLiteral("INSERT INTO reminder (note, remind_on) VALUES ('lab', "
                                                 "localtimestamp)")));
    waitForRows(8);
}

// The end date: the fixed ranges and day steps choose what falls due by
// then; none stores now.
TEST_F(Reminders, endDateRangesAndSteps)
{
    reminder(QStringLiteral("today"), me, false, 0);
    reminder(QStringLiteral("in two days"), me, false, 2);
    reminder(QStringLiteral("in forty days"), me, false, 40);
    showList();
    list->setIgnoreDateRange(false);
    list->setToToday();
    CORVAN_TRY_COMPARE(shownNotes(), QStringList {"today"});
    list->stepAheadOneDay();
    list->stepAheadOneDay();
    CORVAN_TRY_COMPARE(shownNotes(), (QStringList {"in two days", "today"}));
    list->stepBackOneDay();
    CORVAN_TRY_COMPARE(shownNotes(), QStringList {"today"});
    list->setToNextSixtyDays();
    CORVAN_TRY_COMPARE(shownNotes(), (QStringList {"in forty days", "in two days", "today"}));
    list->setEndDate(std::nullopt);
    EXPECT_EQ(list->endDate()->date(), QDate::currentDate());
    CORVAN_TRY_COMPARE(shownNotes(), QStringList {"today"});
}

// The first and last remind-on dates follow the other workstation, and the
// list tells each move.
TEST_F(Reminders, reminderDateBoundsFollowTheOtherWorkstation)
{
    reminder(QStringLiteral("overdue"), me, false, -3);
    reminder(QStringLiteral("soon"), me, false, 5);
    showList();
    const QDate today = QDate::currentDate();
    CORVAN_TRY_VERIFY(list->earliestReminderDate() && list->latestReminderDate());
    EXPECT_EQ(list->earliestReminderDate()->date(), today.addDays(-3));
    EXPECT_EQ(list->latestReminderDate()->date(), today.addDays(5));
    QSignalSpy moved(list, &ReminderList::reminderDatesChanged);
    // Due on the workstation's clock: the server's own day may already
    // be another around midnight.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("INSERT INTO reminder (note, remind_on) VALUES ('later', '%1')")
            .arg(QDateTime::currentDateTime().addDays(90).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))));
    CORVAN_TRY_VERIFY(list->latestReminderDate() && list->latestReminderDate()->date() == today.addDays(90));
    EXPECT_GE(moved.count(), 1);
    EXPECT_EQ(list->earliestReminderDate()->date(), today.addDays(-3));
}

// Each in-place edit writes its one column guarded by the value read: the
// other workstation's change of the same column makes it fail with the
// alert, a change of another column does not block it; an unchanged value
// writes nothing, blanks are stored as none, and without the right nothing
// is written.
TEST_F(Reminders, singleColumnEditsRaceTheOtherWorkstation)
{
    const int id = reminder(QStringLiteral("call the lab"), me);
    showList();
    waitForRows(1);
    const CorvanReminder read = *stored(id);
    ScriptedAlertPresenter alerts;

    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE reminder SET note = 'call the lab today' WHERE row_id = %1").arg(id)));
    EXPECT_TRUE(list->writeRemindStaffID(read, colleague));
    EXPECT_EQ(value(QStringLiteral("SELECT remind_staff_id FROM reminder WHERE row_id = %1").arg(id)),
              QString::number(colleague));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list->writeNote(read, QStringLiteral("call the lab now")));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(value(QStringLiteral("SELECT note FROM reminder WHERE row_id = %1").arg(id)),
              QStringLiteral("call the lab today"));

    CORVAN_TRY_COMPARE(stored(id)->note, std::optional<QString>(QStringLiteral("call the lab today")));
    const CorvanReminder fresh = *stored(id);
    const QString modified =
        value(QStringLiteral("SELECT date_modified FROM reminder WHERE row_id = %1").arg(id));
    EXPECT_TRUE(list->writeNote(fresh, QStringLiteral("call the lab today")));
    EXPECT_TRUE(list->writeRemindOn(fresh, fresh.remindOn->toLocalDateTime()));
    EXPECT_EQ(value(QStringLiteral("SELECT date_modified FROM reminder WHERE row_id = %1").arg(id)),
              modified);
    EXPECT_TRUE(list->writeNote(fresh, QStringLiteral("   \n ")));
    EXPECT_EQ(value(QStringLiteral("SELECT note IS NULL FROM reminder WHERE row_id = %1").arg(id)), "t");
    CORVAN_TRY_COMPARE(list->cast(list->items().first())->noteString(), QStringLiteral("No Notes Entered"));

    // A personal reminder is for one staff member, never for all staff.
    const int personal = reminder(QStringLiteral("mine only"), me, true);
    waitForRows(2);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list->writeRemindStaffID(*stored(personal), std::nullopt));
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("The value for 'Staff' is invalid."));
    EXPECT_EQ(value(QStringLiteral("SELECT remind_staff_id FROM reminder WHERE row_id = %1").arg(personal)),
              QString::number(me));
    EXPECT_TRUE(rowOf(personal)->canTogglePrivate(me));
    EXPECT_FALSE(rowOf(personal)->canTogglePrivate(colleague));
    EXPECT_FALSE(rowOf(id)->canTogglePrivate(me)); // now for Dr Kim

    // Without the reminders right nothing is written.
    rights.set(false, false);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list->writeRemindStaffID(*stored(personal), colleague));
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Invalid Permissions"));
    EXPECT_EQ(value(QStringLiteral("SELECT remind_staff_id FROM reminder WHERE row_id = %1").arg(personal)),
              QString::number(me));
}

// Deleting several reminders is all or nothing; a reminder with attachments
// goes with its attachment rows and leaves the media items.
TEST_F(Reminders, deletionsAreAllOrNothingAndTakeTheAttachments)
{
    const int first = reminder(QStringLiteral("one"), me);
    const int second = reminder(QStringLiteral("two"), me);
    const int third = reminder(QStringLiteral("three"), me);
    ASSERT_TRUE(database().exec(
        QStringLiteral("CREATE FUNCTION refuse_second() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF OLD.row_id = %1 THEN RAISE EXCEPTION 'kept'; END IF; RETURN OLD; END $$; "
                       "CREATE TRIGGER refuse_second BEFORE DELETE ON reminder FOR EACH ROW "
                       "EXECUTE FUNCTION refuse_second()")
            .arg(second)));
    showList();
    waitForRows(3);
    ScriptedAlertPresenter alerts;
    list->selectItemsWithRowIDs({qint64(first), qint64(second), qint64(third)}, false);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Delete
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list->confirmAndPermanentlyDeleteCorvanReminders(list->selectedReminders()));
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("File Deletion Problem"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM reminder")), "3");
    ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER refuse_second ON reminder")));

    // Cancel deletes nothing.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list->confirmAndPermanentlyDeleteCorvanReminders(list->selectedReminders()));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM reminder")), "3");

    const int media = insert(QStringLiteral("INSERT INTO metablob DEFAULT VALUES RETURNING row_id"));
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO reminder_attachment (reminder_id, metablob_id) VALUES (%1, %2)")
            .arg(first)
            .arg(media)));
    list->selectItemsWithRowIDs({qint64(first), qint64(third)}, false);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    EXPECT_TRUE(list->confirmAndPermanentlyDeleteCorvanReminders(list->selectedReminders()));
    EXPECT_EQ(value(QStringLiteral("SELECT string_agg(note, ',') FROM reminder")), QStringLiteral("two"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM reminder_attachment")), "0");
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM metablob WHERE row_id = %1").arg(media)), "1");
    waitForRows(1);
}

// The entry sheet: what it refuses and what it stores.
TEST_F(Reminders, entrySheetRefusesAndStores)
{
    auto *sheet = KRWindowController::sharedInstance<ReminderEntryPanelController>();
    sheet->window();
    sheet->resetPanel();
    ScriptedAlertPresenter alerts;
    EXPECT_EQ(sheet->selectedStaff()->rowID, me);
    EXPECT_EQ(sheet->staffButtonTitle(), QStringLiteral("Staff Unknown"));
    EXPECT_FALSE(sheet->canAccept());

    // Blanks enable Accept but fail validation, naming the note.
    sheet->setRemindOn(QDateTime(QDate(2030, 5, 6), QTime(9, 30)));
    sheet->setStringValue(QStringLiteral("   "));
    EXPECT_TRUE(sheet->canAccept());
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(sheet->saveToDatabase());
    EXPECT_TRUE(alerts.alerts().last().messageText.contains(QStringLiteral("'Note'")));

    // The personal flag puts the logged-in member back as the target; a
    // personal reminder for all staff is refused.
    CorvanStaff kim;
    kim.rowID = colleague;
    sheet->setSelectedStaff(kim);
    sheet->setIsPrivateReminder(true);
    EXPECT_EQ(sheet->selectedStaff()->rowID, me);
    sheet->setSelectedStaff(std::nullopt);
    EXPECT_EQ(sheet->staffButtonTitle(), QStringLiteral("Remind All Staff"));
    sheet->setStringValue(QStringLiteral(" crown for K. "));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(sheet->saveToDatabase());
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("The value for 'Staff' is invalid."));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM reminder")), "0");

    sheet->setIsPrivateReminder(false);
    EXPECT_TRUE(sheet->saveToDatabase());
    EXPECT_EQ(value(QStringLiteral("SELECT note || '|' || remind_staff_id || '|' || is_private || '|' || "
                                   "(person_id IS NULL) || '|' || remind_on FROM reminder")),
              QStringLiteral(" crown for K. |%1|false|true|2030-05-06 09:30:00").arg(me));
    Screenshots::saveLightAndDark(sheet->window(), QStringLiteral("ReminderEntryPanelController"));
    sheet->closeWithCode(0);
}

// The entry sheet's patient comes from the program's person picker, opened
// on the sheet from its patient button and starting from an empty search
// whatever an earlier use left: cancelled it changes nothing; accepted, the
// chosen patient titles the button and is stored with the reminder.
TEST_F(Reminders, theEntrySheetsPatientIsPickedFromThePersonPicker)
{
    showList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto *picker = KRWindowController::sharedInstance<PersonPickerPanelController>();
    picker->window();
    PersonPickerTableViewController *people = picker->personPickerTableViewController();
    people->setSearchString(QStringLiteral("Ki"));
    auto *sheet = KRWindowController::sharedInstance<ReminderEntryPanelController>();
    // Shared with the suite's earlier tests, and made for one of them.
    for (QObject *shared :
         {static_cast<QObject *>(picker), static_cast<QObject *>(people), static_cast<QObject *>(sheet)})
        follow(shared);
    list->showReminderEntryPanel();
    CORVAN_TRY_VERIFY(sheet->isSheet() && sheet->window()->isVisible());
    EXPECT_EQ(sheet->personButton()->text(), QStringLiteral("Select Patient"));

    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "accepted" : "cancelled");
        sheet->personButton()->click();
        CORVAN_TRY_VERIFY(picker->isSheet() && picker->window()->isVisible());
        EXPECT_EQ(picker->window()->parentWidget(), sheet->window());
        EXPECT_TRUE(people->searchString().isEmpty());
        QTest::keyClicks(people->searchTextField(), QStringLiteral("Kowal"));
        // Each test of the suite adds its own Kate Kowalski: the one of
        // this test is chosen.
        CORVAN_TRY_VERIFY([&] {
            const KRDataObjectList &found = people->visibleItems();
            return std::any_of(found.cbegin(), found.cend(), [&](const std::shared_ptr<KRDataObject> &row) {
                return row->rowID() == patient;
            });
        }());
        people->selectItemsWithRowIDs({qint64(patient)}, false);
        CORVAN_TRY_COMPARE(picker->selectedPerson()->rowID, std::optional<qint32>(patient));
        (accepted ? picker->acceptButton() : picker->cancelButton())->click();
        CORVAN_TRY_VERIFY(!picker->window()->isVisible());
        EXPECT_TRUE(sheet->window()->isVisible());
        EXPECT_EQ(sheet->selectedPerson().has_value(), accepted);
        EXPECT_EQ(sheet->personButton()->text(),
                  accepted ? QStringLiteral("Kate Kowalski") : QStringLiteral("Select Patient"));
    }
    EXPECT_EQ(sheet->selectedPerson()->rowID, std::optional<qint32>(patient));
    Screenshots::saveLightAndDark(sheet->window(), QStringLiteral("ReminderEntryPanelController_patient"));

    sheet->setRemindOn(QDateTime(QDate(2030, 5, 6), QTime(9, 30)));
    sheet->noteField()->setPlainText(QStringLiteral("crown for K."));
    ASSERT_TRUE(sheet->acceptButton()->isEnabled());
    sheet->acceptButton()->click();
    CORVAN_TRY_VERIFY(!sheet->window()->isVisible());
    EXPECT_EQ(value(QStringLiteral("SELECT person_id FROM reminder WHERE note = 'crown for K.'")),
              QString::number(patient));
    waitForRows(1);
    EXPECT_EQ(ReminderList::cast(list->items().first())->goToPatientChartString(),
              QStringLiteral("Go To Chart: Kate Kowalski"));
}

// Unmeasured rows have the standard height; measured rows keep theirs until
// the width changes, and then only the rows in view are measured again.
TEST_F(Reminders, heightsAreMeasuredForTheRowsInViewAndAfterAWidthChange)
{
    const QString longNote = QStringLiteral("Call the lab about the crown, ").repeated(12);
    for (int i = 0; i < 30; ++i)
        reminder(i % 2 ? longNote : QStringLiteral("short %1").arg(i), me, false, i);
    showList(420, 400);
    waitForRows(30);
    list->tableViewLiveResizeDidEnd();
    KRTableView *table = list->tableView();
    const int lastRow = table->model()->rowCount() - 1;
    const auto last = list->cast(list->controllerArrangedObjects().at(lastRow));
    EXPECT_EQ(last->bestHeight(), 0);
    EXPECT_EQ(table->rowHeight(lastRow), list->standardRowHeight());
    const auto shortRow = list->cast(list->controllerArrangedObjects().at(0));
    const auto longRow = list->cast(list->controllerArrangedObjects().at(1));
    ASSERT_GT(shortRow->bestHeight(), 0);
    EXPECT_GT(longRow->bestHeight(), shortRow->bestHeight());
    EXPECT_EQ(table->rowHeight(1), int(longRow->bestHeight()));

    const int before = list->measurementCount();
    const double narrowHeight = longRow->bestHeight();
    window->resize(900, 400);
    CORVAN_TRY_VERIFY(longRow->bestHeight() < narrowHeight);
    const int measured = list->measurementCount() - before;
    EXPECT_GT(measured, 0);
    EXPECT_LT(measured, 30);
    EXPECT_EQ(last->bestHeight(), 0);

    // On paper the note has no shadow: the pixels around the card stay blank.
    QTemporaryDir folder;
    QPdfWriter pdf(folder.filePath(QStringLiteral("notes.pdf")));
    QPainter printer(&pdf);
    list->cellView()->drawNote(&printer, QRect(0, 0, 300, 200), table->palette(), table->font(), *shortRow,
                               true);
    printer.end();
    QImage screen(300, 200, QImage::Format_ARGB32);
    screen.fill(Qt::white);
    QPainter onScreen(&screen);
    list->cellView()->drawNote(&onScreen, screen.rect(), table->palette(), table->font(), *shortRow, true);
    onScreen.end();
    EXPECT_NE(screen.pixelColor(30, 187), QColor(Qt::white)); // the shadow below the card
    // The selected note's halo beside the card is the separator colour (a
    // grey of the text colour), as its shadow, not the highlight.
    const QColor halo = screen.pixelColor(15, 100);
    EXPECT_LT(halo.lightness(), 255);
    EXPECT_LE(std::abs(halo.red() - halo.blue()), 2) << qPrintable(halo.name());
    // The halo is the card's own edge blurred, hugging the card: just
    // outside it on each side it is under half its strength.
    QImage plain(screen.size(), QImage::Format_ARGB32), glowing(screen.size(), QImage::Format_ARGB32);
    for (auto [image, selected] : {std::pair {&plain, false}, std::pair {&glowing, true}}) {
        image->fill(Qt::white);
        QPainter painter(image);
        list->cellView()->drawNote(&painter, image->rect(), table->palette(), table->font(), *shortRow,
                                   selected);
    }
    QImage full(1, 1, QImage::Format_ARGB32);
    full.fill(Qt::white);
    QPainter(&full).fillRect(full.rect(), CurledPage::separatorColor(table->palette()));
    const int strength = 255 - full.pixelColor(0, 0).red();
    const int margin = ReminderTableCellView::Margin;
    for (const QPoint &at :
         {QPoint(margin - 1, 100), QPoint(screen.width() - margin, 100), QPoint(150, margin - 1)}) {
        const int glow = plain.pixelColor(at).red() - glowing.pixelColor(at).red();
        EXPECT_GT(glow, 0) << at.x() << "," << at.y();
        EXPECT_LT(2 * glow, strength) << at.x() << "," << at.y();
    }
    // The shadow of a size is made once and kept.
    const int made = list->cellView()->shadowImagesMade();
    QPainter again(&screen);
    list->cellView()->drawNote(&again, screen.rect(), table->palette(), table->font(), *shortRow, false);
    again.end();
    EXPECT_EQ(list->cellView()->shadowImagesMade(), made);
}

// A note whose text changes (here or on another workstation) is measured
// again at the same width: a longer note is not cut, a shorter one leaves no
// gap.
TEST_F(Reminders, aNoteThatChangesItsTextTakesTheHeightOfTheNewText)
{
    const int id = reminder(QStringLiteral("short"), me);
    showList(420, 400);
    waitForRows(1);
    list->tableViewLiveResizeDidEnd();
    const std::shared_ptr<ReminderRow> row = rowOf(id);
    ASSERT_TRUE(row);
    KRTableView *table = list->tableView();
    CORVAN_TRY_VERIFY(row->bestHeight() > 0);
    const int shortHeight = table->rowHeight(0);
    EXPECT_EQ(shortHeight, int(row->bestHeight()));

    const QString longNote = QStringLiteral("Call the lab about the crown, ").repeated(12);
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE reminder SET note = '%1' WHERE row_id = %2").arg(longNote).arg(id)));
    CORVAN_TRY_COMPARE(row->noteString(), longNote);
    CORVAN_TRY_VERIFY(table->rowHeight(0) > shortHeight);
    EXPECT_EQ(table->rowHeight(0), int(row->bestHeight()));
    EXPECT_EQ(rowOf(id), row) << "the row keeps its identity";

    ASSERT_TRUE(
        workstation->exec(QStringLiteral("UPDATE reminder SET note = 'done' WHERE row_id = %1").arg(id)));
    CORVAN_TRY_COMPARE(row->noteString(), QStringLiteral("done"));
    CORVAN_TRY_COMPARE(table->rowHeight(0), shortHeight);
}

// The notes follow the window into and out of full screen: the notes in
// view are measured again at the new width, not every note.
TEST_F(Reminders, fullScreenMeasuresTheNotesInViewAgain)
{
    const QString longNote = QStringLiteral("Call the lab about the crown, ").repeated(12);
    for (int i = 0; i < 30; ++i)
        reminder(longNote, me, false, i);
    showList(360, 400);
    waitForRows(30);
    list->tableViewLiveResizeDidEnd();
    const auto first = list->cast(list->controllerArrangedObjects().at(0));
    const auto last = list->cast(list->controllerArrangedObjects().at(29));
    const double narrow = first->bestHeight();
    ASSERT_GT(narrow, 0);
    const int narrowWidth = list->noteWidth();

    int before = list->measurementCount();
    window->showFullScreen();
    CORVAN_TRY_VERIFY(list->noteWidth() > narrowWidth && first->bestHeight() < narrow);
    EXPECT_EQ(list->tableView()->rowHeight(0), int(first->bestHeight()));
    EXPECT_LT(list->measurementCount() - before, 30);
    EXPECT_EQ(last->bestHeight(), 0);

    // Back from full screen the window need not come back to the very same
    // width; the notes in view follow whatever width it has.
    const int wideWidth = list->noteWidth();
    const double wide = first->bestHeight();
    before = list->measurementCount();
    window->showNormal();
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(list->noteWidth() < wideWidth && first->bestHeight() > wide, 15000);
    EXPECT_EQ(list->tableView()->rowHeight(0), int(first->bestHeight()));
    EXPECT_LT(list->measurementCount() - before, 30);
}

// The compact list and the notes keep in step: one reminder chosen in the
// compact list brings its note into view; several are only selected, the
// notes stay where they are; and when the notes were dragged elsewhere, the
// compact list shows the first note in view.
TEST_F(Reminders, theCompactListAndTheNotesScrollToEachOther)
{
    QList<int> ids;
    for (int i = 0; i < 60; ++i)
        ids << reminder(QStringLiteral("note %1 ").arg(i, 2, 10, QLatin1Char('0')).repeated(1 + i % 4), me,
                        false, i);
    showPane();
    waitForRows(60);
    ReminderThumbnailTableViewController *thumbnails = pane->reminderThumbnailTableViewController();
    CORVAN_TRY_COMPARE(int(thumbnails->controllerArrangedObjects().size()), 60);
    KRSortDescriptor byDate;
    byDate.keyPath = QStringLiteral("remindOn");
    list->setSortDescriptors({byDate});
    CORVAN_TRY_COMPARE(rowIndexOf(ids.at(59)), 59);
    CORVAN_TRY_COMPARE(thumbnails->controllerArrangedObjects().at(59)->rowID(),
                       std::optional<qint64>(ids.at(59)));
    KRTableView *table = list->tableView();
    QScrollBar *bar = table->verticalScrollBar();
    const auto noteOf = [&](int id) { return list->controllerArrangedObjects().at(rowIndexOf(id)); };
    // No scroll is on its way to somewhere else.
    const auto settled = [&] {
        const auto *animation = table->findChild<QPropertyAnimation *>();
        return !animation || animation->state() != QAbstractAnimation::Running;
    };

    ASSERT_FALSE(list->rowForDataObjectIsVisible(noteOf(ids.at(40)), true));
    thumbnails->selectItemsWithRowIDs({qint64(ids.at(40))}, false);
    CORVAN_TRY_COMPARE(list->selectedRowIDs(), QList<qint64> {qint64(ids.at(40))});
    CORVAN_TRY_VERIFY(settled() && list->rowForDataObjectIsVisible(noteOf(ids.at(40)), true));

    const int at = bar->value();
    thumbnails->selectItemsWithRowIDs({qint64(ids.at(2)), qint64(ids.at(3))}, false);
    CORVAN_TRY_COMPARE(list->selectedRowIDs(), (QList<qint64> {qint64(ids.at(2)), qint64(ids.at(3))}));
    EXPECT_TRUE(settled());
    EXPECT_EQ(bar->value(), at);
    EXPECT_FALSE(list->rowForDataObjectIsVisible(noteOf(ids.at(2)), true));

    // A drag of the notes' scroll bar to the end.
    CORVAN_TRY_VERIFY(
        thumbnails->rowForDataObjectIsVisible(thumbnails->controllerArrangedObjects().at(2), false));
    bar->setSliderDown(true);
    bar->setValue(bar->maximum());
    bar->setSliderDown(false);
    const std::shared_ptr<KRDataObject> firstNote = list->firstVisibleDataObject();
    ASSERT_TRUE(firstNote);
    ASSERT_GT(rowIndexOf(int(firstNote->rowID().value_or(0))), 40);
    const std::shared_ptr<KRDataObject> itsLine =
        thumbnails->controllerArrangedObjects().at(rowIndexOf(int(firstNote->rowID().value_or(0))));
    CORVAN_TRY_VERIFY(thumbnails->rowForDataObjectIsVisible(itsLine, false));
    Screenshots::saveLightAndDark(window.get(), QStringLiteral("ReminderViewController_scrolled"));
}

// The screen of the main window: every reminder listed, the compact list
// mirroring the selection, the type buttons, the stepper, the background
// kept per user; and the notification sheet's choices.
TEST_F(Reminders, screenMirrorsSelectionAndKeepsItsChoices)
{
    const int first = reminder(QStringLiteral("first"), me, false, -1, patient);
    reminder(QStringLiteral("second"), std::nullopt, false, 30);
    reminder(QStringLiteral("third"), colleague, false, 400);
    window = std::make_unique<QWidget>();
    window->resize(900, 560);
    pane = create<ReminderViewController>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane->view());
    window->show();
    list = pane->reminderTableViewController();
    waitForRows(3);
    ReminderThumbnailTableViewController *thumbnails = pane->reminderThumbnailTableViewController();
    CORVAN_TRY_COMPARE(int(thumbnails->controllerArrangedObjects().size()), 3);
    // Emptied, the compact list says so as the notes do.
    EXPECT_EQ(thumbnails->tableView()->placeholderText(), QStringLiteral("None Found"));
    EXPECT_EQ(list->tableView()->placeholderText(), QStringLiteral("None Found"));

    thumbnails->selectItemsWithRowIDs({qint64(first)}, false);
    CORVAN_TRY_COMPARE(list->selectedRowIDs(), QList<qint64> {qint64(first)});
    EXPECT_EQ(list->onlySelectedReminder()->rowID, first);
    list->selectFirstRow();
    CORVAN_TRY_COMPARE(thumbnails->selectedRowIDs(), list->selectedRowIDs());

    pane->reminderTypeSelectionDidChange(ReminderList::Expired);
    EXPECT_TRUE(pane->reminderTypeButtons().at(ReminderList::Expired)->isChecked());
    EXPECT_FALSE(pane->reminderTypeButtons().at(0)->isChecked());
    CORVAN_TRY_COMPARE(int(thumbnails->controllerArrangedObjects().size()), 1);
    pane->reminderTypeSelectionDidChange(ReminderList::AllReminders);

    // Two steps up and one down: one day ahead; the rows stay until the
    // range is used.
    list->setToToday();
    const QDate today = list->endDate()->date();
    pane->dayStepper()->stepUp();
    pane->dayStepper()->stepUp();
    pane->dayStepper()->stepDown();
    EXPECT_EQ(list->endDate()->date(), today.addDays(1));
    EXPECT_TRUE(pane->endDateString().startsWith(QStringLiteral("until: ")));
    EXPECT_EQ(int(list->items().size()), 3);
    pane->ignoreDateRangeCheckBox()->setChecked(false);
    CORVAN_TRY_COMPARE(int(list->items().size()), 1);
    pane->ignoreDateRangeCheckBox()->setChecked(true);
    waitForRows(3);

    pane->backgroundSelectionDidChange(3);
    EXPECT_EQ(preferences->selectedReminderBackgroundType(), 3);
    EXPECT_EQ(pane->selectedBackgroundTag(), 3);
    EXPECT_FALSE(pane->showOtherPrivateRemindersCheckBox()->isVisible());
    Screenshots::saveLightAndDark(window.get(), QStringLiteral("ReminderViewController"));
    pane->backgroundSelectionDidChange(0);

    auto *sheet = KRWindowController::sharedInstance<RemindersNotificationPanelController>();
    sheet->window();
    sheet->setSelectedTimeTag(RemindersNotificationPanelController::TomorrowMorningTag);
    EXPECT_TRUE(sheet->tomorrowMorningButton()->isChecked());
    sheet->resetPanel();
    EXPECT_EQ(sheet->selectedTimeTag(), RemindersNotificationPanelController::InOneHourTag);
    sheet->tomorrowMorningButton()->setChecked(true);
    EXPECT_EQ(sheet->selectedTimeTag(), RemindersNotificationPanelController::TomorrowMorningTag);
    Screenshots::saveLightAndDark(sheet->window(), QStringLiteral("RemindersNotificationPanelController"));
    sheet->resetPanel();
}

// The selected reminder's attachments: shown for one stored reminder only,
// the chart button only with a patient, and removal only with the reminders
// right: without it nothing goes; with it the attachment row goes and the
// media item stays.
TEST_F(Reminders, attachmentsFollowTheOneSelectedReminderAndNeedTheRightToGo)
{
    const int withPatient = reminder(QStringLiteral("crown"), me, false, 1, patient);
    const int without = reminder(QStringLiteral("lab"), me);
    const int media =
        insert(QStringLiteral("INSERT INTO metablob (transcription) VALUES ('shade A2') RETURNING row_id"));
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO reminder_attachment (reminder_id, metablob_id) VALUES (%1, %2)")
            .arg(withPatient)
            .arg(media)));
    window = std::make_unique<QWidget>();
    window->resize(900, 560);
    pane = create<ReminderViewController>();
    auto *layout = new QVBoxLayout(window.get());
    layout->addWidget(pane->view());
    window->show();
    list = pane->reminderTableViewController();
    waitForRows(2);
    ReminderAttachmentViewController *attachments = pane->reminderAttachmentViewController();
    EXPECT_FALSE(attachments->addFilesButton()->isEnabled());

    list->selectItemsWithRowIDs({qint64(withPatient)}, false);
    CORVAN_TRY_COMPARE(attachments->currentReminder()->rowID, std::optional<qint32>(withPatient));
    CORVAN_TRY_VERIFY(attachments->hasFiles());
    EXPECT_TRUE(attachments->addFilesButton()->isEnabled());
    EXPECT_TRUE(attachments->addFolderButton()->isEnabled());
    EXPECT_TRUE(attachments->addFromChartButton()->isEnabled());
    list->selectItemsWithRowIDs({qint64(without)}, false);
    CORVAN_TRY_VERIFY(!attachments->hasFiles());
    // Without a patient the chart shown in the main window offers its media.
    EXPECT_TRUE(attachments->addFromChartButton()->isEnabled());
    list->selectItemsWithRowIDs({qint64(withPatient), qint64(without)}, false);
    CORVAN_TRY_VERIFY(!attachments->currentReminder().has_value());
    EXPECT_FALSE(attachments->addFilesButton()->isEnabled());

    list->selectItemsWithRowIDs({qint64(withPatient)}, false);
    CORVAN_TRY_VERIFY(attachments->hasFiles());
    attachments->browserViewController()->selectMetablobRowIDs({media});
    ASSERT_EQ(attachments->selectedAttachments().size(), 1);
    // The narrow pane shows the attachment's cell whole, whatever its size.
    KRImageBrowserView *grid = attachments->browserViewController()->browserView();
    for (const QSize size : {QSize(900, 560), QSize(700, 420)}) {
        window->resize(size);
        CORVAN_TRY_VERIFY(grid->viewport()->rect().contains(
            grid->visualRect(grid->model()->index(0, 0, grid->rootIndex()))));
    }
    // The picture once the item has read its media row (and so has its
    // picture to draw).
    CORVAN_TRY_VERIFY(attachments->browserViewController()->metablobDataObjects().first()->fetchedMetablob());
    Screenshots::saveLightAndDark(window.get(), QStringLiteral("ReminderAttachmentViewController"));
    ScriptedAlertPresenter alerts;
    MediaTestHost host;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(attachments->removeSelectedAttachments());
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Invalid Permissions"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM reminder_attachment")), "1");
    host.granted.accessOfficeReminders = true;
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    EXPECT_TRUE(attachments->removeSelectedAttachments());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM reminder_attachment")), "0");
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM metablob WHERE row_id = %1").arg(media)), "1");
    CORVAN_TRY_VERIFY(!attachments->hasFiles());
}

// The attachments pane draws what it holds: each attachment's cell lies
// whole inside the pane, at a size that shows a picture, with the picture
// (its decoded thumbnail) and the file's name drawn in it, on the pane's
// narrowest and widest windows.
TEST_F(Reminders, attachmentCellsAreLaidOutAndDrawnWithTheirPicturesAndNames)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.ReminderTest"),
                                                       QStringLiteral("I-1"), QStringLiteral("D-1"));
    const QColor red(200, 30, 30);
    const QString picture = folder.filePath(QStringLiteral("shade.png"));
    QImage shade(320, 240, QImage::Format_RGB32);
    shade.fill(red);
    ASSERT_TRUE(shade.save(picture));
    const QString letter = folder.filePath(QStringLiteral("letter.txt"));
    {
        QFile out(letter);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("Dear colleague");
    }
    const int id = reminder(QStringLiteral("crown"), me, false, 1, patient);
    showPane();
    waitForRows(1);
    ReminderAttachmentViewController *attachments = attachmentsOf(id);
    ASSERT_TRUE(attachments->importFilesAtPaths({picture, letter}, false));
    MetablobBrowserViewController *browser = attachments->browserViewController();
    KRImageBrowserView *grid = browser->browserView();
    EXPECT_EQ(grid->colorMode(), 2u);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(int(grid->model()->rowCount(grid->rootIndex())), 2, 20000);
    const auto rowNamed = [&](const QString &name) {
        for (int row = 0; row < grid->model()->rowCount(grid->rootIndex()); ++row)
            if (grid->model()->index(row, 0, grid->rootIndex()).data(Qt::DisplayRole).toString() == name)
                return row;
        return -1;
    };
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(
        rowNamed(QStringLiteral("shade.png")) >= 0 && rowNamed(QStringLiteral("letter.txt")) >= 0, 20000);
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!grid->thumbnailForRow(rowNamed(QStringLiteral("shade.png"))).isNull(),
                                   20000);

    const auto cellOf = [&](const QString &name) {
        return grid->visualRect(grid->model()->index(rowNamed(name), 0, grid->rootIndex()));
    };
    for (const QSize size : {QSize(900, 440), QSize(1200, 800)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        CORVAN_TRY_VERIFY(grid->viewport()->rect().contains(cellOf(QStringLiteral("shade.png")))
                          && grid->viewport()->rect().contains(cellOf(QStringLiteral("letter.txt"))));
        // A new cell size has its pictures scaled again on the thumbnail
        // threads; the cell shows the picture once that is done.
        const auto middleDistance = [&] {
            const QImage image = grid->viewport()->grab().toImage();
            const QRect cell = cellOf(QStringLiteral("shade.png"));
            const QColor middle =
                image.pixelColor(cell.left() + cell.width() / 2, cell.top() + cell.width() / 2);
            return std::abs(middle.red() - red.red()) + std::abs(middle.green() - red.green())
                   + std::abs(middle.blue() - red.blue());
        };
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(middleDistance() <= 12, 20000);
        const QImage drawn = grid->viewport()->grab().toImage();
        const QColor background = grid->appliedColors().background;
        for (const QString &name : {QStringLiteral("shade.png"), QStringLiteral("letter.txt")}) {
            SCOPED_TRACE(name.toStdString());
            const QRect cell = cellOf(name);
            EXPECT_GE(cell.width(), 64);
            // Something besides the background is drawn in the cell's
            // picture and in its title.
            const auto inked = [&](const QRect &area) {
                int count = 0;
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        if (drawn.pixelColor(x, y) != background)
                            ++count;
                return count;
            };
            const QRect image(cell.left(), cell.top(), cell.width(), cell.width());
            const QRect title(cell.left(), image.bottom(), cell.width(), cell.bottom() - image.bottom());
            EXPECT_GT(inked(image.intersected(drawn.rect())), 0);
            EXPECT_GT(inked(title.intersected(drawn.rect())), 0);
        }
        const QRect shadeCell = cellOf(QStringLiteral("shade.png"));
        const QColor middle = drawn.pixelColor(shadeCell.left() + shadeCell.width() / 2,
                                               shadeCell.top() + shadeCell.width() / 2);
        EXPECT_LE(std::abs(middle.red() - red.red()) + std::abs(middle.green() - red.green())
                      + std::abs(middle.blue() - red.blue()),
                  12)
            << qPrintable(middle.name());
    }
    Screenshots::saveLightAndDark(window.get(), QStringLiteral("ReminderAttachmentViewController_drawn"));
}

// Attachments from the file system, through the screen's buttons: files,
// a folder (the files directly inside it, not those of its folders), and a
// file the server refuses, named in one alert while the others of the same
// choice are stored.
TEST_F(Reminders, filesAndAFolderBecomeAttachmentsAndARefusedUploadIsNamedOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.ReminderTest"),
                                                       QStringLiteral("I-1"), QStringLiteral("D-1"));
    const auto file = [&](const QString &name) {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(name.toUtf8());
        return path;
    };
    const QString scans = QFileInfo(file(QStringLiteral("scans/crown.txt"))).path();
    file(QStringLiteral("scans/bite.txt"));
    file(QStringLiteral("scans/older/first.txt"));
    ASSERT_TRUE(database().exec(
        QStringLiteral("CREATE FUNCTION refuse_upload() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "RAISE EXCEPTION 'refused'; END $$; "
                       "CREATE TRIGGER refuse_upload BEFORE INSERT OR UPDATE ON blob FOR EACH ROW "
                       "WHEN (NEW.file_name = 'refused.txt') EXECUTE FUNCTION refuse_upload()")));
    const int id = reminder(QStringLiteral("crown"), me, false, 1, patient);
    showPane();
    waitForRows(1);
    ReminderAttachmentViewController *attachments = attachmentsOf(id);
    ChosenPaths chooser;
    OpenPanelPresenter::setShared(&chooser);
    ScriptedAlertPresenter alerts;

    const struct
    {
        const char *name;
        QPushButton *button;
        QStringList chosen;
        bool asksForAFolder;
        QString attached;
        QString refused;
    } cases[] = {
        {"files",
         attachments->addFilesButton(),
         {file(QStringLiteral("letter.txt")), file(QStringLiteral("xray.txt"))},
         false,
         QStringLiteral("letter.txt,xray.txt"),
         {}},
        {"a folder", attachments->addFolderButton(), {scans}, true, QStringLiteral("bite.txt,crown.txt"), {}},
        {"a refused file beside a good one",
         attachments->addFilesButton(),
         {file(QStringLiteral("refused.txt")), file(QStringLiteral("shade.txt"))},
         false,
         QStringLiteral("shade.txt"),
         QStringLiteral("refused.txt")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM reminder_attachment")));
        const int alertsBefore = int(alerts.alerts().size());
        chooser.answer = c.chosen;
        if (!c.refused.isEmpty())
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        ASSERT_TRUE(c.button->isEnabled());
        c.button->click();
        EXPECT_EQ(chooser.requests.last().canChooseDirectories, c.asksForAFolder);
        EXPECT_EQ(chooser.requests.last().canChooseFiles, !c.asksForAFolder);
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(attachedNames(id), c.attached, 20000);
        CORVAN_TRY_COMPARE(int(attachments->browserViewController()->metablobDataObjects().size()),
                           int(c.attached.split(QLatin1Char(',')).size()));
        if (c.refused.isEmpty()) {
            EXPECT_EQ(int(alerts.alerts().size()), alertsBefore);
            continue;
        }
        CORVAN_TRY_VERIFY(int(alerts.alerts().size()) > alertsBefore);
        // Anything queued behind the first alert has its turn.
        QCoreApplication::processEvents();
        ASSERT_EQ(int(alerts.alerts().size()), alertsBefore + 1);
        EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Execution Error"));
        EXPECT_TRUE(alerts.alerts().last().informativeText.contains(QStringLiteral("'refused.txt'")))
            << alerts.alerts().last().informativeText.toStdString();
    }
    // The source files stay where they were.
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("letter.txt"))));
    CORVAN_TRY_VERIFY([&] {
        const QList<MetablobDataObject *> items = attachments->browserViewController()->metablobDataObjects();
        return std::all_of(items.cbegin(), items.cend(),
                           [](MetablobDataObject *item) { return !item->imageTitle().isEmpty(); });
    }());
    Screenshots::saveLightAndDark(window.get(), QStringLiteral("ReminderAttachmentViewController_imported"));
    OpenPanelPresenter::setShared(nullptr);
    ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER refuse_upload ON blob")));
}

// Copies of the patient's chart media, picked in the chart's media picker
// through the screen's button: all or none (one transaction), each a new
// media item; the chart keeps its own items.
TEST_F(Reminders, chartMediaAreCopiedAllOrNoneAndTheChartKeepsItsOwn)
{
    const int id = reminder(QStringLiteral("crown"), me, false, 1, patient);
    const auto chartItem = [&](const QString &text) {
        const int media = insert(
            QStringLiteral("INSERT INTO metablob (transcription) VALUES ('%1') RETURNING row_id").arg(text));
        database().exec(QStringLiteral("INSERT INTO patient_media (patient_id, metablob_id) VALUES (%1, %2)")
                            .arg(patient)
                            .arg(media));
        return media;
    };
    const int shade = chartItem(QStringLiteral("shade A2"));
    const int xray = chartItem(QStringLiteral("x-ray"));
    ASSERT_TRUE(database().exec(QStringLiteral(
        "CREATE FUNCTION refuse_xray() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF (SELECT transcription FROM metablob WHERE row_id = NEW.metablob_id) = 'x-ray' THEN "
        "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$; "
        "CREATE TRIGGER refuse_xray BEFORE INSERT ON reminder_attachment FOR EACH ROW "
        "EXECUTE FUNCTION refuse_xray()")));
    showPane();
    waitForRows(1);
    ReminderAttachmentViewController *attachments = attachmentsOf(id);
    auto *picker = KRWindowController::sharedInstance<MetablobPickerPanelController>();
    // Shared with the process's earlier tests, and made for one of them.
    follow(picker);
    follow(picker->metablobPickerViewController());
    const QString media = QStringLiteral("SELECT count(*) FROM metablob");
    const QString chart = QStringLiteral("SELECT string_agg(m.transcription, ',' ORDER BY m.transcription) "
                                         "FROM patient_media p JOIN metablob m "
                                         "ON m.row_id = p.metablob_id WHERE p.patient_id = %1");
    const QString attached = QStringLiteral(
        "SELECT coalesce(string_agg(m.transcription, ',' ORDER BY m.transcription), '') FROM "
        "reminder_attachment a JOIN metablob m ON m.row_id = a.metablob_id WHERE a.reminder_id = %1");

    // The suite's tests share the database: the media items of earlier
    // tests are there too.
    const int mediaBefore = value(media).toInt();
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "the second copy refused" : "both copied");
        if (!refused) {
            ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER refuse_xray ON reminder_attachment")));
        }
        attachments->addFromChartButton()->click();
        CORVAN_TRY_VERIFY(picker->isSheet() && picker->window()->isVisible());
        EXPECT_EQ(picker->currentPerson()->rowID, std::optional<qint32>(patient));
        MetablobBrowserViewController *browser =
            picker->metablobPickerViewController()->browserViewController();
        CORVAN_TRY_COMPARE(int(browser->metablobDataObjects().size()), 2);
        // Each item offers its media row once it has read it.
        CORVAN_TRY_VERIFY([&] {
            const QList<MetablobDataObject *> items = browser->metablobDataObjects();
            return std::all_of(items.cbegin(), items.cend(),
                               [](MetablobDataObject *item) { return item->fetchedMetablob().has_value(); });
        }());
        browser->selectMetablobRowIDs({shade, xray});
        CORVAN_TRY_COMPARE(picker->selectedCorvanMetablobs().size(), 2);
        picker->acceptButton()->click();
        CORVAN_TRY_VERIFY(!picker->window()->isVisible());
        EXPECT_EQ(value(attached.arg(id)), refused ? QString() : QStringLiteral("shade A2,x-ray"));
        EXPECT_EQ(value(media).toInt(), refused ? mediaBefore : mediaBefore + 2);
        EXPECT_EQ(value(chart.arg(patient)), QStringLiteral("shade A2,x-ray"));
    }
    // The copies are media items of their own.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM reminder_attachment WHERE metablob_id IN (%1, %2)")
                        .arg(shade)
                        .arg(xray)),
              "0");
    CORVAN_TRY_COMPARE(int(attachments->browserViewController()->metablobDataObjects().size()), 2);
}

// A reminder without a patient offers the media of the person the main
// window shows; with nobody shown the button only beeps.
TEST_F(Reminders, chartMediaOfAReminderWithoutAPatientComeFromThePersonShown)
{
    struct ShownPerson : SchedulingHost
    {
        std::optional<CorvanPerson> person;
        std::optional<CorvanPerson> currentPerson() const override { return person; }
    } host;
    SchedulingHost::setShared(&host);
    const auto restore = qScopeGuard([] { SchedulingHost::setShared(nullptr); });
    const int id = reminder(QStringLiteral("call the lab"), me);
    showPane();
    waitForRows(1);
    ReminderAttachmentViewController *attachments = attachmentsOf(id);
    auto *picker = KRWindowController::sharedInstance<MetablobPickerPanelController>();
    // Shared with the process's earlier tests, and made for one of them.
    follow(picker);
    follow(picker->metablobPickerViewController());
    CountingBeeper beeper;
    EXPECT_TRUE(attachments->addFromChartButton()->isEnabled());
    attachments->addFromChartButton()->click();
    EXPECT_EQ(beeper.beeps(), 1);
    EXPECT_FALSE(picker->window()->isVisible());

    CorvanPerson shown;
    shown.rowID = patient;
    host.person = shown;
    attachments->addFromChartButton()->click();
    CORVAN_TRY_VERIFY(picker->isSheet() && picker->window()->isVisible());
    EXPECT_EQ(picker->currentPerson()->rowID, std::optional<qint32>(patient));
    picker->cancelButton()->click();
    CORVAN_TRY_VERIFY(!picker->window()->isVisible());
}

// A note names its author by the staff label of the login that wrote it.
TEST_F(Reminders, aNoteNamesItsAuthorByStaffLabel)
{
    // The login of the test's connection, which the database names as the
    // author, is Dr Author's.
    const QString login = value(QStringLiteral("SELECT session_user"));
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE staff SET user_name = NULL WHERE user_name = '%1'").arg(login)));
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE staff SET user_name = '%1', label = 'Dr Author' WHERE row_id = %2")
            .arg(login)
            .arg(colleague)));
    const int id = reminder(QStringLiteral("sterilise the trays"), me);
    showList();
    waitForRows(1);
    // The app-wide staff list may hold an earlier test's rows until the
    // change above reaches it: the wait is for the label itself.
    ASSERT_TRUE(rowOf(id));
    CORVAN_TRY_VERIFY(
        rowOf(id)->createdString().value_or(QString()).endsWith(QStringLiteral("By: Dr Author")));
}

// The edits in place start from clicks on the note's parts: the date, the
// staff member, the text and the personal flag are written as chosen; the
// chart's part asks for the patient's chart.
TEST_F(Reminders, clicksOnANotesPartsOpenItsEditorsAndWriteTheirChoice)
{
    const int id = reminder(QStringLiteral("call the lab"), me, false, 1, patient);
    showList(520, 520);
    waitForRows(1);
    list->tableViewLiveResizeDidEnd();
    std::optional<qint64> preselected;
    StaffPicking::Options pickOptions;
    ScriptedStaffPicker staffPicker([&](QWidget *, std::optional<qint64> selected,
                                        StaffPicking::Options options, StaffPicking::Chosen chosen) {
        preselected = selected;
        pickOptions = options;
        CorvanStaff kim;
        kim.rowID = colleague;
        chosen(kim);
    });
    QList<CorvanPerson> chartRequests;
    QObject::connect(list.data(), &ReminderList::goToPatientChartRequested,
                     [&](const CorvanPerson &person) { chartRequests << person; });
    const auto column = [&](const char *name) {
        return value(
            QStringLiteral("SELECT %1 FROM reminder WHERE row_id = %2").arg(QLatin1String(name)).arg(id));
    };
    const QDate later = QDate::currentDate().addDays(20);

    const struct
    {
        const char *name;
        QRect ReminderTableCellView::Layout::*part;
        std::function<void()> edit;
        const char *column;
        QString stored;
        std::function<bool(const CorvanReminder &)> listed;
    } cases[] = {
        {"remind-on", &ReminderTableCellView::Layout::remindOn,
         [&] {
             DatePopoverController *popover = list->datePopoverController();
             ASSERT_NE(popover, nullptr);
             ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->popover()));
             DatePickerViewController *picker = popover->datePickerViewController();
             EXPECT_EQ(picker->dateValue().date(), QDate::currentDate().addDays(1));
             picker->calendar()->setSelectedDate(later);
             picker->timeEdit()->setTime(QTime(9, 15));
             picker->acceptButton()->click();
         },
         "remind_on", later.toString(Qt::ISODate) + QStringLiteral(" 09:15:00"),
         [&](const CorvanReminder &r) {
             return r.remindOn->toLocalDateTime() == QDateTime(later, QTime(9, 15));
         }},
        {"staff", &ReminderTableCellView::Layout::staff,
         [&] {
             EXPECT_EQ(preselected, std::optional<qint64>(me));
             EXPECT_TRUE(pickOptions.onlyActiveStaff);
             EXPECT_FALSE(pickOptions.onlyDoctors);
         },
         "remind_staff_id", QString::number(colleague),
         [&](const CorvanReminder &r) { return r.remindStaffID == std::optional<qint32>(colleague); }},
        {"text", &ReminderTableCellView::Layout::note,
         [&] {
             TextEditorPopoverController *popover = list->textEditorPopoverController();
             ASSERT_NE(popover, nullptr);
             EXPECT_EQ(popover->stringValue(), QStringLiteral("call the lab"));
             popover->setStringValue(QStringLiteral("  call the lab at noon \n"));
             popover->closeWithReturnCode(KRPopoverController::Accept);
         },
         "note", QStringLiteral("call the lab at noon"),
         [&](const CorvanReminder &r) {
             return r.note == std::optional<QString>(QStringLiteral("call the lab at noon"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clickPart(0, c.part);
        c.edit();
        CORVAN_TRY_COMPARE(column(c.column), c.stored);
        // The list brings the stored row, measured, before the next click.
        CORVAN_TRY_VERIFY(c.listed(*stored(id)));
        CORVAN_TRY_VERIFY(rowOf(id)->bestHeight() > 0
                          && list->tableView()->rowHeight(0) == int(rowOf(id)->bestHeight()));
    }

    // Only Dr Kim may make his reminder personal; back to Dr Ruiz, the box
    // is his to tick.
    clickPart(0, &ReminderTableCellView::Layout::personal);
    EXPECT_EQ(column("is_private"), "f");
    ASSERT_TRUE(list->writeRemindStaffID(*stored(id), me));
    CORVAN_TRY_COMPARE(stored(id)->remindStaffID, std::optional<qint32>(me));
    clickPart(0, &ReminderTableCellView::Layout::personal);
    CORVAN_TRY_COMPARE(column("is_private"), QStringLiteral("t"));

    clickPart(0, &ReminderTableCellView::Layout::chart);
    ASSERT_EQ(chartRequests.size(), 1);
    EXPECT_EQ(chartRequests.first().rowID, std::optional<qint32>(patient));
}

// A note copied into the patient's history from the note's own button: the
// text sheet to correct it, the history's import panel, and once stored the
// question whether the reminder goes.
TEST_F(Reminders, aNoteCopiedToThePatientsHistoryIsStoredAndTheReminderGoesWhenAsked)
{
    const int id = reminder(QStringLiteral("crown ready"), me, false, 1, patient);
    reminder(QStringLiteral("no chart"), me, false, 2);
    showList(520, 620);
    waitForRows(2);
    KRSortDescriptor byDate;
    byDate.keyPath = QStringLiteral("remindOn");
    list->setSortDescriptors({byDate});
    CORVAN_TRY_COMPARE(rowIndexOf(id), 0);
    list->tableViewLiveResizeDidEnd();
    ScriptedAlertPresenter alerts;
    auto *sheet = KRWindowController::sharedInstance<TranscriptionPanelController>();
    auto *panel = KRWindowController::sharedInstance<PatientEventImportPanelController>();

    // The note without a chart has no such button.
    KRTableView *table = list->tableView();
    const auto partsOf = [&](int row) {
        return ReminderTableCellView::layout(table->visualRect(table->model()->index(row, 0)), table->font(),
                                             *list->cast(list->controllerArrangedObjects().at(row)));
    };
    EXPECT_TRUE(partsOf(1).copyToHistory.isNull());

    clickPart(0, &ReminderTableCellView::Layout::copyToHistory);
    CORVAN_TRY_VERIFY(sheet->isSheet() && sheet->window()->isVisible());
    EXPECT_EQ(sheet->corvanStringValue(), std::optional<QString>(QStringLiteral("crown ready")));
    sheet->textView()->setPlainText(QStringLiteral("Crown ready, lab called"));
    sheet->acceptButton()->click();
    CORVAN_TRY_VERIFY(panel->window()->isVisible());
    ASSERT_EQ(panel->itemArray().size(), 1);
    if (panel->metadataPanel())
        panel->metadataPanel()->closeWithCode(0);
    CORVAN_TRY_VERIFY(panel->canAccept());
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Delete
    panel->accept();
    CORVAN_TRY_COMPARE(value(QStringLiteral("SELECT m.transcription FROM patient_event e JOIN metablob m ON "
                                            "m.row_id = e.note_metablob_id WHERE e.patient_id = %1")
                                 .arg(patient)),
                       QStringLiteral("Crown ready, lab called"));
    CORVAN_TRY_VERIFY(!alerts.alerts().isEmpty());
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Reminders"));
    EXPECT_EQ(alerts.alerts().first().buttonTitles, (QStringList {"Delete", "Cancel"}));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM reminder WHERE row_id = %1").arg(id)), "0");
    waitForRows(1);
}

// On paper a selected note is the card and its texts: no curled shadow
// below it, no halo and no outline around it, and the text is there to read.
TEST_F(Reminders, aPrintedNoteHasItsTextsAndNeitherShadowNorHalo)
{
    const int id = reminder(QStringLiteral("Order the impression trays"), me, false, 3, patient);
    showList();
    waitForRows(1);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("note.pdf"));
    const QRect rect(0, 0, 420, 220);
    {
        QPdfWriter writer(pdf);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(rect.size()), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        list->cellView()->drawNote(&painter, rect, list->tableView()->palette(), list->tableView()->font(),
                                   *rowOf(id), true);
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const QString &expected :
         {QStringLiteral("Order the impression trays"), QStringLiteral("Reminder: %1").arg(id),
          QStringLiteral("Remind: Dr Ruiz"), QStringLiteral("Go To Chart: Kate Kowalski")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << " in " << printed.toStdString();

    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                  QStringLiteral("-singlefile"), pdf, folder.filePath("page")});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(folder.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    // The margin around the card (where shadow and halo fall on screen)
    // stays paper white; the card itself is coloured.
    const int margin = ReminderTableCellView::Margin;
    for (const QPoint &at :
         {QPoint(page.width() / 2, page.height() - margin / 2), QPoint(margin / 2, page.height() / 2),
          QPoint(page.width() - margin / 2, page.height() / 2), QPoint(page.width() / 2, margin / 2),
          QPoint(margin + 2, page.height() - margin / 2)})
        EXPECT_EQ(page.pixelColor(at).rgb(), QColor(Qt::white).rgb()) << at.x() << "," << at.y();
    EXPECT_NE(page.pixelColor(page.width() / 2, margin + 4).rgb(), QColor(Qt::white).rgb());
    // Nothing is drawn round the card: its edges are the card's colour.
    const QColor card = page.pixelColor(margin + 4, page.height() / 2);
    for (const QPoint &at :
         {QPoint(margin, page.height() / 2), QPoint(page.width() - margin - 1, page.height() / 2),
          QPoint(page.width() / 2, margin), QPoint(page.width() / 2, page.height() - margin - 1)}) {
        const QColor edge = page.pixelColor(at);
        EXPECT_LE(std::max({std::abs(edge.red() - card.red()), std::abs(edge.green() - card.green()),
                            std::abs(edge.blue() - card.blue())}),
                  3)
            << at.x() << "," << at.y() << " " << qPrintable(edge.name()) << " on " << qPrintable(card.name());
    }
    Screenshots::saveImage(page, QStringLiteral("ReminderTableCellView_printed"));
}

} // namespace
