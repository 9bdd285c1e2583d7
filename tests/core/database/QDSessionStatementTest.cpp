/*
 * Runs a database session against a live PostgreSQL server and checks transactions, row and cell
 * conversion, parameters, the stderr trace, the keeping of prepared statements and the loss of a
 * connection. The tests drive the fixture's session and then look at the outcome from a second
 * side where they can: the server's own catalog, libpq's transaction state or the text written to
 * stderr. Inside a test the order of lines matters, because tables, settings and prepared
 * statements left by earlier lines decide what later ones see. The checks on the trace compare
 * whole texts, so one more line written during a traced call makes them fail.
 */
#include "SessionTestSupport.h"

#include "support/Decimal.h"
#include "support/QDError.h"
#include "support/TypeOid.h"

#include <libpq-fe.h>

using namespace CorvanTest;

// Adds nothing to SessionTest; the separate type gives these tests a suite name of their own,
// since TEST_F takes the suite from the fixture class.
class QDSessionStatementTest : public SessionTest
{
};

TEST_F(QDSessionStatementTest, transactionsRunOnlyInTheStatesThatAllowThem)
{
    // The column is numeric so that the server refuses the text 'two' further down, and so that
    // sum() comes back as a Decimal.
    ASSERT_TRUE(session->runSQL("CREATE TABLE ledger (amount numeric)"));
    // Nothing open: commit and rollback send nothing.
    const std::string idle = tracedStderr([&] {
        EXPECT_FALSE(session->commitTransaction());
        EXPECT_FALSE(session->rollbackTransaction());
    });
    // The trace prints each statement that is run, so an empty one shows that the two refusals
    // were decided in the client, without a round trip.
    EXPECT_EQ(idle, "");
    EXPECT_FALSE(session->transactionInProgress());

    ASSERT_TRUE(session->beginTransaction());
    EXPECT_TRUE(session->transactionInProgress());
    // A second begin is refused while one is open. The refusal must not disturb the open
    // transaction: the insert and the commit after it still succeed.
    EXPECT_FALSE(session->beginTransaction());
    ASSERT_TRUE(session->runSQL("INSERT INTO ledger VALUES (1)"));
    ASSERT_TRUE(session->commitTransaction());
    EXPECT_FALSE(session->transactionInProgress());

    // A rejected statement puts the transaction in error: it is no longer in
    // progress, it cannot be committed or begun again, only rolled back.
    ASSERT_TRUE(session->beginTransaction());
    ASSERT_TRUE(session->runSQL("INSERT INTO ledger VALUES (2)"));
    // The server cannot read 'two' as numeric. One rejected statement fails the whole block, so
    // the valid insert of 2 just before is lost as well.
    EXPECT_FALSE(session->runSQL("INSERT INTO ledger VALUES ('two')"));
    EXPECT_FALSE(session->transactionInProgress());
    EXPECT_FALSE(session->beginTransaction());
    // PostgreSQL answers COMMIT in a failed block by rolling back, without raising an error, so a
    // commit that was sent could pass for a success. The empty trace and the state still being
    // INERROR show that it was held back.
    const std::string failedCommit = tracedStderr([&] { EXPECT_FALSE(session->commitTransaction()); });
    EXPECT_EQ(failedCommit, "");
    EXPECT_EQ(PQtransactionStatus(session->connection()), PQTRANS_INERROR);
    // Rollback is the way out of the error state. Until libpq reports IDLE again the server would
    // refuse the SELECT below, as it refuses other queries in a failed block.
    EXPECT_TRUE(session->rollbackTransaction());
    EXPECT_EQ(PQtransactionStatus(session->connection()), PQTRANS_IDLE);
    EXPECT_TRUE(session->connected());
    // The sum is 1, from the committed insert alone; 3 would mean that the 2 had outlived its
    // rollback.
    EXPECT_EQ(
        session->objectValueFromExecutingSimpleQuerySQL("SELECT sum(amount) FROM ledger").value<Decimal>(),
        Decimal(1));
}

