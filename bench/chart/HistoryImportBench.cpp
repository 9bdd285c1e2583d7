// A 500-page PDF imported through the history import panel: the panel
// opened with the file (split into one-page files of its own, each page's
// picture drawn, the items listed as they come), then Accept (each page
// stored as a media item with its event, its text and its thumbnail),
// against the PDF tools doing the splitting, text and picture work on the
// same file in the same run: `qpdf --split-pages`, `pdftotext` and
// `pdftoppm -r 36`, one after the other (the baseline; they store nothing).
//
// Counters: load_ms (every page listed with its picture), total_ms (every
// event and thumbnail stored), baseline_ms, load_ratio and total_ratio
// (ours / baseline, goal <= 1.0 for the panel's import), first_ms (the
// first item in the list, goal <= 500), main_stall_ms (the main thread's
// longest gap between two turns of a 1 ms timer while the panel loads).

#include "TestDataLayerSource.h"
#include "TestDatabase.h"
#include "blobs/BlobManager.h"
#include "chart/EventMetadataSelectorPanelController.h"
#include "chart/PatientEventImportPanelController.h"
#include "media/KRBlobManager.h"
#include "media/KRMetablobManager.h"
#include "media/MediaPreferences.h"
#include "ui/MobileObject.h"
#include "ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

const int Pages = 500;

QTemporaryDir &workFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// Letter pages of text with a few shapes, like a typed report.
QString document()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = workFolder().filePath(QStringLiteral("chart.pdf"));
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(300);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(11);
    painter.setFont(font);
    for (int page = 0; page < Pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawRect(QRect(150, 150, 2250, 300));
        painter.drawText(QPoint(200, 330), QStringLiteral("Paper chart, page %1").arg(page + 1));
        for (int line = 0; line < 45; ++line)
            painter.drawText(QPoint(200, 600 + line * 55),
                             QStringLiteral("Line %1 of page %2: examined, no change since the last visit.")
                                 .arg(line + 1)
                                 .arg(page + 1));
        painter.drawEllipse(QPoint(2000, 2900), 200, 120);
    }
    return path;
}

bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(300000) && process.exitCode() == 0;
}

double middle(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct ImportServer
{
    CorvanTest::TestDatabase database;
    QTemporaryDir cache;
    std::unique_ptr<TestDataLayerSource> source;
    InMemoryMediaPreferences preferences;
    KRBlobManager *facade = nullptr;
    KRMetablobManager *manager = nullptr;
};

ImportServer *importServer(benchmark::State &state)
{
    static ImportServer *shared = nullptr;
    if (shared)
        return shared;
    shared = new ImportServer;
    if (!shared->database.isValid()) {
        state.SkipWithError(qPrintable(shared->database.errorMessage()));
        return nullptr;
    }
    qputenv("XDG_CACHE_HOME", shared->cache.path().toUtf8());
    shared->source = std::make_unique<TestDataLayerSource>(shared->database);
    QString error;
    if (!shared->source->connectAndPublish(&error)) {
        state.SkipWithError(qPrintable(error));
        return nullptr;
    }
    shared->source->blobManagerInstance()->setCacheIdentifier(
        QStringLiteral("bench"), QStringLiteral("install"), QStringLiteral("practice"));
    MediaPreferences::setShared(&shared->preferences);
    shared->facade = create<KRBlobManager>();
    shared->manager = create<KRMetablobManager>(shared->facade);
    return shared;
}

void ImportFiveHundredPagesThroughThePanel(benchmark::State &state)
{
    ImportServer *s = importServer(state);
    if (!s)
        return;
    const QString pdf = document();
    std::vector<double> baseline, loads, totals, firsts, stalls;
    int iteration = 0;
    const auto measureBaseline = [&] {
        QTemporaryDir out;
        QElapsedTimer clock;
        clock.start();
        const bool ok = runTool("qpdf", {"--split-pages", pdf, out.filePath("page.pdf")})
                        && runTool("pdftotext", {pdf, out.filePath("text.txt")})
                        && runTool("pdftoppm", {"-r", "36", "-png", pdf, out.filePath("thumb")});
        if (!ok)
            state.SkipWithError("a PDF tool failed");
        baseline.push_back(clock.nsecsElapsed() / 1e6);
    };
    for (auto _ : state) {
        const bool baselineFirst = iteration++ % 2 == 0;
        if (baselineFirst)
            measureBaseline();
        CorvanPerson patient;
        patient.rowID =
            s->database.scalar("INSERT INTO person (name_last) VALUES ('Bench') RETURNING row_id").toInt();
        const QString thumbnails =
            QStringLiteral(
                "SELECT count(m.file_thumbnail_blob_id) FROM patient_event e JOIN metablob m ON m.row_id "
                "= e.note_metablob_id WHERE e.patient_id = %1")
                .arg(*patient.rowID);
        auto *panel = create<PatientEventImportPanelController>();
        panel->setMetablobManager(s->manager);

        double firstMs = 0;
        qint64 longestGap = 0;
        QElapsedTimer gaps;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { longestGap = std::max(longestGap, gaps.restart()); });
        QElapsedTimer clock;
        QObject::connect(panel, &PatientEventImportPanelController::itemArrayChanged, [&] {
            if (firstMs == 0 && !panel->itemArray().isEmpty())
                firstMs = clock.nsecsElapsed() / 1e6;
        });
        clock.start();
        gaps.start();
        ticker.start();
        bool failed = !panel->showPanelWithFilePaths({pdf}, patient);
        while (!failed && (panel->filesAreLoading() || int(panel->itemArray().size()) < Pages)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            failed = clock.elapsed() > 600000;
        }
        const double loadMs = clock.nsecsElapsed() / 1e6;
        ticker.stop();
        // The metadata sheet, accepted as proposed, then Accept.
        while (!failed && !(panel->metadataPanel() && panel->metadataPanel()->isSheet()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (panel->metadataPanel())
            panel->metadataPanel()->closeWithCode(1);
        while (!failed && !panel->canAccept())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        panel->accept();
        std::atomic<bool> thumbnailsDone {false};
        std::atomic<bool> stop {false};
        std::thread counter([&] {
            while (!stop && s->database.scalar(thumbnails).toInt() < Pages)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            thumbnailsDone = true;
        });
        while (!failed && (!panel->itemArray().isEmpty() || !thumbnailsDone)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            failed = clock.elapsed() > 900000;
        }
        stop = true;
        counter.join();
        const double totalMs = clock.nsecsElapsed() / 1e6;
        if (failed)
            state.SkipWithError("the import failed or did not finish");
        loads.push_back(loadMs);
        totals.push_back(totalMs);
        firsts.push_back(firstMs);
        stalls.push_back(double(longestGap));
        state.SetIterationTime(totalMs / 1000);
        delete panel;
        if (!baselineFirst)
            measureBaseline();
    }
    state.counters["baseline_ms"] = middle(baseline);
    state.counters["load_ms"] = middle(loads);
    state.counters["total_ms"] = middle(totals);
    state.counters["load_ratio"] = middle(loads) / middle(baseline);
    state.counters["total_ratio"] = middle(totals) / middle(baseline);
    state.counters["first_ms"] = middle(firsts);
    state.counters["main_stall_ms"] = *std::max_element(stalls.begin(), stalls.end());
}

BENCHMARK(ImportFiveHundredPagesThroughThePanel)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
