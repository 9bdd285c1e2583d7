/*
 * Runs QDSession's row insert, update and delete against a live server and checks the SQL sent,
 * the rows left behind and the state of the session. Statements are read from the trace on stderr,
 * where columns appear in name order whatever order the test lists them in. A value may be absent,
 * present or an explicit NULL, and each operation treats these differently. Update and delete use
 * the values as read for their conditions, so a row changed in the meantime no longer matches.
 */
#include "SessionTestSupport.h"

#include "support/Decimal.h"
#include "support/TypeOid.h"

#include <libpq-fe.h>

using namespace CorvanTest;

namespace {

// NULL is an invalid QVariant, never a null QString.
QDSession_ParamObjectValue text(const char *value)
{
    return QDSession_ParamObjectValue(value ? QVariant(QString::fromUtf8(value)) : QVariant(), TypeOid::Text);
}

// Takes a QVariant so that int4(QVariant()) can stand for an int4 without a value, and so that a
// key read from a result can be passed on unchanged.
QDSession_ParamObjectValue int4(const QVariant &value)
{
    return QDSession_ParamObjectValue(value, TypeOid::Int4);
}

QDSession_ParamObjectValue numeric(const char *value)
{
    return QDSession_ParamObjectValue(
        QVariant::fromValue(Decimal::fromString(QString::fromLatin1(value)).value()), TypeOid::Numeric);
}

// The statement text of a traced run: the line after the row of "=".
std::string statementOf(const std::string &trace)
{
    // Only the first statement of a trace is returned. An empty trace has a single line, so the
    // result is an empty string and the comparison in the test fails cleanly.
    const QList<QByteArray> lines = QByteArray::fromStdString(trace).split('\n');
    return lines.size() > 1 ? lines.at(1).toStdString() : std::string();
}

} // namespace

// Gives each test an empty item table on the session that SessionTest provides.
class QDSessionRowStatementTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it must be checked
        // before the session is used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(session->runSQL("DROP TABLE IF EXISTS item"));
        // The default of 3 shows whether quantity was left out or sent as NULL. "order" is a
        // reserved word, so a statement that fails to quote its column names is rejected.
        ASSERT_TRUE(session->runSQL("CREATE TABLE item (row_id serial PRIMARY KEY, name text, "
                                    "quantity int4 DEFAULT 3, price numeric, \"order\" int4)"));
    }

    // The condition goes into the SQL as it stands. An invalid result would read as 0, so the
    // tests here expect counts above zero, which a failed query can't produce.
    int count(const QString &condition = QStringLiteral("true"))
    {
        return session
            ->objectValueFromExecutingSimpleQuerySQL("SELECT count(*)::int4 FROM item WHERE " + condition)
            .toInt();
    }
};

TEST_F(QDSessionRowStatementTest, insertSendsValuesAndExplicitNullsAndLeavesTheRestToDefaults)
{
    std::string trace = tracedStderr([&] {
        // A plain value without content is left out of the column list. It is the only one here,
        // so no columns remain and the statement falls back to DEFAULT VALUES.
        QDSession_Result result = session->insertRowWithTableName("item", {{"name", text(nullptr)}});
        EXPECT_EQ(result.resultStatus(), PGRES_TUPLES_OK);
        EXPECT_EQ(result.copyObjectValueForRow(0, 2), QVariant(qint32(3)));
    });
    EXPECT_EQ(statementOf(trace), "INSERT INTO \"item\" DEFAULT VALUES RETURNING *");

    trace = tracedStderr([&] {
        // Of the four columns, price has no value and is dropped, while the explicit NULL for
        // quantity is sent. The rest are numbered in name order: name $1, order $2, quantity $3.
        QDSession_Result result = session->insertRowWithTableName(
            "item", {{"name", text("bolt")},
                     {"quantity", QDSession_ParamObjectValue::nullParamObjectValue(TypeOid::Int4)},
                     {"order", int4(9)},
                     {"price", QDSession_ParamObjectValue()}});
        ASSERT_EQ(result.resultStatus(), PGRES_TUPLES_OK) << result.errorMessage().toStdString();
        // RETURNING * follows the table's column order, not the statement's, so index 2 below is
        // quantity and index 4 is order.
        EXPECT_EQ(result.copyFieldNames(), QStringList({"row_id", "name", "quantity", "price", "order"}));
        EXPECT_EQ(result.copyObjectValueForRow(0, 1), QVariant("bolt"));
        // Had quantity been left out, the default 3 would stand here.
        EXPECT_FALSE(result.copyObjectValueForRow(0, 2).isValid());
        EXPECT_EQ(result.copyObjectValueForRow(0, 4), QVariant(qint32(9)));
    });
    EXPECT_EQ(statementOf(trace),
              "INSERT INTO \"item\" (\"name\", \"order\", \"quantity\") VALUES ($1, $2, $3) "
              "RETURNING *");

    // A refused insert still returns a result, with the error status, a message and no rows.
    QDSession_Result rejected = session->insertRowWithTableName("item", {{"quantity", text("many")}});
    EXPECT_EQ(rejected.resultStatus(), PGRES_FATAL_ERROR);
    EXPECT_FALSE(rejected.errorMessage().isEmpty());
    EXPECT_EQ(rejected.rowCount(), 0);
}

