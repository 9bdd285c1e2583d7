/*
 * Connects one pair of query managers per suite to the database the base class sets up first, and
 * destroys them before the base tears down. Without a valid database the pair stays null, and
 * SetUp() fails each test instead of dereferencing it.
 */
#include "Workstations.h"

std::unique_ptr<CorvanQueries> WorkstationsTest::s_here;
std::unique_ptr<CorvanQueries> WorkstationsTest::s_there;

void WorkstationsTest::SetUpTestSuite()
{
    DatabaseTest::SetUpTestSuite();
    if (!database().isValid())
        return;
    s_here = std::make_unique<CorvanQueries>();
    s_there = std::make_unique<CorvanQueries>();
    EngineTest::connectManager(*s_here, database());
    EngineTest::connectManager(*s_there, database());
}

void WorkstationsTest::TearDownTestSuite()
{
    s_here.reset();
    s_there.reset();
    DatabaseTest::TearDownTestSuite();
}

void WorkstationsTest::SetUp()
{
    DatabaseTest::SetUp();
    ASSERT_TRUE(s_here && s_here->connectionStatus() == QDQueryManager::Connected);
    ASSERT_TRUE(s_there && s_there->connectionStatus() == QDQueryManager::Connected);
}
