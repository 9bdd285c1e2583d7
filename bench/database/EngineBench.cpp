// Live-query engine figures against raw libpq baselines measured in the same
// run:
//   B1 another workstation's commit (a second query manager, one person
//      changed in a transaction) -> queryDidUpdate of a live list of 250 whole
//      person rows on the main thread, against the raw LISTEN/NOTIFY round
//      trip; with the time of each stage
//   B2 the writer's own transactional write -> its own list of 250 persons,
//      after COMMIT, against the same raw round trip
//   B3 an unchanged re-run of 10,000 person rows (52 columns), against
//      fetch + digest
//   B4 mapping those rows onto person records, against a plain per-cell
//      conversion into QVariants
//   B5 a burst of 1,000 notifications over 5 tables with 50 live queries:
//      runs per query and the longest stall of the main thread
// Needs the server that scripts/bench (or scripts/test) starts.

#include "BenchDatabase.h"
#include "EngineTestSupport.h"
#include "LiveLatency.h"

#include "access/CorvanPersonResult.h"

#include "database/QDQuery.h"
#include "database/QDQueryManager.h"
#include "database/QDResult.h"
#include "database/QDSession.h"
#include "database/QDSessionResultProtocol.h"
#include "records/CorvanPerson.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::ms;
using CorvanBench::percentile;

bool processEventsUntil(const std::function<bool()> &condition, int milliseconds = 20000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return condition();
}

using CorvanBench::database;
using EngineTest::makeQuery;

