// The staff permission editors as real widgets on the test server: which
// view each user gets, grants that follow another workstation, select all
// in one transaction, and the server's refusals shown to the user with the
// screen left as the database has it.

#include "DarkPalette.h"
#include "Screenshots.h"
#include "StaffScreenTest.h"
#include "contacts/PersonSmallContactViewController.h"
#include "records/CorvanPermission.h"
#include "shell/KRPermissionsManager.h"
#include "shell/PermissionsEditorViewController.h"
#include "shell/PermissionsTableViewController.h"
#include "shell/StaffListTableViewController.h"
#include "shell/StaffPermissionsEditorPanelController.h"
#include "shell/StaffPermissionsEditorViewController.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using PermissionRow = PermissionsTableViewController_DataObject;

// Gives the tests three fresh logins: an administrator holding the permission with tag 1, a clerk
// without it and a doctor. A test logs in as one with logInAs, opens an editor on the same or
// another member with editorFor, and compares what the editor shows with what the tables hold. Who
// is logged in and who is shown are independent, which is what most of the rules tested here turn
// on.
class StaffPermissions : public StaffScreenTest
{
protected:
    void SetUp() override
    {
        // The base fixture makes logins, which the create calls below use, so it has to run first.
        StaffScreenTest::SetUp();
        administrator = logins->create(QStringLiteral("Ada Admin"), true);
        clerk = logins->create(QStringLiteral("Carl Clerk"));
        doctor = logins->create(QStringLiteral("Dora Doctor"), false, true);
        ASSERT_TRUE(administrator.rowID && clerk.rowID && doctor.rowID);
    }

    // An editor showing the staff member, once it has read his row and
    // his permissions.
    std::unique_ptr<PermissionsEditorViewController> editorFor(const StaffLogins::Login &login)
    {
        std::unique_ptr<PermissionsEditorViewController> editor(create<PermissionsEditorViewController>());
        editor->view()->resize(560, 480);
        // Just the row ID is filled in. The tests look at the row the editor reads for itself,
        // which fetchedStaff() gives.
        CorvanStaff staff;
        staff.rowID = login.rowID;
        editor->setCurrentStaff(staff);
        // The staff row, the administrators and the permissions arrive through the event loop, so
        // all three are awaited before a test looks at the view. The wait also has to end in an
        // office without an administrator, so administratorStaff() must be set there too. A
        // timeout is recorded as a failure, but the editor is still returned.
        EXPECT_TRUE(waitFor([&] {
            return editor->fetchedStaff() && editor->administratorStaff()
                   && !editor->permissionsTableViewController()->items().isEmpty();
        }));
        return editor;
    }

    // Searches the current items on each call, so a caller inside a wait sees the row as the list
    // holds it now. Items without a permission are skipped. The result is null when no row has the
    // tag, and several callers dereference it directly, so pass a tag known to be listed, such as
    // 18.
    std::shared_ptr<PermissionRow> rowWithTag(PermissionsEditorViewController &editor, int tag)
    {
        for (const auto &item : editor.permissionsTableViewController()->items()) {
            const auto row = PermissionsTableViewController::cast(item);
            if (row->permission() && row->permission()->tag == tag)
                return row;
        }
        return nullptr;
    }

    static PermissionsTableViewController *
    list(const std::unique_ptr<PermissionsEditorViewController> &editor)
    {
        return editor->permissionsTableViewController();
    }

    // Counts the stored grants past the editor, which tells a grant that was written from one that
    // is merely shown. An answer that is no number comes back as -1 and so cannot pass for zero
    // grants.
    long long grants(const StaffLogins::Login &login)
    {
        return count(
            QStringLiteral("SELECT count(*) FROM staff_permission WHERE staff_id = %1").arg(login.rowID));
    }

    StaffLogins::Login administrator;
    StaffLogins::Login clerk;
    StaffLogins::Login doctor;
};