TEST_F(QDSessionRowStatementTest, updateSetsOnlyChangedColumnsOfTheRowAsRead)
{
    QDSession_Result inserted = session->insertRowWithTableName(
        "item", {{"name", text("nut")}, {"quantity", int4(5)}, {"price", numeric("12.50")}});
    ASSERT_EQ(inserted.rowCount(), 1);
    const QVariant rowID = inserted.copyObjectValueForRow(0, 0);
    // Mirrors the stored row in full, with the empty order column included, since every entry
    // becomes a condition of the update.
    const QDSessionColumnValues read {{"row_id", int4(rowID)},
                                      {"name", text("nut")},
                                      {"quantity", int4(5)},
                                      {"price", numeric("12.50")},
                                      {"order", int4(QVariant())}};

    // Equal everywhere (12.5 equals 12.50): no statement at all.
    QDSessionColumnValues same = read;
    same["price"] = numeric("12.5");
    // The qint64 5 counts as equal to the 5 read before: values are compared, not their QVariant
    // types.
    same["quantity"] = int4(qint64(5));
    std::string trace =
        tracedStderr([&] { EXPECT_FALSE(session->updateRowWithTableName("item", read, same)); });
    EXPECT_EQ(trace, "");

    // NULL to 9 is guarded by IS NULL; 5 to NULL by the old value.
    QDSessionColumnValues edited = read;
    edited["order"] = int4(9);
    // In an update a missing value sets the column to NULL, whereas an insert leaves such a column
    // out.
    edited["quantity"] = int4(QVariant());
    trace = tracedStderr([&] {
        std::optional<QDSession_Result> updated = session->updateRowWithTableName("item", read, edited);
        ASSERT_TRUE(updated);
        EXPECT_EQ(updated->rowCount(), 1) << updated->errorMessage().toStdString();
    });
    // Even the new NULL travels as a parameter, $2. IS NULL uses no placeholder, so after name =
    // $3 the next number, $4, goes to price.
    EXPECT_EQ(statementOf(trace),
              "UPDATE \"item\" SET \"order\" = $1, \"quantity\" = $2 WHERE \"name\" = $3 AND "
              "\"order\" IS NULL AND \"price\" = $4 AND \"quantity\" = $5 AND \"row_id\" = $6 "
              "RETURNING *");
    EXPECT_EQ(count("\"order\" = 9 AND quantity IS NULL"), 1);

    // The same edit again: the row no longer holds what was read.
    std::optional<QDSession_Result> stale = session->updateRowWithTableName("item", read, edited);
    // A result with zero rows means the row has changed since it was read; an empty optional means
    // that no statement was run. Callers have to tell the two apart.
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->resultStatus(), PGRES_TUPLES_OK);
    EXPECT_EQ(stale->rowCount(), 0);

    // No old values at all: nothing to guard with, nothing is run.
    EXPECT_FALSE(session->updateRowWithTableName("item", {}, edited));
}

TEST_F(QDSessionRowStatementTest, updatePlaceholdersNumberTheSetListThenTheConditions)
{
    // Ten conditions push the numbering into two digits: three changed columns take $1 to $3 and
    // the ten old values $4 to $13.
    ASSERT_TRUE(
        session->runSQL("CREATE TABLE wide (c0 int4, c1 int4, c2 int4, c3 int4, c4 int4, c5 int4, c6 int4, "
                        "c7 int4, c8 int4, c9 int4)"));
    ASSERT_TRUE(session->runSQL("INSERT INTO wide VALUES (0, 1, 2, 3, 4, 5, 6, 7, 8, 9)"));
    // Single-digit names keep name order and number order the same; a c10 would sort before c2.
    QDSessionColumnValues read, edited;
    for (int i = 0; i < 10; ++i)
        read.insert(QStringLiteral("c%1").arg(i), int4(i));
    edited = read;
    for (int i : {2, 5, 7})
        edited[QStringLiteral("c%1").arg(i)] = int4(100 + i);
    std::string trace = tracedStderr([&] {
        std::optional<QDSession_Result> updated = session->updateRowWithTableName("wide", read, edited);
        ASSERT_TRUE(updated);
        EXPECT_EQ(updated->rowCount(), 1);
    });
    const std::string statement = statementOf(trace);
    EXPECT_EQ(statement.substr(0, statement.find(" WHERE")),
              "UPDATE \"wide\" SET \"c2\" = $1, \"c5\" = $2, \"c7\" = $3");
    const QString text = QString::fromStdString(statement);
    // Starting at 4 keeps the search exact, since "$1" would also be found inside "$10".
    for (int n = 4; n <= 13; ++n) {
        EXPECT_TRUE(text.contains(QStringLiteral("$%1").arg(n))) << n;
    }
    EXPECT_FALSE(text.contains(QStringLiteral("$14")));
    // c2 appears twice with different values: its new 102 is $1 in the SET list, its old 2 is $6
    // in the conditions.
    EXPECT_NE(trace.find("$4: 0\n$5: 1\n$6: 2\n"), std::string::npos) << trace;
}

