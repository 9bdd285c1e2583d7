// A batch of 1,000 claims of two lines exported from the export window
// (processCurrentBatch, its questions answered by script, the file saved in
// a private folder) until the file is written, against the same reads (the
// batch's records, USInsuranceBatchExport::fetchBatchRecords) and the same
// writes run with libpq (the batch's and its 1,000 links' texts in one
// transaction) and the same file written. Figures, medians of the runs:
// window_ms, reads_writes_ms and their ratio (target at most 3), and
// max_paint_gap_ms, the longest time the window went unpainted while it
// worked (target at most 100). Needs the server that scripts/bench starts.

#include "BenchDatabase.h"
#include "ClaimBatchRows.h"
#include "LiveLatency.h"
#include "ScriptedAlertPresenter.h"
#include "TestDataLayerSource.h"

#include "access/CorvanQueries.h"
#include "insurance/USInsuranceBatchExport.h"
#include "insurance/USInsuranceBatchExportPanelController.h"
#include "text/LocalizedStrings.h"
#include "ui/MessageCollector.h"
#include "ui/Window.h"
#include "uicontrols/Globals.h"
#include "uilists/SavePanelPresenter.h"

#include <QApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using ClaimBatchRows::Claims;
using CorvanBench::Clock;
using CorvanBench::database;
using CorvanBench::median;
using CorvanBench::ms;

// Answers every save request with one fixed path and opens no dialog, so the export can run
// unattended. It registers itself as the shared presenter for as long as it lives.
class SaveTo : public SavePanelPresenter
{
public:
    explicit SaveTo(QString path)
        : m_path(std::move(path))
    {
        setShared(this);
    }
    // Clears the shared pointer so that it does not outlive the object it points to.
    ~SaveTo() override { setShared(nullptr); }
    QString runModal(const Request &, QWidget *) override { return m_path; }

private:
    QString m_path;
};

// The times the export window was painted.
class PaintClock : public QObject
{
public:
    explicit PaintClock(QWidget *window)
        : m_window(window)
    { }
    // Installed on the application, this sees the events of every widget, so it keeps only paints
    // of widgets whose top-level window is the one watched. The time is taken as the paint is
    // about to be delivered.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->window() == m_window)
                paints.push_back(Clock::now());
        }
        // False lets the event go on to its widget; true would stop the window from painting.
        return false;
    }
    std::vector<Clock::time_point> paints;

private:
    QWidget *m_window;
};

