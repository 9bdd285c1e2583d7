// The attachments of an insurance claim on the server, in a media browser:
// dropped files become attachments (a moved file goes only once stored), a
// claim not yet stored takes nothing, and media items picked from the
// claim's patient's chart are attached as copies.

#include "ChartScreenTest.h"
#include "Screenshots.h"
#include "access/CorvanInsuranceClaimResult.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "insurance/InsuranceClaimAttachmentViewController.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobPickerPanelController.h"
#include "mediabrowser/MetablobPickerViewController.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using CorvanTest::waitFor;

// Puts the claim's attachment view on screen over a temporary folder and an emptied attachment
// table. Dropped files and picked chart media both end as insurance_claim_attachment rows, so the
// tests count those rows by SQL and check the view's own list separately.
class ClaimAttachmentsTest : public ChartScreenTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Qt takes its cache folder on Linux from this variable, so it is set before the base
        // set-up and before the blob manager gets its cache identifier. It holds for the whole
        // process and TearDown does not put it back.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("cache"))));
        SetUpWithEmptyTables({"insurance_claim_attachment"});
        // A failed ASSERT in the base set-up returns only from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.ClaimTest"),
                                                           QStringLiteral("I-1"), QStringLiteral("D-1"));
        view = create<InsuranceClaimAttachmentViewController>();
        view->view()->resize(480, 300);
        view->view()->show();
    }
    void TearDown() override
    {
        // The view goes while the base fixture still stands. If something else has deleted it
        // already, the QPointer is null and the delete does nothing.
        delete view.data();
        ChartScreenTest::TearDown();
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // The QFile flushes and closes as it leaves scope, so the bytes are on disk when the
        // caller gets the path. A failed open marks the test failed but still returns the path.
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    CorvanInsuranceClaim claimRecord(int rowID)
    {
        // A null or empty result fails the test yet returns a default claim, which has no stored
        // row behind it, instead of dereferencing nothing.
        const auto rows = source().queriesInstance()->typedInsuranceClaimWithRowID(rowID, false).execute();
        EXPECT_TRUE(rows && !rows->isEmpty());
        return rows && !rows->isEmpty() ? *rows->first()->insuranceClaim() : CorvanInsuranceClaim();
    }
    QString attachedCount(int claim)
    {
        // The count comes back as text, so callers compare it with "2" and not with 2.
        return value(
            QStringLiteral("SELECT count(*) FROM insurance_claim_attachment WHERE insurance_claim_id = %1")
                .arg(claim));
    }

    QTemporaryDir folder;
    QPointer<InsuranceClaimAttachmentViewController> view;
};

TEST_F(ClaimAttachmentsTest, FilesAndChartMediaBecomeAttachmentsOfTheStoredClaim)
{
    const int patient = insert("INSERT INTO person (name_last) VALUES ('Claimtest')");
    const int claim =
        insert(QStringLiteral("INSERT INTO insurance_claim (patient_id) VALUES (%1)").arg(patient));

    // A claim not yet stored shows nothing and takes nothing.
    CorvanInsuranceClaim unsaved;
    // The patient is set but the row ID is not, so the refusals below come from the missing row
    // alone.
    unsaved.patientID = patient;
    view->setCurrentInsuranceClaim(unsaved);
    EXPECT_FALSE(view->canImportFilesFromFileSystem());
    // early.txt really exists, so the refusal cannot be put down to an unreadable path.
    EXPECT_FALSE(view->importFilesAtPaths({writeFile("early.txt", "early")}, false));
    EXPECT_FALSE(view->importFilesFromFileSystem());
    EXPECT_FALSE(view->hasFiles());
    EXPECT_DOUBLE_EQ(view->zoomValue(), 1.0);

    view->setCurrentInsuranceClaim(claimRecord(claim));
    // The test never writes a file "x": a stored claim and a list that is not empty are enough for
    // a yes, and the path itself is not judged here.
    ASSERT_TRUE(view->canImportFilesAtPaths({QStringLiteral("x")}));
    EXPECT_FALSE(view->canImportFilesAtPaths({}));

    // A moved file goes once it is stored; a copied one stays.
    const QString moved = writeFile("referral.txt", "Referral letter");
    const QString kept = writeFile("xray.txt", "X-ray report");
    ASSERT_TRUE(view->importFilesAtPaths({moved}, true));
    ASSERT_TRUE(view->importFilesAtPaths({kept}, false));
    // The rows may arrive after the import calls have returned, so the server is polled first and
    // the browser's list, which may catch up later, second. Only then is it fair to ask whether
    // the moved file is gone.
    ASSERT_TRUE(waitFor([&] { return attachedCount(claim) == "2"; }, 20000));
    ASSERT_TRUE(waitFor([&] { return view->browserViewController()->metablobDataObjects().size() == 2; }));
    EXPECT_TRUE(view->hasFiles());
    EXPECT_FALSE(QFile::exists(moved));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(alerts.alerts().isEmpty());
    Screenshots::save(view->view(), "claim-attachments");

    // The media picker lists the claim's patient's chart, not another
    // person's; its picks are attached as copies.
    const auto chartItem = [&](int person, const char *text) {
        // A chart item takes two rows, the metablob and its link to the person. The metablob's ID
        // is returned, for picking it and for telling it from its copy later.
        const int media =
            insert(QStringLiteral("INSERT INTO metablob (transcription) VALUES ('%1')").arg(text));
        EXPECT_TRUE(database().exec(
            QStringLiteral("INSERT INTO patient_media (patient_id, metablob_id) VALUES (%1, %2)")
                .arg(person)
                .arg(media)));
        return media;
    };
    const int panoramic = chartItem(patient, "panoramic");
    // A picker that ignored the patient would list 2 items below instead of 1.
    chartItem(insert("INSERT INTO person (name_last) VALUES ('Elsewhere')"), "not this chart");
    ASSERT_TRUE(view->addFromChartButton()->isEnabled());
    view->addFromChartButton()->click();
    // The panel is one shared controller, so this is the same one that the button has just opened.
    auto *picker = KRWindowController::sharedInstance<MetablobPickerPanelController>();
    CORVAN_TRY_VERIFY(picker->isSheet() && picker->window()->isVisible());
    EXPECT_EQ(picker->currentPerson()->rowID, std::optional<qint32>(patient));
    MetablobBrowserViewController *browser = picker->metablobPickerViewController()->browserViewController();
    CORVAN_TRY_COMPARE(int(browser->metablobDataObjects().size()), 1);
    // An entry can be listed before its record has been fetched, and the picker hands over
    // records, so the selection waits for it.
    CORVAN_TRY_VERIFY(browser->metablobDataObjects().first()->fetchedMetablob().has_value());
    browser->selectMetablobRowIDs({panoramic});
    CORVAN_TRY_COMPARE(picker->selectedCorvanMetablobs().size(), 1);
    picker->acceptButton()->click();
    CORVAN_TRY_VERIFY(!picker->window()->isVisible());
    EXPECT_TRUE(waitFor([&] { return attachedCount(claim) == "3"; }));
    // The two files and the copy make 3 distinct metablobs. Had the pick been linked instead of
    // copied, its row would carry the panoramic's own ID, be left out here and give 2.
    EXPECT_EQ(value(QStringLiteral("SELECT count(DISTINCT metablob_id) FROM insurance_claim_attachment "
                                   "WHERE insurance_claim_id = %1 AND metablob_id <> %2")
                        .arg(claim)
                        .arg(panoramic)),
              "3");
}

} // namespace
