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

#include "TestDataLayerSource.h"
#include "TestDatabase.h"
#include "blobs/BlobManager.h"
#include "media/KRBlobManager.h"
#include "media/KRMetablobManager.h"
#include "media/MediaPreferences.h"
#include "ui/MobileObject.h"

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

const int Pages = 100;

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
    path = workFolder().filePath(QStringLiteral("report.pdf"));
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
        painter.drawText(QPoint(200, 330), QStringLiteral("Consultation report, page %1").arg(page + 1));
        for (int line = 0; line < 45; ++line)
            painter.drawText(
                QPoint(200, 600 + line * 55),
                QStringLiteral("Line %1 of page %2: the patient reports no pain on the lower left "
                               "molar since the last visit; the filling holds.")
                    .arg(line + 1)
                    .arg(page + 1));
        painter.drawEllipse(QPoint(2000, 2900), 200, 120);
    }
    return path;
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitCode() == 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Server
{
    CorvanTest::TestDatabase database;
    QTemporaryDir cache;
    std::unique_ptr<TestDataLayerSource> source;
    InMemoryMediaPreferences preferences;
    KRBlobManager *facade = nullptr;
    KRMetablobManager *manager = nullptr;
};

Server *server(benchmark::State &state)
{
    // Kept to the end of the process: the connection outlives the
    // application object otherwise.
    static Server *shared = nullptr;
    if (shared)
        return shared;
    shared = new Server;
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

void ImportHundredPagePDF(benchmark::State &state)
{
    Server *s = server(state);
    if (!s)
        return;
    const QString pdf = document();
    std::vector<double> baseline, ours, first, stalls;
    int iteration = 0;
    const auto measureBaseline = [&] {
        QTemporaryDir out;
        QElapsedTimer clock;
        clock.start();
        const bool ok = run("qpdf", {"--split-pages", pdf, out.filePath("page.pdf")})
                        && run("pdftotext", {pdf, out.filePath("text.txt")})
                        && run("pdftoppm", {"-r", "36", "-png", pdf, out.filePath("thumb")});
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
                "SELECT count(m.file_thumbnail_blob_id) FROM patient_event e JOIN metablob m ON m.row_id = "
                "e.note_metablob_id WHERE e.patient_id = %1")
                .arg(*patient.rowID);

        int stored = 0;
        bool failed = false;
        double firstMs = 0;
        qint64 longestGap = 0;
        QElapsedTimer gaps;
        QTimer ticker;
        ticker.setInterval(1);
        QElapsedTimer clock;
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { longestGap = std::max(longestGap, gaps.restart()); });
        clock.start();
        gaps.start();
        ticker.start();
        s->manager->importPatientEventFile(QUrl::fromLocalFile(pdf), patient, {}, {}, {}, std::nullopt,
                                           std::nullopt, false, [&](const MediaImportResult &result) {
                                               failed = failed || !result.success;
                                               if (stored++ == 0)
                                                   firstMs = clock.nsecsElapsed() / 1e6;
                                           });
        // Every event stored, then every thumbnail (made after its event),
        // counted by another thread, so that the main thread only does the
        // import's own work.
        std::atomic<bool> thumbnailsDone {false};
        std::atomic<bool> stop {false};
        std::thread counter([&] {
            while (!stop && s->database.scalar(thumbnails).toInt() < Pages)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            thumbnailsDone = true;
        });
        while (!failed && (stored < Pages || !thumbnailsDone)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (clock.elapsed() > 300000) {
                failed = true;
                break;
            }
        }
        stop = true;
        counter.join();
        ticker.stop();
        const double elapsed = clock.nsecsElapsed() / 1e6;
        if (failed)
            state.SkipWithError("the import failed or did not finish");
        ours.push_back(elapsed);
        first.push_back(firstMs);
        stalls.push_back(double(longestGap));
        state.SetIterationTime(elapsed / 1000);
        if (!baselineFirst)
            measureBaseline();
    }
    state.counters["baseline_ms"] = median(baseline);
    state.counters["ours_ms"] = median(ours);
    state.counters["ratio"] = median(ours) / median(baseline);
    state.counters["first_ms"] = median(first);
    state.counters["main_stall_ms"] = *std::max_element(stalls.begin(), stalls.end());
}

BENCHMARK(ImportHundredPagePDF)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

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