// Runs one statement with its values sent as text parameters and reports only success or failure.
// The pointers refer into values, which stays alive for the whole call.
bool exec(PGconn *connection, const char *sql, const std::vector<QByteArray> &values = {})
{
    std::vector<const char *> pointers;
    for (const QByteArray &value : values)
        pointers.push_back(value.constData());
    PGresult *result =
        PQexecParams(connection, sql, int(pointers.size()), nullptr, pointers.data(), nullptr, nullptr, 0);
    // Read before PQclear, which frees the result.
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

void ExportWindowOfThousandClaims(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    if (!CorvanBench::loadRows(ClaimBatchRows::Rows)
        || !CorvanBench::loadRows("INSERT INTO batch (row_id) OVERRIDING SYSTEM VALUE VALUES (1);"
                                  "INSERT INTO batch_insurance_claim (batch_id, insurance_claim_id) "
                                  "SELECT 1, 10000 + c FROM generate_series(0, 999) c;")) {
        state.SkipWithError("the practice could not be prepared");
        return;
    }
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    TestDataLayerSource source(db);
    Globals::sharedInstance().setLoginManager(&source);
    QString error;
    // A connection apart from the panel's, used to reset the batch and to run the baseline writes.
    CorvanTest::Connection other = db.connect();
    if (!source.connectAndPublish(&error) || !other) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("batch.txt"));
    SaveTo savePanel(path);
    ScriptedAlertPresenter alerts;

    auto *panel = KRWindowController::sharedInstance<USInsuranceBatchExportPanelController>();
    // Puts the shared panel back to its start and sets batch, sender and receiver anew. It then
    // waits up to 30 seconds for all three to be fetched, so that this loading is not part of the
    // timed export; false means they did not arrive.
    const auto open = [&] {
        panel->resetPanel();
        CorvanBatch batch;
        batch.rowID = 1;
        panel->setCurrentBatch(batch);
        CorvanStaff staff;
        staff.rowID = 7;
        panel->setCurrentSender(staff);
        CorvanInsuranceCompany company;
        company.rowID = 10;
        panel->setCurrentReceiver(company);
        panel->window()->show();
        return CorvanBench::sleepInEventLoopUntil(
            [&] { return panel->fetchedBatch() && panel->fetchedSenderStaff() && panel->fetchedReceiver(); },
            30000);
    };
    // Takes back what an export writes, so that each run starts from a batch not yet sent.
    const auto unsent = [&] {
        return exec(other.get(), "UPDATE batch SET hipaa_string = NULL, date_sent = NULL WHERE row_id = 1")
               && exec(other.get(),
                       "UPDATE batch_insurance_claim SET hipaa_string = NULL WHERE batch_id = 1");
    };

    ClaimBatchRequest request;
    request.batchID = 1;
    request.senderStaffID = 7;
    request.receiverCompanyID = 10;
    for (int c = 0; c < Claims; ++c)
        request.claimIDs.append(10000 + c);
    // Made once, before the loop, to give the baseline its texts to write and the window's file a
    // size to be compared with.
    const ClaimBatchInterchange made = USInsuranceBatchExport::interchangeForBatch(
        *source.queriesInstance(), request, QDateTime::currentDateTime());
    if (!made.interchange || made.sets.size() != Claims) {
        state.SkipWithError("the batch gives no interchange");
        return;
    }
    const QByteArray interchange = made.interchange->toUtf8();

    std::vector<double> window, baseline, gaps;
    PaintClock paints(panel->window());
    qApp->installEventFilter(&paints);
    for (auto _ : state) {
        // The reset comes first because opening the panel fetches the batch, which should be read
        // as unsent.
        if (!unsent() || !open()) {
            state.SkipWithError("the window could not be opened on the batch");
            break;
        }
        MessageCollector::sharedMessageCollector()->resetMessages();
        // The answers are queued in the order of the questions, before the call that asks them.
        alerts.answerNext(AlertPresenter::FirstButtonReturn); // continue with every claim
        alerts.answerNext(AlertPresenter::FirstButtonReturn); // made
        alerts.answerNext(AlertPresenter::FirstButtonReturn); // no report
        // Drops the paints from opening the window.
        paints.paints.clear();
        const Clock::time_point began = Clock::now();
        const bool exported = panel->processCurrentBatch();
        const Clock::time_point ended = Clock::now();
        // Only sizes are compared, as the two texts were made at different times. A missing file
        // has size 0 and fails here too.
        if (!exported || QFileInfo(path).size() != interchange.size()) {
            state.SkipWithError("the window wrote no file of the batch");
            break;
        }
        window.push_back(ms(ended - began));
        // The gap is measured from the start, between paints and up to the end. Paints at 30 and
        // 120 ms in an export of 180 ms give 30, 90 and 60, so 90 is kept; with no paint at all it
        // is the full 180.
        double gap = 0;
        Clock::time_point last = began;
        for (const Clock::time_point paint : paints.paints) {
            if (paint > began && paint < ended) {
                gap = std::max(gap, ms(paint - last));
                last = paint;
            }
        }
        gaps.push_back(std::max(gap, ms(ended - last)));
        QFile::remove(path);

        // The same reads and writes, and the same file.
        const Clock::time_point start = Clock::now();
        const ClaimBatchRecords records =
            USInsuranceBatchExport::fetchBatchRecords(*source.queriesInstance(), request);
        bool written = exec(other.get(), "BEGIN")
                       && exec(other.get(),
                               "UPDATE batch SET hipaa_string = $1, date_sent = now(), company_id = 10 "
                               "WHERE row_id = 1",
                               {interchange});
        // One update per claim, each a round trip of its own inside the open transaction. After a
        // failure, written stays false and the remaining statements are not sent.
        for (const auto &[claimID, set] : made.sets)
            written = written
                      && exec(other.get(),
                              "UPDATE batch_insurance_claim SET hipaa_string = $1 WHERE batch_id = 1 AND "
                              "insurance_claim_id = $2",
                              {set.toUtf8(), QByteArray::number(claimID)});
        written = written && exec(other.get(), "COMMIT");
        QSaveFile file(path);
        written = written && file.open(QIODevice::WriteOnly) && file.write(interchange) == interchange.size()
                  && file.commit();
        baseline.push_back(ms(Clock::now() - start));
        if (!written || records.claims.size() != Claims) {
            state.SkipWithError("the reads and writes through libpq failed");
            break;
        }
        // A file left here would have the expected size and could pass the check of the next run
        // even if the window wrote nothing.
        QFile::remove(path);
        panel->closeWithCode(0);
        QApplication::processEvents();
    }
    // Failures inside the loop break instead of returning, so this cleanup is still reached. The
    // filter and the source are both locals that the application objects point to.
    qApp->removeEventFilter(&paints);
    Globals::sharedInstance().setLoginManager(nullptr);
    // A failure in the first run can leave no samples, and then there is no median to take.
    if (window.empty() || baseline.empty())
        return;
    state.counters["window_ms"] = median(window);
    state.counters["reads_writes_ms"] = median(baseline);
    state.counters["window_vs_reads_writes"] = median(window) / median(baseline);
    state.counters["max_paint_gap_ms"] = *std::max_element(gaps.begin(), gaps.end());
}

// All five runs happen in one call, so the rows are loaded once and the vectors collect the
// samples. The time the library itself reports covers the whole loop body, baseline included; the
// counters hold the separate figures.
BENCHMARK(ExportWindowOfThousandClaims)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
