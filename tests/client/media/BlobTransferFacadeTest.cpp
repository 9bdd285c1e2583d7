// The blob transfer facade against the real server: completions that fire
// exactly once (also for a cached download inside the call), the blob ID
// written into a new or a stored media item and into the practice record,
// starts that fail at once, a restart after the server dropped the
// connection and an abort when the data layer switches servers, the export
// into a folder and the opening of a file in the default application.

#include "MediaTestSupport.h"

#include "access/CorvanBlobResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanBlob.h"
#include "uipreview/PreviewPanel.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <libpq-fe.h>

namespace {

using MediaTest::randomBytes;

// Tally of one transfer's completion. The recorders below add to count but overwrite the other
// members, so a completion that fires twice reads 2 and shows what the later call delivered. An
// untouched object reads as not completed: count 0, success false, blob null.
struct Calls
{
    int count = 0;
    bool success = false;
    MediaRecord given;
    MediaRecord written;
    std::shared_ptr<Blob> blob;
};

// The block holds a reference to calls, so the caller's object has to outlive the transfer. Each
// upload gets a Calls of its own, because a shared one would add the counts of two transfers
// together.
KRBlobManager::UploadCompletionBlock recordUpload(Calls &calls)
{
    return [&calls](bool success, const MediaRecord &given, const MediaRecord &written) {
        ++calls.count;
        calls.success = success;
        calls.given = given;
        calls.written = written;
    };
}

// A download has no success flag: a null blob is how a failure arrives, which is what the tests
// for a missing ID and for a server switch look at.
KRBlobManager::DownloadCompletionBlock recordDownload(Calls &calls)
{
    return [&calls](const std::shared_ptr<Blob> &blob) {
        ++calls.count;
        calls.blob = blob;
    };
}

// Adds nothing to MediaStoreTest. GoogleTest names the suite after the fixture class, and
// HeldTransfersTest derives from this one.
class BlobTransferFacade : public MediaStoreTest
{
};

// The same blob is downloaded twice and the order matters: the first download has to fetch it and
// leaves the file in the cache, and the second then finds it there.
TEST_F(BlobTransferFacade, aCachedDownloadCompletesInsideTheCallAndAFetchedOneOnceWhenItArrives)
{
    const QByteArray bytes = randomBytes(600000, 3);
    const qint32 blobID = storedBlob(bytes, QStringLiteral("scan.pdf"));
    // With the file still cached, the first download would complete inside its call and the check
    // for a count of 0 below would fail.
    source().blobManagerInstance()->removeAllCachedBlobs();
    // Takes the list's length at each change signal. An operation that comes and goes within one
    // call leaves a trace here, while activeOperations() read afterwards is empty either way.
    QList<int> listSizes;
    QObject::connect(
        facade, &KRBlobManager::activeOperationsChanged, facade,
        [&](const QList<KRBlobManager::Operation> &operations) { listSizes << int(operations.size()); });

    // Not cached yet: listed, then completed once with the loaded blob.
    Calls fetched;
    QList<qint64> progress;
    facade->downloadBlobWithID(
        blobID, [&](const BlobTransferProgressReport &report) { progress << report.completedUnitCount; },
        recordDownload(fetched));
    // No event loop has run since the call, so a fetched download must still be open and listed
    // here.
    EXPECT_EQ(fetched.count, 0);
    ASSERT_EQ(facade->activeOperations().size(), 1);
    // The handle learns the name with the download.
    EXPECT_EQ(facade->activeOperations().first()->message(), QStringLiteral("Downloading"));
    // Waits for the first completion, then lets the event loop run another 200 ms. A second call
    // of the block would raise the count to 2 in that time.
    CORVAN_TRY_VERIFY(fetched.count > 0);
    QTest::qWait(200);
    EXPECT_EQ(fetched.count, 1);
    ASSERT_TRUE(fetched.blob);
    EXPECT_EQ(fetched.blob->status(), BlobStatusLoaded);
    // The status alone does not show what was stored, so the cached file is read back and compared
    // with the bytes that were uploaded.
    QFile cached(fetched.blob->cachedURL().toLocalFile());
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), bytes);
    EXPECT_TRUE(facade->activeOperations().isEmpty());
    ASSERT_FALSE(progress.isEmpty());
    // How many reports arrive is left open. What counts is that there is one and that the last of
    // them gives the full size, 600000 bytes.
    EXPECT_EQ(progress.last(), bytes.size());

    // Cached now: the completion runs before the call returns, and the
    // operation was listed and removed within it.
    listSizes.clear();
    Calls hit;
    facade->downloadBlobWithID(blobID, nullptr, recordDownload(hit));
    EXPECT_EQ(hit.count, 1);
    ASSERT_TRUE(hit.blob);
    EXPECT_EQ(hit.blob->status(), BlobStatusLoaded);
    // The length goes to 1 when the operation is listed and to 0 when it is removed. The
    // parentheses around the list keep the macro from splitting its argument at the comma.
    EXPECT_EQ(listSizes, (QList<int> {1, 0}));
    QTest::qWait(100);
    EXPECT_EQ(hit.count, 1);
}

