// Storing the schedules of 42 dates never shown before (six weeks of the
// calendar's month view), each weekday with three schedule columns, as the
// calendar asks for them (DateSchedules::createScheduleDateInfoForDates: the
// read of the dates already stored, the one set-based write in its
// transaction, the read back), against the same rows written through libpq
// in one transaction by one INSERT ... SELECT per table. Between samples
// both sets of dates are deleted again (not timed). Counters: libpq_ms (the
// baseline's time) and vs_libpq (the store's time over it); the figure to
// read is the median. Needs the server that scripts/bench starts.

#include "BenchDatabase.h"
#include "EngineTestSupport.h"

#include "access/CorvanQueries.h"
#include "scheduling/DateSchedules.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using CorvanBench::database;
using CorvanBench::millisecondsSince;

const char Rows[] = R"(
INSERT INTO location (row_id, name_company) OVERRIDING SYSTEM VALUE VALUES (1, 'Main');
INSERT INTO schedule_column (row_id, label, location_id, order_num) OVERRIDING SYSTEM VALUE
VALUES (1, 'Chair 1', 1, 1), (2, 'Chair 2', 1, 2), (3, 'Room 3', 1, 3);
DELETE FROM schedule_template;
INSERT INTO schedule_template (row_id, day_of_week, open_time, close_time, is_closed) OVERRIDING SYSTEM VALUE
SELECT d, d, 480, 1020, d IN (1, 7) FROM generate_series(1, 7) AS d;
INSERT INTO schedule_column_template (schedule_template_id, schedule_column_id)
SELECT d, c FROM generate_series(1, 7) AS d, generate_series(1, 3) AS c;
)";

// The baseline: the same rows for the dates of $1, without the read before
// or after and without leaving a date stored elsewhere alone.
const char Baseline[] = R"(
BEGIN;
INSERT INTO schedule_date_info (date, open_time, close_time, is_closed)
SELECT d::date, t.open_time, t.close_time, t.is_closed
FROM generate_series(date '2031-03-03', date '2031-04-13', interval '1 day') AS d
JOIN schedule_template t ON t.day_of_week = EXTRACT(DOW FROM d)::int4 + 1;
INSERT INTO schedule_column_date (date, schedule_column_id)
SELECT d::date, c.schedule_column_id
FROM generate_series(date '2031-03-03', date '2031-04-13', interval '1 day') AS d
JOIN schedule_template t ON t.day_of_week = EXTRACT(DOW FROM d)::int4 + 1
JOIN schedule_column_template c ON c.schedule_template_id = t.row_id;
COMMIT;
)";

const char Cleanup[] = R"(
DELETE FROM schedule_column_date; DELETE FROM schedule_date_info;
)";

struct Store
{
    CorvanQueries queries;
    CorvanTest::Connection raw;
    QList<QDate> dates;
};

Store *prepared(benchmark::State &state)
{
    static Store *ready = []() -> Store * {
        if (!CorvanBench::loadRows(Rows))
            return nullptr;
        auto *context = new Store;
        if (!EngineTest::connectManager(context->queries, database()))
            return nullptr;
        context->raw = database().connect();
        if (!context->raw)
            return nullptr;
        // Other dates than the baseline's, of the same weekdays.
        for (int day = 0; day < 42; ++day)
            context->dates.append(QDate(2032, 3, 1).addDays(day));
        return context;
    }();
    if (!ready)
        state.SkipWithError("the schedules could not be prepared");
    return ready;
}

bool run(PGconn *connection, const char *sql)
{
    PGresult *result = PQexec(connection, sql);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    return ok;
}

void StoreTheSchedulesOf42Dates(benchmark::State &state)
{
    Store *context = prepared(state);
    if (!context || state.error_occurred())
        return;
    double storeMs = 0, libpqMs = 0;
    for (auto _ : state) {
        if (!run(context->raw.get(), Cleanup)) {
            state.SkipWithError("the dates could not be deleted");
            return;
        }
        Clock::time_point start = Clock::now();
        const std::optional<QList<CorvanScheduleDateInfo>> stored =
            DateSchedules::createScheduleDateInfoForDates(context->queries, context->dates);
        storeMs = millisecondsSince(start);
        state.SetIterationTime(storeMs / 1000);
        if (!stored || stored->size() != 42) {
            state.SkipWithError("the 42 schedules were not stored");
            return;
        }

        start = Clock::now();
        if (!run(context->raw.get(), Baseline)) {
            state.SkipWithError("the baseline failed");
            return;
        }
        libpqMs = millisecondsSince(start);
    }
    state.counters["libpq_ms"] = libpqMs;
    state.counters["vs_libpq"] = storeMs / libpqMs;
}

BENCHMARK(StoreTheSchedulesOf42Dates)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(31)
    ->ReportAggregatesOnly(true);

} // namespace
