// A folder of the office file tree holding 300 file nodes and 300 person
// nodes (each person with an address and a phone), shown by one office files
// list (OfficeFilesTableViewController) as the office files window shows a
// column.
//
// OpenFolderOfSixHundredNodes: each sample makes a new list, sets the folder
// and waits in the event loop until every row shows its name (`open_ms`),
// then runs the list's own statement with raw libpq and reads every value
// (`libpq_ms`); `vs_libpq` is the median ratio (target: at most 3).
//
// PersonChangedElsewhere: the list stays open; each sample renames one of
// the persons on another connection and waits until its row shows the new
// name. `update_cpu_ms` is the main thread's processor time from the change
// until the row shows it (target: under 50), `list_runs` the runs of the
// list's statement per change (target: 1; the rows have no queries of their
// own). Needs the server that scripts/bench starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "MediaBench.h"
#include "TestDataLayerSource.h"

#include "access/CorvanOfficeFileNodeResult.h"
#include "access/CorvanQueries.h"
#include "officefiles/OfficeFilesTableViewController.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::database;
using CorvanBench::median;
using CorvanBench::ms;
using CorvanBench::threadMilliseconds;

// Times a list that fills from nothing and a list that takes in one changed row, both on a folder
// that practice() builds once and keeps. Each benchmark first looks at the kept error, then shows
// a list and waits in the event loop, where the rows arrive, until everyRowNamed holds. The first
// then reads the same rows with libpq; the second writes over another connection and waits for the
// new name. Times go to the benchmark by hand, in seconds. The rename keeps the number of rows and
// leaves no name empty, so it does not disturb everyRowNamed.
constexpr int FileCount = 300;
constexpr int PersonCount = 300;

// The practice with the folder, made once for both benchmarks on the
// benchmarks' shared data layer.
struct Practice
{
    // Borrowed from the shared data layer, and set only when the folder is complete.
    TestDataLayerSource *source = nullptr;
    CorvanOfficeFileNode folder;
    // Not empty when the setup failed; the folder must not be used then.
    QString error;
};

// Builds the folder at the first call and returns the same object afterwards. A failure is kept as
// well: a second try would add another folder beside the rows already inserted.
Practice &practice(benchmark::State &state)
{
    static Practice made;
    if (made.source || !made.error.isEmpty())
        return made;
    CorvanBench::BenchDataLayer *layer = CorvanBench::benchDataLayer(state);
    if (!layer) {
        made.error = QStringLiteral("no data layer");
        return made;
    }
    Practice &p = made;
    CorvanTest::TestDatabase &db = database();
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    Globals::sharedInstance().setLoginManager(layer->source.get());
    // The node types as these statements use them: 1 is the folder, 2 a file that points to a
    // metablob, 3 a person.
    const qint32 folderID =
        db.scalar(QStringLiteral("INSERT INTO office_file_node (node_type, label) VALUES (1, 'Bench') "
                                 "RETURNING row_id"))
            .toInt();
    for (int i = 1; i <= FileCount; ++i) {
        const std::optional<qint32> blob =
            layer->source->storeBlob(QByteArrayLiteral("letter"), QStringLiteral("Letter %1.docx").arg(i));
        if (!blob) {
            p.error = QStringLiteral("a file could not be stored");
            return p;
        }
        // One statement makes the metablob row and hands its new id to the node, so no second
        // query has to fetch it.
        db.exec(QStringLiteral("WITH m AS (INSERT INTO metablob (file_data_blob_id) VALUES (%1) RETURNING "
                               "row_id) INSERT INTO office_file_node (node_type, parent_node_id, "
                               "metablob_id) SELECT 2, %2, row_id FROM m")
                    .arg(*blob)
                    .arg(folderID));
    }
    // All 300 persons come from one statement: p makes them, a and f give each an address and a
    // phone, and the last INSERT makes the nodes. PostgreSQL runs a and f to the end although
    // nothing reads them. Number 7 becomes 'First 7' 'Last 7'. ANALYZE then gives the planner
    // statistics that include the new rows.
    if (!db.exec(QStringLiteral("WITH p AS (INSERT INTO person (name_last, name_first) SELECT 'Last ' || g, "
                                "'First ' || g FROM generate_series(1, %1) g RETURNING row_id), "
                                "a AS (INSERT INTO person_address (person_id, street, city) SELECT row_id, "
                                "row_id || ' Main St', 'Ottawa' FROM p), "
                                "f AS (INSERT INTO person_phone (person_id, number) SELECT row_id, '555-' || "
                                "row_id FROM p) "
                                "INSERT INTO office_file_node (node_type, parent_node_id, person_id) "
                                "SELECT 3, %2, row_id FROM p; ANALYZE")
                     .arg(PersonCount)
                     .arg(folderID),
                 &p.error))
        return p;
    const auto rows =
        layer->source->queriesInstance()->typedOfficeFileNodeWithRowID(folderID, false).execute();
    if (!rows || rows->isEmpty() || !rows->last()->record()) {
        p.error = QStringLiteral("the folder could not be read");
        return p;
    }
    p.folder = *rows->last()->record();
    // Set last, since a source that is not null tells later calls that the practice is ready.
    p.source = layer->source.get();
    return p;
}

