// The print-to-chart sheet on the test server: a PDF the test writes filed as
// one media item and as one history event per page (rows, one-page notes
// and their text checked with the PDF tools), the name rules, the page
// controls, the missing-data question and its suppression, page imports
// that fail in part, and the files it refuses.

#include "MediaBrowserTestSupport.h"
#include "PDFFixtures.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "chart/EventMetadataSelectorPanelController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "media/KRMetablobManager.h"
#include "mediaimport/PDFServicesImportPanelController.h"
#include "mediaimport/PDFServicesView.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using CorvanTest::runPDFTool;
using CorvanTest::writeTextPDF;

TEST(PDFServicesNames, theProposedAndStoredNamesFollowTheirRules)
{
    struct Case
    {
        const char *fileName;
        const char *proposed;
    };
    for (const Case &c : {Case {"Microsoft Word - Letter.docx.pdf", "Letter"}, Case {"scan.pdf", "scan"},
                          Case {"Report 2024.v2.pdf", "Report 2024"}, Case {"noextension", "noextension"}})
        EXPECT_EQ(PDFServicesImportPanelController::proposedMediaFileName(QString::fromUtf8(c.fileName)),
                  QString::fromUtf8(c.proposed))
            << c.fileName;

    struct Stored
    {
        const char *typed;
        const char *stored;
    };
    for (const Stored &c :
         {Stored {"Letter", "Letter.pdf"}, Stored {"Scan.pdf", "Scan.pdf"},
          Stored {"Scan.PDF", "Scan.PDF.pdf"}, Stored {"  Scan  ", "Scan.pdf"}, Stored {"", "original.pdf"},
          Stored {"   ", "original.pdf"}, Stored {"a.b.pdf", "a.b.pdf"}})
        EXPECT_EQ(PDFServicesImportPanelController::mediaItemFileName(QString::fromUtf8(c.typed),
                                                                      QStringLiteral("original.pdf")),
                  QString::fromUtf8(c.stored))
            << c.typed;
}

class PDFServicesImport : public MediaBrowserTest
{
protected:
    void SetUp() override
    {
        MediaBrowserTest::SetUp();
        ASSERT_TRUE(files.isValid());
        sheet = KRWindowController::sharedInstance<PDFServicesImportPanelController>();
        follow(sheet);
    }
    void TearDown() override
    {
        if (sheet->window()->isVisible())
            sheet->closeWithCode(0);
        MediaBrowserTest::TearDown();
    }

    // Shows the sheet for a new three-page PDF and the chart, waiting for the
    // chart's record.
    void showThreePages(const CorvanPerson &person, const QString &name)
    {
        path = files.filePath(name);
        writeTextPDF(path, texts);
        ASSERT_TRUE(sheet->showSheetForWindowWithPath(host.get(), path, person));
        EXPECT_EVENTUALLY(sheet->fetchedPerson().has_value());
    }
    // The notes of the chart's events, oldest event first, exported.
    QStringList exportedNotesOf(const CorvanPerson &person)
    {
        QStringList paths;
        const QString ids =
            scalar(QStringLiteral(
                       "SELECT string_agg(note_metablob_id::text, ',' ORDER BY row_id) FROM patient_event "
                       "WHERE patient_id = %1")
                       .arg(*person.rowID));
        for (const QString &id : ids.split(u',', Qt::SkipEmptyParts)) {
            KRMetablobManager &manager = KRMetablobManager::sharedInstance();
            const std::optional<QString> exported = manager.exportMetablob(
                manager.fetchMetablobWithRowID(id.toInt(), false), files.filePath("out"));
            EXPECT_TRUE(exported);
            if (exported)
                paths << *exported;
        }
        return paths;
    }
    long long eventsOf(const CorvanPerson &person)
    {
        return number(
            QStringLiteral("SELECT count(*) FROM patient_event WHERE patient_id = %1").arg(*person.rowID));
    }

    const QStringList texts {"Alpha opening page", "Bravo second page", "Charlie third page"};
    QTemporaryDir files;
    QString path;
    PDFServicesImportPanelController *sheet = nullptr;
};

TEST_F(PDFServicesImport, aThreePageDocumentBecomesAMediaItemAndThreeEventsWithOnePageNotes)
{
    const CorvanPerson ann = storePerson("Ann", "Printout");
    QDir().mkpath(files.filePath("out"));
    showThreePages(ann, "Microsoft Word - Letter.docx.pdf");
    EXPECT_TRUE(sheet->window()->isVisible());
    EXPECT_EQ(sheet->mediaFileName(), QStringLiteral("Letter"));
    ASSERT_EQ(sheet->pageDataArray().size(), 3u);
    // Each page has its one-page file and its text; both options start off.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sheet->pageDataArray()[i]->transcription().value_or(QString()).simplified(), texts[i]);
        EXPECT_TRUE(QFile::exists(sheet->pageDataArray()[i]->pageURL().toLocalFile()));
    }
    EXPECT_FALSE(sheet->canAccept());
    EXPECT_FALSE(sheet->acceptButton()->isEnabled());
    // Another document while this one is open is refused; this one stays.
    const QString another = files.filePath("another.pdf");
    writeTextPDF(another, {"Other"});
    EXPECT_FALSE(sheet->showSheetForWindowWithPath(host.get(), another, ann));
    EXPECT_EQ(sheet->pageDataArray().size(), 3u);
    EXPECT_EQ(sheet->mediaFileName(), QStringLiteral("Letter"));

    // The page controls: 1/3 without a way back, 3/3 without a way on.
    EXPECT_EQ(sheet->pageCounterLabel()->text(), QStringLiteral("1/3"));
    EXPECT_FALSE(sheet->backwardButton()->isEnabled());
    EXPECT_TRUE(sheet->forwardButton()->isEnabled());
    sheet->forwardButton()->click();
    sheet->forwardButton()->click();
    EXPECT_EQ(sheet->pageCounterLabel()->text(), QStringLiteral("3/3"));
    EXPECT_FALSE(sheet->forwardButton()->isEnabled());
    // The third page's date given to all, then the second page's own.
    const QDateTime third(QDate(2024, 3, 7), QTime(10, 0));
    const QDateTime second(QDate(2024, 3, 6), QTime(9, 0));
    sheet->setCurrentPageDate(third);
    sheet->applyDateToAllPages();
    sheet->backwardButton()->click();
    sheet->setCurrentPageDate(second);
    // A transcription cleared in its sheet: the page's own text is stored.
    sheet->pageDataArray()[0]->setTranscription(std::nullopt);

    sheet->mediaCheckBox()->click();
    sheet->eventCheckBox()->click();
    EXPECT_TRUE(sheet->acceptButton()->isEnabled());
    Screenshots::saveLightAndDark(sheet->window(), "print_to_chart_sheet");

    // Accept: the metadata sheet, then the missing-data question (no staff
    // or location chosen), answered Continue.
    sheet->acceptButton()->click();
    ASSERT_TRUE(sheet->metadataPanel());
    EXPECT_EVENTUALLY(sheet->metadataPanel()->window()->isVisible());
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    sheet->metadataPanel()->closeWithCode(1);
    EXPECT_EVENTUALLY(!sheet->window()->isVisible());
    ASSERT_FALSE(alerts->alerts().isEmpty());
    EXPECT_EQ(alerts->alerts().first().messageText, QStringLiteral("Data Missing For History Entry"));

    EXPECT_EVENTUALLY(eventsOf(ann) == 3);
    EXPECT_EVENTUALLY(
        number(QStringLiteral("SELECT count(*) FROM patient_media WHERE patient_id = %1").arg(*ann.rowID))
        == 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT b.file_name FROM patient_media p JOIN metablob m ON m.row_id = "
                                    "p.metablob_id JOIN blob b ON b.row_id = m.file_data_blob_id WHERE "
                                    "p.patient_id = %1")
                         .arg(*ann.rowID)),
              QStringLiteral("Letter.pdf"));
    QStringList noteTexts;
    for (const QString &note : exportedNotesOf(ann)) {
        EXPECT_TRUE(runPDFTool("pdfinfo", {note}).contains(QRegularExpression("Pages:\\s+1\\n")));
        noteTexts << runPDFTool("pdftotext", {note, "-"}).simplified();
    }
    std::sort(noteTexts.begin(), noteTexts.end());
    EXPECT_EQ(noteTexts, texts);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(m.transcription, '|' ORDER BY m.transcription) FROM "
                                    "patient_event e JOIN metablob m ON m.row_id = e.note_metablob_id WHERE "
                                    "e.patient_id = %1")
                         .arg(*ann.rowID))
                  .simplified(),
              texts.join(u'|').simplified());
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT string_agg(DISTINCT to_char(m.event_date, 'YYYY-MM-DD HH24:MI'), ',') "
                              "FROM patient_event e JOIN metablob m ON m.row_id = e.note_metablob_id "
                              "WHERE e.patient_id = %1")
                   .arg(*ann.rowID)),
        QStringLiteral("2024-03-06 09:00,2024-03-07 10:00"));
    // The sheet starts empty next time.
    EXPECT_FALSE(sheet->mediaEnabled());
    EXPECT_FALSE(sheet->eventEnabled());
    EXPECT_TRUE(sheet->pageDataArray().empty());
}

TEST_F(PDFServicesImport, theMissingDataQuestionKeepsTheSheetOnCancelAndItsCheckBoxSilencesIt)
{
    const CorvanPerson bob = storePerson("Bob", "Printout");
    showThreePages(bob, "scan.pdf");
    sheet->eventCheckBox()->click();
    // Cancel with the check box on: nothing imported, the sheet stays, the
    // question is not asked again.
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1, true);
    sheet->reallyAccept();
    EXPECT_TRUE(sheet->window()->isVisible());
    EXPECT_TRUE(preferences.missingDataForHistoryEntryAlertSuppressPreference());
    ASSERT_EQ(alerts->alerts().size(), 1);
    sheet->reallyAccept();
    EXPECT_EQ(alerts->alerts().size(), 1);
    EXPECT_FALSE(sheet->window()->isVisible());
    EXPECT_EVENTUALLY(eventsOf(bob) == 3);
}

TEST_F(PDFServicesImport, pageImportsThatFailInPartAreCountedInOneAlert)
{
    const CorvanPerson cleo = storePerson("Cleo", "Printout");
    preferences.setMissingDataForHistoryEntryAlertSuppressPreference(true);
    // The server refuses the note of the second page, as a damaged row
    // would be.
    ASSERT_TRUE(other->exec(
        QStringLiteral("CREATE FUNCTION refuse_note() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF NEW.transcription = 'refused page' THEN RAISE EXCEPTION 'note refused'; END IF; "
                       "RETURN NEW; END $$; "
                       "CREATE TRIGGER refuse_note BEFORE INSERT OR UPDATE ON metablob FOR EACH ROW EXECUTE "
                       "FUNCTION refuse_note()")));
    showThreePages(cleo, "three.pdf");
    sheet->pageDataArray()[1]->setTranscription(QStringLiteral("refused page"));
    sheet->eventCheckBox()->click();
    // The media store says that the page's upload failed; the sheet then
    // counts the pages once all have ended.
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    sheet->reallyAccept();
    EXPECT_FALSE(sheet->window()->isVisible());
    EXPECT_EVENTUALLY(std::any_of(alerts->alerts().cbegin(), alerts->alerts().cend(), [](const auto &alert) {
        return alert.messageText == QStringLiteral("Failed To Load Files");
    }));
    const auto failure =
        std::find_if(alerts->alerts().cbegin(), alerts->alerts().cend(), [](const auto &alert) {
            return alert.messageText == QStringLiteral("Failed To Load Files");
        });
    EXPECT_EQ(
        failure->informativeText,
        QStringLiteral("A total of 2 files out of 3 were uploaded. Verify which files failed to upload and "
                       "try again if necessary."));
    EXPECT_EQ(eventsOf(cleo), 2);
    // The store's own alert names the document of the page that failed.
    const auto refused =
        std::find_if(alerts->alerts().cbegin(), alerts->alerts().cend(), [](const auto &alert) {
            return alert.messageText == QStringLiteral("Execution Error");
        });
    ASSERT_NE(refused, alerts->alerts().cend());
    EXPECT_EQ(
        refused->informativeText,
        QStringLiteral("The file 'three.pdf' failed to upload to the database. Verify that the database "
                       "connection is valid and try again."));
    // One count for the whole document, after its last page.
    EXPECT_EQ(std::count_if(alerts->alerts().cbegin(), alerts->alerts().cend(),
                            [](const auto &alert) {
                                return alert.messageText == QStringLiteral("Failed To Load Files");
                            }),
              1);
    ASSERT_TRUE(other->exec(QStringLiteral("DROP TRIGGER refuse_note ON metablob")));
}

TEST_F(PDFServicesImport, filesThatAreNoPDFAreRefusedAndANameWithoutAChartCannotBeAccepted)
{
    EXPECT_FALSE(sheet->showSheetForWindow(host.get(), QUrl(), std::nullopt));
    EXPECT_TRUE(alerts->alerts().isEmpty());
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(sheet->showSheetForWindowWithPath(host.get(), files.filePath("letter.docx"), std::nullopt));
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().first().messageText, QStringLiteral("Incompatible File"));
    EXPECT_FALSE(sheet->window()->isVisible());

    // A damaged file with the right name: no document, nothing to accept.
    const QString damaged = files.filePath("damaged.PDF");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 not really");
    file.close();
    ASSERT_TRUE(sheet->showSheetForWindowWithPath(host.get(), damaged, std::nullopt));
    EXPECT_FALSE(sheet->currentDocument());
    sheet->mediaCheckBox()->click();
    EXPECT_FALSE(sheet->canAccept());
    EXPECT_EQ(sheet->pageCounterLabel()->text(), QString());
}

TEST_F(PDFServicesImport, theProposedNameIsReplacedByWhatIsTypedNotAddedTo)
{
    // A page layout saved to the chart arrives as "New File.pdf".
    const CorvanPerson ann = storePerson("Ann", "Layout");
    showThreePages(ann, "New File.pdf");
    QLineEdit *field = sheet->mediaFileNameField();
    EXPECT_EQ(field->text(), QStringLiteral("New File"));
    sheet->window()->activateWindow();
    QApplication::setActiveWindow(sheet->window());

    // Ticking the media option puts the cursor into the name, selected.
    sheet->mediaCheckBox()->click();
    QTest::keyClicks(field, QStringLiteral("Mise en page"));
    EXPECT_EQ(sheet->mediaFileName(), QStringLiteral("Mise en page"));

    // Back to the proposal, then a click into the field: still replaced.
    field->setText(QStringLiteral("New File"));
    sheet->eventCheckBox()->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() / 2));
    CORVAN_TRY_VERIFY(field->hasSelectedText());
    QTest::keyClicks(field, QStringLiteral("Plan"));
    EXPECT_EQ(sheet->mediaFileName(), QStringLiteral("Plan"));

    // Text of the person's own is left as it is: a click places the cursor
    // (a click apart from the last, not a double click).
    sheet->eventCheckBox()->setFocus(Qt::TabFocusReason);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() / 2));
    QCoreApplication::processEvents();
    QTest::keyClicks(field, QStringLiteral(" B"));
    EXPECT_EQ(sheet->mediaFileName(), QStringLiteral("Plan B"));
}
