#pragma once

#include "EngineTestSupport.h"
#include "TestDatabase.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "support/Decimal.h"
#include "support/QDError.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// An exact decimal written as in the worked examples ("56.50").
inline Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// A test's text as an SQL literal ('...', quotes doubled), or NULL for none.
inline QString sqlText(const char *text)
{
    if (!text)
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + QString::fromUtf8(text).replace(QLatin1Char('\''), QStringLiteral("''"))
           + QLatin1Char('\'');
}

// A fixture whose suite shares one fresh practice database and one
// connected CorvanQueries: a suite sets up its rows once (SetUpTestSuite)
// and its tests read them. rows() runs a named query once on the main
// session and gives the result objects as their class.
class QueriesTest : public CorvanTest::DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        if (!database().isValid())
            return;
        s_queries = std::make_unique<CorvanQueries>();
        EngineTest::connectManager(*s_queries, database());
    }
    static void TearDownTestSuite()
    {
        s_queries.reset();
        DatabaseTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(s_queries && s_queries->connectionStatus() == QDQueryManager::Connected);
    }

    static CorvanQueries &queries() { return *s_queries; }

    // Runs SQL on the database (setting up rows); fails the test on error.
    static void exec(const QString &sql)
    {
        QString error;
        ASSERT_TRUE(database().exec(sql, &error)) << error.toStdString() << "\n" << sql.toStdString();
    }
    static QString scalar(const QString &sql) { return database().scalar(sql); }

    // The query run once on the main session, its rows as their class.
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

    // The value of a key path (as "person.rowID") of every row, as integers
    // in ascending order: which rows a list holds, whatever their order.
    static QList<int> ids(const std::shared_ptr<QDQuery> &query, const QString &key)
    {
        QList<int> out;
        for (const std::shared_ptr<QDResult> &row : rows<QDResult>(query))
            out.append(row->value(key).toInt());
        std::sort(out.begin(), out.end());
        return out;
    }

    // The row IDs of the records of a per-table result class, ascending.
    template<class TableResult> static QList<int> recordIds(const std::shared_ptr<QDQuery> &query)
    {
        QList<int> out;
        for (const std::shared_ptr<TableResult> &row : rows<TableResult>(query))
            out.append(row->record() && row->record()->rowID ? *row->record()->rowID : -1);
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    static inline std::unique_ptr<CorvanQueries> s_queries;
};

// The same with a fresh practice database for every test: for tests that
// fill whole tables and read lists over all of them.
class FreshDatabaseQueriesTest : public QueriesTest
{
protected:
    static void SetUpTestSuite() { }
    static void TearDownTestSuite() { }
    void SetUp() override
    {
        QueriesTest::SetUpTestSuite();
        QueriesTest::SetUp();
    }
    void TearDown() override { QueriesTest::TearDownTestSuite(); }
};
