// The history's documents against the test server: a history assembled into
// one PDF and checked with qpdf and Poppler's tools, the same pages printed
// to a PDF printer, the printouts of a mixed selection, the text split, and
// the export as original files with its cancel and its write failure.

#include "HistoryTestSupport.h"
#include "Screenshots.h"
#include "ScriptedSavePanel.h"
#include "SharedServices.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "chart/ChartPreferences.h"
#include "chart/PatientEventHistoryDocuments.h"
#include "chart/PatientEventMultiplePageView.h"
#include "chart/PatientEventPrintoutManager.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PrintPanelPresenter.h"
#include "media/OpenPanelPresenter.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A one-page PDF of that size carrying the text.
QByteArray historyTestPDF(const QString &text, const QSizeF &size = QSizeF(600, 800))
{
    // The writer fills this array through the buffer, so both have to outlive the painter.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one drawing unit is one point, so the rectangles below are in the same
    // unit as the page size. On the default page the text box is 520 wide.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(size, QPageSize::Point));
    // Margins would move the origin and shrink the drawing area, and the frame would no longer lie
    // 20 points inside the page.
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    QFont font;
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(QRectF(40, 40, size.width() - 80, 100), Qt::AlignLeft, text);
    painter.drawRect(QRectF(20, 20, size.width() - 40, size.height() - 40));
    // Ending the painter writes the rest of the document; before that the bytes are not a complete
    // PDF.
    painter.end();
    return bytes;
}

struct ToolRun
{
    int exitCode = -1;
    QString output;
};

// Blocks until the tool ends, for at most two minutes. A crash is reported as exit code -1. The
// output holds the standard output first and the error output after it, not in the order in which
// they were written.
ToolRun runHistoryTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// Reads the count from the "Pages:" line of pdfinfo. When there is no such line, as for a file
// that can't be read, the result is -1, which matches no expected count.
int pdfPageCount(const QString &path)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(runHistoryTool("pdfinfo", {path}).output);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of the document, or of one page (1 first), with every run of
// white space made one blank.
QString pdfText(const QString &path, int page = 0)
{
    QStringList arguments;
    // Page 3 becomes "-f 3 -l 3", a range of one page. Page 0 adds no range and so reads the whole
    // document.
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    // The dash makes pdftotext write to its standard output, where runHistoryTool collects it.
    arguments << path << QStringLiteral("-");
    // Ligatures that the fonts draw come back as one character each.
    return runHistoryTool("pdftotext", arguments)
        .output.replace(QChar(0xFB01), QLatin1String("fi"))
        .replace(QChar(0xFB02), QLatin1String("fl"))
        .simplified();
}

// Answers the print panel with a PDF printer writing to the path.
class PDFPrinterPanel : public PrintPanelPresenter
{
public:
    explicit PDFPrinterPanel(QString path)
        : m_path(std::move(path))
    {
        // Creating the object is what installs it: from here on, print requests are answered by it
        // until it is destroyed.
        setShared(this);
    }
    // Takes the pointer back, so that no later print request reaches a destroyed panel.
    ~PDFPrinterPanel() override { setShared(nullptr); }
    bool runModal(QPrinter &printer, QWidget *) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_path);
        return true;
    }

private:
    QString m_path;
};

// Stands in for the folder dialog in the same way: installed by its constructor, removed by its
// destructor, and answering with the one path it was given.
class FolderPanel : public OpenPanelPresenter
{
public:
    explicit FolderPanel(QString path)
        : m_path(std::move(path))
    {
        setShared(this);
    }
    ~FolderPanel() override { setShared(nullptr); }
    QStringList runModal(const Request &, QWidget *) override { return {m_path}; }

private:
    QString m_path;
};

