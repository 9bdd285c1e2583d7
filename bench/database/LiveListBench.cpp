// Live lists that follow another workstation's commit, on the named query
// of the patient search's "All patients" (searchViewDataWithAllPatients),
// each benchmark in a practice database of its own holding exactly the
// patients its list shows:
//
//   CommitToAllPatients/<rows>   one list of that many patients on a data
//                                layer of its own; another workstation (a
//                                bare libpq connection) changes one listed
//                                person in a transaction: from the return of
//                                its COMMIT until the list's resultsChanged
//                                (engine_*), beside the same commit heard by
//                                a bare connection that LISTENs on a
//                                channel the transaction notifies too
//                                (raw_listen_*);
//                                median_over_raw_ms is the difference of the
//                                medians. The server's share: the processor
//                                time of the engine's listening session per
//                                change (backend_cpu_per_change_ms) and the
//                                list's whole statement as the server
//                                executes it (EXPLAIN ANALYZE:
//                                whole_statement_ms)
//   WorkstationsOnAllPatients/<workstations>/<rows>
//                                that many data layers (one per workstation,
//                                each with its own listening session), each
//                                with the list open; one change a second
//                                (or, when the lists take longer, as soon
//                                as every list has the one before): the
//                                processor time of all the server's
//                                sessions per change
//                                (server_cpu_per_change_ms), with the time
//                                until every list has the change
//                                (all_current_*). First with the named query
//                                (named_*), then with the same statement as
//                                a query built by hand, which the catalogue
//                                says nothing about, so every change re-runs
//                                it whole (whole_*); named_over_whole is the
//                                ratio of their server figures
//
// Sizes and counts (for short runs), from the environment:
//   CORVAN_BENCH_LIVE_ROWS          list sizes of CommitToAllPatients
//                                   (default "250,20000,100000")
//   CORVAN_BENCH_LIVE_SAMPLES       commits per size (default 200 for 250
//                                   rows down to 30 for 100,000)
//   CORVAN_BENCH_LIVE_WORKSTATIONS  data layers (default 50)
//   CORVAN_BENCH_LIVE_LIST_ROWS     their list's size (default 20,000)
//   CORVAN_BENCH_LIVE_CHANGES       changes with the named query (default
//                                   60: a minute)
//   CORVAN_BENCH_LIVE_WHOLE_CHANGES changes with the query built by hand
//                                   (default 20)
// Medians and 95th percentiles in milliseconds. Needs the server that
// scripts/bench starts, on the same machine (the processor times come from
// its processes in /proc; negative when they cannot be read).

#include "BenchDatabase.h"
#include "EngineTestSupport.h"
#include "LiveLatency.h"
#include "ServerCpu.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDSession.h"

#include <QList>
#include <QRegularExpression>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::ms;
using CorvanBench::percentile;

QList<int> sizesFromEnvironment()
{
    QList<int> sizes;
    const QString listed = qEnvironmentVariable("CORVAN_BENCH_LIVE_ROWS", QStringLiteral("250,20000,100000"));
    for (const QString &each : listed.split(u',', Qt::SkipEmptyParts)) {
        if (const int rows = each.trimmed().toInt(); rows > 0)
            sizes.append(rows);
    }
    return sizes;
}

int countFromEnvironment(const char *name, int otherwise)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : otherwise;
}

// A practice database of its own in which "All patients" lists exactly
// `patients` persons, and their row IDs.
struct Practice
{
    std::unique_ptr<CorvanTest::TestDatabase> database;
    QList<int> patients;
};

// The row IDs of the persons "All patients" lists: all but the office's own
// person and the staff.
QList<int> patientsOf(CorvanTest::TestDatabase &database)
{
    QList<int> patients;
    const QString ids =
        database.scalar(QStringLiteral("SELECT string_agg(row_id::text, ',' ORDER BY row_id) FROM person "
                                       "WHERE row_id <> 1 AND row_id NOT IN (SELECT row_id FROM staff)"));
    for (const QString &id : ids.split(u',', Qt::SkipEmptyParts))
        patients.append(id.toInt());
    return patients;
}

