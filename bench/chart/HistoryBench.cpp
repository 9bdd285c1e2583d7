// The patient history on the reference practice (offscreen), with a chart of
// 2,000 events (one-page PDFs of known size and typed notes) beside 100
// other charts of 20 events:
//
//   OpenChart              the chart shown in a new history table until every
//                          row is merged, measured and its height in the
//                          table (open_*), against the raw run of the same
//                          history query in the same process, its rows
//                          mapped onto their result class (query_*);
//                          open_over_query is the ratio of the medians
//   ChangeElsewhere/0      with the chart open, another connection changes
//                          one blob row of the chart: the main thread's CPU
//                          time from the change until the row shows it and
//                          the office is quiet again (main_cpu_*), and the
//                          longest stall of the main thread meanwhile
//                          (stall_max_ms)
//   ChangeElsewhere/1      the same for a media item row of another chart,
//                          which no row of the open chart shows
//
// Medians and 95th percentiles in milliseconds. Needs the server that
// scripts/bench starts.

#include "LiveLatency.h"
#include "LoadedPractice.h"
#include "TestDataLayerSource.h"

#include "blobs/BlobManager.h"
#include "chart/PatientEventTableViewController.h"
#include "database/QDQuery.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::ms;
using CorvanBench::percentile;
using CorvanBench::threadMilliseconds;

void idleFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

constexpr int ChartEvents = 2000;

struct Published
{
    std::unique_ptr<QTemporaryDir> cache;
    std::unique_ptr<TestDataLayerSource> source;
    CorvanBench::LoadedPractice *practice = nullptr;
    qint32 chart = 0;
    qint32 otherChart = 0;
};

// The charts written once per process: the big one and the office's others.
bool makeCharts(Published &p, benchmark::State &state)
{
    CorvanTest::TestDatabase &db = *p.practice->database;
    p.chart = db.scalar("SELECT min(row_id) + 7 FROM person").toInt();
    p.otherChart = p.chart + 1;
    const QString sql = QStringLiteral(R"(
DO $$
DECLARE b int; m int; c int;
BEGIN
  FOR c IN %1..%1 + 100 LOOP
    FOR g IN 1..CASE WHEN c = %1 THEN %2 ELSE 20 END LOOP
      IF g % 7 = 0 THEN
        INSERT INTO metablob (event_date, transcription)
          VALUES (timestamp '2020-01-01 09:00' + (g % 900) * interval '1 day', repeat('Typed note ', 1 + g % 12))
          RETURNING row_id INTO m;
      ELSE
        INSERT INTO blob (row_id, file_name, width, height, pdf_page_rotation)
          VALUES (next_blob_id(), 'page-' || g || '.pdf', 612, 792, CASE WHEN g % 11 = 0 THEN 90 ELSE 0 END)
          RETURNING row_id INTO b;
        INSERT INTO metablob (event_date, file_data_blob_id)
          VALUES (timestamp '2020-01-01 09:00' + (g % 900) * interval '1 day', b)
          RETURNING row_id INTO m;
      END IF;
      INSERT INTO patient_event (patient_id, note_metablob_id, "index") VALUES (c, m, g % 3);
    END LOOP;
  END LOOP;
END $$;
ANALYZE blob; ANALYZE metablob; ANALYZE patient_event;)")
                            .arg(p.chart)
                            .arg(ChartEvents);
    QString error;
    if (!db.exec(sql, &error)) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    return true;
}

Published *published(benchmark::State &state)
{
    static Published &shared = *new Published;
    if (!shared.source) {
        shared.practice = CorvanBench::loadedPractice(state);
        if (!shared.practice)
            return nullptr;
        if (!makeCharts(shared, state))
            return nullptr;
        shared.cache = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CACHE_HOME", shared.cache->path().toUtf8());
        shared.source = std::make_unique<TestDataLayerSource>(*shared.practice->database);
        QString error;
        if (!shared.source->connectAndPublish(&error)) {
            state.SkipWithError(qPrintable(error));
            shared.source.reset();
            return nullptr;
        }
        shared.source->blobManagerInstance()->setCacheIdentifier(
            QStringLiteral("bench"), QStringLiteral("install"), QStringLiteral("practice"));
    }
    return &shared;
}

std::unique_ptr<PatientEventTableViewController> shownTable()
{
    std::unique_ptr<PatientEventTableViewController> table(create<PatientEventTableViewController>());
    table->view()->resize(800, 1000);
    table->view()->show();
    QCoreApplication::processEvents();
    return table;
}

// Every row merged, measured and given its height in the table.
bool chartShown(PatientEventTableViewController &table)
{
    if (table.visibleItems().size() != ChartEvents)
        return false;
    const QHeaderView *header = table.tableView()->verticalHeader();
    if (header->count() != ChartEvents)
        return false;
    // The last row is the last to get its height.
    const int last = ChartEvents - 1;
    return table.heightOfRow(last) != header->defaultSectionSize()
           && header->sectionSize(last) == table.heightOfRow(last);
}