// Five starts are refused for five different reasons. The counts are read without running the
// event loop, so a completion that was merely queued would still read 0 and fail the test.
TEST_F(BlobTransferFacade, startsThatCannotRunCompleteAtOnceAndListNothing)
{
    Calls noID, zero, noFile, noProperty, badProperty;
    facade->downloadBlobWithID(std::nullopt, nullptr, recordDownload(noID));
    // A row ID of 0 has to be treated like no ID at all: one completion with a null blob.
    facade->downloadBlobWithID(0, nullptr, recordDownload(zero));
    // No file for a given record: nothing is written, and that is a failure.
    CorvanMetablob item;
    facade->uploadFile(QUrl(), item, QStringLiteral("fileDataBlobID"), nullptr, recordUpload(noFile));
    facade->uploadData(QByteArray("x"), QStringLiteral("a.txt"), QDateTime(), QDateTime(), item, QString(),
                       nullptr, recordUpload(noProperty));
    // The file exists here, so it is the property name that has to be refused for this kind of
    // record. The call before it covers the empty name.
    facade->uploadFile(QUrl::fromLocalFile(writeFile("a.txt", "x")), item, QStringLiteral("imageMetablobID"),
                       nullptr, recordUpload(badProperty));

    EXPECT_EQ(noID.count, 1);
    EXPECT_EQ(zero.count, 1);
    EXPECT_FALSE(noID.blob || zero.blob);
    EXPECT_EQ(noFile.count, 1);
    EXPECT_FALSE(noFile.success);
    // A failed upload still hands back the record it was given, in its own type, while written
    // stays none. A handler can therefore tell which item failed.
    EXPECT_TRUE(MediaRecords::as<CorvanMetablob>(noFile.given));
    EXPECT_TRUE(MediaRecords::isNone(noFile.written));
    for (const Calls *refused : {&noProperty, &badProperty}) {
        EXPECT_EQ(refused->count, 1);
        EXPECT_FALSE(refused->success);
    }
    EXPECT_TRUE(facade->activeOperations().isEmpty());
    // No refused upload may leave a media item behind. scalar() returns text, hence the comparison
    // with "0".
    EXPECT_EQ(scalar("SELECT count(*) FROM metablob"), "0");

    // Without a connection every start fails at once too.
    source().loseConnection();
    Calls offlineDownload, offlineUpload;
    facade->downloadBlobWithID(1, nullptr, recordDownload(offlineDownload));
    facade->uploadData(QByteArray("x"), QStringLiteral("a.txt"), QDateTime(), QDateTime(), item,
                       QStringLiteral("fileDataBlobID"), nullptr, recordUpload(offlineUpload));
    EXPECT_EQ(offlineDownload.count, 1);
    EXPECT_EQ(offlineUpload.count, 1);
    EXPECT_FALSE(offlineUpload.success);
    // An export has no completion block, so its failure without a connection is the empty return
    // value.
    EXPECT_EQ(facade->exportBlobWithID(1, QStringLiteral("a.txt"), folder("out")), std::nullopt);
}

