// The ledgers' printouts and file drops on the server: the receipt is
// offered for the one selected payment or credit and, once the word
// processor has let go of the merged file, kept as its attachment; the
// invoice holds the selected rows or else every shown row; the office
// ledger prints the shown rows with their totals; files dropped on a row of
// either ledger are attached to its transaction, and only there.

#include "BillingScreensServerTest.h"
#include "DocumentFixtures.h"
#include "QtTestWaits.h"
#include "ScriptedAlertPresenter.h"

#include "billing/screens/LedgerFileDropDataSource.h"
#include "billing/screens/OfficeBillingTableViewController.h"
#include "billing/screens/PatientBillingTableViewController.h"
#include "blobs/BlobManager.h"
#include "officefiles/OfficeFilesLeafViewController.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "support/PropertyList.h"
#include "uilists/KRTableView.h"
#include "uipreview/PreviewPanel.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <memory>

namespace LedgerPrintsAndDropsTests {

using namespace DocumentFixtures;

// Shared stage for the tests below. SetUp stores one charge, one payment and one credit for the
// same patient, and each test then opens the patient ledger, the office ledger or both. Printouts
// are not shown to anyone: the replaced file opener notes their paths in `opened`, and printed()
// reads the document back from there.
class LedgerPrintsAndDropsTest : public BillingScreensServerTest
{
protected:
    void SetUp() override
    {
        // Blobs of this process's database are cached in a folder of its
        // own: a cache of an earlier run would name blobs this one lacks.
        ASSERT_TRUE(cache.isValid());
        // Set before the base class's SetUp, so that whatever it starts already sees the private
        // cache folder.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        BillingScreensServerTest::SetUp();
        source().blobManagerInstance()->setCacheIdentifier(
            QStringLiteral("com.corvan.LedgerPrintsAndDropsTest"), QStringLiteral("I-1"),
            QStringLiteral("D-1"));
        ASSERT_TRUE(folder.isValid());
        // The three rows have different dates, so a date found in a printed text tells which row
        // was printed. The payment and the credit carry negative amounts, the charge a positive
        // one. The word 'goodwill' stands on the credit alone, which lets a search single it out.
        fee = transaction(QStringLiteral("'2024-05-02', 40.00, 2.00, 0, 2, 1, NULL, 'Crown', NULL, NULL"));
        payment = transaction(QStringLiteral("'2024-05-03', -30.00, 0, 0, 1, 6, NULL, NULL, NULL, NULL"));
        credit =
            transaction(QStringLiteral("'2024-05-04', -5.00, 0, 0, 1, 50, NULL, NULL, NULL, 'goodwill'"));
        // Takes the place of launching a word processor: the path is recorded and true reports the
        // file as opened. The lambda holds `this`, so it must not outlive the fixture.
        PreviewPanel::setFileOpener([this](const QUrl &url) {
            opened.append(url.toLocalFile());
            return true;
        });
    }
    // The order matters. The opener goes first because it points at this object, then the ledgers,
    // and only then the base class's part. Left to the destructor, the ledgers would still exist
    // while the base class tears down what they were built on.
    void TearDown() override
    {
        PreviewPanel::setFileOpener({});
        ledger.reset();
        office.reset();
        BillingScreensServerTest::TearDown();
    }