TEST_F(StaffPermissions, eachUserSeesTheViewHisRightsAllow)
{
    // user is who logs in, shown is whom the editor displays. Both point at the fixture's logins,
    // so the loop can compare addresses to learn which case it is in.
    struct Case
    {
        const char *what;
        StaffLogins::Login *user;
        StaffLogins::Login *shown;
        const char *view;
        QString explanation;
        bool canEdit;
    };
    // The view and canEdit are separate answers. An administrator on a doctor gets editingView
    // with no explanation, yet canEdit is false because a doctor's permissions are read-only.
    const Case cases[] = {
        {"an administrator on his own row", &administrator, &administrator, "cannotEditView",
         "You are not allowed to edit permissions on yourself. Ask someone with Administrator permissions to "
         "edit "
         "your personal permissions using the Preferences Panel.",
         false},
        {"an administrator on a clerk", &administrator, &clerk, "editingView", QString(), true},
        {"an administrator on a doctor", &administrator, &doctor, "editingView", QString(), false},
        {"a clerk on a colleague", &clerk, &doctor, "cannotEditView",
         "Only Administrator are allowed to edit permissions on other users. Ask someone with Administrator "
         "permissions to edit your personal permissions using the Preferences Panel.",
         false},
        {"a clerk on himself", &clerk, &clerk, "cannotEditView",
         "Only Administrator are allowed to edit permissions on other users. Ask someone with Administrator "
         "permissions to edit your personal permissions using the Preferences Panel.",
         false},
    };
    for (const Case &c : cases) {
        logInAs(*c.user);
        auto editor = editorFor(*c.shown);
        EXPECT_EQ(editor->shownView()->objectName(), c.view) << c.what;
        EXPECT_EQ(editor->cannotEditString(), c.explanation) << c.what;
        EXPECT_EQ(editor->canEdit(), c.canEdit) << c.what;
        PermissionsTableViewController *list = editor->permissionsTableViewController();
        EXPECT_EQ(list->tableView()->isEnabled(), c.canEdit) << c.what;
        EXPECT_EQ(list->selectAllButton()->isEnabled(), c.canEdit) << c.what;
        // Every row's box is as editable as its writes are allowed.
        const auto held = rowWithTag(*editor, 18);
        ASSERT_TRUE(held) << c.what;
        // A row answers for the user's right alone, not for the doctor rule: for the administrator
        // on the doctor this is true while canEdit is false, and there the disabled table keeps
        // the box from being used.
        EXPECT_EQ(held->canEditPermission(), c.user == &administrator && c.shown != &administrator) << c.what;
        EXPECT_EQ(editor->currentUserString(),
                  QStringLiteral("Edit KR%1: %2").arg(c.shown->rowID).arg(c.shown->userName))
            << c.what;
    }
}

TEST_F(StaffPermissions, listsEveryPermissionButTheInventoryOneAndSearches)
{
    logInAs(administrator);
    auto editor = editorFor(clerk);
    PermissionsTableViewController *list = editor->permissionsTableViewController();
    // The expected number is read from the database, so a permission added to the table needs no
    // change here.
    EXPECT_EQ(list->items().size(),
              count("SELECT count(*) FROM permission WHERE name <> 'office_inventory'"));
    for (const auto &item : list->items())
        EXPECT_NE(PermissionsTableViewController::cast(item)->permission()->name, "office_inventory");
    list->setPredicateSearchString("BILL");
    // Without this check the loop below would pass on an empty result. The search is upper case
    // while names are compared without regard to case, so a case-sensitive search would fail here.
    ASSERT_FALSE(list->controllerArrangedObjects().isEmpty());
    for (const auto &item : list->controllerArrangedObjects())
        EXPECT_TRUE(PermissionsTableViewController::cast(item)->permissionNameString().contains(
            "bill", Qt::CaseInsensitive));
    list->setPredicateSearchString(QString());
    Screenshots::save(editor->view(), "permission_editor");
}

