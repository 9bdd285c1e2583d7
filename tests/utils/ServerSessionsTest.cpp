#include "ServerSessions.h"
#include "BlobUnlinkLock.h"

#include "database/QDSession.h"
#include "support/TypeOid.h"

#include <gtest/gtest.h>

#include "QtPrinting.h"
#include "TestDatabase.h"

#include <chrono>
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

    QString tryLockElsewhere()
    {
        const QString taken = database().scalar("SELECT pg_try_advisory_lock(1001)::text");
        database().exec("SELECT pg_advisory_unlock_all()");
        return taken;
    }

    QDSession m_session;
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

TEST_F(ServerSessions, blobUnlinkLockKeepsOthersOut)
{
    EXPECT_EQ(tryLockElsewhere(), "true");
    {
        BlobUnlinkLock lock(&m_session);
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(tryLockElsewhere(), "false");
        EXPECT_TRUE(lock.release());
        EXPECT_FALSE(lock.held());
        EXPECT_EQ(tryLockElsewhere(), "true");
        EXPECT_FALSE(lock.release());
    }
    {
        BlobUnlinkLock lock(&m_session);
        ASSERT_TRUE(lock.held());
    }
    // Given back when the object goes.
    EXPECT_EQ(tryLockElsewhere(), "true");

    QDSession closed;
    EXPECT_FALSE(BlobUnlinkLock(&closed).held());
    EXPECT_FALSE(BlobUnlinkLock(nullptr).held());
}
