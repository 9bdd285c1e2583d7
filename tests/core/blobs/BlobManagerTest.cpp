// The blob manager against the real server: uploads and downloads through
// the transfer thread into the cache, handles that share or join transfers,
// aborts and resumption, cache hits that send nothing, the cache's folders,
// the check for vanished files, images, reset, a server that goes away in
// the middle of an upload, and the synchronous operations.

#include "BlobTestSupport.h"
#include "SessionTestSupport.h"

#include "blobs/BlobManager.h"
#include "blobs/BlobTransferOperation.h"
#include "support/QDError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <thread>

using namespace BlobTest;

namespace {

// Two managers with a session and a cache identifier of their own stand for two workstations on
// one database. A third, plain libpq connection, the observer, locks rows from outside, so a test
// can make the transfer session wait without touching it.
class BlobManagerTest : public CorvanTest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(cacheRoot.isValid());
        // Set before the managers are made: on Linux Qt takes its cache location from
        // XDG_CACHE_HOME and its temporary one from TMPDIR, so both lead into this test's own
        // folder.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheRoot.path()));
        qputenv("TMPDIR", QFile::encodeName(cacheRoot.path()));
        observer = database().connect();
        ASSERT_TRUE(observer);
        // The two differ in the first name alone. That name is a folder of the cache path, so a
        // blob cached by one workstation is not in the other's cache, though both use I-1 and D-1.
        manager = makeManager(QStringLiteral("com.corvan.WorkstationA"), &transferSession);
        other = makeManager(QStringLiteral("com.corvan.WorkstationB"), &otherSession);
        ASSERT_TRUE(manager && other);
    }

    // Runs even when SetUp() stopped at a failed assertion, so the observer and both managers may
    // still be null here.
    void TearDown() override
    {
        // A row still held would keep a transfer waiting for the server.
        if (observer)
            releaseBlobRow();
        // A manager goes before its session, as the login manager does it.
        for (std::unique_ptr<BlobManager> *m : {&manager, &other}) {
            // Null when SetUp() failed early, or when the test destroyed the manager itself, as
            // the reset test does.
            if (*m)
                (*m)->reset();
            m->reset();
        }
    }

    // Puts the session into the caller's slot and gives the manager a bare pointer to it, so the
    // slot has to outlive the manager. Without a connection it returns null, which SetUp() asserts
    // on.
    std::unique_ptr<BlobManager> makeManager(const QString &identifier, std::unique_ptr<QDSession> *session)
    {
        *session = CorvanTest::connectedSession(database());
        if (!*session)
            return nullptr;
        auto made = std::make_unique<BlobManager>();
        made->addSession(session->get());
        made->setCacheIdentifier(identifier, QStringLiteral("I-1"), QStringLiteral("D-1"));
        return made;
    }

    // A blob stored through the other workstation, not in this one's cache.
    qint32 storedElsewhere(const QByteArray &bytes, const QString &name)
    {
        // A short-lived session of its own, since the synchronous call works on the session it is
        // given; otherSession stays with the other manager's transfers.
        std::unique_ptr<QDSession> session = CorvanTest::connectedSession(database());
        QDError error;
        const std::optional<qint32> blobID =
            other->createBlobWithData(bytes, name, QDateTime(), QDateTime(), session.get(), &error);
        // An ASSERT_ cannot stand in a function that returns a value. A failed store is therefore
        // recorded here and 0 is returned, an ID for which blobWithBlobID() gives null.
        EXPECT_TRUE(blobID) << error.toString().toStdString();
        return blobID.value_or(0);
    }

    QString scalar(const QString &sql) { return database().scalar(sql); }

    // Runs a statement on the observer's connection: the number of rows it
    // returned, or -1 when it failed.
    int observe(const char *sql)
    {
        PGresult *result = PQexec(observer.get(), sql);
        const ExecStatusType status = PQresultStatus(result);
        // PQntuples() is 0 for a command without rows, so a successful BEGIN gives 0 and a SELECT
        // that finds one row gives 1. If PQexec() returned null, the status reads as a fatal error
        // and the result is -1.
        const int rows = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? PQntuples(result) : -1;
        PQclear(result);
        return rows;
    }

    // Holds the blob's row in a transaction of the observer's, as another
    // workstation editing it would: the transfer's own update or delete of
    // the row waits until the transaction ends (at the latest when the test
    // does).
    bool holdBlobRow(qint32 blobID)
    {
        const QByteArray hold =
            QStringLiteral("SELECT 1 FROM blob WHERE row_id = %1 FOR UPDATE").arg(blobID).toUtf8();
        // BEGIN has to come first, or the row lock would end with its own statement. When the row
        // does not exist the SELECT gives 0 and this returns false with the transaction still
        // open; TearDown() ends it.
        return observe("BEGIN") == 0 && observe(hold.constData()) == 1;
    }
    void releaseBlobRow()
    {
        // Idle means no transaction is open, so a test that held no row, or has already committed,
        // sends nothing. A transaction that failed is not idle and is rolled back too.
        if (PQtransactionStatus(observer.get()) != PQTRANS_IDLE)
            observe("ROLLBACK");
    }

    // When the transfer session last began a statement.
    QString lastStatementStart()
    {
        // The server keeps this time after the statement has ended, so two equal readings mean
        // that the session began nothing in between.
        return scalar(QStringLiteral("SELECT query_start FROM pg_stat_activity WHERE pid = %1")
                          .arg(PQbackendPID(transferSession->connection())));
    }

    // Declared first and so destroyed last: the folder is still there while the managers and
    // sessions below go.
    QTemporaryDir cacheRoot;
    CorvanTest::Connection observer;
    // The session behind manager's transfers. Tests use its backend PID to see what it last ran,
    // whether it waits for a lock, or to end it.
    std::unique_ptr<QDSession> transferSession;
    std::unique_ptr<QDSession> otherSession;
    // Declared after the sessions they point to, so that they would be destroyed before them even
    // without TearDown().
    std::unique_ptr<BlobManager> manager;
    std::unique_ptr<BlobManager> other;
};