// Runs a patient event table and its documents object on the test database, while a second
// connection writes the rows. Blob files, exports and printed files go to a temporary folder, and
// alerts are answered by script.
class HistoryDocuments : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Set before the connection is made, so that cached blobs land in the temporary folder.
        // The cache is a subfolder, which keeps it out of checks that list only the files of the
        // folder.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("cache"))));
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.WorkstationA"),
                                                           QStringLiteral("I-1"), QStringLiteral("D-1"));
        followTestSource(source());
        // Installed before the table is created. The object is a member of the fixture, so
        // TearDown has to take the pointer back.
        ChartPreferences::setShared(&preferences);
        other = std::make_unique<OtherWorkstation>(database());
        ASSERT_TRUE(other->isConnected()) << other->errorMessage().toStdString();
        table = create<PatientEventTableViewController>();
        table->view()->resize(700, 900);
        table->view()->show();
    }

    void TearDown() override
    {
        // The table goes first, while the preferences and the connections it may use still exist.
        // If SetUp stopped early the pointer is null and the delete does nothing.
        delete table;
        ChartPreferences::setShared(nullptr);
        other.reset();
        ScreenTest::TearDown();
    }

    // Usable only once SetUp has connected, as the instance is dereferenced without a check.
    CorvanQueries &queries() { return *source().queriesInstance(); }

    // The name goes into the statement as it stands, so it must not contain an apostrophe.
    qint32 makePerson(const QString &lastName)
    {
        return other
            ->scalar(QStringLiteral("INSERT INTO person (name_last, name_first) VALUES ('%1', 'Pat') "
                                    "RETURNING row_id")
                         .arg(lastName))
            .toInt();
    }

    // An event of the patient on the day (1 = 2026-01-01): with a blob (0 for
    // none) and a transcription (empty for none); its row ID.
    qint64 makeEvent(qint32 patientID, int day, qint32 blobID, const QString &transcription, int rotation = 0)
    {
        // The rotation is kept with the blob, not with the event, so it applies wherever that blob
        // is shown. With 0 the stored value is left alone.
        if (blobID && rotation)
            other->exec(QStringLiteral("UPDATE blob SET pdf_page_rotation = %1 WHERE row_id = %2")
                            .arg(rotation)
                            .arg(blobID));
        // Day 1 adds no days and gives 2026-01-01 09:00, day 3 gives 2026-01-03. Only a null
        // string stores NULL; an empty one that is not null would be stored as empty text. The
        // transcription is filled in last, so a "%1" inside it would stay as it is.
        const QString metablob = other->scalar(
            QStringLiteral("INSERT INTO metablob (event_date, file_data_blob_id, transcription) "
                           "VALUES (timestamp '2026-01-01 09:00' + %1 * interval '1 day', %2, %3) "
                           "RETURNING row_id")
                .arg(day - 1)
                .arg(blobID ? QString::number(blobID) : QStringLiteral("NULL"))
                .arg(transcription.isNull() ? QStringLiteral("NULL")
                                            : QLatin1Char('\'') + transcription + QLatin1Char('\'')));
        return other
            ->scalar(QStringLiteral("INSERT INTO patient_event (patient_id, note_metablob_id, \"index\") "
                                    "VALUES (%1, %2, 0) RETURNING row_id")
                         .arg(patientID)
                         .arg(metablob))
            .toLongLong();
    }

    // Carries nothing but the row ID, so whatever a printout shows of the event has to be loaded
    // by that ID.
    CorvanPatientEvent eventWithID(qint64 rowID)
    {
        CorvanPatientEvent event;
        event.rowID = qint32(rowID);
        return event;
    }

    // The documents object belongs to the table and must not be used once the table is deleted.
    PatientEventHistoryDocuments &documents() { return *table->historyDocuments(); }

    // A long note: enough lines for three pages of the body.
    static QString threePageText(const QString &tag)
    {
        // Each line is short enough not to wrap and carries the tag and its number, so a test can
        // look for the first and the last one.
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines << QStringLiteral("%1 line %2").arg(tag).arg(i);
        return lines.join(QLatin1Char('\n'));
    }

    QTemporaryDir folder;
    InMemoryChartPreferences preferences;
    ScriptedAlertPresenter alerts;
    std::unique_ptr<OtherWorkstation> other;
    PatientEventTableViewController *table = nullptr;
};

