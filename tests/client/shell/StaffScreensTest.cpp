// The staff list, the new-staff panel and the staff editor as real widgets
// against the test server, logged in as a staff member, with the test's
// superuser connection standing in for another workstation.

#include "OtherWorkstation.h"
#include "Screenshots.h"
#include "StaffScreenTest.h"
#include "access/CorvanQueries.h"
#include "contacts/KRPersonViewPanelController.h"
#include "records/CorvanPerson.h"
#include "results/CorvanStaffListTableViewDataResult.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/NewStaffPanelController.h"
#include "shell/StaffEditorPanelController.h"
#include "shell/StaffEditorViewController.h"
#include "shell/StaffListTableViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using StaffRow = StaffListTableViewController_DataObject;

// Builds a list row from plain values, with no query behind it. The person takes the staff
// member's row ID, so the two look like a joined pair; with withPerson false the person keeps its
// default row ID, which the row must read as having no contact.
std::shared_ptr<StaffRow> rowOf(const CorvanStaff &staff, bool administrator = false, bool withPerson = true)
{
    CorvanPerson person;
    if (withPerson)
        person.rowID = staff.rowID;
    auto row = std::make_shared<StaffRow>();
    // The administrator flag travels in the result as the number 1 or 0, and the choice between
    // king_template and vCard_image checked below follows from it.
    row->setDataResult(
        std::make_shared<CorvanStaffListTableViewDataResult>(person, staff, administrator ? 1 : 0));
    return row;
}

// Keeps unset and empty apart: std::nullopt leaves a field without a value, while QString() gives
// it an empty one. The label cases for rows 8 and 9 depend on that difference, although both must
// end up showing the login.
CorvanStaff staffRow(qint32 rowID, std::optional<QString> label, std::optional<QString> userName,
                     std::optional<bool> active, std::optional<bool> doctor)
{
    CorvanStaff staff;
    staff.rowID = rowID;
    staff.label = std::move(label);
    staff.userName = std::move(userName);
    staff.isActive = active;
    staff.isDoctor = doctor;
    return staff;
}

TEST(StaffListRows, namesFlagsAndExportFieldsOfOneStaffMember)
{
    // The csv fields are the row ID with KR in front, the shown name, Inactive or nothing, and
    // Doctor or nothing. Row 10 has no label, no login and no active state: the name falls back to
    // "name not set", and the unset state counts as inactive, giving KR10, name not set, Inactive
    // and an empty last field.
    struct Case
    {
        const char *what;
        CorvanStaff staff;
        QString label;
        bool inactive;
        QStringList csv;
    };
    const Case cases[] = {
        {"label", staffRow(7, "A Lee", "alee", true, true), "A Lee", false, {"KR7", "A Lee", "", "Doctor"}},
        {"no label: the login",
         staffRow(8, std::nullopt, "bob", true, false),
         "bob",
         false,
         {"KR8", "bob", "", ""}},
        {"empty label: the login",
         staffRow(9, QString(), "cy", false, std::nullopt),
         "cy",
         true,
         {"KR9", "cy", "Inactive", ""}},
        {"neither",
         staffRow(10, std::nullopt, std::nullopt, std::nullopt, false),
         "name not set",
         true,
         {"KR10", "name not set", "Inactive", ""}},
    };
    for (const Case &c : cases) {
        const auto row = rowOf(c.staff);
        EXPECT_EQ(row->labelString(), c.label) << c.what;
        EXPECT_EQ(row->isInactive(), c.inactive) << c.what;
        // The colour doubles as a flag here: an invalid QColor means the list's normal text
        // colour, so a valid one is expected just for inactive rows.
        EXPECT_EQ(row->staffLabelColor().isValid(), c.inactive) << c.what;
        EXPECT_EQ(row->csvFriendlyStringData(), c.csv) << c.what;
        EXPECT_EQ(row->rowID(), c.staff.rowID) << c.what;
        // The list sorts and filters through the same values.
        EXPECT_EQ(row->valueForKeyPath("isInactive").toBool(), c.inactive) << c.what;
        // The key path reaches the stored label, not the shown one. Row 8 shows "bob" through
        // labelString, yet staff.label must give an invalid QVariant, because the fallback to the
        // login is not written back into the staff value.
        EXPECT_EQ(row->valueForKeyPath("staff.label"), c.staff.label ? QVariant(*c.staff.label) : QVariant())
            << c.what;
    }
    // The administrator's image is asked for only where it exists.
    EXPECT_EQ(rowOf(staffRow(7, "A", "a", true, false))->staffImageName(), "vCard_image");
    // An administrator's row wears the crown the program draws.
    const auto administrator = rowOf(staffRow(7, "A", "a", true, false), true);
    EXPECT_EQ(administrator->staffImageName(), "king_template");
    EXPECT_FALSE(administrator->staffImage().isNull());
    // A staff row without a person row has no contact.
    EXPECT_EQ(rowOf(staffRow(7, "A", "a", true, false), false, false)->person(), nullptr);
    EXPECT_NE(rowOf(staffRow(7, "A", "a", true, false))->contact(), nullptr);
    // A result of another class is refused and the row keeps its own.
    const auto row = rowOf(staffRow(7, "A", "a", true, false));
    row->setDataResult(std::make_shared<CorvanStaffResult>(staffRow(8, "B", "b", true, false)));
    EXPECT_EQ(row->labelString(), "A");
}