TEST_F(BlobManagerTest, anUploadEntersTheCacheAndItsBlobIsThenACacheHitThatSendsNothing)
{
    RecordingListener listener;
    const QByteArray bytes = randomBytes(700000, 21);
    std::shared_ptr<Blob> upload =
        manager->startCreatingBlobWithData(bytes, QStringLiteral("scan.pdf"), QDateTime(), QDateTime());
    upload->addListener(&listener, 17);
    // Creating the blob already starts the upload; unlike a handle from blobWithBlobID(), this one
    // needs no startFetchingData().
    EXPECT_EQ(upload->status(), BlobStatusUploading);
    EXPECT_TRUE(manager->isUploading());
    ASSERT_TRUE(waitFor([&] { return !upload->pending(); }));
    ASSERT_EQ(upload->status(), BlobStatusLoaded);
    EXPECT_FALSE(manager->isUploading());

    const qint32 blobID = upload->blobID();
    const QString expected = QStringLiteral("%1/com.corvan.WorkstationA/I-1/Databases/D-1/Blobs/%2/scan.pdf")
                                 .arg(manager->temporaryDirectoryPath())
                                 .arg(blobID);
    EXPECT_EQ(upload->cachedURL(), QUrl::fromLocalFile(expected));
    EXPECT_EQ(readFile(expected), bytes);
    EXPECT_EQ(scalar(QStringLiteral("SELECT file_md5 FROM blob WHERE row_id = %1").arg(blobID)), md5(bytes));
    EXPECT_TRUE(QFileInfo(manager->transferDirectoryPath()).isDir());
    // Nothing may stay behind in the transfer folder once the upload has its file in the cache.
    EXPECT_EQ(QDir(manager->transferDirectoryPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
    // In Qt's permission flags the last two hex digits are the group's and everyone else's rights,
    // so the mask 0x0077 demands that no one but the owner can read, write or enter the cache.
    EXPECT_EQ(QFileInfo(manager->cacheDirectoryPath()).permissions() & 0x0077, 0);

    // One update per step, all on the main thread with the user info; the
    // last one loaded, with the sizes.
    const QList<RecordingListener::Update> updates = listener.of(upload.get());
    // At 256 KiB a step, 700000 bytes take three steps (262144, 524288, 700000); the bound asks
    // for at least one update more.
    ASSERT_GE(updates.size(), 4);
    for (const RecordingListener::Update &update : updates) {
        EXPECT_TRUE(update.onMainThread);
        EXPECT_EQ(update.userInfo, 17);
    }
    EXPECT_EQ(updates.last().status, BlobStatusLoaded);
    EXPECT_EQ(updates.last().transferredBytes, 700000);

    // A new handle is loaded from the cache at once; fetching it again is
    // told during the call and sends no statement.
    const QString before = lastStatementStart();
    std::shared_ptr<Blob> handle = manager->blobWithBlobID(blobID);
    EXPECT_EQ(handle->status(), BlobStatusLoaded);
    EXPECT_EQ(handle->totalBytes(), 700000);
    EXPECT_EQ(handle->fileName(), "scan.pdf");
    // The handle came loaded, so its status is put back by hand to make the fetch look the blob up
    // again.
    handle->setStatus(BlobStatusUnknown);
    handle->addListener(&listener, QVariant());
    handle->startFetchingData();
    // No event has been processed since the fetch, so a count of 1 shows that the listener was
    // told inside the call and not by a queued event.
    EXPECT_EQ(listener.count(handle.get()), 1);
    EXPECT_EQ(handle->status(), BlobStatusLoaded);
    // Gives a statement sent by mistake time to reach the server before the two start times are
    // compared.
    processEventsFor(300);
    EXPECT_EQ(lastStatementStart(), before);

    EXPECT_EQ(manager->blobWithBlobID(0), nullptr);
    EXPECT_TRUE(manager->cacheContainsURL(handle->cachedURL()));
    EXPECT_FALSE(manager->cacheContainsURL(QUrl("https://example.org/scan.pdf")));
    // The path begins with the cache folder's own name but lies in a sibling folder, so comparing
    // bare string prefixes would wrongly accept it.
    EXPECT_FALSE(manager->cacheContainsURL(QUrl::fromLocalFile(manager->cacheDirectoryPath() + "-other/x")));
}

TEST_F(BlobManagerTest, aBlobWithoutANameIsCachedUnderItsIDWithTheExtensionItsContentCallsFor)
{
    // The upload has no name to take an extension from, so .pdf can come from these bytes alone.
    // With blob ID 12 the cached file is expected as 12.pdf.
    const QByteArray pdf =
        "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
    std::shared_ptr<Blob> upload =
        manager->startCreatingBlobWithData(pdf, QString(), QDateTime(), QDateTime());
    ASSERT_TRUE(waitFor([&] { return !upload->pending(); }));
    ASSERT_EQ(upload->status(), BlobStatusLoaded);
    EXPECT_EQ(upload->cachedURL().fileName(), QStringLiteral("%1.pdf").arg(upload->blobID()));
}

TEST_F(BlobManagerTest, twoHandlesShareOneDownloadAndTwoWorkstationsBothGetTheBlobWhole)
{
    const QByteArray bytes = randomBytes(3 * 1024 * 1024 + 17, 22);
    const qint32 blobID = storedElsewhere(bytes, QStringLiteral("xray.tiff"));
    ASSERT_GT(blobID, 0);
    // The other workstation's cache already has it (it uploaded it); empty
    // that cache so both workstations download at once.
    other->removeAllCachedBlobs();

    RecordingListener listener;
    // Two handles of one manager are to share a transfer, while the third belongs to the other
    // manager, with its own session and cache, and has to download for itself.
    std::shared_ptr<Blob> first = manager->blobWithBlobID(blobID), second = manager->blobWithBlobID(blobID),
                          elsewhere = other->blobWithBlobID(blobID);
    for (const std::shared_ptr<Blob> &blob : {first, second, elsewhere}) {
        EXPECT_EQ(blob->status(), BlobStatusUnknown);
        blob->addListener(&listener, QVariant());
        blob->startFetchingData();
        EXPECT_EQ(blob->status(), BlobStatusDownloading);
    }
    ASSERT_TRUE(waitFor([&] { return !first->pending() && !second->pending() && !elsewhere->pending(); }));
    for (const std::shared_ptr<Blob> &blob : {first, second, elsewhere}) {
        EXPECT_EQ(blob->status(), BlobStatusLoaded);
        EXPECT_EQ(readFile(blob->cachedURL().toLocalFile()), bytes);
    }
    // The same progress, step by step, for both handles of one download.
    const QList<RecordingListener::Update> a = listener.of(first.get()), b = listener.of(second.get());
    // Checked before the loop, which reads both lists with one index.
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].status, b[i].status);
        EXPECT_EQ(a[i].transferredBytes, b[i].transferredBytes);
    }
    // 3 MiB are 12 steps of 262144 bytes, and the 17 bytes on top need a thirteenth, so a transfer
    // that lost its short last step would fall below the bound.
    EXPECT_GE(a.size(), 13) << "one update per 256 KiB step";
}

