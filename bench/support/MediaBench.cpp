/*
 * Makes test material for benchmarks, times work on it and sets up the data layer they run
 * against. Photographs and reports are written into workFolder(), while charts, the thumbnail
 * count and the data layer go through database(). Function-level statics keep what was made, so
 * later calls in the process reuse it. The stall watch measures from a timer and so needs a
 * turning event loop, which processEventsUntil() provides; the thumbnail watch polls from its own
 * thread instead.
 */
#include "MediaBench.h"

#include "BenchDatabase.h"
#include "TestDataLayerSource.h"

#include "blobs/BlobManager.h"
#include "media/KRBlobManager.h"
#include "media/KRMetablobManager.h"
#include "media/MediaPreferences.h"
#include "ui/ConnectionAware.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>

namespace CorvanBench {

bool processEventsUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    // Asked once more after the loop, so a condition that came true during the last turn counts
    // even when the time is up.
    return condition();
}

namespace {

// Processor time of the calling thread alone, so readings can be compared only when taken on the
// same thread. 2 s and 5 ns give 2000000005.
qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

struct MainThreadStallWatch::Ticker
{
    QTimer timer;
    QElapsedTimer sinceLastTurn;
    qint64 cpuAtLastTurn = 0;
};

MainThreadStallWatch::MainThreadStallWatch()
    : m_ticker(std::make_unique<Ticker>())
{
    m_ticker->timer.setInterval(1);
    // Each turn closes one span and opens the next. If work holds the thread for 40 ms but
    // computes for 12 of them, the gap is 40 and the busy time 12. The old processor reading must
    // be used for both busy figures before it is replaced.
    connect(&m_ticker->timer, &QTimer::timeout, this, [this] {
        m_longestGap = std::max(m_longestGap, m_ticker->sinceLastTurn.restart());
        const qint64 cpu = threadCpuNs();
        m_longestBusyNs = std::max(m_longestBusyNs, cpu - m_ticker->cpuAtLastTurn);
        m_busyNs += cpu - m_ticker->cpuAtLastTurn;
        m_ticker->cpuAtLastTurn = cpu;
    });
}

// Defined here, where Ticker is complete, because unique_ptr needs the full type to delete it.
MainThreadStallWatch::~MainThreadStallWatch() = default;

// Clears the figures and takes both starting readings before the timer runs, so the first span
// begins here and a watch can be started again.
void MainThreadStallWatch::start()
{
    m_longestGap = 0;
    m_longestBusyNs = 0;
    m_busyNs = 0;
    m_ticker->cpuAtLastTurn = threadCpuNs();
    m_ticker->sinceLastTurn.start();
    m_ticker->timer.start();
}

// Adds no last span: work is counted at the first timer turn after it, so the event loop has to
// turn between the work and this call.
void MainThreadStallWatch::stop()
{
    m_ticker->timer.stop();
}

QTemporaryDir &workFolder()
{
    static QTemporaryDir folder;
    return folder;
}

const QStringList &detailedPhotographs(int count)
{
    static std::map<int, QStringList> made;
    QStringList &paths = made[count];
    if (!paths.isEmpty())
        return paths;
    // The list is complete before any task starts, and each task takes its own copy of its path.
    for (int k = 0; k < count; ++k)
        paths << workFolder().filePath(QStringLiteral("photo-%1-of-%2.jpg").arg(k).arg(count));
    for (int k = 0; k < count; ++k) {
        QThreadPool::globalInstance()->start([k, path = paths[k]] {
            QImage image(4000, 3000, QImage::Format_RGB32);
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, 4000, 3000);
            // The hues wrap round the colour circle: k = 10 gives 370 % 360 = 10 here.
            gradient.setColorAt(0, QColor::fromHsv((k * 37) % 360, 120, 220));
            gradient.setColorAt(1, QColor::fromHsv((k * 91) % 360, 200, 60));
            painter.fillRect(image.rect(), gradient);
            // A fixed seed per photograph makes the pictures differ from each other but not from
            // run to run.
            QRandomGenerator random(quint32(k + 1));
            for (int s = 0; s < 400; ++s) {
                painter.setBrush(QColor::fromRgb(random.generate()));
                painter.drawEllipse(QPoint(random.bounded(4000), random.bounded(3000)),
                                    random.bounded(20, 300), random.bounded(20, 300));
            }
            painter.end();
            image.save(path, "JPEG", 90);
        });
    }
    // The files exist only once the tasks have ended, so the paths are not returned earlier.
    QThreadPool::globalInstance()->waitForDone();
    return paths;
}