std::optional<Practice> practiceWith(benchmark::State &state, int patients)
{
    Practice practice {std::make_unique<CorvanTest::TestDatabase>(), {}};
    CorvanTest::TestDatabase &database = *practice.database;
    if (!database.isValid()) {
        state.SkipWithError(qPrintable(database.errorMessage()));
        return std::nullopt;
    }
    QString error;
    // The first row made may become the office's own person: a second
    // insert makes up for it.
    for (int attempt = 0; attempt < 2 && practice.patients.size() < patients; ++attempt) {
        const bool filled =
            database.exec(QStringLiteral("INSERT INTO person (name_last, name_first, chart_number, "
                                         "date_of_birth, note) "
                                         "SELECT 'Last ' || (g * 7919 %% %1), 'First ' || g, 'C' || g, "
                                         "date '1940-01-01' + g %% 25000, 'A note of person ' || g "
                                         "FROM generate_series(%2, %1) g")
                              .arg(patients)
                              .arg(practice.patients.size() + 1)
                              .replace(QStringLiteral("%%"), QStringLiteral("%")),
                          &error)
            && database.exec(QStringLiteral("VACUUM ANALYZE"), &error);
        if (!filled) {
            state.SkipWithError(qPrintable(error));
            return std::nullopt;
        }
        practice.patients = patientsOf(database);
    }
    if (practice.patients.size() != patients) {
        state.SkipWithError("the practice does not list the patients it was given");
        return std::nullopt;
    }
    return practice;
}

bool exec(PGconn *connection, const QByteArray &sql, const QList<QByteArray> &parameters = {})
{
    std::vector<const char *> values;
    for (const QByteArray &each : parameters)
        values.push_back(each.constData());
    PGresult *result = PQexecParams(connection, sql.constData(), int(values.size()), nullptr, values.data(),
                                    nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok)
        std::fprintf(stderr, "bench: %s", PQresultErrorMessage(result));
    PQclear(result);
    return ok;
}

// The channel on which the raw listener hears each change: the changing
// transaction notifies it as well, so the server sends both at the same
// COMMIT, whatever channels and payloads the tables' own notifications use.
const char RawChannel[] = "bench_raw";

// Another workstation's change of one person, in a transaction of its own
// on a bare connection; the moment its COMMIT returned, or none when a
// statement failed.
std::optional<Clock::time_point> commitChange(PGconn *writer, int person, int counter)
{
    if (!exec(writer, "BEGIN")
        || !exec(writer, "UPDATE person SET name_first = $1 WHERE row_id = $2",
                 {QByteArray("Changed ") + QByteArray::number(counter), QByteArray::number(person)})
        || !exec(writer, QByteArray("NOTIFY ") + RawChannel) || !exec(writer, "COMMIT"))
        return std::nullopt;
    return Clock::now();
}

// The person a sample changes: spread over the list.
int personOf(const Practice &practice, int sample)
{
    return practice.patients.at(int((qint64(sample) * 7919) % practice.patients.size()));
}

// The median server time of the statement (without parameters) as EXPLAIN
// ANALYZE reports its execution; negative when it failed.
double executionMs(PGconn *connection, const QString &sql, int runs)
{
    static const QRegularExpression executionTime(QStringLiteral("Execution Time: ([0-9.]+) ms"));
    const QByteArray explain = "EXPLAIN (ANALYZE, TIMING OFF) " + sql.toUtf8();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        PGresult *result = PQexec(connection, explain.constData());
        for (int row = 0; PQresultStatus(result) == PGRES_TUPLES_OK && row < PQntuples(result); ++row) {
            const QRegularExpressionMatch match =
                executionTime.match(QString::fromUtf8(PQgetvalue(result, row, 0)));
            if (match.hasMatch())
                times.push_back(match.captured(1).toDouble());
        }
        PQclear(result);
    }
    return times.empty() ? -1 : percentile(times, 0.5);
}

int backendOf(QDSession *session)
{
    return session ? PQbackendPID(session->connection()) : 0;
}

