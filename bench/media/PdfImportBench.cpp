// A 100-page PDF imported into a chart's history: split into one-page
// documents, each page's text read, each page stored as a media item with
// its event, and each page's thumbnail made and stored (the whole import of
// KRMetablobManager::importPatientEventFile against the benchmark's server),
// against the PDF tools doing the same work on the same file in the same
// run: `qpdf --split-pages`, `pdftotext` and `pdftoppm -r 36`, one after the
// other (the baseline; they store nothing).
//
// Counters: ratio (ours / baseline, goal <= 1.0), baseline_ms, ours_ms,
// first_ms (the first page's event stored, goal <= 500), main_stall_ms (the
// main thread's longest gap between two turns of a 1 ms timer).

#include "MediaBench.h"
#include "media/KRMetablobManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using CorvanBench::median;

const int Pages = 100;

void ImportHundredPagePDF(benchmark::State &state)
{
    CorvanBench::BenchDataLayer *s = CorvanBench::benchDataLayer(state);
    if (!s)
        return;
    // Letter pages of text with a few shapes, like a typed report.
    const QString pdf = CorvanBench::typedReportPDF(
        QStringLiteral("report.pdf"), Pages, QStringLiteral("Consultation report, page %1"),
        QStringLiteral("Line %1 of page %2: the patient reports no pain on the lower left molar since the "
                       "last visit; the filling holds."));
    std::vector<double> baseline, ours, first, stalls;
    int iteration = 0;
    for (auto _ : state) {
        // Turn about which goes first, so that neither always finds the
        // other's caches warm.
        const bool baselineFirst = iteration++ % 2 == 0;
        if (baselineFirst)
            CorvanBench::addPDFToolsSample(state, pdf, baseline);
        CorvanPerson patient;
        patient.rowID = CorvanBench::newChart(QStringLiteral("Bench"));

        int stored = 0;
        bool failed = false;
        double firstMs = 0;
        CorvanBench::MainThreadStallWatch stallWatch;
        QElapsedTimer clock;
        clock.start();
        stallWatch.start();
        s->manager->importPatientEventFile(QUrl::fromLocalFile(pdf), {.patient = patient}, false,
                                           [&](const MediaImportResult &result) {
                                               failed = failed || !result.success;
                                               if (stored++ == 0)
                                                   firstMs = clock.nsecsElapsed() / 1e6;
                                           });
        // Every event stored, then every thumbnail (made after its event),
        // counted by another thread, so that the main thread only does the
        // import's own work.
        {
            CorvanBench::StoredThumbnailsWatch thumbnails(*patient.rowID, Pages);
            while (!failed && (stored < Pages || !thumbnails.done())) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                if (clock.elapsed() > 300000) {
                    failed = true;
                    break;
                }
            }
        }
        stallWatch.stop();
        const double elapsed = clock.nsecsElapsed() / 1e6;
        if (failed)
            state.SkipWithError("the import failed or did not finish");
        ours.push_back(elapsed);
        first.push_back(firstMs);
        stalls.push_back(stallWatch.longestGapMs());
        state.SetIterationTime(elapsed / 1000);
        if (!baselineFirst)
            CorvanBench::addPDFToolsSample(state, pdf, baseline);
    }
    state.counters["baseline_ms"] = median(baseline);
    state.counters["ours_ms"] = median(ours);
    state.counters["ratio"] = median(ours) / median(baseline);
    state.counters["first_ms"] = median(first);
    state.counters["main_stall_ms"] = *std::max_element(stalls.begin(), stalls.end());
}

BENCHMARK(ImportHundredPagePDF)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
