// Staff logins on the real server, as the client and as a hostile user would
// use them: the rights of the staff group walked over the whole catalogue,
// the practice read and written through the framework as an ordinary staff
// login, the blob transfer as one, an administrator managing logins and
// permissions, and the superuser rule of the client's permission model
// that the database applies to every change of who administers the office:
// a staff login cannot make itself administrator, take over another staff
// row or use the role functions, and in an office without administrator
// only one of two workstations becomes the first one.

#include "EngineTestSupport.h"
#include "PgRows.h"
#include "SchemaFixture.h"
#include "StaffLogins.h"
#include "TestDatabase.h"

#include "access/CorvanPermissionResult.h"
#include "access/CorvanPracticeDataResult.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobTransferOperation.h"
#include "database/QDQuery.h"
#include "database/QDSession.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPracticeData.h"
#include "records/CorvanStaff.h"
#include "records/CorvanStaffHoliday.h"
#include "records/CorvanStaffPermission.h"
#include "results/CorvanCreateDatabaseUserResult.h"
#include "results/CorvanSetDatabaseUserResult.h"
#include "results/CorvanSetPasswordForDatabaseUserResult.h"
#include "results/CorvanStaffInformationForCurrentUserResult.h"
#include "support/QDError.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <memory>
#include <vector>

// Readable failure messages (SchemaTest.cpp).
void PrintTo(const QString &text, std::ostream *out);