void OpenChart(benchmark::State &state)
{
    Published *p = published(state);
    if (!p)
        return;
    CorvanQueries *queries = p->source->queriesInstance();
    CorvanPerson person;
    person.rowID = p->chart;
    std::vector<double> open, query;
    for (auto _ : state) {
        // The raw run of the history query, its rows mapped.
        Clock::time_point start = Clock::now();
        QDError error;
        const std::optional<QDResultList> rows =
            queries->patientEventTableViewDataWithPersonID(p->chart)->executeWithDefaultSessionUsingError(
                &error);
        query.push_back(ms(Clock::now() - start));
        if (!rows || rows->size() != ChartEvents) {
            state.SkipWithError("the history query failed");
            return;
        }

        std::unique_ptr<PatientEventTableViewController> table = shownTable();
        start = Clock::now();
        table->setCurrentPerson(person);
        if (!CorvanBench::sleepInEventLoopUntil([&] { return chartShown(*table); }, 60000)) {
            state.SkipWithError("the chart was not shown");
            return;
        }
        open.push_back(ms(Clock::now() - start));
        state.SetIterationTime(open.back() / 1000.0);
        // The table and its rows go before the next opening is timed.
        table.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        idleFor(500);
    }
    state.counters["open_median_ms"] = percentile(open, 0.5);
    state.counters["open_p95_ms"] = percentile(open, 0.95);
    state.counters["query_median_ms"] = percentile(query, 0.5);
    state.counters["open_over_query"] = percentile(open, 0.5) / percentile(query, 0.5);
}

void ChangeElsewhere(benchmark::State &state)
{
    Published *p = published(state);
    if (!p)
        return;
    CorvanTest::TestDatabase &db = *p->practice->database;
    CorvanPerson person;
    person.rowID = p->chart;
    std::unique_ptr<PatientEventTableViewController> table = shownTable();
    table->setCurrentPerson(person);
    if (!CorvanBench::sleepInEventLoopUntil([&] { return chartShown(*table); }, 60000)) {
        state.SkipWithError("the chart was not shown");
        return;
    }
    idleFor(2000);
    // The chart's own blob row, or another chart's media item.
    const bool ownBlob = state.range(0) == 0;
    const QString blobID =
        db.scalar(QStringLiteral("SELECT m.file_data_blob_id FROM patient_event pe JOIN metablob m ON "
                                 "m.row_id = pe.note_metablob_id WHERE pe.patient_id = %1 AND "
                                 "m.file_data_blob_id IS NOT NULL ORDER BY pe.row_id LIMIT 1")
                      .arg(p->chart));
    const QString otherMetablob =
        db.scalar(QStringLiteral("SELECT note_metablob_id FROM patient_event WHERE patient_id = %1 LIMIT 1")
                      .arg(p->otherChart));
    PatientEventRowPtr watched;
    for (const PatientEventRowPtr &row : table->arrangedRows())
        if (row->result() && row->result()->blob.rowID
            && QString::number(*row->result()->blob.rowID) == blobID)
            watched = row;
    if (!watched) {
        state.SkipWithError("no page to change");
        return;
    }
    // What the main thread spends in the same window with nothing changed
    // (the probe, the event loop): taken off every sample.
    const int window = ownBlob ? 300 : 1500;
    double baseline = threadMilliseconds();
    idleFor(window);
    baseline = threadMilliseconds() - baseline;
    std::vector<double> cpu, stalls;
    int width = 612;
    for (auto _ : state) {
        double longest = 0;
        QElapsedTimer since;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longest = std::max(longest, double(since.nsecsElapsed()) / 1e6 - 5.0);
            since.restart();
        });
        width = width == 612 ? 600 : 612;
        const double cpuStart = threadMilliseconds();
        since.start();
        probe.start();
        QString error;
        const bool changed =
            ownBlob ? db.exec(
                QStringLiteral("UPDATE blob SET width = %1 WHERE row_id = %2").arg(width).arg(blobID), &error)
                    : db.exec(
                        QStringLiteral("UPDATE metablob SET transcription = 'changed %1' WHERE row_id = %2")
                            .arg(width)
                            .arg(otherMetablob),
                        &error);
        if (!changed) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        if (ownBlob) {
            if (!CorvanBench::sleepInEventLoopUntil(
                    [&] { return int(watched->fileDataBlobDimension().width()) == width; }, 30000)) {
                state.SkipWithError("the change did not arrive");
                return;
            }
        }
        // The office quiet again: every query the change woke has run.
        idleFor(window);
        probe.stop();
        cpu.push_back(std::max(0.0, threadMilliseconds() - cpuStart - baseline));
        stalls.push_back(longest);
        state.SetIterationTime(cpu.back() / 1000.0);
    }
    state.counters["main_cpu_median_ms"] = percentile(cpu, 0.5);
    state.counters["main_cpu_p95_ms"] = percentile(cpu, 0.95);
    state.counters["stall_max_ms"] = percentile(stalls, 1.0);
    state.counters["idle_baseline_ms"] = baseline;
}

} // namespace

BENCHMARK(OpenChart)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(ChangeElsewhere)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
