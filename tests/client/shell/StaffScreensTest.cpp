// The staff list, the new-staff panel and the staff editor as real widgets
// against the test server, logged in as a staff member, with the test's
// superuser connection standing in for another workstation.

#include "OtherWorkstation.h"
#include "Screenshots.h"
#include "StaffScreenTest.h"
#include "access/CorvanQueries.h"
#include "results/CorvanStaffListTableViewDataResult.h"
#include "shell/NewStaffPanelController.h"
#include "shell/StaffEditorPanelController.h"
#include "shell/StaffEditorViewController.h"
#include "shell/StaffListTableViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/CorvanColors.h"
#include "ui/KRTableView.h"
#include "ui/Window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using StaffRow = StaffListTableViewController_DataObject;

std::shared_ptr<StaffRow> rowOf(const CorvanStaff &staff, bool administrator = false, bool withPerson = true)
{
    CorvanPerson person;
    if (withPerson)
        person.rowID = staff.rowID;
    auto row = std::make_shared<StaffRow>();
    row->setDataResult(
        std::make_shared<CorvanStaffListTableViewDataResult>(person, staff, administrator ? 1 : 0));
    return row;
}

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
        EXPECT_EQ(row->staffLabelColor().isValid(), c.inactive) << c.what;
        EXPECT_EQ(row->csvFriendlyStringData(), c.csv) << c.what;
        EXPECT_EQ(row->rowID(), c.staff.rowID) << c.what;
        // The list sorts and filters through the same values.
        EXPECT_EQ(row->valueForKeyPath("isInactive").toBool(), c.inactive) << c.what;
        EXPECT_EQ(row->valueForKeyPath("staff.label"), c.staff.label ? QVariant(*c.staff.label) : QVariant())
            << c.what;
    }
    // The administrator's image is asked for only where it exists.
    EXPECT_EQ(rowOf(staffRow(7, "A", "a", true, false))->staffImageName(), "vCard_image");
    // A staff row without a person row has no contact.
    EXPECT_EQ(rowOf(staffRow(7, "A", "a", true, false), false, false)->person(), nullptr);
    EXPECT_NE(rowOf(staffRow(7, "A", "a", true, false))->contact(), nullptr);
    // A result of another class is refused and the row keeps its own.
    const auto row = rowOf(staffRow(7, "A", "a", true, false));
    row->setDataResult(std::make_shared<CorvanStaffResult>(staffRow(8, "B", "b", true, false)));
    EXPECT_EQ(row->labelString(), "A");
}

class StaffScreens : public StaffScreenTest
{
protected:
    void SetUp() override
    {
        StaffScreenTest::SetUp();
        administrator = logins->create(QStringLiteral("Ada Admin"), true);
        ASSERT_TRUE(administrator.rowID);
    }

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

    OtherWorkstation other(database());
    const QString userName = logins->newUserName(QStringLiteral("w"));
    ASSERT_TRUE(
        other.exec(QStringLiteral("INSERT INTO person (row_id, type, name_last) OVERRIDING SYSTEM VALUE "
                                  "VALUES (990001, 0, 'Wu'); INSERT INTO staff (row_id, user_name, label, "
                                  "is_active) VALUES (990001, '%1', 'W Wu', false)")
                       .arg(userName)));
    ASSERT_TRUE(waitFor([&] { return shownLabels(list.get()).contains("W Wu"); }));
    const auto before = list->items();
    ASSERT_TRUE(other.exec("UPDATE staff SET label = 'Wen Wu' WHERE row_id = 990001"));
    ASSERT_TRUE(waitFor([&] { return shownLabels(list.get()).contains("Wen Wu"); }));
    // The renamed row kept its row object.
    for (const auto &item : before)
        EXPECT_TRUE(list->items().contains(item));

    list->setShowOnlyActiveStaff(true);
    EXPECT_FALSE(shownLabels(list.get()).contains("Wen Wu"));
    list->setShowOnlyDoctors(true);
    EXPECT_EQ(shownLabels(list.get()), QStringList {"Dora Doctor"});
    list->setShowOnlyDoctors(false);
    list->setShowOnlyActiveStaff(false);
    list->setPredicateSearchString("wen");
    EXPECT_EQ(shownLabels(list.get()), QStringList {"Wen Wu"});
    list->selectItemsWithRowIDs({990001}, false);
    ASSERT_TRUE(list->selectedStaff());
    EXPECT_EQ(list->selectedStaff()->label, "Wen Wu");
    list->setPredicateSearchString(QString());
    Screenshots::save(list->view(), "staff_list");
    other.exec("DELETE FROM staff WHERE row_id = 990001; DELETE FROM person WHERE row_id = 990001");
}

class NewStaff : public StaffScreens
{
protected:
    NewStaffPanelController *openPanel(int *closedWith)
    {
        auto *panel = KRWindowController::sharedInstance<NewStaffPanelController>();
        follow(panel);
        panel->refreshInterface();
        panel->resetPanel();
        panel->runSheetForWindow(host.get(), [panel, closedWith, this](int code) {
            *closedWith = code;
            if (code == 1 && panel->insertedStaff())
                created = *panel->insertedStaff();
        });
        return panel;
    }
    void fill(NewStaffPanelController *panel, const QString &first, const QString &last, const QString &user,
              const QString &password1, const QString &password2)
    {
        panel->setNameFirst(first);
        panel->setNameLast(last);
        panel->setUsername(user);
        panel->setPassword1(password1);
        panel->setPassword2(password2);
    }

