// Staff, permission, shortcut and database-login queries on the real server:
// the staff list with its administrator mark, the permission table of one
// staff member, the logged-in user's staff row, shortcuts without group, and
// the login queries with their secret parameters.

#include "QueriesTest.h"

#include "PgRows.h"

#include "access/CorvanPermissionResult.h"
#include "access/CorvanPracticeDataResult.h"
#include "access/CorvanStaffResult.h"
#include "results/CorvanCreateDatabaseUserResult.h"
#include "results/CorvanPermissionsTableDataResult.h"
#include "results/CorvanSetDatabaseUserResult.h"
#include "results/CorvanSetPasswordForDatabaseUserResult.h"
#include "results/CorvanShortcutSummaryQueryResult.h"
#include "results/CorvanStaffInformationForCurrentUserResult.h"
#include "results/CorvanStaffListTableViewDataResult.h"
#include "support/TypeOid.h"

#include <QMap>
#include <QRandomGenerator>

namespace {

// The tests compare whole lists, such as the complete staff list, so staff or shortcuts left
// behind by another test would make them fail.
class StaffQueriesTest : public FreshDatabaseQueriesTest
{
protected:
    // A staff member (person and staff row) labelled as given.
    static int staffMember(const QString &label)
    {
        // The label goes straight into the SQL text, so it must not contain an apostrophe.
        // RETURNING hands back the ID that the server chose.
        const int rowID =
            scalar(QStringLiteral(
                       "INSERT INTO person (name_first, name_last) VALUES ('F', '%1') RETURNING row_id")
                       .arg(label))
                .toInt();
        // The staff row takes the person's row ID as its own. Both places marked %1 are filled by
        // the first arg(), so person 12 gets staff row 12 and the user name user_12.
        exec(QStringLiteral("INSERT INTO staff (row_id, label, user_name) VALUES (%1, '%2', 'user_%1')")
                 .arg(rowID)
                 .arg(label));
        return rowID;
    }
    static void grant(int staff, const char *permission)
    {
        // The permission is looked up by name. A name that is not in the table inserts no row and
        // raises no error, so a misspelling only shows in the expectations that follow.
        exec(QStringLiteral("INSERT INTO staff_permission (staff_id, permission_id) "
                            "SELECT %1, row_id FROM permission WHERE name = '%2'")
                 .arg(staff)
                 .arg(QLatin1String(permission)));
    }
};

TEST_F(StaffQueriesTest, theStaffListMarksAdministratorsAndLeavesOutTheOffice)
{
    // Without a grant there is no administrator to list, even though staff row 1 already exists.
    EXPECT_TRUE(rows<CorvanStaffResult>(queries().staffRowsWithSuperuserPermission()).isEmpty());

    const int admin = staffMember(QStringLiteral("Admin")), clerk = staffMember(QStringLiteral("Clerk"));
    grant(admin, "administrator");
    grant(clerk, "office_billing");

    // A list per staff member, not a single mark: a staff member returned twice would give {1, 1}
    // and fail the comparison instead of overwriting the first entry.
    QMap<int, QList<int>> marks;
    for (const auto &row : rows<CorvanStaffListTableViewDataResult>(queries().staffListTableViewData())) {
        // This must be an ASSERT, because the row ID is dereferenced below.
        ASSERT_TRUE(row->staff.rowID.has_value());
        EXPECT_EQ(row->person.rowID, row->staff.rowID) << "each value in its own record";
        EXPECT_EQ(row->person.nameLast, row->staff.label);
        // -1 stands for a missing mark, so a null cannot pass for the 0 of a staff member who is
        // no administrator.
        marks[*row->staff.rowID].append(row->isAdministrator.value_or(-1));
    }
    // The comparison is exact, so it also proves that staff row 1, the office, is not in the list.
    // The clerk has a permission, but not the administrator's, and is marked 0.
    EXPECT_EQ(marks, (QMap<int, QList<int>> {{admin, {1}}, {clerk, {0}}}));

    const auto superusers = rows<CorvanStaffResult>(queries().staffRowsWithSuperuserPermission());
    ASSERT_EQ(superusers.size(), 1);
    for (const auto &row : superusers)
        EXPECT_EQ(row->staff()->rowID, admin);

    // Row 1 is found by its person row, like any other staff member.
    EXPECT_EQ(recordIds<CorvanStaffResult>(queries().staffRowsWithPersonID(1)), QList<int> {1});
    // The user name is the one staffMember() built from the row ID.
    EXPECT_EQ(
        recordIds<CorvanStaffResult>(queries().staffRowsWithUserName(QStringLiteral("user_%1").arg(clerk))),
        QList<int> {clerk});
}

TEST_F(StaffQueriesTest, permissionsOfOneStaffMemberLeaveOutTheInventoryPermission)
{
    const int clerk = staffMember(QStringLiteral("Perm"));
    grant(clerk, "office_billing");
    grant(clerk, "office_inventory");
    // The expected length is counted on the server, so the test holds however many permissions the
    // schema installs.
    const int listed =
        scalar(QStringLiteral("SELECT count(*) FROM permission WHERE name != 'office_inventory'")).toInt();

    // The clerk was granted two permissions, but the inventory one is left out, so one row
    // remains.
    const auto granted = rows<CorvanPermissionResult>(queries().permissionRowsWithStaffID(clerk));
    ASSERT_EQ(granted.size(), 1);
    EXPECT_EQ(granted[0]->permission()->name, QStringLiteral("office_billing"));
    const auto superuser = rows<CorvanPermissionResult>(queries().permissionWithTag(1));
    ASSERT_EQ(superuser.size(), 1);
    EXPECT_EQ(superuser[0]->permission()->name, QStringLiteral("administrator"));

    // One row per listed permission, each with the staff member; the two
    // row-ID copies are filled beside the records' own row IDs.
    const auto table =
        rows<CorvanPermissionsTableDataResult>(queries().permissionsTableDataWithStaffID(clerk));
    // The table has a row for each listed permission, granted or not, so its length does not
    // depend on the clerk's grants.
    ASSERT_EQ(table.size(), listed);
    int grants = 0;
    for (const auto &row : table) {
        EXPECT_NE(row->permission.name, QStringLiteral("office_inventory"));
        EXPECT_EQ(row->staff.rowID, clerk);
        EXPECT_EQ(row->staff.label, QStringLiteral("Perm"));
        EXPECT_EQ(row->staffRowID, clerk);
        EXPECT_EQ(row->permissionRowID, row->permission.rowID);
        // The staffPermission part is filled only where a grant exists; elsewhere its row ID must
        // be empty too.
        if (row->staffPermission.staffID) {
            ++grants;
            EXPECT_EQ(row->staffPermission.permissionID, row->permission.rowID);
            EXPECT_EQ(row->permission.name, QStringLiteral("office_billing"));
        } else {
            EXPECT_FALSE(row->staffPermission.rowID.has_value());
        }
    }
    // Without this count the loop would also pass if no row carried a grant. The inventory grant
    // must not raise it to 2.
    EXPECT_EQ(grants, 1);
    // An unknown staff member gives no rows at all, not a table of ungranted permissions.
    EXPECT_TRUE(
        rows<CorvanPermissionsTableDataResult>(queries().permissionsTableDataWithStaffID(999999)).isEmpty());
}

TEST_F(StaffQueriesTest, theLoggedInUserShortcutsAndThePracticeRecord)
{
    // The suite connects as the user that installed the schema: staff row 1.
    exec(QStringLiteral("UPDATE person SET name_first = 'Ada', name_last = 'Office' WHERE row_id = 1"));
    const auto current =
        rows<CorvanStaffInformationForCurrentUserResult>(queries().staffInformationForCurrentUser());
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current[0]->staff.rowID, 1);
    EXPECT_EQ(current[0]->person.nameFirst, QStringLiteral("Ada"));
    EXPECT_EQ(current[0]->person.nameLast, QStringLiteral("Office"));
    EXPECT_FALSE(current[0]->person.rowID.has_value()) << "only the two names of the person";