TEST_F(HistoryDocuments, TwoHundredEventsExportAndPrintAsOneSearchableDocument)
{
    CorvanPerson person;
    person.rowID = makePerson(QStringLiteral("Twohundred"));
    // Pages every third event (one stored turned by 90, one by -90), long
    // notes every 25th, short typed notes otherwise.
    QMap<qint64, QString> texts;
    // The number of pages expected for each event, by row ID, for the walk through the document
    // below.
    QMap<qint64, int> pagesOf;
    int longNotes = 0;
    for (int i = 1; i <= 200; ++i) {
        // Number 7 becomes "EVT007X". The fixed width and the closing X keep one tag from being
        // part of another, so finding a tag proves that its own event was printed.
        const QString tag = QStringLiteral("EVT%1X").arg(i, 3, 10, QLatin1Char('0'));
        qint64 id = 0;
        if (i % 3 == 0) {
            const int rotation = i == 3 ? 90 : (i == 6 ? -90 : 0);
            // The days run from 1 to 40, so five events fall on each day and the dates alone don't
            // identify an event. The transcription of a scan must not show up in the document,
            // which is checked below.
            id = makeEvent(*person.rowID, 1 + i % 40,
                           storedBlob(historyTestPDF(QStringLiteral("Scanned ") + tag),
                                      QStringLiteral("scan-%1.pdf").arg(i)),
                           QStringLiteral("not printed"), rotation);
        } else if (i % 25 == 0) {
            id = makeEvent(*person.rowID, 1 + i % 40, 0, threePageText(tag));
            // Reached for 25, 50, 100, 125, 175 and 200; 75 and 150 are multiples of three and
            // became scans above. That makes six long notes.
            ++longNotes;
        } else {
            id = makeEvent(*person.rowID, 1 + i % 40, 0, QStringLiteral("Note ") + tag);
        }
        texts.insert(id, tag);
        // Repeats the conditions of the branches above and has to change with them.
        pagesOf.insert(id, i % 25 == 0 && i % 3 != 0 ? 3 : 1);
    }
    table->setCurrentPerson(person, true);
    const PatientEventRowList rows = table->arrangedRows();
    ASSERT_EQ(rows.size(), 200);
    // A long note takes two pages more than the others: 200 + 2 * 6 = 212.
    const int expectedPages = 200 + 2 * longNotes;

    const QString exported = folder.filePath(QStringLiteral("history.pdf"));
    // The export only starts in the call below and reports its end through this signal, so the spy
    // has to be there first.
    QSignalSpy exportedSpy(&documents(), &PatientEventHistoryDocuments::documentExported);
    ASSERT_TRUE(documents().startExportingPages(rows, exported));
    EXPECT_TRUE(table->isCreatingPDFDocument());
    ASSERT_TRUE(CorvanTest::waitFor([&] { return !exportedSpy.isEmpty(); }, 60000));
    EXPECT_TRUE(exportedSpy.first().first().toBool());
    EXPECT_FALSE(table->isCreatingPDFDocument());

    const ToolRun check = runHistoryTool("qpdf", {QStringLiteral("--check"), exported});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    // The walk below reads the document page by page, which makes sense only if the count is
    // right.
    ASSERT_EQ(pdfPageCount(exported), expectedPages);

    const QString all = pdfText(exported);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        EXPECT_TRUE(all.contains(it.value())) << it.value().toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("not printed")));
    // The page counter appears on long notes only, once on each of their three pages: 18 times in
    // all.
    EXPECT_EQ(all.count(QStringLiteral(" of 3")), longNotes * 3);
    // Every page carries its event's header: the event date and the
    // creation line's record number.
    int page = 1;
    // The pages follow the order of the rows. The page number runs on across the events, while the
    // inner loop covers the pages of one event.
    for (const PatientEventRowPtr &row : rows) {
        // The word boundary keeps KR1 from being found in KR12.
        const QRegularExpression recordNumber(QStringLiteral("KR%1\\b").arg(*row->rowID()));
        for (int k = 0; k < pagesOf.value(*row->rowID()); ++k, ++page) {
            const QString text = pdfText(exported, page);
            EXPECT_TRUE(text.contains(row->dateString())) << page;
            EXPECT_TRUE(text.contains(recordNumber)) << page;
        }
    }
    // Draws the first three pages as small images, which the loop below keeps as screenshots.
    runHistoryTool("pdftoppm", {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                QStringLiteral("3"), exported, folder.filePath(QStringLiteral("page"))});
    for (const QString &name : QDir(folder.path()).entryList({QStringLiteral("page*.png")}))
        Screenshots::saveImage(QImage(folder.filePath(name)),
                               QStringLiteral("history-pdf-") + name.chopped(4));

    // The same pages through a PDF printer.
    const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
    // Has to exist before the print request, which asks the shared panel for its printer.
    PDFPrinterPanel printerPanel(printed);
    QSignalSpy printedSpy(&documents(), &PatientEventHistoryDocuments::documentPrinted);
    emit table->printPagesRequested(rows);
    ASSERT_TRUE(CorvanTest::waitFor([&] { return !printedSpy.isEmpty(); }, 60000));
    EXPECT_TRUE(printedSpy.first().first().toBool());
    EXPECT_EQ(runHistoryTool("qpdf", {QStringLiteral("--check"), printed}).exitCode, 0);
    EXPECT_EQ(pdfPageCount(printed), expectedPages);
    // Compares the text after white space was reduced to single blanks, so small differences in
    // layout don't matter but missing, added or reordered text does.
    EXPECT_EQ(pdfText(printed), all);
}

TEST_F(HistoryDocuments, PrintoutsOfAMixedSelection)
{
    const qint32 patient = makePerson(QStringLiteral("Mixed"));
    const qint32 pdfBlob =
        storedBlob(historyTestPDF(QStringLiteral("Scanned mixed page")), QStringLiteral("scan.pdf"));
    const qint32 wideBlob =
        storedBlob(historyTestPDF(QStringLiteral("Wide page"), QSizeF(800, 500)), QStringLiteral("wide.pdf"));
    // The bytes are no real recording. The heading expected below, "M4A file", can only come from
    // the ending of the file name, and "README", which has none, gives just "file".
    const qint32 audioBlob = storedBlob(QByteArray(64, 'a'), QStringLiteral("dictation.m4a"));
    const qint32 bareBlob = storedBlob(QByteArray(64, 'b'), QStringLiteral("README"));

    struct Case
    {
        const char *name;
        qint64 eventID;
        int pages;
        QStringList texts; // found in the pages' text
        QString absent; // not found
    };
    const QList<Case> cases = {
        {"pdf page",
         makeEvent(patient, 1, pdfBlob, QStringLiteral("hidden transcription")),
         1,
         {QStringLiteral("Scanned mixed page")},
         QStringLiteral("hidden transcription")},
        {"turned wide page",
         makeEvent(patient, 2, wideBlob, QString(), 90),
         1,
         {QStringLiteral("Wide page")},
         {}},
        {"recording",
         makeEvent(patient, 3, audioBlob, QStringLiteral("Spoken words")),
         1,
         {QStringLiteral("Transcription of M4A file:"), QStringLiteral("Spoken words")},
         QStringLiteral("1 of")},
        {"file without extension",
         makeEvent(patient, 4, bareBlob, QStringLiteral("Bare words")),
         1,
         {QStringLiteral("Transcription of file:"), QStringLiteral("Bare words")},
         {}},
        {"typed note",
         makeEvent(patient, 5, 0, QStringLiteral("Typed words")),
         1,
         {QStringLiteral("Transcription: Typed words")},
         {}},
        {"long note",
         makeEvent(patient, 6, 0, threePageText(QStringLiteral("Long"))),
         3,
         {QStringLiteral("1 of 3"), QStringLiteral("2 of 3"), QStringLiteral("3 of 3"),
          QStringLiteral("Long line 1 "), QStringLiteral("Long line 150")},
         {}},
        {"empty note",
         makeEvent(patient, 7, 0, QString()),
         1,
         {QStringLiteral("No Transcription Found")},
         QStringLiteral("Transcription:")},
        {"note entered without notes",
         makeEvent(patient, 8, 0, QStringLiteral("$no_patient_event_note$")),
         1,
         {QStringLiteral("No Transcription Found")},
         QStringLiteral("$no_patient")},
    };

    PatientEventMultiplePageView all(&queries(), source().blobManagerInstance());
    QList<CorvanPatientEvent> events;
    int total = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case, so that its pages are counted from zero; the view named "all"
        // stays empty until after the loop.
        PatientEventMultiplePageView one(&queries(), source().blobManagerInstance());
        ASSERT_TRUE(one.addPagesForPatientEvent(eventWithID(c.eventID)));
        EXPECT_EQ(one.numberOfPages(), c.pages);
        const QString path = folder.filePath(QStringLiteral("case.pdf"));
        ASSERT_TRUE(PatientEventMultiplePageView::writePDF(one.pageArray(), one.printInfo(), path));
        EXPECT_EQ(runHistoryTool("qpdf", {QStringLiteral("--check"), path}).exitCode, 0);
        EXPECT_EQ(pdfPageCount(path), c.pages);
        const QString text = pdfText(path);
        for (const QString &expected : c.texts) {
            EXPECT_TRUE(text.contains(expected))
                << expected.toStdString() << " in " << text.left(300).toStdString();
        }
        // An empty string is contained in any text, so cases that name nothing absent have to skip
        // this check.
        if (!c.absent.isEmpty()) {
            EXPECT_FALSE(text.contains(c.absent)) << text.left(300).toStdString();
        }
        // The event's header is on each of its pages.
        for (int page = 1; page <= c.pages; ++page) {
            EXPECT_TRUE(pdfText(path, page).contains(QStringLiteral("KR%1").arg(c.eventID)));
        }
        events << eventWithID(c.eventID);
        // Adds up to 10: seven cases of one page and the long note with three.
        total += c.pages;
    }

    // The selection in order, in one document; an event whose page cannot
    // be copied (a blob row without a stored file) adds nothing and stops
    // the list, the pages before it stay.
    ASSERT_TRUE(all.addPagesForCorvanPatientEvents(events));
    EXPECT_EQ(all.numberOfPages(), total);
    // The path is chosen by the view itself; without a document there would be no value.
    const std::optional<QString> document = all.pdfDocumentFromPages();
    ASSERT_TRUE(document);
    EXPECT_EQ(pdfPageCount(*document), total);
    const QString text = pdfText(*document);
    // The positions in the text show that the pages follow the list: scan, then recording, then
    // long note.
    EXPECT_LT(text.indexOf(QStringLiteral("Scanned mixed page")),
              text.indexOf(QStringLiteral("Spoken words")));
    EXPECT_LT(text.indexOf(QStringLiteral("Spoken words")), text.indexOf(QStringLiteral("Long line 150")));

    const QString missing = other->scalar(QStringLiteral(
        "INSERT INTO blob (row_id, file_name) VALUES (next_blob_id(), 'gone.pdf') RETURNING row_id"));
    const qint64 broken = makeEvent(patient, 9, missing.toInt(), QString());
    PatientEventMultiplePageView partial(&queries(), source().blobManagerInstance());
    EXPECT_FALSE(partial.addPagesForCorvanPatientEvents(
        {eventWithID(cases[0].eventID), eventWithID(broken), eventWithID(cases[2].eventID)}));
    // Only the first event's page. The third event could have been printed, but the list stopped
    // at the broken one before it.
    EXPECT_EQ(partial.numberOfPages(), 1);
    // An event without a row ID and an empty list are both refused, and no alert is needed for
    // that.
    EXPECT_FALSE(partial.addPagesForPatientEvent(CorvanPatientEvent()));
    EXPECT_FALSE(partial.addPagesForCorvanPatientEvents({}));
}

