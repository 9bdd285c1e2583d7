#pragma once

#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

// A suite database and, for each test, a connection to it as the test user,
// the superuser that installed the schema.
class SchemaFixture : public CorvanTest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_connection = database().connect();
        ASSERT_TRUE(m_connection);
    }
    PGconn *pg() const { return m_connection.get(); }

private:
    CorvanTest::Connection m_connection;
};
