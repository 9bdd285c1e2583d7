// Statements that change many rows at once, under the change-notification
// triggers of the tables keyed by row_id (one trigger per kind of change,
// with the statement's changed rows as transition tables, naming up to a
// limit of row IDs) against the single statement-level trigger with an
// empty payload that stood for the whole table before (the baseline):
//
//   BulkWrite/<table>_<statement>   patient_transaction and person, each with
//                                   an UPDATE, an INSERT ... SELECT and a
//                                   DELETE of the same number of rows, each
//                                   a transaction of its own (its time runs
//                                   until COMMIT returns); and the same
//                                   update as one statement per row, all in
//                                   one transaction (_update_row_by_row)
//
// Both sets of triggers run in the same process on the same database: the
// rounds alternate between them (row-naming, baseline, baseline,
// row-naming, ...), the triggers being swapped in this throwaway database
// before each round; rows_* for the row-naming triggers, statement_* for
// the baseline, their medians and minimums in milliseconds, and
// rows_over_statement the ratio of the medians. Every round starts from the
// same rows (the copies it makes are deleted and the tables vacuumed
// between rounds, outside the times).
//
// Sizes (for short runs), from the environment:
//   CORVAN_BENCH_BULK_ROWS    rows each statement changes (default 10,000)
//   CORVAN_BENCH_BULK_ROUNDS  rounds per statement, half of them for each
//                             set of triggers (default 20)

#include "BenchDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int countFromEnvironment(const char *name, int otherwise)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : otherwise;
}

int rowCount()
{
    return countFromEnvironment("CORVAN_BENCH_BULK_ROWS", 10000);
}

// A table under test: the column that tells the rows every round starts
// from ('base') from the copies a round makes ('copy'), and the statements.
struct Table
{
    const char *name;
    const char *marker;
    const char *insertCopies; // INSERT ... SELECT of the base rows as copies
    const char *updateCopies;
    const char *updateOne; // the same change of the row whose row_id is $1
};

const Table Tables[] = {
    {"patient_transaction", "comment",
     "INSERT INTO patient_transaction (patient_id, date, amount, tax1, transaction_type, units, comment) "
     "SELECT patient_id, date, amount, tax1, transaction_type, units, 'copy' FROM patient_transaction "
     "WHERE comment = 'base'",
     "UPDATE patient_transaction SET amount = amount + 1, units = units + 1 WHERE comment = 'copy'",
     "UPDATE patient_transaction SET amount = amount + 1, units = units + 1 WHERE row_id = $1"},
    {"person", "note",
     "INSERT INTO person (name_last, name_first, chart_number, date_of_birth, note) "
     "SELECT name_last, name_first, chart_number, date_of_birth, 'copy' FROM person WHERE note = 'base'",
     "UPDATE person SET name_first = name_first || ' changed' WHERE note = 'copy'",
     "UPDATE person SET name_first = name_first || ' changed' WHERE row_id = $1"},
};

// UpdateRowByRow: the rows' update as one statement per row (prepared,
// each answer awaited), all in one transaction, as a merge of charges sends
// them; every statement fires the notification triggers once.
enum Statement { Update, InsertSelect, Delete, UpdateRowByRow };

// The base rows of both tables, made once per process.
bool baseRowsLoaded()
{
    static const bool loaded = CorvanBench::loadRows(
        QStringLiteral("INSERT INTO person (name_last, name_first, chart_number, date_of_birth, note) "
                       "SELECT 'Last ' || (g * 7919 %% %1), 'First ' || g, 'B' || g, "
                       "date '1940-01-01' + g %% 25000, 'base' FROM generate_series(1, %1) g; "
                       "INSERT INTO patient_transaction (patient_id, date, amount, tax1, transaction_type, "
                       "units, comment) "
                       "SELECT p.row_id, timestamp '2024-01-01' + p.row_id * interval '1 hour', "
                       "p.row_id %% 500 + 0.25, 0, 1, 1, 'base' FROM person p WHERE p.note = 'base'")
            .arg(rowCount())
            .replace(QStringLiteral("%%"), QStringLiteral("%"))
            .toUtf8()
            .constData());
    return loaded;
}

// The change-notification triggers of a table as the database was made
// with them, to put back after a baseline round; empty when they do not
// name rows (a database made before they did).
QString rowNamingTriggers(const Table &table)
{
    CorvanTest::TestDatabase &database = CorvanBench::database();
    const QString definitions = database.scalar(
        QStringLiteral(
            "SELECT string_agg(pg_get_triggerdef(oid) || ';', ' ' ORDER BY tgname) FROM pg_trigger "
            "WHERE tgrelid = '%1'::regclass AND tgname LIKE 'notify%%'")
            .arg(QString::fromLatin1(table.name))
            .replace(QStringLiteral("%%"), QStringLiteral("%")));
    return definitions.contains(QStringLiteral("REFERENCING")) ? definitions : QString();
}

QString droppingNotifyTriggers(const Table &table)
{
    QString sql;
    for (const char *trigger :
         {"notify_table_change", "notify_row_insert", "notify_row_update", "notify_row_delete"})
        sql += QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2; ")
                   .arg(QString::fromLatin1(trigger), QString::fromLatin1(table.name));
    return sql;
}

// The one trigger every table had before the notifications named rows.
QString baselineTrigger(const Table &table)
{
    return QStringLiteral(
               "CREATE TRIGGER notify_table_change AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %1 "
               "FOR EACH STATEMENT EXECUTE FUNCTION corvan_notify_table_change();")
        .arg(QString::fromLatin1(table.name));
}

bool run(PGconn *connection, const char *sql, int expectedRows = -1)
{
    PGresult *result = PQexec(connection, sql);
    bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok)
        std::fprintf(stderr, "bench: %s", PQresultErrorMessage(result));
    else if (expectedRows >= 0 && QByteArray(PQcmdTuples(result)).toInt() != expectedRows) {
        std::fprintf(stderr, "bench: %s changed %s rows, not %d\n", sql, PQcmdTuples(result), expectedRows);
        ok = false;
    }
    PQclear(result);
    return ok;
}

// One round: the copies the statement needs, the statement timed (in a
// transaction of its own), then the copies deleted and the table vacuumed;
// the statement's milliseconds, or none after a failure.
std::optional<double> timedRound(PGconn *connection, const Table &table, Statement statement, int rows)
{
    const QByteArray deleteCopies =
        QStringLiteral("DELETE FROM %1 WHERE %2 = 'copy'")
            .arg(QString::fromLatin1(table.name), QString::fromLatin1(table.marker))
            .toUtf8();
    if (statement != InsertSelect && !run(connection, table.insertCopies, rows))
        return std::nullopt;
    const char *timed = statement == Update         ? table.updateCopies
                        : statement == InsertSelect ? table.insertCopies
                                                    : deleteCopies.constData();
    QList<QByteArray> copies;
    if (statement == UpdateRowByRow) {
        const QByteArray listing =
            QStringLiteral("SELECT row_id FROM %1 WHERE %2 = 'copy'")
                .arg(QString::fromLatin1(table.name), QString::fromLatin1(table.marker))
                .toUtf8();
        PGresult *result = PQexec(connection, listing.constData());
        for (int row = 0; PQresultStatus(result) == PGRES_TUPLES_OK && row < PQntuples(result); ++row)
            copies.append(QByteArray(PQgetvalue(result, row, 0)));
        PQclear(result);
        PGresult *prepared = PQprepare(connection, "bulk_update_one", table.updateOne, 1, nullptr);
        const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
        PQclear(prepared);
        if (!ok || copies.size() != rows) {
            std::fprintf(stderr, "bench: the copies could not be listed or the update prepared\n");
            return std::nullopt;
        }
    }
    const Clock::time_point start = Clock::now();
    if (statement == UpdateRowByRow) {
        if (!run(connection, "BEGIN"))
            return std::nullopt;
        for (const QByteArray &id : copies) {
            const char *value = id.constData();
            PGresult *result = PQexecPrepared(connection, "bulk_update_one", 1, &value, nullptr, nullptr, 0);
            const bool ok =
                PQresultStatus(result) == PGRES_COMMAND_OK && QByteArray(PQcmdTuples(result)) == "1";
            if (!ok)
                std::fprintf(stderr, "bench: %s", PQresultErrorMessage(result));
            PQclear(result);
            if (!ok)
                return std::nullopt;
        }
        if (!run(connection, "COMMIT") || !run(connection, "DEALLOCATE bulk_update_one"))
            return std::nullopt;
    } else if (!run(connection, timed, rows)) {
        return std::nullopt;
    }
    const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if ((statement != Delete && !run(connection, deleteCopies.constData(), rows))
        || !run(connection,
                QStringLiteral("VACUUM %1").arg(QString::fromLatin1(table.name)).toUtf8().constData()))
        return std::nullopt;
    return milliseconds;
}