TEST(HistoryPrintoutSplit, RangesCoverTheTextAndEndEvenWhenNoLineFits)
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines
            << QStringLiteral("Line %1 of a transcription that is long enough to wrap once or twice").arg(i);
    const QString text = lines.join(QLatin1Char('\n'));
    struct Case
    {
        const char *name;
        QSizeF body;
        QString text;
        // A lower bound only, since the exact number of pages depends on the font of the machine.
        int minimumPages;
    };
    // With a body 2 high no line fits, yet each range has to take at least some text: 40 lines
    // give at least 40 pages. With no height at all the three lines of "a\nb\nc" still give three.
    // An empty text gives one range of length 0, so that a page is printed.
    const QList<Case> cases = {
        {"one page", QSizeF(500, 5000), text, 1},
        {"several pages", QSizeF(300, 200), text, 3},
        {"body lower than a line", QSizeF(300, 2), text, 40},
        {"body without height", QSizeF(300, 0), QStringLiteral("a\nb\nc"), 3},
        {"empty text", QSizeF(300, 200), QString(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<std::pair<int, int>> ranges =
            PatientEventPrintoutManager::clippedRangesInTextContainersOfSize(c.body, c.text);
        ASSERT_GE(ranges.size(), c.minimumPages);
        // Where the next range has to begin. After a range from 0 of length 120, the next one must
        // start at 120, so a gap or an overlap fails.
        int next = 0;
        for (const auto &[start, length] : ranges) {
            EXPECT_EQ(start, next);
            // A range without text would never move forward, and the split could not end; only the
            // empty text may have one.
            EXPECT_TRUE(length > 0 || c.text.isEmpty());
            next = start + length;
        }
        // The last range must reach the end of the text, otherwise its tail would be lost.
        EXPECT_EQ(next, c.text.size());
    }
}

// A paint device that keeps every piece of text drawn on it, with the font
// and colour it was drawn in.
class DrawnTextRecorder : public QPaintDevice
{
public:
    struct Piece
    {
        QString text;
        QFont font;
        QColor color;
    };
    QList<Piece> pieces;

    // The function is const but hands out a pointer that can be changed, which is why the engine
    // is declared mutable.
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // Describes a square of 1000 units at 72 dots per inch, so that one unit is one point. The
    // scaled pixel ratio is a multiple of Qt's scale factor, and returning the factor itself means
    // a ratio of 1; the default of 1 would come out as almost 0.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 1;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        // With all features declared, QPainter has no reason to replace drawing steps by others of
        // its own, and text arrives as text items.
        explicit Engine(DrawnTextRecorder *device)
            : QPaintEngine(AllFeatures)
            , m_device(device)
        { }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            // The state is passed on only when something in it has changed, so the colour is
            // remembered until the next change of the pen.
            if (state.state() & DirtyPen)
                m_color = state.pen().color();
        }
        // Images and shapes are accepted and dropped, because only text is of interest here.
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
        void drawPath(const QPainterPath &) override { }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
        void drawTextItem(const QPointF &, const QTextItem &item) override
        {
            // The text item knows its font but not its colour, which comes from the pen remembered
            // above.
            m_device->pieces.append({item.text(), item.font(), m_color});
        }
        Type type() const override { return User; }

    private:
        DrawnTextRecorder *m_device;
        QColor m_color;
    };
    mutable Engine m_engine {this};
};

