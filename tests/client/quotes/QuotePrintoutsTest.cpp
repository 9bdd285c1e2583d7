// The quote printouts of both quote lists on the server: the print options
// choose between the totals alone and every charge's lines, the quote
// merged is the one selected at that answer, and the saved file is
// attached to that quote whatever is selected when Save is answered;
// cancelling the save attaches nothing; the office list's creator filter
// and its title, which follows the staff member's row.

#include "DocumentFixtures.h"
#include "FixedTaxRates.h"
#include "QtTestWaits.h"
#include "QuoteScreensServerTest.h"
#include "ScriptedAlertPresenter.h"

#include "blobs/BlobManager.h"
#include "quotes/OfficeQuoteTableViewController.h"
#include "quotes/PatientQuoteTableViewController.h"
#include "quotes/QuotePrintout.h"
#include "uipreview/PreviewPanel.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace QuotePrintoutsTests {

using namespace DocumentFixtures;

// Each test starts with two quotes of one patient, a charge on each, a Word template on disk and a
// file opener that only records paths. The two charges give different totals, so a printout made
// from the wrong quote shows in its text.
class QuotePrintoutsTest : public QuoteScreensServerTest
{
protected:
    void SetUp() override
    {
        // Blobs of this process's database are cached in a folder of its
        // own: a cache of an earlier run would name blobs this one lacks.
        ASSERT_TRUE(cache.isValid());
        // Set before the base class connects and publishes the source, so that whatever looks up
        // the cache folder from then on finds the temporary one.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        QuoteScreensServerTest::SetUp();
        source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.QuotePrintoutsTest"),
                                                           QStringLiteral("I-1"), QStringLiteral("D-1"));
        ASSERT_TRUE(folder.isValid());
        // Printouts are handed to this recorder instead of a desktop program. printAndSave() later
        // reads the saved document from the path recorded here. The lambda holds this fixture, so
        // it has to be taken out again in TearDown().
        PreviewPanel::setFileOpener([this](const QUrl &url) {
            opened.append(url.toLocalFile());
            return true;
        });
        first = quote();
        // Two units at 100.00 less 10.00 make 180.00; 13 percent tax adds 23.40, which gives the
        // 203.40 the tests look for. The second tax rate is NULL and adds nothing.
        charge(first, QStringLiteral("100.00, 10.00, 13, NULL, 2, 30, 1, 1, NULL"));
        second = quote();
        charge(second, QStringLiteral("50.00, NULL, NULL, NULL, 1, 15, 1, 1, NULL"));
        // The field takes the patient's last name from the person the base class inserts, so a
        // merged text begins with "Quote for" and that name.
        const QString templateBody =
            paragraph(textRun(QStringLiteral("Quote for ")) + simpleField(QStringLiteral("patient_nameLast")))
            + table({{QStringLiteral("a"), QStringLiteral("b")}});
        templatePath = folder.filePath(QStringLiteral("Quote.docx"));
        ASSERT_TRUE(writeDocx(templatePath, templateBody));
    }
    void TearDown() override
    {
        // The opener goes first: it writes to a member of this fixture, which is destroyed after
        // the test.
        PreviewPanel::setFileOpener({});
        QuoteScreensServerTest::TearDown();
    }

    QString attachedNames(qint32 quoteID)
    {
        // The names come joined by commas, and no attachment gives an empty text. Splitting an
        // empty text still yields one (empty) entry, so a count of one proves an attachment only
        // after the text was seen to be non-empty.
        return database().scalar(
            QStringLiteral("SELECT coalesce(string_agg(b.file_name, ',' ORDER BY b.file_name), '') "
                           "FROM quote_attachment a JOIN metablob m ON m.row_id = a.metablob_id "
                           "JOIN blob b ON b.row_id = m.file_data_blob_id WHERE a.quote_id = %1")
                .arg(quoteID));
    }

    // The patient's quote list with the first quote selected.
    std::unique_ptr<PatientQuoteTableViewController> patientListOnFirst()
    {
        std::unique_ptr<PatientQuoteTableViewController> patient(create<PatientQuoteTableViewController>());
        patient->view()->resize(1100, 500);
        patient->view()->show();
        CorvanPerson person;
        person.rowID = patientID;
        patient->setCurrentPerson(person);
        // Both quotes must be loaded before one can be selected by its row ID. EXPECT is used
        // because a gtest ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return patient->items().size() == 2; }, 15000));
        patient->selectItemsWithRowIDs({first}, false);
        return patient;
    }
    // Prints with the answer to the options, moves the selection to the
    // other quote while the merge runs, and saves: the merged text.
    QString printAndSave(QuotePrintout *printout, KRTableViewController &list, int answer)
    {
        // The clicked quote carries its row ID alone, and it is the first quote whatever the list
        // shows as selected.
        CorvanQuote clicked;
        clicked.rowID = first;
        ScriptedAlertPresenter alerts;
        // Answers are used in the order the alerts appear: the print options first, then the
        // question whether to save. The texts checked at the end confirm that order.
        alerts.answerNext(answer);
        alerts.answerNext(AlertPresenter::FirstButtonReturn); // Save
        // Both spies exist before the merge starts, so a signal sent early is not missed.
        QSignalSpy merged(printout, &QuotePrintout::printoutMerged);
        QSignalSpy imported(printout, &QuotePrintout::attachmentImportStarted);
        printout->templatePrintout()->continueWithFile(
            QUrl::fromLocalFile(templatePath), QStringLiteral("en"),
            QuotePrintout::merge(clicked, false, source().queriesInstance()));
        // A quick merge may be over before the first look at isProcessing(), so a merge already
        // reported counts as started too.
        if (!QTest::qWaitFor([&] { return printout->isProcessing() || !merged.isEmpty(); }, 10000)) {
            ADD_FAILURE() << "the printout did not start";
            return {};
        }
        // From here the list's selection and the quote being printed differ; code that asked the
        // list again at the save would attach the file to the second quote.
        list.selectItemsWithRowIDs({second}, false);
        // Exactly one opened file is required, so a test that prints twice has to empty the
        // recorded paths in between.
        if (!QTest::qWaitFor([&] { return imported.size() == 1; }, 30000) || opened.size() != 1) {
            ADD_FAILURE() << "no printout was saved: " << opened.join(u',').toStdString();
            return {};
        }
        EXPECT_EQ(alerts.alerts().size(), qsizetype(2));
        EXPECT_EQ(alerts.alerts().value(0).messageText, QStringLiteral("Print Options"));
        EXPECT_EQ(alerts.alerts().value(1).messageText, QStringLiteral("Save Attachment"));
        // The second argument of either signal is the quote's row ID; both must still name the
        // first quote after the selection moved.
        EXPECT_EQ(merged.first().at(1).toInt(), first);
        EXPECT_EQ(imported.first().at(1).toInt(), first);
        const ReadDocument read = readDocument(opened.first());
        EXPECT_TRUE(read.wellFormed) << read.problems.join(u'\n').toStdString();
        return read.text;
    }

    ScopedTaxRates rates {Decimal(13), Decimal(5)};
    QTemporaryDir cache;
    QTemporaryDir folder;
    QString templatePath;
    // Local paths given to the replaced file opener, in the order they were opened.
    QStringList opened;
    qint32 first = 0;
    qint32 second = 0;
};

