// A user's own order of 50 schedule columns written again (the drag of one
// column to the top) through ScheduleSetupOrdering::writeCustomColumnOrder
// against the same statements sent with raw libpq in one transaction:
// BEGIN, the read of the user's rows, one guarded DELETE per row, one
// INSERT ... RETURNING per column, COMMIT. Each sample times one rewrite of
// each kind back to back; `vs_libpq` is the median ratio (target: at most 3).
// Needs the server that scripts/bench (or scripts/test) starts.

#include "BenchDatabase.h"
#include "EngineTestSupport.h"

#include "access/CorvanQueries.h"
#include "scheduling/ScheduleSetupOrdering.h"

#include <QList>
#include <QString>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using CorvanBench::database;
using CorvanBench::millisecondsSince;

constexpr int ColumnCount = 50;
constexpr int StaffID = 1;

bool run(PGconn *connection, const char *sql, std::vector<std::string> values = {}, PGresult **kept = nullptr)
{
    std::vector<const char *> pointers;
    for (const std::string &value : values)
        pointers.push_back(value.c_str());
    PGresult *result =
        PQexecParams(connection, sql, int(pointers.size()), nullptr, pointers.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        fprintf(stderr, "bench: %s: %s", sql, PQresultErrorMessage(result));
    if (kept && ok)
        *kept = result;
    else
        PQclear(result);
    return ok;
}

// The raw side: the statements our data layer sends for the same rewrite.
bool rawRewrite(PGconn *connection, const QList<qint32> &order)
{
    const std::string staff = std::to_string(StaffID);
    PGresult *rows = nullptr;
    bool ok = run(connection, "BEGIN")
              && run(connection, "SELECT t1.* FROM schedule_column_staff t1 WHERE t1.staff_id = $1", {staff},
                     &rows);
    for (int row = 0; ok && row < PQntuples(rows); ++row) {
        ok = run(connection,
                 "DELETE FROM schedule_column_staff WHERE row_id = $1 AND schedule_column_id = $2 AND "
                 "staff_id = $3",
                 {PQgetvalue(rows, row, PQfnumber(rows, "row_id")),
                  PQgetvalue(rows, row, PQfnumber(rows, "schedule_column_id")),
                  PQgetvalue(rows, row, PQfnumber(rows, "staff_id"))});
    }
    PQclear(rows);
    for (qint32 column : order) {
        ok = ok
             && run(connection,
                    "INSERT INTO schedule_column_staff (schedule_column_id, staff_id) VALUES ($1, $2) "
                    "RETURNING *",
                    {std::to_string(column), staff});
    }
    return run(connection, ok ? "COMMIT" : "ROLLBACK") && ok;
}

void RewriteOwnOrderOfFiftyColumns(benchmark::State &state)
{
    CorvanQueries queries;
    CorvanTest::Connection connection = database().connect();
    if (!connection || !EngineTest::connectManager(queries, database())) {
        state.SkipWithError("no connection");
        return;
    }
    run(connection.get(), "DELETE FROM schedule_column_staff");
    run(connection.get(), "DELETE FROM schedule_column WHERE label LIKE 'bench column %'");
    PGresult *location = nullptr;
    if (!run(connection.get(), "INSERT INTO location (name_company) VALUES ('Bench') RETURNING row_id", {},
             &location)) {
        state.SkipWithError("no location");
        return;
    }
    const std::string locationID = PQgetvalue(location, 0, 0);
    PQclear(location);
    QList<qint32> order;
    for (int i = 0; i < ColumnCount; ++i) {
        PGresult *column = nullptr;
        run(connection.get(),
            "INSERT INTO schedule_column (label, location_id, order_num) VALUES ($1, $2, $3) RETURNING "
            "row_id",
            {"bench column " + std::to_string(i), locationID, std::to_string(i)}, &column);
        order.append(QString::fromLatin1(PQgetvalue(column, 0, 0)).toInt());
        PQclear(column);
    }

    std::vector<double> ratios;
    double oursMs = 0, rawMs = 0;
    for (auto _ : state) {
        // The last column dragged to the top, each time.
        order.prepend(order.takeLast());
        Clock::time_point start = Clock::now();
        const bool ours = ScheduleSetupOrdering::writeCustomColumnOrder(queries, StaffID, order);
        oursMs = millisecondsSince(start);
        order.prepend(order.takeLast());
        start = Clock::now();
        const bool raw = rawRewrite(connection.get(), order);
        rawMs = millisecondsSince(start);
        if (!ours || !raw) {
            state.SkipWithError("a rewrite failed");
            return;
        }
        state.SetIterationTime(oursMs / 1000);
        ratios.push_back(oursMs / rawMs);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["libpq_ms"] = rawMs;
    state.counters["vs_libpq"] = ratios[ratios.size() / 2];
}

BENCHMARK(RewriteOwnOrderOfFiftyColumns)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(41);

} // namespace
