#include "contacts/ContactPermissions.h"

#include "ScriptedAlertPresenter.h"

#include "text/LocalizedStrings.h"

#include <gtest/gtest.h>

using Action = ContactPermissions::Action;

namespace {

class ContactPermissionsTest : public ::testing::Test
{
protected:
    void TearDown() override { ContactPermissions::setCheck({}); }

    static void grant(bool chartAccess, bool superuser)
    {
        ContactPermissions::setCheck(
            {[chartAccess] { return chartAccess; }, [superuser] { return superuser; }});
    }
};

TEST_F(ContactPermissionsTest, oneRuleForEveryActionAndNobodyUntilTheProgramSays)
{
    struct Case
    {
        bool chartAccess;
        bool superuser;
        Action action;
        bool allowed;
    };
    const Case cases[] = {
        {true, false, Action::Create, true},   {true, false, Action::Edit, true},
        {true, false, Action::Export, true},   {true, false, Action::Delete, false},
        {false, true, Action::Delete, true},   {false, false, Action::Edit, false},
        {false, false, Action::Create, false}, {false, false, Action::Export, false},
    };
    for (const Case &c : cases) {
        grant(c.chartAccess, c.superuser);
        EXPECT_EQ(ContactPermissions::isAllowed(c.action), c.allowed)
            << "chart access " << c.chartAccess << ", superuser " << c.superuser << ", action "
            << int(c.action);
    }

    ContactPermissions::setCheck({});
    for (Action action : {Action::Create, Action::Edit, Action::Export, Action::Delete})
        EXPECT_FALSE(ContactPermissions::isAllowed(action));
}

TEST_F(ContactPermissionsTest, aRefusalSaysWhyAndAnAllowedActionShowsNothing)
{
    ScriptedAlertPresenter alerts;
    grant(true, false);
    EXPECT_TRUE(ContactPermissions::checkOrAlert(Action::Edit));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(ContactPermissions::checkOrAlert(Action::Delete));
    ASSERT_EQ(alerts.alerts().size(), 1);
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    EXPECT_EQ(alerts.alerts().first().messageText, strings->invalidPermissionsTitle());
    EXPECT_EQ(alerts.alerts().first().informativeText, strings->invalidPermissionsToDeleteContacts());
}

} // namespace
