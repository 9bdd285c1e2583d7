// Operations on a chart's history events and media entries against the real
// server: the trash (asked, all or none, an entry already there counts as
// done), the delete command with its rights and questions, typed notes, PDF
// documents split into one event per page, re-dating, and copies and moves
// to another chart (a move keeps the rows themselves, so attachments and
// dictations stay with them; a failing row undoes the whole batch, checked
// by a digest of the tables).

#include "MediaTestSupport.h"
#include "PDFFixtures.h"

#include "CountingBeeper.h"

#include "database/QDTransactionScope.h"
#include "media/MediaFileTypes.h"
#include "media/MediaPDFDocument.h"
#include "media/MediaPermissions.h"
#include "media/OpenPanelPresenter.h"
#include "support/Timestamp.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

namespace {

using MediaTest::png;

// The digest covers these tables and no others. Rows the tests add to person or event_grouping do
// not change it, so a chart or grouping can be created between two digests, but a stray row in
// blob would go unnoticed by it too.
const QStringList HistoryTables {"patient_event", "patient_event_event_grouping", "metablob",
                                 "patient_media", "patient_media_grouping",       "patient_event_attachment",
                                 "dictation"};

QString run(const QString &program, const QStringList &arguments)
{
    return CorvanTest::runPDFTool(program, arguments);
}

void writePDF(const QString &path, const QStringList &texts)
{
    CorvanTest::writeTextPDF(path, texts);
}

// Makes an update or delete of one row of a table fail, as a row another
// program protects would; removed when the guard ends.
class RefusedRow
{
public:
    // A BEFORE trigger that raises an exception fails the statement that meets the row. WHEN
    // limits it to one row ID, so rows earlier in a batch are written first and a rollback has
    // something to undo. The trigger's name is fixed, so one table can carry one guard at a time.
    RefusedRow(CorvanTest::TestDatabase &database, const QString &table, qint32 rowID)
        : m_database(database)
        , m_table(table)
    {
        // A constructor cannot use the ASSERT macros, since they return a value-less result from
        // the function; EXPECT records the failure and goes on.
        EXPECT_TRUE(m_database.exec(
            QStringLiteral("CREATE OR REPLACE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN RAISE EXCEPTION 'row refused'; END $$; "
                           "CREATE TRIGGER refused BEFORE UPDATE OR DELETE ON %1 FOR EACH ROW "
                           "WHEN (OLD.row_id = %2) EXECUTE FUNCTION refuse_row()")
                .arg(table)
                .arg(rowID)));
    }
    // Drops the trigger and leaves the function, which the next guard replaces. Writes to the row
    // work again from here, so the tests end the guard's block before they repeat the call that
    // was refused.
    ~RefusedRow() { m_database.exec(QStringLiteral("DROP TRIGGER refused ON %1").arg(m_table)); }

private:
    CorvanTest::TestDatabase &m_database;
    QString m_table;
};

// The helpers insert rows with plain SQL, so the state before an operation does not depend on the
// manager under test, and then read them back through it as a caller would hold them.
class HistoryOperations : public MediaStoreTest
{
protected:
    // Each test begins without rights and has to grant what it needs, so an operation that skips
    // its check on rights is noticed.
    void SetUp() override
    {
        MediaStoreTest::SetUp();
        grant({});
    }
    // In the sets used below, the second flag lets history events be trashed and moved, and the
    // third does the same for a patient's media entries. Deletion for good is tested with
    // superuser(), which sets all four.
    void grant(MediaPermissions::Rights rights) { media.granted = rights; }
    static MediaPermissions::Rights superuser() { return {true, true, true, true}; }

    CountingBeeper beeper;

