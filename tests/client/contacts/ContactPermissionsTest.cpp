// The one rule of who may change contacts: creating, editing and dragging
// out need the patient charts, deleting and exporting an administrator, and nothing is
// allowed without a logged-in staff member or before the program says who
// is logged in.

#include "contacts/ContactPermissions.h"
#include "ContactsTestHost.h"
#include "ScriptedAlertPresenter.h"

#include <gtest/gtest.h>

namespace {

using ContactPermissions::Action;
using ContactPermissions::Rights;

TEST(ContactPermissions, eachActionNeedsItsRight)
{
    struct Case
    {
        Rights rights;
        bool create, edit, remove, exportData, dragOut;
    };
    const Case cases[] = {
        {{false, true, true}, false, false, false, false, false}, // nobody logged in
        {{true, false, false}, false, false, false, false, false},
        {{true, false, true}, true, true, false, false, true}, // charts only
        {{true, true, false}, true, true, true, true, true}, // administrator
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ContactPermissions::allows(c.rights, Action::Create), c.create);
        EXPECT_EQ(ContactPermissions::allows(c.rights, Action::Edit), c.edit);
        EXPECT_EQ(ContactPermissions::allows(c.rights, Action::Delete), c.remove);
        EXPECT_EQ(ContactPermissions::allows(c.rights, Action::Export), c.exportData);
        EXPECT_EQ(ContactPermissions::allows(c.rights, Action::DragOut), c.dragOut);
    }
}

TEST(ContactPermissions, refusesAndSaysWhyUntilTheProgramNamesTheRights)
{
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(ContactPermissions::checkAndAlert(Action::Delete));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, "Invalid Permissions");
    EXPECT_TRUE(alerts.alerts()[0].informativeText.contains("delete contacts"));

    ContactsTestHost rights(Rights {true, false, true});
    EXPECT_TRUE(ContactPermissions::checkAndAlert(Action::Create));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(ContactPermissions::checkAndAlert(Action::Export));
    EXPECT_EQ(alerts.alerts().size(), 2);
}

} // namespace