TEST_F(QDSessionStatementTest, convenienceRunsConvertRowsAndValues)
{
    // Two columns are called label. For n = 1 they hold 'row 1' and true, for n = 2 they hold NULL
    // and true, which covers a clash of two values and a clash with a NULL.
    const QList<QVariantMap> rows = session->dictionariesFromExecutingQuerySQL(
        "SELECT n AS number, CASE WHEN n = 2 THEN NULL ELSE 'row ' || n END AS label, true AS label "
        "FROM generate_series(1, 3) AS n ORDER BY n");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value("number"), QVariant(qint32(1)));
    // Of two columns of one name, the later non-NULL value wins; a NULL cell
    // leaves its key out.
    EXPECT_EQ(rows[0].value("label"), QVariant(true));
    // label is present here thanks to the true column, although the first label is NULL. The keys
    // of a QVariantMap come sorted, so label stands before number whatever the order of the
    // columns.
    EXPECT_EQ(rows[1].keys(), QStringList({"label", "number"}));
    EXPECT_TRUE(session->dictionariesFromExecutingQuerySQL("SELECT 1 WHERE false").isEmpty());
    // No rows and a rejected statement both give an empty list. A caller who must tell them apart
    // has to look at the result object instead.
    EXPECT_TRUE(session->dictionariesFromExecutingQuerySQL("SELECT nonsense").isEmpty());

    // Of several columns the first one is taken. The three checks that follow show that a NULL, a
    // missing row and a rejected statement all read as the same invalid QVariant.
    EXPECT_EQ(session->objectValueFromExecutingSimpleQuerySQL("SELECT 'a', 'b'"), QVariant("a"));
    EXPECT_FALSE(session->objectValueFromExecutingSimpleQuerySQL("SELECT NULL::text").isValid());
    EXPECT_FALSE(session->objectValueFromExecutingSimpleQuerySQL("SELECT 1 WHERE false").isValid());
    EXPECT_FALSE(session->objectValueFromExecutingSimpleQuerySQL("SELECT nonsense").isValid());

    // Success covers both kinds of outcome, a statement that returns rows and a command that
    // returns none.
    EXPECT_TRUE(session->runSQL("SELECT 1"));
    EXPECT_TRUE(session->runSQL("CREATE TEMP TABLE scratch (x int)"));
    EXPECT_FALSE(session->runSQL("SELECT nonsense"));
}

TEST_F(QDSessionStatementTest, resultsDescribeThemselvesAndReadCellsSafely)
{
    QDSession_Result none = session->executeQuerySQL("SELECT 1 WHERE false");
    EXPECT_EQ(none.description(), "PGRES_TUPLES_OK (0 rows)");
    QDSession_Result one = session->executeQuerySQL("SELECT 7 AS seven, NULL::int AS nothing, 8");
    // Exactly one row is described in the singular; 0 and 2 take the plural.
    EXPECT_EQ(one.description(), "PGRES_TUPLES_OK (1 row)");
    EXPECT_EQ(session->executeQuerySQL("SELECT generate_series(1, 2)").description(),
              "PGRES_TUPLES_OK (2 rows)");
    // An outcome that carries no rows is described by its status name alone, without a count.
    EXPECT_EQ(session->executeQuerySQL("SET search_path TO public").description(), "PGRES_COMMAND_OK");
    EXPECT_EQ(session->executeQuerySQL("").description(), "PGRES_EMPTY_QUERY");
    // PostgreSQL gives a column without an alias the name ?column?, so the third name is not
    // empty.
    EXPECT_EQ(one.copyFieldNames(), QStringList({"seven", "nothing", "?column?"}));

    QDError error;
    EXPECT_EQ(one.copyObjectValueForRow(0, 0, &error), QVariant(qint32(7)));
    EXPECT_FALSE(one.copyObjectValueForRow(0, 1, &error).isValid());
    // The result has one row and three columns, so row 1 and column 3 are each one past the end.
    // Both read as an invalid value, just as the NULL does, and leave the error untouched.
    EXPECT_FALSE(one.copyObjectValueForRow(1, 0, &error).isValid());
    EXPECT_FALSE(one.copyObjectValueForRow(0, 3, &error).isValid());
    EXPECT_TRUE(error.isNull());
    // libpq numbers rows and columns with int, whose largest value is 2147483647. 1 << 31 is
    // 2147483648, one more, so it is reported as an error instead of being turned into a negative
    // index.
    EXPECT_FALSE(one.copyObjectValueForRow(quint64(1) << 31, 0, &error).isValid());
    EXPECT_EQ(error.domain(), "QDSession");
    EXPECT_EQ(error.code(), 1);
    // The error argument may be left out; the value is invalid all the same.
    EXPECT_FALSE(one.copyObjectValueForRow(0, quint64(1) << 31).isValid());

    QDSession_Result moved = std::move(one);
    // A move hands over the PGresult and leaves null behind. If both objects kept the pointer, it
    // would be cleared twice.
    EXPECT_EQ(one.pgResult(), nullptr);
    EXPECT_EQ(moved.copyObjectValueForRow(0, 0), QVariant(qint32(7)));
    moved.clearPgResult();
    // Clearing again must do no harm. From then on the object behaves as an empty result: no rows,
    // and invalid values for cells that could be read before.
    moved.clearPgResult();
    EXPECT_FALSE(moved.copyObjectValueForRow(0, 0).isValid());
    EXPECT_EQ(moved.rowCount(), 0);
}

TEST_F(QDSessionStatementTest, bytesTravelAsBinaryParametersAndResults)
{
    ASSERT_TRUE(session->runSQL("CREATE TABLE chunk (data bytea)"));
    QByteArray bytes;
    // Steps of 7 pass through all 256 byte values, since 7 and 256 have no common factor, so zero
    // bytes, quotes and backslashes are among them. The size does not fit in 16 bits: a length cut
    // to that would show as 4464.
    for (int i = 0; i < 70000; ++i)
        bytes += char(i * 7);
    QDSession_Result inserted = session->executeQuerySQL(
        "INSERT INTO chunk VALUES ($1) RETURNING length(data)",
        {QDSession_ParamObjectValue::binaryParamObjectValueWithObjectValue(bytes, TypeOid::Bytea)});
    // The length is counted by the server, so this checks what was stored before anything is read
    // back.
    EXPECT_EQ(inserted.copyObjectValueForRow(0, 0), QVariant(qint32(bytes.size())));

    // The final true asks for binary cells. libpq has one result format for the whole statement,
    // so the int4 and the text beside the bytes arrive in binary too and must be decoded from it.
    QDSession_Result binary =
        session->executeQuerySQL("SELECT data, 5::int4, 'x'::text FROM chunk", {}, true);
    EXPECT_EQ(binary.copyObjectValueForRow(0, 0).toByteArray(), bytes);
    EXPECT_EQ(binary.copyObjectValueForRow(0, 1), QVariant(qint32(5)));
    EXPECT_EQ(binary.copyObjectValueForRow(0, 2), QVariant("x"));
    // In text form bytes are not read.
    EXPECT_FALSE(session->executeQuerySQL("SELECT data FROM chunk").copyObjectValueForRow(0, 0).isValid());

    // A text-format bytea parameter keeps its bytes (hex text) rather than
    // turning into NULL.
    QDSession_Result asText =
        session->executeQuerySQL("SELECT $1::bytea = $2::bytea",
                                 {QDSession_ParamObjectValue(QByteArray("\x00\xff\\'", 4), TypeOid::Bytea),
                                  QDSession_ParamObjectValue::binaryParamObjectValueWithObjectValue(
                                      QByteArray("\x00\xff\\'", 4), TypeOid::Bytea)});
    // Both parameters hold the four bytes 00, ff, 5c and 27; the explicit length keeps the leading
    // zero byte. As hex text they read \x00ff5c27. Had either become NULL, the comparison would
    // give NULL and not true.
    EXPECT_EQ(asText.copyObjectValueForRow(0, 0), QVariant(true));
}

TEST_F(QDSessionStatementTest, parallelListsOfTypesAndTextsAreTheOtherWayToPassParameters)
{
    // Types and texts are paired by position: $1 is an int4 with the text 41, and 41 + 1 gives 42.
    // A missing text stands for SQL NULL, which is not the same as an empty one.
    QDSession_Result result = session->executeQuerySQL(
        "SELECT $1::int4 + 1, $2::text IS NULL", QList<quint32> {TypeOid::Int4, TypeOid::Text},
        QList<std::optional<QString>> {QString("41"), std::nullopt});
    EXPECT_EQ(result.copyObjectValueForRow(0, 0), QVariant(qint32(42)));
    EXPECT_EQ(result.copyObjectValueForRow(0, 1), QVariant(true));
}

TEST_F(QDSessionStatementTest, theTraceShowsStatementsAndOutcomesButNoSensitiveValue)
{
    const std::string equals(80, '='), dashes(80, '-');
    std::string trace = tracedStderr([&] { session->executeQuerySQL("SELECT 1"); });
    // Without parameters there is no parameter section: the statement stands between the two
    // rules, then come the outcome and an empty line.
    EXPECT_EQ(trace, equals + "\nSELECT 1\n" + dashes + "\nPGRES_TUPLES_OK (1 row)\n\n");

    QDSession_ParamObjectValue secret(QStringLiteral("Sesame-42"), TypeOid::Text);
    // The mark belongs to the one parameter, not to the call, so $2 of the same statement is still
    // printed in clear.
    secret.setSensitive(true);
    trace = tracedStderr([&] {
        session->executeQuerySQL("SELECT $1::text, $2::int4, $3::text, $4::bytea\n",
                                 {secret, QDSession_ParamObjectValue(42, TypeOid::Int4),
                                  QDSession_ParamObjectValue::nullParamObjectValue(TypeOid::Text),
                                  QDSession_ParamObjectValue::binaryParamObjectValueWithObjectValue(
                                      QByteArray("abc"), TypeOid::Bytea)});
    });
    // The statement ends in a newline of its own, yet just one stands before the rule. The three
    // asterisks do not follow the length of the value, NULL is told apart from a text, and binary
    // bytes are not printed at all.
    EXPECT_EQ(trace, equals + "\nSELECT $1::text, $2::int4, $3::text, $4::bytea\n" + dashes
                         + "\n$1: ***\n$2: 42\n$3: (null)\n$4: BINARY\n" + dashes
                         + "\nPGRES_TUPLES_OK (1 row)\n\n");
    EXPECT_EQ(trace.find("Sesame"), std::string::npos);

    // With the trace off, a failing statement writes no parameter value.
    QDSession_ParamObjectValue patient(QStringLiteral("Jane Roe, born 1970"), TypeOid::Text);
    // The server's message for a text that is no integer quotes that text. Passing the message on
    // to stderr would therefore write out the parameter, even with the trace off.
    const std::string failure = capturedStderr([&] {
        session->executeQuerySQL("SELECT $1::int4", {patient});
        EXPECT_FALSE(session->connected());
    });
    EXPECT_EQ(failure.find("Jane"), std::string::npos) << failure;
    // The summary gives the count and the types, which are enough to tell calls apart: 25 is the
    // OID of text and 23 that of int4. With no parameters the part about types is dropped.
    EXPECT_EQ(QDSession::parameterSummaryForLog({patient, QDSession_ParamObjectValue(1, TypeOid::Int4)}),
              "2 parameters of type OIDs 25, 23");
    EXPECT_EQ(QDSession::parameterSummaryForLog({}), "0 parameters");
}

namespace {

// The session's statements that the server holds prepared.
int serverPreparedCount(QDSession &session)
{
    // pg_prepared_statements lists the statements of the connection that asks, so the count has to
    // be read through the session under test and not through a second one.
    return session.objectValueFromExecutingSimpleQuerySQL("SELECT count(*) FROM pg_prepared_statements")
        .toInt();
}

} // namespace

TEST_F(QDSessionStatementTest, aStatementRunAgainIsPreparedAndAnswersAsBefore)
{
    ASSERT_TRUE(session->runSQL("CREATE TABLE visit (row_id int4, reason text)"));
    ASSERT_TRUE(session->runSQL("INSERT INTO visit VALUES (1, 'check-up'), (2, NULL)"));
    const QString select = QStringLiteral("SELECT * FROM visit WHERE row_id >= $1 ORDER BY row_id");
    const auto reasons = [&](qint32 from) {
        // 23 is the OID of int4. The statement text stays the same for each value of from, so the
        // runs can share one prepared statement.
        QDSession_Result result = session->executeQuerySQL(select, {QDSession_ParamObjectValue(from, 23)});
        EXPECT_EQ(result.resultStatus(), PGRES_TUPLES_OK) << result.errorMessage();
        return result.copyDictionaries();
    };
    const QList<QVariantMap> both = reasons(1);
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(session->preparedStatementCount(), 0); // once: unnamed
    // Even runs ask from row 1 and get both rows, odd runs from row 2 and get only the second.
    // PostgreSQL plans the first five runs of a prepared statement for their values, so eight runs
    // reach the point where it may switch to a general plan.
    for (int run = 0; run < 8; ++run) // past the server's first custom plans
        EXPECT_EQ(reasons(1 + run % 2), run % 2 ? both.mid(1) : both);
    EXPECT_EQ(session->preparedStatementCount(), 1);

    // A table altered under a prepared SELECT *: outside a transaction the
    // statement is prepared again and answers with the new shape.
    ASSERT_TRUE(session->runSQL("ALTER TABLE visit ADD COLUMN room int4"));
    // The server refuses a prepared statement whose result columns have changed, so the session
    // has to recover here. The new column is still NULL and its key is left out; the check that
    // reads 3 after the update is the one that shows the column itself.
    EXPECT_EQ(reasons(1).at(0).value("room"), QVariant());
    EXPECT_EQ(reasons(1).at(0).value("reason"), QVariant("check-up"));
    ASSERT_TRUE(session->runSQL("UPDATE visit SET room = 3"));
    EXPECT_EQ(reasons(1).at(0).value("room"), QVariant(qint32(3)));

    // Rejected statements keep the server's message, prepared or not.
    for (int run = 0; run < 3; ++run) {
        // The second and third runs repeat the text, which is when a statement would be prepared.
        // An error raised while preparing must carry the same message as one raised while running.
        QDSession_Result rejected = session->executeQuerySQL("SELECT no_such_column FROM visit");
        EXPECT_EQ(rejected.resultStatus(), PGRES_FATAL_ERROR);
        EXPECT_TRUE(rejected.errorMessage().contains("no_such_column")) << rejected.errorMessage();
        // connected() is false after a rejected statement, but this does not stop the session: the
        // next run is answered by the server again, and the transactions below succeed.
        EXPECT_FALSE(session->connected());
    }
    // Commands are never prepared: a transaction's statements keep running
    // as before, and its failure is rolled back.
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(session->beginTransaction());
        ASSERT_TRUE(session->runSQL("UPDATE visit SET room = room + 1"));
        ASSERT_TRUE(session->commitTransaction());
    }
    // room was 3 and three committed transactions added 1 each, hence 6.
    EXPECT_EQ(reasons(1).at(0).value("room"), QVariant(qint32(6)));
    // Both counts must agree. A difference would mean a statement left behind on the server, or
    // one that the session would call by a name the server does not know.
    EXPECT_EQ(serverPreparedCount(*session), session->preparedStatementCount());
}