// The count is compared first, so an empty or half filled list is not taken for a finished one:
// 599 named rows still give false.
bool everyRowNamed(const OfficeFilesTableViewController &list)
{
    const KRDataObjectList &rows = list.controllerArrangedObjects();
    if (rows.size() != FileCount + PersonCount)
        return false;
    for (const std::shared_ptr<KRDataObject> &row : rows)
        if (OfficeFilesTableViewController::cast(row)->nodeLabel().isEmpty())
            return false;
    return true;
}

void OpenFolderOfSixHundredNodes(benchmark::State &state)
{
    Practice &p = practice(state);
    if (!p.error.isEmpty()) {
        state.SkipWithError(qPrintable(p.error));
        return;
    }
    CorvanTest::Connection connection = database().connect();
    if (!connection) {
        state.SkipWithError("no libpq connection");
        return;
    }
    // The statement's text comes from the list's own query, so the libpq read stays the same
    // statement when that query changes.
    const QString sql = p.source->queriesInstance()
                            ->typedOfficeFilesTableViewDataWithParentNodeID(p.folder.rowID)
                            .query()
                            ->sqlWithTokens();
    std::vector<double> opened, raw, ratios;
    for (auto _ : state) {
        // A new list for each sample, so no rows of the last one are there already. It is made and
        // shown before the clock starts; the time begins with setting the folder.
        std::unique_ptr<OfficeFilesTableViewController> list(create<OfficeFilesTableViewController>());
        list->view()->resize(320, 700);
        list->view()->show();
        const Clock::time_point start = Clock::now();
        list->setCurrentParentNode(p.folder);
        if (!CorvanBench::sleepInEventLoopUntil([&] { return everyRowNamed(*list); }, 60000)) {
            state.SkipWithError("the folder did not fill");
            break;
        }
        const double ours = ms(Clock::now() - start);
        const double base = CorvanBench::libpqReadAllMs(
            connection.get(), sql, {std::to_string(*p.folder.rowID)}, FileCount + PersonCount);
        // A time of zero or less stands for a failed read, and would also spoil the division
        // below.
        if (base <= 0) {
            state.SkipWithError("the statement failed with libpq");
            break;
        }
        state.SetIterationTime(ours / 1000);
        opened.push_back(ours);
        raw.push_back(base);
        // The ratio is taken per sample and its median reported, so each pair shares the load of
        // its moment. With 20, 30 and 60 ms against 10, 10 and 30 the ratios are 2, 3 and 2,
        // median 2, where the medians alone would give 30 / 10 = 3.
        ratios.push_back(ours / base);
    }
    // If the first sample already failed there is nothing to take a median of, so no counters are
    // set.
    if (ratios.empty())
        return;
    state.counters["open_ms"] = median(opened);
    state.counters["libpq_ms"] = median(raw);
    state.counters["vs_libpq"] = median(ratios);
}