    // A file of the bytes in one of the test's folders.
    static void writeInto(const QString &folder, const QString &name, const QByteArray &bytes)
    {
        // The file is closed when the function returns, so its bytes are on disk before an import
        // looks at the folder.
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Appends the RETURNING clause itself, so the statement must end without a semicolon. A failed
    // insert gives no number and comes back as 0.
    qint32 insert(const QString &sql) { return scalar(sql + QStringLiteral(" RETURNING row_id")).toInt(); }

    // All charts get the same name. The tests tell them apart by row ID, the one field filled in
    // here.
    CorvanPerson chart()
    {
        CorvanPerson person;
        person.rowID = insert("INSERT INTO person (name_last) VALUES ('Chart')");
        return person;
    }
    // Without a chart the column is NULL, which makes a grouping that belongs to no patient. The
    // move test needs one, because such a grouping goes along with the event.
    CorvanEventGrouping eventGrouping(std::optional<qint32> chart)
    {
        CorvanEventGrouping grouping;
        grouping.rowID =
            insert(QStringLiteral("INSERT INTO event_grouping (name, patient_id) VALUES ('G', %1)")
                       .arg(chart ? QString::number(*chart) : QStringLiteral("NULL")));
        grouping.patientID = chart;
        return grouping;
    }
    // An event of the chart with a typed note of its own.
    CorvanPatientEvent event(const CorvanPerson &chart, bool trash = false)
    {
        // The note's media item comes first because the event row refers to its ID.
        const qint32 note = insert("INSERT INTO metablob (transcription, event_date) VALUES ('note', now())");
        const qint32 id =
            insert(QStringLiteral(
                       "INSERT INTO patient_event (patient_id, note_metablob_id, trash) VALUES (%1, %2, %3)")
                       .arg(*chart.rowID)
                       .arg(note)
                       .arg(trash ? "true" : "false"));
        // The record is a snapshot. When a test changes the row later, this copy keeps the old
        // trash flag and chart, and some tests use just that.
        return *manager->fetchPatientEventWithRowID(id, false);
    }
    // Takes a bare row ID, not a person, so that a test can also put an entry into chart 1, which
    // it did not create.
    CorvanPatientMedia entry(qint32 chart, bool trash = false)
    {
        const qint32 item = insert("INSERT INTO metablob (transcription) VALUES ('photo')");
        const qint32 id = insert(QStringLiteral("INSERT INTO patient_media (patient_id, metablob_id, trash) "
                                                "VALUES (%1, %2, %3)")
                                     .arg(chart)
                                     .arg(item)
                                     .arg(trash ? "true" : "false"));
        return *manager->fetchPatientMediaWithRowID(id, false);
    }
    // The one-row subselect makes the join yield a row even when the ID no longer exists. The flag
    // is then NULL and reads "gone"; otherwise it reads "true" or "false". An empty row ID is
    // looked up as 0.
    QString trashOf(const QString &table, const std::optional<qint32> &rowID)
    {
        return scalar(
            QStringLiteral("SELECT coalesce(trash::text, 'gone') FROM (SELECT 1) one LEFT JOIN %1 ON "
                           "row_id = %2")
                .arg(table)
                .arg(rowID.value_or(0)));
    }
    // Keeps the order of the events given, so the expected lists are written in that order as
    // well.
    QStringList trashOf(const QList<CorvanPatientEvent> &events)
    {
        QStringList states;
        for (const CorvanPatientEvent &event : events)
            states << trashOf("patient_event", event.rowID);
        return states;
    }
};

// One batch goes through four situations: cancelled, confirmed, refused by the database and
// restored. It always holds the active event first and the already trashed one second.
TEST_F(HistoryOperations, theTrashIsAskedWrittenAllOrNoneAndAnEventAlreadyThereCountsAsDone)
{
    const CorvanPerson patient = chart();
    const CorvanPatientEvent active = event(patient);
    const CorvanPatientEvent trashed = event(patient, true);

    // Cancel in the question writes nothing.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    // The second button is Cancel. The result is false although one of the two events is in the
    // trash already.
    EXPECT_FALSE(manager->updateTrashStatusOfCorvanPatientEvents({active, trashed}, true));
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Send To Trash"));
    EXPECT_EQ(trashOf({active, trashed}), (QStringList {"false", "true"}));

    // One already in the trash is not written again and does not fail the
    // batch.
    const QString modified = scalar(
        QStringLiteral("SELECT date_modified FROM patient_event WHERE row_id = %1").arg(*trashed.rowID));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_TRUE(manager->updateTrashStatusOfCorvanPatientEvents({active, trashed}, true));
    EXPECT_EQ(trashOf({active, trashed}), (QStringList {"true", "true"}));
    // An unchanged modification date is the evidence that the event already in the trash was
    // skipped and not written a second time.
    EXPECT_EQ(
        scalar(
            QStringLiteral("SELECT date_modified FROM patient_event WHERE row_id = %1").arg(*trashed.rowID)),
        modified);

    // Out of the trash without a question; a row that refuses the write
    // undoes the rows before it.
    const qsizetype asked = alerts.alerts().size();
    {
        // The refused row is the second of the batch, so the first has already been taken out of
        // the trash when the error comes. Equal digests show that this write was undone.
        RefusedRow refused(database(), "patient_event", *trashed.rowID);
        const QString before = digest(HistoryTables);
        EXPECT_FALSE(manager->updateTrashStatusOfCorvanPatientEvents({active, trashed}, false));
        EXPECT_EQ(digest(HistoryTables), before);
    }
    EXPECT_TRUE(manager->updateTrashStatusOfCorvanPatientEvents({active, trashed}, false));
    EXPECT_EQ(trashOf({active, trashed}), (QStringList {"false", "false"}));
    // Neither the refused restore nor the successful one may ask, so the number of alerts stays
    // where it was.
    EXPECT_EQ(alerts.alerts().size(), asked);

    // Another workstation's trash flag changed since the row was read: the
    // guarded write sees the row as it is now.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE patient_event SET trash = true WHERE row_id = %1").arg(*active.rowID)));
    // The record still says that the event is not in the trash, while its row now says it is. The
    // row decides, and finding the wanted state already there counts as success.
    EXPECT_TRUE(manager->updateTrashStatusOfPatientEvent(active, true));
    // A record without a row ID names no row, so there is nothing to write and the result is
    // false.
    EXPECT_FALSE(manager->updateTrashStatusOfPatientEvent(CorvanPatientEvent(), true));
}

// The list given to the command mixes a trashed and an active event, and each half has its own
// right, its own question and its own outcome. A refusal or a cancel in one half must not stop the
// other.
TEST_F(HistoryOperations, theDeleteCommandDeletesTrashedEventsForGoodAndTrashesTheOthersByRights)
{
    struct Case
    {
        const char *name;
        MediaPermissions::Rights rights;
        QList<int> answers; // scripted, in order
        QStringList alertTitles;
        QStringList after; // trashed event, active event
        // Left out in the cases that stay silent, where it keeps its default of 0.
        int beeps = 0;
    };
    // Continue and Cancel of the trash question, Cancel and Delete of the
    // deletion question.
    const int first = AlertPresenter::FirstButtonReturn;
    const int second = AlertPresenter::FirstButtonReturn + 1;
    // The answers are read against the titles in the same position. In the last case {second,
    // first} is Delete in the deletion question and Continue in the trash question, so the events
    // end as "gone" and "true". In the second case the first answer merely closes the "Invalid
    // Permissions" message.
    const QList<Case> cases {
        {"no trash right: only a beep", {}, {}, {}, {"true", "false"}, 1},
        {"trash right only: the permanent half is refused, the rest still asked",
         {false, true, false, false},
         {first, first},
         {"Invalid Permissions", "Send To Trash"},
         {"true", "true"}},
        {"administrator cancels the deletion; the trash is still asked and declined",
         superuser(),
         {first, second},
         {"Irreversible File Deletion", "Send To Trash"},
         {"true", "false"}},
        {"administrator deletes and trashes",
         superuser(),
         {second, first},
         {"Irreversible File Deletion", "Send To Trash"},
         {"gone", "true"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New rows for each case, since the case before may have deleted or trashed its own.
        const CorvanPerson patient = chart();
        const CorvanPatientEvent trashed = event(patient, true);
        const CorvanPatientEvent active = event(patient);
        grant(c.rights);
        for (int answer : c.answers)
            alerts.answerNext(answer);
        // Alerts and beeps add up over the whole test, so each case compares what was added after
        // this point.
        const qsizetype before = alerts.alerts().size();
        const int beepsBefore = beeper.beeps();
        manager->smartDeleteCorvanPatientEvents({trashed, active});
        EXPECT_EQ(beeper.beeps() - beepsBefore, c.beeps);
        QStringList titles;
        for (qsizetype i = before; i < alerts.alerts().size(); ++i)
            titles << alerts.alerts()[i].messageText;
        EXPECT_EQ(titles, c.alertTitles);
        EXPECT_EQ(trashOf({trashed, active}), c.after);
    }

    // A deletion the database refuses (an attachment refers to the event)
    // deletes none of the list and says so.
    grant(superuser());
    const CorvanPerson patient = chart();
    // Both events are in the trash, but the attachment below refers to one of them. The event that
    // could be deleted comes first, so a deletion without a transaction would lose it.
    const CorvanPatientEvent free = event(patient, true);
    const CorvanPatientEvent referred = event(patient, true);
    insert(QStringLiteral("INSERT INTO patient_event_attachment (patient_event_id) VALUES (%1)")
               .arg(*referred.rowID));
    // Two answers: Delete in the question, then the button that closes the problem message.
    alerts.answerNext(second);
    alerts.answerNext(first);
    manager->smartDeleteCorvanPatientEvents({free, referred});
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("File Deletion Problem"));
    // The event without an attachment must be back too: "true" means still there and still in the
    // trash, while a partial deletion would read "gone".
    EXPECT_EQ(trashOf({free, referred}), (QStringList {"true", "true"}));
}

TEST_F(HistoryOperations, theMediaDeleteCommandTrashesOnlyTheChartsTheUserMayTrash)
{
    const CorvanPerson patient = chart();
    // The entry in chart 1 is the one the granted right does not cover. The right for patients'
    // entries applies to own alone.
    const CorvanPatientMedia office = entry(1);
    const CorvanPatientMedia own = entry(*patient.rowID);
    grant({false, false, true, false});
    // One answer is enough, because the batch is asked about once. The entry that may not be
    // trashed is left out and does not fail the other.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    manager->smartDeleteCorvanPatientMedia({office, own});
    EXPECT_EQ(trashOf("patient_media", office.rowID), "false");
    EXPECT_EQ(trashOf("patient_media", own.rowID), "true");

    // Nothing the user may trash: only a beep, no question.
    grant({});
    const qsizetype asked = alerts.alerts().size();
    const int beepsBefore = beeper.beeps();
    manager->smartDeleteCorvanPatientMedia({office, own});
    EXPECT_EQ(alerts.alerts().size(), asked);
    EXPECT_EQ(beeper.beeps(), beepsBefore + 1);
    EXPECT_EQ(trashOf("patient_media", office.rowID), "false");

    // For good only as administrator, only the entry rows.
    grant(superuser());
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    // Read again because own was fetched before it was trashed and still says that it is active.
    manager->smartDeleteCorvanPatientMedia({*manager->fetchPatientMediaWithRowID(own.rowID, false)});
    EXPECT_EQ(trashOf("patient_media", own.rowID), "gone");
    // Deleting an entry removes its patient_media row. The media item it pointed to stays in
    // metablob.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM metablob WHERE row_id = %1").arg(*own.metablobID)),
              "1");
}

// A note without a file still needs three writes: the media item, the event and its groupings. The
// second half checks that a failure in the last of them undoes the others.
TEST_F(HistoryOperations, aTypedNoteIsOneEventWithAMediaItemWithoutBlobsOrNothing)
{
    const CorvanPerson patient = chart();
    const CorvanPerson other = chart();
    const CorvanEventGrouping own = eventGrouping(patient.rowID);
    const Timestamp date = *Timestamp::fromString(u"2024-03-05 09:30:00");
    // The same grouping is given twice on purpose. The event must end up with one membership row,
    // which is what the count of "1" below checks.
    const std::optional<CorvanPatientEvent> note =
        manager->insertPatientEventTranscription(QStringLiteral("Pain in the left molar"),
                                                 {.patient = patient, .eventGroupings = {own, own}}, date, 4);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->index, 4);
    const std::optional<CorvanMetablob> item = manager->fetchMetablobWithRowID(note->noteMetablobID, false);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->transcription, QStringLiteral("Pain in the left molar"));
    EXPECT_EQ(item->eventDate, date);
    // The text lives in the transcription, so the item has no file and no blob ID.
    EXPECT_FALSE(item->fileDataBlobID);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM patient_event_event_grouping WHERE patient_event_id = %1")
                   .arg(*note->rowID)),
        "1");

    // A grouping of another chart fails the note as a whole.
    const QString before = digest(HistoryTables);
    // The grouping inserted as part of this call does not disturb the comparison, because
    // event_grouping is not among the tables in the digest. What the digest would show is a media
    // item or an event left over from the failed note.
    EXPECT_FALSE(manager->insertPatientEventTranscription(
        QStringLiteral("x"), {.patient = patient, .eventGroupings = {eventGrouping(other.rowID)}},
        std::nullopt, std::nullopt));
    EXPECT_EQ(digest(HistoryTables), before);
}