TEST_F(QDSessionStatementTest, aSessionThatPreparesAtFirstRunPlansAStatementOnce)
{
    // A function the planner folds into a constant (it is declared
    // immutable) counts the plans the server makes of a statement.
    ASSERT_TRUE(session->runSQL("CREATE SEQUENCE plans"));
    ASSERT_TRUE(session->runSQL("CREATE FUNCTION planned() RETURNS int8 IMMUTABLE LANGUAGE plpgsql "
                                "AS $$ BEGIN RETURN nextval('plans'); END $$"));
    const struct
    {
        bool preparesAtFirstRun;
        // Plans expected over the four runs. Unprepared at first, the statement is planned once
        // for the unnamed run and once more when it is prepared; prepared from the start, it is
        // planned once. Without parameters the prepared plan is simply used again.
        qint64 plans;
    } cases[] = {{false, 2}, {true, 1}};
    for (const auto &c : cases) {
        // The false makes the next nextval return 1 itself, so last_value equals the number of
        // plans: 1 after the first, 2 after the second.
        ASSERT_TRUE(session->runSQL("SELECT setval('plans', 1, false)"));
        session->setPreparesAtFirstRun(c.preparesAtFirstRun);
        // The variant number gives each case its own text. With one text for both, the second case
        // would find the statement that the first had left prepared.
        const QString select =
            QStringLiteral("SELECT planned() AS plan, %1 AS variant").arg(int(c.preparesAtFirstRun));
        for (int run = 0; run < 4; ++run)
            EXPECT_EQ(session->executeQuerySQL(select).resultStatus(), PGRES_TUPLES_OK);
        EXPECT_EQ(
            session->objectValueFromExecutingSimpleQuerySQL("SELECT last_value FROM plans").toLongLong(),
            c.plans)
            << "prepares at first run: " << c.preparesAtFirstRun;
    }
}

TEST_F(QDSessionStatementTest, aStatementPlannedForEachRunIsPlannedForEveryRunsValuesAndNeverKept)
{
    // As above, the folded function counts the server's plans. A statement
    // the server keeps prepared gets a plan for its first runs' values, then
    // one plan for any value; planned for each run, it gets one per run.
    ASSERT_TRUE(session->runSQL("CREATE SEQUENCE plans_made"));
    ASSERT_TRUE(session->runSQL("CREATE FUNCTION plan_made() RETURNS int8 IMMUTABLE LANGUAGE plpgsql "
                                "AS $$ BEGIN RETURN nextval('plans_made'); END $$"));
    // Switched on for both cases, so the second one also shows that the planning asked for in a
    // call wins over the session's setting.
    session->setPreparesAtFirstRun(true);
    // More than the five value-specific plans that PostgreSQL makes first, so a kept statement has
    // runs left that can do without a new plan.
    constexpr int Runs = 8;
    const struct
    {
        QDSession::Planning planning;
        bool plannedEveryRun;
        int kept;
    } cases[] = {{QDSession::Planning::Kept, false, 1}, {QDSession::Planning::EachRun, true, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plannedEveryRun ? "each run" : "kept");
        ASSERT_TRUE(session->runSQL("SELECT setval('plans_made', 1, false)"));
        const QString select = QStringLiteral("SELECT plan_made() AS plan, $1::int4 AS day, %1 AS variant")
                                   .arg(int(c.plannedEveryRun));
        // Read after the setval, which is a SELECT on the same session and may be kept itself.
        // Only the growth from here on belongs to the statement under test.
        const int keptBefore = session->preparedStatementCount();
        for (qint32 run = 0; run < Runs; ++run) {
            QDSession_Result result =
                session->executeQuerySQL(select, {{run, TypeOid::Int4}}, {}, {}, false, c.planning);
            ASSERT_EQ(result.resultStatus(), PGRES_TUPLES_OK) << result.errorMessage();
            // Each run sends another number and must get it back; a plan wrongly reused with the
            // values of an earlier run would return the old one.
            EXPECT_EQ(result.copyObjectValueForRow(0, 1), QVariant(run));
        }
        // Compared before the queries below are run, because with preparing at first run they
        // could add statements of their own to the count.
        EXPECT_EQ(session->preparedStatementCount() - keptBefore, c.kept);
        const qint64 plans =
            session->objectValueFromExecutingSimpleQuerySQL("SELECT last_value FROM plans_made").toLongLong();
        // For a kept statement the server decides when to stop planning anew, so the check asks
        // only for fewer plans than runs.
        if (c.plannedEveryRun)
            EXPECT_EQ(plans, Runs);
        else
            EXPECT_LT(plans, Runs);
        // Asks the server by the statement's exact text. That text travels as a parameter, so this
        // query does not match itself.
        const QDSession_Result held = session->executeQuerySQL(
            "SELECT count(*) FROM pg_prepared_statements WHERE statement = $1", {{select, TypeOid::Text}});
        EXPECT_EQ(held.copyObjectValueForRow(0, 0).toInt(), c.kept);
    }
}

