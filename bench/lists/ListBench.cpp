// The client's live lists (KRTableViewController over a table on the
// offscreen platform), on 20,000 person rows:
//
//   MergeOneChangedRow/<sorted>   a result in which one row changed merged
//                                 into the shown list (model_*: the merge,
//                                 the table's model and the redraw it
//                                 causes, on the main thread) against the
//                                 same merge into a list without a table
//                                 (floor_*); 1: sorted by last name
//   OpenList                      a new list until its 20,000 rows are in
//                                 the model (open_*), against running the
//                                 statement and building its result objects
//                                 on the main thread (query_*)
//   CommitToVisibleRow/<rows>     another workstation commits a change to
//                                 one listed person; from the return of its
//                                 COMMIT until the changed value is in the
//                                 list's model (visible_*), beside the raw
//                                 LISTEN/NOTIFY round trip (raw_notify_*)
//
// Medians and 95th percentiles in milliseconds. Needs the server that
// scripts/bench starts.

#include "BenchDatabase.h"
#include "EngineTestSupport.h"
#include "LiveLatency.h"
#include "PersonRows.h"

#include "access/CorvanPersonResult.h"
#include "database/QDQuery.h"
#include "database/QDQueryManager.h"
#include "records/CorvanPerson.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::ms;
using CorvanBench::percentile;

constexpr int ListRows = 20000;

class PersonList : public KRTableViewControllerOf<PersonRow>
{
protected:
    void loadView() override
    {
        KRTableViewControllerOf<PersonRow>::loadView();
        setColumns(personColumns());
    }
};

// A list with its table, shown in a window of a workstation's size; or,
// for the floor, a list without any (never set up, so it has no view).
std::unique_ptr<PersonList> makeList(bool withTable)
{
    if (!withTable)
        return std::make_unique<PersonList>();
    std::unique_ptr<PersonList> list(create<PersonList>());
    list->view()->resize(900, 700);
    list->view()->show();
    return list;
}

bool personRowsLoaded()
{
    static const bool loaded = CorvanBench::loadRows(
        "INSERT INTO person (name_last, name_first, chart_number, note) "
        "SELECT 'Last ' || (g * 7919 % 20000), 'First ' || g, 'C' || g, 'A note of person ' || g "
        "FROM generate_series(1, 20000) g");
    return loaded;
}

struct Connected
{
    QDQueryManager manager;
    bool ok = false;
    Connected() { ok = personRowsLoaded() && EngineTest::connectManager(manager, CorvanBench::database()); }
};

std::shared_ptr<QDQuery> personQuery(QDQueryManager &manager, int rows)
{
    std::shared_ptr<QDQuery> query = EngineTest::makeQuery(
        manager, QStringLiteral("SELECT * FROM person ORDER BY row_id LIMIT %1").arg(rows), {"person"},
        QDResultClass::of<CorvanPersonResult>());
    return query;
}

void processPendingEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void MergeOneChangedRow(benchmark::State &state)
{
    Connected connection;
    if (!connection.ok) {
        state.SkipWithError("no connection or no person rows");
        return;
    }
    QDError error;
    const std::optional<QDResultList> rows =
        personQuery(connection.manager, ListRows)->executeWithAvailableSessionUsingError(&error);
    if (!rows || rows->size() != ListRows) {
        state.SkipWithError("the person rows did not arrive");
        return;
    }
    std::unique_ptr<PersonList> shown = makeList(true), floor = makeList(false);
    if (state.range(0) == 1) {
        shown->setSortDescriptors({{"nameLast", true}});
        floor->setSortDescriptors({{"nameLast", true}});
    }
    shown->queryDidUpdateWithResults(*rows);
    floor->queryDidUpdateWithResults(*rows);
    shown->selectItemsWithRowIDs(
        {*PersonRow::rowIDForResult(static_cast<const CorvanPersonResult &>(*rows->at(500)))}, false);
    processPendingEvents();

    std::vector<double> model, bare;
    int counter = 0;
    for (auto _ : state) {
        // The engine hands unchanged rows over as the same objects and a new
        // object for the changed one.
        QDResultList changed = *rows;
        const qsizetype at = (counter * 4099) % ListRows;
        auto copy =
            std::make_shared<CorvanPersonResult>(static_cast<const CorvanPersonResult &>(*changed[at]));
        CorvanPerson person = *copy->person();
        person.nameLast = QStringLiteral("Changed %1").arg(++counter);
        copy->setPerson(person);
        changed[at] = copy;

        Clock::time_point start = Clock::now();
        floor->queryDidUpdateWithResults(changed);
        bare.push_back(ms(Clock::now() - start));

        start = Clock::now();
        shown->queryDidUpdateWithResults(changed);
        processPendingEvents();
        const double elapsed = ms(Clock::now() - start);
        model.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
    }
    state.counters["model_median_ms"] = percentile(model, 0.5);
    state.counters["model_p95_ms"] = percentile(model, 0.95);
    state.counters["floor_median_ms"] = percentile(bare, 0.5);
    state.counters["floor_p95_ms"] = percentile(bare, 0.95);
}