TEST_F(HistoryOperations, aPDFBecomesOneEventPerPageWhosePageTextThePDFToolsFindAgain)
{
    const CorvanPerson patient = chart();
    const QString drop = folder("drop");
    const QString plain = drop + "/plain.pdf";
    // The three texts are in alphabetical order, so sorting the results later brings them back
    // into page order.
    writePDF(plain, {"Alpha opening page", "Bravo second page", "Charlie third page"});
    // The second page turned a quarter; the extension in mixed case.
    run("qpdf", {plain, "--rotate=+90:2", "--", drop + "/scan.Pdf"});
    // Leaves one PDF in the folder. With the source file still there, the import would find two
    // documents and deliver six pages.
    QFile::remove(plain);
    writeInto(drop, "photo.jpg", png(8, 8));

    // A folder with a non-PDF file asks first; Continue imports the PDF.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    QList<MediaImportResult> results;
    // The import is given the folder, not the file, so the search for files and the question about
    // the unsuitable one are part of the test.
    manager->importPatientEventFilesAtPaths({drop}, {.patient = patient},
                                            [&](const MediaImportResult &r) { results << r; });
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Some Files Are Not PDF or Audio Files"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(results.size() == 3, 20000);
    // A short wait after the third result, so that a fourth would be counted.
    QTest::qWait(50);
    ASSERT_EQ(results.size(), 3);

    const QStringList expected {"Alpha opening page", "Bravo second page", "Charlie third page"};
    QStringList texts, transcriptions, rotations;
    QSet<QString> dates;
    const QString out = folder("pages");
    // Results may arrive in any order. The loop therefore gathers the values and compares them
    // afterwards, sorted or counted.
    for (const MediaImportResult &result : results) {
        ASSERT_TRUE(result.success);
        const CorvanPatientEvent *event = MediaRecords::as<CorvanPatientEvent>(result.updatedCorvanObject);
        ASSERT_TRUE(event && event->rowID);
        EXPECT_EQ(event->patientID, patient.rowID);
        // Imported pages are not given a position in the chart.
        EXPECT_FALSE(event->index);
        const CorvanMetablob &item = *result.updatedMetablob;
        const std::optional<QString> path = manager->exportMetablob(item, out);
        ASSERT_TRUE(path);
        // The exported file must hold a single page. A copy of the whole document stored three
        // times would show three pages here.
        EXPECT_TRUE(run("pdfinfo", {*path}).contains(QRegularExpression("Pages:\\s+1\\n")));
        // pdftotext ends a page with a form feed and may add line breaks. simplified() removes
        // these so that the text can be compared as a whole.
        texts << run("pdftotext", {*path, "-"}).simplified();
        // Takes the rest of the line after the label: "Page rot:  90" gives "90".
        rotations << run("pdfinfo", {*path}).section("Page rot:", 1).section('\n', 0, 0).trimmed();
        transcriptions << item.transcription.value_or(QString()).simplified();
        dates << item.eventDate->toString();
    }
    // Both lists are sorted, the text drawn on the pages and the text stored with the items, since
    // both have to name the same three pages.
    std::sort(texts.begin(), texts.end());
    std::sort(transcriptions.begin(), transcriptions.end());
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(transcriptions, expected);
    // One page was turned by a quarter before the import. The turn must survive the splitting and
    // must not spread to the other two.
    EXPECT_EQ(rotations.count("90"), 1);
    EXPECT_EQ(rotations.count("0"), 2);
    // A set, so a size of 1 means that the pages of one document share one date.
    EXPECT_EQ(dates.size(), 1);
    EXPECT_EQ(
        scalar(
            QStringLiteral("SELECT count(*) FROM patient_event WHERE patient_id = %1").arg(*patient.rowID)),
        "3");

    // Nothing of the history's types: said, and failure reported once.
    const QString pictures = folder("pictures");
    writeInto(pictures, "a.jpg", png(8, 8));
    results.clear();
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    manager->importPatientEventFilesAtPaths({pictures}, {.patient = patient},
                                            [&](const MediaImportResult &r) { results << r; });
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("No PDF or Audio Files Found"));
    // Checked without a wait: when there is nothing to import, the failure is reported before the
    // call returns.
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].success);
}