bool exec(PGconn *connection, const QString &sql)
{
    PGresult *result = PQexec(connection, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fprintf(stderr, "bench: %s: %s\n", qPrintable(sql.left(80)), PQerrorMessage(connection));
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

const char NotifyFunction[] =
    "CREATE OR REPLACE FUNCTION bench_notify() RETURNS trigger LANGUAGE plpgsql AS $$ "
    "BEGIN PERFORM pg_notify(TG_TABLE_NAME, txid_current()::text || ':' || "
    "clock_timestamp()::text); RETURN NULL; END $$;";

QString notifyingTable(const QString &table, const QString &columns)
{
    return QStringLiteral(
               "CREATE TABLE %1 (%2); CREATE TRIGGER %1_notify AFTER INSERT OR UPDATE OR DELETE ON %1 "
               "FOR EACH ROW EXECUTE FUNCTION bench_notify();")
        .arg(table, columns);
}

// A receiver that counts deliveries and remembers when the last one came.
class TimingListener : public QObject
{
public:
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query)
    {
        last = Clock::now();
        ++calls;
        ++callsByQuery[query.get()];
    }
    Clock::time_point last;
    int calls = 0;
    QHash<const QDQuery *, int> callsByQuery;
};

// --- A small result class for the list benchmarks ---------------------------

const QList<QDResult_FieldDescription> &itemFields()
{
    static const QList<QDResult_FieldDescription> fields = {
        QDResult_FieldDescription::fieldDescriptionWithName("row_id"),
        QDResult_FieldDescription::fieldDescriptionWithName("name")};
    return fields;
}

class ItemResult : public QDResult
{
public:
    ItemResult(const QDSessionResultProtocol &result, quint64 row, const QDResult_FieldIndexes &indexes)
        : rowID(fieldValue(result, row, indexes, 0))
        , name(fieldValue(result, row, indexes, 1))
    { }
    static const QList<QDResult_FieldDescription> &desiredFieldDescriptions() { return itemFields(); }
    QVariant rowID, name;
};

// --- The person table's 10,000 x 52 rows, mapped onto person records ---------

constexpr int PersonRows = 10000;

// The wanted fields of a result that holds one person record: every column of
// the table, by source, in the record's column order.
const QList<QDResult_FieldDescription> &personFields()
{
    static const QList<QDResult_FieldDescription> fields = [] {
        QList<QDResult_FieldDescription> list;
        for (const RecordColumn<CorvanPerson> &column : CorvanPerson::columns())
            list.append(QDResult_FieldDescription::fieldDescriptionWithTableName("person", column.name));
        return list;
    }();
    return fields;
}

std::atomic<long> personObjectsBuilt {0};

// What a table's result class does: one record, each column set from the
// field that feeds it.
class PersonRecordResult : public QDResult
{
public:
    PersonRecordResult(const QDSessionResultProtocol &result, quint64 row,
                       const QDResult_FieldIndexes &indexes)
    {
        ++personObjectsBuilt;
        const std::span<const RecordColumn<CorvanPerson>> columns = CorvanPerson::columns();
        for (qsizetype k = 0; k < qsizetype(columns.size()); ++k)
            columns[size_t(k)].setValue(person, fieldValue(result, row, indexes, k));
    }
    static const QList<QDResult_FieldDescription> &desiredFieldDescriptions() { return personFields(); }

    CorvanPerson person;
};

// Fills the practice schema's person table with 10,000 rows, every column but
// the references to other tables holding a value.
bool createPersonRows(PGconn *connection)
{
    static bool done = false;
    if (done)
        return true;
    static const QStringList references = {"doctor_id",           "guarantor_id",
                                           "guarantor_policy_id", "image_metablob_id",
                                           "other_guarantor_id",  "other_guarantor_policy_id",
                                           "referrer_id"};
    QStringList columns, values;
    int n = 0;
    for (const RecordColumn<CorvanPerson> &column : CorvanPerson::columns()) {
        const QString name = QString::fromLatin1(column.name);
        // The key comes from the table's identity; references stay null.
        if (references.contains(name) || name == QLatin1String("row_id"))
            continue;
        ++n;
        QString value;
        switch (column.typeOid) {
        case 16:
            value = QStringLiteral("g %% %1 = 0").arg(n % 3 + 2);
            break;
        case 23:
            value = QStringLiteral("g %% 7 + %1").arg(n);
            break;
        case 1082:
            value = "date '1950-01-01' + g % 20000";
            break;
        case 1114:
            value = "timestamp '2024-01-01 08:30:00.123456' + g * interval '37 minutes'";
            break;
        default:
            value = QStringLiteral("'%1 of person ' || g").arg(name);
            break;
        }
        value.replace("%%", "%");
        columns.append(name);
        values.append(value);
    }
    done = exec(connection, QStringLiteral("INSERT INTO person (%1) SELECT %2 FROM generate_series(1, %3) g")
                                .arg(columns.join(", "), values.join(", "))
                                .arg(PersonRows))
           && exec(connection, "ANALYZE person");
    return done;
}

const QString PersonSQL = QStringLiteral("SELECT * FROM person ORDER BY row_id");

// --- The person rows -------------------------------------------------------

// The person rows exist and the manager is connected; else the benchmark is
// skipped.
bool preparePersons(benchmark::State &state, QDQueryManager &manager)
{
    CorvanTest::Connection raw = database().connect();
    if (!raw || !createPersonRows(raw.get())) {
        state.SkipWithError("no person rows");
        return false;
    }
    if (!EngineTest::connectManager(manager, database())) {
        state.SkipWithError("no connection");
        return false;
    }
    return true;
}

// --- B1 and B2: a live list of 250 whole person rows -------------------------

// The listed persons: 250 of the 10,000, every column holding a value.
constexpr int FirstListed = 5001;
constexpr int ListedPersons = 250;

using StampedPerson = CorvanBench::StampedResult<CorvanPersonResult>;

// The manager connected, the person rows there, and the list's first result
// delivered to the listener; else the benchmark is skipped.
bool listenToPersons(benchmark::State &state, QDQueryManager &manager,
                     CorvanBench::StampingListener &listener, std::shared_ptr<QDQuery> &query)
{
    if (!preparePersons(state, manager))
        return false;
    query = makeQuery(manager, "SELECT * FROM person WHERE row_id BETWEEN $1 AND $2", {"person"},
                      QDResultClass::of<StampedPerson>());
    query->setParamObjectValues({QDSession_ParamObjectValue(FirstListed, 23),
                                 QDSession_ParamObjectValue(FirstListed + ListedPersons - 1, 23)});
    query->addListener(&listener, &CorvanBench::StampingListener::queryDidUpdate);
    query->start();
    if (!listener.waitForCallAfter(0, 20000) || !query->results()
        || query->results()->size() != ListedPersons) {
        state.SkipWithError("the list did not arrive");
        return false;
    }
    return true;
}

// One person of the list changed in a transaction of the given manager; the
// time at which COMMIT returned.
Clock::time_point changeOneListedPerson(QDQueryManager &writer, int counter)
{
    writer.beginTransaction();
    writer.executeCommandSQL(QStringLiteral("UPDATE person SET name_first = $1 WHERE row_id = $2"),
                             {QDSession_ParamObjectValue(QStringLiteral("w%1").arg(counter), 25),
                              QDSession_ParamObjectValue(FirstListed + counter % ListedPersons, 23)});
    writer.commitTransaction();
    return Clock::now();
}

// The baselines run all their samples back to back on a thread of their own,
// never on the main thread, where the same libpq work measured several times
// slower on this shared machine. The engine's own runs happen on its thread.
void onWorkerThread(const std::function<void()> &work)
{
    std::thread(work).join();
}

// Samples of a change made by `writer` reaching the list of `reader`, each
// beside a raw round trip, with the engine's stages.
void sampleListUpdates(benchmark::State &state, QDQueryManager &reader, QDQueryManager &writer)
{
    CorvanBench::StampingListener listener;
    std::shared_ptr<QDQuery> query;
    if (!listenToPersons(state, reader, listener, query))
        return;
    CorvanBench::RawNotifyRoundTrip raw(database(), QStringLiteral("bench_raw"));
    if (!raw.isValid()) {
        state.SkipWithError("no raw connections");
        return;
    }
    CorvanBench::StageStamps &stamps = CorvanBench::stagesOf<CorvanPersonResult>();
    CorvanBench::Stages stages;
    static int counter = 0;
    const int samples = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < samples; ++i) {
            const int before = listener.calls;
            const Clock::time_point committed = changeOneListedPerson(writer, ++counter);
            if (!listener.waitForCallAfter(before)) {
                state.SkipWithError("a change did not reach the list");
                return;
            }
            CorvanBench::addSample(stages, listener, stamps, committed, raw);
        }
    }
    // The floor under the engine's figure: the list's own statement with its
    // parameters on a pooled session of the reader (prepared after its first
    // run, as the engine runs it), on a worker thread.
    std::vector<double> statement;
    QDSession *pooled = reader.availableSession();
    onWorkerThread([&] {
        for (int i = 0; i <= samples; ++i) {
            const auto t0 = Clock::now();
            QDSession_Result result =
                pooled->executeQuerySQL(query->sqlWithTokens(), query->paramObjectValues());
            benchmark::DoNotOptimize(result.copySHA512HexString());
            if (i > 0)
                statement.push_back(ms(Clock::now() - t0));
        }
    });
    reader.makeSessionAvailable(pooled);
    stages.report(state);
    state.counters["statement_digest_median_ms"] = percentile(statement, 0.5);
    state.counters["median_over_raw_ms"] = stages.median("engine") - stages.median("raw_notify");
    state.counters["median_over_raw_and_statement_ms"] =
        stages.median("engine") - stages.median("raw_notify") - percentile(statement, 0.5);
}

void B1_OtherWorkstationCommitToPersonList(benchmark::State &state)
{
    QDQueryManager reader, writer;
    if (!EngineTest::connectManager(writer, database())) {
        state.SkipWithError("no connection");
        return;
    }
    sampleListUpdates(state, reader, writer);
}

void B2_OwnTransactionalWriteToOwnList(benchmark::State &state)
{
    QDQueryManager manager;
    sampleListUpdates(state, manager, manager);
}

void B3_UnchangedRerunOfTenThousandPersons(benchmark::State &state)
{
    QDQueryManager manager;
    if (!preparePersons(state, manager))
        return;
    auto query = makeQuery(manager, PersonSQL, {"person"}, QDResultClass::of<PersonRecordResult>());
    query->start();
    processEventsUntil([&] { return !query->pending(); });
    const long builtBefore = personObjectsBuilt;
    QDSession *pooled = manager.availableSession();

    const int samples = int(state.range(0));
    std::vector<double> engine, baseline, fetchOnly;
    for (auto _ : state) {
        for (int i = 0; i < samples; ++i) {
            const auto t0 = Clock::now();
            query->start();
            processEventsUntil([&] { return !query->pending(); });
            engine.push_back(ms(Clock::now() - t0));
        }
        // The baseline: the same statement on a connection of the same
        // settings (a pooled session, a thin layer over PQexecParams), then
        // the digest.
        onWorkerThread([&] {
            for (int i = 0; i < samples; ++i) {
                const auto t0 = Clock::now();
                QDSession_Result result = pooled->executeQuerySQL(PersonSQL);
                fetchOnly.push_back(ms(Clock::now() - t0));
                benchmark::DoNotOptimize(result.copySHA512HexString());
                result.clearPgResult();
                baseline.push_back(ms(Clock::now() - t0));
            }
        });
    }
    state.counters["engine_median_ms"] = percentile(engine, 0.5);
    state.counters["fetch_digest_median_ms"] = percentile(baseline, 0.5);
    state.counters["ratio"] = percentile(engine, 0.5) / percentile(baseline, 0.5);
    state.counters["objects_built"] = double(personObjectsBuilt - builtBefore);
    state.counters["fetch_median_ms"] = percentile(fetchOnly, 0.5);
    manager.makeSessionAvailable(pooled);
}

void B4_MappingTenThousandPersonsOntoRecords(benchmark::State &state)
{
    QDQueryManager manager;
    if (!preparePersons(state, manager))
        return;
    QDSession *session = manager.availableSession();
    QDSession_Result result = session->executeQuerySQL(PersonSQL);
    const QDResultClass &resultClass = QDResultClass::of<PersonRecordResult>();
    // Each run differs from the one before by a tag column that no field
    // reads, so every run is a changed one (and no table write, whose
    // notification would start a run of its own, is needed).
    auto query =
        makeQuery(manager, "SELECT *, $1::int4 AS tag FROM person ORDER BY row_id", {"person"}, resultClass);
    query->setParamObjectValues({QDSession_ParamObjectValue(0, 23)});
    query->start();
    processEventsUntil([&] { return !query->pending(); });

    const int samples = int(state.range(0));
    std::vector<double> mapping, conversion, engineChanged, rawChanged;
    int counter = 0;
    const auto convertCells = [](const QDSession_Result &from) {
        QList<QVariantList> rows;
        rows.reserve(from.rowCount());
        for (int r = 0; r < from.rowCount(); ++r) {
            QVariantList row;
            row.reserve(from.columnCount());
            for (int c = 0; c < from.columnCount(); ++c)
                row.append(from.copyObjectValueForRow(quint64(r), quint64(c)));
            rows.append(std::move(row));
        }
        benchmark::DoNotOptimize(rows);
    };
    const QString taggedSQL = QStringLiteral("SELECT *, $1::int4 AS tag FROM person ORDER BY row_id");
    for (auto _ : state) {
        onWorkerThread([&] {
            for (int i = 0; i < samples; ++i) {
                auto t0 = Clock::now();
                convertCells(result);
                conversion.push_back(ms(Clock::now() - t0));
                t0 = Clock::now();
                QDResultList objects = manager.resultObjectsForSessionResult(result, resultClass);
                benchmark::DoNotOptimize(objects);
                objects.clear();
                mapping.push_back(ms(Clock::now() - t0));
            }
        });
        // A whole changed re-run on the engine, against the raw fetch,
        // digest and per-cell conversion of the same rows.
        for (int i = 0; i < samples; ++i) {
            query->setParamObjectValues({QDSession_ParamObjectValue(++counter, 23)});
            const auto t0 = Clock::now();
            query->start();
            processEventsUntil([&] { return !query->pending(); });
            engineChanged.push_back(ms(Clock::now() - t0));
        }
        onWorkerThread([&] {
            for (int i = 0; i < samples; ++i) {
                const auto t0 = Clock::now();
                QDSession_Result fresh =
                    session->executeQuerySQL(taggedSQL, {QDSession_ParamObjectValue(i, 23)});
                benchmark::DoNotOptimize(fresh.copySHA512HexString());
                convertCells(fresh);
                rawChanged.push_back(ms(Clock::now() - t0));
            }
        });
    }
    manager.makeSessionAvailable(session);
    state.counters["mapping_median_ms"] = percentile(mapping, 0.5);
    state.counters["conversion_median_ms"] = percentile(conversion, 0.5);
    state.counters["ratio"] = percentile(mapping, 0.5) / percentile(conversion, 0.5);
    state.counters["engine_changed_median_ms"] = percentile(engineChanged, 0.5);
    state.counters["raw_changed_median_ms"] = percentile(rawChanged, 0.5);
    state.counters["changed_ratio"] = percentile(engineChanged, 0.5) / percentile(rawChanged, 0.5);
}