void BulkWrite(benchmark::State &state, int tableIndex, Statement statement)
{
    const Table &table = Tables[tableIndex];
    const int rows = rowCount();
    const int rounds = countFromEnvironment("CORVAN_BENCH_BULK_ROUNDS", 20);
    if (!baseRowsLoaded()) {
        state.SkipWithError("the base rows could not be made");
        return;
    }
    const QString rowNaming = rowNamingTriggers(table);
    if (rowNaming.isEmpty()) {
        state.SkipWithError("the table's notifications do not name rows");
        return;
    }
    CorvanTest::Connection connection = CorvanBench::database().connect();
    if (!connection) {
        state.SkipWithError("no connection");
        return;
    }
    const QString dropping = droppingNotifyTriggers(table);
    const QString installs[] = {dropping + rowNaming, dropping + baselineTrigger(table)};
    std::vector<double> times[2];
    bool failed = false;
    for (auto _ : state) {
        for (int round = 0; round < rounds && !failed; ++round) {
            // Row-naming, baseline, baseline, row-naming, ...: neither set
            // always runs first after the other.
            const int set = (round + round / 2) % 2;
            QString error;
            if (!CorvanBench::database().exec(installs[set], &error)) {
                std::fprintf(stderr, "bench: %s\n", qPrintable(error));
                failed = true;
                break;
            }
            const std::optional<double> milliseconds = timedRound(connection.get(), table, statement, rows);
            if (!milliseconds)
                failed = true;
            else
                times[set].push_back(*milliseconds);
        }
    }
    // The database keeps the triggers it was made with.
    CorvanBench::database().exec(installs[0]);
    if (failed) {
        state.SkipWithError("a statement failed");
        return;
    }
    state.counters["rows"] = rows;
    state.counters["rounds"] = rounds;
    state.counters["rows_median_ms"] = CorvanBench::median(times[0]);
    state.counters["rows_min_ms"] = CorvanBench::percentile(times[0], 0);
    state.counters["statement_median_ms"] = CorvanBench::median(times[1]);
    state.counters["statement_min_ms"] = CorvanBench::percentile(times[1], 0);
    state.counters["rows_over_statement"] = CorvanBench::median(times[0]) / CorvanBench::median(times[1]);
}

} // namespace

BENCHMARK_CAPTURE(BulkWrite, patient_transaction_update, 0, Update)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BulkWrite, patient_transaction_insert_select, 0, InsertSelect)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BulkWrite, patient_transaction_delete, 0, Delete)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BulkWrite, patient_transaction_update_row_by_row, 0, UpdateRowByRow)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BulkWrite, person_update, 1, Update)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BulkWrite, person_insert_select, 1, InsertSelect)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BulkWrite, person_delete, 1, Delete)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BulkWrite, person_update_row_by_row, 1, UpdateRowByRow)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