TEST_F(BlobManagerTest, aFetchDuringItsUploadJoinsTheUpload)
{
    RecordingListener listener;
    const QByteArray bytes = randomBytes(4 * 1024 * 1024, 23);
    std::shared_ptr<Blob> upload =
        manager->startCreatingBlobWithData(bytes, QStringLiteral("large.bin"), QDateTime(), QDateTime());
    upload->addListener(&listener, QVariant());
    // The ID is not known until the server has made the row. The second condition ends the wait
    // early if the upload fails or finishes, and the assertion below then tells the two cases
    // apart.
    ASSERT_TRUE(waitFor([&] { return upload->blobID() > 0 || !upload->pending(); }));
    ASSERT_TRUE(upload->pending()) << "the upload ended before the test could join it";

    std::shared_ptr<Blob> joined = manager->blobWithBlobID(upload->blobID());
    joined->addListener(&listener, QVariant());
    joined->startFetchingData();
    // The joined handle reports a download, although the bytes it follows are those of an upload.
    EXPECT_EQ(joined->status(), BlobStatusDownloading);
    ASSERT_TRUE(waitFor([&] { return !joined->pending(); }));
    EXPECT_EQ(joined->status(), BlobStatusLoaded);
    EXPECT_EQ(upload->status(), BlobStatusLoaded);
    EXPECT_EQ(readFile(joined->cachedURL().toLocalFile()), bytes);
    // It heard the upload's own steps (a download of its own would have been
    // met from the cache in one update).
    const QList<RecordingListener::Update> heard = listener.of(joined.get());
    // Several updates, the first of them short of the full size, show that the handle followed a
    // transfer under way. A fetch met by the cache would have given a single update with all
    // bytes.
    EXPECT_GT(heard.size(), 1);
    EXPECT_LT(heard.first().transferredBytes, bytes.size());
    EXPECT_EQ(heard.last().transferredBytes, bytes.size());
    EXPECT_EQ(listener.of(joined.get()).last().status, BlobStatusLoaded);
}