void CommitToAllPatients(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const std::optional<Practice> practice = practiceWith(state, rows);
    if (!practice)
        return;
    CorvanQueries queries;
    if (!EngineTest::connectManager(queries, *practice->database, 0)) {
        state.SkipWithError("no connection");
        return;
    }
    const std::shared_ptr<QDQuery> list = queries.searchViewDataWithAllPatients();
    CorvanBench::StampingListener listener;
    list->addListener(&listener, &CorvanBench::StampingListener::queryDidUpdate);
    list->start();
    if (!listener.waitForCallAfter(0, 600000) || !list->results() || list->results()->size() != rows) {
        state.SkipWithError("the list did not arrive");
        return;
    }
    CorvanTest::Connection writer = practice->database->connect();
    CorvanBench::RawChannelListener raw(*practice->database, QString::fromLatin1(RawChannel));
    if (!writer || !raw.isValid()) {
        state.SkipWithError("no connection for the other workstation");
        return;
    }
    const int samples =
        countFromEnvironment("CORVAN_BENCH_LIVE_SAMPLES", std::clamp(2000000 / rows, 30, 200));
    const int engineBackend = backendOf(queries.backgroundSession());
    CorvanBench::Stages stages;
    static int counter = 0;
    double backendCpu = 0;
    for (auto _ : state) {
        const double cpuBefore = CorvanBench::processCpuMs(engineBackend);
        for (int i = 0; i < samples; ++i) {
            const int calls = listener.calls;
            const int heard = raw.arrivals();
            const std::optional<Clock::time_point> committed =
                commitChange(writer.get(), personOf(*practice, i), ++counter);
            if (!committed || !listener.waitForCallAfter(calls, 120000)) {
                state.SkipWithError("a change did not reach the list");
                return;
            }
            const Clock::time_point rawHeard = raw.lastArrivalAfter(heard);
            if (raw.arrivals() <= heard) {
                state.SkipWithError("the raw listener did not hear the change");
                return;
            }
            stages.add("engine", ms(listener.last - *committed));
            stages.add("raw_listen", ms(rawHeard - *committed));
        }
        const double cpuAfter = CorvanBench::processCpuMs(engineBackend);
        backendCpu = cpuBefore < 0 || cpuAfter < 0 ? -1 : (cpuAfter - cpuBefore) / samples;
    }
    stages.report(state);
    state.counters["rows"] = rows;
    state.counters["samples"] = samples;
    state.counters["median_over_raw_ms"] = stages.median("engine") - stages.median("raw_listen");
    state.counters["backend_cpu_per_change_ms"] = backendCpu;
    state.counters["whole_statement_ms"] =
        executionMs(writer.get(), list->sqlWithTokens(), std::clamp(2000000 / rows, 5, 20));
}

// The same statement, parameters, result class and tables as the named
// query, in a query made by hand: whatever the catalogue tells of the named
// query (such as the table whose row IDs key its rows), this one is not
// told, so every change of its tables re-runs it whole.
std::shared_ptr<QDQuery> builtByHand(const QDQuery &named)
{
    const std::shared_ptr<QDQuery> query = QDQuery::create();
    query->setManager(named.manager());
    query->setSqlWithTokens(named.sqlWithTokens());
    query->setParamObjectValues(named.paramObjectValues());
    query->setResultObjectClass(named.resultObjectClass());
    query->setAffectedByTableNames(named.affectedByTableNames());
    return query;
}

double processCpuMsOfClient()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// The figures of one round of changes with every workstation's list open.
struct Round
{
    double serverCpuPerChange = -1;
    double clientCpuPerChange = 0;
    std::vector<double> allCurrent;
    double residentMegabytes = 0;
};