TEST_F(QuotePrintoutsTest, eitherListPrintsTheQuoteChosenAtTheAnswerAndAttachesTheSavedFileToIt)
{
    // The office list prints the totals alone; the patient list every
    // charge's unit charge, rebate and units.
    {
        // The block ends the office list before the patient list is created, so the two lists do
        // not answer each other's changes.
        std::unique_ptr<OfficeQuoteTableViewController> office(create<OfficeQuoteTableViewController>());
        office->view()->resize(1100, 500);
        office->view()->show();
        office->setFetchAllQuotes(true);
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(office->items().size(), qsizetype(2), 15000);
        office->selectItemsWithRowIDs({first}, false);
        const QString text =
            printAndSave(office->quotePrintout(), *office, AlertPresenter::FirstButtonReturn); // No Details
        // The first quote's charge, its total alone: no unit charge.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Quote for Lind"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("$203.40"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("$100.00"))) << text.toStdString();
        // The signal awaited in printAndSave() only tells that the import started; the rows appear
        // later and are polled for. Once the text is non-empty, the count below is meaningful.
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(!attachedNames(first).isEmpty(), 20000);
        EXPECT_EQ(attachedNames(first).split(u',').size(), qsizetype(1));
        EXPECT_EQ(attachedNames(second), QString());
    }
    opened.clear();
    {
        const std::unique_ptr<PatientQuoteTableViewController> patient = patientListOnFirst();
        EXPECT_FALSE(patient->quotePrintout()->button()->isEnabled()) << "no template, nothing to print";
        // The button after the first one selects every charge's lines.
        const QString text =
            printAndSave(patient->quotePrintout(), *patient, AlertPresenter::FirstButtonReturn + 1);
        // Unit charge, rebate, units and total of the same charge: (100.00 - 10.00) x 2 plus 13
        // percent.
        EXPECT_TRUE(text.contains(QStringLiteral("$100.00 | $10.00 | 2 | $203.40"))) << text.toStdString();
        // One file is already attached from the office list's printout, so the second one makes
        // two.
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(attachedNames(first).split(u',').size(), qsizetype(2), 20000);
        EXPECT_EQ(attachedNames(second), QString());
    }
}