TEST_F(BlobManagerTest, anAbandonedDownloadKeepsItsPartialFileAndTheNextFetchResumesIt)
{
    const QByteArray bytes = randomBytes(32 * 1024 * 1024, 24);
    const qint32 blobID = storedElsewhere(bytes, QStringLiteral("scan.tiff"));
    RecordingListener listener;
    std::shared_ptr<Blob> handle = manager->blobWithBlobID(blobID);
    handle->addListener(&listener, QVariant());
    handle->startFetchingData();
    // Three steps are 786432 of 33554432 bytes, so 125 of the 128 steps are still to come and the
    // abort falls in the middle of the download.
    ASSERT_TRUE(waitFor([&] { return handle->transferredBytes() >= 3 * 262144 || !handle->pending(); }));
    ASSERT_TRUE(handle->pending());
    const int told = listener.count(handle.get());
    handle->abort();
    EXPECT_EQ(handle->status(), BlobStatusAborted);
    // A second abort must change nothing.
    handle->abort();
    EXPECT_EQ(handle->status(), BlobStatusAborted);

    // The next pass drops the download; its partial file stays.
    const QString partial = manager->transferDirectoryPath() + QStringLiteral("/%1/scan.tiff").arg(blobID);
    // Starting at -1 keeps the first look from counting as settled. Two looks, at least 100 ms
    // apart, have to find the same size above 0; a file that does not exist reads as 0 and never
    // settles. Afterwards size holds the length of the partial file.
    qint64 size = -1;
    ASSERT_TRUE(waitFor([&] {
        const qint64 now = QFileInfo(partial).size();
        const bool settled = now > 0 && now == size;
        size = now;
        QThread::msleep(100);
        return settled;
    }));
    EXPECT_LE(listener.count(handle.get()), told + 1) << "at most the step under way was reported";
    EXPECT_TRUE(handle->cachedURL().isEmpty());
    EXPECT_TRUE(manager->cachedURLForBlobID(blobID).isEmpty()) << "an aborted transfer never reads as loaded";

    std::shared_ptr<Blob> again = manager->blobWithBlobID(blobID);
    again->addListener(&listener, QVariant());
    again->startFetchingData();
    ASSERT_TRUE(waitFor([&] { return !again->pending(); }));
    ASSERT_EQ(again->status(), BlobStatusLoaded);
    // The first report must already include the kept bytes. With 786432 of them on disk, a
    // download begun anew would report 262144 first and fail here.
    EXPECT_GE(listener.of(again.get()).first().transferredBytes, size) << "the download resumed";
    EXPECT_EQ(readFile(again->cachedURL().toLocalFile()), bytes);
}

TEST_F(BlobManagerTest, aQueuedDownloadWhoseHandlesAreAllGoneIsDroppedUnsent)
{
    const qint32 waiting = storedElsewhere("small", QStringLiteral("small.txt"));
    // Keeps the transfer thread busy, so that the downloads started below are still queued when
    // their handles go.
    std::shared_ptr<Blob> upload = manager->startCreatingBlobWithData(
        randomBytes(3 * 1024 * 1024, 25), QStringLiteral("busy.bin"), QDateTime(), QDateTime());
    std::shared_ptr<Blob> queued = manager->blobWithBlobID(waiting);
    queued->startFetchingData();
    // This was the only handle, and it goes while its download still waits behind the upload.
    queued.reset();
    // Another blob's download loses its only handle, and a new handle joins
    // it again before the transfer thread looks: that one still arrives.
    const qint32 rejoined = storedElsewhere("again", QStringLiteral("again.txt"));
    std::shared_ptr<Blob> leaving = manager->blobWithBlobID(rejoined);
    leaving->startFetchingData();
    leaving.reset();
    std::shared_ptr<Blob> joining = manager->blobWithBlobID(rejoined);
    joining->startFetchingData();
    ASSERT_TRUE(waitFor([&] { return !upload->pending(); }));
    ASSERT_EQ(upload->status(), BlobStatusLoaded);
    ASSERT_TRUE(waitFor([&] { return !joining->pending(); }));
    EXPECT_EQ(joining->status(), BlobStatusLoaded);
    // Time for the dropped download to show itself, if it were sent after all.
    processEventsFor(300);
    EXPECT_FALSE(QFileInfo::exists(manager->transferDirectoryPath() + QStringLiteral("/%1").arg(waiting)));
    EXPECT_TRUE(manager->cachedURLForBlobID(waiting).isEmpty());
    // The server shows the session's latest statement. The comma in the pattern ends the ID, so a
    // read of blob 120 is not taken for one of blob 12.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid = %1")
                            .arg(PQbackendPID(transferSession->connection())))
                     .contains(QStringLiteral("fslo_read(%1,").arg(waiting)));
}

