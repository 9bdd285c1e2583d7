#pragma once

#include "EngineTestSupport.h"
#include "TestDatabase.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "support/Decimal.h"
#include "support/QDError.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// A fresh practice database for every test, with a connected CorvanQueries:
// the family tests fill whole tables and read lists over all of them.
class FamilyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_database = std::make_unique<CorvanTest::TestDatabase>();
        ASSERT_TRUE(m_database->isValid()) << m_database->errorMessage().toStdString();
        m_queries = std::make_unique<CorvanQueries>();
        ASSERT_TRUE(EngineTest::connectManager(*m_queries, *m_database));
    }
    void TearDown() override
    {
        m_queries.reset();
        m_database.reset();
    }

    CorvanQueries &queries() { return *m_queries; }

    // Runs SQL on the test's database (setting up rows); fails the test on error.
    void exec(const QString &sql)
    {
        QString error;
        ASSERT_TRUE(m_database->exec(sql, &error)) << error.toStdString() << "\n" << sql.toStdString();
    }
    QString scalar(const QString &sql) { return m_database->scalar(sql); }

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

    static Decimal dec(const char *text) { return *Decimal::fromString(QString::fromLatin1(text)); }

private:
    std::unique_ptr<CorvanTest::TestDatabase> m_database;
    std::unique_ptr<CorvanQueries> m_queries;
};