// Every text of a page is drawn as the page template's field for it shows
// text: its font and colour, and when a page says otherwise, the page's.
TEST(HistoryPrintoutLook, ThePrintedTextsCarryTheirTemplateFieldsFontAndColour)
{
    CorvanPatientEventTableViewDataResult result;
    result.patientEvent.rowID = 41;
    result.staffLabel = QStringLiteral("Dr Watanabe");
    result.metablob.transcription = QStringLiteral("Seen today");
    // Works without queries and without a blob manager, since the result is complete in memory and
    // names no file.
    PatientEventPrintoutManager manager(nullptr, nullptr);
    ASSERT_TRUE(manager.loadWithTableViewDataResult(result));
    const QSizeF size(500, 700);
    // Not const, because the page's attributes are changed further down.
    QList<PatientEventPrintoutPage> pages = manager.pagesForPrintableSize(size);
    ASSERT_EQ(pages.size(), 1);
    // Built for the same size as the page, so its fields are the ones the page has to agree with.
    const PatientEventPageFields fields(size);

    // Draws the page again on each call, so changes made to the page in between take effect. Gives
    // the first piece of text containing the word, or nothing. The words searched for are short,
    // as a line may be drawn in several pieces.
    const auto drawn = [&](const PatientEventPrintoutPage &page, const QString &part) {
        DrawnTextRecorder recorder;
        QPainter painter(&recorder);
        PatientEventPrintoutManager::drawPage(painter, page, QPointF(0, 0), size);
        painter.end();
        for (const DrawnTextRecorder::Piece &piece : std::as_const(recorder.pieces))
            if (piece.text.contains(part))
                return std::optional<DrawnTextRecorder::Piece>(piece);
        return std::optional<DrawnTextRecorder::Piece>();
    };
    const std::optional<DrawnTextRecorder::Piece> header = drawn(pages[0], QStringLiteral("Watanabe"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->font, fields.dateHeaderField()->font());
    EXPECT_EQ(header->color, QColor(Qt::black)) << "a field of the theme prints black on the paper";
    const std::optional<DrawnTextRecorder::Piece> body = drawn(pages[0], QStringLiteral("today"));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->font, fields.transcriptionField()->font());
    EXPECT_EQ(pages[0].createdHeaderAttributes.foregroundColor, QColor(Qt::darkGray));

    // Starts from the template's font, so that only the size differs.
    QFont large = fields.transcriptionField()->font();
    large.setPixelSize(20);
    pages[0].bodyAttributes.font = large;
    pages[0].bodyAttributes.foregroundColor = QColor(Qt::blue);
    const std::optional<DrawnTextRecorder::Piece> restyled = drawn(pages[0], QStringLiteral("today"));
    ASSERT_TRUE(restyled);
    EXPECT_EQ(restyled->font.pixelSize(), 20);
    EXPECT_EQ(restyled->color, QColor(Qt::blue));
}