TEST_F(BlobManagerTest, cachedFilesThatDisappearDropTheirLoadedHandles)
{
    std::shared_ptr<Blob> upload =
        manager->startCreatingBlobWithData("letter", QStringLiteral("letter.txt"), QDateTime(), QDateTime());
    ASSERT_TRUE(waitFor([&] { return !upload->pending(); }));
    const qint32 blobID = upload->blobID();
    RecordingListener listener;
    // Both handles start out loaded from the one cached file, so removing that file has to reach
    // both.
    std::shared_ptr<Blob> a = manager->blobWithBlobID(blobID), b = manager->blobWithBlobID(blobID);
    a->addListener(&listener, QVariant());
    b->addListener(&listener, QVariant());
    ASSERT_EQ(a->status(), BlobStatusLoaded);
    ASSERT_TRUE(QFile::remove(a->cachedURL().toLocalFile()));

    // Called directly, so the test need not wait for the timer to fire.
    manager->verifyCachedURLsTimerFired();
    EXPECT_EQ(a->status(), BlobStatusUnknown);
    EXPECT_EQ(b->status(), BlobStatusUnknown);
    EXPECT_EQ(a->transferredBytes(), 0);
    // The handles were loaded from the start and had told nothing yet; this one update is the drop
    // to unknown.
    EXPECT_EQ(listener.count(a.get()), 1);
    EXPECT_EQ(listener.count(b.get()), 1);

    // Fetched again: the empty folder left behind does not block the cache.
    a->startFetchingData();
    ASSERT_TRUE(waitFor([&] { return !a->pending(); }));
    ASSERT_EQ(a->status(), BlobStatusLoaded);
    EXPECT_EQ(readFile(a->cachedURL().toLocalFile()), "letter");

    // A loaded handle that finds its file gone drops at once.
    ASSERT_TRUE(QFile::remove(a->cachedURL().toLocalFile()));
    const int before = listener.count(a.get());
    // Asking for the URL is itself the check here: the call finds the file missing, sets the
    // status back and tells the listener before it returns.
    EXPECT_TRUE(a->cachedURL().isEmpty());
    EXPECT_EQ(a->status(), BlobStatusUnknown);
    EXPECT_EQ(listener.count(a.get()), before + 1);
    EXPECT_EQ(BlobManager::VerifyCachedURLsInterval, 15000);
}

TEST_F(BlobManagerTest, anImageIsMadeOnceAndAfterTheFetchWhenTheFileIsNotCachedYet)
{
    const qint32 blobID = storedElsewhere(png(64, 48), QStringLiteral("face.png"));
    RecordingListener listener;
    std::shared_ptr<Blob> handle = manager->blobWithBlobID(blobID);
    handle->addListener(&listener, QVariant());
    // Asked for while the file is not cached here, so the request has to start the fetch and be
    // remembered until the bytes arrive.
    handle->startGeneratingImage();
    // True means that the image is still owed once the fetch is done.
    EXPECT_TRUE(handle->startGeneratingImageAfterFetchingData());
    ASSERT_TRUE(waitFor([&] { return handle->didGenerateImage(); }));
    EXPECT_EQ(handle->image().size(), QSize(64, 48));
    const int told = listener.count(handle.get());
    // The image exists now, so asking again must neither make it anew nor tell the listener.
    handle->startGeneratingImage();
    processEventsFor(300);
    EXPECT_EQ(listener.count(handle.get()), told);
}