void PersonChangedElsewhere(benchmark::State &state)
{
    Practice &p = practice(state);
    if (!p.error.isEmpty()) {
        state.SkipWithError(qPrintable(p.error));
        return;
    }
    CorvanTest::Connection other = database().connect();
    if (!other) {
        state.SkipWithError("no second connection");
        return;
    }
    std::unique_ptr<OfficeFilesTableViewController> list(create<OfficeFilesTableViewController>());
    list->view()->resize(320, 700);
    list->view()->show();
    list->setCurrentParentNode(p.folder);
    // The list has to be full before the changes begin, or its first filling would be counted as
    // part of one.
    if (!CorvanBench::sleepInEventLoopUntil([&] { return everyRowNamed(*list); }, 60000)) {
        state.SkipWithError("the folder did not fill");
        return;
    }
    int runs = 0;
    // Connected after the first filling, so only later runs count. The list is the context object,
    // so the connection ends with it.
    QObject::connect(list->viewQuery().get(), &QDQuery::resultsChanged, list.get(), [&runs] { ++runs; });
    // The name pattern picks a person made by practice(). The updates change only name_first, so
    // the pattern still finds the same person if the benchmark runs again.
    const qint64 personID =
        database()
            .scalar(QStringLiteral("SELECT min(row_id) FROM person WHERE name_last LIKE 'Last %'"))
            .toLongLong();
    const auto nameShown = [&](const QString &first) {
        for (const std::shared_ptr<KRDataObject> &row : list->controllerArrangedObjects()) {
            const auto node = OfficeFilesTableViewController::cast(row);
            // The end of the label is compared, not any part of it: a second run starts with
            // 'Changed 15' still showing, which contains 'Changed 1' but does not end with it.
            if (node->isPersonNode() && node->nodeLabel().endsWith(first))
                return true;
        }
        return false;
    };
    std::vector<double> cpu, clock, perChange;
    int change = 0;
    for (auto _ : state) {
        const QString first = QStringLiteral("Changed %1").arg(++change);
        const int runsBefore = runs;
        const Clock::time_point start = Clock::now();
        // Processor time of this thread, so sleeping while the server works adds next to nothing.
        // It does include sending the UPDATE, which runs here too.
        const double cpuStart = threadMilliseconds();
        PGresult *result =
            PQexec(other.get(), qPrintable(QStringLiteral("UPDATE person SET name_first = '%1' "
                                                          "WHERE row_id = %2")
                                               .arg(first)
                                               .arg(personID)));
        const bool changed = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!changed || !CorvanBench::sleepInEventLoopUntil([&] { return nameShown(first); }, 10000)) {
            state.SkipWithError("the change did not show");
            break;
        }
        // Handles what the change still left in the queue and paints at once, so that this work
        // falls into the measured time and into the count of runs.
        QCoreApplication::processEvents();
        list->view()->repaint();
        const double spent = threadMilliseconds() - cpuStart;
        clock.push_back(ms(Clock::now() - start));
        cpu.push_back(spent);
        perChange.push_back(runs - runsBefore);
        // The sample's time is the processor time in seconds, not the time on the clock, which
        // goes to update_ms only.
        state.SetIterationTime(spent / 1000);
    }
    if (cpu.empty())
        return;
    state.counters["update_cpu_ms"] = median(cpu);
    state.counters["update_ms"] = median(clock);
    // As a median it shows the usual case: fourteen changes with one run and one with two still
    // give 1.
    state.counters["list_runs"] = median(perChange);
}

BENCHMARK(OpenFolderOfSixHundredNodes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(PersonChangedElsewhere)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace
