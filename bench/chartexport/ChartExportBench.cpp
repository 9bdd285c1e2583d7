// The chart export against the benchmark's server (offscreen):
//
//   Documents500   a chart of 500 media documents of 400 KB each (200 MB),
//                  exported whole (every kind, the documents downloaded into
//                  a fresh blob cache and written into the chart folder),
//                  against downloading the same blobs with the blob manager
//                  and copying them with plain file writes into a folder,
//                  into another fresh cache, in the same run; goal:
//                  throughput ratio (ours / baseline) >= 0.7
//   History2000    a chart of 2,000 typed-note events exported whole against
//                  the history PDF of the same rows made alone in the same
//                  run; goal ratio <= 1.5; stall_max_ms is the main thread's
//                  longest gap while the export runs (goal <= 50)
//
// Counters: medians in milliseconds and the ratios.

#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "MediaBench.h"
#include "TestDataLayerSource.h"
#include "TestDatabase.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "chart/ChartPreferences.h"
#include "chart/PatientEventHistoryDocuments.h"
#include "chart/PatientEventTableViewController.h"
#include "chartexport/ChartExportJob.h"
#include "interchange/KRChartManager.h"
#include "records/CorvanPerson.h"
#include "ui/ConnectionAware.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using CorvanBench::median;
using CorvanBench::processEventsUntil;
using CorvanBench::workFolder;

// Documents500 derives its megabytes from this count and the size below, so changing either keeps
// the rates right but no longer matches the benchmark's name.
constexpr int Documents = 500;
constexpr int DocumentBytes = 400 * 1024;
constexpr int Events = 2000;

// Both benchmarks share one instance, which is made once and never freed. The data layer is
// borrowed from the bench database support.
struct Charts
{
    CorvanBench::BenchDataLayer *layer = nullptr;
    InMemoryChartPreferences preferences;
    qint32 documentsChart = 0;
    qint32 historyChart = 0;
    // Ids of the blobs behind the documents chart's media, in creation order. The plain download
    // walks this list, so both sides move the same bytes.
    QList<qint32> blobIDs;
};

// Builds both charts on the first call and hands the same instance to later callers. Returns null
// after a failure, and callers must then leave without running their loop.
Charts *charts(benchmark::State &state)
{
    static Charts *shared = nullptr;
    static bool failed = false;
    if (shared || failed) {
        if (failed)
            state.SkipWithError("the charts could not be set up");
        return shared;
    }
    // Set before any work and cleared only at the very end, so every early return below counts as
    // a failure. A later call then reports the error instead of inserting the persons a second
    // time.
    failed = true;
    CorvanBench::BenchDataLayer *layer = CorvanBench::benchDataLayer(state);
    if (!layer)
        return nullptr;
    auto *made = new Charts;
    made->layer = layer;
    // The shared preferences point into this object. It is not deleted even on the failing
    // returns, so the pointer stays valid for the rest of the process.
    ChartPreferences::setShared(&made->preferences);
    CorvanTest::TestDatabase &db = CorvanBench::database();
    made->documentsChart =
        db.scalar("INSERT INTO person (name_last, name_first) VALUES ('Documents', 'Ann') RETURNING row_id")
            .toInt();
    made->historyChart =
        db.scalar("INSERT INTO person (name_last, name_first) VALUES ('History', 'Bo') RETURNING row_id")
            .toInt();
    CorvanQueries *queries = layer->source->queriesInstance();
    for (int i = 0; i < Documents; ++i) {
        QByteArray bytes(DocumentBytes, char('a' + i % 26));
        // Overwrites the first eight bytes with the document's number, leaving the size unchanged.
        // The fill letter repeats every 26 documents: 1 and 27 are both filled with 'b', and only
        // the prefixes 00000001 and 00000027 tell them apart.
        bytes.replace(0, 8, QByteArray::number(i).rightJustified(8, '0'));
        QDSession *session = queries->availableSession();
        const std::optional<qint32> id = layer->source->blobManagerInstance()->createBlobWithData(
            bytes, QStringLiteral("document-%1.bin").arg(i), QDateTime(), QDateTime(), session);
        // Handed back before the id is checked, so the failing return below does not keep the
        // session.
        queries->makeSessionAvailable(session);
        if (!id) {
            state.SkipWithError("blob upload failed");
            return nullptr;
        }
        made->blobIDs << *id;
        // One statement creates the metablob and uses its new row_id for the media row, which ties
        // the blob to the chart.
        db.exec(QStringLiteral(
                    "WITH m AS (INSERT INTO metablob (file_data_blob_id) VALUES (%1) RETURNING row_id) "
                    "INSERT INTO patient_media (patient_id, metablob_id, trash) "
                    "SELECT %2, row_id, false FROM m")
                    .arg(*id)
                    .arg(made->documentsChart));
    }
    QString error;
    // The notes are made on the server in one block. With g modulo 700, notes 1, 701 and 1401
    // share the date 2020-01-02, so the history has days with two or three events. The repeat
    // count runs from 1 to 40, so the text lengths vary. The doubled percent signs become single
    // modulo operators only after both arguments are filled in.
    if (!db.exec(QStringLiteral(R"(
DO $$
DECLARE m int;
BEGIN
  FOR g IN 1..%2 LOOP
    INSERT INTO metablob (event_date, transcription)
      VALUES (timestamp '2020-01-01 09:00' + (g %% 700) * interval '1 day',
              'Typed note ' || g || ': ' || repeat('observation ', 1 + g %% 40))
      RETURNING row_id INTO m;
    INSERT INTO patient_event (patient_id, note_metablob_id, "index") VALUES (%1, m, 0);
  END LOOP;
END $$;)")
                     .arg(made->historyChart)
                     .arg(Events)
                     .replace(QStringLiteral("%%"), QStringLiteral("%")),
                 &error)) {
        state.SkipWithError(qPrintable(error));
        return nullptr;
    }
    // Gives the query planner statistics on the rows just inserted, so that the timings do not
    // depend on when the server would gather them itself.
    db.exec(QStringLiteral("ANALYZE"));
    shared = made;
    failed = false;
    return shared;
}

// A fresh, empty blob cache, so that every side downloads its blobs.
void freshCache(Charts &c)
{
    // Counts across all calls: the first round exports with D-1 and downloads plainly with D-2,
    // the second uses D-3 and D-4.
    static int generation = 0;
    c.layer->source->blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.ChartExportBench"),
                                                               QStringLiteral("I-1"),
                                                               QStringLiteral("D-%1").arg(++generation));
}

QString freshFolder(const QString &name)
{
    // One counter serves all names, giving export-1, plain-2, export-3, so no two calls in a run
    // share a folder.
    static int generation = 0;
    const QString path = workFolder().filePath(QStringLiteral("%1-%2").arg(name).arg(++generation));
    QDir().mkpath(path);
    return path;
}

// The whole export of the chart, in milliseconds; the main thread's longest
// gap meanwhile when asked. Negative when it failed.
double exportChart(qint32 chart, double *stall = nullptr)
{
    CorvanPerson person;
    person.rowID = chart;
    const QString folder = freshFolder(QStringLiteral("export"));
    CorvanBench::MainThreadStallWatch watch;
    // Finishing and succeeding are kept apart: the wait ends on done, while clean decides whether
    // the time counts. An export that reports problems prints them and yields -1.
    bool done = false;
    bool clean = false;
    QElapsedTimer timer;
    timer.start();
    watch.start();
    if (!KRChartManager::sharedInstance().startExportingChartForCorvanPerson(
            person, folder, false, nullptr, [&](const ChartExportResult &result) {
                done = true;
                clean = result.problems.isEmpty();
                if (!clean)
                    std::fprintf(stderr, "%s\n", qPrintable(result.problems.join(QLatin1Char('\n'))));
            })) {
        std::fprintf(stderr, "the export did not start\n");
        return -1;
    }
    if (!processEventsUntil([&] { return done; }))
        return -1;
    // Read before the watch is stopped and its result fetched, so neither is part of the export's
    // time.
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    watch.stop();
    if (stall)
        *stall = watch.longestGapMs();
    return clean ? elapsed : -1;
}

