// Transfer operations against the real server: round trips of every size
// that matters, the steps an upload and a (resumed) download take, the
// digest check that keeps damaged bytes out, aborts, folders, uploads in one
// transaction, and the measuring of documents before upload.

#include "BlobTestSupport.h"
#include "SessionTestSupport.h"

#include "blobs/BlobTransferOperation.h"
#include "support/TypeOid.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace BlobTest;

namespace {

// A PDF of `pages` pages, each with the media box and rotation given.
QByteArray pdf(int pages, int width, int height, int rotate)
{
    QByteArray out = "%PDF-1.4\n";
    // Byte position of each object, in object-number order, since the cross-reference table must
    // give the exact place of each: object n is at index n - 1.
    QList<qsizetype> offsets;
    // The position is noted before the text is added, so the new size of the list is the object's
    // number. The first call writes object 1 at offset 9, right after the nine bytes of the header
    // line.
    const auto object = [&](const QByteArray &body) {
        offsets.append(out.size());
        out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    // The pages are named here before they exist. The catalog is object 1 and the page tree object
    // 2, so page i becomes object 3 + i, and three pages give "3 0 R 4 0 R 5 0 R ". Another object
    // written before the pages would break these numbers.
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(3 + i) + " 0 R ";
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    for (int i = 0; i < pages; ++i)
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(width) + " "
               + QByteArray::number(height) + "] /Rotate " + QByteArray::number(rotate) + " >>");
    // Taken before the table is added, because the startxref entry at the end must point to the
    // table's first byte.
    const qsizetype xref = out.size();
    // The table counts the free entry 0 as well: one page makes three objects and a count of 4.
    out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    // Readers expect entries of exactly 20 bytes: ten digits of offset, then ten more characters
    // including the space before the line break.
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// Gives each test a transfer folder of its own and helpers that build operations and read the blob
// table. The tests drive the operations by hand on the base class's session, so they can stop
// after any step and look at the state in between.
class BlobTransferOperationTest : public CorvanTest::SessionTest
{
protected:
    // A failed assertion here keeps googletest from running the test body, so the tests need not
    // check the folder or the connection again.
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Only the path is set; nothing creates the folder here. A download puts its file below it
        // as row id, then file name, which some tests rely on to place or look for files.
        transferFolder = folder.filePath("-Tmp-");
        observer = database().connect();
        ASSERT_TRUE(observer);
    }

    // The content comes from memory: the URL is empty, so the name has to be passed along with the
    // bytes.
    std::shared_ptr<BlobTransferOperation> upload(const QByteArray &bytes, const QString &name)
    {
        auto operation =
            BlobTransferOperation::uploadOperationWithURL(QUrl(), bytes, name, QDateTime(), QDateTime());
        operation->setTransferSubdirectoryPathWithTransferDirectoryPath(transferFolder);
        return operation;
    }
    // The reverse of upload(): the content, the name and the dates are left null and come from the
    // file or folder at the path.
    std::shared_ptr<BlobTransferOperation> uploadFile(const QString &path)
    {
        auto operation = BlobTransferOperation::uploadOperationWithURL(
            QUrl::fromLocalFile(path), QByteArray(), QString(), QDateTime(), QDateTime());
        operation->setTransferSubdirectoryPathWithTransferDirectoryPath(transferFolder);
        return operation;
    }
    // The flag decides what an abort leaves: a resumable download keeps its partial file, the
    // other kind removes it.
    std::shared_ptr<BlobTransferOperation> download(qint32 blobID, bool resumable = true)
    {
        auto operation = BlobTransferOperation::downloadOperationWithBlobID(blobID, resumable);
        operation->setTransferSubdirectoryPathWithTransferDirectoryPath(transferFolder);
        return operation;
    }
    // Steps the operation to its end on the test's session, as the transfer
    // thread would; the transferred bytes after each step.
    QList<qint64> stepToEnd(BlobTransferOperation &operation)
    {
        QList<qint64> figures;
        // Finished and aborted both end the loop, so a caller must still ask which of the two it
        // was. The first figure belongs to the step that starts the transfer: 0, or the size of a
        // partial file that is being resumed.
        while (operation.status() == BlobTransferOperation::StatusNotStarted
               || operation.status() == BlobTransferOperation::StatusTransferring) {
            operation.continueWithSession(session.get());
            figures.append(operation.transferredBytes());
        }
        return figures;
    }
    // The column name is pasted into the statement, as SQL takes no parameter there, so pass
    // literals only. The value comes back as text: a boolean is "t" or "f".
    QString rowValue(qint32 blobID, const char *column)
    {
        return database().scalar(
            QStringLiteral("SELECT %1 FROM blob WHERE row_id = %2").arg(QLatin1String(column)).arg(blobID));
    }
    // Counting gives "0" for a row that is gone, where reading one of its columns would give no
    // value at all.
    QString rowCount(qint32 blobID)
    {
        return database().scalar(QStringLiteral("SELECT count(*) FROM blob WHERE row_id = %1").arg(blobID));
    }

    QTemporaryDir folder;
    QString transferFolder;
    CorvanTest::Connection observer;
};

TEST_F(BlobTransferOperationTest, roundTripsEverySizeByteForByteWithTheDigestStored)
{
    // The sizes lie around the chunk of 262144 bytes: no chunk, a part of one, exactly one, one
    // and a single byte more, and 200 full chunks for 50 MiB.
    for (const qsizetype size :
         {qsizetype(0), qsizetype(1), qsizetype(262144), qsizetype(262145), qsizetype(50 * 1024 * 1024)}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = randomBytes(size, 7);
        auto up = upload(bytes, QStringLiteral("document.bin"));
        stepToEnd(*up);
        ASSERT_TRUE(up->finished()) << up->error().toString().toStdString();
        EXPECT_EQ(up->transferredMD5(), md5(bytes));
        EXPECT_EQ(rowValue(up->blobID(), "file_md5"), md5(bytes));
        EXPECT_EQ(rowValue(up->blobID(), "file_size"), QString::number(size));
        // QString treats null and empty as equal, so this holds for a column without a value: a
        // finished upload no longer holds its lock.
        EXPECT_EQ(rowValue(up->blobID(), "locked_by_pid"), QString());
        // The upload's transfer folder keeps the file for the cache.
        EXPECT_EQ(readFile(up->transferSubdirectoryPath() + "/document.bin"), bytes);

        auto down = download(up->blobID());
        stepToEnd(*down);
        ASSERT_TRUE(down->finished()) << down->error().toString().toStdString();
        EXPECT_EQ(down->transferredMD5(), md5(bytes));
        EXPECT_EQ(readFile(down->transferSubdirectoryPath() + "/document.bin"), bytes);
        QDir(down->transferSubdirectoryPath()).removeRecursively();
    }
}

TEST_F(BlobTransferOperationTest, aFileUploadKeepsACopyOfWhatItSentAndAnAbortLeavesNone)
{
    // Three full chunks and a rest of 5 bytes, 786437 in all, so the last read from the file is a
    // short one.
    const QByteArray bytes = randomBytes(3 * 262144 + 5, 13);
    const QString source = folder.filePath("source/report.pdf");
    ASSERT_TRUE(writeFile(source, bytes));
    auto up = uploadFile(source);
    stepToEnd(*up);
    ASSERT_TRUE(up->finished()) << up->error().toString().toStdString();
    EXPECT_EQ(up->totalBytes(), bytes.size());
    EXPECT_EQ(rowValue(up->blobID(), "file_md5"), md5(bytes));
    EXPECT_EQ(readFile(up->transferSubdirectoryPath() + "/report.pdf"), bytes);
    EXPECT_EQ(readFile(source), bytes) << "the source is only read";

    // Abandoned half-way: neither the row nor the copy is left.
    auto half = uploadFile(source);
    // The first step starts the upload without sending content and the second sends the first of
    // four chunks, so the abort meets a row and a copy that are both incomplete.
    half->continueWithSession(session.get());
    half->continueWithSession(session.get());
    ASSERT_EQ(half->status(), BlobTransferOperation::StatusTransferring);
    half->abortWithSession(session.get());
    EXPECT_TRUE(half->aborted());
    EXPECT_EQ(rowCount(half->blobID()), "0");
    EXPECT_FALSE(QFileInfo::exists(half->transferSubdirectoryPath()));
}

TEST_F(BlobTransferOperationTest, anUploadAndADownloadTakeOneStepPerChunkAndOneToFinish)
{
    auto up = upload(randomBytes(262144), QStringLiteral("exact.bin"));
    // Start, the one chunk, finish. A size that is an exact multiple of the chunk must not cost an
    // extra empty chunk, which would show as a fourth figure.
    EXPECT_EQ(stepToEnd(*up), (QList<qint64> {0, 262144, 262144}));
    ASSERT_TRUE(up->finished());

    auto down = download(up->blobID());
    // The first figure is 0 although the upload has kept its own copy of the file: that copy is
    // not taken for a partial download.
    EXPECT_EQ(stepToEnd(*down), (QList<qint64> {0, 262144, 262144}));
    ASSERT_TRUE(down->finished());

    // An empty file: the start, then the end.
    auto empty = upload(QByteArray(""), QStringLiteral("empty.txt"));
    EXPECT_EQ(stepToEnd(*empty), (QList<qint64> {0, 0}));
    EXPECT_EQ(empty->transferredMD5(), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST_F(BlobTransferOperationTest, aResumedDownloadReadsOnlyWhatIsMissingAndIsCheckedWhole)
{
    const QByteArray bytes = randomBytes(1000000, 3);
    auto up = upload(bytes, QStringLiteral("resume.bin"));
    stepToEnd(*up);
    ASSERT_TRUE(up->finished());
    const qint32 blobID = up->blobID();
    // The place where a download of this blob looks for an earlier attempt. A file written here
    // before the first step is taken as the part already received.
    const QString partialPath = transferFolder + QStringLiteral("/%1/resume.bin").arg(blobID);

    ASSERT_TRUE(writeFile(partialPath, bytes.left(300000)));
    auto resumed = download(blobID);
    // Reading goes on at the exact end of the partial file, not at a chunk border: 300000 + 262144
    // = 562144, + 262144 = 824288, then the last 175712 bytes, then the finishing step.
    EXPECT_EQ(stepToEnd(*resumed), (QList<qint64> {300000, 562144, 824288, 1000000, 1000000}));
    ASSERT_TRUE(resumed->finished());
    EXPECT_EQ(readFile(partialPath), bytes);

    // A complete partial file finishes without reading.
    auto complete = download(blobID);
    // The start already counts the whole file, so only the finishing step remains.
    EXPECT_EQ(stepToEnd(*complete), (QList<qint64> {1000000, 1000000}));
    EXPECT_TRUE(complete->finished());

    // A partial file whose bytes are not the blob's: the whole is refused
    // and the partial file goes, so the next attempt starts clean.
    QByteArray damaged = bytes.left(300000);
    // Flipping one bit changes the byte whatever its value was. The length stays plausible, so the
    // resume itself notices nothing and only the digest over the whole file, old part included,
    // can tell.
    damaged[1234] = char(damaged[1234] ^ 0x40);
    ASSERT_TRUE(writeFile(partialPath, damaged));
    auto refused = download(blobID);
    stepToEnd(*refused);
    EXPECT_TRUE(refused->aborted());
    EXPECT_EQ(refused->error().code(), BlobTransferOperation::ErrorChecksum);
    EXPECT_FALSE(QFileInfo::exists(partialPath));

    // A longer partial file is refused the same way.
    ASSERT_TRUE(writeFile(partialPath, bytes + "tail"));
    // The file is four bytes longer than the blob and its first 1000000 bytes are right, so a
    // check of the blob's own length of bytes would not be enough.
    auto longer = download(blobID);
    stepToEnd(*longer);
    EXPECT_EQ(longer->error().code(), BlobTransferOperation::ErrorChecksum);
}

TEST_F(BlobTransferOperationTest, aServerFileDamagedOnDiskNeverReachesTheTransferFileAsFinished)
{
    const QByteArray bytes = randomBytes(300000, 5);
    auto up = upload(bytes, QStringLiteral("damaged.bin"));
    stepToEnd(*up);
    ASSERT_TRUE(up->finished());
    // The test changes the server's file directly, so the server must run on this machine with a
    // data folder the test may write to. Files are grouped by thousands: blob 12345 would be in
    // folder 12000.
    QFile file(serverFilePath(
        database().scalar("SHOW data_directory"),
        database().scalar("SELECT oid FROM pg_database WHERE datname = current_database()"), up->blobID()));
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // WriteOnly alone would empty the file; ReadWrite keeps the content, so that a single byte can
    // be replaced and the length stays at 300000.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(1000);
    file.write("X");
    // Closing writes out what QFile still buffers; without it the download could read the
    // undamaged bytes.
    file.close();

    auto down = download(up->blobID());
    stepToEnd(*down);
    EXPECT_TRUE(down->aborted());
    EXPECT_EQ(down->error().code(), BlobTransferOperation::ErrorChecksum);
    // The blob's whole folder has to be gone, not just the file in it.
    EXPECT_FALSE(QFileInfo::exists(transferFolder + QStringLiteral("/%1").arg(up->blobID())));
}

TEST_F(BlobTransferOperationTest, abortsTakeBackAnUploadAndKeepAResumableDownloadsPartialFile)
{
    const QByteArray bytes = randomBytes(1000000, 9);
    auto up = upload(bytes, QStringLiteral("aborted.bin"));
    up->continueWithSession(session.get());
    up->continueWithSession(session.get());
    const qint32 abandoned = up->blobID();
    // No row has the id 0, so without this check the count below could be "0" without any row
    // having been taken back.
    ASSERT_GT(abandoned, 0);
    up->abortWithSession(session.get());
    EXPECT_TRUE(up->aborted());
    EXPECT_EQ(rowCount(abandoned), "0");
    EXPECT_FALSE(QFileInfo::exists(up->transferSubdirectoryPath()));

    auto stored = upload(bytes, QStringLiteral("kept.bin"));
    stepToEnd(*stored);
    auto down = download(stored->blobID());
    // The start and two chunks, which leaves a partial file of 2 * 262144 = 524288 bytes when the
    // abort comes.
    down->continueWithSession(session.get());
    down->continueWithSession(session.get());
    down->continueWithSession(session.get());
    down->abortWithSession(session.get());
    EXPECT_TRUE(down->aborted());
    EXPECT_EQ(QFileInfo(down->transferSubdirectoryPath() + "/kept.bin").size(), 524288);
    // The session is free again after the read that was on its way.
    EXPECT_EQ(session->objectValueFromExecutingSimpleQuerySQL("SELECT 41 + 1").toInt(), 42);

    // Not resumable: the partial file goes.
    auto once = download(stored->blobID(), false);
    // The start and one chunk, so there is something on disk for the abort to remove.
    once->continueWithSession(session.get());
    once->continueWithSession(session.get());
    once->abortWithSession(session.get());
    EXPECT_FALSE(QFileInfo::exists(once->transferSubdirectoryPath()));

    // Starting twice aborts.
    auto twice = download(stored->blobID());
    twice->continueWithSession(session.get());
    // The start is called directly because continueWithSession would simply fetch the next chunk
    // of a transfer that is under way. The refusal shows in the log and in the status.
    const std::string log =
        CorvanTest::capturedStderr([&] { twice->startTransferWithSession(session.get()); });
    EXPECT_NE(log.find("ERROR: Already started"), std::string::npos);
    EXPECT_TRUE(twice->aborted());
}

TEST_F(BlobTransferOperationTest, anUploadInOneTransactionLeavesNothingBehindWhenItFails)
{
    auto missing = uploadFile(folder.filePath("no-such-file.pdf"));
    // runWithSession does the whole transfer in one call, inside a transaction it opens and ends
    // itself.
    missing->runWithSession(session.get());
    EXPECT_TRUE(missing->aborted());
    // An id was handed out before the file turned out to be missing, so the count below really
    // shows that the row was rolled back.
    ASSERT_GT(missing->blobID(), 0);
    EXPECT_EQ(rowCount(missing->blobID()), "0");
    EXPECT_FALSE(session->transactionInProgress());

    // Two full chunks and 75712 bytes more, so the single transaction spans several writes.
    const QByteArray bytes = randomBytes(600000, 11);
    auto whole = upload(bytes, QStringLiteral("whole.bin"));
    whole->runWithSession(session.get());
    ASSERT_TRUE(whole->finished());
    EXPECT_EQ(rowValue(whole->blobID(), "file_md5"), md5(bytes));
    EXPECT_FALSE(session->transactionInProgress());
}

TEST_F(BlobTransferOperationTest, aFolderTravelsAsAZipArchiveAndArrivesAsAFolder)
{
    const QString source = folder.filePath("Scans");
    ASSERT_TRUE(writeFile(source + "/page1.txt", "first page"));
    // The nested folder shows that the archive keeps relative paths. The bytes depend only on size
    // and seed, so the comparison after the download can generate them again.
    ASSERT_TRUE(writeFile(source + "/inner/page2.bin", randomBytes(70000)));
    auto up = uploadFile(source);
    stepToEnd(*up);
    ASSERT_TRUE(up->finished()) << up->error().toString().toStdString();
    EXPECT_EQ(rowValue(up->blobID(), "archive_type"), "1");
    // The row carries the folder's own name, without the archive's ending; the archive type alone
    // tells a download that it has to unpack.
    EXPECT_EQ(rowValue(up->blobID(), "file_name"), "Scans");
    // The size stored is that of the archive that was sent, not the sum of the files in the
    // folder. It depends on the packing, so the test only asks that it is above zero.
    EXPECT_EQ(rowValue(up->blobID(), "file_size"), QString::number(up->totalBytes()));
    EXPECT_GT(up->totalBytes(), 0);
    // The copy of the folder stays for the cache; the zip is gone.
    EXPECT_TRUE(QFileInfo(up->transferSubdirectoryPath() + "/Scans").isDir());
    EXPECT_FALSE(QFileInfo::exists(up->transferSubdirectoryPath() + "/Scans.zip"));

    auto down = download(up->blobID());
    stepToEnd(*down);
    ASSERT_TRUE(down->finished());
    const QString arrived = down->transferSubdirectoryPath() + "/Scans";
    EXPECT_EQ(readFile(arrived + "/page1.txt"), "first page");
    EXPECT_EQ(readFile(arrived + "/inner/page2.bin"), randomBytes(70000));
    EXPECT_FALSE(QFileInfo::exists(arrived + ".zip"));
}

TEST_F(BlobTransferOperationTest, documentsAreMeasuredBeforeUpload)
{
    // What the upload of these bytes under this name must leave in the row, as the text rowValue
    // returns.
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *width, *height, *rotation, *isImage;
    };
    // Width and height are stored as the page is seen: 612 x 792 turned by 90 becomes 792 x 612, a
    // half turn swaps nothing, and the rotation stored is 0 as it has been applied. More than one
    // page, or bytes that are no PDF, give 0 x 0. A rotation of -1 marks names that are not PDFs.
    // Only a document with measures counts as an image.
    const Case cases[] = {
        {"turned.PDF", pdf(1, 612, 792, 90), "792", "612", "0", "t"},
        {"upright.pdf", pdf(1, 612, 792, 0), "612", "792", "0", "t"},
        {"upside.pdf", pdf(1, 200, 100, 180), "200", "100", "0", "t"},
        {"three.pdf", pdf(3, 612, 792, 0), "0", "0", "0", "f"},
        {"broken.pdf", png(40, 30), "0", "0", "0", "f"},
        {"photo.png", png(40, 30), "40", "30", "-1", "t"},
        {"notes.txt", "plain text", "0", "0", "-1", "f"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto up = upload(c.bytes, QLatin1String(c.name));
        stepToEnd(*up);
        ASSERT_TRUE(up->finished());
        EXPECT_EQ(rowValue(up->blobID(), "width"), c.width);
        EXPECT_EQ(rowValue(up->blobID(), "height"), c.height);
        EXPECT_EQ(rowValue(up->blobID(), "pdf_page_rotation"), c.rotation);
        EXPECT_EQ(rowValue(up->blobID(), "is_image"), c.isImage);
    }

    // From a file: the PDF is read as such, whatever the letter case, and an
    // image behind a wrong name is still measured as an image.
    const QString turned = folder.filePath("turned.Pdf"), picture = folder.filePath("picture.pdf");
    ASSERT_TRUE(writeFile(turned, pdf(1, 612, 792, 270)));
    ASSERT_TRUE(writeFile(picture, png(12, 34)));
    // The size comes back as the media box has it, without the page's turn of 270 degrees; the
    // rotation is asked for separately below.
    EXPECT_EQ(BlobTransferOperation::layoutDimensionsForFile(QUrl::fromLocalFile(turned), QString()),
              QSizeF(612, 792));
    EXPECT_EQ(BlobTransferOperation::rotationValueForSinglePagePDFDocumentFile(QUrl::fromLocalFile(turned)),
              270);
    // Unlike the bytes of broken.pdf above, which got no size, a file with PNG content and a PDF
    // name does get the size of its image.
    EXPECT_EQ(BlobTransferOperation::layoutDimensionsForFile(QUrl::fromLocalFile(picture), QString()),
              QSizeF(12, 34));
    // 0 is the answer for a name that ends like a PDF but holds no readable one; without a file
    // the answer is -1.
    EXPECT_EQ(BlobTransferOperation::rotationValueForSinglePagePDFDocumentFile(QUrl::fromLocalFile(picture)),
              0);
    EXPECT_EQ(BlobTransferOperation::layoutDimensionsForFile(QUrl(), "pdf"), QSizeF(0, 0));
    EXPECT_EQ(BlobTransferOperation::rotationValueForSinglePagePDFDocumentFile(QUrl()), -1);

    // No session and no step are needed: the operation has measured the file by the time it is
    // returned. Here the two answers from above are combined, so the quarter turn swaps 612 x 792
    // and leaves a rotation of 0.
    auto turnedUpload = BlobTransferOperation::uploadOperationWithURL(
        QUrl::fromLocalFile(turned), QByteArray(), QString(), QDateTime(), QDateTime());
    EXPECT_EQ(turnedUpload->width(), Decimal(792));
    EXPECT_EQ(turnedUpload->height(), Decimal(612));
    EXPECT_EQ(turnedUpload->pdfPageRotation(), 0);
    EXPECT_EQ(turnedUpload->fileName(), "turned.Pdf");
    // The dates were passed as null, so this one was taken from the file.
    EXPECT_FALSE(turnedUpload->dateModified().isNull());
}

TEST_F(BlobTransferOperationTest, theLayoutOfAnyBlobCanBeStoredAnew)
{
    auto up = upload(png(10, 20), QStringLiteral("layout.png"));
    stepToEnd(*up);
    const qint32 blobID = up->blobID();
    // A missing height is stored as 0, and with one side at 0 the blob no longer counts as an
    // image, although it was uploaded as a PNG.
    EXPECT_TRUE(
        BlobTransferOperation::updateBlobRecordWithRowID(blobID, Decimal(300), std::nullopt, session.get()));
    EXPECT_EQ(rowValue(blobID, "width"), "300");
    EXPECT_EQ(rowValue(blobID, "height"), "0");
    EXPECT_EQ(rowValue(blobID, "is_image"), "f");
    // Negative sides are stored as 0, never as given.
    EXPECT_TRUE(
        BlobTransferOperation::updateBlobRecordWithRowID(blobID, Decimal(-3), Decimal(41), session.get()));
    EXPECT_EQ(rowValue(blobID, "width"), "0");
    // The image flag is worked out anew with each size: both sides are above zero now, so it comes
    // back.
    EXPECT_TRUE(
        BlobTransferOperation::updateBlobRecordWithRowID(blobID, Decimal(5), Decimal(41), session.get()));
    EXPECT_EQ(rowValue(blobID, "is_image"), "t");
    // The optional of an integer selects the overload for the rotation. A negative value such as
    // -90 becomes -1, while no value at all, as below, becomes 0.
    EXPECT_TRUE(
        BlobTransferOperation::updateBlobRecordWithRowID(blobID, std::optional<qint32>(-90), session.get()));
    EXPECT_EQ(rowValue(blobID, "pdf_page_rotation"), "-1");
    EXPECT_TRUE(
        BlobTransferOperation::updateBlobRecordWithRowID(blobID, std::optional<qint32>(), session.get()));
    EXPECT_EQ(rowValue(blobID, "pdf_page_rotation"), "0");
    // Without a valid row id or without a session nothing can be stored, and the call says so by
    // returning false.
    EXPECT_FALSE(BlobTransferOperation::updateBlobRecordWithRowID(0, Decimal(1), Decimal(1), session.get()));
    EXPECT_FALSE(BlobTransferOperation::updateBlobRecordWithRowID(blobID, Decimal(1), Decimal(1), nullptr));
}

TEST(BlobTransferOperationNames, namesFromOutsideStayOneComponentOfAPath)
{
    // An empty name, the two special folder names and whatever contains a slash give way to the
    // second argument.
    for (const char *bad : {"", ".", "..", "../etc/passwd", "a/b", "/abs"})
        EXPECT_EQ(BlobTransferOperation::safeFileName(QLatin1String(bad), "42"), "42") << bad;
    // Common file systems allow 255 bytes for one name, so 300 characters could not be created.
    EXPECT_EQ(BlobTransferOperation::safeFileName(QString(300, QLatin1Char('x')), "42"), "42");
    // The explicit length keeps the zero byte in the string; without it the text would end after
    // "a" and be a good name.
    EXPECT_EQ(BlobTransferOperation::safeFileName(QString::fromUtf8("a\0b", 3), "42"), "42");
    // Dots are fine as long as they are not the whole name. The last name is not plain ASCII,
    // hence fromUtf8 here and not QLatin1String.
    for (const char *good : {"scan.pdf", "..hidden", "a..b", "Résumé 2024.docx"})
        EXPECT_EQ(BlobTransferOperation::safeFileName(QString::fromUtf8(good), "42"),
                  QString::fromUtf8(good));
}

} // namespace
