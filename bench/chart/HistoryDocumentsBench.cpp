// The history's documents against the benchmark's server (offscreen):
//
//   HistoryPDF        a chart of 1,000 typed notes (some of several pages)
//                     assembled into one PDF by the history table's
//                     documents, from the request to the written file,
//                     against drawing the same pages (same texts, same page
//                     size) with plain QPainter calls into QPdfWriter in the
//                     same run; goal ratio <= 2
//   PrintMixed        a chart of 500 events, every other one a stored
//                     one-page PDF (the others typed notes), printed to a
//                     PDF printer, from the request to the printed file,
//                     against `qpdf --empty --pages` joining the same 500
//                     single-page files (the stored pages and each note's
//                     page) in the same run; goal ratio <= 3
//
// Counters: ratio (ours / baseline, medians), ours_ms, baseline_ms.

#include "BenchDatabase.h"
#include "MediaBench.h"
#include "TestDataLayerSource.h"
#include "TestDatabase.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "chart/ChartPreferences.h"
#include "chart/PatientEventHistoryDocuments.h"
#include "chart/PatientEventMultiplePageView.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PrintPanelPresenter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using CorvanBench::median;
using CorvanBench::processEventsUntil;
using CorvanBench::workFolder;

// Takes the place of the print dialog so that PrintMixed runs with nobody at the screen: runModal
// accepts at once, after turning the printer into a PDF file writer. Set path before the first
// print, since it is read at the moment the panel would have opened.
class BenchPrinterPanel : public PrintPanelPresenter
{
public:
    QString path;
    bool runModal(QPrinter &printer, QWidget *) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    }
};

// Makes a one-page Letter PDF in memory. The number goes into the text of every line, so each
// stored page has content of its own. The 40 lines have baselines from y = 60 to 60 + 39 * 16 =
// 684, which stays within the 792 points of a Letter page.
QByteArray scannedPage(int number)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the coordinates below can be read as
    // points on the paper.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    QFont font;
    font.setPixelSize(12);
    painter.setFont(font);
    for (int line = 0; line < 40; ++line)
        painter.drawText(
            QPointF(50, 60 + line * 16),
            QStringLiteral("Scanned page %1, line %2 of the referral letter").arg(number).arg(line));
    // QPdfWriter writes the closing part of the document when painting ends, so this has to come
    // before the bytes are handed back.
    painter.end();
    return bytes;
}

// What both benchmarks share: one data layer, one table and two charts. There is a single
// instance, made by server(), and it is never deleted.
struct Server
{
    // Borrowed: the benchmark data layer keeps the ownership.
    TestDataLayerSource *source = nullptr;
    InMemoryChartPreferences preferences;
    PatientEventTableViewController *table = nullptr;
    // Row ID of the person with the 1,000 typed notes, 100 of them long. Event dates start again
    // after 700 days, so notes 1 and 701 both fall on 2 January 2020.
    qint32 notesChart = 0;
    // Row ID of the person with the 500 alternating events, one per day: 250 stored PDFs and 250
    // notes.
    qint32 mixedChart = 0;
};