    // Opens the patient's ledger and waits until the three rows of SetUp have arrived, since they
    // load after setCurrentPerson() returns. Tests can select rows as soon as this is done.
    void showPatientLedger()
    {
        ledger.reset(create<PatientBillingTableViewController>());
        follow(ledger.get());
        ledger->view()->resize(1100, 400);
        ledger->view()->show();
        CorvanPerson patient;
        patient.rowID = patientID;
        ledger->setCurrentPerson(patient);
        CORVAN_TRY_COMPARE(ledger->items().size(), qsizetype(3));
    }
    // The range of 1 to 31 May 2024 takes in all three rows, dated 2 to 4 May, so the office
    // ledger must reach the same count of three as the patient's.
    void showOfficeLedger()
    {
        office.reset(create<OfficeBillingTableViewController>());
        follow(office.get());
        office->view()->resize(1100, 400);
        office->view()->show();
        office->setStartDate(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        office->setEndDate(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
        CORVAN_TRY_COMPARE(office->items().size(), qsizetype(3));
    }
    QString docx(const QString &name, const QString &body)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(writeDocx(path, body));
        return path;
    }
    // Writes a small file whose content is its own name. The checks are EXPECT rather than ASSERT
    // because ASSERT cannot be used in a function that returns a value. The QFile closes when it
    // goes out of scope, so the content is on disk for the caller.
    QString file(const QString &name)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(name.toUtf8());
        return path;
    }
    // The text of the one document the printout opened.
    QString printed(QSignalSpy &finished)
    {
        // Waits up to 30 seconds for exactly one finished signal and then wants exactly one opened
        // path. The caller must therefore create the spy before starting the printout and clear
        // `opened` if an earlier one was recorded. On failure the empty text is returned after the
        // failure has been noted.
        if (!QTest::qWaitFor([&] { return finished.size() == 1; }, 30000) || opened.size() != 1) {
            ADD_FAILURE() << "no printout came: " << opened.join(u',').toStdString();
            return {};
        }
        const ReadDocument read = readDocument(opened.first());
        EXPECT_TRUE(read.wellFormed) << read.problems.join(u'\n').toStdString();
        return read.text;
    }
    // The IDs in the order the list reports its selection. A row without an ID yet shows up as -1,
    // so it still counts and cannot be mistaken for a stored row.
    static QList<qint64> selectedIDs(KRTableViewController &list)
    {
        QList<qint64> ids;
        for (const auto &object : list.selectedDataObjects())
            ids << object->rowID().value_or(-1);
        return ids;
    }
    // Position of a transaction among the rows as now arranged, which is what a model index needs;
    // it changes with sorting and searching. Gives -1 when the row is not shown.
    int tableRowOf(KRTableViewController &list, qint32 id) const
    {
        const auto shown = list.controllerArrangedObjects();
        for (int at = 0; at < shown.size(); ++at)
            if (shown[at]->rowID() == id)
                return at;
        return -1;
    }

