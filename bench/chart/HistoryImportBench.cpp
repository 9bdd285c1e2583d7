// A 500-page PDF imported through the history import panel: the panel
// opened with the file (split into one-page files of its own, each page's
// picture drawn, the items listed as they come), then Accept (each page
// stored as a media item with its event, its text and its thumbnail),
// against the PDF tools doing the splitting, text and picture work on the
// same file in the same run: `qpdf --split-pages`, `pdftotext` and
// `pdftoppm -r 36`, one after the other (the baseline; they store nothing).
//
// Counters: ratio (total_ms / baseline_ms, medians; goal <= 1.0), load_ms
// (every page listed with its picture) and load_ratio, total_ms (from the
// file given to the panel until every event and thumbnail is stored),
// baseline_ms, first_ms (until the first item is in the list), accept_ms
// (the main thread's time in Accept itself),
// main_stall_ms (the main thread's longest gap between two turns of a 1 ms
// timer while the panel loads).

#include "MediaBench.h"
#include "chart/EventMetadataSelectorPanelController.h"
#include "chart/PatientEventImportPanelController.h"
#include "ui/ConnectionAware.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using CorvanBench::median;

const int Pages = 500;

void ImportFiveHundredPagesThroughThePanel(benchmark::State &state)
{
    CorvanBench::BenchDataLayer *s = CorvanBench::benchDataLayer(state);
    if (!s)
        return;
    // Letter pages of text with a few shapes, like a typed report.
    const QString pdf = CorvanBench::typedReportPDF(
        QStringLiteral("chart.pdf"), Pages, QStringLiteral("Paper chart, page %1"),
        QStringLiteral("Line %1 of page %2: examined, no change since the last visit."));
    std::vector<double> baseline, loads, totals, firsts, stalls, accepts;
    int iteration = 0;
    for (auto _ : state) {
        // Turn about which goes first, so that neither always finds the
        // other's caches warm.
        const bool baselineFirst = iteration++ % 2 == 0;
        if (baselineFirst)
            CorvanBench::addPDFToolsSample(state, pdf, baseline);
        CorvanPerson patient;
        patient.rowID = CorvanBench::newChart(QStringLiteral("Bench"));
        auto *panel = create<PatientEventImportPanelController>();
        panel->setMetablobManager(s->manager);

        double firstMs = 0;
        CorvanBench::MainThreadStallWatch stallWatch;
        QElapsedTimer clock;
        QObject::connect(panel, &PatientEventImportPanelController::itemArrayChanged, [&] {
            if (firstMs == 0 && !panel->itemArray().isEmpty())
                firstMs = clock.nsecsElapsed() / 1e6;
        });
        clock.start();
        stallWatch.start();
        bool failed = !panel->showPanelWithFilePaths({pdf}, patient);
        while (!failed && (panel->filesAreLoading() || int(panel->itemArray().size()) < Pages)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            failed = clock.elapsed() > 600000;
        }
        const double loadMs = clock.nsecsElapsed() / 1e6;
        stallWatch.stop();
        // The metadata sheet, accepted as proposed, then Accept.
        failed = failed || !CorvanBench::processEventsUntil([&] {
                     return panel->metadataPanel() && panel->metadataPanel()->isSheet();
                 });
        if (panel->metadataPanel())
            panel->metadataPanel()->closeWithCode(1);
        failed = failed || !CorvanBench::processEventsUntil([&] { return panel->canAccept(); });
        QElapsedTimer acceptClock;
        acceptClock.start();
        if (!failed)
            panel->accept();
        accepts.push_back(double(acceptClock.nsecsElapsed()) / 1e6);
        {
            CorvanBench::StoredThumbnailsWatch thumbnails(*patient.rowID, Pages);
            while (!failed && (!panel->itemArray().isEmpty() || !thumbnails.done())) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                failed = clock.elapsed() > 900000;
            }
        }
        const double totalMs = clock.nsecsElapsed() / 1e6;
        if (failed)
            state.SkipWithError("the import failed or did not finish");
        loads.push_back(loadMs);
        totals.push_back(totalMs);
        firsts.push_back(firstMs);
        stalls.push_back(stallWatch.longestGapMs());
        state.SetIterationTime(totalMs / 1000);
        delete panel;
        if (!baselineFirst)
            CorvanBench::addPDFToolsSample(state, pdf, baseline);
    }
    state.counters["baseline_ms"] = median(baseline);
    state.counters["load_ms"] = median(loads);
    state.counters["total_ms"] = median(totals);
    state.counters["load_ratio"] = median(loads) / median(baseline);
    state.counters["ratio"] = median(totals) / median(baseline);
    state.counters["first_ms"] = median(firsts);
    state.counters["accept_ms"] = median(accepts);
    state.counters["main_stall_ms"] = *std::max_element(stalls.begin(), stalls.end());
}

BENCHMARK(ImportFiveHundredPagesThroughThePanel)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