// Whichever benchmark runs first pays for the set-up, outside its timed part. A null result means
// there is nothing to measure, and the caller has to return at once.
Server *server(benchmark::State &state)
{
    // Made once and kept to the end of the process; a set-up that failed
    // is not tried again.
    static Server *shared = nullptr;
    static bool setUpFailed = false;
    if (shared || setUpFailed) {
        if (setUpFailed)
            state.SkipWithError("the charts could not be set up");
        return shared;
    }
    // Set before the work starts and cleared only at the very end, so every early return below
    // leaves it set. A failed blob upload during the first benchmark, for example, makes the
    // second one skip as well.
    setUpFailed = true;
    CorvanBench::BenchDataLayer *layer = CorvanBench::benchDataLayer(state);
    if (!layer)
        return nullptr;
    auto *made = new Server;
    made->source = layer->source.get();
    // Only the address is passed on, so the object it belongs to has to outlive every use of the
    // shared preferences.
    ChartPreferences::setShared(&made->preferences);
    CorvanTest::TestDatabase &db = CorvanBench::database();
    QString error;
    made->notesChart = db.scalar("INSERT INTO person (name_last) VALUES ('Notes') RETURNING row_id").toInt();
    made->mixedChart = db.scalar("INSERT INTO person (name_last) VALUES ('Mixed') RETURNING row_id").toInt();
    // Typed notes, every tenth long enough for several pages.
    if (!db.exec(QStringLiteral(R"(
DO $$
DECLARE m int;
BEGIN
  FOR g IN 1..1000 LOOP
    INSERT INTO metablob (event_date, transcription)
      VALUES (timestamp '2020-01-01 09:00' + (g % 700) * interval '1 day',
              CASE WHEN g % 10 = 0 THEN repeat('Follow-up visit, findings and plan discussed with the patient. ', 200)
                   ELSE 'Typed note ' || g || ': ' || repeat('observation ', 1 + g % 40) END)
      RETURNING row_id INTO m;
    INSERT INTO patient_event (patient_id, note_metablob_id, "index") VALUES (%1, m, 0);
  END LOOP;
END $$;)")
                     .arg(made->notesChart),
                 &error)) {
        state.SkipWithError(qPrintable(error));
        return nullptr;
    }
    CorvanQueries *queries = made->source->queriesInstance();
    for (int g = 1; g <= 500; ++g) {
        // Goes into the statement below unquoted, as the SQL keyword for odd events and as the
        // blob's row ID for even ones.
        QString blob = QStringLiteral("NULL");
        if (g % 2 == 0) {
            QDSession *session = queries->availableSession();
            const std::optional<qint32> id = made->source->blobManagerInstance()->createBlobWithData(
                scannedPage(g), QStringLiteral("scan-%1.pdf").arg(g), QDateTime(), QDateTime(), session);
            // The session goes back before the result is checked, so a failed upload returns it
            // too.
            queries->makeSessionAvailable(session);
            if (!id) {
                state.SkipWithError("blob upload failed");
                return nullptr;
            }
            blob = QString::number(*id);
        }
        // %1 occurs twice and both places receive g. Event 3 gets 4 January 2020, no file and the
        // text 'Typed note 3'; event 4 gets its blob's ID and still carries a 'Typed note 4' text.
        const QString metablob = db.scalar(
            QStringLiteral("INSERT INTO metablob (event_date, file_data_blob_id, transcription) VALUES "
                           "(timestamp '2020-01-01 09:00' + %1 * interval '1 day', %2, 'Typed note %1') "
                           "RETURNING row_id")
                .arg(g)
                .arg(blob));
        db.exec(QStringLiteral("INSERT INTO patient_event (patient_id, note_metablob_id, \"index\") "
                               "VALUES (%1, %2, 0)")
                    .arg(made->mixedChart)
                    .arg(metablob));
    }
    // Refreshes the planner's statistics after the bulk inserts, so that queries are not planned
    // from the figures of nearly empty tables.
    db.exec(QStringLiteral("ANALYZE"));
    made->table = create<PatientEventTableViewController>();
    made->table->view()->resize(700, 900);
    made->table->view()->show();
    // Published only when everything is in place, so no caller sees a half-built set-up.
    shared = made;
    setUpFailed = false;
    return shared;
}

// The rows are read straight after the person is set, with no turn of the event loop between, so
// this relies on the table being filled when setCurrentPerson returns. The chart also stays the
// table's current one for the export or print that follows.
PatientEventRowList rowsOfChart(Server &s, qint32 chart)
{
    CorvanPerson person;
    person.rowID = chart;
    s.table->setCurrentPerson(person, true);
    return s.table->arrangedRows();
}

// The same pages drawn with plain QPainter calls: header, creation line,
// separator, body text and footer.
double plainPainterMs(const QList<PatientEventPrintoutPage> &pages, const QPageLayout &layout,
                      const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(path);
    writer.setResolution(72);
    // The writer gets no margins because the rectangles below already start at the printable area.
    // With margins in both places they would count twice: a 36 point margin would put the text at
    // x = 72.
    writer.setPageLayout(
        QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(), QPageLayout::Point));
    const QRectF printable = layout.paintRect(QPageLayout::Point);
    QPainter painter(&writer);
    QFont font;
    font.setPixelSize(11);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // A new writer already has its first page open; calling newPage for it too would leave a
        // blank page in front.
        if (i > 0)
            writer.newPage();
        const PatientEventPrintoutPage &page = pages[i];
        painter.setFont(font);
        // The header shares the width 55 to 45: a printable width of 500 gives 275 for this text
        // and 225 for the right-aligned one. Both end at 42, above the separator at 47 and the
        // body at 56. The body stops 22 above the bottom and the footer takes the last 14, which
        // leaves a gap of 8.
        painter.drawText(QRectF(printable.left(), printable.top(), printable.width() * 0.55, 42),
                         Qt::TextWordWrap, page.dateStaffLocation);
        painter.drawText(QRectF(printable.left() + printable.width() * 0.55, printable.top(),
                                printable.width() * 0.45, 42),
                         Qt::TextWordWrap | Qt::AlignRight, page.createdModified);
        painter.drawLine(QPointF(printable.left(), printable.top() + 47),
                         QPointF(printable.right(), printable.top() + 47));
        painter.drawText(printable.adjusted(0, 56, 0, -22), Qt::TextWordWrap, page.bodyText);
        painter.drawText(QRectF(printable.left(), printable.bottom() - 14, printable.width(), 14),
                         Qt::AlignHCenter, page.pageNumber);
    }
    // Finishes the file while the clock still runs, so the baseline includes writing the end of
    // the document.
    painter.end();
    return double(timer.nsecsElapsed()) / 1e6;
}