    std::optional<CorvanStaff> created;
};

TEST_F(NewStaff, formIsAcceptedOnlyWhenComplete)
{
    logInAs(administrator);
    int closedWith = -1;
    NewStaffPanelController *panel = openPanel(&closedWith);
    ASSERT_TRUE(waitFor([&] { return panel->existingUsernames().contains(administrator.userName); }));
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
        {"the same login in other case", "Ann", "Lee", administrator.userName.toUpper(), "Secret-1",
         "Secret-1", true, false},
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
    fill(panel, "   ", "Lee", "annlee", "Secret-1", "Secret-1");
    EXPECT_EQ(panel->nameFirstLabelColor(), CorvanColors::corvanLabelMissingEssentialDataColor());
    EXPECT_FALSE(panel->nameLastLabelColor().isValid());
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
    ASSERT_TRUE(panel->createStaff());
    EXPECT_EQ(closedWith, 1);
    ASSERT_TRUE(created && created->rowID);
    EXPECT_EQ(created->label, "A Lee");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person WHERE row_id = %1 AND name_first = 'Ann' AND "
                                   "name_last = 'Lee'")
                        .arg(*created->rowID)),
              1);
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT user_name FROM staff WHERE row_id = %1").arg(*created->rowID)),
              userName);
    EXPECT_TRUE(logins->connect(userName, "Ann-Secret-1")) << "the new staff member cannot log in";
    // The panel starts its next showing empty.
    EXPECT_TRUE(panel->nameFirst().isEmpty());
    EXPECT_FALSE(panel->insertedStaff());
    database().exec(QStringLiteral("DELETE FROM person WHERE row_id = %1").arg(*created->rowID));
}

TEST_F(NewStaff, leavesNothingBehindWhenAnyStepFails)
{
    const StaffLogins::Login clerk = logins->create(QStringLiteral("Carl Clerk"));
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
             database().exec(QStringLiteral("CREATE ROLE \"%1\"").arg(userName));
         }},
        {"another workstation's staff row took the name", true,
         [&](const QString &userName) {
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
        const QString lastName = QStringLiteral("Failing%1").arg(userName.right(3));
        fill(panel, "Fay", lastName, userName, "Fay-Secret-1", "Fay-Secret-1");
        ASSERT_TRUE(panel->canAccept()) << c.what;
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
        alerts.reset();
        alerts = std::make_unique<ScriptedAlertPresenter>();
        other.exec("DELETE FROM staff WHERE row_id = 990002; DELETE FROM person WHERE row_id = 990002");
    }
}

class StaffEditor : public StaffScreens
{
protected:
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
    const bool focused = editor->field(StaffEditorViewController::Upin)->hasFocus();
    editor->setEditedValue(StaffEditorViewController::Upin, "U2");

    OtherWorkstation other(database());
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE staff SET npi = 'N9', label = 'Dr Dora' WHERE row_id = %1")
                               .arg(doctor.rowID)));
    ASSERT_TRUE(waitFor([&] { return editor->fetchedStaff()->npi == QStringLiteral("N9"); }));
    // The other workstation's values show, the user's pending one stays, and
    // so does the focus.
    EXPECT_EQ(editor->editedValue(StaffEditorViewController::Npi), "N9");
    EXPECT_EQ(editor->editedValue(StaffEditorViewController::Label), "Dr Dora");
    EXPECT_EQ(editor->editedValue(StaffEditorViewController::Upin), "U2");
    EXPECT_EQ(editor->field(StaffEditorViewController::Upin)->text(), "U2");
    EXPECT_EQ(editor->currentStaffString(), "Edit: Dr Dora");
    EXPECT_EQ(editor->field(StaffEditorViewController::Upin)->hasFocus(), focused);
    Screenshots::save(panel->window(), "staff_editor");

    editor->acceptChanges();
    EXPECT_EQ(closedWith, 1);
    EXPECT_EQ(column(doctor, "upin"), "U2");
    EXPECT_EQ(column(doctor, "npi"), "N9");
    EXPECT_EQ(column(doctor, "label"), "Dr Dora");
    EXPECT_EQ(column(doctor, "grp"), "G1");
}

TEST_F(StaffEditor, writesNothingWithoutChangesAndNeedsALabel)
{
    logInAs(administrator);
    const QString modified = column(administrator, "date_modified::text");
    int closedWith = -1;
    StaffEditorPanelController *panel = openEditor(administrator, &closedWith);
    StaffEditorViewController *editor = panel->staffEditorViewController();
    ASSERT_TRUE(waitFor([&] { return editor->fetchedStaff().has_value(); }));
    editor->setEditedValue(StaffEditorViewController::Label, "  ");
    EXPECT_FALSE(editor->canAccept());
    EXPECT_FALSE(editor->acceptButton()->isEnabled());
    editor->setEditedValue(StaffEditorViewController::Label, "Ada Admin");
    editor->acceptChanges();
    EXPECT_EQ(closedWith, 1);
    EXPECT_EQ(column(administrator, "date_modified::text"), modified);
    EXPECT_FALSE(panel->currentStaff()) << "the closed panel still holds the staff member";
}

} // namespace
