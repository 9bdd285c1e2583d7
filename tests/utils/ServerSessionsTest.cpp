#include "ServerSessions.h"
#include "BlobUnlinkLock.h"

#include "database/QDSession.h"
#include "support/TypeOid.h"

#include <QRandomGenerator>

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include "QtPrinting.h"
#include "TestDatabase.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

class ServerSessions : public CorvanTest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        const CorvanTest::TestServer &server = database().server();
        ASSERT_TRUE(
            m_session.startConnectionToHost(server.hostAndPort(), database().name(), server.user, QString()));
        while (m_session.continuePollingConnection())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(m_session.connected());
    }

    // A new session of the test user on the database.
    std::unique_ptr<QDSession> newSession() const
    {
        const CorvanTest::TestServer &server = database().server();
        auto session = std::make_unique<QDSession>();
        if (session->startConnectionToHost(server.hostAndPort(), database().name(), server.user, QString()))
            while (session->continuePollingConnection())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return session;
    }

    void TearDown() override
    {
        // A role goes once the server has ended its sessions.
        for (const QString &role : m_roles) {
            for (int attempt = 0; attempt < 100; ++attempt) {
                if (m_session.executeQuerySQL(QStringLiteral("DROP ROLE %1").arg(role)).succeeded())
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        DatabaseTest::TearDown();
    }

    // A staff login of its own (no administrator), dropped when the test
    // ends.
    QString newStaffLogin(const char *stem)
    {
        const QString role = QStringLiteral("corvan_test_%1_%2")
                                 .arg(QLatin1String(stem))
                                 .arg(QRandomGenerator::global()->generate() & 0xffffff);
        EXPECT_TRUE(
            m_session
                .executeQuerySQL(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'staff secret' IN ROLE "
                                                "corvan_staff")
                                     .arg(role))
                .succeeded());
        m_roles.append(role);
        return role;
    }

    std::unique_ptr<QDSession> staffSession(const QString &role) const
    {
        const CorvanTest::TestServer &server = database().server();
        auto staff = std::make_unique<QDSession>();
        if (staff->startConnectionToHost(server.hostAndPort(), database().name(), role, "staff secret"))
            while (staff->continuePollingConnection())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return staff;
    }

    // Whether a blob file could go now: fslo_unlink of a blob that has
    // neither row nor file answers whether it got past the gate.
    QString unlinkElsewhere() { return database().scalar("SELECT fslo_unlink(2000000000)::text"); }

    QDSession m_session;
    QStringList m_roles;
};

} // namespace

TEST_F(ServerSessions, namesTravelAsParameters)
{
    EXPECT_TRUE(ColumnExists(&m_session, "protocol_version", "practice_data"));
    EXPECT_FALSE(ColumnExists(&m_session, "no_such_column", "practice_data"));
    EXPECT_FALSE(ColumnExists(&m_session, "protocol_version", "practice_data' OR 'a' = 'a"));
    EXPECT_FALSE(ColumnExists(&m_session, "x') OR (SELECT true) OR ('", "practice_data"));
    // The statements were not broken by the quotes: the session is fine.
    EXPECT_TRUE(m_session.connected());

    // The clean-up functions that a backup calls when the server has them.
    EXPECT_TRUE(FunctionExists(&m_session, "unlink_orphaned_fslos"));
    EXPECT_TRUE(FunctionExists(&m_session, "delete_orphaned_blobs"));
    EXPECT_FALSE(FunctionExists(&m_session, "no_such_function"));
    EXPECT_FALSE(FunctionExists(&m_session, "x' OR routine_name LIKE '%"));
    EXPECT_TRUE(m_session.connected());
}

TEST_F(ServerSessions, singleValuesAndRows)
{
    EXPECT_EQ(SingleValueForQuery(&m_session, "SELECT $1::text || 'b'", {{QString("a'"), TypeOid::Text}})
                  .toString(),
              "a'b");
    EXPECT_FALSE(SingleValueForQuery(&m_session, "SELECT 1, 2").isValid());
    EXPECT_FALSE(SingleValueForQuery(&m_session, "SELECT 1 UNION ALL SELECT 2").isValid());
    EXPECT_FALSE(SingleValueForQuery(&m_session, "SELECT 1 WHERE false").isValid());
    EXPECT_FALSE(SingleValueForQuery(nullptr, "SELECT 1").isValid());

    const auto rows = ResultsArrayForQuery(&m_session, "SELECT 1 AS a, NULL AS b UNION ALL SELECT 2, 'x'");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).value("a").toInt(), 1);
    EXPECT_FALSE(rows->at(0).contains("b"));
    EXPECT_EQ(rows->at(1).value("b").toString(), "x");
    EXPECT_FALSE(ResultsArrayForQuery(&m_session, ""));
    EXPECT_FALSE(ResultsArrayForQuery(nullptr, "SELECT 1"));
    EXPECT_FALSE(ResultsArrayForQuery(&m_session, "SELECT * FROM no_such_table"));
}

