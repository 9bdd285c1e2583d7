#pragma once

#include "EngineTestSupport.h"
#include "TestDatabase.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "support/QDError.h"

#include <QList>

#include <memory>

// A fixture whose suite shares one fresh practice database and one
// connected CorvanQueries; rows() runs a named query once on its main
// session and gives the result objects as their class.
class QueriesTest : public CorvanTest::DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        if (!database().isValid())
            return;
        s_queries = new CorvanQueries;
        EngineTest::connectManager(*s_queries, database());
    }
    static void TearDownTestSuite()
    {
        delete s_queries;
        s_queries = nullptr;
        DatabaseTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(s_queries && s_queries->connectionStatus() == QDQueryManager::Connected);
    }

    static CorvanQueries &queries() { return *s_queries; }

    template<class Result> static QList<std::shared_ptr<Result>> rows(const std::shared_ptr<QDQuery> &query)
    {
        QDError error;
        const std::optional<QDResultList> results = query->executeWithDefaultSessionUsingError(&error);
        EXPECT_TRUE(results.has_value()) << error.description().toStdString();
        QList<std::shared_ptr<Result>> out;
        for (const std::shared_ptr<QDResult> &result : results.value_or(QDResultList())) {
            out.append(std::dynamic_pointer_cast<Result>(result));
            EXPECT_TRUE(out.last()) << "a row of another class";
        }
        return out;
    }

    // Runs SQL on the suite's database (setting up rows); fails the test on error.
    static void exec(const QString &sql)
    {
        QString error;
        ASSERT_TRUE(database().exec(sql, &error)) << error.toStdString();
    }

private:
    static inline CorvanQueries *s_queries = nullptr;
};
