// Thumbnails of the media store: 100 photographs of 12 megapixels (4000 by
// 3000 JPEG) made into the media items' thumbnails (picture read scaled to
// at most 256 by 256 pixels, LZW TIFF) by
// KRMetablobManager::makeThumbnailTIFFDataOfFileAtURL, against a QImageReader
// scaled decode of the same files on the same thread pool (the baseline), in
// the same run. Meanwhile a 1 ms timer on the main thread measures its
// longest stall, in both runs: the baseline's shows what the machine's load
// alone does to the main thread.
//
// Counters: ratio (ours / baseline, goal <= 1.5), baseline_ms, ours_ms,
// main_stall_ms (goal <= 16), baseline_stall_ms.

#include "MediaBench.h"
#include "media/KRMetablobManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <functional>

namespace {

const int Photographs = 100;

using CorvanBench::median;

void Thumbnails(benchmark::State &state)
{
    const QStringList &paths = CorvanBench::detailedPhotographs(Photographs);
    std::vector<double> baseline, ours, stalls, baselineStalls;
    // The main thread's longest gap between two turns of a 1 ms timer while
    // it waits for the work: what the machine's load alone costs it in the
    // baseline, what it costs with ours.
    const auto watchMainThread = [](const std::function<bool()> &finished) {
        CorvanBench::MainThreadStallWatch stallWatch;
        stallWatch.start();
        while (!finished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return stallWatch.longestGapMs();
    };
    // The baseline: each file read scaled to fit 256 by 256, on the pool.
    const auto measureBaseline = [&] {
        QElapsedTimer clock;
        clock.start();
        std::atomic<int> read {0};
        for (const QString &path : paths) {
            QThreadPool::globalInstance()->start([path, &read] {
                QImageReader reader(path);
                reader.setScaledSize(reader.size().scaled(256, 256, Qt::KeepAspectRatio));
                benchmark::DoNotOptimize(reader.read());
                ++read;
            });
        }
        baselineStalls.push_back(watchMainThread([&] { return read == paths.size(); }));
        baseline.push_back(clock.nsecsElapsed() / 1e6);
        QThreadPool::globalInstance()->waitForDone();
    };
    int iteration = 0;
    for (auto _ : state) {
        // Turn about which goes first, so that neither always finds the
        // other's caches warm.
        const bool baselineFirst = iteration++ % 2 == 0;
        if (baselineFirst)
            measureBaseline();
        QElapsedTimer clock;

        // Ours, with the main thread's event loop running and watched.
        QObject context;
        int done = 0;
        clock.start();
        for (const QString &path : paths) {
            KRMetablobManager::makeThumbnailTIFFDataOfFileAtURL(QUrl::fromLocalFile(path), &context,
                                                                [&](const QByteArray &tiff) {
                                                                    if (tiff.isEmpty())
                                                                        state.SkipWithError("no thumbnail");
                                                                    ++done;
                                                                });
        }
        stalls.push_back(watchMainThread([&] { return done == paths.size(); }));
        const double elapsed = clock.nsecsElapsed() / 1e6;
        ours.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        if (!baselineFirst)
            measureBaseline();
    }
    state.counters["baseline_ms"] = median(baseline);
    state.counters["ours_ms"] = median(ours);
    state.counters["ratio"] = median(ours) / median(baseline);
    state.counters["main_stall_ms"] = *std::max_element(stalls.begin(), stalls.end());
    state.counters["baseline_stall_ms"] = *std::max_element(baselineStalls.begin(), baselineStalls.end());
}

BENCHMARK(Thumbnails)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
