// Attachments of the five owner kinds and the claim form printout against
// the real server: copies that share their blobs (a batch all or none, also
// inside a caller's transaction), imports of files and folders, deletion for
// good after the owner kind's right and the question, and the printout moved
// into the attachments from the claim as stored now.

#include "MediaTestSupport.h"

#include "access/CorvanInsuranceClaimResult.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "media/MediaPermissions.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanQuote.h"
#include "records/CorvanReminder.h"
#include "text/LocalizedStrings.h"

#include <QFileInfo>

namespace {

using MediaTest::png;

// The batch test takes a digest of these tables before and after a failing copy. insurance_claim
// is listed with the attachment tables because a printout is linked by a column of the claim row
// itself.
const QStringList AttachmentTables {"metablob",
                                    "patient_transaction_attachment",
                                    "patient_event_attachment",
                                    "quote_attachment",
                                    "reminder_attachment",
                                    "insurance_claim_attachment",
                                    "insurance_claim"};

// Gives each test one stored owner of each kind. The members keep the records as inserted, while
// the tests compare against rows read again through attachedTo and storedClaim. That gap is
// wanted: some tests change the claim behind the manager's back and then pass in the old record.
class RecordAttachments : public MediaStoreTest
{
protected:
    void SetUp() override
    {
        // An override replaces the base SetUp, so it has to be called by hand, and before the
        // first use of queries().
        MediaStoreTest::SetUp();
        const std::optional<CorvanPerson> person = queries().insertRowForPerson(CorvanPerson());
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, which is why the tests
        // dereference these optionals without checking them.
        ASSERT_TRUE(person);
        patientID = person->rowID;
        CorvanPatientTransaction transaction;
        transaction.patientID = patientID;
        CorvanPatientEvent event;
        event.patientID = patientID;
        event.trash = false;
        CorvanQuote quote;
        quote.patientID = patientID;
        CorvanInsuranceClaim claim;
        claim.patientID = patientID;
        // The locals hide the members of the same name, hence this->. The assignment yields the
        // optional itself, so one line both keeps the stored record with its row id and checks
        // that the insert worked.
        ASSERT_TRUE(this->transaction = queries().insertRowForPatientTransaction(transaction));
        ASSERT_TRUE(this->event = queries().insertRowForPatientEvent(event));
        ASSERT_TRUE(this->quote = queries().insertRowForQuote(quote));
        ASSERT_TRUE(this->reminder = queries().insertRowForReminder(CorvanReminder()));
        ASSERT_TRUE(this->claim = queries().insertRowForInsuranceClaim(claim));
    }

    // Stores a media item with two different pictures, 8 by 8 as the file and 4 by 4 as the
    // thumbnail, so that a copy mixing up the two blobs is noticed. The name is also the
    // transcription, which gives the copies a plain column to compare. If the insert fails, the
    // record comes back as built here.
    CorvanMetablob item(const QString &name)
    {
        CorvanMetablob metablob;
        metablob.fileDataBlobID = storedBlob(png(8, 8), name);
        metablob.fileThumbnailBlobID = storedBlob(png(4, 4), name);
        metablob.transcription = name;
        return queries().insertRowForMetablob(metablob).value_or(metablob);
    }

    // The media items linked to the owner through its attachment table.
    QList<CorvanMetablob> attachedTo(const QString &table, const QString &ownerColumn,
                                     std::optional<qint32> ownerID)
    {
        // string_agg over no rows gives NULL, which coalesce turns into an empty string. Links to
        // items 12 and 15 come back as "12,15", ordered by the link's row_id. An owner without a
        // row id is looked up as 0.
        const QString ids = scalar(
            QStringLiteral("SELECT coalesce(string_agg(metablob_id::text, ',' ORDER BY row_id), '') FROM %1 "
                           "WHERE %2 = %3")
                .arg(table, ownerColumn)
                .arg(ownerID.value_or(0)));
        QList<CorvanMetablob> items;
        // Splitting an empty string would otherwise leave one empty part, read as id 0.
        for (const QString &id : ids.split(u',', Qt::SkipEmptyParts)) {
            // A link whose media item can't be fetched is left out, so the sizes the tests compare
            // count only links that lead to an item.
            if (const auto stored = manager->fetchMetablobWithRowID(id.toInt(), false))
                items << *stored;
        }
        return items;
    }