    // The last INSERT makes one shortcut per existing group, so 'hi' appears once only because
    // 'Letters' is the sole group. 'sig' names no group.
    exec(QStringLiteral("INSERT INTO shortcut_group (label) VALUES ('Letters');"
                        "INSERT INTO shortcut (label, text_template) VALUES ('sig', 'Kind regards');"
                        "INSERT INTO shortcut (label, text_template, group_id) "
                        "SELECT 'hi', 'Dear', row_id FROM shortcut_group"));
    // The value stays optional so that a shortcut without a group differs from one whose group has
    // an empty label.
    QMap<QString, std::optional<QString>> groups;
    for (const auto &row : rows<CorvanShortcutSummaryQueryResult>(queries().shortcutSummaryQuery()))
        groups.insert(row->shortcut.label.value_or(QString()), row->shortcutGroup.label);
    EXPECT_EQ(groups, (QMap<QString, std::optional<QString>> {{"hi", QStringLiteral("Letters")},
                                                              {"sig", std::nullopt}}));

    const auto practice = rows<CorvanPracticeDataResult>(queries().practiceDataForCompatibilityChecking());
    ASSERT_EQ(practice.size(), 1);
    EXPECT_EQ(practice[0]->practiceData()->protocolVersion, 1);
    EXPECT_FALSE(practice[0]->practiceData()->databaseUUID.has_value());
}