TEST_F(QuotePrintoutsTest, cancellingTheSaveAttachesNothing)
{
    const std::unique_ptr<PatientQuoteTableViewController> patient = patientListOnFirst();
    ScriptedAlertPresenter alerts;
    // The call without a quote must use up neither answer. Had it asked for the print options, the
    // later count of two alerts would not hold.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Cancel
    QSignalSpy merged(patient->quotePrintout(), &QuotePrintout::printoutMerged);
    patient->quotePrintout()->templatePrintout()->continueWithFile(
        QUrl::fromLocalFile(templatePath), QStringLiteral("en"),
        QuotePrintout::merge(CorvanQuote(), false, nullptr));
    // No merge without a quote: continueWithFile refuses an empty one.
    EXPECT_FALSE(patient->quotePrintout()->isProcessing());
    patient->quotePrintout()->templatePrintout()->continueWithFile(
        QUrl::fromLocalFile(templatePath), QStringLiteral("en"),
        QuotePrintout::merge(*patient->onlySelectedQuote(), false, source().queriesInstance()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return merged.size() == 1; }, 30000));
    CORVAN_TRY_COMPARE(alerts.alerts().size(), qsizetype(2));
    // An attachment that must not appear cannot be waited for, so the event loop runs a little
    // longer to let a wrongly started import show itself.
    QTest::qWait(200);
    EXPECT_EQ(attachedNames(first), QString());
    // The merged document is opened even though its save was cancelled; only the attachment is
    // left out.
    EXPECT_EQ(opened.size(), qsizetype(1));
}

TEST_F(QuotePrintoutsTest, theCreatorFilterShowsTheQuotesOfTheChosenStaffMemberAndSaysWho)
{
    // The inserts name no creator, so the value the server filled in is read back instead of
    // assumed.
    const QString creator =
        database().scalar(QStringLiteral("SELECT created_by FROM quote WHERE row_id = %1").arg(first));
    ASSERT_FALSE(creator.isEmpty());
    std::unique_ptr<OfficeQuoteTableViewController> office(create<OfficeQuoteTableViewController>());
    office->view()->show();
    office->setFetchAllQuotes(true);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(office->items().size(), qsizetype(2), 15000);
    EXPECT_EQ(office->createdByStaffButton()->text(), QStringLiteral("Created By"));
    CorvanStaff staff;
    staff.rowID = doctorID;
    // The row ID is a real staff member's, but no quote was created under this user name. An empty
    // list therefore shows that the filter compares user names, while the title further down comes
    // from the row ID.
    staff.userName = QStringLiteral("someone_else");
    office->setCreatedByStaff(staff);
    CORVAN_TRY_COMPARE(office->visibleItems().size(), qsizetype(0));
    staff.userName = creator;
    office->setCreatedByStaff(staff);
    CORVAN_TRY_COMPARE(office->visibleItems().size(), qsizetype(2));
    CORVAN_TRY_COMPARE(office->createdByStaffButton()->text(), QStringLiteral("Created By: Dr Berg"));
    // The label follows the staff member's row.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE staff SET label = 'Dr Bo Berg' WHERE row_id = %1").arg(doctorID)));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(office->createdByStaffButton()->text(),
                                    QStringLiteral("Created By: Dr Bo Berg"), 15000);
    office->setCreatedByStaff(std::nullopt);
    EXPECT_EQ(office->createdByStaffButton()->text(), QStringLiteral("Created By"));
}

} // namespace QuotePrintoutsTests