QString typedReportPDF(const QString &fileName, int pages, const QString &titleFormat,
                       const QString &lineFormat)
{
    // The file name alone is the key: a report with other pages or formats needs another name.
    static QHash<QString, QString> written;
    if (written.contains(fileName))
        return written.value(fileName);
    const QString path = workFolder().filePath(fileName);
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(300);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(11);
    painter.setFont(font);
    for (int page = 0; page < pages; ++page) {
        // The writer begins with a page already open, so a new one is needed only from the second
        // on.
        if (page > 0)
            writer.newPage();
        painter.drawRect(QRect(150, 150, 2250, 300));
        painter.drawText(QPoint(200, 330), titleFormat.arg(page + 1));
        // At 300 dots per inch an 11 point font is about 46 dots high, so steps of 55 keep lines
        // apart; the last baseline is at 600 + 44 * 55 = 3020.
        for (int line = 0; line < 45; ++line)
            painter.drawText(QPoint(200, 600 + line * 55), lineFormat.arg(line + 1).arg(page + 1));
        painter.drawEllipse(QPoint(2000, 2900), 200, 120);
    }
    painter.end();
    written.insert(fileName, path);
    return path;
}

bool runTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() is also false when the program could not start, and a crash is told apart
    // by the exit status.
    return process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

double pdfToolsMs(const QString &pdf)
{
    QTemporaryDir out;
    QElapsedTimer clock;
    clock.start();
    // The first tool to fail ends the chain.
    const bool ok = runTool(QStringLiteral("qpdf"),
                            {QStringLiteral("--split-pages"), pdf, out.filePath(QStringLiteral("page.pdf"))})
                    && runTool(QStringLiteral("pdftotext"), {pdf, out.filePath(QStringLiteral("text.txt"))})
                    && runTool(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"), pdf,
                                out.filePath(QStringLiteral("thumb"))});
    return ok ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

void addPDFToolsSample(benchmark::State &state, const QString &pdf, std::vector<double> &samples)
{
    const double toolsMs = pdfToolsMs(pdf);
    if (toolsMs < 0)
        state.SkipWithError("a PDF tool failed");
    samples.push_back(toolsMs);
}

qint32 newChart(const QString &lastName)
{
    QString quoted = lastName;
    // A quote inside an SQL literal is doubled, or it would end the literal: O'Neil becomes
    // O''Neil.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return database()
        .scalar(QStringLiteral("INSERT INTO person (name_last) VALUES ('%1') RETURNING row_id").arg(quoted))
        .toInt();
}

StoredThumbnailsWatch::StoredThumbnailsWatch(qint32 chart, int expected)
{
    // count() of a column passes over nulls, so five events with three stored thumbnails give 3.
    const QString count =
        QStringLiteral("SELECT count(m.file_thumbnail_blob_id) FROM patient_event e JOIN metablob m ON "
                       "m.row_id = e.note_metablob_id WHERE e.patient_id = %1")
            .arg(chart);
    m_thread = std::thread([this, count, expected] {
        while (!m_stop && database().scalar(count).toInt() < expected)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The loop also ends on a stop request, which must not pass for completion.
        m_done = !m_stop;
    });
}

StoredThumbnailsWatch::~StoredThumbnailsWatch()
{
    // The flag comes before the join, or the join could wait for thumbnails that never arrive. The
    // thread uses this object's members, so it must end first.
    m_stop = true;
    m_thread.join();
}

namespace {

struct BenchDataLayerParts
{
    BenchDataLayer layer;
    QTemporaryDir cache;
    InMemoryMediaPreferences preferences;
};

} // namespace

BenchDataLayer *benchDataLayer(benchmark::State &state)
{
    static BenchDataLayerParts *shared = nullptr;
    static QString failure;
    // A failed connection is remembered, so later benchmarks are skipped at once without another
    // attempt.
    if (!failure.isEmpty()) {
        state.SkipWithError(qPrintable(failure));
        return nullptr;
    }
    if (shared)
        return &shared->layer;
    auto *parts = new BenchDataLayerParts;
    // The blob cache lies under the cache folder of the process.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(parts->cache.path()));
    parts->layer.source = std::make_unique<TestDataLayerSource>(database());
    if (!parts->layer.source->connectAndPublish(&failure)) {
        // An empty text means no failure so far, so a failure without a reason needs one here to
        // be remembered.
        if (failure.isEmpty())
            failure = QStringLiteral("the data layer did not connect");
        state.SkipWithError(qPrintable(failure));
        return nullptr;
    }
    parts->layer.source->blobManagerInstance()->setCacheIdentifier(
        QStringLiteral("bench"), QStringLiteral("install"), QStringLiteral("practice"));
    MediaPreferences::setShared(&parts->preferences);
    parts->layer.facade = create<KRBlobManager>();
    parts->layer.manager = create<KRMetablobManager>(parts->layer.facade);
    // Set last, so that later calls get a fully built layer.
    shared = parts;
    return &shared->layer;
}

} // namespace CorvanBench
