/*
 * Checks the database support against the real test server: clones made in parallel stay apart, a
 * clone goes when its object does, and the suite fixture hands out a usable UTF-8 copy with the
 * template's settings. The first two tests own their TestDatabase objects, since they must look at
 * the server after destruction; the last borrows the suite's.
 */
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <future>

using CorvanTest::DatabaseTest;
using CorvanTest::TestDatabase;

// Two databases made at the same moment (as parallel test processes do) are
// distinct, writable, and see nothing of each other; both are gone afterwards.
TEST(TestDatabase, twoDatabasesCreatedAtOnceAreIsolatedAndDroppedAfterwards)
{
    // Kept outside the block, because the names are still needed once both objects are destroyed.
    QString firstName, secondName;
    {
        // std::launch::async forces a thread for each constructor; a deferred call would run them
        // one after the other inside get().
        auto first = std::async(std::launch::async, [] { return std::make_unique<TestDatabase>(); });
        auto second = std::async(std::launch::async, [] { return std::make_unique<TestDatabase>(); });
        std::unique_ptr<TestDatabase> a = first.get(), b = second.get();
        ASSERT_TRUE(a->isValid()) << a->errorMessage().toStdString();
        ASSERT_TRUE(b->isValid()) << b->errorMessage().toStdString();
        firstName = a->name();
        secondName = b->name();
        EXPECT_NE(firstName, secondName);
        EXPECT_TRUE(TestDatabase::exists(firstName));
        EXPECT_TRUE(TestDatabase::exists(secondName));

        QString error;
        ASSERT_TRUE(a->exec("CREATE TABLE note (body text); INSERT INTO note VALUES ('only in a')", &error))
            << error.toStdString();
        EXPECT_EQ(a->scalar("SELECT body FROM note"), "only in a");
        EXPECT_EQ(b->scalar("SELECT count(*) FROM pg_class WHERE relname = 'note'"), "0");
        EXPECT_FALSE(b->exec("SELECT * FROM note", &error));
        EXPECT_TRUE(error.contains("does not exist")) << error.toStdString();

        ASSERT_TRUE(b->exec("CREATE TABLE note (body text); INSERT INTO note VALUES ('only in b')", &error))
            << error.toStdString();
        // string_agg joins every row, so a shared table would show here as "only in a,only in b"
        // where a plain SELECT might hide the second row.
        EXPECT_EQ(a->scalar("SELECT string_agg(body, ',') FROM note"), "only in a");
        EXPECT_EQ(b->scalar("SELECT string_agg(body, ',') FROM note"), "only in b");
    }
    EXPECT_FALSE(TestDatabase::exists(firstName));
    EXPECT_FALSE(TestDatabase::exists(secondName));
}

TEST(TestDatabase, isDroppedEvenWithConnectionsStillOpen)
{
    QString name;
    // Declared before the block so that it outlives the database object: its session is still open
    // when the destructor runs, and the drop succeeds only because WITH (FORCE) ends it.
    CorvanTest::Connection lingering;
    {
        TestDatabase database;
        ASSERT_TRUE(database.isValid()) << database.errorMessage().toStdString();
        name = database.name();
        lingering = database.connect();
        ASSERT_TRUE(lingering);
    }
    EXPECT_FALSE(TestDatabase::exists(name));
}

class FixtureTest : public DatabaseTest
{
};

TEST_F(FixtureTest, suiteDatabaseIsReadyAndUsesUtf8)
{
    EXPECT_TRUE(TestDatabase::exists(database().name()));
    EXPECT_EQ(database().scalar("SELECT current_database()"), database().name());
    EXPECT_EQ(database().scalar("SELECT pg_encoding_to_char(encoding) FROM pg_database "
                                "WHERE datname = current_database()"),
              "UTF8");
    // This character takes four bytes in UTF-8 and a surrogate pair in QString, so it shows that
    // text outside the basic plane survives the way back from the server.
    EXPECT_EQ(database().scalar("SELECT E'\\U0001F9B7'"), QString::fromUtf8("\U0001F9B7"));
    // The practice database's own settings came with the copy.
    EXPECT_EQ(database().scalar("SELECT current_setting('jit')"), "off");
}
