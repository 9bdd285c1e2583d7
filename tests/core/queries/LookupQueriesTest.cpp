// Row lookups by key against the real server: the statement and its lock
// variant, what a key matches, and the row lock held inside a transaction.

#include "QueriesTest.h"

#include "PgRows.h"

#include "access/CorvanDiagnosisResult.h"
#include "access/CorvanOfficeFileNodeResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanScheduleColumnDateResult.h"
#include "access/CorvanStaffResult.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanPerson.h"
#include "records/CorvanScheduleColumnDate.h"
#include "records/CorvanStaff.h"
#include "support/TypeOid.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

class LookupQueriesTest : public QueriesTest
{
};

TEST_F(LookupQueriesTest, statementsFollowThePatternAndLockingAppendsForUpdate)
{
    const QString diagnosis =
        QStringLiteral("SELECT code, name, row_id FROM diagnosis WHERE row_id = $1 LIMIT 1\n");
    EXPECT_EQ(queries().diagnosisWithRowID(7, false)->sqlWithTokens(), diagnosis);
    EXPECT_EQ(queries().diagnosisWithRowID(7, true)->sqlWithTokens(),
              diagnosis + QStringLiteral(" FOR UPDATE"));
    EXPECT_EQ(queries().staffPermissionWithPermissionID(2, 3, false)->sqlWithTokens(),
              QStringLiteral("SELECT permission_id, row_id, staff_id FROM staff_permission "
                             "WHERE permission_id = $1 AND staff_id = $2 LIMIT 1\n"));

    const std::shared_ptr<QDQuery> byName = queries().staffWithUserName(QStringLiteral("ada"), false);
    ASSERT_EQ(byName->paramObjectValues().size(), 1);
    EXPECT_EQ(byName->paramObjectValues()[0].typeOid(), TypeOid::Name);
    EXPECT_EQ(byName->affectedByTableNames(), QSet<QString> {QStringLiteral("staff")});
}

TEST_F(LookupQueriesTest, eachCallBuildsANewUnstartedQueryOfItsManager)
{
    const std::shared_ptr<QDQuery> first = queries().personWithRowID(5, false);
    const std::shared_ptr<QDQuery> second = queries().personWithRowID(5, false);
    ASSERT_NE(first, second);
    for (const std::shared_ptr<QDQuery> &query : {first, second}) {
        EXPECT_EQ(query->manager(), &queries());
        EXPECT_FALSE(query->pending());
        EXPECT_FALSE(query->results().has_value());
        EXPECT_EQ(query->resultObjectClass(), &QDResultClass::of<CorvanPersonResult>());
        ASSERT_EQ(query->paramObjectValues().size(), 1);
        EXPECT_EQ(query->paramObjectValues()[0].objectValue(), QVariant(5));
        EXPECT_EQ(query->paramObjectValues()[0].typeOid(), TypeOid::Int4);
    }
    EXPECT_EQ(first->sqlWithTokens(), second->sqlWithTokens());
}

TEST_F(LookupQueriesTest, aQueryWhoseDataLayerIsGoneDoesNothing)
{
    std::shared_ptr<QDQuery> query;
    {
        CorvanQueries gone;
        query = gone.personWithRowID(1, false);
    }
    EXPECT_EQ(query->manager(), nullptr);
    query->start();
    EXPECT_FALSE(query->pending());
    QDError error;
    EXPECT_FALSE(query->executeWithDefaultSessionUsingError(&error));
    EXPECT_EQ(error.domain(), QStringLiteral("QDQuery"));
    EXPECT_EQ(error.code(), 1);
}