    QTemporaryDir cache;
    QTemporaryDir folder;
    // Local paths handed to the file opener, oldest first. Tests that print more than once clear
    // it before each printout.
    QStringList opened;
    qint32 fee = 0, payment = 0, credit = 0;
    std::unique_ptr<PatientBillingTableViewController> ledger;
    std::unique_ptr<OfficeBillingTableViewController> office;
};

TEST_F(LedgerPrintsAndDropsTest, theReceiptIsOfferedForOnePaymentOrCreditAndTheInvoiceForTheRowsShown)
{
    showPatientLedger();
    struct Case
    {
        const char *what;
        QList<qint64> selected;
        bool receipt;
        bool invoice;
    };
    // A receipt needs exactly one selected row, and that row must not be a charge. The last case
    // selects a payment and a credit, each good for a receipt alone, to show that two together
    // withdraw it while the invoice stays available.
    const Case cases[] = {
        {"nothing selected", {}, false, true},
        {"a payment", {payment}, true, true},
        {"a credit", {credit}, true, true},
        {"a charge", {fee}, false, true},
        {"two payments", {payment, credit}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ledger->selectItemsWithRowIDs(c.selected, false);
        CORVAN_TRY_COMPARE(selectedIDs(*ledger).size(), c.selected.size());
        EXPECT_EQ(ledger->canMergeTransactionFile(), c.receipt);
        EXPECT_EQ(ledger->transactionMenu()->isEnabled(), c.receipt);
        EXPECT_EQ(ledger->invoiceMenu()->isEnabled(), c.invoice);
    }
    // A search that hides every row leaves nothing to invoice.
    ledger->selectItemsWithRowIDs({}, false);
    ledger->setPredicateSearchString(QStringLiteral("no such row"));
    CORVAN_TRY_VERIFY(ledger->controllerArrangedObjects().isEmpty());
    EXPECT_FALSE(ledger->invoiceMenu()->isEnabled());
    // The rows must be back before the invoice cases, as the first of them selects nothing and
    // expects all three dates.
    ledger->setPredicateSearchString(QString());
    CORVAN_TRY_COMPARE(ledger->controllerArrangedObjects().size(), qsizetype(3));

    // The invoice: the selected rows, else all shown ones.
    const QString invoice =
        docx(QStringLiteral("Invoice.docx"), paragraph(simpleField(QStringLiteral("patient_nameLast")))
                                                 + table({{QStringLiteral("x")}, {QStringLiteral("y")}}));
    const struct
    {
        const char *what;
        QList<qint64> selected;
        QStringList present;
        QStringList absent;
    } invoices[] = {
        {"none selected: every row", {}, {"May 2, 2024", "May 3, 2024", "May 4, 2024"}, {}},
        {"the selected rows only", {fee, credit}, {"May 2, 2024", "May 4, 2024"}, {"May 3, 2024"}},
    };
    for (const auto &c : invoices) {
        SCOPED_TRACE(c.what);
        // printed() accepts only one recorded path, so the document of the previous case has to be
        // forgotten first.
        opened.clear();
        ledger->selectItemsWithRowIDs(c.selected, false);
        CORVAN_TRY_COMPARE(selectedIDs(*ledger).size(), c.selected.size());
        // Created before the printout starts, since a spy counts only signals sent during its own
        // lifetime.
        QSignalSpy finished(ledger.get(), &PatientBillingTableViewController::printoutFinished);
        ledger->generateInvoicePrintoutWithFile(QUrl::fromLocalFile(invoice), QStringLiteral("en"));
        const QString text = printed(finished);
        // The template's first paragraph is the patient's last name alone, so the merged text has
        // to begin with it and a line break.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Lind\n"))) << text.toStdString();
        for (const QString &word : c.present)
            EXPECT_TRUE(text.contains(word)) << text.toStdString();
        for (const QString &word : c.absent)
            EXPECT_FALSE(text.contains(word)) << text.toStdString();
    }
    // Without a payment or credit selected, or without a file, no receipt.
    ledger->selectItemsWithRowIDs({fee}, false);
    // Compares the IDs and not just their number: going from the charge to the payment leaves one
    // row selected both times, and a count would not show that the change has happened.
    CORVAN_TRY_COMPARE(selectedIDs(*ledger), QList<qint64>({fee}));
    // Each of the two calls lacks one condition: first a file but a charge selected, then a
    // payment selected but an empty URL. A printout that does start reports itself as processing
    // as soon as the call returns, so one check right after both is enough.
    ledger->generateTransactionPrintoutWithFile(QUrl::fromLocalFile(invoice), QStringLiteral("en"));
    ledger->selectItemsWithRowIDs({payment}, false);
    CORVAN_TRY_COMPARE(selectedIDs(*ledger), QList<qint64>({payment}));
    ledger->generateTransactionPrintoutWithFile(QUrl(), QStringLiteral("en"));
    EXPECT_FALSE(ledger->isProcessingPrintout());
}

TEST_F(LedgerPrintsAndDropsTest, aSavedReceiptIsAttachedToItsPaymentOnceTheWordProcessorHasLetGo)
{
    showPatientLedger();
    ledger->selectItemsWithRowIDs({payment}, false);
    CORVAN_TRY_COMPARE(selectedIDs(*ledger), QList<qint64>({payment}));
    // A copy, taken while the payment is the only selected row. saveMergedReceipt() is given the
    // transaction itself, so later changes of the selection do not matter to it.
    const CorvanPatientTransaction paid = *ledger->onlySelectedPatientTransaction();

    // The word processor still holds the edited file: nothing is read
    // until the user has closed it.
    const QString edited = file(QStringLiteral("edited.docx"));
    // The path comes from the controller's own function, so the test does not repeat the naming
    // rule for lock files. The block below only creates the file: closing it leaves it on disk,
    // and it keeps standing for an open document until it is removed.
    const QString lock = OfficeFilesLeafViewController::officeLockFilePathForFile(edited);
    {
        QFile held(lock);
        ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    }
    {
        ScriptedAlertPresenter alerts;
        // Answers are used up in order. The first asks for another try, which meets the same lock
        // and raises a second alert; the second gives up. Hence two alerts in all and no
        // attachment.
        alerts.answerNext(AlertPresenter::FirstButtonReturn); // Try Again, still open
        alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Cancel
        ledger->saveMergedReceipt(edited, paid);
        CORVAN_TRY_COMPARE(alerts.alerts().size(), qsizetype(2));
        EXPECT_TRUE(alerts.alerts()[0].informativeText.contains(QStringLiteral("edited.docx")));
    }
    EXPECT_EQ(attachedNames(payment), QString());
    QFile::remove(lock);
    // The same call with the lock gone. It attaches the file with no answer prepared, and the long
    // wait allows for the storing that goes on after the call returns.
    ledger->saveMergedReceipt(edited, paid);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(attachedNames(payment), QStringLiteral("edited.docx"), 20000);

    // The whole way: the receipt merged, opened, saved as the payment's
    // attachment, even when the user has moved to the charge meanwhile.
    const QString receipt =
        docx(QStringLiteral("Receipt.docx"), paragraph(textRun(QStringLiteral("Received from "))
                                                       + simpleField(QStringLiteral("patient_nameLast"))));
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Save
    QSignalSpy finished(ledger.get(), &PatientBillingTableViewController::printoutFinished);
    ledger->generateTransactionPrintoutWithFile(QUrl::fromLocalFile(receipt), QStringLiteral("en"));
    EXPECT_TRUE(ledger->isProcessingPrintout());
    // Moves the selection while the merge is still running. The receipt must stay with the payment
    // it was started for, which the last check confirms by finding nothing on the charge.
    ledger->selectItemsWithRowIDs({fee}, false);
    EXPECT_EQ(printed(finished), QStringLiteral("Received from Lind"));
    EXPECT_FALSE(ledger->isProcessingPrintout());
    CORVAN_TRY_COMPARE(alerts.alerts().size(), qsizetype(1));
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("Save Attachment"));
    // The merged file's name is not known in advance, so it is taken from the path that was
    // opened. Both lists are sorted because the order of the attachments is not part of the test.
    QStringList expected {QStringLiteral("edited.docx"), QFileInfo(opened.first()).fileName()};
    expected.sort();
    // A lambda, so that each round of the wait below asks the database again instead of comparing
    // one early answer.
    const auto names = [&] {
        QStringList attached = attachedNames(payment).split(u',');
        attached.sort();
        return attached;
    };
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(names(), expected, 20000);
    EXPECT_EQ(attachedNames(fee), QString());
}

TEST_F(LedgerPrintsAndDropsTest, theOfficeLedgerPrintsTheShownRowsWithTheirTotals)
{
    showOfficeLedger();
    // The two totals are paragraphs of their own ahead of the table, so they become the first and
    // second line of the printed text, read below as lines[0] and lines[1].
    const QString ledgerTemplate =
        docx(QStringLiteral("Ledger.docx"), paragraph(simpleField(QStringLiteral("totalBilled")))
                                                + paragraph(simpleField(QStringLiteral("totalReceived")))
                                                + table({{QStringLiteral("x")}, {QStringLiteral("y")}}));
    const struct
    {
        const char *what;
        QString search;
        qsizetype shown;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"every row", QString(), 3, {"May 2, 2024", "May 3, 2024", "May 4, 2024"}, {}},
        {"a search shows the credit alone", QStringLiteral("goodwill"), 1, {"May 4, 2024"}, {"May 2, 2024"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        office->setPredicateSearchString(c.search);
        CORVAN_TRY_COMPARE(office->controllerArrangedObjects().size(), c.shown);
        QSignalSpy finished(office.get(), &OfficeBillingTableViewController::printoutFinished);
        office->generatePrintoutWithFile(QUrl::fromLocalFile(ledgerTemplate), QStringLiteral("en"));
        // What was shown at the click, whatever is searched by the time the
        // merge runs.
        office->setPredicateSearchString(QStringLiteral("no such row"));
        const QString text = printed(finished);
        const QStringList lines = text.split(u'\n');
        // Must stop the test here, as the two lines are accessed by index further down.
        ASSERT_GE(lines.size(), 2) << text.toStdString();
        for (const QString &word : c.present)
            EXPECT_TRUE(text.contains(word)) << text.toStdString();
        for (const QString &word : c.absent)
            EXPECT_FALSE(text.contains(word)) << text.toStdString();
        // Puts back the search used at the click before the totals are read, so that paper and
        // screen are compared over the same rows. In the second case that is the credit alone.
        office->setPredicateSearchString(c.search);
        CORVAN_TRY_COMPARE(office->controllerArrangedObjects().size(), c.shown);
        EXPECT_EQ(lines[0], office->totalBilled().toString()) << text.toStdString();
        EXPECT_EQ(lines[1], office->totalReceived().toString()) << text.toStdString();
    }
}

// The office ledger's printout menu: the office's ledger templates, then a
// separator and Export Table Data last, also once a template arrives.
TEST_F(LedgerPrintsAndDropsTest, theOfficeLedgerMenuListsItsTemplatesThenExportTableData)
{
    OfficeFilesTemplatesManager &templates = OfficeFilesTemplatesManager::sharedInstance();
    // Clears the template reference and every file node not flagged as a system one; IS NOT TRUE
    // also catches nodes whose flag is NULL. No earlier template can then appear in the menu.
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE practice_data SET templates_plist_blob_id = NULL;"
                                       "DELETE FROM office_file_node WHERE system_flag IS NOT TRUE")));
    templates.setClientVersion(QStringLiteral("7.2"));
    follow(&templates);
    // A catalogue without templates, for the same version as the one given to the manager. The
    // wait below holds the test until the manager has taken it in and wants no newer one.
    const QVariantMap catalogue {{QStringLiteral("default_max_application_version"), QStringLiteral("7.2")},
                                 {QStringLiteral("templates"), QVariantList()}};
    const qint32 plist = storedBlob(*PropertyList::serialize(catalogue, PropertyList::Format::Xml),
                                    QStringLiteral("templates.plist"));
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE practice_data SET templates_plist_blob_id = %1").arg(plist)));
    CORVAN_TRY_VERIFY(!templates.currentPListURL().isEmpty() && !templates.currentPListNeedsUpdating());
    const qint64 folderID = database()
                                .scalar(QStringLiteral("SELECT row_id FROM office_file_node "
                                                       "WHERE label = '$Ledger_Templates$'"))
                                .toLongLong();
    // A missing folder gives an empty result, which converts to 0 and is caught here before it
    // could be used as a parent.
    ASSERT_GT(folderID, 0);

    showOfficeLedger();
    QMenu *menu = office->printoutButton()->menu();
    ASSERT_TRUE(menu);
    // Reads the menu afresh at each call, with "-" for a separator. The QMenu pointer is kept, so
    // the test relies on the same menu being refilled when templates change.
    const auto titles = [menu] {
        QStringList shown;
        for (const QAction *item : menu->actions())
            shown << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return shown;
    };
    // No template yet: the export item ends the menu.
    EXPECT_EQ(titles().last(), QStringLiteral("Export Table Data")) << titles().join(u'|').toStdString();
    EXPECT_EQ(menu->actions().last(), office->exportAction());

    // A template another workstation files in the ledger folder.
    const QString metablob = database().scalar(
        QStringLiteral(
            "INSERT INTO metablob (file_data_blob_id, language_code) VALUES (%1, 'en') RETURNING row_id")
            .arg(storedBlob(QByteArrayLiteral("ledger"), QStringLiteral("Ledger.docx"))));
    // Written straight to the database while the ledger is already open. Nothing in the test tells
    // the ledger, so the new entry must reach the menu through the change being noticed.
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO office_file_node (node_type, parent_node_id, "
                                               "metablob_id) VALUES (2, %1, %2)")
                                    .arg(folderID)
                                    .arg(metablob)));
    CORVAN_TRY_VERIFY(titles().contains(QStringLiteral("Ledger.docx")));
    const QStringList shown = titles();
    ASSERT_GE(shown.size(), 3) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown.first(), QStringLiteral("Ledger.docx")) << shown.join(u'|').toStdString();
    // With the template filed, the menu reads from the end: export item, separator, templates. The
    // count of one further down shows that refilling the menu did not add the export item a second
    // time.
    EXPECT_EQ(shown.at(shown.size() - 2), QStringLiteral("-")) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown.last(), QStringLiteral("Export Table Data")) << shown.join(u'|').toStdString();
    EXPECT_EQ(menu->actions().last(), office->exportAction());
    EXPECT_EQ(shown.count(QStringLiteral("Export Table Data")), 1);
}