TEST_F(ServerSessions, blobUnlinkLockKeepsUnlinkersOutAndWaitsForThemOnlySoLong)
{
    EXPECT_EQ(unlinkElsewhere(), "true");
    {
        BlobUnlinkLock lock(newSession());
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(unlinkElsewhere(), "false");
        EXPECT_TRUE(lock.release());
        EXPECT_FALSE(lock.held());
        EXPECT_EQ(unlinkElsewhere(), "true");
        EXPECT_FALSE(lock.release());
    }
    {
        BlobUnlinkLock lock(newSession());
        ASSERT_TRUE(lock.held());
    }
    // Given back when the object goes.
    EXPECT_EQ(unlinkElsewhere(), "true");

    // A transaction that unlinked and then stays open (a workstation gone
    // quiet, or a staff login at a plain SQL client with its idle limit
    // switched off) holds nothing the backup waits for: the gate is taken
    // at once, and the unlinker's commit meanwhile keeps its files.
    std::unique_ptr<QDSession> idle = newSession();
    ASSERT_TRUE(idle->executeQuerySQL("SET idle_in_transaction_session_timeout = 0").succeeded());
    ASSERT_TRUE(idle->executeQuerySQL("BEGIN").succeeded());
    EXPECT_EQ(idle->objectValueFromExecutingSimpleQuerySQL("SELECT fslo_unlink(2000000000)::text").toString(),
              "true");
    auto start = std::chrono::steady_clock::now();
    {
        BlobUnlinkLock taken(newSession(), 5);
        EXPECT_TRUE(taken.held());
        EXPECT_FALSE(taken.timedOut());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_TRUE(idle->executeQuerySQL("COMMIT").succeeded());
    }

    // Only a holder of the gate itself (the owner's own sessions) makes the
    // backup wait, and the wait ends.
    std::unique_ptr<QDSession> holder = newSession();
    ASSERT_TRUE(holder->executeQuerySQL("BEGIN").succeeded());
    ASSERT_TRUE(
        holder->executeQuerySQL("LOCK TABLE corvan_internal.blob_unlink_gate IN SHARE MODE").succeeded());
    start = std::chrono::steady_clock::now();
    BlobUnlinkLock waited(newSession(), 1);
    EXPECT_FALSE(waited.held());
    EXPECT_TRUE(waited.timedOut());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_TRUE(holder->executeQuerySQL("ROLLBACK").succeeded());
    BlobUnlinkLock taken(newSession(), 1);
    EXPECT_TRUE(taken.held());
    EXPECT_FALSE(taken.timedOut());

    EXPECT_FALSE(BlobUnlinkLock(std::make_unique<QDSession>()).held());
    EXPECT_FALSE(BlobUnlinkLock(nullptr).held());
}

// A staff login at a plain SQL client, its idle limit switched off, stays in
// a transaction that deleted a blob row and asked for its file: the backup's
// lock of the blob table ends its session once the wait has run out. A
// superuser's session is never ended.
TEST_F(ServerSessions, blobTableLockEndsStaffSessionsThatKeepItPastTheWait)
{
    std::unique_ptr<QDSession> staff = staffSession(newStaffLogin("holder"));
    ASSERT_TRUE(staff->connected());
    const QString staffPid =
        staff->objectValueFromExecutingSimpleQuerySQL("SELECT pg_backend_pid()").toString();
    for (const char *step : {"SET idle_in_transaction_session_timeout = 0", "BEGIN",
                             "DELETE FROM blob WHERE row_id = 999999", "SELECT fslo_unlink(999999)"})
        ASSERT_TRUE(staff->executeQuerySQL(QLatin1String(step)).succeeded()) << step;
    std::unique_ptr<QDSession> owner = newSession();
    ASSERT_TRUE(owner->executeQuerySQL("BEGIN").succeeded());
    ASSERT_TRUE(owner->executeQuerySQL("LOCK TABLE blob IN ROW EXCLUSIVE MODE").succeeded());

    std::unique_ptr<QDSession> backup = newSession();
    int ended = -1;
    std::unique_ptr<QDSession> helper = newSession();
    EXPECT_FALSE(LockBlobTableEndingStaffHolders(backup.get(), helper.get(), 1, &ended));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(SingleValueForQuery(&m_session, "SELECT count(*) FROM pg_stat_activity WHERE pid = $1::integer",
                                  {{staffPid, TypeOid::Text}})
                  .toInt(),
              0);
    EXPECT_FALSE(backup->transactionInProgress());
    ASSERT_TRUE(owner->executeQuerySQL("ROLLBACK").succeeded());

    EXPECT_TRUE(LockBlobTableEndingStaffHolders(backup.get(), helper.get(), 1, &ended));
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(backup->executeQuerySQL("COMMIT").succeeded());
}