// Gives its tests an administrator login to start from. The staff list, new-staff and editor
// fixtures build on it, so a change in SetUp also changes the number of staff rows those tests
// find.
class StaffScreens : public StaffScreenTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, since the inherited logins is used on the next line.
        StaffScreenTest::SetUp();
        administrator = logins->create(QStringLiteral("Ada Admin"), true);
        // A row ID of 0 would make later comparisons and SQL conditions on this login meaningless.
        // A fatal failure in SetUp keeps GoogleTest from running the test body.
        ASSERT_TRUE(administrator.rowID);
    }

    // Reads the arranged objects, not items(), so the result reflects the filters and the search
    // string. A row without a label string contributes an empty one, which keeps the count equal
    // to the rows shown.
    QStringList shownLabels(StaffListTableViewController *list)
    {
        QStringList labels;
        for (const auto &item : list->controllerArrangedObjects())
            labels << StaffListTableViewController::cast(item)->labelString().value_or(QString());
        return labels;
    }

    StaffLogins::Login administrator;
};

TEST_F(StaffScreens, staffListFollowsAnotherWorkstationAndFilters)
{
    // With the administrator from SetUp this makes two staff members, which is the count the first
    // wait looks for.
    const StaffLogins::Login doctor = logins->create(QStringLiteral("Dora Doctor"), false, true);
    logInAs(administrator);
    std::unique_ptr<StaffListTableViewController> list(create<StaffListTableViewController>());
    list->view()->resize(360, 300);
    list->view()->show();
    ASSERT_TRUE(waitFor([&] { return shownLabels(list.get()).size() == 2; }))
        << shownLabels(list.get()).join(", ").toStdString();
    // The built-in account (row 1) is never listed.
    EXPECT_FALSE(
        shownLabels(list.get()).contains(database().scalar("SELECT user_name FROM staff WHERE row_id = 1")));

    // Changes made through this object reach the list without any call on the list itself, so each
    // of them is followed by a waitFor on the shown labels.
    OtherWorkstation other(database());
    const QString userName = logins->newUserName(QStringLiteral("w"));
    // The person is inserted before the staff row that shares its ID. PostgreSQL takes an explicit
    // value for an identity column that is generated always just with OVERRIDING SYSTEM VALUE, and
    // the fixed 990001 lets the later updates, the selection and the clean-up name the row
    // directly. The row starts inactive so that the active filter has something to hide.
    ASSERT_TRUE(
        other.exec(QStringLiteral("INSERT INTO person (row_id, type, name_last) OVERRIDING SYSTEM VALUE "
                                  "VALUES (990001, 0, 'Wu'); INSERT INTO staff (row_id, user_name, label, "
                                  "is_active) VALUES (990001, '%1', 'W Wu', false)")
                       .arg(userName)));
    ASSERT_TRUE(waitFor([&] { return shownLabels(list.get()).contains("W Wu"); }));
    // Taken once the new row has arrived, so the row about to be renamed is among the objects
    // compared.
    const auto before = list->items();
    ASSERT_TRUE(other.exec("UPDATE staff SET label = 'Wen Wu' WHERE row_id = 990001"));
    ASSERT_TRUE(waitFor([&] { return shownLabels(list.get()).contains("Wen Wu"); }));
    // The renamed row kept its row object.
    for (const auto &item : before)
        EXPECT_TRUE(list->items().contains(item));

    // The filters work on rows already loaded, so the results are checked at once without waiting.
    // Wen Wu is inactive and drops out here; adding the doctor filter then also removes the
    // administrator and leaves Dora alone.
    list->setShowOnlyActiveStaff(true);
    EXPECT_FALSE(shownLabels(list.get()).contains("Wen Wu"));
    list->setShowOnlyDoctors(true);
    EXPECT_EQ(shownLabels(list.get()), QStringList {"Dora Doctor"});
    // Both filters are lifted before the search, since the active filter would still hide Wen Wu.
    // The search "wen" finds "Wen Wu", so it does not depend on case.
    list->setShowOnlyDoctors(false);
    list->setShowOnlyActiveStaff(false);
    list->setPredicateSearchString("wen");
    EXPECT_EQ(shownLabels(list.get()), QStringList {"Wen Wu"});
    list->selectItemsWithRowIDs({990001}, false);
    ASSERT_TRUE(list->selectedStaff());
    EXPECT_EQ(list->selectedStaff()->label, "Wen Wu");
    list->setPredicateSearchString(QString());

    // A long name shows whole beside the logins (which take the room left),
    // at the width the staff panes give the list.
    ASSERT_TRUE(other.exec("UPDATE staff SET label = 'Wilhelmina Featherstonehaugh' WHERE row_id = 990001"));
    ASSERT_TRUE(waitFor([&] { return shownLabels(list.get()).contains("Wilhelmina Featherstonehaugh"); }));
    KRTableView *table = list->tableView();
    // Lets pending layout and resize events run, so that the widths measured below belong to the
    // long name and not to the one before it.
    QApplication::processEvents();
    // Collects the widest size hint of column 0 over all rows. The name column must be at least
    // that wide, the login column must keep some width, and the two together must fit the
    // viewport, so widening the names cannot push the logins out of sight.
    int needed = 0;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        needed = std::max(needed, table->sizeHintForIndex(table->model()->index(row, 0)).width());
    EXPECT_GE(table->columnWidth(0), needed) << "the name column cuts names";
    EXPECT_GT(table->columnWidth(1), 0) << "no room left for the logins";
    EXPECT_LE(table->columnWidth(0) + table->columnWidth(1), table->viewport()->width());
    Screenshots::save(list->view(), "staff_list");
    other.exec("DELETE FROM staff WHERE row_id = 990001; DELETE FROM person WHERE row_id = 990001");
}