// Each round times the export and then the plain copies, so both medians come from the same server
// conditions. Only the export is reported as the iteration's time; the baseline appears in the
// counters.
void Documents500(benchmark::State &state)
{
    Charts *c = charts(state);
    if (!c)
        return;
    BlobManager *blobs = c->layer->source->blobManagerInstance();
    CorvanQueries *queries = c->layer->source->queriesInstance();
    std::vector<double> ours, baseline;
    for (auto _ : state) {
        freshCache(*c);
        const double exported = exportChart(c->documentsChart);
        if (exported < 0) {
            state.SkipWithError("the export failed");
            return;
        }
        ours.push_back(exported);
        // Manual time is given in seconds, while the measurements are kept in milliseconds.
        state.SetIterationTime(exported / 1000);

        freshCache(*c);
        const QString folder = freshFolder(QStringLiteral("plain"));
        QElapsedTimer timer;
        timer.start();
        QDSession *session = queries->availableSession();
        // The copies run one after another over a single session. The const view keeps the loop
        // from detaching the shared list.
        for (qint32 id : std::as_const(c->blobIDs)) {
            const QUrl to = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("blob-%1").arg(id)));
            if (!blobs->copyDataForBlobID(id, to, session)) {
                queries->makeSessionAvailable(session);
                state.SkipWithError("a plain download failed");
                return;
            }
        }
        queries->makeSessionAvailable(session);
        baseline.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Binary megabytes: 500 times 409,600 bytes gives 195.3125, not the round 200. The leading
    // double keeps the whole product out of integer arithmetic.
    const double megabytes = double(Documents) * DocumentBytes / (1024 * 1024);
    state.counters["ours_ms"] = median(ours);
    state.counters["baseline_ms"] = median(baseline);
    state.counters["ours_MB_per_s"] = megabytes / (median(ours) / 1000);
    state.counters["baseline_MB_per_s"] = megabytes / (median(baseline) / 1000);
    // Both sides move the same bytes, so the throughput ratio is the inverse ratio of the times:
    // 1500 ms plain against 2000 ms exported gives 0.75.
    state.counters["throughput_ratio"] = median(baseline) / median(ours);
}

// Each round exports the history chart, then loads the same person into a list and makes the PDF
// from its rows. The second time includes that load, as well as the making.
void History2000(benchmark::State &state)
{
    Charts *c = charts(state);
    if (!c)
        return;
    // The PDF alone through a history list of its own, as the chart shows it.
    static PatientEventTableViewController *table = create<PatientEventTableViewController>();
    std::vector<double> ours, alone, stalls, loads;
    for (auto _ : state) {
        double stall = 0;
        const double exported = exportChart(c->historyChart, &stall);
        if (exported < 0) {
            state.SkipWithError("the export failed");
            return;
        }
        ours.push_back(exported);
        stalls.push_back(stall);
        state.SetIterationTime(exported / 1000);

        CorvanPerson person;
        person.rowID = c->historyChart;
        QElapsedTimer timer;
        timer.start();
        // Runs inside the outer timer and covers only the load, so its share can be shown
        // separately.
        QElapsedTimer load;
        load.start();
        table->setCurrentPerson(person, true);
        loads.push_back(double(load.nsecsElapsed()) / 1e6);
        const auto rows = table->arrangedRows();
        if (rows.size() != Events)
            std::fprintf(stderr, "history rows: %d\n", int(rows.size()));
        bool made = false;
        // The wait starts only if the document was accepted for making. The callback deletes the
        // finished file, so rounds leave no PDFs behind.
        if (!table->historyDocuments()->startMakingPDFDocument(
                rows,
                [&](const std::optional<QString> &path) {
                    made = path.has_value();
                    if (path)
                        QFile::remove(*path);
                },
                false)
            || !processEventsUntil([&] { return made; })) {
            state.SkipWithError("the PDF alone was not made");
            return;
        }
        alone.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Empties the list after the clock is read, so the next round starts with no person set.
        table->setCurrentPerson(std::nullopt, false);
    }
    state.counters["export_ms"] = median(ours);
    state.counters["pdf_alone_ms"] = median(alone);
    state.counters["ratio"] = median(ours) / median(alone);
    // The worst round rather than the median, since the goal is a limit on the longest gap. A
    // failed round returns earlier, so the list is not empty here.
    state.counters["stall_max_ms"] = *std::max_element(stalls.begin(), stalls.end());
    // The history's synchronous load (and measuring) on the main thread.
    state.counters["history_load_ms"] = median(loads);
}

} // namespace

// Without manual time the reported figure would also include the baseline work inside the loop.
// With three rounds, each median is the middle value.
BENCHMARK(Documents500)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(History2000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
