// Writers of several rows nest through QDTransactionScope on the query
// manager's main session: which rows stand after each way of nesting,
// succeeding and failing, on the real server.

#include "EngineTestSupport.h"

#include "database/QDSession.h"
#include "database/QDTransactionScope.h"

#include <gtest/gtest.h>

#include <functional>

using namespace EngineTest;

namespace {

// One connected manager and what a writer does with it.
struct Writer
{
    QDQueryManager &manager;
    CorvanTest::TestDatabase &database;

    // One row; a number below 1 breaks the table's check and is refused.
    bool write(int n)
    {
        return manager.session()->runSQL(QStringLiteral("INSERT INTO scope_entry VALUES (%1)").arg(n));
    }
    int status() const { return PQtransactionStatus(manager.session()->connection()); }
};

struct NestingCase
{
    const char *name;
    // Runs the writers; gives what the owner's commit answered (false when
    // the owner did not commit), with its error.
    std::function<bool(Writer &, QDError &)> run;
    bool committed;
    int errorCode; // 0: none
    const char *standingRows; // the rows that stand afterwards, in order
};

const NestingCase nestingCases[] = {
    {"ownerCommits",
     [](Writer &w, QDError &error) {
         QDTransactionScope owner(w.manager);
         EXPECT_TRUE(owner.ownsTransaction());
         EXPECT_TRUE(w.write(1) && w.write(2));
         // Nothing is visible to others before the commit.
         EXPECT_EQ(w.database.scalar("SELECT count(*) FROM scope_entry"), "0");
         return owner.commit(&error);
     },
     true, 0, "1,2"},

    {"ownerRollsBack",
     [](Writer &w, QDError &error) {
         {
             QDTransactionScope forgotten(w.manager);
             w.write(1);
         } // ends without a commit: undone
         QDTransactionScope owner(w.manager);
         w.write(2);
         owner.rollback();
         EXPECT_EQ(w.status(), PQTRANS_IDLE);
         // An ended scope commits nothing.
         EXPECT_FALSE(owner.commit(&error));
         EXPECT_EQ(error.code(), QDTransactionScope::Ended);
         error = QDError();
         return false;
     },
     false, 0, ""},

    {"innerFailureInsideAnOwner",
     [](Writer &w, QDError &error) {
         QDTransactionScope owner(w.manager);
         w.write(1);
         {
             QDTransactionScope inner(w.manager);
             EXPECT_TRUE(inner.isActive());
             EXPECT_FALSE(inner.ownsTransaction());
             w.write(2);
             EXPECT_FALSE(w.write(-1));
             QDError innerError;
             EXPECT_FALSE(inner.commit(&innerError));
             EXPECT_EQ(innerError.code(), QDTransactionScope::RolledBack);
         }
         {
             QDTransactionScope abandoned(w.manager);
             w.write(4);
         }
         // The owner's transaction is usable and goes on.
         EXPECT_EQ(w.status(), PQTRANS_INTRANS);
         EXPECT_TRUE(w.write(3));
         return owner.commit(&error);
     },
     true, 0, "1,3"},

    {"innerSuccessThenOwnerRollsBack",
     [](Writer &w, QDError &) {
         QDTransactionScope owner(w.manager);
         w.write(1);
         {
             QDTransactionScope inner(w.manager);
             w.write(2);
             EXPECT_TRUE(inner.commit());
         }
         EXPECT_EQ(w.status(), PQTRANS_INTRANS);
         owner.rollback();
         return false;
     },
     false, 0, ""},

    {"failedStatementInsideAnOwner",
     [](Writer &w, QDError &) {
         QDTransactionScope owner(w.manager);
         w.write(1);
         EXPECT_FALSE(w.write(-1));
         {
             // The failed transaction is still the owner's: the inner
             // writer sends neither BEGIN nor ROLLBACK.
             QDTransactionScope inner(w.manager);
             EXPECT_FALSE(inner.isActive());
             EXPECT_EQ(inner.beginError().code(), QDTransactionScope::NotBegun);
             EXPECT_FALSE(w.write(2));
             EXPECT_FALSE(inner.commit());
         }
         EXPECT_EQ(w.status(), PQTRANS_INERROR);
         // Later writes still belong to the failed transaction; none of
         // them autocommits.
         EXPECT_FALSE(w.write(3));
         owner.rollback();
         return false;
     },
     false, 0, ""},

    {"commitAnsweredWithRollback",
     [](Writer &w, QDError &error) {
         QDTransactionScope owner(w.manager);
         w.write(1);
         EXPECT_FALSE(w.write(-1));
         return owner.commit(&error);
     },
     false, QDTransactionScope::RolledBack, ""},

    {"commitRefused",
     [](Writer &w, QDError &error) {
         // The unique check is deferred to the commit.
         QDTransactionScope owner(w.manager);
         EXPECT_TRUE(w.write(5) && w.write(5));
         return owner.commit(&error);
     },
     false, QDTransactionScope::StatementFailed, ""},

    {"lostConnection",
     [](Writer &w, QDError &error) {
         QDTransactionScope owner(w.manager);
         w.write(1);
         const QString pid = w.manager.session()
                                 ->objectValueFromExecutingSimpleQuerySQL("SELECT pg_backend_pid()")
                                 .toString();
         EXPECT_EQ(w.database.scalar(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid)), "t");
         EXPECT_FALSE(w.write(2));
         const bool committed = owner.commit(&error);
         // A scope on the broken connection does not begin.
         QDTransactionScope later(w.manager);
         EXPECT_FALSE(later.isActive());
         EXPECT_EQ(later.beginError().code(), QDTransactionScope::NotBegun);
         // Nor does one on a manager that never connected.
         QDQueryManager unconnected;
         QDTransactionScope none(unconnected);
         EXPECT_FALSE(none.commit());
         // Nor one without a manager (no data layer).
         QDTransactionScope absent(static_cast<QDQueryManager *>(nullptr));
         EXPECT_FALSE(absent.isActive());
         EXPECT_EQ(absent.beginError().code(), QDTransactionScope::NotBegun);
         EXPECT_FALSE(absent.commit());
         return committed;
     },
     false, QDTransactionScope::ConnectionLost, ""},
};

void PrintTo(const NestingCase &nesting, std::ostream *out)
{
    *out << nesting.name;
}

class TransactionScopeTest : public CorvanTest::DatabaseTest,
                             public ::testing::WithParamInterface<NestingCase>
{
protected:
    void SetUp() override
    {
        CorvanTest::DatabaseTest::SetUp();
        QString error;
        ASSERT_TRUE(database().exec("DROP TABLE IF EXISTS scope_entry;"
                                    "CREATE TABLE scope_entry (n int4 CHECK (n > 0),"
                                    " UNIQUE (n) DEFERRABLE INITIALLY DEFERRED)",
                                    &error))
            << error.toStdString();
    }
};

TEST_P(TransactionScopeTest, nestedWritersKeepExactlyTheWorkThatStands)
{
    const NestingCase &nesting = GetParam();
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    Writer writer {manager, database()};

    QDError error;
    EXPECT_EQ(nesting.run(writer, error), nesting.committed);
    EXPECT_EQ(error.code(), nesting.errorCode) << error.toString().toStdString();
    EXPECT_EQ(database().scalar("SELECT coalesce(string_agg(n::text, ',' ORDER BY n), '') FROM scope_entry"),
              QString::fromLatin1(nesting.standingRows));
    // No transaction is left open behind the writers.
    EXPECT_NE(writer.status(), PQTRANS_INTRANS);
    EXPECT_NE(writer.status(), PQTRANS_INERROR);
}

INSTANTIATE_TEST_SUITE_P(Nesting, TransactionScopeTest, ::testing::ValuesIn(nestingCases),
                         [](const ::testing::TestParamInfo<NestingCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