// The record handed in decides how the blob ID is stored. One without a row ID is inserted, one
// with a row ID gets a single column updated, and a practice record without a row ID stands for
// the table's first row.
TEST_F(BlobTransferFacade, anUploadInsertsANewMediaItemAndUpdatesOnlyItsColumnInAStoredOne)
{
    // A new media item is inserted with its blob ID already set.
    Calls inserted;
    CorvanMetablob fresh;
    fresh.transcription = QStringLiteral("first page");
    facade->uploadData(randomBytes(1000, 4), QStringLiteral("page.pdf"), QDateTime(), QDateTime(), fresh,
                       QStringLiteral("fileDataBlobID"), nullptr, recordUpload(inserted));
    EXPECT_EQ(facade->activeOperations().size(), 1);
    // The handle is copied while the operation is listed. The list drops it on completion, but the
    // copy can still be asked for the final message further down.
    const KRBlobManager::Operation operation = facade->activeOperations().value(0);
    CORVAN_TRY_VERIFY(inserted.count > 0);
    EXPECT_TRUE(inserted.success);
    // This pointer comes from inserted.written and is used until the end of the test, so inserted
    // must not be passed to a later upload, whose completion would overwrite the record.
    const CorvanMetablob *stored = MediaRecords::as<CorvanMetablob>(inserted.written);
    ASSERT_NE(stored, nullptr);
    // Both optionals are dereferenced in the queries that follow, so the test has to stop here if
    // one is empty.
    ASSERT_TRUE(stored->rowID && stored->fileDataBlobID);
    EXPECT_EQ(stored->transcription, QStringLiteral("first page"));
    EXPECT_EQ(operation->message(), QStringLiteral("Upload complete: page.pdf"));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT file_name FROM blob WHERE row_id = %1").arg(*stored->fileDataBlobID)),
        "page.pdf");

    // Another workstation changes the transcription meanwhile; the upload of
    // the thumbnail re-reads the row and sets that one column.
    OtherWorkstation other(database());
    // The local record still says "first page" after this. An upload that wrote the whole record
    // back would undo the other workstation's edit, and the transcription check below would find
    // the old text.
    ASSERT_TRUE(
        other.exec(QStringLiteral("UPDATE metablob SET transcription = 'edited elsewhere' WHERE row_id = %1")
                       .arg(*stored->rowID)));
    Calls updated;
    facade->uploadData(MediaTest::png(20, 10), QStringLiteral("thumbnail.tiff"), QDateTime(), QDateTime(),
                       *stored, QStringLiteral("fileThumbnailBlobID"), nullptr, recordUpload(updated));
    CORVAN_TRY_VERIFY(updated.count > 0);
    ASSERT_TRUE(updated.success);
    const CorvanMetablob *after = MediaRecords::as<CorvanMetablob>(updated.written);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->transcription, QStringLiteral("edited elsewhere"));
    // The column of the first upload must survive the second one, which names only the thumbnail's
    // column.
    EXPECT_EQ(after->fileDataBlobID, stored->fileDataBlobID);
    EXPECT_TRUE(after->fileThumbnailBlobID);
    QTest::qWait(100);
    EXPECT_EQ(inserted.count, 1);
    EXPECT_EQ(updated.count, 1);
    // Still one row after two uploads: the second one updated the item and did not insert another.
    EXPECT_EQ(scalar("SELECT count(*) FROM metablob"), "1");

    // The practice record's first row receives a blob ID the same way.
    Calls practice;
    facade->uploadData(QByteArray("<plist/>"), QStringLiteral("Templates.plist"), QDateTime(), QDateTime(),
                       CorvanPracticeData(), QStringLiteral("templatesPlistBlobID"), nullptr,
                       recordUpload(practice));
    CORVAN_TRY_VERIFY(practice.count > 0);
    EXPECT_TRUE(practice.success);
    EXPECT_NE(scalar("SELECT templates_plist_blob_id FROM practice_data LIMIT 1"), "");
}

// The record handed to the second upload carries the ID of a row that is gone. There is nothing to
// update, and the upload must report that as a failure with written left none.
TEST_F(BlobTransferFacade, anUploadWhoseRowWasDeletedMeanwhileFailsOnceAndKeepsTheRecordGiven)
{
    Calls first;
    facade->uploadData(randomBytes(500, 5), QStringLiteral("a.pdf"), QDateTime(), QDateTime(),
                       CorvanMetablob(), QStringLiteral("fileDataBlobID"), nullptr, recordUpload(first));
    CORVAN_TRY_VERIFY(first.count > 0);
    // A copy by value, since it has to keep the row ID after the row itself has been deleted.
    const CorvanMetablob stored = *MediaRecords::as<CorvanMetablob>(first.written);
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM metablob WHERE row_id = %1").arg(*stored.rowID)));

    Calls second;
    facade->uploadData(randomBytes(500, 6), QStringLiteral("b.pdf"), QDateTime(), QDateTime(), stored,
                       QStringLiteral("editedDataBlobID"), nullptr, recordUpload(second));
    // Taken before the wait for the same reason as above: once the upload has failed, the list no
    // longer leads to the handle and its message.
    const KRBlobManager::Operation operation = facade->activeOperations().value(0);
    CORVAN_TRY_VERIFY(second.count > 0);
    QTest::qWait(100);
    EXPECT_EQ(second.count, 1);
    EXPECT_FALSE(second.success);
    EXPECT_EQ(MediaRecords::as<CorvanMetablob>(second.given)->rowID, stored.rowID);
    EXPECT_TRUE(MediaRecords::isNone(second.written));
    EXPECT_EQ(operation->message(), QStringLiteral("Upload failed: b.pdf"));
}