// Opens the list on every workstation (the named query, or built by hand),
// then makes `changes` changes a second apart, each once every list has the
// one before; the figures, or none after a failure reported to the
// benchmark.
std::optional<Round> changeEverySecond(benchmark::State &state, const Practice &practice, PGconn *writer,
                                       int workstations, int changes, bool named)
{
    std::vector<std::unique_ptr<CorvanQueries>> stations;
    std::vector<std::shared_ptr<QDQuery>> lists;
    std::vector<int> deliveries(size_t(workstations), 0);
    QObject receiver;
    for (int w = 0; w < workstations; ++w) {
        stations.push_back(std::make_unique<CorvanQueries>());
        if (!EngineTest::connectManager(*stations.back(), *practice.database, 0)) {
            state.SkipWithError("a workstation did not connect");
            return std::nullopt;
        }
        std::shared_ptr<QDQuery> list = stations.back()->searchViewDataWithAllPatients();
        if (!named)
            list = builtByHand(*list);
        list->addListener(&receiver,
                          [&deliveries, w](const std::shared_ptr<QDQuery> &) { ++deliveries[size_t(w)]; });
        list->start();
        lists.push_back(std::move(list));
    }
    const auto everyListAfter = [&](const std::vector<int> &before) {
        for (size_t w = 0; w < deliveries.size(); ++w) {
            if (deliveries[w] <= before[w])
                return false;
        }
        return true;
    };
    if (!CorvanBench::sleepInEventLoopUntil(
            [&] { return everyListAfter(std::vector<int>(deliveries.size(), 0)); }, 600000)) {
        state.SkipWithError("the lists did not open");
        return std::nullopt;
    }
    for (const std::shared_ptr<QDQuery> &list : lists) {
        if (!list->results() || list->results()->size() != practice.patients.size()) {
            state.SkipWithError("a list did not show every patient");
            return std::nullopt;
        }
    }
    // The openings' work ends before the changes' is counted.
    CorvanBench::sleepInEventLoopUntil([] { return false; }, 2000);

    Round round;
    static int counter = 0;
    const std::vector<int> backends = CorvanBench::clientBackendsBeside(writer);
    const double serverBefore = CorvanBench::processesCpuMs(backends);
    const double clientBefore = processCpuMsOfClient();
    for (int i = 0; i < changes; ++i) {
        const Clock::time_point began = Clock::now();
        const std::vector<int> before = deliveries;
        const std::optional<Clock::time_point> committed =
            commitChange(writer, personOf(practice, i), ++counter);
        if (!committed
            || !CorvanBench::sleepInEventLoopUntil([&] { return everyListAfter(before); }, 600000)) {
            state.SkipWithError("a change did not reach every list");
            return std::nullopt;
        }
        round.allCurrent.push_back(ms(Clock::now() - *committed));
        CorvanBench::sleepInEventLoopUntil([&] { return Clock::now() - began >= std::chrono::seconds(1); },
                                           1000);
    }
    const double serverAfter = CorvanBench::processesCpuMs(backends);
    if (serverBefore >= 0 && serverAfter >= 0)
        round.serverCpuPerChange = (serverAfter - serverBefore) / changes;
    round.clientCpuPerChange = (processCpuMsOfClient() - clientBefore) / changes;
    round.residentMegabytes = residentMegabytes();
    return round;
}

void WorkstationsOnAllPatients(benchmark::State &state)
{
    const int workstations = int(state.range(0));
    const int rows = int(state.range(1));
    const std::optional<Practice> practice = practiceWith(state, rows);
    if (!practice)
        return;
    CorvanTest::Connection writer = practice->database->connect();
    if (!writer) {
        state.SkipWithError("no connection for the writer");
        return;
    }
    const int changes = countFromEnvironment("CORVAN_BENCH_LIVE_CHANGES", 60);
    const int wholeChanges = countFromEnvironment("CORVAN_BENCH_LIVE_WHOLE_CHANGES", 20);
    for (auto _ : state) {
        const std::optional<Round> named =
            changeEverySecond(state, *practice, writer.get(), workstations, changes, true);
        if (!named)
            return;
        const std::optional<Round> whole =
            changeEverySecond(state, *practice, writer.get(), workstations, wholeChanges, false);
        if (!whole)
            return;
        state.counters["named_server_cpu_per_change_ms"] = named->serverCpuPerChange;
        state.counters["whole_server_cpu_per_change_ms"] = whole->serverCpuPerChange;
        state.counters["named_over_whole"] = named->serverCpuPerChange / whole->serverCpuPerChange;
        state.counters["named_client_cpu_per_change_ms"] = named->clientCpuPerChange;
        state.counters["whole_client_cpu_per_change_ms"] = whole->clientCpuPerChange;
        state.counters["named_all_current_median_ms"] = percentile(named->allCurrent, 0.5);
        state.counters["named_all_current_p95_ms"] = percentile(named->allCurrent, 0.95);
        state.counters["whole_all_current_median_ms"] = percentile(whole->allCurrent, 0.5);
        state.counters["whole_all_current_p95_ms"] = percentile(whole->allCurrent, 0.95);
        state.counters["client_rss_mb"] = std::max(named->residentMegabytes, whole->residentMegabytes);
        state.counters["named_changes"] = changes;
        state.counters["whole_changes"] = wholeChanges;
    }
}

[[maybe_unused]] const bool registered = [] {
    benchmark::internal::Benchmark *commit =
        benchmark::RegisterBenchmark("CommitToAllPatients", CommitToAllPatients);
    for (const int rows : sizesFromEnvironment())
        commit->Arg(rows);
    commit->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WorkstationsOnAllPatients", WorkstationsOnAllPatients)
        ->Args({countFromEnvironment("CORVAN_BENCH_LIVE_WORKSTATIONS", 50),
                countFromEnvironment("CORVAN_BENCH_LIVE_LIST_ROWS", 20000)})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