TEST_F(LookupQueriesTest, keysMatchExactlyAndANullKeyMatchesNothing)
{
    exec(QStringLiteral("INSERT INTO person (name_last, chart_number) VALUES ('Lee', 'A-7')"));
    struct Case
    {
        const char *label;
        std::optional<QString> chartNumber;
        qsizetype rows;
    };
    for (const Case &c :
         {Case {"exact", QStringLiteral("A-7"), 1}, Case {"other case", QStringLiteral("a-7"), 0},
          Case {"trailing space", QStringLiteral("A-7 "), 0}, Case {"null", std::nullopt, 0}}) {
        const auto found = rows<CorvanPersonResult>(queries().personWithChartNumber(c.chartNumber, false));
        ASSERT_EQ(found.size(), c.rows) << c.label;
        if (c.rows) {
            EXPECT_EQ(found[0]->person()->nameLast, QStringLiteral("Lee"));
        }
    }

    // The built-in staff row belongs to the database user that installed the
    // schema: found by its user name, a parameter of the type "name".
    const QString installer =
        database().scalar(QStringLiteral("SELECT user_name FROM staff WHERE row_id = 1"));
    const auto staff = rows<CorvanStaffResult>(queries().staffWithUserName(installer, false));
    ASSERT_EQ(staff.size(), 1);
    EXPECT_EQ(staff[0]->staff()->rowID, 1);

    // A node under no parent is never found: "parent_node_id = $2" is not
    // true for NULL.
    exec(QStringLiteral("INSERT INTO office_file_node (label, node_type) VALUES ('Root', 0)"));
    EXPECT_TRUE(rows<CorvanOfficeFileNodeResult>(
                    queries().officeFileNodeWithLabel(QStringLiteral("Root"), std::nullopt, false))
                    .isEmpty());

    // Dates travel as calendar days.
    const QString column = database().scalar(
        QStringLiteral("INSERT INTO schedule_column (label) VALUES ('Chair 1') RETURNING row_id"));
    exec(QStringLiteral(
             "INSERT INTO schedule_column_date (date, schedule_column_id) VALUES ('2026-03-29', %1)")
             .arg(column));
    const auto day = rows<CorvanScheduleColumnDateResult>(
        queries().scheduleColumnDateWithDate(QDate(2026, 3, 29), column.toInt(), false));
    ASSERT_EQ(day.size(), 1);
    EXPECT_EQ(day[0]->scheduleColumnDate()->date, QDate(2026, 3, 29));
    EXPECT_TRUE(rows<CorvanScheduleColumnDateResult>(
                    queries().scheduleColumnDateWithDate(QDate(2026, 3, 30), column.toInt(), false))
                    .isEmpty());
}

TEST_F(LookupQueriesTest, aLockedLookupHoldsItsRowUntilTheTransactionEnds)
{
    const int rowID = database()
                          .scalar(QStringLiteral(
                              "INSERT INTO diagnosis (code, name) VALUES ('K02', 'Caries') RETURNING row_id"))
                          .toInt();
    CorvanTest::Connection other = database().connect();
    ASSERT_TRUE(other);
    const auto tryLock = [&] {
        PgRows::Result result = PgRows::exec(
            other.get(), QStringLiteral("SELECT 1 FROM diagnosis WHERE row_id = $1 FOR UPDATE NOWAIT"),
            {{rowID, TypeOid::Int4}});
        return PgRows::succeeded(result);
    };

    ASSERT_TRUE(queries().beginTransaction());
    const auto locked = rows<CorvanDiagnosisResult>(queries().diagnosisWithRowID(rowID, true));
    ASSERT_EQ(locked.size(), 1);
    EXPECT_EQ(locked[0]->diagnosis()->code, QStringLiteral("K02"));
    EXPECT_FALSE(tryLock()) << "another session must not lock the row while the transaction holds it";
    ASSERT_TRUE(queries().rollbackTransaction());
    EXPECT_TRUE(tryLock());

    // Without lock, the same read inside a transaction leaves the row free.
    ASSERT_TRUE(queries().beginTransaction());
    ASSERT_EQ(rows<CorvanDiagnosisResult>(queries().diagnosisWithRowID(rowID, false)).size(), 1);
    EXPECT_TRUE(tryLock());
    ASSERT_TRUE(queries().rollbackTransaction());
}

} // namespace