// The panel is a shared instance that outlives a single test, so what one showing leaves in it
// would be met by the next. Tests therefore open it through openPanel or, where the list's add
// button opens it, set all the fields themselves.
class NewStaff : public StaffScreens
{
protected:
    // Shows the panel as a sheet on the host window with its fields reset. The closing code is
    // written through closedWith, so the caller's variable must live until the sheet closes.
    // Callers start it at -1, which afterwards means still open; 0 means cancelled and 1 means a
    // staff member was made.
    NewStaffPanelController *openPanel(int *closedWith)
    {
        auto *panel = KRWindowController::sharedInstance<NewStaffPanelController>();
        follow(panel);
        panel->refreshInterface();
        panel->resetPanel();
        panel->runSheetForWindow(host.get(), [panel, closedWith, this](int code) {
            *closedWith = code;
            // The copy has to be taken inside the callback: by the time createStaff returns, the
            // panel has emptied itself and insertedStaff holds nothing.
            if (code == 1 && panel->insertedStaff())
                created = *panel->insertedStaff();
        });
        return panel;
    }
    // Sets all five values on each call, so nothing typed for an earlier case remains. It goes
    // through the setters; the test of the user name rule types into the fields instead, because
    // there the keystrokes matter.
    void fill(NewStaffPanelController *panel, const QString &first, const QString &last, const QString &user,
              const QString &password1, const QString &password2)
    {
        panel->setNameFirst(first);
        panel->setNameLast(last);
        panel->setUsername(user);
        panel->setPassword1(password1);
        panel->setPassword2(password2);
    }

    // Filled just when the panel closes with 1. openPanel does not clear it, so a test that makes
    // several staff members has to reset it between rounds.
    std::optional<CorvanStaff> created;
};

TEST_F(NewStaff, formIsAcceptedOnlyWhenComplete)
{
    logInAs(administrator);
    int closedWith = -1;
    NewStaffPanelController *panel = openPanel(&closedWith);
    // The cases with a login already in use can be refused only once the panel knows the existing
    // names, so the test waits for the administrator's name to be among them.
    ASSERT_TRUE(waitFor([&] { return panel->existingUsernames().contains(administrator.userName); }));
    // The two expectations are separate on purpose. An empty second password blocks acceptance
    // without being reported as different, while "Secret-1" against "Secret-1 " is a difference,
    // which shows that passwords are compared without trimming, unlike the first name, where
    // blanks count as missing.
    struct Case
    {
        const char *what;
        QString first, last, user, password1, password2;
        bool canAccept;
        bool passwordsDiffer;
    };
    const Case cases[] = {
        {"complete", "Ann", "Lee", "annlee", "Secret-1", "Secret-1", true, false},
        {"first name of blanks", "   ", "Lee", "annlee", "Secret-1", "Secret-1", false, false},
        {"login of a staff member", "Ann", "Lee", administrator.userName, "Secret-1", "Secret-1", false,
         false},
        // The login sheet reads a login in small letters: the same login.
        {"the same login in other case", "Ann", "Lee", administrator.userName.toUpper(), "Secret-1",
         "Secret-1", false, false},
        {"passwords differ", "Ann", "Lee", "annlee", "Secret-1", "Secret-2", false, true},
        {"passwords differ by a blank", "Ann", "Lee", "annlee", "Secret-1", "Secret-1 ", false, true},
        {"second password empty", "Ann", "Lee", "annlee", "Secret-1", "", false, false},
    };
    for (const Case &c : cases) {
        fill(panel, c.first, c.last, c.user, c.password1, c.password2);
        EXPECT_EQ(panel->canAccept(), c.canAccept) << c.what;
        EXPECT_EQ(panel->acceptButton()->isEnabled(), c.canAccept) << c.what;
        EXPECT_EQ(panel->passwordsAreDifferent(), c.passwordsDiffer) << c.what;
    }
    // Just the label of the missing field is coloured. The last name is filled in, so its label
    // colour stays invalid, meaning the default.
    fill(panel, "   ", "Lee", "annlee", "Secret-1", "Secret-1");
    EXPECT_EQ(panel->nameFirstLabelColor(), CorvanColors::corvanLabelMissingEssentialDataColor());
    EXPECT_FALSE(panel->nameLastLabelColor().isValid());
    // Puts the panel into the state of differing passwords, so the screenshot shows that message.
    fill(panel, "Ann", "Lee", "annlee", "Secret-1", "Secret-2");
    Screenshots::save(panel->window(), "new_staff");
    panel->cancel();
    EXPECT_EQ(closedWith, 0);
}

