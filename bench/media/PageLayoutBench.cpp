// The media tab's page layout.
//
// LayoutPDFOfSixtyPhotographs: 60 photographs of 12 megapixels (4000 by 3000
// JPEG) dropped as files on the tiles of ten pages of six, then the pages
// made into one PDF (each picture reduced to one and a half pixels per point
// of its printed width), against 60 QImageReader decodes of the same files
// scaled to fit 400 by 400 pixels (about the printed size), on the same
// thread, in the same run. Each tile reduces its picture for print on the
// global thread pool as soon as it has it, so the drops overlap those
// reductions and the PDF mostly finds them made. Counters: ratio (ours /
// baseline, goal <= 2, on two cores too), baseline_ms, ours_ms, drops_ms,
// pdf_ms and, within it, reduce_ms (waiting for or making the reductions);
// and the processor time of every thread of the process in each
// (baseline_cpu_ms, ours_cpu_ms and their cpu_ratio), which a loaded
// machine changes far less than the clock.
//
// ScrollAndZoomTwentyPages: twenty pages of six filled tiles in the zooming
// scroll view of a shown window, scrolled from top to bottom a step at a
// time and zoomed in and out; each step is one repaint of the view. Counter:
// longest_step_ms (goal <= 16), median_step_ms.

#include "MediaBench.h"
#include "mediabrowser/ScalingScrollView.h"
#include "mediabrowser/StaticImageItemView.h"
#include "mediabrowser/StaticImageLayoutMultiplePageView.h"
#include "mediabrowser/StaticImageLayoutPageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using CorvanBench::median;

const int Photographs = 60;

// Lets every tile slide into its place.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The photographs dropped on the tiles of as many pages of six as they fill.
void fillPages(StaticImageLayoutMultiplePageView &pages, const QStringList &paths, int copies = 1)
{
    const qsizetype tiles = paths.size() * copies;
    pages.setNumberOfPages(quint64((tiles + 5) / 6));
    for (qsizetype index = 0; index < tiles; ++index) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(paths[index % paths.size()])});
        StaticImageItemView *tile = pages.page(index / 6)->imageItemArray()[index % 6];
        if (!tile->takeDrop(&data, nullptr))
            qFatal("a photograph was refused");
    }
}

void LayoutPDFOfSixtyPhotographs(benchmark::State &state)
{
    const QStringList &paths = CorvanBench::detailedPhotographs(Photographs);
    std::vector<double> baseline, ours, drops, pdfs, reductions, baselineCPU, oursCPU;
    const auto measureBaseline = [&] {
        QElapsedTimer clock;
        clock.start();
        const double cpu = CorvanBench::processMilliseconds();
        for (const QString &path : paths) {
            QImageReader reader(path);
            reader.setScaledSize(reader.size().scaled(400, 400, Qt::KeepAspectRatio));
            benchmark::DoNotOptimize(reader.read());
        }
        baseline.push_back(clock.nsecsElapsed() / 1e6);
        baselineCPU.push_back(CorvanBench::processMilliseconds() - cpu);
    };
    int iteration = 0;
    for (auto _ : state) {
        const bool baselineFirst = iteration++ % 2 == 0;
        if (baselineFirst)
            measureBaseline();
        StaticImageLayoutMultiplePageView pages;
        pages.addPage();
        settle();
        QElapsedTimer clock;
        clock.start();
        const double cpu = CorvanBench::processMilliseconds();
        fillPages(pages, paths);
        const double dropped = clock.nsecsElapsed() / 1e6;
        const PrintableLayoutMultipageView printable = pages.printableLayoutMultipageView();
        const double reducedAt = clock.nsecsElapsed() / 1e6;
        const QByteArray pdf = printable.pdfData(pages.printInfo());
        const double elapsed = clock.nsecsElapsed() / 1e6;
        oursCPU.push_back(CorvanBench::processMilliseconds() - cpu);
        reductions.push_back(reducedAt - dropped);
        if (pdf.isEmpty())
            state.SkipWithError("no PDF");
        drops.push_back(dropped);
        pdfs.push_back(elapsed - dropped);
        ours.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        if (!baselineFirst)
            measureBaseline();
    }
    state.counters["baseline_ms"] = median(baseline);
    state.counters["ours_ms"] = median(ours);
    state.counters["drops_ms"] = median(drops);
    state.counters["pdf_ms"] = median(pdfs);
    state.counters["reduce_ms"] = median(reductions);
    state.counters["ratio"] = median(ours) / median(baseline);
    state.counters["baseline_cpu_ms"] = median(baselineCPU);
    state.counters["ours_cpu_ms"] = median(oursCPU);
    state.counters["cpu_ratio"] = median(oursCPU) / median(baselineCPU);
}

void ScrollAndZoomTwentyPages(benchmark::State &state)
{
    const QStringList &paths = CorvanBench::detailedPhotographs(Photographs);
    ScalingScrollView view;
    view.resize(1000, 800);
    auto *pages = new StaticImageLayoutMultiplePageView;
    view.setDocumentView(pages);
    pages->addPage();
    fillPages(*pages, paths, 2);
    view.show();
    settle();
    std::vector<double> steps;
    const auto step = [&](const std::function<void()> &change) {
        QElapsedTimer clock;
        clock.start();
        change();
        view.viewport()->repaint();
        QCoreApplication::processEvents();
        steps.push_back(clock.nsecsElapsed() / 1e6);
    };
    for (auto _ : state) {
        QScrollBar *bar = view.verticalScrollBar();
        for (int value = bar->minimum(); value <= bar->maximum(); value += std::max(1, bar->pageStep() / 4))
            step([&] { bar->setValue(value); });
        for (int i = 0; i < 10; ++i)
            step([&] { view.zoomIn(); });
        for (int i = 0; i < 20; ++i)
            step([&] { view.zoomOut(); });
        step([&] { view.setZoomValue(1.0); });
    }
    state.counters["longest_step_ms"] = *std::max_element(steps.begin(), steps.end());
    state.counters["median_step_ms"] = median(steps);
}

BENCHMARK(LayoutPDFOfSixtyPhotographs)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollAndZoomTwentyPages)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
