// The media grid (KRImageBrowserView) of 200 photographs of 12 megapixels
// (4000 by 3000 JPEG) already in the local cache, as a long-standing
// patient's media tab shows them.
//
// AllThumbnailsShown: a new grid large enough to show every cell at once,
// from its first paint until every cell's thumbnail has been decoded and
// drawn, against a QImageReader scaled decode of the same files to the same
// size on the same pool (the grid's own, its threads below the main thread
// in priority), in the same run. Counters:
// ratio (ours / baseline, goal <= 1.5), baseline_ms, ours_ms.
//
// Scrolling: a new grid of a window's size scrolled from top to bottom and
// back, a step per 16 ms, while the thumbnails of the cells scrolled into
// sight are decoded and arrive. Counters: main_stall_ms (the main thread's
// longest gap between two turns of a 1 ms timer, goal <= 16), drawn_stall_ms
// (the same scroll again once every thumbnail is in the grid's memory),
// baseline_stall_ms (the same watch over an idle main thread while the
// baseline decodes: what the machine's load alone costs). The main thread's
// own processor time, which the load does not lengthen: main_busy_ms (the
// most it ran between two turns of the timer while scrolling and decoding),
// main_cpu_ms (all it ran during that scroll), drawn_busy_ms, and
// baseline_busy_ms (the idle main thread's).

#include "MediaBench.h"
#include "mediabrowser/KRImageBrowserView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

using CorvanBench::median;

const int Photographs = 200;

// The grid's rows: each photograph by name, file, identity and version (a new
// version per run, so that nothing is drawn from an earlier run's memory).
void fillModel(QStandardItemModel &model, const QStringList &paths, int version)
{
    model.clear();
    for (int k = 0; k < paths.size(); ++k) {
        auto *item = new QStandardItem(QFileInfo(paths[k]).fileName());
        item->setData(paths[k], KRImageBrowserView::ImagePathRole);
        item->setData(QString::number(k), KRImageBrowserView::ImageUIDRole);
        item->setData(version, KRImageBrowserView::ImageVersionRole);
        model.appendRow(item);
    }
}

bool allShown(const KRImageBrowserView &grid, int rows)
{
    for (int row = 0; row < rows; ++row)
        if (grid.thumbnailForRow(row).isNull())
            return false;
    return true;
}

void GridThumbnails(benchmark::State &state)
{
    const QStringList &paths = CorvanBench::detailedPhotographs(Photographs);
    QStandardItemModel model;
    std::vector<double> baseline, ours, baselineStalls, baselineBusy;
    int version = 0;
    // The size the grid decodes to, learnt from a first grid: the baseline
    // reads each file scaled to the same size.
    QSize thumbnailSize;
    const auto runGrid = [&](double *elapsedMs) {
        fillModel(model, paths, ++version);
        KRImageBrowserView grid;
        grid.setModel(&model);
        grid.resize(2400, 4200);
        QElapsedTimer clock;
        clock.start();
        grid.show();
        const bool done =
            CorvanBench::processEventsUntil([&] { return allShown(grid, Photographs); }, 300000);
        if (!done)
            state.SkipWithError("not every thumbnail was shown");
        *elapsedMs = clock.nsecsElapsed() / 1e6;
        thumbnailSize = grid.thumbnailForRow(0).size();
    };
    const auto measureBaseline = [&] {
        CorvanBench::MainThreadStallWatch stallWatch;
        QElapsedTimer clock;
        clock.start();
        stallWatch.start();
        std::atomic<int> read {0};
        for (const QString &path : paths) {
            KRImageBrowserView::thumbnailPool()->start([path, &read, size = thumbnailSize] {
                KRImageBrowserView::lowerCurrentThreadPriority();
                QImageReader reader(path);
                reader.setAutoTransform(true);
                reader.setScaledSize(reader.size().scaled(size, Qt::KeepAspectRatio));
                benchmark::DoNotOptimize(reader.read());
                ++read;
            });
        }
        CorvanBench::processEventsUntil([&] { return read == paths.size(); });
        baseline.push_back(clock.nsecsElapsed() / 1e6);
        baselineStalls.push_back(stallWatch.longestGapMs());
        baselineBusy.push_back(stallWatch.longestBusyMs());
        KRImageBrowserView::thumbnailPool()->waitForDone();
    };
    double warmUp = 0;
    runGrid(&warmUp);
    int iteration = 0;
    for (auto _ : state) {
        // Turn about which goes first, so that neither always finds the
        // other's caches warm.
        const bool baselineFirst = iteration++ % 2 == 0;
        if (baselineFirst)
            measureBaseline();
        double elapsed = 0;
        runGrid(&elapsed);
        ours.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        if (!baselineFirst)
            measureBaseline();
    }

    // Scrolling a grid of a window's size over the same rows, new versions.
    fillModel(model, paths, ++version);
    KRImageBrowserView grid;
    grid.setModel(&model);
    grid.resize(1000, 700);
    grid.show();
    CorvanBench::processEventsUntil([&] { return grid.isVisible(); }, 5000);
    QScrollBar *bar = grid.verticalScrollBar();
    // Down and back up, a step per 16 ms; the main thread's longest stall.
    struct Stall
    {
        double gapMs;
        double busyMs;
        double cpuMs;
    };
    const auto scrollThrough = [&] {
        CorvanBench::MainThreadStallWatch stallWatch;
        stallWatch.start();
        bool down = true;
        bool finished = false;
        QTimer step;
        step.setInterval(16);
        QObject::connect(&step, &QTimer::timeout, &grid, [&] {
            const int next = bar->value() + (down ? 40 : -40);
            bar->setValue(std::clamp(next, bar->minimum(), bar->maximum()));
            if (down && bar->value() >= bar->maximum())
                down = false;
            else if (!down && bar->value() <= bar->minimum())
                finished = true;
        });
        step.start();
        CorvanBench::processEventsUntil([&] { return finished; }, 120000);
        step.stop();
        stallWatch.stop();
        return Stall {stallWatch.longestGapMs(), stallWatch.longestBusyMs(), stallWatch.busyMs()};
    };
    // First while the thumbnails scrolled into sight are decoded, then again
    // with every thumbnail in the grid's memory (drawing alone).
    const Stall scrollStall = scrollThrough();
    KRImageBrowserView::thumbnailPool()->waitForDone();
    CorvanBench::processEventsUntil([&] { return allShown(grid, Photographs); }, 60000);
    const Stall drawnStall = scrollThrough();

    state.counters["baseline_ms"] = median(baseline);
    state.counters["ours_ms"] = median(ours);
    state.counters["ratio"] = median(ours) / median(baseline);
    state.counters["main_stall_ms"] = scrollStall.gapMs;
    state.counters["main_busy_ms"] = scrollStall.busyMs;
    state.counters["main_cpu_ms"] = scrollStall.cpuMs;
    state.counters["drawn_stall_ms"] = drawnStall.gapMs;
    state.counters["drawn_busy_ms"] = drawnStall.busyMs;
    state.counters["baseline_stall_ms"] = *std::max_element(baselineStalls.begin(), baselineStalls.end());
    state.counters["baseline_busy_ms"] = *std::max_element(baselineBusy.begin(), baselineBusy.end());
    state.counters["scroll_range_px"] = bar->maximum();
}

BENCHMARK(GridThumbnails)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