TEST_F(NewStaff, createsLoginPersonAndStaffRowTogether)
{
    logInAs(administrator);
    int closedWith = -1;
    NewStaffPanelController *panel = openPanel(&closedWith);
    const QString userName = logins->newUserName(QStringLiteral("ann"));
    fill(panel, "Ann", "Lee", userName, "Ann-Secret-1", "Ann-Secret-1");
    // Calls the method behind the accept button directly to have its result. On success it closes
    // the sheet itself, so closedWith is already 1 on the next line.
    ASSERT_TRUE(panel->createStaff());
    EXPECT_EQ(closedWith, 1);
    ASSERT_TRUE(created && created->rowID);
    // Nobody types a label: it is made from the initial of the first name and the last name, so
    // Ann and Lee give "A Lee".
    EXPECT_EQ(created->label, "A Lee");
    // The person and the staff row share one row ID, so the ID of the created staff member is used
    // to look up both.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person WHERE row_id = %1 AND name_first = 'Ann' AND "
                                   "name_last = 'Lee'")
                        .arg(*created->rowID)),
              1);
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT user_name FROM staff WHERE row_id = %1").arg(*created->rowID)),
              userName);
    // Made active, as the login just made is: an empty state would list him
    // among the inactive staff.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT is_active::text FROM staff WHERE row_id = %1").arg(*created->rowID)),
              "true");
    EXPECT_TRUE(logins->connect(userName, "Ann-Secret-1")) << "the new staff member cannot log in";
    // The panel starts its next showing empty.
    EXPECT_TRUE(panel->nameFirst().isEmpty());
    EXPECT_FALSE(panel->insertedStaff());
    database().exec(QStringLiteral("DELETE FROM person WHERE row_id = %1").arg(*created->rowID));
}

// While the office asks for strong passwords the server refuses a weak first
// password; the panel says what a strong one holds before sending it, and
// leaves nothing made behind.
TEST_F(NewStaff, aWeakFirstPasswordIsRefusedWithTheRuleWhileTheOfficeAsksForStrongOnes)
{
    logInAs(administrator);
    KRUserDefaultsManager *preferences = KRUserDefaultsManager::sharedInstance();
    ASSERT_TRUE(preferences->setEnforceStrongPasswordPreference(true));
    // The setter's success does not yet mean that the manager reads the new value. Without this
    // wait the weak password could be tried while the old rule still holds.
    ASSERT_TRUE(waitFor([&] { return preferences->enforceStrongPasswordPreference(); }));
    int closedWith = -1;
    NewStaffPanelController *panel = openPanel(&closedWith);
    const QString userName = logins->newUserName(QStringLiteral("weak"));
    fill(panel, "Ann", "Lee", userName, "ann-lee", "ann-lee");
    // The answer is queued before the call, because the alert comes up while createStaff is
    // running.
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(panel->createStaff());
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().first().messageText, "Strong Password Required");
    EXPECT_TRUE(alerts->alerts().first().informativeText.startsWith("1 - "))
        << alerts->alerts().first().informativeText.toStdString();
    // Four line breaks make five lines, the first starting with "1 - ", so the rule is shown as a
    // list of five points.
    EXPECT_EQ(alerts->alerts().first().informativeText.count(QLatin1Char('\n')), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(userName)), 0);
    EXPECT_EQ(closedWith, -1);

    // The same sheet is still open, so a refused password can be corrected in place.
    // "Ann-Lee-2026" adds capitals and digits to the refused "ann-lee" and is longer.
    fill(panel, "Ann", "Lee", userName, "Ann-Lee-2026", "Ann-Lee-2026");
    ASSERT_TRUE(panel->createStaff());
    EXPECT_EQ(closedWith, 1);
    ASSERT_TRUE(created && created->rowID);
    // The rule is a setting of the office, not of the panel, and is switched off again here. The
    // user name test makes its staff members with the password "abc", which the rule would refuse.
    EXPECT_TRUE(preferences->setEnforceStrongPasswordPreference(false));
    database().exec(QStringLiteral("DELETE FROM person WHERE row_id = %1").arg(*created->rowID));
}