    // Reads the claim row again by the member's row id, since the member itself keeps the values
    // from SetUp. The result is empty when the query fails, finds no row or the row holds no
    // record.
    std::optional<CorvanInsuranceClaim> storedClaim()
    {
        const auto rows = queries().typedInsuranceClaimWithRowID(claim->rowID, false).execute(nullptr);
        return rows && !rows->isEmpty() && rows->last()->record() ? rows->last()->record() : std::nullopt;
    }

    // Links the media item to the claim as its printout, as another
    // workstation would.
    void linkPrintout(qint32 metablobRowID)
    {
        // The update goes past the manager and leaves the claim member as it was, so a caller
        // still holds a record without the printout.
        OtherWorkstation workstation(database());
        EXPECT_TRUE(
            workstation.exec(QStringLiteral("UPDATE insurance_claim SET cms_1500_printout_metablob_id = %1 "
                                            "WHERE row_id = %2")
                                 .arg(metablobRowID)
                                 .arg(*claim->rowID)));
    }
    // Stores a printout on the claim as another workstation would.
    qint32 storePrintout(const QString &name)
    {
        // The item has to be stored first, because the link needs its row id.
        const CorvanMetablob printout = item(name);
        linkPrintout(*printout.rowID);
        return *printout.rowID;
    }