namespace {

using CorvanTest::Connection;

// --- What the staff group is meant to hold -----------------------------------

const QString AllRows = QStringLiteral("SELECT,INSERT,UPDATE,DELETE");

// Tables whose rights differ from the client's full row access (AllRows).
const QMap<QString, QString> &tableRights()
{
    static const QMap<QString, QString> rights {
        {QStringLiteral("permission"), QStringLiteral("SELECT")},
        {QStringLiteral("staff_permission"), QStringLiteral("SELECT,INSERT,DELETE")},
        {QStringLiteral("practice_data"), QStringLiteral("SELECT")},
    };
    return rights;
}

// Columns that the staff group may update in a table it may not update
// whole ("table.column").
const QSet<QString> &columnUpdates()
{
    static const QSet<QString> columns {QStringLiteral("practice_data.installation_uuid"),
                                        QStringLiteral("practice_data.templates_plist_blob_id"),
                                        QStringLiteral("practice_data.template_plist_last_check")};
    return columns;
}

// Sequences and the rights the staff group holds on them; every other
// sequence (those of the identity columns) none.
const QMap<QString, QString> &sequenceRights()
{
    static const QMap<QString, QString> rights {{QStringLiteral("blob_row_id_seq"), QStringLiteral("USAGE")}};
    return rights;
}

// The functions a client calls: the blob transfer's, the named queries' and
// the staff logins'.
const QSet<QString> &clientFunctions()
{
    static const QSet<QString> functions {
        QStringLiteral("next_blob_id()"),
        QStringLiteral("lock_blob(integer)"),
        QStringLiteral("unlock_blob(integer)"),
        QStringLiteral("fslo_create(integer,text)"),
        QStringLiteral("fslo_append(integer,bytea)"),
        QStringLiteral("fslo_read(integer,bigint,bigint)"),
        QStringLiteral("fslo_size(integer)"),
        QStringLiteral("fslo_unlink(integer)"),
        QStringLiteral("make_timestamp(date,integer)"),
        QStringLiteral("like_prefix_lower(text)"),
        QStringLiteral("like_prefix_upper(text)"),
        QStringLiteral("find_schedule_holes(integer[],date,date,integer,integer,integer)"),
        QStringLiteral("create_user(text,text)"),
        QStringLiteral("set_user_password(text,text)"),
        QStringLiteral("set_user_is_active(text,boolean)"),
    };
    return functions;
}

// Functions that everybody runs: those in an index expression, which every
// writer of the table evaluates.
const QSet<QString> &everybodysFunctions()
{
    static const QSet<QString> functions {QStringLiteral("eliminate_accents(text)")};
    return functions;
}

// Functions that no staff login runs: the blob clean-ups of the server
// utility's backup, and the helpers that only other functions call. (The
// trigger functions, which only triggers call, are recognised by their
// type.)
const QSet<QString> &ownersFunctions()
{
    static const QSet<QString> functions {
        QStringLiteral("delete_orphaned_blobs()"),
        QStringLiteral("unlink_orphaned_fslos()"),
        QStringLiteral("corvan_caller_is_superuser()"),
        QStringLiteral("corvan_office_has_administrator()"),
        QStringLiteral("corvan_is_staff_login(text)"),
        QStringLiteral("corvan_caller_has_permission(integer)"),
        QStringLiteral("corvan_caller_has_any_permission(text[])"),
        QStringLiteral("corvan_is_password_verifier(text)"),
        QStringLiteral("corvan_password_is_strong(text)"),
        QStringLiteral("corvan_office_enforces_strong_passwords()"),
        QStringLiteral("corvan_office_refuses_password(text)"),
    };
    return functions;
}

// The libpq helpers and the fixture: StaffLogins.h.

using namespace StaffLogins;
// (Not the result classes' template of the same name.)
using Result = PgRows::Result;

// A named query run once on the data layer's main session, its rows as
// their class.
template<class R> QList<std::shared_ptr<R>> rows(const std::shared_ptr<QDQuery> &query)
{
    QDError error;
    const std::optional<QDResultList> results = query->executeWithDefaultSessionUsingError(&error);
    EXPECT_TRUE(results.has_value()) << error.description().toStdString();
    QList<std::shared_ptr<R>> out;
    for (const std::shared_ptr<QDResult> &result : results.value_or(QDResultList()))
        out.append(std::dynamic_pointer_cast<R>(result));
    return out;
}

// Each scenario gets a database of its own.
class StaffRightsCatalogueTest : public StaffRightsTest
{
};
class OrdinaryStaffTest : public StaffRightsTest
{
};
class HostileStaffTest : public StaffRightsTest
{
};
class AdministratorTest : public StaffRightsTest
{
};
class OfficeWithoutAdministratorTest : public StaffRightsTest
{
};

// --- The catalogue -----------------------------------------------------------

TEST_F(StaffRightsCatalogueTest, everyTableSequenceAndFunctionGivesStaffExactlyTheIntendedRights)
{
    const QString privileges =
        QStringLiteral("concat_ws(',', CASE WHEN has_%1_privilege(%2, c.oid, 'SELECT') THEN 'SELECT' END, "
                       "CASE WHEN has_%1_privilege(%2, c.oid, 'INSERT') THEN 'INSERT' END, "
                       "CASE WHEN has_%1_privilege(%2, c.oid, 'UPDATE') THEN 'UPDATE' END, "
                       "CASE WHEN has_%1_privilege(%2, c.oid, 'DELETE') THEN 'DELETE' END, "
                       "CASE WHEN has_%1_privilege(%2, c.oid, 'TRUNCATE') THEN 'TRUNCATE' END, "
                       "CASE WHEN has_%1_privilege(%2, c.oid, 'REFERENCES') THEN 'REFERENCES' END, "
                       "CASE WHEN has_%1_privilege(%2, c.oid, 'TRIGGER') THEN 'TRIGGER' END)");
    // Tables (and anything else that holds rows).
    const QStringList tables =
        rowsOf(installer(),
               QStringLiteral(
                   "SELECT c.relname, %1, %2 FROM pg_class c "
                   "WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                   "ORDER BY 1")
                   .arg(privileges.arg(QStringLiteral("table"), QStringLiteral("'corvan_staff'")),
                        privileges.arg(QStringLiteral("table"), QStringLiteral("'public'"))));
    EXPECT_EQ(tables.size(), 89);
    QSet<QString> exceptionsSeen;
    for (const QString &row : tables) {
        const QStringList cells = row.split(QLatin1Char('|'));
        const QString &table = cells[0];
        EXPECT_EQ(cells[1], tableRights().value(table, AllRows)) << "staff on table " << table.toStdString();
        EXPECT_EQ(cells[2], QString()) << "everybody on table " << table.toStdString();
        if (tableRights().contains(table))
            exceptionsSeen.insert(table);
    }
    EXPECT_EQ(exceptionsSeen.size(), tableRights().size()) << "a table of the exceptions is gone";

    // Column rights: only the practice record's three columns.
    const QStringList columns = rowsOf(
        installer(),
        QStringLiteral(
            "SELECT c.relname || '.' || a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
            "WHERE c.relnamespace = 'public'::regnamespace AND a.attnum > 0 AND NOT a.attisdropped "
            "AND has_column_privilege('corvan_staff', a.attrelid, a.attnum, 'UPDATE') "
            "AND NOT has_table_privilege('corvan_staff', a.attrelid, 'UPDATE')"));
    EXPECT_EQ(QSet<QString>(columns.cbegin(), columns.cend()), columnUpdates());
    EXPECT_EQ(rowsOf(installer(),
                     QStringLiteral("SELECT c.relname || '.' || a.attname FROM pg_attribute a "
                                    "JOIN pg_class c ON c.oid = a.attrelid "
                                    "WHERE c.relnamespace = 'public'::regnamespace AND a.attnum > 0 "
                                    "AND (has_column_privilege('public', a.attrelid, a.attnum, 'SELECT') "
                                    "OR has_column_privilege('public', a.attrelid, a.attnum, 'UPDATE') "
                                    "OR has_column_privilege('public', a.attrelid, a.attnum, 'INSERT'))")),
              QStringList());

    // Sequences.
    const QString sequencePrivileges = QStringLiteral(
        "concat_ws(',', CASE WHEN has_sequence_privilege(%1, c.oid, 'USAGE') THEN 'USAGE' END, "
        "CASE WHEN has_sequence_privilege(%1, c.oid, 'SELECT') THEN 'SELECT' END, "
        "CASE WHEN has_sequence_privilege(%1, c.oid, 'UPDATE') THEN 'UPDATE' END)");
    const QStringList sequences =
        rowsOf(installer(),
               QStringLiteral("SELECT c.relname, %1, %2 FROM pg_class c "
                              "WHERE c.relnamespace = 'public'::regnamespace AND c.relkind = 'S' ORDER BY 1")
                   .arg(sequencePrivileges.arg(QStringLiteral("'corvan_staff'")),
                        sequencePrivileges.arg(QStringLiteral("'public'"))));
    EXPECT_GT(sequences.size(), 50) << "the identity columns' sequences";
    for (const QString &row : sequences) {
        const QStringList cells = row.split(QLatin1Char('|'));
        EXPECT_EQ(cells[1], sequenceRights().value(cells[0]))
            << "staff on sequence " << cells[0].toStdString();
        EXPECT_EQ(cells[2], QString()) << "everybody on sequence " << cells[0].toStdString();
    }

    // Functions, except those of extensions (pg_trgm's, the server's own).
    const QStringList functions = rowsOf(
        installer(),
        QStringLiteral("SELECT p.oid::regprocedure::text, p.prorettype = 'trigger'::regtype, "
                       "has_function_privilege('corvan_staff', p.oid, 'EXECUTE'), "
                       "has_function_privilege('public', p.oid, 'EXECUTE') "
                       "FROM pg_proc p WHERE p.pronamespace = 'public'::regnamespace "
                       "AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass "
                       "AND d.objid = p.oid AND d.deptype = 'e') ORDER BY 1"));
    QSet<QString> named;
    int triggerFunctions = 0;
    for (const QString &row : functions) {
        const QStringList cells = row.split(QLatin1Char('|'));
        const QString &function = cells[0];
        const bool trigger = cells[1] == QLatin1String("t"), staff = cells[2] == QLatin1String("t"),
                   everybody = cells[3] == QLatin1String("t");
        const std::string name = function.toStdString();
        if (clientFunctions().contains(function)) {
            EXPECT_TRUE(staff) << name;
            EXPECT_FALSE(everybody) << name;
        } else if (everybodysFunctions().contains(function)) {
            EXPECT_TRUE(everybody) << name;
        } else if (trigger || ownersFunctions().contains(function)) {
            EXPECT_FALSE(staff) << name;
            EXPECT_FALSE(everybody) << name;
            triggerFunctions += trigger ? 1 : 0;
        } else {
            ADD_FAILURE() << name
                          << " is nobody's yet: grant it in resources/database/sql/900-staff-rights.sql when "
                             "the client calls it, and name it in this test's lists either way";
        }
        named.insert(function);
    }
    for (const QSet<QString> *list : {&clientFunctions(), &everybodysFunctions(), &ownersFunctions()}) {
        for (const QString &function : *list)
            EXPECT_TRUE(named.contains(function))
                << function.toStdString() << " is listed but does not exist";
    }
    EXPECT_GT(triggerFunctions, 25) << "the author columns' and the notification's trigger functions";

    // Functions that run as their owner fix their search path, so a caller's
    // objects never stand in for the ones they mean.
    EXPECT_EQ(
        rowsOf(installer(), QStringLiteral("SELECT p.oid::regprocedure FROM pg_proc p "
                                           "WHERE p.pronamespace = 'public'::regnamespace AND p.prosecdef "
                                           "AND NOT EXISTS (SELECT 1 FROM unnest(p.proconfig) c "
                                           "WHERE c LIKE 'search\\_path=%')")),
        QStringList());

    // Rights go to nobody but the staff group (and everybody, checked above).
    EXPECT_EQ(
        rowsOf(installer(),
               QStringLiteral(
                   "SELECT c.relname, a.grantee::regrole FROM pg_class c, aclexplode(c.relacl) a "
                   "WHERE c.relnamespace = 'public'::regnamespace AND a.grantee NOT IN (0, c.relowner, "
                   "'corvan_staff'::regrole) "
                   "UNION ALL SELECT p.proname, a.grantee::regrole FROM pg_proc p, aclexplode(p.proacl) a "
                   "WHERE p.pronamespace = 'public'::regnamespace AND a.grantee NOT IN (0, p.proowner, "
                   "'corvan_staff'::regrole)")),
        QStringList());

    // Staff make nothing in the schema; they use it.
    EXPECT_EQ(
        rowsOf(installer(), QStringLiteral("SELECT has_schema_privilege('corvan_staff', 'public', 'CREATE'), "
                                           "has_schema_privilege('corvan_staff', 'public', 'USAGE')")),
        QStringList {QStringLiteral("f|t")});
}

// --- An ordinary staff login ---------------------------------------------------

TEST_F(OrdinaryStaffTest, readsAndWritesThePracticeThroughTheFramework)
{
    staffMember("admin", {1});
    const QString clerk = staffMember("clerk", {21});
    const std::unique_ptr<CorvanQueries> here = workstation(clerk);
    ASSERT_TRUE(here) << "the clerk connects";
    QDError error;

    // Who am I, and what may I: the permission model's own queries.
    const auto me = rows<CorvanStaffInformationForCurrentUserResult>(here->staffInformationForCurrentUser());
    ASSERT_EQ(me.size(), 1);
    ASSERT_TRUE(me[0]);
    const CorvanStaff myself = me[0]->staff;
    EXPECT_EQ(myself.userName, clerk);
    const auto mine = rows<CorvanPermissionResult>(here->permissionRowsWithStaffID(myself.rowID));
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0]->permission()->tag, 21);