TEST_F(StaffPermissions, grantsFollowTheDatabaseAndAnotherWorkstation)
{
    logInAs(administrator);
    auto editor = editorFor(clerk);
    // Another workstation grants the calendar: the row follows at once.
    ASSERT_TRUE(logins->grant(clerk, 18));
    ASSERT_TRUE(waitFor([&] { return rowWithTag(*editor, 18)->hasPermissionValue() == 1; }));

    // A box withdraws and grants at once; a value it already has writes
    // nothing.
    const auto office = rowWithTag(*editor, 18);
    // True means the row has the wanted value, not that something was written: the grant made
    // above is still the single one.
    EXPECT_TRUE(office->setHasPermissionValue(1));
    EXPECT_EQ(grants(clerk), 1);
    // The row is found by object identity, so the test does not depend on the sort order. The
    // index stays invalid when the row is not there.
    QModelIndex index;
    for (int row = 0; row < list(editor)->dataSource()->rowCount(); ++row) {
        if (list(editor)->dataSource()->dataObjectAtRow(row) == office)
            index = list(editor)->dataSource()->index(row, 0);
    }
    ASSERT_TRUE(index.isValid());
    // Uses the model's check state role, as a click on the box does. The write is finished when
    // setData returns, so the count is read without waiting, while the row's own value changes
    // once the live query delivers.
    list(editor)->dataSource()->setData(index, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(grants(clerk), 0);
    ASSERT_TRUE(waitFor([&] { return office->hasPermissionValue() == 0; }));

    // Select all grants every listed permission in one transaction, clear
    // all takes them back.
    ASSERT_TRUE(list(editor)->selectAllPermission());
    EXPECT_EQ(grants(clerk), list(editor)->items().size());
    // The grants are stored already, but the rows follow through the event loop. All boxes have to
    // reach 1 before clearing them is tried.
    ASSERT_TRUE(waitFor([&] {
        for (const auto &item : list(editor)->items())
            if (PermissionsTableViewController::cast(item)->hasPermissionValue() != 1)
                return false;
        return true;
    }));
    ASSERT_TRUE(list(editor)->deselectAllPermission());
    EXPECT_EQ(grants(clerk), 0);
    EXPECT_TRUE(alerts->alerts().isEmpty());
}

TEST_F(StaffPermissions, aRefusedWriteIsShownAndTheScreenKeepsTheDatabasesState)
{
    const StaffLogins::Login second = logins->create(QStringLiteral("Bea Boss"), true);
    logInAs(administrator);
    auto editor = editorFor(clerk);
    // Fixes the starting point: this workstation still believes its user may edit.
    ASSERT_TRUE(editor->canEdit());
    // The other administrator withdraws this one's rights; before this
    // workstation has heard of it, its user grants the clerk a permission.
    CorvanTest::Connection asSecond = logins->connect(second);
    // Runs under the second administrator's own login and takes away all grants of the first, tag
    // 1 included. Nothing waits between here and selectAllPermission, so the editor still acts on
    // the old rights and the refusal has to come from the server.
    ASSERT_TRUE(statementSucceeds(
        asSecond.get(),
        QStringLiteral("DELETE FROM staff_permission WHERE staff_id = %1").arg(administrator.rowID)));
    // The answer is queued before the call because the alert is raised while selectAllPermission
    // runs.
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list(editor)->selectAllPermission());
    // One alert for the whole attempt, not one for each permission.
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().first().messageText, "Execution Error");
    EXPECT_EQ(grants(clerk), 0) << "select all went through in part";
    // Once the workstation has caught up, the editor says why.
    ASSERT_TRUE(waitFor([&] { return editor->shownView() == editor->cannotEditView(); }));
    EXPECT_FALSE(rowWithTag(*editor, 18)->canEditPermission());
    // The client refuses on its own now, without asking the server.
    EXPECT_FALSE(rowWithTag(*editor, 18)->setHasPermissionValue(1));
    EXPECT_EQ(grants(clerk), 0);
}

TEST_F(StaffPermissions, theStaffRowsValuesAreWrittenAtOnce)
{
    logInAs(administrator);
    auto editor = editorFor(clerk);
    EXPECT_TRUE(editor->setStaffLabel(QStringLiteral("C Clerk")));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT label FROM staff WHERE row_id = %1").arg(clerk.rowID)),
              "C Clerk");
    // The next write is checked against the row as last read, so the new label has to arrive
    // first.
    ASSERT_TRUE(waitFor([&] { return editor->staffLabel() == QStringLiteral("C Clerk"); }));
    // An emptied label keeps the stored one.
    EXPECT_TRUE(editor->setStaffLabel(std::nullopt));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT label FROM staff WHERE row_id = %1").arg(clerk.rowID)),
              "C Clerk");
    // Deactivating stops the login, activating restores it.
    ASSERT_TRUE(editor->setIsActiveValue(0));
    // A new connection tests the login role itself, not just the flag in the staff row; connect
    // gives null when the server turns it down.
    EXPECT_FALSE(logins->connect(clerk));
    ASSERT_TRUE(waitFor([&] { return editor->isActiveValue() == 0; }));
    ASSERT_TRUE(editor->setIsActiveValue(1));
    EXPECT_TRUE(logins->connect(clerk));
    // Each write is guarded by the row as last read: the next waits for it.
    ASSERT_TRUE(waitFor([&] { return editor->isActiveValue() == 1; }));
    ASSERT_TRUE(editor->setIsDoctorValue(1));
    ASSERT_TRUE(waitFor([&] { return editor->isDoctorValue() == 1; }));
    EXPECT_FALSE(editor->canEdit()) << "a doctor's permissions are read-only";
    EXPECT_TRUE(alerts->alerts().isEmpty());

    // A clerk cannot deactivate a colleague: the client asks no server.
    logInAs(clerk);
    auto refused = editorFor(doctor);
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(refused->setIsActiveValue(0));
    EXPECT_EQ(alerts->alerts().size(), 1);
    // The refused call left the doctor's role able to log in.
    EXPECT_TRUE(logins->connect(doctor));
}