// --- B5 ----------------------------------------------------------------------

void B5_NotificationBurst(benchmark::State &state)
{
    const bool oneTransaction = state.range(0) == 1;
    CorvanTest::Connection writer = database().connect();
    static bool created = false;
    if (!created) {
        exec(writer.get(), QString::fromLatin1(NotifyFunction));
        for (int t = 0; t < 5; ++t)
            exec(writer.get(),
                 notifyingTable(QStringLiteral("burst%1").arg(t), "row_id int4 PRIMARY KEY, name text")
                     + QStringLiteral("INSERT INTO burst%1 SELECT g, 'row ' || g FROM "
                                      "generate_series(1, 200) g;")
                           .arg(t));
        created = true;
    }
    QDQueryManager manager;
    if (!EngineTest::connectManager(manager, database())) {
        state.SkipWithError("no connection");
        return;
    }
    // Ten live queries per table: different slices of its rows.
    TimingListener listener;
    std::vector<std::shared_ptr<QDQuery>> queries;
    for (int t = 0; t < 5; ++t) {
        for (int q = 0; q < 10; ++q) {
            auto query = makeQuery(
                manager,
                QStringLiteral("SELECT row_id, name FROM burst%1 WHERE row_id % 10 = %2 ORDER BY row_id")
                    .arg(t)
                    .arg(q),
                {QStringLiteral("burst%1").arg(t)}, QDResultClass::of<ItemResult>());
            query->addListener(&listener, &TimingListener::queryDidUpdate);
            query->start();
            queries.push_back(query);
        }
    }
    processEventsUntil([&] { return listener.calls == 50; });
    listener.callsByQuery.clear();

    // Each update changes every query's rows, so every run is delivered and
    // the deliveries count the runs.
    QStringList updates;
    static int round = 0;
    ++round;
    for (int i = 0; i < 1000; ++i)
        updates.append(QStringLiteral("UPDATE burst%1 SET name = 'r%2 u%3' WHERE row_id = %4")
                           .arg(i % 5)
                           .arg(round)
                           .arg(i)
                           .arg(1 + (i / 5) % 200));
    // One transaction: every notification arrives with its COMMIT. Otherwise
    // a thousand transactions, sent in one message, notify one by one.
    const QString script = oneTransaction ? "BEGIN;" + updates.join(";") + ";COMMIT;"
                                          : "BEGIN;" + updates.join(";COMMIT;BEGIN;") + ";COMMIT;";

    double longestStall = 0;
    for (auto _ : state) {
        QElapsedTimer ticks;
        qint64 lastTick = 0;
        ticks.start();
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const qint64 now = ticks.nsecsElapsed();
            longestStall = std::max(longestStall, double(now - lastTick) / 1e6);
            lastTick = now;
        });
        // The writer sends from its own thread, as another workstation would.
        std::atomic<bool> sent {false};
        std::thread sender([&] {
            exec(writer.get(), script);
            sent = true;
        });
        watch.start();
        lastTick = ticks.nsecsElapsed();
        // Until every query has caught up with the last update.
        processEventsUntil([&] {
            if (!sent)
                return false;
            for (const auto &query : queries) {
                if (listener.callsByQuery.value(query.get()) == 0)
                    return false;
            }
            return true;
        });
        QDeadlineTimer settle(500);
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        watch.stop();
        sender.join();
    }
    int most = 0;
    for (const auto &query : queries)
        most = std::max(most, listener.callsByQuery.value(query.get()));
    state.counters["max_runs_per_query"] = most;
    state.counters["longest_main_thread_stall_ms"] = longestStall;
}

} // namespace

BENCHMARK(B1_OtherWorkstationCommitToPersonList)->Arg(320)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(B2_OwnTransactionalWriteToOwnList)->Arg(320)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(B3_UnchangedRerunOfTenThousandPersons)->Arg(15)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(B4_MappingTenThousandPersonsOntoRecords)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(B5_NotificationBurst)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