void OpenList(benchmark::State &state)
{
    Connected connection;
    if (!connection.ok) {
        state.SkipWithError("no connection or no person rows");
        return;
    }
    std::vector<double> open, query;
    for (auto _ : state) {
        // The baseline: the statement and its objects, on the main thread.
        Clock::time_point start = Clock::now();
        QDError error;
        const std::optional<QDResultList> rows =
            personQuery(connection.manager, ListRows)->executeWithAvailableSessionUsingError(&error);
        query.push_back(ms(Clock::now() - start));
        if (!rows || rows->size() != ListRows) {
            state.SkipWithError("the person rows did not arrive");
            return;
        }

        std::unique_ptr<PersonList> list = makeList(true);
        processPendingEvents();
        start = Clock::now();
        list->setViewQuery(personQuery(connection.manager, ListRows));
        const bool shown =
            EngineTest::processEventsUntil([&] { return list->dataSource()->rowCount() == ListRows; }, 30000);
        processPendingEvents();
        const double elapsed = ms(Clock::now() - start);
        if (!shown) {
            state.SkipWithError("the list did not open");
            return;
        }
        open.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
    }
    state.counters["open_median_ms"] = percentile(open, 0.5);
    state.counters["query_median_ms"] = percentile(query, 0.5);
    state.counters["open_over_query"] = percentile(open, 0.5) / percentile(query, 0.5);
}

void CommitToVisibleRow(benchmark::State &state)
{
    Connected connection;
    if (!connection.ok) {
        state.SkipWithError("no connection or no person rows");
        return;
    }
    const int rows = int(state.range(0));
    std::unique_ptr<PersonList> list = makeList(true);
    list->setViewQuery(personQuery(connection.manager, rows));
    if (!EngineTest::processEventsUntil([&] { return list->dataSource()->rowCount() == rows; }, 30000)) {
        state.SkipWithError("the list did not open");
        return;
    }
    CorvanTest::Connection writer = CorvanBench::database().connect();
    CorvanBench::RawNotifyRoundTrip raw(CorvanBench::database(), QStringLiteral("bench_raw"));
    if (!writer || !raw.isValid()) {
        state.SkipWithError("no connection for the other workstation");
        return;
    }
    // Rows keep their objects, so the changed row is found by identity.
    const KRDataObjectList listed = list->items();

    KRDataSourceArrayController *model = list->dataSource();
    std::vector<double> visible, rawTrips;
    static int counter = 0;
    const int samples = 300;
    for (auto _ : state) {
        for (int i = 0; i < samples; ++i) {
            const std::shared_ptr<KRDataObject> target = listed[(i * 37) % listed.size()];
            const QString value = QStringLiteral("w%1").arg(++counter);
            Clock::time_point seen;
            bool arrived = false;
            QEventLoop loop;
            const auto check = [&] {
                if (arrived)
                    return;
                const qsizetype row = list->visibleItems().indexOf(target);
                if (row >= 0 && model->index(int(row), 2).data().toString() == value) {
                    seen = Clock::now();
                    arrived = true;
                    loop.quit();
                }
            };
            const QMetaObject::Connection watch =
                QObject::connect(model, &QAbstractItemModel::dataChanged, &loop, check);
            PQclear(
                PQexec(writer.get(), QStringLiteral("UPDATE person SET name_first = '%1' WHERE row_id = %2")
                                         .arg(value)
                                         .arg(*target->rowID())
                                         .toUtf8()
                                         .constData()));
            const Clock::time_point committed = Clock::now();
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            check();
            if (!arrived)
                loop.exec();
            QObject::disconnect(watch);
            if (!arrived) {
                state.SkipWithError("a change did not reach the list");
                return;
            }
            visible.push_back(ms(seen - committed));
            rawTrips.push_back(raw.sample());
        }
    }
    state.counters["visible_median_ms"] = percentile(visible, 0.5);
    state.counters["visible_p95_ms"] = percentile(visible, 0.95);
    state.counters["raw_notify_median_ms"] = percentile(rawTrips, 0.5);
    state.counters["raw_notify_p95_ms"] = percentile(rawTrips, 0.95);
    state.counters["median_over_raw_ms"] = percentile(visible, 0.5) - percentile(rawTrips, 0.5);
}

} // namespace

BENCHMARK(MergeOneChangedRow)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OpenList)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(CommitToVisibleRow)->Arg(250)->Arg(ListRows)->Iterations(1)->Unit(benchmark::kMillisecond);