// A user name is made as the login sheet reads it: typed with capitals,
// spaces or an accent, the panel shows and stores it in lower case without
// white space, and the new staff member logs in with it (also with the short
// password an office without the strong-password rule allows).
TEST_F(NewStaff, userNamesFollowOneRuleWhereTheyAreMadeAndWhereTheyAreUsed)
{
    logInAs(administrator);
    struct Case
    {
        const char *what;
        QString typed; // around the test's unique stem
        QString stored;
    };
    // The test types altered forms of these two names and expects the names themselves back. A
    // stem such as "rabc12" would be typed as "rabc 12" and stored as "rabc12"; in the second case
    // the accent must survive while the capitals and the outer spaces go.
    const QString stem = logins->newUserName(QStringLiteral("r"));
    const QString accented = logins->newUserName(QStringLiteral("lée"));
    const Case cases[] = {
        {"a space inside", stem.left(4) + QStringLiteral(" ") + stem.mid(4), stem},
        {"capitals, an accent and spaces around",
         QStringLiteral(" ") + accented.toUpper() + QStringLiteral(" "), accented},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int closedWith = -1;
        NewStaffPanelController *panel = openPanel(&closedWith);
        QTest::keyClicks(panel->nameFirstField(), QStringLiteral("Rui"));
        QTest::keyClicks(panel->nameLastField(), QStringLiteral("Lopes"));
        // Typed key by key, accents too.
        for (const QChar character : c.typed)
            QTest::sendKeyEvent(QTest::Click, panel->usernameField(), Qt::Key(character.toUpper().unicode()),
                                QString(character), Qt::NoModifier);
        // The field and the panel's own value are both checked, since a name cleaned up in one of
        // them alone would show one login and store another.
        EXPECT_EQ(panel->usernameField()->text(), c.stored);
        EXPECT_EQ(panel->username(), c.stored);
        QTest::keyClicks(panel->password1Field(), QStringLiteral("abc"));
        QTest::keyClicks(panel->password2Field(), QStringLiteral("abc"));
        ASSERT_TRUE(panel->acceptButton()->isEnabled());
        panel->acceptButton()->click();
        ASSERT_EQ(closedWith, 1);
        ASSERT_TRUE(created && created->rowID);
        EXPECT_EQ(created->userName, c.stored);
        EXPECT_TRUE(logins->connect(c.stored, QStringLiteral("abc"))) << "the new staff member cannot log in";
        database().exec(QStringLiteral("DELETE FROM person WHERE row_id = %1").arg(*created->rowID));
        // Without this the second round could pass its checks on the staff member of the first.
        // closedWith needs no such step, as it is declared anew in each round.
        created.reset();
    }
    // A login that the sheet could not type is not made.
    const QString name = logins->newUserName(QStringLiteral("s"));
    // These two names go straight to the manager and not through the panel, so the rule must also
    // hold where the login is made, not just in the field that tidies the typing.
    const QString spaced = name.left(3) + QStringLiteral(" ") + name.mid(3);
    const QString upper = name.toUpper();
    EXPECT_FALSE(
        KRUserDefaultsManager::sharedInstance()->createUserWithUsername(spaced, QStringLiteral("abc")));
    EXPECT_FALSE(
        KRUserDefaultsManager::sharedInstance()->createUserWithUsername(upper, QStringLiteral("abc")));
    EXPECT_EQ(
        count(
            QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname IN ('%1', '%2')").arg(spaced, upper)),
        0);
}

// The staff list where staff members are managed: its add button makes a
// new staff member, selects him and opens his contact card for editing, and
// when the card closes (also with cancel) his US insurance editor follows
// while the office bills US insurance; the list's US insurance button opens
// the editor for the selected staff member.
TEST_F(NewStaff, theAddButtonGoesOnToTheCardAndTheUSInsuranceEditor)
{
    logInAs(administrator);
    KRUserDefaultsManager *preferences = KRUserDefaultsManager::sharedInstance();
    // The old row is deleted first, so exactly one row named enableUSInsurance remains whatever
    // was stored before. The wait that follows gives the manager time to pick up the change.
    ASSERT_TRUE(database().exec(
        QStringLiteral("DELETE FROM integer_default WHERE name = 'enableUSInsurance';"
                       "INSERT INTO integer_default (name, default_value) VALUES ('enableUSInsurance', 1)")));
    ASSERT_TRUE(waitFor([preferences] { return preferences->enableUSInsurancePreference(); }));

    StaffListTableViewController *list = create<StaffListTableViewController>(host.get());
    list->setShowAddButton(true);
    auto *layout = new QVBoxLayout(host.get());
    layout->addWidget(list->view());
    ASSERT_TRUE(waitFor([&] { return !list->items().isEmpty(); }));
    // These are the same shared instances the list brings up, so the test can follow the whole
    // chain from the add button to the card and the editor without being handed any of them.
    auto *panel = KRWindowController::sharedInstance<NewStaffPanelController>();
    auto *card = KRWindowController::sharedInstance<KRPersonViewPanelController>();
    auto *editor = KRWindowController::sharedInstance<StaffEditorPanelController>();
    follow(panel);
    follow(card);
    follow(editor);

    // The sort button's kinds, as the list titles them.
    QStringList sortTitles;
    for (const QAction *item : list->sortButton()->menu()->actions())
        if (item->isVisible() && !item->isSeparator())
            sortTitles << item->text();
    for (const char *title : {"Name", "Type", "Status", "Row ID"})
        EXPECT_TRUE(sortTitles.contains(QLatin1String(title))) << title;
    // The administrators among the rows.
    QList<qint64> administrators;
    for (const CorvanStaff &staff : list->administratorStaff())
        administrators << staff.rowID.value_or(0);
    // Compares the complete list, so a doctor or clerk wrongly counted as administrator would fail
    // here as well as a missing one.
    EXPECT_EQ(administrators, QList<qint64> {administrator.rowID});

    ASSERT_TRUE(list->addButton()->isVisible());
    list->addButton()->click();
    ASSERT_TRUE(panel->isSheet());
    const QString userName = logins->newUserName(QStringLiteral("nina"));
    panel->setNameFirst(QStringLiteral("Nina"));
    panel->setNameLast(QStringLiteral("Novak"));
    panel->setUsername(userName);
    panel->setPassword1(QStringLiteral("Nina-Secret-1"));
    panel->setPassword2(QStringLiteral("Nina-Secret-1"));
    panel->acceptButton()->click();
    // The card comes up some time after the new-staff sheet has closed, so its state is polled.
    // The sheet opened by the add button, in contrast, is expected at once.
    CORVAN_TRY_VERIFY(card->isSheet());
    // The ID is read from the database and not from the list or the card, so that both can be
    // checked against an independent value. A missing row would turn into 0, which the assertion
    // below catches.
    const qint64 nina =
        database()
            .scalar(QStringLiteral("SELECT row_id FROM staff WHERE user_name = '%1'").arg(userName))
            .toLongLong();
    ASSERT_GT(nina, 0);
    EXPECT_TRUE(card->editing());
    const auto *person = dynamic_cast<const CorvanPerson *>(card->currentContact());
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->rowID, nina);
    EXPECT_EQ(person->nameLast, QStringLiteral("Novak"));
    CORVAN_TRY_VERIFY(list->selectedStaff() && list->selectedStaff()->rowID == nina);
    EXPECT_FALSE(list->administratorStaff().isEmpty());
    Screenshots::save(card->window(), "staff-new-member-card");

    // Cancelled, the card still leads to the US insurance editor.
    card->closeWithCode(0);
    CORVAN_TRY_VERIFY(editor->isSheet());
    ASSERT_TRUE(editor->currentStaff());
    EXPECT_EQ(editor->currentStaff()->rowID, nina);
    EXPECT_TRUE(list->selectedStaff() && list->selectedStaff()->rowID == nina);
    // The editor is closed before the button is tried, so the next time it is a sheet can only
    // come from the click.
    editor->closeWithCode(0);

    // The list's own button, for the selected staff member.
    ASSERT_TRUE(list->usInsuranceButton()->isVisible());
    ASSERT_TRUE(list->usInsuranceButton()->isEnabled());
    EXPECT_EQ(list->usInsuranceButton()->text(), QStringLiteral("US Insurance"));
    list->usInsuranceButton()->click();
    ASSERT_TRUE(editor->isSheet());
    EXPECT_EQ(editor->currentStaff()->rowID, nina);
    editor->closeWithCode(0);
    // A staff member not saved gets no editor.
    CorvanStaff unsaved;
    // The row ID of this staff member is unset, and the call must return without opening a sheet.
    // The check means something because the editor was closed just before.
    list->showUSInsuranceEditorPanelForStaff(unsaved);
    EXPECT_FALSE(editor->isSheet());

    // Without the module, neither the button nor the editor after the card.
    ASSERT_TRUE(
        database().exec(QStringLiteral("DELETE FROM integer_default WHERE name = 'enableUSInsurance'")));
    ASSERT_TRUE(waitFor([preferences] { return !preferences->enableUSInsurancePreference(); }));
    EXPECT_FALSE(list->usInsuranceButton()->isVisible());
    list->addButton()->click();
    ASSERT_TRUE(panel->isSheet());
    const QString second = logins->newUserName(QStringLiteral("olga"));
    panel->setNameFirst(QStringLiteral("Olga"));
    panel->setNameLast(QStringLiteral("Orr"));
    panel->setUsername(second);
    panel->setPassword1(QStringLiteral("Olga-Secret-1"));
    panel->setPassword2(QStringLiteral("Olga-Secret-1"));
    panel->acceptButton()->click();
    CORVAN_TRY_VERIFY(card->isSheet());
    const qint64 olga =
        database()
            .scalar(QStringLiteral("SELECT row_id FROM staff WHERE user_name = '%1'").arg(second))
            .toLongLong();
    ASSERT_GT(olga, 0);
    // This card is closed with 1 where Nina's was closed with 0. With the preference off, no
    // editor may follow.
    card->closeWithCode(1);
    CORVAN_TRY_VERIFY(list->selectedStaff() && list->selectedStaff()->rowID == olga);
    // That something does not happen cannot be polled for, so the event loop gets 100 ms in which
    // a late editor would show itself.
    QTest::qWait(100);
    EXPECT_FALSE(editor->isSheet());
    database().exec(QStringLiteral("DELETE FROM person WHERE row_id IN (%1, %2)").arg(nina).arg(olga));
}