TEST_F(BlobManagerTest, listenersAreHeldWeaklyAndOneAtATime)
{
    const qint32 blobID = storedElsewhere("note", QStringLiteral("note.txt"));
    RecordingListener kept;
    auto dropped = std::make_unique<RecordingListener>();
    std::shared_ptr<Blob> handle = manager->blobWithBlobID(blobID);
    handle->addListener(dropped.get(), QVariant());
    handle->addListener(&kept, QStringLiteral("second"));
    // The handle had this listener first. An update sent to it from now on would reach a destroyed
    // object.
    dropped.reset();
    handle->startFetchingData();
    ASSERT_TRUE(waitFor([&] { return !handle->pending(); }));
    EXPECT_GE(kept.count(handle.get()), 1);
    // The user info belongs to the listener it was added with, so the replacement brings its own
    // value.
    EXPECT_EQ(kept.updates.last().userInfo, QStringLiteral("second"));

    std::shared_ptr<Blob> silent = manager->blobWithBlobID(blobID);
    silent->addListener(&kept, QVariant());
    // A handle that went over to another listener is not that one's to lose.
    RecordingListener other;
    // From here to the end of the test, other is the listener declared above and hides the
    // fixture's second manager.
    std::shared_ptr<Blob> movedOn = manager->blobWithBlobID(blobID);
    movedOn->addListener(&kept, QVariant());
    movedOn->addListener(&other, QVariant());
    manager->removeListener(&kept);
    // silent still had kept as its listener and loses it, while movedOn, which kept once had too,
    // stays with its new one.
    EXPECT_EQ(silent->listener(), nullptr);
    EXPECT_EQ(movedOn->listener(), &other);
    movedOn.reset();
    // The handle that had this listener is gone, so the manager must cope with finding none left
    // to clear.
    manager->removeListener(&other);
    // 7 is no status, and a status without a name gives an empty string.
    EXPECT_EQ(Blob::statusString(7), QString());
    EXPECT_EQ(silent->statusString(), "Loaded");
}

TEST_F(BlobManagerTest, resetAbandonsQueuedTransfersWithoutTellingAnyone)
{
    const qint32 blobID = storedElsewhere(randomBytes(2 * 1024 * 1024, 26), QStringLiteral("a.bin"));
    RecordingListener listener;
    std::shared_ptr<Blob> upload = manager->startCreatingBlobWithData(
        randomBytes(32 * 1024 * 1024, 27), QStringLiteral("b.bin"), QDateTime(), QDateTime());
    std::shared_ptr<Blob> download = manager->blobWithBlobID(blobID);
    upload->addListener(&listener, QVariant());
    download->addListener(&listener, QVariant());
    download->startFetchingData();
    // Makes sure that the upload has its row on the server, so that there is something to take
    // back, and that the download is still queued behind it.
    ASSERT_TRUE(waitFor([&] { return upload->transferredBytes() > 0; }));
    // Read before the reset, because the count at the end needs the ID.
    const qint32 abandoned = upload->blobID();

    manager->reset();
    // Taken after the reset and before events are processed again, so an update already queued by
    // the transfer thread would show as an increase below.
    const int told = int(listener.updates.size());
    // The handles outlive their manager, so the reset has to cut their links to it as well as to
    // the listener.
    EXPECT_EQ(upload->blobManager(), nullptr);
    EXPECT_EQ(download->listener(), nullptr);
    manager.reset(); // waits for the transfer thread's last pass
    processEventsFor(200);
    EXPECT_EQ(listener.updates.size(), told);
    // Nobody was told, so the handles keep the status they had; they do not turn to aborted.
    EXPECT_EQ(upload->status(), BlobStatusUploading);
    EXPECT_EQ(download->status(), BlobStatusDownloading);
    // The abandoned upload took back its row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM blob WHERE row_id = %1").arg(abandoned)), "0");
}

TEST_F(BlobManagerTest, aServerThatGoesAwayDuringAnUploadLeavesNoHalfBlobAndTheHandleSaysSo)
{
    RecordingListener listener;
    std::shared_ptr<Blob> upload = manager->startCreatingBlobWithData(
        randomBytes(40 * 1024 * 1024, 28), QStringLiteral("big.bin"), QDateTime(), QDateTime());
    upload->addListener(&listener, QVariant());
    // The first step is done and the row is known, with most of the 40 MiB still to be sent.
    ASSERT_TRUE(waitFor([&] { return upload->transferredBytes() >= 262144 || !upload->pending(); }));
    ASSERT_TRUE(upload->pending());
    const qint32 blobID = upload->blobID();
    ASSERT_GT(blobID, 0);
    // The upload must not finish before the server goes away, however the
    // machine schedules this thread: holding the blob's row lets the appends
    // go on but keeps the final update waiting.
    ASSERT_TRUE(holdBlobRow(blobID));
    ASSERT_TRUE(upload->pending());
    // The second argument makes the server wait up to 5000 ms for the process to end, so the
    // session is normally gone when the call returns. The observer has a backend of its own and
    // keeps its lock.
    scalar(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)")
               .arg(PQbackendPID(transferSession->connection())));

    ASSERT_TRUE(waitFor([&] { return !upload->pending(); }));
    EXPECT_EQ(upload->status(), BlobStatusAborted);
    EXPECT_EQ(listener.updates.last().status, BlobStatusAborted);
    EXPECT_TRUE(upload->cachedURL().isEmpty());
    // The row itself is still there, since a missing one would give no result at all; what is gone
    // is its data, for which fslo_size() is null and coalesce gives 'none'.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT coalesce(fslo_size(%1)::text, 'none') FROM blob WHERE row_id = %1")
                   .arg(blobID)),
        QStringLiteral("none"));
    // No checksum is stored, so the row does not pass for a finished upload.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM blob WHERE row_id = %1 AND file_md5 IS NOT NULL")
                         .arg(blobID)),
              "0");
    // Reading the blob gives null and not some first bytes; 't' is how PostgreSQL writes true as
    // text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT fslo_read(%1, 0, 10) IS NULL").arg(blobID)), "t");
}

