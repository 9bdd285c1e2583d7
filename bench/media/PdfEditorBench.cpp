// The PDF editor's save of a 100-page document with every page turned a
// quarter: the document read from its bytes and written again with each
// page turned (MediaPDFDocument::rearranged, what Save uploads), against
// `qpdf --rotate=+90` reading and writing the same file, in the same run.
//
// Counters: ratio (ours / baseline, goal <= 2), baseline_ms, ours_ms.

#include "MediaBench.h"
#include "media/MediaPDFDocument.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

using CorvanBench::median;

const int Pages = 100;

void SaveHundredTurnedPages(benchmark::State &state)
{
    const QString pdf = CorvanBench::typedReportPDF(
        QStringLiteral("editor.pdf"), Pages, QStringLiteral("Scanned referral, page %1"),
        QStringLiteral("Line %1 of page %2: the patient was seen for a check-up and a cleaning."));
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the document could not be read");
        return;
    }
    const QByteArray bytes = file.readAll();
    QList<MediaPDFDocument::PageTurn> order;
    for (int page = 0; page < Pages; ++page)
        order.append({page, 1});
    const QString turned = QDir(CorvanBench::workFolder().path()).filePath(QStringLiteral("turned.pdf"));
    std::vector<double> baseline, ours;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const std::shared_ptr<MediaPDFDocument> document = MediaPDFDocument::fromData(bytes);
        const QByteArray saved = document ? document->rearranged(order) : QByteArray();
        const double elapsed = clock.nsecsElapsed() / 1e6;
        if (saved.isEmpty()) {
            state.SkipWithError("the document could not be written");
            return;
        }
        ours.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        clock.restart();
        if (!CorvanBench::runTool(QStringLiteral("qpdf"), {QStringLiteral("--rotate=+90"), pdf, turned})) {
            state.SkipWithError("qpdf failed");
            return;
        }
        baseline.push_back(clock.nsecsElapsed() / 1e6);
    }
    state.counters["baseline_ms"] = median(baseline);
    state.counters["ours_ms"] = median(ours);
    state.counters["ratio"] = median(ours) / median(baseline);
}

BENCHMARK(SaveHundredTurnedPages)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