void HistoryPDF(benchmark::State &state)
{
    Server *s = server(state);
    if (!s)
        return;
    const auto rows = rowsOfChart(*s, s->notesChart);
    // The pages as the documents make them, for the baseline to draw.
    PatientEventMultiplePageView pages(s->source->queriesInstance(), s->source->blobManagerInstance());
    // Done once, before the loop, so the baseline's time holds the drawing but not the dividing of
    // the notes into pages.
    for (const auto &row : rows)
        pages.addPagesForTableViewDataResult(*row->result());
    std::vector<double> ours, baseline;
    const QString path = workFolder().filePath(QStringLiteral("history.pdf"));
    const QString plain = workFolder().filePath(QStringLiteral("plain.pdf"));
    for (auto _ : state) {
        baseline.push_back(plainPainterMs(pages.pageArray(), pages.printInfo(), plain));
        bool done = false;
        QElapsedTimer timer;
        timer.start();
        // Connected before the request, so that a signal sent during the call itself is not
        // missed. Single shot, because done belongs to this iteration and the next one makes its
        // own connection.
        QObject::connect(
            s->table->historyDocuments(), &PatientEventHistoryDocuments::documentExported,
            s->table->historyDocuments(), [&](bool) { done = true; }, Qt::SingleShotConnection);
        s->table->historyDocuments()->startExportingPages(rows, path);
        if (!processEventsUntil([&] { return done; })) {
            state.SkipWithError("the document did not arrive");
            return;
        }
        ours.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The library wants seconds. Only our own time is reported as the iteration's; the
        // baseline shows up in the counters alone.
        state.SetIterationTime(ours.back() / 1000.0);
    }
    state.counters["pages"] = pages.numberOfPages();
    state.counters["ours_ms"] = median(ours);
    state.counters["baseline_ms"] = median(baseline);
    // The floor keeps the division away from zero. Medians of 400 ms and 250 ms would give 1.6.
    state.counters["ratio"] = median(ours) / std::max(0.001, median(baseline));
}

void PrintMixed(benchmark::State &state)
{
    Server *s = server(state);
    if (!s)
        return;
    const auto rows = rowsOfChart(*s, s->mixedChart);
    // The 500 single-page files: each stored page (now in the cache) and
    // each note's one page.
    PatientEventMultiplePageView pages(s->source->queriesInstance(), s->source->blobManagerInstance());
    QStringList files;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The page count before adding is the index of the first page this event adds, so every
        // event has to yield at least one page. With one page per event it equals i.
        const int before = pages.numberOfPages();
        pages.addPagesForTableViewDataResult(*rows[i]->result());
        const QString file = workFolder().filePath(QStringLiteral("single-%1.pdf").arg(i));
        const PatientEventPrintoutPage &page = pages.pageArray().at(before);
        if (page.isPDFPage())
            QFile::copy(page.pdfPagePath, file);
        else
            PatientEventMultiplePageView::writePDF({page}, pages.printInfo(), file);
        files << file;
    }
    // With --empty the output starts without pages of its own; the file list runs up to the
    // closing "--", and the name after that is the output.
    QStringList arguments {QStringLiteral("--empty"), QStringLiteral("--pages")};
    arguments << files << QStringLiteral("--") << workFolder().filePath(QStringLiteral("joined.pdf"));

    BenchPrinterPanel panel;
    panel.path = workFolder().filePath(QStringLiteral("printed.pdf"));
    // The panel lives on this function's stack, so the shared pointer must be cleared before
    // returning. That is why failures inside the loop use break where HistoryPDF can return.
    PrintPanelPresenter::setShared(&panel);
    std::vector<double> ours, baseline;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), arguments);
        qpdf.waitForFinished(600000);
        baseline.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (qpdf.exitCode() != 0) {
            state.SkipWithError("qpdf failed");
            break;
        }
        bool done = false;
        // The same timer is restarted so that qpdf's run, including the start of its process,
        // stays out of our time.
        timer.restart();
        QObject::connect(
            s->table->historyDocuments(), &PatientEventHistoryDocuments::documentPrinted,
            s->table->historyDocuments(), [&](bool) { done = true; }, Qt::SingleShotConnection);
        s->table->historyDocuments()->printDocumentFromDataObjects(rows);
        if (!processEventsUntil([&] { return done; })) {
            state.SkipWithError("nothing was printed");
            break;
        }
        ours.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.SetIterationTime(ours.back() / 1000.0);
    }
    PrintPanelPresenter::setShared(nullptr);
    state.counters["ours_ms"] = median(ours);
    state.counters["baseline_ms"] = median(baseline);
    state.counters["ratio"] = median(ours) / std::max(0.001, median(baseline));
}

// Manual time makes the library report what SetIterationTime was given, and the fixed count stops
// it from choosing its own number of runs. With five samples the median is the third in order.
BENCHMARK(HistoryPDF)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PrintMixed)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