// Two staff sessions in a chain: A holds the blob table and an advisory
// lock, B waits for that advisory lock and asks for the table only once it
// has it. Ending A while the backup's request is still queued puts B behind
// the backup: the backup gets the table, and B gets it after the backup.
TEST_F(ServerSessions, blobTableLockWinsAgainstAChainOfStaffSessions)
{
    const QString role = newStaffLogin("chain");
    const auto pidOf = [](QDSession *session) {
        return session->objectValueFromExecutingSimpleQuerySQL("SELECT pg_backend_pid()").toString();
    };
    const auto state = [&](const QString &pid) {
        return SingleValueForQuery(&m_session,
                                   "SELECT CASE WHEN wait_event_type = 'Lock' THEN 'Lock' ELSE state END "
                                   "FROM pg_stat_activity "
                                   "WHERE pid = $1::integer",
                                   {{pid, TypeOid::Text}})
            .toString();
    };
    const int key = int(QRandomGenerator::global()->bounded(100000, 999999));

    std::unique_ptr<QDSession> a = staffSession(role);
    std::unique_ptr<QDSession> b = staffSession(role);
    ASSERT_TRUE(a->connected() && b->connected());
    const QString aPid = pidOf(a.get()), bPid = pidOf(b.get());
    for (const QString &step :
         {QStringLiteral("SET idle_in_transaction_session_timeout = 0"), QStringLiteral("BEGIN"),
          QStringLiteral("SELECT pg_advisory_lock(%1)").arg(key),
          QStringLiteral("LOCK TABLE blob IN ROW EXCLUSIVE MODE")})
        ASSERT_TRUE(a->executeQuerySQL(step).succeeded()) << qPrintable(step);
    ASSERT_TRUE(b->executeQuerySQL("SET idle_in_transaction_session_timeout = 0").succeeded());
    ASSERT_TRUE(b->executeQuerySQL("BEGIN").succeeded());
    // B waits for A inside one statement, then takes the table and keeps it.
    const QByteArray chain = QStringLiteral("DO $$ BEGIN PERFORM pg_advisory_lock(%1); "
                                            "LOCK TABLE blob IN ROW EXCLUSIVE MODE; END $$")
                                 .arg(key)
                                 .toUtf8();
    ASSERT_EQ(PQsendQuery(b->connection(), chain.constData()), 1);
    for (int i = 0; i < 200 && state(bPid) != "Lock"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(state(bPid), "Lock");

    std::unique_ptr<QDSession> backup = newSession();
    std::unique_ptr<QDSession> helper = newSession();
    const auto start = std::chrono::steady_clock::now();
    int ended = -1;
    EXPECT_TRUE(LockBlobTableEndingStaffHolders(backup.get(), helper.get(), 1, &ended));
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::seconds(2) + std::chrono::milliseconds(500));
    EXPECT_EQ(ended, 1);
    for (int i = 0; i < 200 && !state(aPid).isEmpty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(state(aPid), QString());
    // B lives on, queued behind the backup, and gets the table once the
    // backup is done with it.
    EXPECT_EQ(state(bPid), "Lock");
    ASSERT_TRUE(backup->executeQuerySQL("COMMIT").succeeded());
    PGresult *result = PQgetResult(b->connection());
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQresultErrorMessage(result);
    PQclear(result);
    while ((result = PQgetResult(b->connection())))
        PQclear(result);
    EXPECT_TRUE(b->executeQuerySQL("ROLLBACK").succeeded());

    // Without a helper session nobody is ended: the wait just runs out.
    std::unique_ptr<QDSession> holder = staffSession(role);
    const QString holderPid = pidOf(holder.get());
    ASSERT_TRUE(holder->executeQuerySQL("BEGIN").succeeded());
    ASSERT_TRUE(holder->executeQuerySQL("LOCK TABLE blob IN ROW EXCLUSIVE MODE").succeeded());
    EXPECT_FALSE(LockBlobTableEndingStaffHolders(backup.get(), nullptr, 1, &ended));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(state(holderPid), "idle in transaction");
}