    std::optional<qint32> patientID;
    std::optional<CorvanPatientTransaction> transaction;
    std::optional<CorvanPatientEvent> event;
    std::optional<CorvanQuote> quote;
    std::optional<CorvanReminder> reminder;
    // No test loads this again after SetUp; use storedClaim() for what the database holds now.
    std::optional<CorvanInsuranceClaim> claim;
};

TEST_F(RecordAttachments, aCopyIsANewMediaItemSharingTheBlobsForEveryOwnerKind)
{
    const CorvanMetablob source = item("scan.png");
    struct Case
    {
        const char *table;
        const char *ownerColumn;
        std::optional<qint32> ownerID;
        // Each lambda calls the copyCorvanMetablob overload for its owner's type, and the
        // std::function lets the loop treat all five alike. They capture by reference, so they
        // must run while source is alive.
        std::function<bool()> copy;
    };
    const std::vector<Case> cases {
        {"patient_transaction_attachment", "patient_transaction_id", transaction->rowID,
         [&] { return manager->copyCorvanMetablob(source, *transaction); }},
        {"patient_event_attachment", "patient_event_id", event->rowID,
         [&] { return manager->copyCorvanMetablob(source, *event); }},
        {"quote_attachment", "quote_id", quote->rowID,
         [&] { return manager->copyCorvanMetablob(source, *quote); }},
        {"reminder_attachment", "reminder_id", reminder->rowID,
         [&] { return manager->copyCorvanMetablob(source, *reminder); }},
        {"insurance_claim_attachment", "insurance_claim_id", claim->rowID,
         [&] { return manager->copyCorvanMetablob(source, *claim); }},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(c.copy()) << c.table;
        const QList<CorvanMetablob> attached = attachedTo(c.table, c.ownerColumn, c.ownerID);
        ASSERT_EQ(attached.size(), 1) << c.table;
        // A new row on old blobs: if the source were item 7 with blobs 3 and 4, the copy would be,
        // say, item 8, again with blobs 3 and 4.
        EXPECT_NE(attached[0].rowID, source.rowID) << c.table;
        EXPECT_EQ(attached[0].fileDataBlobID, source.fileDataBlobID) << c.table;
        EXPECT_EQ(attached[0].fileThumbnailBlobID, source.fileThumbnailBlobID) << c.table;
        EXPECT_EQ(attached[0].transcription, source.transcription) << c.table;
    }

    // Deleting one attachment leaves the others' links and every media item.
    CorvanQuoteAttachment quoteAttachment;
    quoteAttachment.quoteID = quote->rowID;
    // The link points to the copy, not to source, so the id is read back from the table. Owner and
    // media item are enough to find the row; the attachment's own row id is not set.
    quoteAttachment.metablobID = attachedTo("quote_attachment", "quote_id", quote->rowID)[0].rowID;
    const QString metablobs = scalar("SELECT count(*) FROM metablob");
    EXPECT_TRUE(manager->permanentlyDeleteAttachment(quoteAttachment));
    // The link is already gone, and deleting nothing counts as a failure.
    EXPECT_FALSE(manager->permanentlyDeleteAttachment(quoteAttachment));
    EXPECT_TRUE(attachedTo("quote_attachment", "quote_id", quote->rowID).isEmpty());
    EXPECT_EQ(attachedTo("reminder_attachment", "reminder_id", reminder->rowID).size(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM metablob"), metablobs);

    // Nothing to copy, or an owner not stored, writes nothing.
    EXPECT_FALSE(manager->copyCorvanMetablob(std::nullopt, *quote));
    EXPECT_FALSE(manager->copyCorvanMetablob(source, CorvanQuote()));
    EXPECT_FALSE(manager->copyCorvanMetablobs({}, *quote));
}

TEST_F(RecordAttachments, aBatchWithAFailingCopyWritesNothingAndLeavesACallersTransactionGoing)
{
    const CorvanMetablob first = item("one.png");
    const CorvanMetablob third = item("three.png");
    // An id with no media item behind it. It stands in the middle of the batch so that one copy
    // has already been made when the failure comes.
    CorvanMetablob gone;
    gone.rowID = 999999;
    // Taken after the items are stored, so that only the batch can change it. The digest covers
    // metablob too: the new media item made for the first copy has to go as well as its link.
    const QString before = digest(AttachmentTables);
    EXPECT_FALSE(manager->copyCorvanMetablobs({first, gone, third}, *event));
    EXPECT_EQ(digest(AttachmentTables), before);

    {
        QDTransactionScope outer(queries());
        EXPECT_TRUE(manager->copyCorvanMetablob(first, *reminder));
        // The copy of third must be undone without ending the outer transaction or losing the copy
        // of first made in it. After the commit the reminder therefore has one attachment, not two
        // and not none.
        EXPECT_FALSE(manager->copyCorvanMetablobs({third, gone}, *reminder));
        EXPECT_TRUE(queries().transactionInProgress());
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(attachedTo("reminder_attachment", "reminder_id", reminder->rowID).size(), 1);
    EXPECT_TRUE(manager->copyCorvanMetablobs({first, third}, *event));
    // Exactly two also shows that the failed batch on this event left nothing behind.
    EXPECT_EQ(attachedTo("patient_event_attachment", "patient_event_id", event->rowID).size(), 2);
}

TEST_F(RecordAttachments, foldersImportTheFilesDirectlyInsideAndEmptyListsFail)
{
    const QString dir = QFileInfo(writeFile("scans/a.txt", "first")).absolutePath();
    writeFile("scans/b.txt", "second");
    writeFile("scans/inner/c.txt", "not this one");
    QList<MediaImportResult> results;
    manager->importAttachmentFiles({dir}, *transaction, [&](const MediaImportResult &r) { results << r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 10000));
    // Waits a little longer after the second result, so that a late third one, from the inner
    // folder's file, would still be counted.
    QTest::qWait(100);
    EXPECT_EQ(results.size(), 2);
    QStringList names;
    for (const CorvanMetablob &attached :
         attachedTo("patient_transaction_attachment", "patient_transaction_id", transaction->rowID))
        names << manager->blobWithType(MetablobBlobTypeFileData, attached)->fileName.value_or(QString());
    // Sorted so that the check doesn't depend on which import was linked first.
    names.sort();
    EXPECT_EQ(names, (QStringList {"a.txt", "b.txt"}));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    int failures = 0;
    // The count is compared without running the event loop, so these refusals must call back
    // before the import call returns. The four are an empty folder, a web address, a quote without
    // a row id and data of zero bytes.
    const auto countFailure = [&](const MediaImportResult &r) { failures += r.success ? 0 : 1; };
    manager->importAttachmentFiles({folder("empty")}, *transaction, countFailure);
    manager->importAttachmentFilesAtURLs({QUrl(QStringLiteral("https://example.org/a.pdf"))}, *quote,
                                         countFailure);
    manager->importAttachmentFile(QUrl::fromLocalFile(dir + "/a.txt"), CorvanQuote(), true, countFailure);
    manager->importAttachmentFileData(QByteArray(), QStringLiteral("x.txt"), std::nullopt, *quote, false,
                                      countFailure);
    EXPECT_EQ(failures, 4);

    std::optional<MediaImportResult> data;
    manager->importAttachmentFileData("claim note", QStringLiteral("note.txt"), std::nullopt, *claim, true,
                                      [&](const MediaImportResult &r) { data = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return data.has_value(); }, 10000));
    EXPECT_TRUE(data->success);
    EXPECT_EQ(attachedTo("insurance_claim_attachment", "insurance_claim_id", claim->rowID).size(), 1);
}

TEST_F(RecordAttachments, deletionNeedsTheOwnerKindsRightAndTheAnswerDelete)
{
    const CorvanMetablob source = item("scan.png");
    // The same source twice in one batch is not merged: each copy is a media item of its own, so
    // the transaction gets two links.
    ASSERT_TRUE(manager->copyCorvanMetablobs({source, source}, *transaction));
    ASSERT_TRUE(manager->copyCorvanMetablob(source, *event));
    const auto rowsOf = [&](const QString &table, const QString &column, qint32 id) {
        return scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3").arg(table, column).arg(id));
    };
    QList<CorvanPatientTransactionAttachment> billing;
    for (const CorvanMetablob &attached :
         attachedTo("patient_transaction_attachment", "patient_transaction_id", transaction->rowID)) {
        CorvanPatientTransactionAttachment attachment;
        attachment.patientTransactionID = transaction->rowID;
        attachment.metablobID = attached.rowID;
        billing << attachment;
    }
    CorvanPatientEventAttachment history;
    history.patientEventID = event->rowID;
    history.metablobID = attachedTo("patient_event_attachment", "patient_event_id", event->rowID)[0].rowID;

    // A billing user who is no administrator: billing yes, history no.
    media.granted = MediaPermissions::Rights {};
    media.granted.modifyBilling = true;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(manager->confirmAndPermanentlyDeleteAttachments(QList {history}));
    // A single alert, the refusal: the right is checked before the question whether to delete is
    // asked.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().last().informativeText,
              LocalizedStrings::sharedInstance()->invalidPermissionsToDeletePatientHistory());
    EXPECT_EQ(rowsOf("patient_event_attachment", "patient_event_id", *event->rowID), "1");

    // Here the first button cancels and the second deletes. In the printout question further down
    // it is the other way round: the first continues and the second cancels.
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Cancel
    EXPECT_FALSE(manager->confirmAndPermanentlyDeleteAttachments(billing));
    EXPECT_EQ(rowsOf("patient_transaction_attachment", "patient_transaction_id", *transaction->rowID), "2");

    // One of the rows has gone meanwhile: nothing is deleted, and the user
    // is told.
    CorvanPatientTransactionAttachment stale = billing[1];
    stale.metablobID = 999999;
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Delete
    // The second answer is for the notice about the failed deletion, which follows the question.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // billing[0] is a valid attachment and would be deleted on its own, yet it has to stay when
    // its neighbour fails, so the count remains 2.
    EXPECT_FALSE(manager->confirmAndPermanentlyDeleteAttachments(QList {billing[0], stale}));
    EXPECT_EQ(alerts.alerts().last().messageText, LocalizedStrings::sharedInstance()->fileDeletionProblem());
    EXPECT_EQ(rowsOf("patient_transaction_attachment", "patient_transaction_id", *transaction->rowID), "2");

    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Delete
    EXPECT_TRUE(manager->confirmAndPermanentlyDeleteAttachments(billing));
    EXPECT_EQ(rowsOf("patient_transaction_attachment", "patient_transaction_id", *transaction->rowID), "0");
    EXPECT_FALSE(
        manager->confirmAndPermanentlyDeleteAttachments(QList<CorvanPatientTransactionAttachment>()));
}

// The stages build on each other: each starts from the printout, attachments and preference the
// one before left, so their order can't be changed.
TEST_F(RecordAttachments, aNewPrintoutMovesTheStoredOneIntoTheAttachmentsReadFromTheClaimAsStoredNow)
{
    // No printout: a new one may come at once.
    EXPECT_TRUE(manager->canSavePrintoutToClaim(*claim));
    EXPECT_TRUE(manager->moveCMS1500PrintoutToAttachmentsForInsuranceClaim(claim));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // The claim record held here was read before another workstation stored
    // a printout and changed another column of the claim.
    const qint32 printout = storePrintout("printout-1.pdf");
    {
        OtherWorkstation workstation(database());
        // Saving the whole record held here would overwrite this column, so 'sent' later shows
        // that only the printout link was written.
        ASSERT_TRUE(
            workstation.exec(QStringLiteral("UPDATE insurance_claim SET comment = 'sent' WHERE row_id = %1")
                                 .arg(*claim->rowID)));
    }

    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Cancel
    // The record passed in has no printout, so the question can only come from reading the claim
    // row again.
    EXPECT_FALSE(manager->canSavePrintoutToClaim(*claim));
    EXPECT_EQ(storedClaim()->cms1500PrintoutMetablobID, printout);
    EXPECT_FALSE(preferences.moveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference());

    // Continue: the printout becomes an attachment (a new media item on the
    // same blobs), the link goes, and the other workstation's change stays.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_TRUE(manager->canSavePrintoutToClaim(*claim));
    EXPECT_FALSE(storedClaim()->cms1500PrintoutMetablobID);
    EXPECT_EQ(storedClaim()->comment, QStringLiteral("sent"));
    const QList<CorvanMetablob> attached =
        attachedTo("insurance_claim_attachment", "insurance_claim_id", claim->rowID);
    ASSERT_EQ(attached.size(), 1);
    EXPECT_EQ(attached[0].fileDataBlobID, manager->fetchMetablobWithRowID(printout, false)->fileDataBlobID);
    EXPECT_TRUE(manager->fetchMetablobWithRowID(printout, false));

    // "Do not show again" with Cancel still sets the preference; the next
    // printout then replaces the old one without asking.
    storePrintout("printout-2.pdf");
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1, true);
    EXPECT_FALSE(manager->canSavePrintoutToClaim(*claim));
    EXPECT_TRUE(preferences.moveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference());
    // Counted before the import, to show that the preference now keeps the question from being
    // asked.
    const qsizetype asked = alerts.alerts().size();
    std::optional<MediaImportResult> imported;
    manager->importCMS1500PrintoutFile(QUrl::fromLocalFile(writeFile("printout-3.pdf", "%PDF-1.4 three")),
                                       *claim, false, [&](const MediaImportResult &r) { imported = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return imported.has_value(); }, 10000));
    EXPECT_TRUE(imported->success);
    EXPECT_EQ(alerts.alerts().size(), asked);
    // printout-1 was moved before and printout-2 is moved by this import, while printout-3 takes
    // the link on the claim.
    EXPECT_EQ(attachedTo("insurance_claim_attachment", "insurance_claim_id", claim->rowID).size(), 2);
    ASSERT_TRUE(storedClaim()->cms1500PrintoutMetablobID);
    EXPECT_EQ(
        manager
            ->blobWithType(MetablobBlobTypeFileData,
                           manager->fetchMetablobWithRowID(storedClaim()->cms1500PrintoutMetablobID, false))
            ->fileName,
        QStringLiteral("printout-3.pdf"));