// A replacement changes which blob the media item points to and leaves the rest. The first half
// compares item and event before and after; the second half gives bad input and expects no write
// at all.
TEST_F(HistoryOperations, aReplacedPageIsTheNewOriginalOfTheSameEventAndItsMediaItem)
{
    const CorvanPerson patient = chart();
    const QString drop = folder("pages");
    writePDF(drop + "/first.pdf", {"Original page"});
    writePDF(drop + "/second.pdf", {"Replacement page"});
    // A file that cannot be read as a PDF gives no page, the same value the refusal cases below
    // use on purpose.
    const auto pageOf = [](const QString &path) {
        const std::shared_ptr<MediaPDFDocument> document = MediaPDFDocument::fromFile(path);
        return document ? document->page(0) : std::nullopt;
    };
    // Starts an import and turns its completion into a return value. It waits up to 10 seconds for
    // the first result and 50 ms more for a second one, which would fail the size check. With no
    // result at all, value(0) gives an empty one, so the caller's own checks fail without a crash.
    const auto waitFor = [](const std::function<void(MediaImportCompletion)> &start) {
        QList<MediaImportResult> results;
        start([&](const MediaImportResult &r) { results << r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !results.isEmpty(); }, 10000));
        QTest::qWait(50);
        EXPECT_EQ(results.size(), 1);
        return results.value(0);
    };
    const MediaImportResult imported = waitFor([&](MediaImportCompletion done) {
        manager->importPatientEventPDFPage(pageOf(drop + "/first.pdf"), {.patient = patient}, std::nullopt,
                                           std::nullopt, std::nullopt, done);
    });
    const CorvanPatientEvent *event = MediaRecords::as<CorvanPatientEvent>(imported.updatedCorvanObject);
    ASSERT_TRUE(imported.success && event && imported.updatedMetablob);
    // Copied before the replacement, as the values to compare with afterwards.
    const CorvanMetablob before = *imported.updatedMetablob;
    const QString eventsBefore = digest({"patient_event"});

    const MediaImportResult replaced = waitFor([&](MediaImportCompletion done) {
        manager->importPatientEventPDFPageData(pageOf(drop + "/second.pdf"), *event, done);
    });
    ASSERT_TRUE(replaced.success);
    // Read from the database again, because the local copy cannot show what the replacement
    // stored.
    const std::optional<CorvanMetablob> after = manager->fetchMetablobWithRowID(before.rowID, false);
    ASSERT_TRUE(after);
    EXPECT_NE(after->fileDataBlobID, before.fileDataBlobID);
    // The transcription is not taken from the new page, and the date stays as it was. Only the
    // blob ID is expected to differ among these three.
    EXPECT_EQ(after->transcription, before.transcription);
    EXPECT_EQ(after->eventDate, before.eventDate);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT file_name FROM blob WHERE row_id = %1").arg(*after->fileDataBlobID)),
        "xxx.pdf");
    const std::optional<QString> path = manager->exportMetablob(*after, folder("out"));
    ASSERT_TRUE(path);
    EXPECT_EQ(run("pdftotext", {*path, "-"}).simplified(), "Replacement page");
    // The event keeps pointing to the same media item, so its table has not changed at all.
    EXPECT_EQ(digest({"patient_event"}), eventsBefore);

    // No page, an event without a note, or a note that is gone: nothing is
    // stored and the handler hears it once.
    CorvanPatientEvent withoutNote = *event;
    withoutNote.noteMetablobID.reset();
    CorvanPatientEvent noteGone = *event;
    // An ID that no media item in this test has, so the event names a note that cannot be found.
    noteGone.noteMetablobID = 987654;
    // The replacement remakes the item's thumbnails after its handler has
    // run: the snapshot waits until they are stored.
    QString metablobsBefore;
    // Each turn compares the digest with the one from the turn before and then waits 300 ms. Two
    // equal digests in a row count as settled, and metablobsBefore then holds the state that the
    // last check of this test compares with.
    CORVAN_TRY_VERIFY([&] {
        const QString now = digest({"metablob", "blob"});
        const bool settled = now == metablobsBefore;
        metablobsBefore = now;
        QTest::qWait(300);
        return settled;
    }());
    // Each pair has a single thing wrong: no page with a good event, then a good page with an
    // event without a note, then a good page with a note that is gone. A failure can thus be
    // traced to one check.
    for (const auto &[page, target] : {std::pair {std::optional<MediaPDFPage>(), *event},
                                       std::pair {pageOf(drop + "/second.pdf"), withoutNote},
                                       std::pair {pageOf(drop + "/second.pdf"), noteGone}}) {
        // page and target are copied into the lambda by name because a structured binding cannot
        // be captured implicitly under C++17.
        const MediaImportResult refused =
            waitFor([&, page = page, target = target](MediaImportCompletion done) {
                manager->importPatientEventPDFPageData(page, target, done);
            });
        EXPECT_FALSE(refused.success);
    }
    // Compared once after all three refusals. The blob table is included, so a file uploaded
    // before the refusal was noticed would show as well.
    EXPECT_EQ(digest({"metablob", "blob"}), metablobsBefore);
}