// Starts an upload that waits for a lock of another workstation (so that it
// cannot end before the test is ready), with a download queued behind it on
// the transfer thread.
struct HeldTransfers
{
    Calls upload, download;
    // In the order of their start: index 0 is the upload and index 1 the download. The restart
    // test relies on that.
    QList<KRBlobManager::Operation> operations;
    QByteArray uploadBytes, downloadBytes;
};

// start() uses ASSERT macros, which return from the function they stand in, so it has to stay
// void. The caller owns the lock: it lasts until other rolls back or its connection ends.
class HeldTransfersTest : public BlobTransferFacade
{
protected:
    void start(HeldTransfers &held, OtherWorkstation &other)
    {
        // The blob to download is stored before the table is locked, because that insert would
        // itself wait for the lock. The cache is emptied so that the download cannot complete
        // inside its call.
        held.downloadBytes = randomBytes(3 * 1024 * 1024, 7);
        const qint32 downloadID = storedBlob(held.downloadBytes, QStringLiteral("download.bin"));
        source().blobManagerInstance()->removeAllCachedBlobs();
        held.uploadBytes = randomBytes(2 * 1024 * 1024, 8);
        // The lock is on the table and taken first: a lock on the blob's row
        // could come after a quick upload had ended, and would then hold the
        // main thread's write of the media item instead of the transfer.
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN; LOCK TABLE blob IN SHARE ROW EXCLUSIVE MODE")));
        // SHARE ROW EXCLUSIVE conflicts with the lock that an INSERT or UPDATE takes but lets a
        // plain SELECT through. The upload therefore waits at its first write to the blob table.
        facade->uploadData(held.uploadBytes, QStringLiteral("upload.bin"), QDateTime(), QDateTime(),
                           CorvanMetablob(), QStringLiteral("fileDataBlobID"), nullptr,
                           recordUpload(held.upload));
        const std::shared_ptr<Blob> uploading = facade->activeOperations().value(0)->fileBlob();
        ASSERT_TRUE(uploading);
        facade->downloadBlobWithID(downloadID, nullptr, recordDownload(held.download));
        held.operations = facade->activeOperations();
        ASSERT_EQ(held.operations.size(), 2);
        // Both transfers get 300 ms to finish by mistake. The checks after it establish that they
        // are really held before a test goes on to break the connection.
        QTest::qWait(300);
        ASSERT_TRUE(uploading->pending());
        ASSERT_EQ(held.upload.count + held.download.count, 0);
    }
};

// The server drops every connection of the workstation in the middle of an
// upload and a download; the login manager connects again to the same
// server: both transfers start again and end once, successfully.
TEST_F(HeldTransfersTest, aReconnectionToTheSameServerRestartsTransfersThatTheServerDropped)
{
    OtherWorkstation other(database());
    HeldTransfers held;
    start(held, other);
    // The shared pointer keeps the old blob alive, so a new blob cannot get the same address and
    // the later comparison is meaningful.
    const std::shared_ptr<Blob> firstUploadBlob = held.operations[0]->fileBlob();

    // Every backend of this database but the test's own goes (the lock too).
    scalar(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                          "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    // The backends are already gone at this point, and with them the other workstation's
    // transaction and its lock, so the restarted upload can get through. reconnect() without an
    // address means the same server.
    source().loseConnection();
    reconnect();

    // The same operations carry on with new blobs.
    EXPECT_EQ(facade->activeOperations(), held.operations);
    EXPECT_NE(held.operations[0]->fileBlob(), firstUploadBlob);
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(held.upload.count > 0 && held.download.count > 0, 30000);
    QTest::qWait(300);
    EXPECT_EQ(held.upload.count, 1);
    EXPECT_EQ(held.download.count, 1);
    EXPECT_TRUE(held.upload.success);
    ASSERT_TRUE(held.download.blob);
    QFile downloaded(held.download.blob->cachedURL().toLocalFile());
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), held.downloadBytes);
    const CorvanMetablob *stored = MediaRecords::as<CorvanMetablob>(held.upload.written);
    ASSERT_TRUE(stored && stored->fileDataBlobID);
    // The row must carry the MD5 of the bytes handed in, written as lower-case hex.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT file_md5 FROM blob WHERE row_id = %1").arg(*stored->fileDataBlobID)),
        QString::fromLatin1(QCryptographicHash::hash(held.uploadBytes, QCryptographicHash::Md5).toHex()));
    // The upload was started twice but may store one media item.
    EXPECT_EQ(scalar("SELECT count(*) FROM metablob"), "1");
    EXPECT_TRUE(facade->activeOperations().isEmpty());
}