TEST_F(BlobManagerTest, anAbandonedUploadIsTakenBackWhileTheMainThreadGoesOn)
{
    // With the trace on, as the diagnostic switch leaves it: the abandoned
    // transfer's description is logged too.
    struct Trace
    {
        // The switch is global. The destructor turns it off again even when an assertion leaves
        // the test early, so later tests run without the trace.
        Trace() { CorvanCoreDebuggingEnabled = true; }
        ~Trace() { CorvanCoreDebuggingEnabled = false; }
    } trace;
    const qint32 elsewhere = storedElsewhere("elsewhere", QStringLiteral("elsewhere.txt"));
    std::shared_ptr<Blob> upload = manager->startCreatingBlobWithData(
        randomBytes(40 * 1024 * 1024, 30), QStringLiteral("held.bin"), QDateTime(), QDateTime());
    ASSERT_TRUE(waitFor([&] { return upload->transferredBytes() > 0 || !upload->pending(); }));
    ASSERT_TRUE(upload->pending());
    const qint32 blobID = upload->blobID();

    // Another workstation holds the blob's row, so taking the upload back
    // (which deletes the row) waits for the server.
    ASSERT_TRUE(holdBlobRow(blobID));
    ::testing::internal::CaptureStderr();
    // A failed ASSERT_ returns from the enclosing function, here just this lambda, so the captured
    // error output is collected below in any case.
    [&] {
        // The last handle goes, which abandons the upload. Its row has to be deleted by the
        // transfer thread and not inside this call, which would block on the held row.
        upload.reset();
        const QString waiting = QStringLiteral("SELECT wait_event_type FROM pg_stat_activity WHERE pid = %1")
                                    .arg(PQbackendPID(transferSession->connection()));
        // The wait type Lock shows that the transfer session has reached the row and is stuck
        // there; without it, what follows might run before the server is waited for.
        ASSERT_TRUE(waitFor([&] { return scalar(waiting) == QLatin1String("Lock"); }));

        // Meanwhile the main thread queues, asks and lets go as usual; the
        // row is given back only once it has, or after a long while.
        std::atomic_bool done = false, released = false;
        // From here until the join the observer's connection belongs to this thread, as libpq does
        // not allow two threads to use one connection at the same time. The main thread asks
        // through scalar() instead.
        std::thread holder([&] {
            // Should the main thread be stuck behind the lock, the row is given back after 20
            // seconds, so the test ends with a failure and does not hang.
            QDeadlineTimer deadline(20000);
            while (!done && !deadline.hasExpired())
                QThread::msleep(10);
            // Raised before the COMMIT: a main thread that was let go by the COMMIT finds it
            // already set.
            released = true;
            observe("COMMIT");
        });
        // The abandoned upload no longer counts, though the transfer thread is still busy taking
        // it back.
        EXPECT_FALSE(manager->isUploading());
        std::shared_ptr<Blob> next = manager->blobWithBlobID(elsewhere);
        next->startFetchingData();
        EXPECT_EQ(next->status(), BlobStatusDownloading);
        // Letting go of a queued download must not wait for the transfer thread either.
        next.reset();
        done = true;
        EXPECT_FALSE(released) << "the main thread waited for the server";
        // Destroying a thread that was not joined ends the program. That is why the checks since
        // its start are EXPECT_, which do not return early.
        holder.join();
        // With the row free, the delete that was waiting goes through, after some delay, so the
        // count is polled.
        EXPECT_TRUE(waitFor([&] {
            return scalar(QStringLiteral("SELECT count(*) FROM blob WHERE row_id = %1").arg(blobID)) == "0";
        }));
    }();
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Matched up to 0x only, because the address that follows differs from run to run.
    EXPECT_NE(log.find("Aborting blob transfer: <BlobTransferOperation: 0x"), std::string::npos);
}