TEST_F(HistoryOperations, fileTypesAreToldApartByOneTableWhateverTheirCase)
{
    struct Case
    {
        const char *path;
        bool pdf;
        bool audio;
    };
    // The extension decides, in any mix of upper and lower case. The last path has no dot, so a
    // name that merely reads like the extension is not a PDF. A .Mov file counts as a recording.
    for (const Case &c : QList<Case> {{"/a/scan.pdf", true, false},
                                      {"/a/scan.Pdf", true, false},
                                      {"/a/dictation.WAV", false, true},
                                      {"/a/visit.Mov", false, true},
                                      {"/a/voice.m4a", false, true},
                                      {"/a/letter.txt", false, false},
                                      {"/a/PDF ", false, false}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MediaFileTypes::isPDFFile(c.path), c.pdf);
        EXPECT_EQ(MediaFileTypes::isAudioFile(c.path), c.audio);
        // The history accepts both kinds, so this answer must agree with the two before it.
        EXPECT_EQ(MediaFileTypes::isPatientEventFile(c.path), c.pdf || c.audio);
    }

    // A recording whatever the case of its extension; no other file.
    const CorvanPerson patient = chart();
    QList<MediaImportResult> results;
    const auto collect = [&](const MediaImportResult &r) { results << r; };
    // The content is no playable recording. The test expects the import to go by the extension and
    // to store the bytes as they are.
    manager->importPatientEventAudioFile(QUrl::fromLocalFile(writeFile("visit.WAV", "RIFF....WAVE")),
                                         {.patient = patient}, std::nullopt, std::nullopt, std::nullopt,
                                         collect);
    manager->importPatientEventAudioFile(QUrl::fromLocalFile(writeFile("visit.txt", "text")),
                                         {.patient = patient}, std::nullopt, std::nullopt, std::nullopt,
                                         collect);
    // The text file is started second but refused at once, while the recording still has to be
    // uploaded. That is why the refusal stands first in the list.
    CORVAN_TRY_COMPARE(results.size(), qsizetype(2));
    EXPECT_FALSE(results[0].success); // the refusal answers at once
    EXPECT_TRUE(results[1].success);

    // A damaged PDF reports one failure and makes no event.
    results.clear();
    // The name passes the check of the file type, so this failure has to come from opening the
    // document.
    manager->importPatientEventFile(QUrl::fromLocalFile(writeFile("damaged.pdf", "%PDF-1.4 not really")),
                                    {.patient = patient}, false, collect);
    CORVAN_TRY_COMPARE(results.size(), qsizetype(1));
    EXPECT_FALSE(results[0].success);
    // The one event is that of the recording above. Neither the text file nor the damaged PDF
    // added any.
    EXPECT_EQ(
        scalar(
            QStringLiteral("SELECT count(*) FROM patient_event WHERE patient_id = %1").arg(*patient.rowID)),
        "1");
}

// The date belongs to the note's media item and not to the event row, which is why the guard
// stands on metablob.
TEST_F(HistoryOperations, reDatingIsAllOrNoneAndTheSameDateWritesNothing)
{
    const CorvanPerson patient = chart();
    const CorvanPatientEvent first = event(patient);
    const CorvanPatientEvent second = event(patient);
    const Timestamp date = *Timestamp::fromString(u"2023-11-02 08:00:00");
    {
        // The second item refuses, so the first has its new date already when the batch fails and
        // must get the old one back.
        RefusedRow refused(database(), "metablob", *second.noteMetablobID);
        const QString before = digest(HistoryTables);
        EXPECT_FALSE(manager->updateDateOfCorvanPatientEvents({first, second}, date));
        EXPECT_EQ(digest(HistoryTables), before);
    }
    EXPECT_TRUE(manager->updateDateOfCorvanPatientEvents({first, second}, date));
    const QString after = digest(HistoryTables);
    {
        // Already on that date: nothing is written, so the refusal is not met.
        RefusedRow refused(database(), "metablob", *second.noteMetablobID);
        // The same guard that failed the batch above is in place again. Success shows that no
        // update reached the row, since the trigger would have raised its error even for an
        // unchanged value.
        EXPECT_TRUE(manager->updateDateOfCorvanPatientEvents({first, second}, date));
    }
    EXPECT_EQ(digest(HistoryTables), after);
    EXPECT_EQ(manager->updateIndexOfCorvanPatientEvent(first, 2)->index, 2);
}

// The two sources differ on purpose: the recording's media item has a blob, the typed note's has
// none. Both have to come through a copy.
TEST_F(HistoryOperations, copiesAreNewEventsWithMediaItemsSharingTheBlobsAllOrNone)
{
    const CorvanPerson patient = chart();
    const CorvanPerson target = chart();
    std::optional<MediaImportResult> imported;
    manager->importPatientEventAudioFile(QUrl::fromLocalFile(writeFile("call.wav", "RIFF")),
                                         {.patient = patient}, std::nullopt, QStringLiteral("call"),
                                         std::nullopt, [&](const MediaImportResult &r) { imported = r; });
    CORVAN_TRY_VERIFY(imported.has_value());
    ASSERT_TRUE(imported->success);
    const CorvanPatientEvent recording = *MediaRecords::as<CorvanPatientEvent>(imported->updatedCorvanObject);
    const CorvanPatientEvent note = event(patient);

    // Into the chart they are in: new rows, the same blob, sources unchanged.
    const QString sources = scalar(
        QStringLiteral(
            "SELECT string_agg(t::text, '|' ORDER BY row_id) FROM patient_event t WHERE patient_id = %1")
            .arg(*patient.rowID));
    // The target is the chart the events are in already. This must add two rows to the two that
    // are there, which gives the 4 below.
    ASSERT_TRUE(manager->copyCorvanPatientEvents({recording, note}, patient, {}));
    EXPECT_EQ(
        scalar(
            QStringLiteral("SELECT count(*) FROM patient_event WHERE patient_id = %1").arg(*patient.rowID)),
        "4");
    // Four different notes for four events: each copy has a media item of its own, so an edit to
    // the copy does not reach the source.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT count(DISTINCT note_metablob_id) FROM patient_event WHERE patient_id = %1")
                         .arg(*patient.rowID)),
              "4");
    // Two media items, the source's and the copy's, name the same blob. The file itself is not
    // stored twice.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM metablob WHERE file_data_blob_id = %1")
                         .arg(*imported->updatedMetablob->fileDataBlobID)),
              "2");
    // The whole rows are compared as text, limited to the two original IDs and in the same order
    // as before, so a change to any column of a source would show.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(t::text, '|' ORDER BY row_id) FROM patient_event t "
                                    "WHERE row_id IN (%1, %2)")
                         .arg(*recording.rowID)
                         .arg(*note.rowID)),
              sources);

    // A grouping of a third chart fails the copy as a whole.
    const QString before = digest(HistoryTables);
    // The grouping belongs to neither the source chart nor the target. The digest taken before it
    // shows that no event and no media item stayed behind.
    EXPECT_FALSE(manager->copyCorvanPatientEvents({recording, note}, target, {eventGrouping(chart().rowID)}));
    EXPECT_EQ(digest(HistoryTables), before);
    ASSERT_TRUE(manager->copyCorvanPatientEvents({recording, note}, target, {eventGrouping(target.rowID)}));
    // One membership for each of the two copies. The failed attempt before has left none.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM patient_event_event_grouping WHERE patient_id = %1")
                         .arg(*target.rowID)),
              "2");
}

