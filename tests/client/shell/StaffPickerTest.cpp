// The staff picker button: its title follows the chosen staff member's row
// live, the popover chooses, clears or cancels, and a data layer of another
// server clears the choice.

#include "OtherWorkstation.h"
#include "Screenshots.h"
#include "StaffScreenTest.h"
#include "shell/ShellUiHost.h"
#include "shell/StaffListTableViewController.h"
#include "shell/StaffPickerPopoverController.h"
#include "shell/StaffPickerViewController.h"
#include "ui/ResizingPopover.h"
#include "uicontrols/StaffPickerButton.h"
#include "uilists/KRTableView.h"

#include <QAbstractItemModel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class StaffPicker : public StaffScreenTest
{
protected:
    void SetUp() override
    {
        StaffScreenTest::SetUp();
        administrator = logins->create(QStringLiteral("Ada Admin"), true);
        doctor = logins->create(QStringLiteral("Dr A"), false, true);
        ASSERT_TRUE(administrator.rowID && doctor.rowID);
        logInAs(administrator);
        button.reset(create<StaffPickerButton>(host.get()));
        button->move(20, 20);
        button->show();
    }
    void TearDown() override
    {
        button.reset();
        StaffScreenTest::TearDown();
    }

    // Whether the picker's list holds this test's staff member (the shared
    // picker may still show the rows of an earlier test's database).
    static bool lists(StaffPickerViewController *picker, qint32 rowID)
    {
        for (const auto &item : picker->staffListTableViewController()->items())
            if (item->rowID() == rowID)
                return true;
        return false;
    }

    // Opens the popover, lets the picker's list show its rows, and returns
    // the picker.
    StaffPickerViewController *open()
    {
        button->showPicker(button.get());
        // The shared popover outlives a test: it follows this one's server.
        follow(ShellUiHost::staffPickerPopoverController());
        StaffPickerViewController *picker =
            ShellUiHost::staffPickerPopoverController()->staffPickerViewController();
        EXPECT_TRUE(waitFor([&] { return picker->staffListTableViewController()->items().size() >= 2; }));
        return picker;
    }

    std::unique_ptr<StaffPickerButton> button;
    StaffLogins::Login administrator;
    StaffLogins::Login doctor;
};

TEST_F(StaffPicker, choosesClearsAndCancels)
{
    EXPECT_EQ(button->text(), "Select Staff");
    StaffPickerViewController *picker = open();
    picker->staffListTableViewController()->selectItemsWithRowIDs({doctor.rowID}, false);
    Screenshots::save(picker->view()->window(), "staff_picker");
    picker->accept(picker->staffListTableViewController()->view());
    EXPECT_EQ(button->currentStaffRowID(), doctor.rowID);
    ASSERT_TRUE(waitFor([&] { return button->text() == "Dr A"; }));

    // Reopened, it selects the current choice; cancel changes nothing.
    picker = open();
    ASSERT_TRUE(waitFor([&] { return picker->selectedStaff().has_value(); }));
    EXPECT_EQ(picker->selectedStaff()->rowID, doctor.rowID);
    picker->cancel(picker->cancelButton());
    EXPECT_EQ(button->currentStaffRowID(), doctor.rowID);

    // The none row clears the choice.
    picker = open();
    picker->selectNonePressed();
    EXPECT_FALSE(button->currentStaffRowID());
    EXPECT_EQ(button->text(), "Select Staff");

    // Without the none and cancel rows, both are hidden.
    button->setCanSelectNilValue(false);
    button->setCanCancelValue(false);
    picker = open();
    EXPECT_TRUE(picker->nilValueView()->isHidden());
    EXPECT_TRUE(picker->cancelView()->isHidden());
    picker->cancel();
}

