// The media tab's source list (MediaGroupOutlineViewController) of a chart
// with 50 groupings and 2,000 media entries, each linked to one grouping,
// open and shown, while another workstation links one more entry each time.
//
// ChangeElsewhere: each sample adds the link on another connection, waits in
// the event loop until the list has rebuilt its tree from the query's new
// rows, and takes the main thread's processor time from the change to the
// rebuilt, drawn list (`main_cpu_ms`). The list's own statement is then run
// with raw libpq, every value read (`libpq_ms`). `over_query_ms` is the
// median of main_cpu_ms minus libpq_ms (target: at most 30). Needs the
// server that scripts/bench starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "MediaBench.h"
#include "TestDataLayerSource.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "mediabrowser/MediaGroupOutlineViewController.h"
#include "records/CorvanPerson.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uilists/KROutlineView.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::database;
using CorvanBench::median;
using CorvanBench::ms;
using CorvanBench::threadMilliseconds;

constexpr int GroupingCount = 50;
constexpr int EntryCount = 2000;

struct Chart
{
    CorvanPerson person;
    QString error;
    bool made = false;
};

Chart &chart(benchmark::State &state)
{
    static Chart made;
    if (made.made || !made.error.isEmpty())
        return made;
    CorvanBench::BenchDataLayer *layer = CorvanBench::benchDataLayer(state);
    if (!layer) {
        made.error = QStringLiteral("no data layer");
        return made;
    }
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    Globals::sharedInstance().setLoginManager(layer->source.get());
    const qint32 personID = CorvanBench::newChart(QStringLiteral("Sources"));
    // Half the groupings the chart's own, half the office's; every entry a
    // media item with a named file, linked to one grouping.
    if (!database().exec(
            QStringLiteral(
                "INSERT INTO \"grouping\" (name, patient_id) SELECT 'Grouping ' || g, CASE WHEN g %% 2 = 0 "
                "THEN %1 END FROM generate_series(1, %2) g; "
                "WITH b AS (INSERT INTO blob (row_id, file_name, file_size) SELECT next_blob_id(), 'File ' "
                "|| g "
                "|| '.png', 100 FROM generate_series(1, %3) g RETURNING row_id), "
                "m AS (INSERT INTO metablob (file_data_blob_id, event_date) SELECT row_id, now() - "
                "(row_id %% 900) * interval '1 day' FROM b RETURNING row_id), "
                "pm AS (INSERT INTO patient_media (patient_id, metablob_id) SELECT %1, row_id FROM m "
                "RETURNING row_id) "
                "INSERT INTO patient_media_grouping (patient_media_id, grouping_id) SELECT pm.row_id, "
                "(SELECT row_id FROM \"grouping\" WHERE name = 'Grouping ' || (1 + pm.row_id %% %2) AND "
                "(patient_id = %1 OR patient_id IS NULL)) FROM pm; ANALYZE")
                .replace(QStringLiteral("%%"), QStringLiteral("%"))
                .arg(personID)
                .arg(GroupingCount)
                .arg(EntryCount),
            &made.error))
        return made;
    made.person.rowID = personID;
    made.person.nameLast = QStringLiteral("Sources");
    made.made = true;
    return made;
}

void ChangeElsewhere(benchmark::State &state)
{
    Chart &c = chart(state);
    if (!c.error.isEmpty()) {
        state.SkipWithError(qPrintable(c.error));
        return;
    }
    CorvanTest::Connection other = database().connect();
    CorvanTest::Connection raw = database().connect();
    if (!other || !raw) {
        state.SkipWithError("no second connection");
        return;
    }
    std::unique_ptr<MediaGroupOutlineViewController> list(create<MediaGroupOutlineViewController>());
    list->view()->resize(260, 700);
    list->view()->show();
    int rebuilt = 0;
    QObject::connect(list.get(), &GroupingOutlineViewController::treeRebuilt, list.get(),
                     [&rebuilt] { ++rebuilt; });
    list->setCurrentPerson(c.person);
    if (!CorvanBench::sleepInEventLoopUntil([&] { return list->allGroupingNodes().size() >= GroupingCount; },
                                            60000)) {
        state.SkipWithError("the list did not fill");
        return;
    }
    // One grouping of the chart's, and then one expanded and chosen: what
    // the rebuild keeps.
    QStandardItem *first = list->allGroupingNodes().first();
    list->outlineView()->expand(list->model()->indexFromItem(first));
    list->selectNodes({first});
    const QString sql = list->viewQuery()->sqlWithTokens();
    const qint32 personID = *c.person.rowID;
    std::vector<double> cpu, base, over;
    int added = 0;
    for (auto _ : state) {
        const int before = rebuilt;
        const double cpuStart = threadMilliseconds();
        // A new entry of the chart, linked to one of its groupings.
        PGresult *result = PQexec(
            other.get(),
            qPrintable(
                QStringLiteral(
                    "WITH b AS (INSERT INTO blob (row_id, file_name, file_size) VALUES (next_blob_id(), "
                    "'Added %1.png', 100) RETURNING row_id), m AS (INSERT INTO metablob (file_data_blob_id, "
                    "event_date) "
                    "SELECT row_id, now() FROM b RETURNING row_id), pm AS (INSERT INTO patient_media "
                    "(patient_id, metablob_id) SELECT %2, row_id FROM m RETURNING row_id) INSERT INTO "
                    "patient_media_grouping (patient_media_id, grouping_id) SELECT pm.row_id, (SELECT "
                    "min(row_id) FROM \"grouping\" WHERE patient_id = %2) FROM pm")
                    .arg(++added)
                    .arg(personID)));
        const bool changed = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!changed || !CorvanBench::sleepInEventLoopUntil([&] { return rebuilt > before; }, 10000)) {
            state.SkipWithError("the change did not show");
            break;
        }
        QCoreApplication::processEvents();
        list->view()->repaint();
        const double spent = threadMilliseconds() - cpuStart;
        const double query =
            CorvanBench::libpqReadAllMs(raw.get(), sql, {"en", std::to_string(personID)}, EntryCount);
        if (query <= 0) {
            state.SkipWithError("the statement failed with libpq");
            break;
        }
        state.SetIterationTime(spent / 1000);
        cpu.push_back(spent);
        base.push_back(query);
        over.push_back(spent - query);
    }
    if (cpu.empty())
        return;
    state.counters["main_cpu_ms"] = median(cpu);
    state.counters["libpq_ms"] = median(base);
    state.counters["over_query_ms"] = median(over);
    state.counters["kept_selection"] = list->selectedNodes().size();
}

BENCHMARK(ChangeElsewhere)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace
