#pragma once

// A fresh practice database per test, a query manager connected to it, and
// the typed objects of a statement's rows as the manager builds them.

#include "EngineTestSupport.h"
#include "TestDatabase.h"

#include "database/QDQuery.h"
#include "database/QDQueryManager.h"
#include "database/QDSession_ParamObjectValue.h"
#include "support/Decimal.h"

#include <gtest/gtest.h>

#include <memory>

namespace ResultTest {

inline Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

class ResultDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_database = std::make_unique<CorvanTest::TestDatabase>();
        ASSERT_TRUE(m_database->isValid()) << m_database->errorMessage().toStdString();
        m_manager = std::make_unique<QDQueryManager>();
        EngineTest::connectManager(*m_manager, *m_database, 0);
        ASSERT_EQ(m_manager->connectionStatus(), QDQueryManager::Connected);
    }
    void TearDown() override
    {
        m_manager.reset();
        m_database.reset();
    }

    // Runs SQL on the test's own connection (setting up rows).
    void exec(const QString &sql)
    {
        QString error;
        ASSERT_TRUE(m_database->exec(sql, &error)) << error.toStdString();
    }

    // The objects of the statement's rows, built by the query manager.
    template<class R>
    QList<R> rows(const QString &sql, const QList<QDSession_ParamObjectValue> &parameters = {})
    {
        std::shared_ptr<QDQuery> query = QDQuery::create();
        query->setManager(m_manager.get());
        query->setSqlWithTokens(sql);
        query->setParamObjectValues(parameters);
        query->setResultObjectClass(&QDResultClass::of<R>());
        QDError error;
        const std::optional<QDResultList> results = query->executeWithDefaultSessionUsingError(&error);
        EXPECT_TRUE(results) << error.toString().toStdString();
        QList<R> typed;
        if (results) {
            for (const std::shared_ptr<QDResult> &result : *results)
                typed.append(static_cast<const R &>(*result));
        }
        return typed;
    }

    std::unique_ptr<CorvanTest::TestDatabase> m_database;
    std::unique_ptr<QDQueryManager> m_manager;
};

} // namespace ResultTest