TEST_F(NewStaff, leavesNothingBehindWhenAnyStepFails)
{
    // Made without the administrator flag, for the case in which the panel accepts the form but
    // the server refuses the work.
    const StaffLogins::Login clerk = logins->create(QStringLiteral("Carl Clerk"));
    // meanwhile runs after canAccept has been checked, so the panel has already approved the form
    // when the conflict appears and the failure comes up inside createStaff.
    struct Case
    {
        const char *what;
        bool asAdministrator;
        // Run just before the panel accepts, as another workstation would.
        std::function<void(const QString &userName)> meanwhile;
    };
    OtherWorkstation other(database());
    const Case cases[] = {
        {"the login name is another role's", true,
         [&](const QString &userName) {
             // This role belongs to someone else and must survive the failed attempt: a clean-up
             // that dropped the role by name alone would remove it and fail the check below.
             database().exec(QStringLiteral("CREATE ROLE \"%1\"").arg(userName));
         }},
        {"another workstation's staff row took the name", true,
         [&](const QString &userName) {
             // Here the name is taken by a staff row while no role of that name exists. A role
             // made during the attempt must therefore be gone again afterwards.
             other.exec(
                 QStringLiteral("INSERT INTO person (row_id, type) OVERRIDING SYSTEM VALUE VALUES (990002, "
                                "0); INSERT INTO staff (row_id, user_name) VALUES (990002, '%1')")
                     .arg(userName));
         }},
        {"the user is no administrator", false, [](const QString &) {}},
    };
    for (const Case &c : cases) {
        logInAs(c.asAdministrator ? administrator : clerk);
        int closedWith = -1;
        NewStaffPanelController *panel = openPanel(&closedWith);
        const QString userName = logins->newUserName(QStringLiteral("f"));
        // The last name carries the final three characters of the new login, so a login ending in
        // 042 gives "Failing042". This lets the person count below look for the row of this
        // attempt.
        const QString lastName = QStringLiteral("Failing%1").arg(userName.right(3));
        fill(panel, "Fay", lastName, userName, "Fay-Secret-1", "Fay-Secret-1");
        ASSERT_TRUE(panel->canAccept()) << c.what;
        // Two readings are taken around meanwhile. This one proves that the name was free at the
        // start; the later one is the state the failed attempt must leave. In the first case they
        // read false and then true, in the others false both times.
        const bool roleExisted =
            count(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(userName)) > 0;
        c.meanwhile(userName);
        const bool roleExistsBefore =
            count(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(userName)) > 0;
        alerts->answerNext(AlertPresenter::FirstButtonReturn);
        EXPECT_FALSE(panel->createStaff()) << c.what;
        ASSERT_EQ(alerts->alerts().size(), 1) << c.what;
        EXPECT_EQ(alerts->alerts().first().messageText, "Execution Error") << c.what;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person WHERE name_last = '%1'").arg(lastName)),
                  0)
            << c.what;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(userName))
                      > 0,
                  roleExistsBefore)
            << c.what << ": the login was left behind";
        EXPECT_FALSE(roleExisted) << c.what;
        // Row 990002 is left out because the other workstation inserted it under the same user
        // name; what must be missing is a staff row made by the panel.
        EXPECT_EQ(
            count(QStringLiteral("SELECT count(*) FROM staff WHERE user_name = '%1' AND row_id <> 990002")
                      .arg(userName)),
            0)
            << c.what;
        // The panel stays open with the fields as typed.
        EXPECT_EQ(closedWith, -1) << c.what;
        EXPECT_EQ(panel->username(), userName) << c.what;
        EXPECT_FALSE(panel->insertedStaff()) << c.what;
        panel->cancel();
        // Each case expects exactly one alert, so the presenter is replaced to start its list
        // afresh. The old one is destroyed before the new one is made; a plain assignment would
        // have both alive for a moment.
        alerts.reset();
        alerts = std::make_unique<ScriptedAlertPresenter>();
        // Runs after each case, also where nothing was inserted, so the fixed ID 990002 is free
        // again whatever order the cases have.
        other.exec("DELETE FROM staff WHERE row_id = 990002; DELETE FROM person WHERE row_id = 990002");
    }
}

class StaffEditor : public StaffScreens
{
protected:
    // Hands the panel a staff value that holds nothing but the row ID. The editor fetches the rest
    // itself, so callers wait for fetchedStaff, and for fetchedPerson where the tax numbers
    // matter, before they read the fields. The closing code arrives through closedWith as with the
    // new-staff panel.
    StaffEditorPanelController *openEditor(const StaffLogins::Login &login, int *closedWith)
    {
        auto *panel = KRWindowController::sharedInstance<StaffEditorPanelController>();
        follow(panel);
        panel->resetPanel();
        CorvanStaff staff;
        staff.rowID = login.rowID;
        panel->setCurrentStaff(staff);
        panel->runSheetForWindow(host.get(), [closedWith](int code) { *closedWith = code; });
        return panel;
    }
    // Reads one column directly from the database, with null shown as '<null>' to tell it from an
    // empty string. The name is placed in the SQL as an expression, so a cast can be part of it:
    // date_modified needs ::text, since PostgreSQL would otherwise try to read '<null>' as a date.
    QString column(const StaffLogins::Login &login, const char *name)
    {
        return database().scalar(QStringLiteral("SELECT coalesce(%1, '<null>') FROM staff WHERE row_id = %2")
                                     .arg(QLatin1String(name))
                                     .arg(login.rowID));
    }
};