    // A patient, an appointment and a holiday: inserted, changed, deleted.
    CorvanPerson patient;
    patient.nameLast = QStringLiteral("Müller");
    patient.nameFirst = QStringLiteral("Zoë");
    const std::optional<CorvanPerson> stored = here->insertRowForPerson(patient, &error);
    ASSERT_TRUE(stored) << error.toString().toStdString();
    EXPECT_TRUE(stored->rowID.has_value()) << "the server's key, from an identity column";
    EXPECT_EQ(stored->createdBy, clerk) << "the author column";
    CorvanPerson noted = *stored;
    noted.note = QStringLiteral("allergic to latex");
    ASSERT_TRUE(here->updateExistingPerson(*stored, noted, &error)) << error.toString().toStdString();

    CorvanAppointment appointment;
    appointment.patientID = stored->rowID;
    appointment.staffID = myself.rowID;
    appointment.date = QDate(2026, 6, 1);
    appointment.startTime = 600;
    appointment.duration = 30;
    const std::optional<CorvanAppointment> booked = here->insertRowForAppointment(appointment, &error);
    ASSERT_TRUE(booked) << error.toString().toStdString();
    CorvanAppointment moved = *booked;
    moved.startTime = 660;
    const std::optional<CorvanAppointment> rebooked = here->updateExistingAppointment(*booked, moved, &error);
    ASSERT_TRUE(rebooked) << error.toString().toStdString();
    // Gone for good only by an administrator's hand; to the trash by anyone's.
    EXPECT_FALSE(here->deleteRowForAppointment(*rebooked, &error));
    CorvanAppointment trashed = *rebooked;
    trashed.trash = true;
    EXPECT_TRUE(here->updateExistingAppointment(*rebooked, trashed, &error))
        << error.toString().toStdString();

    CorvanStaffHoliday holiday;
    holiday.staffID = myself.rowID;
    holiday.date = QDate(2026, 8, 3);
    const std::optional<CorvanStaffHoliday> away = here->insertRowForStaffHoliday(holiday, &error);
    ASSERT_TRUE(away) << error.toString().toStdString();
    EXPECT_TRUE(here->deleteRowForStaffHoliday(*away, &error)) << error.toString().toStdString();