TEST_F(BlobManagerTest, synchronousOperationsUploadDownloadAndCopyOnTheCallersSession)
{
    // The caller's own session, apart from the one the transfer thread uses.
    std::unique_ptr<QDSession> session = CorvanTest::connectedSession(database());
    const QByteArray bytes = randomBytes(800000, 29);
    QDError error;
    const std::optional<qint32> created = manager->createBlobWithData(
        bytes, QStringLiteral("export.pdf"), QDateTime(), QDateTime(), session.get(), &error);
    ASSERT_TRUE(created) << error.toString().toStdString();
    // The synchronous upload leaves its file in the cache as well, so the copy below has a cached
    // file to start from.
    EXPECT_FALSE(manager->cachedURLForBlobID(*created).isEmpty());

    const QString destination = cacheRoot.filePath("exported.pdf");
    EXPECT_TRUE(
        manager->copyDataForBlobID(*created, QUrl::fromLocalFile(destination), session.get(), &error));
    EXPECT_EQ(readFile(destination), bytes);

    // Not cached here yet: downloaded first.
    const qint32 elsewhere = storedElsewhere(bytes, QStringLiteral("other.pdf"));
    const QString second = cacheRoot.filePath("second.pdf");
    EXPECT_TRUE(manager->copyDataForBlobID(elsewhere, QUrl::fromLocalFile(second), session.get(), &error));
    EXPECT_EQ(readFile(second), bytes);
    // The copy did not go straight to the destination alone; the downloaded file is now cached
    // too.
    EXPECT_FALSE(manager->cachedURLForBlobID(elsewhere).isEmpty());

    // An ID that fits a qint32 (at most 2147483647) but lies far above what the few blobs of a
    // test reach.
    EXPECT_FALSE(manager->copyDataForBlobID(2000000000, QUrl::fromLocalFile(cacheRoot.filePath("none")),
                                            session.get(), &error));
    EXPECT_EQ(error.code(), BlobTransferOperation::ErrorNotAvailable);
}

TEST_F(BlobManagerTest, theCacheIsConfiguredOnceBothNamesAndASessionAreKnownAndKeepsOnlyItsDatabase)
{
    // An identifier that neither fixture manager uses, so cleaning this tree cannot touch theirs.
    const QString root = manager->temporaryDirectoryPath() + QStringLiteral("/com.corvan.Workstation3");
    // Two leftovers: another database under the same I-1, which the configuration has to remove,
    // and one under I-2, which it has to leave alone.
    ASSERT_TRUE(writeFile(root + "/I-1/Databases/D-old/Blobs/5/old.pdf", "old"));
    ASSERT_TRUE(writeFile(root + "/I-2/Databases/D-x/Blobs/6/kept.pdf", "kept"));

    // Declared before the manager that points to it, and so destroyed after it.
    std::unique_ptr<QDSession> session = CorvanTest::connectedSession(database());
    BlobManager third;
    // A missing identifier leaves the cache without a place: the path stays empty, and adding a
    // session does not change that.
    third.setCacheIdentifier(QString(), QStringLiteral("I-1"), QStringLiteral("D-new"));
    EXPECT_TRUE(third.blobsDirectoryPath().isEmpty());
    third.addSession(session.get());
    EXPECT_FALSE(third.configured()) << "no cache identifier yet";
    third.setCacheIdentifier(QStringLiteral("com.corvan.Workstation3"), QStringLiteral("I-1"),
                             QStringLiteral("D-new"));
    EXPECT_TRUE(third.configured());
    // The configuration itself cleans up, before any transfer: of I-1's databases only D-new
    // stays, while I-2 is not looked into.
    EXPECT_FALSE(QFileInfo::exists(root + "/I-1/Databases/D-old"));
    EXPECT_TRUE(QFileInfo::exists(root + "/I-2/Databases/D-x/Blobs/6/kept.pdf"));
    EXPECT_TRUE(QFileInfo(root + "/I-1/Databases/D-new/Blobs/-Tmp-").isDir());

    // Emptying the cache waits for the configuration, and then takes this
    // database's blobs only.
    BlobManager unconfigured;
    unconfigured.setCacheIdentifier(QStringLiteral("com.corvan.Workstation3"), QStringLiteral("I-2"),
                                    QStringLiteral("D-x"));
    // This manager has its names but no session, so it is not configured, and the file it would
    // delete must still be there.
    unconfigured.removeAllCachedBlobs();
    EXPECT_TRUE(QFileInfo::exists(root + "/I-2/Databases/D-x/Blobs/6/kept.pdf"));
    ASSERT_TRUE(writeFile(root + "/I-1/Databases/D-new/Blobs/7/scan.pdf", "scan"));
    third.removeAllCachedBlobs();
    // The whole Blobs folder goes, the transfer folder -Tmp- inside it included.
    EXPECT_FALSE(QFileInfo::exists(root + "/I-1/Databases/D-new/Blobs"));
    EXPECT_TRUE(QFileInfo::exists(root + "/I-2/Databases/D-x/Blobs/6/kept.pdf"));
    unconfigured.reset();

    // A name that would leave its folder counts as missing.
    BlobManager fourth;
    // Used as a folder, the name .. would lead from X back to its parent, so the cache could
    // delete files outside its own tree. No path is formed at all.
    fourth.setCacheIdentifier(QStringLiteral("X"), QStringLiteral(".."), QStringLiteral("D"));
    EXPECT_TRUE(fourth.databasesDirectoryPath().isEmpty());
    // Reset while its session is still alive, the same order as in TearDown().
    third.reset();
    fourth.reset();
}

} // namespace