TEST_F(HeldTransfersTest, aSwitchToAnotherServerEndsEveryTransferWithFailureOnce)
{
    OtherWorkstation other(database());
    // Counted beforehand, so that the check at the end does not depend on what start() stores.
    const QString mediaItemsBefore = scalar("SELECT count(*) FROM metablob");
    HeldTransfers held;
    start(held, other);

    // A different address makes this a switch, not a reconnection. The completions must have run
    // with failure by the time the call returns.
    reconnect(QStringLiteral("10.1.1.9:5434"));

    EXPECT_EQ(held.upload.count, 1);
    EXPECT_EQ(held.download.count, 1);
    EXPECT_FALSE(held.upload.success);
    EXPECT_FALSE(held.download.blob);
    EXPECT_TRUE(facade->activeOperations().isEmpty());
    // The lock is released only after the abort has been checked. If anything of the old upload
    // were still waiting for it, it would go on now, and the 500 ms give a late completion or a
    // late media item time to show.
    other.exec(QStringLiteral("ROLLBACK"));
    QTest::qWait(500);
    EXPECT_EQ(held.upload.count, 1);
    EXPECT_EQ(held.download.count, 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM metablob"), mediaItemsBefore);
}

TEST_F(BlobTransferFacade, exportsStayInsideTheFolderAndNeverOverwrite)
{
    const QByteArray bytes = randomBytes(3000, 11);
    const qint32 blobID = storedBlob(bytes, QStringLiteral("letter.pdf"));
    const QString out = folder("out");

    // The cases share one folder and depend on their order. The second asks for letter.pdf again
    // and gets letter-1.pdf. Slashes and colons become underscores, so "../../escape.pdf" turns
    // into ".._.._escape.pdf" and "a/b:c.pdf" into "a_b_c.pdf". A bare ".." becomes "_".
    const struct
    {
        QString name;
        QString written;
    } cases[] = {
        {QStringLiteral("letter.pdf"), QStringLiteral("letter.pdf")},
        {QStringLiteral("letter.pdf"), QStringLiteral("letter-1.pdf")},
        {QStringLiteral("../../escape.pdf"), QStringLiteral(".._.._escape.pdf")},
        {QStringLiteral(".."), QStringLiteral("_")},
        {QStringLiteral("a/b:c.pdf"), QStringLiteral("a_b_c.pdf")},
    };
    for (const auto &each : cases) {
        const std::optional<QString> path = facade->exportBlobWithID(blobID, each.name, out);
        ASSERT_TRUE(path) << each.name.toStdString();
        // A name that climbed out of the folder would show as a different parent path here.
        EXPECT_EQ(QFileInfo(*path).absolutePath(), QFileInfo(out).absoluteFilePath());
        EXPECT_EQ(QFileInfo(*path).fileName(), each.written);
        QFile file(*path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
    // No ID, an empty name and a folder that does not exist each give no path.
    EXPECT_EQ(facade->exportBlobWithID(std::nullopt, QStringLiteral("a"), out), std::nullopt);
    EXPECT_EQ(facade->exportBlobWithID(blobID, QString(), out), std::nullopt);
    EXPECT_EQ(facade->exportBlobWithID(blobID, QStringLiteral("a"), out + "/missing"), std::nullopt);
}

TEST_F(BlobTransferFacade, openingAsksUntilToldNotToWritesNoExecuteBitsAndRefusesPrograms)
{
    QList<QUrl> opened;
    // Stands in for the desktop, so no real application starts. The opener is static and captures
    // a local list by reference, so it has to be taken out again before the test ends.
    PreviewPanel::setFileOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    const auto blobRow = [&](const QByteArray &bytes, const QString &name) {
        CorvanBlob row;
        row.rowID = storedBlob(bytes, name);
        row.fileName = name;
        return row;
    };
    const CorvanBlob letter = blobRow("plain text", QStringLiteral("letter.txt"));
    // Starts as a URL that is not empty. An empty answer then shows that the handler ran and was
    // given nothing, not that it was left out.
    QUrl answer = QUrl(QStringLiteral("file:///unset"));
    const auto keep = [&](const QUrl &url) { answer = url; };

    // Cancel with the box ticked: nothing opens, and the question is not
    // asked again.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1, true);
    facade->openBlobInDefaultApplication(letter, keep);
    EXPECT_TRUE(answer.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    // The tick is remembered although the question was cancelled, which is why the next call opens
    // the file without any scripted answer.
    EXPECT_TRUE(preferences.downloadAlertSuppressPreference());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.checkBoxTitles(), QStringList {QStringLiteral("Do not show this message again")});

    facade->openBlobInDefaultApplication(letter, keep);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(answer, opened[0]);
    const QFileInfo file(opened[0].toLocalFile());
    EXPECT_EQ(file.fileName(), QStringLiteral("letter.txt"));
    // The copy must not be executable for anyone, and other users can neither read nor write it
    // nor list or enter its folder.
    EXPECT_FALSE(file.permissions()
                 & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    EXPECT_FALSE(file.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther));
    EXPECT_FALSE(QFileInfo(file.absolutePath()).permissions()
                 & (QFileDevice::ReadOther | QFileDevice::ExeOther));

    // Scripts and desktop entries are refused with a message and not left
    // behind.
    for (const auto &[bytes, name] :
         {std::pair<QByteArray, QString> {"#!/bin/sh\necho hi\n", QStringLiteral("notes.txt")},
          {"[Desktop Entry]\nType=Application\nExec=sh\n", QStringLiteral("Report.desktop")}}) {
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        // Set back for each file, because an empty answer left over from the previous one would
        // hide a handler that did not run.
        answer = QUrl(QStringLiteral("file:///unset"));
        facade->openBlobInDefaultApplication(blobRow(bytes, name), keep);
        EXPECT_TRUE(answer.isEmpty()) << name.toStdString();
        EXPECT_TRUE(alerts.alerts().last().informativeText.contains(name)) << name.toStdString();
    }
    EXPECT_EQ(opened.size(), 1);
    // Puts the default back while the captured list still exists.
    PreviewPanel::setFileOpener(nullptr);
}

TEST_F(BlobTransferFacade, documentDimensionsAndFileDatesComeFromTheBlobRow)
{
    const qint32 blobID = storedBlob(randomBytes(100, 12), QStringLiteral("page.bin"));
    const auto rows = queries().typedBlobWithRowID(blobID, false).execute();
    ASSERT_TRUE(rows && rows->size() == 1);
    const CorvanBlob row = *rows->first()->blob();
    // The half point in 792.5 checks that sizes are not rounded to whole numbers on their way into
    // the row.
    const std::optional<CorvanBlob> updated = facade->updateDocumentDimensions(QSizeF(612, 792.5), 90, row);
    ASSERT_TRUE(updated);
    EXPECT_EQ(scalar(QStringLiteral("SELECT width || ' ' || height || ' ' || pdf_page_rotation FROM blob "
                                    "WHERE row_id = %1")
                         .arg(blobID)),
              "612 792.5 90");
    EXPECT_EQ(facade->updateDocumentDimensions(QSizeF(1, 1), 0, std::nullopt), std::nullopt);

    // This row is not stored. The call needs the date and the path, not the database.
    CorvanBlob dated;
    dated.fileDateCreated = Timestamp::fromDateTime(QDateTime(QDate(2019, 3, 4), QTime(10, 0)));
    const QString path = writeFile("dated.txt", "x");
    ASSERT_TRUE(facade->adjustCreationDateForFileAtPath(path, dated));
    // The method speaks of the creation date, but what is checked is the file's modification time,
    // in local time.
    EXPECT_EQ(QFileInfo(path).lastModified(), QDateTime(QDate(2019, 3, 4), QTime(10, 0)));
    EXPECT_FALSE(facade->adjustCreationDateForFileAtPath(path, std::nullopt));
    EXPECT_FALSE(facade->adjustCreationDateForFileAtPath(QString(), dated));
}

} // namespace