TEST_F(StaffQueriesTest, loginQueriesSendPasswordsAsMaskedParametersOnly)
{
    // The random suffix keeps runs that share a server from meeting on one role name. The name
    // holds only letters, digits and underscores, so it can be put into the SQL literals below as
    // it is.
    const QString user = QStringLiteral("test_login_%1").arg(QRandomGenerator::global()->bounded(1u << 30));
    // The space and the apostrophes would break a statement that had the password pasted into its
    // text.
    const QString password = QStringLiteral("s3cret 'pw'");
    // Logins are the cluster's: drop this one however the test ends.
    const struct DropRole
    {
        QString user;
        ~DropRole()
        {
            CorvanTest::Connection installer = database().connect();
            PgRows::Result drop = PgRows::exec(
                installer.get(), QStringLiteral("SELECT format('DROP ROLE IF EXISTS %I', $1::text)"),
                {{user, TypeOid::Text}});
            // The text built above is run as a statement of its own; the Result wrapper frees what
            // PQexec returns.
            if (PgRows::succeeded(drop))
                PgRows::Result(PQexec(installer.get(), PQgetvalue(drop.get(), 0, 0)));
        }
    } dropRole {user};

    const std::shared_ptr<QDQuery> create = queries().createDatabaseUserWithName(user, password);
    // The SQL text holds placeholders only; name and password travel beside it, and of the two
    // only the password is marked sensitive.
    EXPECT_EQ(create->sqlWithTokens(), QStringLiteral("SELECT create_user($1, $2)\n"));
    ASSERT_EQ(create->paramObjectValues().size(), 2);
    EXPECT_FALSE(create->paramObjectValues()[0].sensitive());
    EXPECT_TRUE(create->paramObjectValues()[1].sensitive());
    EXPECT_TRUE(create->affectedByTableNames().isEmpty());
    const auto created = rows<CorvanCreateDatabaseUserResult>(create);
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0]->createUser, true);

    // Only a staff member's login is managed.
    const std::shared_ptr<QDQuery> deactivate = queries().setDatabaseUserWithActiveStatus(false, user);
    // The status is the first parameter, as in the method's arguments.
    EXPECT_EQ(deactivate->paramObjectValues()[0].typeOid(), TypeOid::Bool);
    const auto refused = rows<CorvanSetDatabaseUserResult>(deactivate);
    ASSERT_EQ(refused.size(), 1);
    // The role exists by now, but no staff row carries its user name. The refusal arrives as a row
    // holding false, not as a failed query.
    EXPECT_EQ(refused[0]->setUserIsActive, false);
    staffMember(QStringLiteral("Login"));
    // staffMember() set a user name of the form user_ID; replacing it with the role's name ties
    // the login to a staff member, so the same call now succeeds.
    exec(QStringLiteral("UPDATE staff SET user_name = '%1' WHERE label = 'Login'").arg(user));

    // The status comes first in the selector, the user name first in the call.
    const auto set =
        rows<CorvanSetDatabaseUserResult>(queries().setDatabaseUserWithActiveStatus(false, user));
    ASSERT_EQ(set.size(), 1);
    EXPECT_EQ(set[0]->setUserIsActive, true);
    // The role itself is read back, since the returned true alone would not show that the login
    // was switched off.
    EXPECT_EQ(scalar(QStringLiteral("SELECT rolcanlogin FROM pg_roles WHERE rolname = '%1'").arg(user)),
              QStringLiteral("f"));

    const std::shared_ptr<QDQuery> change =
        queries().setPasswordForDatabaseUserWithName(user, QStringLiteral("n3w"));
    EXPECT_TRUE(change->paramObjectValues()[1].sensitive());
    const auto changed = rows<CorvanSetPasswordForDatabaseUserResult>(change);
    ASSERT_EQ(changed.size(), 1);
    // The password can be changed although the login was deactivated just before.
    EXPECT_EQ(changed[0]->setUserPassword, true);
}

} // namespace