    // Unlinking from the stale record still clears the stored link; the
    // media item stays.
    const std::optional<qint32> third = storedClaim()->cms1500PrintoutMetablobID;
    const std::optional<CorvanInsuranceClaim> unlinked =
        manager->deleteCMS1500PrintoutFromInsuranceClaim(claim);
    ASSERT_TRUE(unlinked);
    EXPECT_FALSE(unlinked->cms1500PrintoutMetablobID);
    EXPECT_FALSE(storedClaim()->cms1500PrintoutMetablobID);
    EXPECT_EQ(storedClaim()->comment, QStringLiteral("sent"));
    EXPECT_TRUE(manager->fetchMetablobWithRowID(third, false));
    // Copying with no printout stored is a failure, whereas the move at the start of this test
    // succeeded with nothing to move.
    EXPECT_FALSE(manager->copyCMS1500PrintoutToAttachmentsForInsuranceClaim(*claim));
}

TEST_F(RecordAttachments, aPrintoutAnotherWorkstationStoresDuringAnUploadIsMovedIntoTheAttachmentsNotLost)
{
    const CorvanMetablob theirs = item("their-printout.pdf");
    // The claim has no printout when the upload starts, so theirs can be found only by looking at
    // the claim again before ours is linked.
    ASSERT_FALSE(storedClaim()->cms1500PrintoutMetablobID);
    std::optional<MediaImportResult> imported;
    manager->importCMS1500PrintoutFile(QUrl::fromLocalFile(writeFile("our-printout.pdf", "%PDF-1.4 ours")),
                                       *claim, false, [&](const MediaImportResult &r) { imported = r; });
    // While ours is on its way, theirs is linked to the claim.
    linkPrintout(*theirs.rowID);
    ASSERT_TRUE(QTest::qWaitFor([&] { return imported.has_value(); }, 10000));
    // Both are checked because the next line dereferences the returned media item.
    ASSERT_TRUE(imported->success && imported->updatedMetablob);
    EXPECT_EQ(storedClaim()->cms1500PrintoutMetablobID, imported->updatedMetablob->rowID);
    const QList<CorvanMetablob> attached =
        attachedTo("insurance_claim_attachment", "insurance_claim_id", claim->rowID);
    ASSERT_EQ(attached.size(), 1);
    // The attachment is a copy, so it is recognised by the blob it shares with theirs and not by
    // its row id.
    EXPECT_EQ(attached[0].fileDataBlobID, theirs.fileDataBlobID);
}

} // namespace