TEST_F(LedgerPrintsAndDropsTest, filesDroppedOnARowOfEitherLedgerAreAttachedToItsTransactionOnly)
{
    showPatientLedger();
    showOfficeLedger();
    const QString scan = file(QStringLiteral("scan.txt"));
    // The caller owns the data, since a model's dropMimeData() only reads it.
    const auto mime = [](const QList<QUrl> &urls) {
        auto *data = new QMimeData;
        data->setUrls(urls);
        return std::unique_ptr<QMimeData>(data);
    };
    struct Case
    {
        const char *what;
        KRTableViewController *list;
        qint32 onRow; // 0: between rows
        QList<QUrl> urls;
        bool rightGranted;
        bool taken;
    };
    const QList<QUrl> local {QUrl::fromLocalFile(scan)};
    // The first three cases each break one condition: a target row, a local file, the right to the
    // billing view. The last two meet them all, one in each ledger.
    const Case cases[] = {
        {"between rows", ledger.get(), 0, local, true, false},
        {"a remote address",
         ledger.get(),
         fee,
         {QUrl(QStringLiteral("https://example.org/x.pdf"))},
         true,
         false},
        {"without the right", ledger.get(), fee, local, false, false},
        {"on the patient's fee", ledger.get(), fee, local, true, true},
        {"on the office ledger's credit", office.get(), credit, local, true, true},
    };
    ScriptedAlertPresenter alerts;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, so the right withdrawn in the third is back for the fourth.
        host.granted.accessPatientBillingView = c.rightGranted;
        // The payment is never a drop target. Selecting it first makes the outcome visible: an
        // accepted drop moves the selection to the target row, a refused one leaves it here.
        c.list->selectItemsWithRowIDs({payment}, false);
        KRDataSourceArrayController *model = c.list->dataSource();
        // Row and column -1 with a valid index is Qt's way of saying "on this item"; an invalid
        // index means the drop hit no row. The row is looked up in the list's present arrangement.
        const QModelIndex at = c.onRow ? model->index(tableRowOf(*c.list, c.onRow), 0) : QModelIndex();
        const std::unique_ptr<QMimeData> data = mime(c.urls);
        EXPECT_EQ(model->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, at), c.taken);
        // Called even where canDropMimeData() has said no, because the drop itself must refuse too
        // and not rely on having been asked before.
        EXPECT_EQ(model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, at), c.taken);
        // The row dropped on becomes the only one selected.
        EXPECT_EQ(selectedIDs(*c.list), QList<qint64>({c.taken ? c.onRow : payment}));
    }
    // Exactly one name is expected, so this also shows that the refused drops on the charge left
    // nothing behind.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(attachedNames(fee), QStringLiteral("scan.txt"), 20000);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(attachedNames(credit), QStringLiteral("scan.txt"), 20000);
    EXPECT_EQ(attachedNames(payment), QString());
    // Attaching copies the file; the user's original must stay where it was.
    EXPECT_TRUE(QFile::exists(scan));
}

} // namespace LedgerPrintsAndDropsTests