    // The staff member's own row, other than its login name.
    CorvanStaff relabelled = myself;
    relabelled.label = QStringLiteral("Front desk");
    EXPECT_TRUE(here->updateExistingStaff(myself, relabelled, &error)) << error.toString().toStdString();

    // The practice record: the installation identifier, as the client
    // replaces it; not the database's UUID.
    const std::shared_ptr<QDQuery> practiceQuery = here->allPracticeDataRows();
    const auto practice = rows<CorvanPracticeDataResult>(practiceQuery);
    ASSERT_EQ(practice.size(), 1);
    CorvanPracticeData confirmed = *practice[0]->practiceData();
    confirmed.installationUUID = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    const std::optional<CorvanPracticeData> written =
        here->updateExistingPracticeData(*practice[0]->practiceData(), confirmed, &error);
    ASSERT_TRUE(written) << error.toString().toStdString();
    CorvanPracticeData renamed = *written;
    renamed.databaseUUID = QStringLiteral("another database");
    EXPECT_FALSE(here->updateExistingPracticeData(*written, renamed, &error));
    EXPECT_TRUE(error.description().contains(QLatin1String("permission denied")))
        << error.toString().toStdString();

    // The query functions, as a staff login.
    Connection asClerk = login(clerk);
    ASSERT_TRUE(asClerk);
    EXPECT_EQ(must(asClerk.get(),
                   QStringLiteral("SELECT count(*) FROM person WHERE upper(eliminate_accents(name_last)) "
                                  "LIKE upper(eliminate_accents($1 || '%'))"),
                   {QStringLiteral("mull")}),
              QStringLiteral("1"));
    EXPECT_EQ(must(asClerk.get(), QStringLiteral("SELECT make_timestamp(DATE '2026-06-01', 600)")),
              QStringLiteral("2026-06-01 10:00:00"));
    must(asClerk.get(),
         QStringLiteral("SELECT * FROM find_schedule_holes('{1}'::integer[], DATE '2026-06-01', "
                        "DATE '2026-06-02', 30, NULL, NULL::integer)"));
    // ... and what is not the client's.
    EXPECT_TRUE(refusal(asClerk.get(), QStringLiteral("TRUNCATE appointment")).contains("permission denied"));
    EXPECT_TRUE(
        refusal(asClerk.get(), QStringLiteral("INSERT INTO practice_data (protocol_version) VALUES (1)"))
            .contains("permission denied"));
    EXPECT_TRUE(refusal(asClerk.get(), QStringLiteral("UPDATE permission SET order_num = order_num"))
                    .contains("permission denied"));
    EXPECT_TRUE(refusal(asClerk.get(), QStringLiteral("CREATE TABLE mine (x integer)"))
                    .contains("permission denied"));
}

