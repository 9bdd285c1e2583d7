#pragma once

// What the benchmarks of the media store and the chart's documents share:
// the data layer of the benchmark's database with a blob cache and a media
// store of its own, typed-report PDFs to import, the PDF tools' baseline,
// waits in the main event loop and the main thread's longest stall.

#include "BenchTiming.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace benchmark {
class State;
}

class KRBlobManager;
class KRMetablobManager;
class TestDataLayerSource;

namespace CorvanBench {

// Runs the main event loop until the condition holds (true) or the time is
// up (false).
bool processEventsUntil(const std::function<bool()> &condition, int timeoutMs = 600000);

// The main thread's longest gap between two turns of a 1 ms timer while it
// runs: what the work measured (or the machine's load alone) costs it.
class MainThreadStallWatch : public QObject
{
public:
    MainThreadStallWatch();
    ~MainThreadStallWatch() override;
    void start();
    void stop();
    double longestGapMs() const { return double(m_longestGap); }
    // What the main thread itself ran: the most processor time it used
    // between two turns of the timer (a stall the machine's load cannot
    // make longer), and its processor time over the whole watch.
    double longestBusyMs() const { return m_longestBusyNs / 1e6; }
    double busyMs() const { return m_busyNs / 1e6; }

private:
    struct Ticker;
    std::unique_ptr<Ticker> m_ticker;
    qint64 m_longestGap = 0;
    qint64 m_longestBusyNs = 0;
    qint64 m_busyNs = 0;
};

// A folder of the benchmark process's own for its files, removed at exit.
QTemporaryDir &workFolder();

// Photographs of 12 megapixels (4000 by 3000 JPEG) with detail (gradients,
// shapes and noise), so that they compress like pictures rather than like
// flat colour; made once per count, in the work folder, on the global pool.
const QStringList &detailedPhotographs(int count);

// Letter pages like a typed report, drawn at 300 dots per inch: a framed
// title, 45 lines of text and an ellipse each. The title and line formats
// take the page number (%1), the line format the line number first (%1)
// and then the page number (%2). Written once per path; the path back.
QString typedReportPDF(const QString &fileName, int pages, const QString &titleFormat,
                       const QString &lineFormat);

// Runs a program to its end; true when it exits with 0 in time.
bool runTool(const QString &program, const QStringList &arguments, int timeoutMs = 300000);

// The PDF tools doing an import's splitting, text and picture work on the
// file, one after the other (`qpdf --split-pages`, `pdftotext`, `pdftoppm -r
// 36`), into a folder of their own; milliseconds, or a negative value when a
// tool failed.
double pdfToolsMs(const QString &pdf);

// pdfToolsMs once more, added to the samples; the benchmark is skipped with
// the reason when a tool failed.
void addPDFToolsSample(benchmark::State &state, const QString &pdf, std::vector<double> &samples);

// A new chart (person row) on the benchmark's database: its row ID.
qint32 newChart(const QString &lastName);

// Counts, on a thread of its own every 20 ms, the chart's history events
// whose media item has its thumbnail stored, until there are `expected`
// (done()), so that the main thread does only the import's own work.
class StoredThumbnailsWatch
{
public:
    StoredThumbnailsWatch(qint32 chart, int expected);
    ~StoredThumbnailsWatch();
    bool done() const { return m_done; }

private:
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_done {false};
    std::thread m_thread;
};

// The data layer on the benchmark's database (CorvanBench::database()):
// connected and published as the shared source, with a blob cache in a
// folder of its own, in-memory media preferences and a media store (façade
// and media item manager) of its own. Made on first use and kept to the end
// of the process (its connection outlives the application object
// otherwise); null, with the benchmark skipped with the reason, when it
// cannot connect.
struct BenchDataLayer
{
    std::unique_ptr<TestDataLayerSource> source;
    KRBlobManager *facade = nullptr;
    KRMetablobManager *manager = nullptr;
};
BenchDataLayer *benchDataLayer(benchmark::State &state);

} // namespace CorvanBench
