// Who may change who holds which permission, which login is which staff
// member and the logins themselves is decided by the server, whatever a
// client sends: a staff member with a plain SQL client and his own login
// gets no further than the program would let him.

#include "StaffLogins.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Gives each test three fresh logins: one holding the administrator grant and two plain ones. The
// helper sits behind a pointer because it needs database(), which is used only once the base class
// has been set up, and because TearDown must be able to destroy it at a chosen moment.
class StaffLoginRights : public CorvanTest::DatabaseTest
{
protected:
    void SetUp() override
    {
        CorvanTest::DatabaseTest::SetUp();
        logins = std::make_unique<StaffLogins>(database());
        administrator = logins->create(QStringLiteral("Ada Admin"), true);
        clerk = logins->create(QStringLiteral("Carl Clerk"));
        colleague = logins->create(QStringLiteral("Cora Colleague"));
        // create() fills in rowID only after the role, the person row and the staff row exist, so
        // a nonzero value vouches for all three. A fatal failure here keeps the test body from
        // running with half a set of logins.
        ASSERT_TRUE(administrator.rowID && clerk.rowID && colleague.rowID);
    }
    // The destructor of StaffLogins still runs SQL through database(), so it has to happen here,
    // while the fixture is alive. Connections opened in a test body are locals and are gone by
    // then.
    void TearDown() override { logins.reset(); }

    std::unique_ptr<StaffLogins> logins;
    StaffLogins::Login administrator;
    StaffLogins::Login clerk;
    StaffLogins::Login colleague;
};

// Runs every case twice, first as the clerk, who must be refused each time, then as the
// administrator, whose result must match the table in both directions: an unexpected success fails
// just as an unexpected refusal does.
TEST_F(StaffLoginRights, onlyAnAdministratorChangesGrantsLoginsAndOtherPasswords)
{
    // Each change as the login would type it; {self} is the login running
    // it, {other} the colleague.
    struct Case
    {
        // Completes the failure messages, as in "a staff member without rights could create a
        // login", so it is worded as a bare verb phrase.
        const char *what;
        const char *sql;
        // Expected result for the administrator only. The clerk needs no such field, as no case
        // may succeed for him.
        bool administratorMay;
    };
    // A refusal has to show up as an SQL error or as a single false. An UPDATE or DELETE that
    // merely matches no rows counts as success in statementSucceeds, so a rule that silently hid
    // the rows would fail the clerk's half. Run by the administrator, "move a grant to itself"
    // sets staff_id to the value it already has and must still be refused.
    const Case cases[] = {
        {"grant itself a permission",
         "INSERT INTO staff_permission (staff_id, permission_id) SELECT {self}, row_id FROM permission WHERE "
         "tag = 18",
         true},
        // (An administrator holds it already, and a grant is held once.)
        {"grant itself the administrator permission",
         "INSERT INTO staff_permission (staff_id, permission_id) SELECT {self}, row_id FROM permission WHERE "
         "tag = 1",
         false},
        {"grant a colleague a permission",
         "INSERT INTO staff_permission (staff_id, permission_id) SELECT {other}, row_id FROM permission "
         "WHERE tag = 18",
         true},
        {"withdraw the administrator's grant", "DELETE FROM staff_permission WHERE staff_id = {admin}", true},
        {"move a grant to itself", "UPDATE staff_permission SET staff_id = {self} WHERE staff_id = {admin}",
         false},
        {"rename a permission", "UPDATE permission SET name = name || '_x' WHERE tag = 18", false},
        {"add a permission", "INSERT INTO permission (tag, name, order_num) VALUES (99, 'x', 99)", false},
        {"rename a colleague's login", "UPDATE staff SET user_name = 'taken_over' WHERE row_id = {other}",
         true},
        {"take over the built-in account", "UPDATE staff SET user_name = 'taken_over' WHERE row_id = 1",
         true},
        {"reset a colleague's password", "SELECT set_user_password('{otherLogin}', 'Another-pw-1')", true},
        {"disable a colleague's login", "SELECT set_user_is_active('{otherLogin}', false)", true},
        {"create a login", "SELECT create_user('{newLogin}', 'A-password-1')", true},
        {"change a role directly", "ALTER ROLE \"{otherLogin}\" PASSWORD 'Another-pw-1'", false},
        {"make itself a superuser", "ALTER ROLE \"{selfLogin}\" SUPERUSER", false},
    };
    // The closing brace belongs to each placeholder, so "{self}" never matches inside
    // "{selfLogin}" and the order of the replacements does not matter. newUserName runs on every
    // call, even when the statement has no "{newLogin}", so the clerk's and the administrator's
    // attempts to create a login use different names.
    const auto statementFor = [&](const Case &c, const StaffLogins::Login &self) {
        return QString::fromUtf8(c.sql)
            .replace(QStringLiteral("{selfLogin}"), self.userName)
            .replace(QStringLiteral("{self}"), QString::number(self.rowID))
            .replace(QStringLiteral("{otherLogin}"), colleague.userName)
            .replace(QStringLiteral("{other}"), QString::number(colleague.rowID))
            .replace(QStringLiteral("{admin}"), QString::number(administrator.rowID))
            .replace(QStringLiteral("{newLogin}"), logins->newUserName(QStringLiteral("n")));
    };
    QString error;
    CorvanTest::Connection asClerk = logins->connect(clerk, &error);
    ASSERT_TRUE(asClerk) << qPrintable(error);
    CorvanTest::Connection asAdministrator = logins->connect(administrator, &error);
    ASSERT_TRUE(asAdministrator) << qPrintable(error);
    for (const Case &c : cases) {
        // Each change runs in a transaction that is rolled back, so the
        // cases do not build on one another.
        ASSERT_TRUE(statementSucceeds(asClerk.get(), QStringLiteral("BEGIN")));
        QString message;
        EXPECT_FALSE(statementSucceeds(asClerk.get(), statementFor(c, clerk), &message))
            << "a staff member without rights could " << c.what;
        // After an error PostgreSQL refuses further statements until the transaction ends, so
        // without this the BEGIN of the next case would fail.
        statementSucceeds(asClerk.get(), QStringLiteral("ROLLBACK"));

        ASSERT_TRUE(statementSucceeds(asAdministrator.get(), QStringLiteral("BEGIN")));
        EXPECT_EQ(statementSucceeds(asAdministrator.get(), statementFor(c, administrator), &message),
                  c.administratorMay)
            << "an administrator's attempt to " << c.what << ": " << qPrintable(message);
        // Matters most after a success: a lasting "withdraw the administrator's grant" would leave
        // the later cases running without the right they are meant to show.
        statementSucceeds(asAdministrator.get(), QStringLiteral("ROLLBACK"));
    }
    // Nothing of the clerk's attempts is left.
    EXPECT_EQ(
        database().scalar(
            QStringLiteral("SELECT count(*) FROM staff_permission WHERE staff_id = %1").arg(clerk.rowID)),
        QStringLiteral("0"));
    // The colleague's first password still works, so neither the password reset nor the disabling
    // outlived its rollback.
    EXPECT_TRUE(logins->connect(colleague));
}