// Presetting the current choice replaces the list's selection: a staff
// member the list does not show (unknown, or filtered out) selects no row, so
// accepting answers none, never the member chosen the time before.
TEST_F(StaffPicker, presettingAMemberNotListedLeavesNoRowSelected)
{
    StaffPickerViewController *picker = open();
    StaffPickerPopoverController *popover = ShellUiHost::staffPickerPopoverController();
    StaffListTableViewController *list = picker->staffListTableViewController();
    ASSERT_TRUE(waitFor([&] { return lists(picker, doctor.rowID) && lists(picker, administrator.rowID); }));
    picker->setShowOnlyDoctors(true);
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 1; }));
    const std::optional<qint64> notListed[] = {std::nullopt, qint64(987654), administrator.rowID};
    for (const std::optional<qint64> &rowID : notListed) {
        list->selectItemsWithRowIDs({doctor.rowID}, false);
        ASSERT_TRUE(popover->selectedStaff().has_value());
        popover->selectItemWithRowID(rowID);
        EXPECT_FALSE(popover->selectedStaff().has_value()) << rowID.value_or(-1);
    }
    popover->selectItemWithRowID(doctor.rowID);
    ASSERT_TRUE(popover->selectedStaff().has_value());
    EXPECT_EQ(popover->selectedStaff()->rowID, doctor.rowID);
    picker->setShowOnlyDoctors(false);
    picker->cancel();
}

// A picker lists the names alone: the logins are the staff screen's.
TEST_F(StaffPicker, showsTheNamesAlone)
{
    StaffPickerViewController *picker = open();
    EXPECT_EQ(picker->staffListTableViewController()->tableView()->model()->columnCount(), 1);
    picker->cancel();
}

// The search text finds staff members by the name the picker shows, without
// regard to case; a login, which the picker does not show, finds nobody.
TEST_F(StaffPicker, theSearchTextMatchesTheShownNameOnly)
{
    StaffPickerViewController *picker = open();
    StaffListTableViewController *list = picker->staffListTableViewController();
    ASSERT_TRUE(waitFor([&] { return lists(picker, doctor.rowID) && lists(picker, administrator.rowID); }));
    auto *field = list->view()->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    const struct
    {
        QString text;
        std::optional<qint32> found;
    } cases[] = {{QStringLiteral("dr a"), doctor.rowID},
                 {QStringLiteral("ADA"), administrator.rowID},
                 {doctor.userName, std::nullopt}};
    for (const auto &c : cases) {
        field->setText(c.text);
        const auto listed = [&] {
            QList<qint64> rowIDs;
            for (const auto &item : list->controllerArrangedObjects())
                rowIDs << item->rowID().value_or(0);
            return rowIDs;
        };
        const QList<qint64> expected = c.found ? QList<qint64> {*c.found} : QList<qint64> {};
        EXPECT_TRUE(waitFor([&] { return listed() == expected; })) << qPrintable(c.text);
    }
    field->clear();
    picker->cancel();
}

TEST_F(StaffPicker, titleFollowsTheRowAndTheListItsFilter)
{
    button->setCurrentStaffRowID(doctor.rowID);
    ASSERT_TRUE(waitFor([&] { return button->text() == "Dr A"; }));
    OtherWorkstation other(database());
    ASSERT_TRUE(
        other.exec(QStringLiteral("UPDATE staff SET label = NULL WHERE row_id = %1").arg(doctor.rowID)));
    ASSERT_TRUE(waitFor([&] { return button->text() == "name not set"; }));

    button->setShowOnlyDoctors(true);
    StaffPickerViewController *picker = open();
    for (const auto &item : picker->staffListTableViewController()->controllerArrangedObjects())
        EXPECT_TRUE(StaffListTableViewController::cast(item)->isDoctor().value_or(false));
    EXPECT_EQ(picker->staffListTableViewController()->controllerArrangedObjects().size(), 1);
    picker->cancel();

    // A data layer of another server clears the choice, without telling the
    // hosts, which would write the cleared choice into the record they edit.
    int changes = 0;
    QObject::connect(button.get(), &StaffPickerButton::currentStaffRowIDChanged, [&] { ++changes; });
    ASSERT_TRUE(logins->publishAs(source(), administrator, QStringLiteral("10.1.1.9:5434")));
    EXPECT_FALSE(button->currentStaffRowID());
    EXPECT_EQ(button->text(), "Select Staff");
    EXPECT_EQ(changes, 0);
}

} // namespace