TEST_F(HistoryDocuments, TheExportAsksWhereInASaveFilePanelAndWritesNothingWhenCancelled)
{
    CorvanPerson person;
    person.rowID = makePerson(QStringLiteral("Saved"));
    makeEvent(*person.rowID, 1, 0, QStringLiteral("A saved note"));
    table->setCurrentPerson(person, true);
    const PatientEventRowList rows = table->arrangedRows();
    ASSERT_EQ(rows.size(), 1);
    ScriptedSavePanel panel;
    // Collects the signals of both attempts, so the second one is found at index 1.
    QSignalSpy exported(&documents(), &PatientEventHistoryDocuments::documentExported);

    // Cancelled: nothing is written and the export says so.
    ASSERT_TRUE(documents().startExportingPages(rows));
    // A cancelled panel ends the export through the same signal as a finished one, with false as
    // its value.
    ASSERT_TRUE(CorvanTest::waitFor([&] { return exported.size() == 1; }));
    EXPECT_FALSE(exported.at(0).first().toBool());
    ASSERT_EQ(panel.requests.size(), 1);
    EXPECT_EQ(panel.requests.at(0).title, QStringLiteral("Save File..."));
    EXPECT_EQ(panel.requests.at(0).proposedName, QStringLiteral("Patient History Export"));
    EXPECT_EQ(panel.requests.at(0).allowedFileTypes, QStringList {QStringLiteral("pdf")});
    // Looks at files only, so the cache folder inside doesn't count.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    // Until now the panel had no answer, which meant Cancel; with a path it accepts.
    panel.answer = folder.filePath(QStringLiteral("Chosen.pdf"));
    ASSERT_TRUE(documents().startExportingPages(rows));
    ASSERT_TRUE(CorvanTest::waitFor([&] { return exported.size() == 2; }));
    EXPECT_TRUE(exported.at(1).first().toBool());
    QFile written(panel.answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The signature with which a PDF file begins.
    EXPECT_TRUE(written.read(5) == "%PDF-");
}

TEST_F(HistoryDocuments, ProgressAndCancelOfAnAssembly)
{
    CorvanPerson person;
    person.rowID = makePerson(QStringLiteral("Progress"));
    for (int i = 1; i <= 3; ++i)
        makeEvent(*person.rowID, i, 0, QStringLiteral("Progress note %1").arg(i));
    table->setCurrentPerson(person, true);
    const PatientEventRowList rows = table->arrangedRows();

    QStringList texts;
    QProgressBar *bar = documents().pdfCreationPanel()->findChild<QProgressBar *>();
    // The value 0 is skipped, so that setting the bar back at the start adds no text.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0)
            texts << documents().progressText();
    });
    // A document adds 1 and a failure adds 100, so a total of exactly 1 means one call, and a
    // successful one.
    int delivered = 0;
    ASSERT_TRUE(documents().startMakingPDFDocument(
        rows, [&](const std::optional<QString> &path) { delivered += path ? 1 : 100; }, true));
    EXPECT_TRUE(documents().pdfCreationPanel()->isVisible());
    ASSERT_TRUE(CorvanTest::waitFor([&] { return delivered > 0; }));
    EXPECT_EQ(delivered, 1);
    // Three events give a maximum of 4, so the bar is not yet full after the last event. The texts
    // are compared here, before the next assemblies add theirs.
    EXPECT_EQ(texts, (QStringList {QStringLiteral("1/4"), QStringLiteral("2/4"), QStringLiteral("3/4")}));
    EXPECT_EQ(documents().progressMaximum(), 4);
    EXPECT_FALSE(documents().pdfCreationPanel()->isVisible());

    // Two at once share the sheet; the cancel stops both and delivers
    // nothing.
    delivered = 0;
    ASSERT_TRUE(documents().startMakingPDFDocument(
        rows, [&](const auto &) { ++delivered; }, true));
    ASSERT_TRUE(documents().startMakingPDFDocument(
        rows, [&](const auto &) { ++delivered; }, true));
    // Counts the visible dialogs of the window, as a second sheet might have been opened for the
    // second assembly.
    int sheets = 0;
    for (QDialog *dialog : table->view()->window()->findChildren<QDialog *>())
        sheets += dialog->isVisible() ? 1 : 0;
    EXPECT_EQ(sheets, 1);
    documents()
        .pdfCreationPanel()
        ->findChild<QPushButton *>(QStringLiteral("cancelPDFCreationButton"))
        ->click();
    ASSERT_TRUE(CorvanTest::waitFor([&] { return !table->isCreatingPDFDocument(); }));
    // Keeps the event loop running a little longer, so that a callback arriving after the cancel
    // would still be counted.
    QTest::qWait(50);
    EXPECT_EQ(delivered, 0);
    // Nothing to assemble: the call refuses at once instead of delivering an empty document.
    EXPECT_FALSE(documents().startMakingPDFDocument(
        {}, [&](const auto &) { ++delivered; }, true));
}