TEST_F(StaffLoginRights, everyLoginSetsItsOwnPasswordAndAnAdministratorResetsOthers)
{
    CorvanTest::Connection asClerk = logins->connect(clerk);
    ASSERT_TRUE(asClerk);
    EXPECT_TRUE(statementSucceeds(
        asClerk.get(),
        QStringLiteral("SELECT set_user_password('%1', 'Clerk-new-pw-2')").arg(clerk.userName)));
    // The Login struct keeps the password it was created with, which is now the old one. Its
    // refusal also shows that the server really checks passwords; one that let everybody in would
    // fail here.
    EXPECT_FALSE(logins->connect(clerk.userName, clerk.password));
    EXPECT_TRUE(logins->connect(clerk.userName, QStringLiteral("Clerk-new-pw-2")));

    CorvanTest::Connection asAdministrator = logins->connect(administrator);
    ASSERT_TRUE(asAdministrator);
    // The administrator supplies only the user name and the new password, not the colleague's old
    // one.
    EXPECT_TRUE(statementSucceeds(
        asAdministrator.get(),
        QStringLiteral("SELECT set_user_password('%1', 'Reset-by-admin-3')").arg(colleague.userName)));
    EXPECT_TRUE(logins->connect(colleague.userName, QStringLiteral("Reset-by-admin-3")));
}

TEST_F(StaffLoginRights, aDeactivatedLoginCannotConnectUntilRestored)
{
    CorvanTest::Connection asAdministrator = logins->connect(administrator);
    ASSERT_TRUE(asAdministrator);
    // Works through the administrator's open session. An error and an answer of false both come
    // back as false, so the assertions below stop the test if the switch did not take effect.
    const auto setActive = [&](bool active) {
        return statementSucceeds(
            asAdministrator.get(),
            QStringLiteral("SELECT set_user_is_active('%1', %2)")
                .arg(colleague.userName, active ? QStringLiteral("true") : QStringLiteral("false")));
    };
    ASSERT_TRUE(setActive(false));
    QString error;
    EXPECT_FALSE(logins->connect(colleague, &error));
    // Pins down the reason: a wrong password or an unreachable server would also refuse the
    // connection, but with another text. The match needs a server that reports in English.
    EXPECT_TRUE(error.contains(QStringLiteral("not permitted to log in"))) << qPrintable(error);
    ASSERT_TRUE(setActive(true));
    // The same credentials work again, so deactivating leaves the password as it was.
    EXPECT_TRUE(logins->connect(colleague, &error)) << qPrintable(error);
}

} // namespace