TEST_F(OrdinaryStaffTest, runsTheBlobFunctionsAClientCallsButNotTheCleanUps)
{
    const QString clerk = staffMember("clerk", {8});
    QDSession session;
    ASSERT_TRUE(connectSession(session, clerk));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray bytes(300000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) >> 3);

    // An upload: next_blob_id, the row, lock_blob, fslo_create, fslo_append,
    // the final update and unlock_blob, in one transaction.
    auto up = BlobTransferOperation::uploadOperationWithURL(QUrl(), bytes, QStringLiteral("scan.bin"),
                                                            QDateTime(), QDateTime());
    up->setTransferSubdirectoryPathWithTransferDirectoryPath(folder.filePath(QStringLiteral("up")));
    up->runWithSession(&session);
    ASSERT_TRUE(up->finished()) << up->error().toString().toStdString();
    const qint32 blobID = up->blobID();
    EXPECT_EQ(must(installer(), QStringLiteral("SELECT file_md5 FROM blob WHERE row_id = $1"),
                   {QString::number(blobID)}),
              QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));

    // A download: the row with fslo_size, then fslo_read.
    auto down = BlobTransferOperation::downloadOperationWithBlobID(blobID, false);
    down->setTransferSubdirectoryPathWithTransferDirectoryPath(folder.filePath(QStringLiteral("down")));
    down->runWithSession(&session);
    ASSERT_TRUE(down->finished()) << down->error().toString().toStdString();
    QFile file(down->transferSubdirectoryPath() + QStringLiteral("/scan.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);

    // Deleting it: the row, then fslo_unlink.
    Connection asClerk = login(clerk);
    ASSERT_TRUE(asClerk);
    must(asClerk.get(), QStringLiteral("BEGIN"));
    EXPECT_EQ(
        run(asClerk.get(), QStringLiteral("DELETE FROM blob WHERE row_id = $1"), {QString::number(blobID)})
            .error,
        QString());
    EXPECT_EQ(must(asClerk.get(), QStringLiteral("SELECT fslo_unlink($1)"), {QString::number(blobID)}),
              QStringLiteral("t"));
    must(asClerk.get(), QStringLiteral("COMMIT"));

    // The clean-ups are the server utility's.
    for (const char *call : {"SELECT delete_orphaned_blobs()", "SELECT unlink_orphaned_fslos()"})
        EXPECT_TRUE(refusal(asClerk.get(), QLatin1String(call)).contains("permission denied")) << call;
}

// --- A hostile staff login -----------------------------------------------------

TEST_F(HostileStaffTest, cannotMakeItselfAdministratorTakeOverAStaffRowOrManageLogins)
{
    const QString admin = staffMember("admin", {1}), clerk = staffMember("clerk", {21}),
                  colleague = staffMember("colleague");
    const QString adminRow = staffRow(admin), clerkRow = staffRow(clerk), colleagueRow = staffRow(colleague);
    const QStringList grantsBefore = grants();
    Connection asClerk = login(clerk);
    ASSERT_TRUE(asClerk);

    // The clerk holds the rights the client needs on these tables: only the
    // superuser rule stands in the way.
    EXPECT_EQ(must(asClerk.get(), QStringLiteral("SELECT has_table_privilege('staff_permission', 'INSERT') "
                                                 "AND has_table_privilege('staff_permission', 'DELETE') "
                                                 "AND has_table_privilege('staff', 'INSERT') "
                                                 "AND has_table_privilege('staff', 'UPDATE') "
                                                 "AND has_table_privilege('staff', 'DELETE')")),
              QStringLiteral("t"));

    // Its own administrator grant, or any grant; nor withdrawing the
    // administrator's (which would leave an office without administrator,
    // where everybody is one).
    EXPECT_TRUE(grant(asClerk.get(), clerk, 1).error.contains(OnlyAdministrators));
    EXPECT_TRUE(grant(asClerk.get(), colleague, 21).error.contains(OnlyAdministrators));
    EXPECT_TRUE(
        refusal(asClerk.get(), QStringLiteral("DELETE FROM staff_permission WHERE staff_id = $1"), {adminRow})
            .contains(OnlyAdministrators));
    EXPECT_TRUE(
        refusal(asClerk.get(), QStringLiteral("DELETE FROM staff_permission WHERE staff_id = $1"), {clerkRow})
            .contains(OnlyAdministrators));
    EXPECT_FALSE(
        refusal(asClerk.get(), QStringLiteral("UPDATE staff_permission SET staff_id = $1"), {clerkRow})
            .isEmpty());
    EXPECT_FALSE(
        refusal(asClerk.get(), QStringLiteral("UPDATE permission SET tag = 1 WHERE tag = 21")).isEmpty());
    EXPECT_FALSE(refusal(asClerk.get(), QStringLiteral("DELETE FROM permission WHERE tag = 1")).isEmpty());

    // Taking over another staff row by its login name: freeing its own name,
    // then giving row 1's, or the administrator's, its own; or the
    // administrator's name to itself.
    EXPECT_TRUE(refusal(asClerk.get(),
                        QStringLiteral("UPDATE staff SET user_name = NULL WHERE user_name = $1"), {clerk})
                    .contains(OnlyAdministrators));
    EXPECT_TRUE(refusal(asClerk.get(),
                        QStringLiteral("UPDATE staff SET user_name = $1 || '_x' WHERE row_id = 1"), {clerk})
                    .contains(OnlyAdministrators));
    EXPECT_TRUE(refusal(asClerk.get(), QStringLiteral("UPDATE staff SET user_name = NULL WHERE row_id = $1"),
                        {adminRow})
                    .contains(OnlyAdministrators));
    EXPECT_TRUE(refusal(asClerk.get(), QStringLiteral("UPDATE staff SET user_name = $1 WHERE row_id = $2"),
                        {clerk + QStringLiteral("_twin"), colleagueRow})
                    .contains(OnlyAdministrators));
    // ... or by its row ID: row 1 moved away, its own row moved to 1.
    const QString spare =
        must(asClerk.get(), QStringLiteral("INSERT INTO person DEFAULT VALUES RETURNING row_id"));
    EXPECT_TRUE(
        refusal(asClerk.get(), QStringLiteral("UPDATE staff SET row_id = $1 WHERE row_id = 1"), {spare})
            .contains(OnlyAdministrators));
    EXPECT_TRUE(refusal(asClerk.get(), QStringLiteral("UPDATE staff SET row_id = $1 WHERE row_id = $2"),
                        {spare, clerkRow})
                    .contains(OnlyAdministrators));
    // ... or a staff row of its own making, or by deleting the
    // administrator's.
    EXPECT_TRUE(refusal(asClerk.get(),
                        QStringLiteral("INSERT INTO staff (row_id, user_name) VALUES ($1, 'intruder')"),
                        {spare})
                    .contains(OnlyAdministrators));
    EXPECT_TRUE(refusal(asClerk.get(), QStringLiteral("DELETE FROM staff WHERE row_id = $1"), {adminRow})
                    .contains(OnlyAdministrators));

    // Nor by forging the rule: its lock, its function, another role.
    must(asClerk.get(), QStringLiteral("BEGIN"));
    EXPECT_TRUE(refusal(asClerk.get(), QStringLiteral("LOCK TABLE permission IN EXCLUSIVE MODE"))
                    .contains("only the owner of table permission may lock it"));
    must(asClerk.get(), QStringLiteral("ROLLBACK"));
    EXPECT_TRUE(refusal(asClerk.get(), QStringLiteral("SELECT corvan_caller_is_superuser()"))
                    .contains("permission denied"));
    must(asClerk.get(), QStringLiteral("SET ROLE corvan_staff"));
    EXPECT_TRUE(grant(asClerk.get(), clerk, 1).error.contains(OnlyAdministrators));
    must(asClerk.get(), QStringLiteral("RESET ROLE"));

    // So the role functions refuse it: no new login, no one else's password,
    // nobody locked out.
    const QString newcomer = newLoginName("newcomer");
    EXPECT_EQ(must(asClerk.get(), QStringLiteral("SELECT create_user($1, 'x')"), {newcomer}),
              QStringLiteral("f"));
    EXPECT_EQ(must(asClerk.get(), QStringLiteral("SELECT set_user_password($1, 'taken over')"), {admin}),
              QStringLiteral("f"));
    EXPECT_EQ(must(asClerk.get(), QStringLiteral("SELECT set_user_is_active($1, false)"), {colleague}),
              QStringLiteral("f"));
    EXPECT_EQ(must(asClerk.get(), QStringLiteral("SELECT set_user_is_active($1, false)"), {admin}),
              QStringLiteral("f"));

    // Nothing changed.
    EXPECT_EQ(grants(), grantsBefore);
    EXPECT_EQ(
        rowsOf(installer(), QStringLiteral("SELECT row_id || ':' || coalesce(user_name, '-') FROM staff "
                                           "WHERE row_id IN (1, %1, %2, %3) ORDER BY row_id")
                                .arg(adminRow, clerkRow, colleagueRow)),
        (QStringList {QStringLiteral("1:") + database().server().user, adminRow + ':' + admin,
                      clerkRow + ':' + clerk, colleagueRow + ':' + colleague}));
    EXPECT_TRUE(login(admin));
    EXPECT_TRUE(login(colleague));
    EXPECT_FALSE(login(newcomer, QStringLiteral("x")));
    // What stays open to it: its own password, and the staff rows' other
    // columns.
    EXPECT_EQ(must(asClerk.get(), QStringLiteral("SELECT set_user_password($1, 'mine')"), {clerk}),
              QStringLiteral("t"));
    EXPECT_EQ(run(asClerk.get(),
                  QStringLiteral("UPDATE staff SET label = 'Dr. Who', color_red = 1 WHERE row_id = $1"),
                  {colleagueRow})
                  .error,
              QString());
}

// What a plain SQL client could do beyond the client's own checks: delete
// for good what only some may, edit an administrator's staff row, lock
// tables against every workstation, give itself a password nobody typed.
TEST_F(HostileStaffTest, deletesLocksAndSetsPasswordsOnlyAsTheClientLetsIt)
{
    // Rows of every guarded kind, one set per deletion attempt.
    const auto patientRows = [&] {
        const QString person = must(
            installer(), QStringLiteral("INSERT INTO person (name_last) VALUES ('Doe') RETURNING row_id"));
        for (const char *table : {"appointment", "patient_media", "patient_transaction"})
            must(installer(),
                 QStringLiteral("INSERT INTO %1 (patient_id) VALUES ($1::integer)").arg(QLatin1String(table)),
                 {person});
        return person;
    };
    const QStringList deletions = {
        QStringLiteral("DELETE FROM appointment WHERE patient_id = $1::integer"),
        QStringLiteral("DELETE FROM patient_media WHERE patient_id = $1::integer"),
        QStringLiteral("DELETE FROM patient_transaction WHERE patient_id = $1::integer"),
        QStringLiteral("DELETE FROM person WHERE row_id = $1::integer"),
    };
    const auto remaining = [&](const QString &person) {
        return must(
            installer(),
            QStringLiteral("SELECT (SELECT count(*) FROM person WHERE row_id = $1::integer) || ',' || "
                           "(SELECT count(*) FROM appointment WHERE patient_id = $1::integer) || ',' || "
                           "(SELECT count(*) FROM patient_media WHERE patient_id = $1::integer) || ',' || "
                           "(SELECT count(*) FROM patient_transaction WHERE patient_id = $1::integer)"),
            {person});
    };

    // While the office has no administrator every staff member is one, in
    // the client and here.
    const QString clerk = staffMember("clerk", {21}), biller = staffMember("biller", {23});
    Connection asClerk = login(clerk), asBiller = login(biller);
    ASSERT_TRUE(asClerk && asBiller);
    QString person = patientRows();
    for (const QString &sql : deletions)
        must(asClerk.get(), sql, {person});
    EXPECT_EQ(remaining(person), QStringLiteral("0,0,0,0"));

    const QString admin = staffMember("admin", {1});
    Connection asAdmin = login(admin);
    ASSERT_TRUE(asAdmin);
    person = patientRows();
    // (A person with rows is kept by its references; a bare one stands for
    // the deletion of persons.)
    const QString bare =
        must(installer(), QStringLiteral("INSERT INTO person DEFAULT VALUES RETURNING row_id"));
    for (const QString &sql : deletions)
        EXPECT_TRUE(
            refusal(asClerk.get(), sql, {sql == deletions.last() ? bare : person}).contains(LacksPermission))
            << sql.toStdString();
    // Billing rows are for the holders of "can delete billing rows", the
    // rest for administrators; a statement that deletes nothing passes.
    EXPECT_TRUE(refusal(asBiller.get(), deletions[0], {person}).contains(LacksPermission));
    must(asBiller.get(), deletions[2], {person});
    must(asClerk.get(), deletions[0], {QStringLiteral("-1")});
    EXPECT_EQ(remaining(person), QStringLiteral("1,1,1,0"));
    for (const QString &sql : deletions)
        must(asAdmin.get(), sql, {person});
    must(asAdmin.get(), deletions.last(), {bare});
    EXPECT_EQ(remaining(person) + ';' + remaining(bare), QStringLiteral("0,0,0,0;0,0,0,0"));

    // An administrator's staff row, and row 1, are the administrators' to
    // change; a colleague's stays open.
    for (const QString &row : {staffRow(admin), QStringLiteral("1")})
        EXPECT_TRUE(
            refusal(asClerk.get(), QStringLiteral("UPDATE staff SET label = 'x' WHERE row_id = $1::integer"),
                    {row})
                .contains(QStringLiteral("only an administrator may change an administrator's staff row")))
            << row.toStdString();
    must(asAdmin.get(), QStringLiteral("UPDATE staff SET label = 'Boss' WHERE row_id = $1::integer"),
         {staffRow(admin)});
    must(asClerk.get(), QStringLiteral("UPDATE staff SET label = 'Billing' WHERE row_id = $1::integer"),
         {staffRow(biller)});

    // Table locks that would stall every workstation; the row locks of
    // ordinary writes stay; the backup's gate is out of reach.
    must(asClerk.get(), QStringLiteral("BEGIN"));
    must(asClerk.get(), QStringLiteral("LOCK TABLE person IN ROW EXCLUSIVE MODE"));
    for (const char *mode : {"SHARE", "EXCLUSIVE", "ACCESS EXCLUSIVE"}) {
        must(asClerk.get(), QStringLiteral("SAVEPOINT attempt"));
        EXPECT_TRUE(refusal(asClerk.get(),
                            QStringLiteral("LOCK TABLE appointment IN %1 MODE").arg(QLatin1String(mode)))
                        .contains(QStringLiteral("only the owner of table appointment may lock it")))
            << mode;
        must(asClerk.get(), QStringLiteral("ROLLBACK TO SAVEPOINT attempt"));
    }
    EXPECT_TRUE(refusal(asClerk.get(), QStringLiteral("LOCK TABLE corvan_internal.blob_unlink_gate"))
                    .contains(QStringLiteral("permission denied")));
    must(asClerk.get(), QStringLiteral("ROLLBACK"));

    // Passwords as typed, never verifiers: not through the role function,
    // not through ALTER ROLE.
    const QStringList verifiers = {
        QStringLiteral("md5") + QStringLiteral("0123456789abcdef").repeated(2),
        must(installer(), QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = $1"), {admin}),
    };
    ASSERT_TRUE(verifiers[1].startsWith(QStringLiteral("SCRAM-SHA-256$")));
    for (const QString &verifier : verifiers) {
        EXPECT_EQ(must(asClerk.get(), QStringLiteral("SELECT set_user_password($1, $2)"), {clerk, verifier}),
                  QStringLiteral("f"));
        EXPECT_EQ(must(asAdmin.get(), QStringLiteral("SELECT create_user($1, $2)"),
                       {newLoginName("hashed"), verifier}),
                  QStringLiteral("f"));
        const QString alter = must(
            installer(), QStringLiteral("SELECT format('ALTER ROLE %I PASSWORD %L', $1::text, $2::text)"),
            {clerk, verifier});
        EXPECT_TRUE(refusal(asClerk.get(), alter).contains(QStringLiteral("not as a verifier")));
    }
    EXPECT_TRUE(login(clerk));
    EXPECT_EQ(
        must(asClerk.get(), QStringLiteral("SELECT set_user_password($1, 'md5 is my favourite')"), {clerk}),
        QStringLiteral("t"));
    EXPECT_TRUE(login(clerk, QStringLiteral("md5 is my favourite")));
}

// --- The administrator ---------------------------------------------------------

TEST_F(AdministratorTest, managesLoginsAndPermissionsThroughTheFramework)
{
    const QString admin = staffMember("admin", {1}), clerk = staffMember("clerk");
    const QString clerkRow = staffRow(clerk);
    const std::unique_ptr<CorvanQueries> here = workstation(admin);
    ASSERT_TRUE(here) << "the administrator connects";
    QDError error;

    // A new staff member, as the new-staff panel makes one: the login, the
    // person and the staff row in one transaction.
    const QString newcomer = newLoginName("newcomer");
    ASSERT_TRUE(here->beginTransaction());
    const auto created =
        rows<CorvanCreateDatabaseUserResult>(here->createDatabaseUserWithName(newcomer, password(newcomer)));
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0]->createUser, true);
    CorvanPerson person;
    person.nameFirst = QStringLiteral("Nia");
    person.nameLast = QStringLiteral("Newcomer");
    const std::optional<CorvanPerson> storedPerson = here->insertRowForPerson(person, &error);
    ASSERT_TRUE(storedPerson) << error.toString().toStdString();
    CorvanStaff staff;
    staff.rowID = storedPerson->rowID;
    staff.userName = newcomer;
    staff.label = QStringLiteral("N Newcomer");
    const std::optional<CorvanStaff> storedStaff = here->insertRowForStaff(staff, &error);
    ASSERT_TRUE(storedStaff) << error.toString().toStdString();
    ASSERT_TRUE(here->commitTransaction());
    EXPECT_TRUE(login(newcomer));

    // Granting and withdrawing a permission.
    const QString chartPermission =
        must(installer(), QStringLiteral("SELECT row_id FROM permission WHERE tag = 21"));
    CorvanStaffPermission grantRow;
    grantRow.staffID = storedStaff->rowID;
    grantRow.permissionID = chartPermission.toInt();
    const std::optional<CorvanStaffPermission> granted = here->insertRowForStaffPermission(grantRow, &error);
    ASSERT_TRUE(granted) << error.toString().toStdString();
    EXPECT_EQ(grants().count(newcomer + QStringLiteral(":21")), 1);
    EXPECT_TRUE(here->deleteRowForStaffPermission(*granted, &error)) << error.toString().toStdString();
    EXPECT_EQ(grants().count(newcomer + QStringLiteral(":21")), 0);

    // Deactivating a login with its staff row in one transaction, and back.
    ASSERT_TRUE(here->beginTransaction());
    CorvanStaff inactive = *storedStaff;
    inactive.isActive = false;
    const std::optional<CorvanStaff> deactivated = here->updateExistingStaff(*storedStaff, inactive, &error);
    ASSERT_TRUE(deactivated) << error.toString().toStdString();
    const auto off =
        rows<CorvanSetDatabaseUserResult>(here->setDatabaseUserWithActiveStatus(false, newcomer));
    ASSERT_EQ(off.size(), 1);
    EXPECT_EQ(off[0]->setUserIsActive, true);
    ASSERT_TRUE(here->commitTransaction());
    EXPECT_FALSE(login(newcomer));
    const auto on = rows<CorvanSetDatabaseUserResult>(here->setDatabaseUserWithActiveStatus(true, newcomer));
    ASSERT_EQ(on.size(), 1);
    EXPECT_EQ(on[0]->setUserIsActive, true);

    // Resetting a password.
    const auto reset = rows<CorvanSetPasswordForDatabaseUserResult>(
        here->setPasswordForDatabaseUserWithName(clerk, QStringLiteral("fresh start")));
    ASSERT_EQ(reset.size(), 1);
    EXPECT_EQ(reset[0]->setUserPassword, true);
    EXPECT_TRUE(login(clerk, QStringLiteral("fresh start")));
    EXPECT_FALSE(login(clerk));

    // Giving a staff row another login.
    Connection asAdmin = login(admin);
    ASSERT_TRUE(asAdmin);
    const QString renamed = newLoginName("renamed");
    EXPECT_EQ(must(asAdmin.get(), QStringLiteral("SELECT create_user($1, 'r')"), {renamed}),
              QStringLiteral("t"));
    EXPECT_EQ(run(asAdmin.get(), QStringLiteral("UPDATE staff SET user_name = $1 WHERE user_name = $2"),
                  {renamed, clerk})
                  .error,
              QString());
    EXPECT_EQ(staffRow(renamed), clerkRow);
    // The database's own superuser is nobody's to manage.
    EXPECT_EQ(
        must(asAdmin.get(), QStringLiteral("SELECT set_user_password($1, 'x')"), {database().server().user}),
        QStringLiteral("f"));
}

