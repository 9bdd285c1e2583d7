// The PDF editor's save of a 100-page document with every page turned a
// quarter: the document read from its bytes and written again with each
// page turned (MediaPDFDocument::rearranged, what Save uploads), against
// `qpdf --rotate=+90` reading and writing the same file, in the same run.
//
// Counters: ratio (ours / baseline, goal <= 2), baseline_ms, ours_ms.
//
// SaveLongDocument/N: the save of documents of 1,000 to 30,000 one-line
// pages, already open as in the editor, with the page order reversed and
// every page turned: its cost per page stays the same as the pages grow
// (per_page_us), beside `qpdf --rotate=+90` on the same file.
// Counters: save_ms, per_page_us, baseline_ms, ratio.

#include "MediaBench.h"
#include "media/MediaPDFDocument.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using CorvanBench::median;

const int Pages = 100;

// Times the save each iteration and `qpdf --rotate=+90` on the file after
// it; false, with the benchmark skipped, when either fails.
bool timeSavesAgainstQpdf(benchmark::State &state, const QString &pdf,
                          const std::function<QByteArray()> &save, std::vector<double> &ours,
                          std::vector<double> &baseline)
{
    const QString turned = QDir(CorvanBench::workFolder().path()).filePath(QStringLiteral("turned.pdf"));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const QByteArray saved = save();
        const double elapsed = clock.nsecsElapsed() / 1e6;
        if (saved.isEmpty()) {
            state.SkipWithError("the document could not be written");
            return false;
        }
        ours.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        clock.restart();
        if (!CorvanBench::runTool(QStringLiteral("qpdf"), {QStringLiteral("--rotate=+90"), pdf, turned})) {
            state.SkipWithError("qpdf failed");
            return false;
        }
        baseline.push_back(clock.nsecsElapsed() / 1e6);
    }
    return true;
}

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
    std::vector<double> baseline, ours;
    const auto save = [&] {
        const std::shared_ptr<MediaPDFDocument> document = MediaPDFDocument::fromData(bytes);
        return document ? document->rearranged(order) : QByteArray();
    };
    if (!timeSavesAgainstQpdf(state, pdf, save, ours, baseline))
        return;
    state.counters["baseline_ms"] = median(baseline);
    state.counters["ours_ms"] = median(ours);
    state.counters["ratio"] = median(ours) / median(baseline);
}

// A document of short letter pages, one line of text each, written once per
// page count.
QString shortPagesPDF(int pages)
{
    const QString path =
        QDir(CorvanBench::workFolder().path()).filePath(QStringLiteral("short-%1.pdf").arg(pages));
    if (QFile::exists(path))
        return path;
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(QPoint(72, 72), QStringLiteral("Scanned page %1").arg(page + 1));
    }
    painter.end();
    return path;
}

void SaveLongDocument(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const QString pdf = shortPagesPDF(pages);
    const std::shared_ptr<MediaPDFDocument> document = MediaPDFDocument::fromFile(pdf);
    if (!document || document->pageCount() != pages) {
        state.SkipWithError("the document could not be read");
        return;
    }
    QList<MediaPDFDocument::PageTurn> order;
    for (int page = pages - 1; page >= 0; --page)
        order.append({page, 1});
    std::vector<double> baseline, ours;
    if (!timeSavesAgainstQpdf(
            state, pdf, [&] { return document->rearranged(order); }, ours, baseline))
        return;
    state.counters["save_ms"] = median(ours);
    state.counters["per_page_us"] = median(ours) * 1000 / pages;
    state.counters["baseline_ms"] = median(baseline);
    state.counters["ratio"] = median(ours) / median(baseline);
}

BENCHMARK(SaveLongDocument)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(30000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(SaveHundredTurnedPages)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