// The attachment refers to the event's row and the dictation to its media item. Both links hold
// only if the move updates the row in place. A copy followed by a deletion would give new IDs and
// break them.
TEST_F(HistoryOperations, aMovedEventKeepsItsRowAttachmentsAndDictationAndNeedsTheDeleteRight)
{
    const CorvanPerson patient = chart();
    const CorvanPerson target = chart();
    const CorvanPatientEvent moving = event(patient);
    const CorvanPatientEvent staying = event(patient);
    const qint32 attachment =
        insert(QStringLiteral("INSERT INTO patient_event_attachment (patient_event_id) VALUES (%1)")
                   .arg(*moving.rowID));
    const qint32 dictation =
        insert(QStringLiteral("INSERT INTO dictation (metablob_id) VALUES (%1)").arg(*moving.noteMetablobID));
    // Three groupings for three outcomes: the old chart's own one has to be dropped, the one
    // without a chart kept and the target's added.
    const CorvanEventGrouping own = eventGrouping(patient.rowID);
    const CorvanEventGrouping shared = eventGrouping(std::nullopt);
    const CorvanEventGrouping targets = eventGrouping(target.rowID);
    ASSERT_TRUE(manager->addPatientEvent(moving, QList<CorvanEventGrouping> {own, shared}));

    // Without the right to delete history entries nothing moves.
    const QString before = digest(HistoryTables);
    // No right has been granted since SetUp, so this must be refused before anything is written.
    EXPECT_FALSE(manager->moveCorvanPatientEvents({moving}, target, {targets}));
    EXPECT_EQ(digest(HistoryTables), before);

    // A row refusing the write in the middle undoes the rows before it.
    grant({false, true, false, false});
    {
        // The event that refuses comes second. By then the first has been moved, and the digest,
        // which covers the memberships as well, must show it back in place.
        RefusedRow refused(database(), "patient_event", *staying.rowID);
        EXPECT_FALSE(manager->moveCorvanPatientEvents({moving, staying}, target, {targets}));
        EXPECT_EQ(digest(HistoryTables), before);
    }

    ASSERT_TRUE(manager->moveCorvanPatientEvents({moving}, target, {targets}));
    const std::optional<CorvanPatientEvent> moved = manager->fetchPatientEventWithRowID(moving.rowID, false);
    ASSERT_TRUE(moved);
    // The same row ID now belongs to the target chart and still points to the same note.
    EXPECT_EQ(moved->patientID, target.rowID);
    EXPECT_EQ(moved->noteMetablobID, moving.noteMetablobID);
    EXPECT_EQ(scalar(QStringLiteral("SELECT patient_event_id FROM patient_event_attachment WHERE row_id = %1")
                         .arg(attachment)),
              QString::number(*moving.rowID));
    EXPECT_EQ(scalar(QStringLiteral("SELECT metablob_id FROM dictation WHERE row_id = %1").arg(dictation)),
              QString::number(*moving.noteMetablobID));
    // The old chart's own grouping stays behind; the system grouping and
    // the target's come along, all under the new chart.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT string_agg(event_grouping_id || ':' || patient_id, ',' ORDER BY "
                         "event_grouping_id) FROM patient_event_event_grouping WHERE patient_event_id = %1")
                         .arg(*moving.rowID)),
              QStringLiteral("%1:%3,%2:%3").arg(*shared.rowID).arg(*targets.rowID).arg(*target.rowID));

    // Inside a caller's transaction a failed move undoes only itself.
    {
        // After an error PostgreSQL refuses further statements until a rollback. The failed move
        // must therefore go back to a point of its own inside the open transaction, or the index
        // update after it could not succeed.
        QDTransactionScope outer(queries());
        RefusedRow refused(database(), "patient_event", *staying.rowID);
        EXPECT_FALSE(manager->moveCorvanPatientEvents({staying}, target, {}));
        EXPECT_TRUE(manager->updateIndexOfCorvanPatientEvent(*moved, 7));
        EXPECT_TRUE(outer.commit());
    }
    // Read after the commit: the caller's other write has survived the failed move.
    EXPECT_EQ(manager->fetchPatientEventWithRowID(moving.rowID, false)->index, 7);
}

TEST_F(HistoryOperations, exportedEntriesGoToTheChosenFolderAndOneWithoutItsMediaItemIsSkipped)
{
    // Answers the folder question as a person would, keeping what was asked.
    struct FolderQuestion : OpenPanelPresenter
    {
        // Makes itself the shared presenter for as long as it lives, so the export asks this
        // object and no dialog appears. The destructor takes it out again before the object is
        // gone.
        FolderQuestion() { setShared(this); }
        ~FolderQuestion() override { setShared(nullptr); }
        // Returns the prepared answer at once. An empty list is what a cancelled dialog gives.
        QStringList runModal(const Request &request, QWidget *) override
        {
            asked << request;
            return answer;
        }
        QList<Request> asked;
        QStringList answer;
    } question;

    const CorvanPerson patient = chart();
    QList<CorvanPatientMedia> entries;
    // Each import is waited for before the next starts, so the entries are in a known order and
    // the exported names can be compared as a list.
    for (const char *name : {"consent.txt", "referral.txt"}) {
        std::optional<MediaImportResult> result;
        manager->importPatientMediaFileData(QByteArray(name), QString::fromLatin1(name), std::nullopt,
                                            patient, {}, false,
                                            [&](const MediaImportResult &r) { result = r; });
        CORVAN_TRY_VERIFY(result.has_value());
        const CorvanPatientMedia *stored = MediaRecords::as<CorvanPatientMedia>(result->updatedCorvanObject);
        ASSERT_TRUE(result->success && stored);
        entries << *stored;
    }
    // An entry without its media item has no file to export. It is placed between the two good
    // ones to show that the export goes on after skipping it.
    CorvanPatientMedia lost = entries.first();
    lost.metablobID.reset();
    entries.insert(1, lost);

    const QString out = folder("export");
    question.answer = {out};
    const std::optional<QStringList> paths = manager->exportCorvanPatientMedia(entries);
    ASSERT_TRUE(paths);
    QStringList names;
    for (const QString &path : *paths)
        names << QFileInfo(path).fileName();
    // Three entries but two paths: the skipped one leaves no gap and does not fail the export.
    EXPECT_EQ(names, (QStringList {"consent.txt", "referral.txt"}));
    // The folder is asked for once for the whole list, not for each entry.
    ASSERT_EQ(question.asked.size(), 1);
    const OpenPanelPresenter::Request &asked = question.asked.first();
    EXPECT_EQ(asked.title, QStringLiteral("Select the destination for the file export..."));
    EXPECT_EQ(asked.prompt, QStringLiteral("Export File"));
    EXPECT_TRUE(!asked.canChooseFiles && asked.canChooseDirectories && asked.canCreateDirectories);

    // Cancelled: no paths.
    question.answer.clear();
    // A cancel gives no value at all, which a caller can tell from an export that wrote no files.
    EXPECT_FALSE(manager->exportCorvanPatientMedia(entries));
}