TEST_F(StaffPermissions, theFirstAdministratorOfAnOfficeWithoutOne)
{
    // Nobody administers: every staff member is offered to become the first.
    ASSERT_TRUE(logins->withdraw(administrator, 1));
    logInAs(clerk);
    auto editor = editorFor(doctor);
    EXPECT_EQ(editor->shownView(), editor->noAdministratorsView());
    Screenshots::save(editor->view(), "permission_editor_no_administrators");
    // The permission goes to the logged-in user, not to the member shown: the editor displays the
    // doctor, but the query below finds the grant on the clerk.
    ASSERT_TRUE(editor->makeSelfUserAdministrator());
    ASSERT_TRUE(waitFor([&] { return editor->shownView() == editor->editingView(); }));
    // Joins on the tag, since the grant stores the permission's row ID.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM staff_permission sp JOIN permission p ON p.row_id = "
                                   "sp.permission_id WHERE p.tag = 1 AND sp.staff_id = %1")
                        .arg(clerk.rowID)),
              1);
    // A second one is not made that way: the server refuses it.
    logInAs(doctor);
    auto late = editorFor(administrator);
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(late->makeSelfUserAdministrator());
    EXPECT_EQ(alerts->alerts().size(), 1);
}

TEST_F(StaffPermissions, theStaffPermissionsWindowShowsTheSelectedStaffMember)
{
    logInAs(administrator);
    auto *panel = KRWindowController::sharedInstance<StaffPermissionsEditorPanelController>();
    // The panel is a shared instance that can outlive a test, so it has to be pointed at this
    // test's source.
    follow(panel);
    StaffPermissionsEditorViewController *composite = panel->staffPermissionsEditorViewController();
    panel->window()->show();
    StaffListTableViewController *staffList = composite->staffListTableViewController();
    // At least three, as the fixture makes three members and the database may hold more.
    ASSERT_TRUE(waitFor([&] { return staffList->items().size() >= 3; }));
    staffList->selectItemsWithRowIDs({clerk.rowID}, false);
    ASSERT_TRUE(composite->currentPerson());
    EXPECT_EQ(composite->currentPerson()->rowID, clerk.rowID);
    PermissionsEditorViewController *editor = composite->permissionsEditorViewController();
    // The selection sets currentPerson at once, but the editor reads its row later. Comparing the
    // row ID keeps a member shown earlier from ending the wait.
    ASSERT_TRUE(waitFor([&] {
        return editor->fetchedStaff() && editor->fetchedStaff()->rowID == clerk.rowID
               && !editor->permissionsTableViewController()->items().isEmpty();
    }));
    // The header is the selected member's contact pane, without a picker.
    PersonSmallContactViewController *header = composite->personSmallContactViewController();
    ASSERT_TRUE(
        waitFor([&] { return header->fetchedPerson() && header->fetchedPerson()->rowID == clerk.rowID; }));
    EXPECT_FALSE(header->showPersonPickerButton());
    EXPECT_EQ(header->bigNameLabel()->text(), "Carl Clerk");
    EXPECT_EQ(editor->shownView(), editor->editingView());
    Screenshots::save(panel->window(), "staff_permissions_window");
    const QPalette dark = darkPalette();
    const QPalette before = panel->window()->palette();
    panel->window()->setPalette(dark);
    Screenshots::save(panel->window(), "staff_permissions_window_dark");
    // The window is shared, so its palette is put back for whoever shows it next.
    panel->window()->setPalette(before);
    // Without a selection the pane shows nobody.
    staffList->selectItemsWithRowIDs({}, false);
    ASSERT_TRUE(waitFor([&] { return !header->currentContact(); }));
    staffList->selectItemsWithRowIDs({administrator.rowID}, false);
    ASSERT_TRUE(waitFor(
        [&] { return header->fetchedPerson() && header->fetchedPerson()->rowID == administrator.rowID; }));
    panel->window()->hide();
}

} // namespace

TEST_F(StaffPermissions, theUnselectedTitleStaysReadableWhenTheAppearanceTurnsDark)
{
    logInAs(administrator);
    // No staff member is set, so the title keeps its unselected text.
    std::unique_ptr<PermissionsEditorViewController> editor(create<PermissionsEditorViewController>());
    editor->view()->resize(560, 480);
    editor->view()->show();
    // Reads the palette anew on each call. Lightness runs from 0 to 1: dark text lies below 0.5,
    // light text above.
    const auto lightness = [&editor] {
        return editor->currentUserLabel()->palette().color(QPalette::WindowText).lightnessF();
    };
    ASSERT_EQ(editor->currentUserLabel()->text(), QStringLiteral("No Staff Selected"));
    EXPECT_LT(lightness(), 0.5);
    const QPalette light = QApplication::palette();
    QApplication::setPalette(darkPalette());
    // Lets pending palette events reach the label before its colour is read.
    QCoreApplication::processEvents();
    // EXPECT, not ASSERT: returning here would leave the whole application dark for later tests.
    EXPECT_GT(lightness(), 0.5);
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    EXPECT_LT(lightness(), 0.5);
}