TEST_F(StaffEditor, keepsOnlyTheUsersChangesWhenAnotherWorkstationEditsTheRow)
{
    const StaffLogins::Login doctor = logins->create(QStringLiteral("Dora Doctor"), false, true);
    // Each column plays one part: upin is changed by the user, npi by the other workstation, and
    // grp by neither. In the end they must read U2, N9 and G1.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE staff SET upin = 'U1', npi = 'N1', grp = 'G1' WHERE row_id = %1")
            .arg(doctor.rowID)));
    logInAs(administrator);
    int closedWith = -1;
    StaffEditorPanelController *panel = openEditor(doctor, &closedWith);
    StaffEditorViewController *editor = panel->staffEditorViewController();
    ASSERT_TRUE(waitFor([&] { return editor->fetchedStaff().has_value(); }));
    EXPECT_EQ(editor->field(StaffEditorViewController::Npi)->text(), "N1");
    QApplication::setActiveWindow(panel->window());
    editor->field(StaffEditorViewController::Upin)->setFocus();
    // Whether the field really gets the focus depends on the platform making the window active, so
    // the result is recorded and not demanded. The later check asks that the arriving data leave
    // it as it was.
    const bool focused = editor->field(StaffEditorViewController::Upin)->hasFocus();
    editor->setEditedValue(StaffEditorViewController::Upin, "U2");
    // The tax numbers a claim sends for the doctor are his person row's.
    ASSERT_TRUE(waitFor([&] { return editor->fetchedPerson().has_value(); }));
    EXPECT_TRUE(editor->field(StaffEditorViewController::SocialSecurityNumber)->isEnabled());
    // The blanks around the number are there to be trimmed: the edited value and the stored one
    // must both be "123-45-6789".
    editor->setEditedValue(StaffEditorViewController::SocialSecurityNumber, " 123-45-6789 ");

    OtherWorkstation other(database());
    // One statement touches the staff row and one the person row. The editor fetches the two
    // separately, so each has its own wait below.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE staff SET npi = 'N9', label = 'Dr Dora' WHERE row_id = %1;"
                                          "UPDATE person SET ei_number = '12-3456789' WHERE row_id = %1")
                               .arg(doctor.rowID)));
    ASSERT_TRUE(waitFor([&] { return editor->fetchedStaff()->npi == QStringLiteral("N9"); }));
    ASSERT_TRUE(waitFor([&] { return editor->fetchedPerson()->eiNumber == QStringLiteral("12-3456789"); }));
    EXPECT_EQ(editor->editedValue(StaffEditorViewController::SocialSecurityNumber), "123-45-6789");
    EXPECT_EQ(editor->field(StaffEditorViewController::EINumber)->text(), "12-3456789");
    // The other workstation's values show, the user's pending one stays, and
    // so does the focus.
    EXPECT_EQ(editor->editedValue(StaffEditorViewController::Npi), "N9");
    EXPECT_EQ(editor->editedValue(StaffEditorViewController::Label), "Dr Dora");
    EXPECT_EQ(editor->editedValue(StaffEditorViewController::Upin), "U2");
    EXPECT_EQ(editor->field(StaffEditorViewController::Upin)->text(), "U2");
    EXPECT_EQ(editor->currentStaffString(), "Edit: Dr Dora");
    // The window is titled with whom it edits, and follows a rename.
    EXPECT_EQ(panel->window()->windowTitle(), "Edit: Dr Dora");
    EXPECT_EQ(editor->field(StaffEditorViewController::Upin)->hasFocus(), focused);
    Screenshots::save(panel->window(), "staff_editor");

    // Only what the user changed may be written. Saving the whole row as first fetched would put
    // npi back to N1 and undo the other workstation's edit.
    editor->acceptChanges();
    EXPECT_EQ(closedWith, 1);
    EXPECT_EQ(column(doctor, "upin"), "U2");
    EXPECT_EQ(column(doctor, "npi"), "N9");
    EXPECT_EQ(column(doctor, "label"), "Dr Dora");
    EXPECT_EQ(column(doctor, "grp"), "G1");
    // The number typed by the user and the one from the other workstation are read as one string.
    // In SQL a null on either side would make the whole result null, so losing either number fails
    // the check.
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT social_insurance_number || ' ' || ei_number FROM person"
                                         " WHERE row_id = %1")
                              .arg(doctor.rowID)),
        "123-45-6789 12-3456789");
}

TEST_F(StaffEditor, aFieldAskedForTakesTheCaretOnceItsRowHasArrived)
{
    logInAs(administrator);
    int closedWith = -1;
    StaffEditorPanelController *panel = openEditor(administrator, &closedWith);
    StaffEditorViewController *editor = panel->staffEditorViewController();
    // Asked at once, while the person row is still on its way.
    editor->focusField(StaffEditorViewController::SocialSecurityNumber);
    ASSERT_TRUE(waitFor([&] { return editor->fetchedPerson() && editor->fetchedStaff(); }));
    // Asks the window which of its widgets holds the focus instead of using hasFocus, which would
    // also need the window to be active. It is polled because the caret may be placed after the
    // rows have arrived.
    CORVAN_TRY_COMPARE(panel->window()->focusWidget(), static_cast<QWidget *>(editor->field(
                                                           StaffEditorViewController::SocialSecurityNumber)));
    panel->closeWithCode(0);
}

TEST_F(StaffEditor, writesNothingWithoutChangesAndNeedsALabel)
{
    logInAs(administrator);
    // Taken before the editor opens. An unchanged value at the end is what the test accepts as
    // proof that the row was not written.
    const QString modified = column(administrator, "date_modified::text");
    int closedWith = -1;
    StaffEditorPanelController *panel = openEditor(administrator, &closedWith);
    StaffEditorViewController *editor = panel->staffEditorViewController();
    ASSERT_TRUE(waitFor([&] { return editor->fetchedStaff().has_value(); }));
    // A label of two blanks counts as missing, so acceptance is blocked just as for an empty one.
    editor->setEditedValue(StaffEditorViewController::Label, "  ");
    EXPECT_FALSE(editor->canAccept());
    EXPECT_FALSE(editor->acceptButton()->isEnabled());
    // Puts back the label the login was created with. The field has been edited twice but equals
    // the fetched value again, so accepting must close with 1 and write nothing.
    editor->setEditedValue(StaffEditorViewController::Label, "Ada Admin");
    editor->acceptChanges();
    EXPECT_EQ(closedWith, 1);
    EXPECT_EQ(column(administrator, "date_modified::text"), modified);
    EXPECT_FALSE(panel->currentStaff()) << "the closed panel still holds the staff member";
}

} // namespace