// The counterpart of the tests for events: a move keeps the row and drops the old chart's
// grouping, and a copy makes new rows. The right needed here is the third flag.
TEST_F(HistoryOperations, movedAndCopiedMediaEntriesFollowTheSameRules)
{
    const CorvanPerson patient = chart();
    const CorvanPerson target = chart();
    const CorvanPatientMedia first = entry(*patient.rowID);
    const CorvanPatientMedia second = entry(*patient.rowID);
    CorvanGrouping own;
    own.rowID = insert(
        QStringLiteral("INSERT INTO grouping (name, patient_id) VALUES ('own', %1)").arg(*patient.rowID));
    own.patientID = patient.rowID;
    // Gives the first entry a membership that must be gone after the move.
    ASSERT_TRUE(manager->addMediaFile(first, QList<CorvanGrouping> {own}));

    const QString before = digest(HistoryTables);
    // Refused for want of the right. The digest that covers this attempt is compared after the
    // next one, so it checks both.
    EXPECT_FALSE(manager->moveCorvanPatientMedia({first, second}, target, {}));
    grant({false, false, true, false});
    {
        RefusedRow refused(database(), "patient_media", *second.rowID);
        // The second entry refuses, so the first has to go back to its old chart and its grouping.
        EXPECT_FALSE(manager->moveCorvanPatientMedia({first, second}, target, {}));
    }
    EXPECT_EQ(digest(HistoryTables), before);
    ASSERT_TRUE(manager->moveCorvanPatientMedia({first, second}, target, {}));
    // The IDs in the target chart are those of the original rows, so the entries were moved and
    // not made anew.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT string_agg(row_id::text, ',' ORDER BY row_id) FROM patient_media WHERE "
                              "patient_id = %1")
                   .arg(*target.rowID)),
        QStringLiteral("%1,%2").arg(*first.rowID).arg(*second.rowID));
    // The grouping belonged to the old chart and no new one was given, so no membership remains.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM patient_media_grouping WHERE patient_media_id = %1")
                         .arg(*first.rowID)),
              "0");

    // A copy back makes new entries with new media items.
    ASSERT_TRUE(manager->copyCorvanPatientMedia({*manager->fetchPatientMediaWithRowID(first.rowID, false)},
                                                patient, {}));
    // The move had emptied this chart, so the one entry counted is the copy. Its media item must
    // differ from the one the source uses.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT count(*) FROM patient_media WHERE patient_id = %1 AND metablob_id <> %2")
                         .arg(*patient.rowID)
                         .arg(*first.metablobID)),
              "1");
}

TEST_F(HistoryOperations, aFolderDroppedOnTheMediaTabImportsEveryFileIntoTheChartAndItsGrouping)
{
    const CorvanPerson patient = chart();
    CorvanGrouping own;
    own.rowID = insert(
        QStringLiteral("INSERT INTO grouping (name, patient_id) VALUES ('X-rays', %1)").arg(*patient.rowID));
    own.patientID = patient.rowID;
    // One file each of text, picture and PDF, so that all three ways into the chart have to
    // respect the grouping.
    const QString tab = folder("tab");
    writeInto(tab, "letter.txt", "dear");
    writeInto(tab, "photo.jpg", png(16, 16));
    writePDF(tab + "/referral.pdf", {"Referral"});

    // Declining the PDF question imports nothing and says so once.
    QList<MediaImportResult> results;
    const auto collect = [&](const MediaImportResult &r) { results << r; };
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    manager->importMediaFiles({tab}, patient, {own}, collect);
    // Declining stops the whole batch, including the two files that the question was not about.
    // The single failure arrives before the call returns.
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].success);

    results.clear();
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    manager->importMediaFiles({tab}, patient, {own}, collect);
    // Three files give three results. The count can be exact because the list was cleared after
    // the declined attempt.
    CORVAN_TRY_COMPARE(results.size(), qsizetype(3));
    for (const MediaImportResult &result : results)
        EXPECT_TRUE(result.success);
    // The join counts an entry only if it is in this grouping and in this chart, so a file
    // imported without its grouping would leave the count below 3.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM patient_media m JOIN patient_media_grouping g ON "
                              "g.patient_media_id = m.row_id AND g.grouping_id = %1 WHERE m.patient_id = %2")
                   .arg(*own.rowID)
                   .arg(*patient.rowID)),
        "3");
}

} // namespace