TEST_F(HistoryDocuments, ExportAsOriginalFiles)
{
    CorvanPerson person;
    person.rowID = makePerson(QStringLiteral("Export"));
    // The names are set here because the export folder is named after the person: "Export, Pat".
    person.nameLast = QStringLiteral("Export");
    person.nameFirst = QStringLiteral("Pat");
    const QByteArray page = historyTestPDF(QStringLiteral("Original page"));
    const qint64 pdfEvent = makeEvent(*person.rowID, 3, storedBlob(page, QStringLiteral("scan.pdf")),
                                      QStringLiteral("Scan words"));
    const qint64 noteEvent = makeEvent(*person.rowID, 3, 0, QStringLiteral("Typed words"));
    // An attachment of the typed note.
    const QString attachment =
        other->scalar(QStringLiteral("INSERT INTO metablob (file_data_blob_id) VALUES (%1) RETURNING row_id")
                          .arg(storedBlob("attached bytes", QStringLiteral("letter.txt"))));
    ASSERT_TRUE(other->exec(
        QStringLiteral("INSERT INTO patient_event_attachment (patient_event_id, metablob_id) VALUES (%1, %2)")
            .arg(noteEvent)
            .arg(attachment)));
    table->setCurrentPerson(person, true);
    const PatientEventRowList rows = table->arrangedRows();
    ASSERT_EQ(rows.size(), 2);

    const QDir chosen(folder.filePath(QStringLiteral("chosen")));
    // Both names are taken beforehand, so the export has to go on to the next free number, "Corvan
    // Export-2".
    ASSERT_TRUE(chosen.mkpath(QStringLiteral("Corvan Export"))
                && chosen.mkpath(QStringLiteral("Corvan Export-1")));
    FolderPanel panel(chosen.path());
    QSignalSpy finished(&documents(), &PatientEventHistoryDocuments::originalFilesExportFinished);
    emit table->exportOriginalFilesRequested(rows);
    ASSERT_TRUE(CorvanTest::waitFor([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_EQ(finished.first().first().value<PatientEventHistoryDocuments::Outcome>(),
              PatientEventHistoryDocuments::Outcome::Succeeded);
    EXPECT_EQ(documents().exportFolderPath(), chosen.filePath(QStringLiteral("Corvan Export-2")));

    const QDir history(chosen.filePath(QStringLiteral("Corvan Export-2/Export, Pat/Patient History Export")));
    EXPECT_EQ(pdfPageCount(history.filePath(QStringLiteral("Patient History Export.pdf"))), 2);
    // Both events are of one day: their row IDs tell their folders apart.
    const QString day = rows[0]->dateString();
    // The folder name joins the date and the row ID, as both events were filed on day 3.
    const QDir pdfDir(history.filePath(QStringLiteral("%1_KR%2").arg(day).arg(pdfEvent)));
    const QDir noteDir(history.filePath(QStringLiteral("%1_KR%2").arg(day).arg(noteEvent)));
    // The page's original file, its transcription and its own document.
    QFile original(pdfDir.filePath(QStringLiteral("scan.pdf")));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The original has to come out byte for byte, not as a newly written PDF.
    EXPECT_EQ(original.readAll(), page);
    QFile transcription(pdfDir.filePath(QStringLiteral("Transcription.txt")));
    ASSERT_TRUE(transcription.open(QIODevice::ReadOnly));
    const QByteArray utf16 = transcription.readAll();
    // The transcription is UTF-16 and starts with a byte order mark; either order is accepted.
    EXPECT_TRUE(utf16.startsWith("\xff\xfe") || utf16.startsWith("\xfe\xff"));
    EXPECT_TRUE(
        pdfText(pdfDir.filePath(QStringLiteral("Patient History Export.pdf"))).contains("Original page"));
    // A typed note: no original file, its attachment in its own folder.
    EXPECT_EQ(
        noteDir.entryList(QDir::Files | QDir::NoDotAndDotDot),
        (QStringList {QStringLiteral("Patient History Export.pdf"), QStringLiteral("Transcription.txt")}));
    EXPECT_TRUE(QFile::exists(noteDir.filePath(QStringLiteral("Attachments/letter.txt"))));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // A document that cannot be written fails the export, which says so.
    finished.clear();
    // Returns as soon as the export is queued. The export folder is known by then, but no event
    // has been written yet.
    ASSERT_TRUE(documents().exportPagesAsOriginalFiles(rows, chosen.path()));
    const QDir blocked(documents().exportFolderPath()
                       + QStringLiteral("/Export, Pat/Patient History Export"));
    // A folder with the name of the document makes writing that file fail. It has to be made
    // before the event loop runs again, or the export could write the file first.
    ASSERT_TRUE(blocked.mkpath(QStringLiteral("Patient History Export.pdf")));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    ASSERT_TRUE(CorvanTest::waitFor([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_EQ(finished.first().first().value<PatientEventHistoryDocuments::Outcome>(),
              PatientEventHistoryDocuments::Outcome::Failed);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Problem Exporting"));

    // A cancel ends the queue before its next event; nothing more is
    // written and the outcome says so once.
    finished.clear();
    ASSERT_TRUE(documents().exportPagesAsOriginalFiles(rows, chosen.path()));
    // Called before the event loop has run, so the queue is stopped before its first event.
    documents().cancelPDFCreation();
    ASSERT_TRUE(CorvanTest::waitFor([&] { return !finished.isEmpty(); }));
    QTest::qWait(50);
    // The wait above gives a second signal time to arrive, so this shows that the outcome is
    // reported once.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().value<PatientEventHistoryDocuments::Outcome>(),
              PatientEventHistoryDocuments::Outcome::Cancelled);
    const QDir cancelled(documents().exportFolderPath()
                         + QStringLiteral("/Export, Pat/Patient History Export"));
    EXPECT_TRUE(cancelled.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(table->isCreatingPDFDocument());

    // A name that reads like a path names a folder inside the export folder.
    CorvanPerson pathLike = person;
    pathLike.nameLast = QStringLiteral("../../Escaped");
    table->setCurrentPerson(pathLike, true);
    finished.clear();
    // Takes the rows from the table again, as setting the person may have replaced them.
    ASSERT_TRUE(documents().exportPagesAsOriginalFiles(table->arrangedRows(), chosen.path()));
    ASSERT_TRUE(CorvanTest::waitFor([&] { return !finished.isEmpty(); }, 30000));
    const QStringList personFolders =
        QDir(documents().exportFolderPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(personFolders.size(), 1);
    EXPECT_FALSE(personFolders.first().startsWith(QLatin1Char('.')));
    // The export folder lies two levels below the temporary folder, so "../.." taken as a path
    // would have led to exactly this place.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Escaped, Pat"))));

    // Without a current person only the export folder is made.
    table->setCurrentPerson(std::nullopt, true);
    EXPECT_FALSE(documents().exportPagesAsOriginalFiles(rows, chosen.path()));
    EXPECT_TRUE(QDir(documents().exportFolderPath()).isEmpty());
}

} // namespace