TEST_F(QDSessionStatementTest, theSessionKeepsTheStatementsItUsedLast)
{
    const int limit = QDSession::preparedStatementLimit;
    const auto run = [&](int n) {
        QDSession_Result result =
            session->executeQuerySQL(QStringLiteral("SELECT %1 + $1::int4").arg(n), {{1, TypeOid::Int4}});
        EXPECT_EQ(result.copyObjectValueForRow(0, 0), QVariant(qint32(n + 1)));
    };
    // Each number makes a different text. It is run twice because the first run goes unnamed and
    // the second prepares it, and 20 statements more than the limit force the oldest out.
    for (int n = 0; n < limit + 20; ++n) {
        run(n);
        run(n);
    }
    EXPECT_EQ(session->preparedStatementCount(), limit);
    // The server's count shows that a statement pushed out is also dropped there, and not merely
    // forgotten by the session.
    EXPECT_EQ(serverPreparedCount(*session), limit);
    // The first ones went; the last ones are still held, and run by name.
    const QString held =
        session
            ->objectValueFromExecutingSimpleQuerySQL(
                QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE statement = 'SELECT %1 + "
                               "$1::int4'")
                    .arg(limit + 19))
            .toString();
    // limit + 19 is the last number run above. The text searched for must match the one built in
    // run() character for character, or the count would be 0.
    EXPECT_EQ(held, "1");
}

TEST_F(QDSessionStatementTest, aStatementOnALostConnectionFailsWithLibpqsMessage)
{
    // A second connection is needed to end the first one's backend from outside, so that the
    // session learns of the loss only with its next statement.
    auto other = connectedSession(database());
    const QString pid = session->objectValueFromExecutingSimpleQuerySQL("SELECT pg_backend_pid()").toString();
    ASSERT_EQ(other
                  ->objectValueFromExecutingSimpleQuerySQL(
                      QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid))
                  .toBool(),
              true);
    // The first statement finds the connection closed, every later one finds
    // none; each failure says so.
    for (int run = 0; run < 3; ++run) {
        QDSession_Result result = session->executeQuerySQL("SELECT 1");
        EXPECT_EQ(result.resultStatus(), PGRES_FATAL_ERROR);
        EXPECT_FALSE(result.errorMessage().trimmed().isEmpty()) << "run " << run;
        EXPECT_FALSE(session->connected());
    }
    // libpq's own words for sending on a connection that is already closed. They show that the
    // session did not quietly reconnect during the earlier runs.
    EXPECT_TRUE(session->executeQuerySQL("SELECT 1").errorMessage().contains("no connection to the server"));
}