TEST_F(AdministratorTest, staffRowOneIsAlwaysASuperuser)
{
    staffMember("admin", {1});
    const QString clerk = staffMember("clerk");
    // Row 1 is the installer's; here a staff login without any grant.
    const QString office = newLoginName("office");
    EXPECT_EQ(must(installer(), QStringLiteral("SELECT create_user($1, $2)"), {office, password(office)}),
              QStringLiteral("t"));
    must(installer(), QStringLiteral("UPDATE staff SET user_name = $1 WHERE row_id = 1"), {office});
    {
        Connection asOffice = login(office);
        ASSERT_TRUE(asOffice);
        EXPECT_EQ(grant(asOffice.get(), clerk, 18).error, QString());
        EXPECT_EQ(must(asOffice.get(), QStringLiteral("SELECT set_user_password($1, 'by row one')"), {clerk}),
                  QStringLiteral("t"));
    }
    EXPECT_EQ(grants().count(clerk + QStringLiteral(":18")), 1);
    must(installer(), QStringLiteral("UPDATE staff SET user_name = session_user WHERE row_id = 1"));
}

// --- An office without administrator -----------------------------------------

TEST_F(OfficeWithoutAdministratorTest, everyStaffMemberIsOneUntilTheFirstAndOnlyOneOfTwoBecomesIt)
{
    const QString first = staffMember("first"), second = staffMember("second"), third = staffMember("third");
    ASSERT_EQ(grants(), QStringList());

    // Everybody is a superuser while nobody holds tag 1: a "select all" of
    // the third's permissions, administrator first, in one transaction.
    {
        Connection asSecond = login(second);
        ASSERT_TRUE(asSecond);
        must(asSecond.get(), QStringLiteral("BEGIN"));
        for (int tag : {1, 2, 4, 8})
            EXPECT_EQ(grant(asSecond.get(), third, tag).error, QString()) << tag;
        must(asSecond.get(), QStringLiteral("COMMIT"));
        // Now the third is the administrator, and the second no longer one.
        EXPECT_TRUE(grant(asSecond.get(), second, 9).error.contains(OnlyAdministrators));
        EXPECT_EQ(must(asSecond.get(), QStringLiteral("SELECT set_user_password($1, 'x')"), {third}),
                  QStringLiteral("f"));
        must(installer(), QStringLiteral("DELETE FROM staff_permission"));

        // The decision needs a fresh look at the office, which only read
        // committed gives.
        must(asSecond.get(), QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
        EXPECT_TRUE(grant(asSecond.get(), second, 1).error.contains(OnlyAdministrators));
        must(asSecond.get(), QStringLiteral("ROLLBACK"));
    }

    // Two workstations make themselves administrator at once.
    Connection asFirst = login(first), asSecond = login(second);
    ASSERT_TRUE(asFirst && asSecond);
    must(asFirst.get(), QStringLiteral("BEGIN"));
    EXPECT_EQ(grant(asFirst.get(), first, 1).error, QString());
    const QString secondPID = must(asSecond.get(), QStringLiteral("SELECT pg_backend_pid()"));
    const QByteArray secondGrant = QStringLiteral("INSERT INTO staff_permission (staff_id, permission_id) "
                                                  "SELECT s.row_id, p.row_id FROM staff s, permission p "
                                                  "WHERE s.user_name = '%1' AND p.tag = 1")
                                       .arg(second)
                                       .toUtf8();
    ASSERT_EQ(PQsendQuery(asSecond.get(), secondGrant.constData()), 1);
    // The second waits for the first's decision.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QString waiting;
    while (waiting != QLatin1String("Lock") && std::chrono::steady_clock::now() < deadline) {
        waiting =
            must(installer(), QStringLiteral("SELECT wait_event_type FROM pg_stat_activity WHERE pid = $1"),
                 {secondPID});
        QThread::msleep(20);
    }
    EXPECT_EQ(waiting, QStringLiteral("Lock"));
    must(asFirst.get(), QStringLiteral("COMMIT"));
    Result secondResult(PQgetResult(asSecond.get()));
    EXPECT_EQ(PQresultStatus(secondResult.get()), PGRES_FATAL_ERROR);
    EXPECT_TRUE(QString::fromUtf8(PQresultErrorMessage(secondResult.get())).contains(OnlyAdministrators))
        << PQresultErrorMessage(secondResult.get());
    while (PGresult *rest = PQgetResult(asSecond.get()))
        PQclear(rest);
    EXPECT_EQ(grants(), QStringList {first + QStringLiteral(":1")});

    // From now on the second is an ordinary staff member.
    EXPECT_EQ(must(asSecond.get(), QStringLiteral("SELECT create_user($1, 'x')"), {newLoginName("late")}),
              QStringLiteral("f"));
    EXPECT_EQ(must(asFirst.get(), QStringLiteral("SELECT set_user_is_active($1, false)"), {second}),
              QStringLiteral("t"));
}

} // namespace