TEST_F(QDSessionRowStatementTest, deleteRemovesExactlyOneRowOrNothing)
{
    QDSession_Result a =
        session->insertRowWithTableName("item", {{"name", text("a")}, {"quantity", int4(1)}});
    session->insertRowWithTableName("item", {{"name", text("b")}});
    const QVariant rowID = a.copyObjectValueForRow(0, 0);

    // The key matches but the name does not. All conditions must hold, so no row goes and the
    // result is false.
    EXPECT_FALSE(session->deleteRowWithTableName("item", {{"row_id", int4(rowID)}, {"name", text("other")}}));
    EXPECT_EQ(count(), 2);
    // A column without a value adds no condition.
    EXPECT_TRUE(session->deleteRowWithTableName(
        "item", {{"row_id", int4(rowID)}, {"name", text("a")}, {"price", int4(QVariant())}}));
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(session->connected());
    EXPECT_FALSE(session->transactionInProgress());

    // Without any value the condition is empty: the server refuses the
    // statement, nothing goes, and the session reads as not connected.
    capturedStderr([&] {
        EXPECT_FALSE(session->deleteRowWithTableName("item", {{"name", text(nullptr)}}));
        // This has to be checked before count(), because the query that count() runs succeeds and
        // connected() then reads true again.
        EXPECT_FALSE(session->connected());
    });
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(session->connected());
}

TEST_F(QDSessionRowStatementTest, aDeleteMatchingSeveralRowsIsUndoneAndReported)
{
    // Without a key the two twins can't be told apart by any condition, so a delete aimed at one
    // always matches both.
    ASSERT_TRUE(session->runSQL("CREATE TABLE keyless (name text, amount numeric)"));
    ASSERT_TRUE(session->runSQL("INSERT INTO keyless VALUES ('twin', 1.50), ('twin', 1.50), ('single', 2)"));
    // 1.5 matches the stored 1.50, as numeric comparison ignores trailing zeros.
    const QDSessionColumnValues twin {{"name", text("twin")}, {"amount", numeric("1.5")}};
    const auto rows = [&] {
        return session->objectValueFromExecutingSimpleQuerySQL("SELECT count(*)::int4 FROM keyless").toInt();
    };

    // Outside a transaction: in one of its own, rolled back.
    std::string log = capturedStderr([&] { EXPECT_FALSE(session->deleteRowWithTableName("keyless", twin)); });
    EXPECT_NE(log.find("deleteRowWithTableName Deleted 2 rows!"), std::string::npos) << log;
    EXPECT_EQ(rows(), 3);
    EXPECT_FALSE(session->transactionInProgress());
    EXPECT_TRUE(session->connected());

    // Inside the caller's transaction: back to a savepoint, and the caller's
    // own work and transaction stay as they were.
    ASSERT_TRUE(session->beginTransaction());
    // The extra row exposes a rollback that goes too far: undoing only the delete leaves 4 rows,
    // undoing the caller's whole transaction would leave 3.
    ASSERT_TRUE(session->runSQL("INSERT INTO keyless VALUES ('mine', 3)"));
    capturedStderr([&] { EXPECT_FALSE(session->deleteRowWithTableName("keyless", twin)); });
    EXPECT_TRUE(session->transactionInProgress());
    EXPECT_EQ(rows(), 4);
    // Succeeds only if the transaction is still usable after the undone delete. It takes the count
    // from 4 to 3.
    EXPECT_TRUE(session->deleteRowWithTableName("keyless", {{"name", text("single")}}));
    ASSERT_TRUE(session->commitTransaction());
    EXPECT_EQ(rows(), 3);
    // The count is 3 as it was at the start, so the names are needed to show that 'mine' was kept
    // and 'single' removed.
    EXPECT_EQ(session
                  ->objectValueFromExecutingSimpleQuerySQL(
                      "SELECT string_agg(name, ',' ORDER BY name) FROM keyless")
                  .toString(),
              "mine,twin,twin");

    // An explicit NULL matches NULL.
    ASSERT_TRUE(session->runSQL("INSERT INTO keyless VALUES (NULL, 7)"));
    // Unlike a value that is merely missing, which adds no condition, the explicit NULL selects
    // the one row whose name is NULL.
    EXPECT_TRUE(session->deleteRowWithTableName(
        "keyless", {{"name", QDSession_ParamObjectValue::nullParamObjectValue(TypeOid::Text)}}));
    EXPECT_EQ(rows(), 3);
}
