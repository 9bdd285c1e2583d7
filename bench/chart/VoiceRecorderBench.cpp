// The voice recorder against a sound server of the benchmark's own (the
// tests' virtual microphone):
//   CaptureStart     time from startRecording() until the first sound is in
//                    the file, on the shown panel once it is ready (its
//                    microphone warm, as it is by the time a person presses
//                    record); the first iteration is the first recording of
//                    the process (first_capture_start_s), the others later
//                    ones (target: both at most 0.2 s). stalls: how often
//                    the sound input stalled after record and was attached
//                    again, losing half a second (target: 0);
//                    warm_up_stalls: how often it stalled while the panel
//                    got ready (nothing lost).
//   StopUntilOffered a real recording of a few seconds stopped, until the
//                    file is offered for playback (stop_to_offer_s); and the
//                    finishing step alone (naming, checking, offering) on a
//                    ten-minute recording in the recorder's format
//                    (offer_10min_s). The recorder writes as it captures, so
//                    stopping a long recording adds only the file's index,
//                    and the check reads the index, not the sound. With
//                    CORVAN_BENCH_REAL_10MIN=1 one ten-minute recording is
//                    made for real instead (target: at most 0.5 s).
// Run: build/bench/chart/bench_chart_voice (it skips without pulseaudio).

#include "VirtualMicrophone.h"
#include "chart/VoiceRecordingPanelController.h"
#include "ui/ConnectionAware.h"
#include "ui/KRWindowController.h"
#include "ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Runs the event loop until the condition holds or the time (ms) is up.
template<class Condition> bool spinUntil(Condition condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

VoiceRecordingPanelController *readyPanel(benchmark::State &state)
{
    if (!VirtualMicrophone::shared().isRunning()) {
        state.SkipWithError(VirtualMicrophone::shared().reason().toUtf8().constData());
        return nullptr;
    }
    auto *panel = KRWindowController::sharedInstance<VoiceRecordingPanelController>();
    spinUntil([] { return !VoiceRecordingPanelController::microphone().isNull(); }, 10000);
    panel->resetPanel();
    panel->window()->show();
    if (!panel->isRecording()) {
        state.SkipWithError("no recorder");
        return nullptr;
    }
    return panel;
}

void CaptureStart(benchmark::State &state)
{
    VoiceRecordingPanelController *panel = readyPanel(state);
    if (!panel)
        return;
    double first = -1;
    const int stallsBefore = panel->soundInputReattachments();
    const int warmUpStallsBefore = panel->warmUpReattachments();
    for (auto _ : state) {
        panel->resetPanel();
        if (!spinUntil([&] { return panel->isWarm(); }, 5000)) {
            state.SkipWithError("the panel did not get ready");
            break;
        }
        bool started = false;
        const QMetaObject::Connection connection =
            QObject::connect(panel, &VoiceRecordingPanelController::captureStarted, [&] { started = true; });
        QElapsedTimer clock;
        clock.start();
        panel->startRecording();
        const bool ok = spinUntil([&] { return started; }, 5000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        QObject::disconnect(connection);
        if (!ok) {
            state.SkipWithError("capture did not start");
            break;
        }
        state.SetIterationTime(seconds);
        if (first < 0)
            first = seconds;
        panel->resetPanel();
    }
    state.counters["first_capture_start_s"] = first;
    state.counters["stalls"] = panel->soundInputReattachments() - stallsBefore;
    state.counters["warm_up_stalls"] = panel->warmUpReattachments() - warmUpStallsBefore;
}

void StopUntilOffered(benchmark::State &state)
{
    VoiceRecordingPanelController *panel = readyPanel(state);
    if (!panel)
        return;
    const bool realTenMinutes = qEnvironmentVariable("CORVAN_BENCH_REAL_10MIN") == QLatin1String("1");
    QTemporaryDir folder;
    const QString tenMinutes = folder.filePath(QStringLiteral("ten-minutes.m4a"));
    if (!realTenMinutes) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:duration=600:sample_rate=44100"),
                      QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
                      QStringLiteral("aac"), QStringLiteral("-f"), QStringLiteral("ipod"), tenMinutes});
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
            state.SkipWithError("ffmpeg could not make the ten-minute recording");
            return;
        }
    }
    double stopToOffer = 0;
    double offerTenMinutes = 0;
    for (auto _ : state) {
        panel->resetPanel();
        panel->startRecording();
        spinUntil([] { return false; }, realTenMinutes ? 600000 : 3000);
        QElapsedTimer clock;
        clock.start();
        panel->stopRecording();
        if (!spinUntil([&] { return !panel->capturedFileURL().isEmpty(); }, 10000)) {
            state.SkipWithError("the recording was not offered");
            break;
        }
        stopToOffer = clock.nsecsElapsed() / 1e9;
        QFile::remove(panel->capturedFileURL().toLocalFile());
        if (!realTenMinutes) {
            panel->resetPanel();
            const QString copy = folder.filePath(QStringLiteral("copy.m4a"));
            QFile::remove(copy);
            QFile::copy(tenMinutes, copy);
            clock.restart();
            panel->offerRecording(copy);
            if (!spinUntil([&] { return !panel->capturedFileURL().isEmpty(); }, 10000)) {
                state.SkipWithError("the ten-minute recording was not offered");
                break;
            }
            offerTenMinutes = clock.nsecsElapsed() / 1e9;
            QFile::remove(panel->capturedFileURL().toLocalFile());
        }
        state.SetIterationTime(stopToOffer + offerTenMinutes);
    }
    state.counters["stop_to_offer_s"] = stopToOffer;
    if (!realTenMinutes)
        state.counters["offer_10min_s"] = offerTenMinutes;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The sound server first: Qt Multimedia connects to one once.
    VirtualMicrophone::shared();
    QApplication application(argc, argv);
    // A real ten-minute recording takes ten minutes: once is enough.
    const bool realTenMinutes = qEnvironmentVariable("CORVAN_BENCH_REAL_10MIN") == QLatin1String("1");
    benchmark::RegisterBenchmark("CaptureStart", CaptureStart)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StopUntilOffered", StopUntilOffered)
        ->UseManualTime()
        ->Iterations(realTenMinutes ? 1 : 3)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
