// The blob store's server functions on the real server: an upload's life
// through lock, file and unlock; what other sessions may see meanwhile; the
// refusals that keep a finished blob's file as it is; file removal that
// follows the transaction and yields to a backup; the orphan clean-up; and
// who may run the functions.

#include "BlobTestSupport.h"
#include "TestDatabase.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>
#include <vector>

using namespace BlobTest;

namespace {

// Gives unique_ptr the right way to free a libpq result: results come from the library and go back
// through PQclear, never through delete. Every helper below can therefore return early without
// leaking one.
struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Runs the text as one simple query. Without an open BEGIN the statement commits by itself as soon
// as it succeeds, which the tests rely on when they want another session to see a row. The
// temporary UTF-8 array lives until PQexec has returned, so its pointer stays valid for the call.
Result exec(PGconn *connection, const QString &sql)
{
    return Result(PQexec(connection, sql.toUtf8().constData()));
}

// The first value of a statement that must succeed, as text ("" for NULL).
QString value(PGconn *connection, const QString &sql)
{
    Result result = exec(connection, sql);
    const ExecStatusType status = PQresultStatus(result.get());
    // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that returns a
    // value. After a failure the test goes on with an empty string.
    EXPECT_TRUE(status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
        << sql.toStdString() << ": " << PQresultErrorMessage(result.get());
    // An error, a statement without rows, an empty result and NULL all end in a null QString, and
    // toInt() turns that into 0. Compare with "t" or "f" where a refusal must be told from a
    // failure, and use isNull() where NULL itself matters.
    if (status != PGRES_TUPLES_OK || PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, 0))
        return QString();
    return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
}

// Tells SQL NULL apart from empty text, which value() cannot do. A result without a row counts as
// not null and gives false.
bool isNull(PGconn *connection, const QString &sql)
{
    Result result = exec(connection, sql);
    EXPECT_EQ(PQresultStatus(result.get()), PGRES_TUPLES_OK) << PQresultErrorMessage(result.get());
    return PQntuples(result.get()) == 1 && PQgetisnull(result.get(), 0, 0);
}

// For statements that may or must fail: it returns the server's primary message, or an empty
// string when no error came back. Nothing is expected here, so the caller decides which of the two
// is right. Inside a transaction an error also aborts the transaction.
QString serverError(PGconn *connection, const QString &sql)
{
    Result result = exec(connection, sql);
    if (PQresultStatus(result.get()) != PGRES_FATAL_ERROR)
        return QString();
    return QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY));
}

// Sends the bytes as a bound binary parameter rather than as SQL text, so they need no escaping
// and may contain zero bytes. The answer is fslo_append's own: false means the server refused the
// bytes without raising an error.
bool append(PGconn *connection, int blobID, const QByteArray &bytes)
{
    const QByteArray sql = "SELECT fslo_append(" + QByteArray::number(blobID) + ", $1)";
    const Oid types[1] = {17};
    const char *values[1] = {bytes.constData()};
    // Binary parameters need their length spelled out; libpq would not find the end of data that
    // contains a zero byte.
    const int lengths[1] = {int(bytes.size())};
    const int formats[1] = {1};
    // The last argument asks for the result as text, which is why the boolean is compared with "t"
    // below.
    Result result(PQexecParams(connection, sql.constData(), 1, types, values, lengths, formats, 0));
    EXPECT_EQ(PQresultStatus(result.get()), PGRES_TUPLES_OK) << PQresultErrorMessage(result.get());
    return PQntuples(result.get()) == 1 && QByteArray(PQgetvalue(result.get(), 0, 0)) == "t";
}

QByteArray read(PGconn *connection, int blobID, qint64 offset, qint64 length)
{
    const QByteArray sql = "SELECT fslo_read(" + QByteArray::number(blobID) + ", "
                           + QByteArray::number(offset) + ", " + QByteArray::number(length) + ")";
    // The final 1 asks for a binary result, so the bytes arrive as stored and not as an escaped
    // text form.
    Result result(PQexecParams(connection, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 1));
    EXPECT_EQ(PQresultStatus(result.get()), PGRES_TUPLES_OK) << PQresultErrorMessage(result.get());
    // NULL comes back as an empty array, just like a read of no bytes. Tests that must prove a
    // blob is invisible use isNull() instead.
    if (PQntuples(result.get()) != 1 || PQgetisnull(result.get(), 0, 0))
        return QByteArray();
    // Copies by length, not up to the first zero byte, and makes the copy before the result is
    // freed on return.
    return QByteArray(PQgetvalue(result.get(), 0, 0), PQgetlength(result.get(), 0, 0));
}

// What a backup holds while it copies the blob files.
const QString GateLock = QStringLiteral("LOCK TABLE corvan_internal.blob_unlink_gate IN EXCLUSIVE MODE");

// Holds two sessions on one database, since what a blob's lock allows depends on the backend that
// holds it. The uploader's login also alters tables, creates roles and deletes finished blobs, so
// it needs the rights of an owner.
class BlobServerFunctionsTest : public CorvanTest::DatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, as the connections below are opened on its database.
        DatabaseTest::SetUp();
        uploader = database().connect();
        other = database().connect();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a missing
        // connection.
        ASSERT_TRUE(uploader && other);
        // Together with the database's OID this lets filePath() find a blob's file on disk. The
        // tests look at the files directly, so the server must run on the same file system.
        dataDirectory = value(uploader.get(), "SHOW data_directory");
        databaseOid = value(uploader.get(), "SELECT oid FROM pg_database WHERE datname = current_database()");
    }

    // A new blob row locked by the uploader, with its (empty) file.
    int startUpload(const QString &fileName = QStringLiteral("scan.pdf"))
    {
        const int blobID = value(uploader.get(), "SELECT next_blob_id()").toInt();
        // A failed call would come through toInt() as 0, so this catches it before the id goes
        // into the row.
        EXPECT_GT(blobID, 0);
        // The row starts with size 0 and no digest; finishUpload() fills in both. Unless the
        // caller has opened a transaction, it is committed here and other sessions can see it
        // while the upload still runs.
        value(uploader.get(), QStringLiteral("INSERT INTO blob (row_id, file_name, file_size, archive_type) "
                                             "VALUES (%1, '%2', 0, 0)")
                                  .arg(blobID)
                                  .arg(fileName));
        EXPECT_EQ(value(uploader.get(), QStringLiteral("SELECT lock_blob(%1)").arg(blobID)), "t");
        EXPECT_EQ(value(uploader.get(), QStringLiteral("SELECT fslo_create(%1, '')").arg(blobID)), "t");
        return blobID;
    }

    // Writes the expected size and digest into the row first, because unlock_blob compares the
    // file with them. A false answer leaves the blob locked by the uploader, so the call can be
    // repeated with the right values.
    bool finishUpload(int blobID, qint64 size, const QString &digest)
    {
        value(uploader.get(),
              QStringLiteral("UPDATE blob SET file_size = %1, file_md5 = '%2' WHERE row_id = %3")
                  .arg(size)
                  .arg(digest)
                  .arg(blobID));
        return value(uploader.get(), QStringLiteral("SELECT unlock_blob(%1)").arg(blobID)) == "t";
    }

    // A complete upload by the uploader in one append. Its checks are non-fatal, so an id comes
    // back even when a step has failed and the test is already marked as failed.
    int storedBlob(const QByteArray &bytes)
    {
        const int blobID = startUpload();
        EXPECT_TRUE(append(uploader.get(), blobID, bytes));
        EXPECT_TRUE(finishUpload(blobID, bytes.size(), md5(bytes)));
        return blobID;
    }

    // Only works out the path; the file need not exist, and many tests ask for it to show that it
    // is gone.
    QString filePath(int blobID) const { return serverFilePath(dataDirectory, databaseOid, blobID); }

    // Each connection owns its session, and resetting it closes the session. Some tests make use
    // of that to end an upload half-way.
    CorvanTest::Connection uploader;
    CorvanTest::Connection other;
    QString dataDirectory;
    QString databaseOid;
};

TEST_F(BlobServerFunctionsTest, anUploadBecomesAReadOnlyFileThatOnlyItsUploaderSeesUntilItIsUnlocked)
{
    // The two parts add up to 262144 + 1000 = 263144 bytes, the size expected further down.
    const QByteArray first = randomBytes(262144), second = randomBytes(1000);
    const int blobID = startUpload();
    ASSERT_TRUE(append(uploader.get(), blobID, first));
    ASSERT_TRUE(append(uploader.get(), blobID, second));

    // The uploader sees its bytes; nobody else sees anything of them.
    EXPECT_EQ(value(uploader.get(), QStringLiteral("SELECT fslo_size(%1)").arg(blobID)), "263144");
    // The range crosses the seam between the two appends: it takes the last 44 bytes of the first
    // part and the first 56 of the second.
    EXPECT_EQ(read(uploader.get(), blobID, 262100, 100), (first + second).mid(262100, 100));
    // To other sessions an unfinished blob looks like no blob at all: size and content are NULL,
    // and an append is answered with false, none of them with an error.
    EXPECT_TRUE(isNull(other.get(), QStringLiteral("SELECT fslo_size(%1)").arg(blobID)));
    EXPECT_TRUE(isNull(other.get(), QStringLiteral("SELECT fslo_read(%1, 0, 10)").arg(blobID)));
    EXPECT_EQ(value(other.get(), QStringLiteral("SELECT fslo_append(%1, '\\x00')").arg(blobID)), "f");

    // The unlock checks the file against the row, so a wrong size or digest
    // keeps the blob locked and unfinished.
    const QByteArray all = first + second;
    // One value is wrong at a time: first a size one byte short with the right digest, then the
    // right size with the digest of the first ten bytes. So each of the two comparisons must
    // refuse on its own.
    EXPECT_FALSE(finishUpload(blobID, all.size() - 1, md5(all)));
    EXPECT_FALSE(finishUpload(blobID, all.size(), md5(all.left(10))));
    // The refused unlocks must not have made the content visible as a side effect.
    EXPECT_TRUE(isNull(other.get(), QStringLiteral("SELECT fslo_size(%1)").arg(blobID)));
    ASSERT_TRUE(finishUpload(blobID, all.size(), md5(all)));

    EXPECT_EQ(value(other.get(),
                    QStringLiteral("SELECT locked_by_pid IS NULL FROM blob WHERE row_id = %1").arg(blobID)),
              "t");
    EXPECT_EQ(value(other.get(), QStringLiteral("SELECT fslo_size(%1)").arg(blobID)), "263144");
    EXPECT_EQ(read(other.get(), blobID, 0, 263144), all);
    // Asks for 262144 bytes from offset 263000, where only 263144 - 263000 = 144 are left; exactly
    // those come back.
    EXPECT_EQ(read(other.get(), blobID, 263000, 262144), all.mid(263000)) << "a read past the end is short";

    QFile file(filePath(blobID));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << filePath(blobID).toStdString();
    EXPECT_EQ(file.readAll(), all);
    // A finished file has no write permission for owner, group or others.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
}

TEST_F(BlobServerFunctionsTest, aFinishedBlobCannotBeChangedAgain)
{
    const QByteArray bytes = randomBytes(5000);
    const int blobID = storedBlob(bytes);

    // The session that uploaded the blob has no privilege left over it: lock, create and append
    // are all refused once it is unlocked.
    EXPECT_EQ(value(uploader.get(), QStringLiteral("SELECT lock_blob(%1)").arg(blobID)), "f");
    EXPECT_EQ(value(uploader.get(), QStringLiteral("SELECT fslo_create(%1, '')").arg(blobID)), "f");
    EXPECT_FALSE(append(uploader.get(), blobID, "more"));
    // Even a lock written into the row by hand does not open the file again.
    value(uploader.get(),
          QStringLiteral("UPDATE blob SET locked_by_pid = pg_backend_pid() WHERE row_id = %1").arg(blobID));
    // The row now names this very backend as the holder of the lock, and still both calls say no,
    // so the lock column alone cannot decide it. This login may write the column; for staff logins
    // a trigger refuses the change, as a later test shows.
    EXPECT_EQ(value(uploader.get(), QStringLiteral("SELECT fslo_create(%1, '')").arg(blobID)), "f");
    EXPECT_FALSE(append(uploader.get(), blobID, "more"));
    value(uploader.get(),
          QStringLiteral("UPDATE blob SET locked_by_pid = NULL WHERE row_id = %1").arg(blobID));
    // Asks for twice the 5000 bytes that were stored, so anything the refused appends had added
    // would show up in the comparison.
    EXPECT_EQ(read(other.get(), blobID, 0, 10000), bytes);
}

TEST_F(BlobServerFunctionsTest, argumentsNeverReachOutsideTheBlobsFileAndReadsAreBounded)
{
    const int blobID = value(uploader.get(), "SELECT next_blob_id()").toInt();
    value(uploader.get(),
          QStringLiteral("INSERT INTO blob (row_id, file_size, archive_type) VALUES (%1, 0, 0)").arg(blobID));
    value(uploader.get(), QStringLiteral("SELECT lock_blob(%1)").arg(blobID));
    const QString outside = dataDirectory + QStringLiteral("/fslo-escape");
    // The call succeeds although its second argument names another place; the argument has no say
    // in where the file goes. The next two checks show that the file stands at the blob's own path
    // and nowhere else.
    EXPECT_EQ(value(uploader.get(), QStringLiteral("SELECT fslo_create(%1, '%2')").arg(blobID).arg(outside)),
              "t");
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(filePath(blobID)));

    // Bad ranges are errors, unlike bad ids. 16777217 is one byte more than 16 MiB; a negative
    // offset and a negative length are refused in the same way.
    EXPECT_FALSE(serverError(other.get(), "SELECT fslo_read(1, 0, 16777217)").isEmpty());
    EXPECT_FALSE(serverError(other.get(), "SELECT fslo_read(1, -1, 10)").isEmpty());
    EXPECT_FALSE(serverError(other.get(), "SELECT fslo_read(1, 0, -10)").isEmpty());
    // Zero, negative ids and the largest 32-bit integer are answered with NULL, as for a blob that
    // is not there, so callers need not check an id beforehand.
    for (const char *call : {"fslo_size(0)", "fslo_size(-5)", "fslo_read(0, 0, 1)", "fslo_size(2147483647)"})
        EXPECT_TRUE(isNull(other.get(), QStringLiteral("SELECT %1").arg(QLatin1String(call)))) << call;
    EXPECT_EQ(value(other.get(), "SELECT fslo_create(-3, '')"), "f");
}

TEST_F(BlobServerFunctionsTest, blobIDsAreNeverHandedOutTwiceAndSkipRowsInUse)
{
    const int first = value(uploader.get(), "SELECT next_blob_id()").toInt();
    // Takes the two ids that would come next. If the first id was 10, rows 11 and 12 now exist, so
    // the other session must get 13 and the uploader 14 after it: the count is shared between
    // sessions.
    value(uploader.get(),
          QStringLiteral("INSERT INTO blob (row_id, file_size, archive_type) VALUES (%1, 0, 0), (%2, 0, 0)")
              .arg(first + 1)
              .arg(first + 2));
    EXPECT_EQ(value(other.get(), "SELECT next_blob_id()").toInt(), first + 3);
    EXPECT_EQ(value(uploader.get(), "SELECT next_blob_id()").toInt(), first + 4);
}

TEST_F(BlobServerFunctionsTest, aDeadUploadersHalfFileStaysInvisible)
{
    CorvanTest::Connection doomed = database().connect();
    ASSERT_TRUE(doomed);
    const int blobID = value(doomed.get(), "SELECT next_blob_id()").toInt();
    value(doomed.get(),
          QStringLiteral("INSERT INTO blob (row_id, file_size, archive_type) VALUES (%1, 0, 0)").arg(blobID));
    ASSERT_EQ(value(doomed.get(), QStringLiteral("SELECT lock_blob(%1)").arg(blobID)), "t");
    ASSERT_EQ(value(doomed.get(), QStringLiteral("SELECT fslo_create(%1, '')").arg(blobID)), "t");
    ASSERT_TRUE(append(doomed.get(), blobID, randomBytes(1000)));
    // The pid has to be read while the session can still answer.
    const QString pid = value(doomed.get(), "SELECT pg_backend_pid()");
    // The second argument makes the server wait up to 5000 ms for the backend to end. Without it
    // the checks below could run while the uploader is still alive.
    value(other.get(), QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));

    EXPECT_TRUE(isNull(other.get(), QStringLiteral("SELECT fslo_size(%1)").arg(blobID)));
    EXPECT_TRUE(isNull(other.get(), QStringLiteral("SELECT fslo_read(%1, 0, 10)").arg(blobID)));
    // The dead session's blob is not handed on either: another session cannot lock it and continue
    // the upload.
    EXPECT_EQ(value(other.get(), QStringLiteral("SELECT lock_blob(%1)").arg(blobID)), "f");
}

TEST_F(BlobServerFunctionsTest, interleavedUploadsOfOneSessionAreCheckedByTheirWholeFiles)
{
    const QByteArray a1 = randomBytes(3000), a2 = randomBytes(4000), b1 = randomBytes(5000);
    const int a = startUpload(), b = startUpload();
    ASSERT_TRUE(append(uploader.get(), a, a1));
    ASSERT_TRUE(append(uploader.get(), b, b1));
    ASSERT_TRUE(append(uploader.get(), a, a2));
    // The size, 3000 + 4000 = 7000, is right here, but the digest is that of the two parts in the
    // wrong order. The bytes of the other blob, written between the two parts, must not count
    // either, as the next line shows.
    EXPECT_FALSE(finishUpload(a, 7000, md5(a2 + a1)));
    EXPECT_TRUE(finishUpload(a, 7000, md5(a1 + a2)));
    EXPECT_TRUE(finishUpload(b, 5000, md5(b1)));
}

TEST_F(BlobServerFunctionsTest, aFileGoesOnlyWhenTheDeleteOfItsRowCommits)
{
    const int blobID = storedBlob(randomBytes(100));
    const QString path = filePath(blobID);
    // Not while the row is there.
    EXPECT_EQ(value(uploader.get(), QStringLiteral("SELECT fslo_unlink(%1)").arg(blobID)), "f");
    // Outside a transaction an accepted removal would already have taken effect, so the file's
    // presence confirms the refusal.
    EXPECT_TRUE(QFileInfo::exists(path));

    // Rolled back, and in a savepoint rolled back: the file stays.
    value(uploader.get(), "BEGIN");
    value(uploader.get(), QStringLiteral("DELETE FROM blob WHERE row_id = %1").arg(blobID));
    // "t" means only that the removal is accepted for the commit; this transaction sees its own
    // delete, so the row no longer stands in the way.
    EXPECT_EQ(value(uploader.get(), QStringLiteral("SELECT fslo_unlink(%1)").arg(blobID)), "t");
    EXPECT_TRUE(QFileInfo::exists(path)) << "removed before the commit";
    value(uploader.get(), "ROLLBACK");
    EXPECT_TRUE(QFileInfo::exists(path));
    // The rollback brought the row back, and the blob must be whole again for other sessions too,
    // not just present on disk.
    EXPECT_EQ(read(other.get(), blobID, 0, 100).size(), 100);

    value(uploader.get(), "BEGIN");
    value(uploader.get(), "SAVEPOINT inner_work");
    value(uploader.get(), QStringLiteral("DELETE FROM blob WHERE row_id = %1").arg(blobID));
    value(uploader.get(), QStringLiteral("SELECT fslo_unlink(%1)").arg(blobID));
    // Undoes the delete and must undo the requested removal with it. The outer transaction then
    // commits, and a removal that was still remembered would take the file of a living row.
    value(uploader.get(), "ROLLBACK TO SAVEPOINT inner_work");
    value(uploader.get(), "COMMIT");
    EXPECT_TRUE(QFileInfo::exists(path));

    // Committed: gone.
    value(uploader.get(), "BEGIN");
    value(uploader.get(), "SAVEPOINT inner_work");
    value(uploader.get(), QStringLiteral("DELETE FROM blob WHERE row_id = %1").arg(blobID));
    value(uploader.get(), QStringLiteral("SELECT fslo_unlink(%1)").arg(blobID));
    // Releasing the savepoint passes its work on to the outer transaction, so the removal must now
    // survive until the commit and happen there.
    value(uploader.get(), "RELEASE SAVEPOINT inner_work");
    value(uploader.get(), "COMMIT");
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(BlobServerFunctionsTest, whileABackupHoldsItsLockNoFileGoesAndNobodyWaits)
{
    const int orphan = storedBlob(randomBytes(100));
    const int kept = storedBlob(randomBytes(100));
    CorvanTest::Connection backup = database().connect();
    ASSERT_TRUE(backup);
    value(backup.get(), "BEGIN");
    // The lock lasts until the backup's transaction ends, which is what keeps the files in place
    // through the checks below.
    value(backup.get(), GateLock);

    // Turns a wait for the gate into an error after five seconds, so a mistake here shows as a
    // failed test and not as one that hangs.
    value(uploader.get(), "SET statement_timeout = '5s'");
    QElapsedTimer timer;
    timer.start();
    value(uploader.get(), QStringLiteral("DELETE FROM blob WHERE row_id = %1").arg(orphan));
    // The row's delete is already committed, so only the gate can be the reason for the refusal.
    // The file is now an orphan for the clean-up to find.
    EXPECT_EQ(value(uploader.get(), QStringLiteral("SELECT fslo_unlink(%1)").arg(orphan)), "f");
    EXPECT_EQ(value(uploader.get(), "SELECT unlink_orphaned_fslos()"), "0");
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(QFileInfo::exists(filePath(orphan)));

    // A clean-up in the transaction that holds the gate.
    value(backup.get(), "LOCK TABLE blob IN EXCLUSIVE MODE");
    // A session's own locks do not conflict with each other, so the holder of the gate can clean
    // up. The orphan's file still waits for the commit, as with fslo_unlink.
    EXPECT_GE(value(backup.get(), "SELECT unlink_orphaned_fslos()").toInt(), 1);
    EXPECT_TRUE(QFileInfo::exists(filePath(orphan))) << "removed before the commit";
    value(backup.get(), "COMMIT");
    EXPECT_FALSE(QFileInfo::exists(filePath(orphan)));
    EXPECT_TRUE(QFileInfo::exists(filePath(kept)));
}

TEST_F(BlobServerFunctionsTest, orphanedRowsGoWhenOldUnreferencedAndNotBeingUploaded)
{
    // Ages are set by hand: the table's trigger stamps every change.
    value(uploader.get(), "ALTER TABLE blob DISABLE TRIGGER fill_server_columns");
    const auto aged = [&](int blobID, const char *age) {
        value(
            uploader.get(),
            QStringLiteral("UPDATE blob SET date_modified = localtimestamp - interval '%1' WHERE row_id = %2")
                .arg(QLatin1String(age))
                .arg(blobID));
    };
    // The declarations run from left to right, so the ids rise in this order. The list compared
    // further down is sorted by id and depends on it.
    const int oldOrphan = storedBlob("a"), recentOrphan = storedBlob("b"), referenced = storedBlob("c"),
              uploading = startUpload();
    // The ages lie on both sides of the limit: three days is old enough to go, one day is not. The
    // referenced blob and the running upload are as old as the orphan, so only their reference and
    // their lock can save them.
    aged(oldOrphan, "3 days");
    aged(recentOrphan, "1 day");
    aged(referenced, "3 days");
    aged(uploading, "3 days");
    value(uploader.get(),
          QStringLiteral("INSERT INTO metablob (file_data_blob_id) VALUES (%1)").arg(referenced));
    CorvanTest::Connection doomed = database().connect();
    const int abandoned = value(doomed.get(), "SELECT next_blob_id()").toInt();
    value(doomed.get(), QStringLiteral("INSERT INTO blob (row_id, file_size, archive_type) VALUES (%1, 0, 0)")
                            .arg(abandoned));
    value(doomed.get(), QStringLiteral("SELECT lock_blob(%1)").arg(abandoned));
    // The inner call runs first and reads the pid while the session lives; the other session then
    // ends it and waits. What remains is a row whose lock names a dead backend.
    value(other.get(), QStringLiteral("SELECT pg_terminate_backend(%1, 5000)")
                           .arg(value(doomed.get(), "SELECT pg_backend_pid()")));
    // Has to come before the trigger is switched on again, or the update would be stamped with the
    // current time.
    aged(abandoned, "3 days");
    value(uploader.get(), "ALTER TABLE blob ENABLE TRIGGER fill_server_columns");

    // The two are the old orphan and the abandoned upload: a lock protects a row only while its
    // session lives.
    EXPECT_EQ(value(other.get(), "SELECT delete_orphaned_blobs()"), "2");
    EXPECT_EQ(
        value(other.get(),
              QStringLiteral("SELECT string_agg(row_id::text, ',' ORDER BY row_id) FROM blob WHERE row_id IN "
                             "(%1, %2, %3, %4, %5)")
                  .arg(oldOrphan)
                  .arg(recentOrphan)
                  .arg(referenced)
                  .arg(uploading)
                  .arg(abandoned)),
        QStringLiteral("%1,%2,%3").arg(recentOrphan).arg(referenced).arg(uploading));
    // Deleting the rows leaves the files behind; this second step removes those that no longer
    // have a row.
    EXPECT_GE(value(other.get(), "SELECT unlink_orphaned_fslos()").toInt(), 1) << "the old orphan's file";
    EXPECT_FALSE(QFileInfo::exists(filePath(oldOrphan)));
    EXPECT_TRUE(QFileInfo::exists(filePath(uploading)));
}

TEST_F(BlobServerFunctionsTest, onlyStaffMembersRunTheBlobFunctionsAndOnlyTheOwnerCleansUp)
{
    // Roles belong to the whole server and not to one database, so a random number keeps runs on
    // the same server from colliding.
    const QString clerk =
        QStringLiteral("corvan_test_clerk_%1").arg(QRandomGenerator::global()->generate() & 0xffffff);
    value(uploader.get(), QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(clerk));
    // With every table right granted, a refusal below can only come from the rights on the
    // functions.
    value(uploader.get(), QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(clerk));
    const int blobID = storedBlob("bytes");
    // Most of these ids need not exist. The first round stops at the permission, and the second
    // only asks that no error comes back, whatever the functions answer.
    const QStringList calls = {
        "next_blob_id()",
        "lock_blob(1)",
        "unlock_blob(1)",
        "fslo_create(1, '')",
        "fslo_append(1, '\\x00')",
        QStringLiteral("fslo_read(%1, 0, 5)").arg(blobID),
        QStringLiteral("fslo_size(%1)").arg(blobID),
        "fslo_unlink(2000000000)",
    };
    value(other.get(), QStringLiteral("SET ROLE %1").arg(clerk));
    for (const QString &call : calls)
        EXPECT_TRUE(serverError(other.get(), "SELECT " + call).contains("permission denied"))
            << call.toStdString();
    value(other.get(), "RESET ROLE");

    // Membership in the staff group is the only thing that changes between the two rounds.
    value(uploader.get(), QStringLiteral("GRANT corvan_staff TO %1").arg(clerk));
    value(other.get(), QStringLiteral("SET ROLE %1").arg(clerk));
    for (const QString &call : calls)
        EXPECT_EQ(serverError(other.get(), "SELECT " + call), QString()) << call.toStdString();
    EXPECT_EQ(read(other.get(), blobID, 0, 5), "bytes");
    // The staff group is not enough for the two clean-up functions.
    for (const char *call : {"delete_orphaned_blobs()", "unlink_orphaned_fslos()"})
        EXPECT_TRUE(serverError(other.get(), QStringLiteral("SELECT %1").arg(QLatin1String(call)))
                        .contains("permission denied"))
            << call;
    value(other.get(), "RESET ROLE");
    // A role cannot be dropped while grants still name it, so its table rights have to go first.
    value(uploader.get(), QStringLiteral("DROP OWNED BY %1").arg(clerk));
    value(uploader.get(), QStringLiteral("DROP ROLE %1").arg(clerk));
}

} // namespace

namespace {

// Two staff members at two workstations: logins of their own, members of
// the staff group, each with a session of its own.
class BlobStaffSessionsTest : public BlobServerFunctionsTest
{
protected:
    void SetUp() override
    {
        // The uploader, connected here, is needed to create the roles.
        BlobServerFunctionsTest::SetUp();
        const quint32 tag = QRandomGenerator::global()->generate() & 0xffffff;
        for (const char *who : {"front", "back"}) {
            const QString role = QStringLiteral("corvan_test_%1_%2").arg(QLatin1String(who)).arg(tag);
            value(uploader.get(),
                  QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'staff secret' IN ROLE corvan_staff")
                      .arg(role));
            value(uploader.get(), QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(role));
            // Remembered one by one, so TearDown drops exactly those that were made, even if a
            // later step of the set-up fails.
            roles.append(role);
        }
        front = connectAs(roles[0]);
        back = connectAs(roles[1]);
        ASSERT_TRUE(front && back);
    }

    void TearDown() override
    {
        // Both logins have to be closed before their roles are dropped.
        front.reset();
        back.reset();
        for (const QString &role : std::as_const(roles)) {
            value(uploader.get(), QStringLiteral("DROP OWNED BY %1").arg(role));
            // A session that is still going away keeps its role a moment.
            for (int attempt = 0; attempt < 100; ++attempt) {
                // Uses exec() and not value(), because a refusal is expected here and only means
                // trying again. A hundred tries with 50 ms between them give the server about five
                // seconds.
                if (PQresultStatus(exec(uploader.get(), QStringLiteral("DROP ROLE %1").arg(role)).get())
                    == PGRES_COMMAND_OK)
                    break;
                QThread::msleep(50);
            }
        }
    }

    CorvanTest::Connection connectAs(const QString &role) const
    {
        const CorvanTest::TestServer &server = database().server();
        // The last arg call fills %3 and %4 in one pass, so a percent sign in the database name
        // could not be taken for a marker.
        const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password='staff secret'")
                                    .arg(server.host)
                                    .arg(server.port)
                                    .arg(database().name(), role)
                                    .toUtf8();
        CorvanTest::Connection connection(PQconnectdb(info.constData()));
        // PQconnectdb hands back an object even when the login fails, so a non-null pointer proves
        // nothing; the status has to be asked for.
        EXPECT_EQ(PQstatus(connection.get()), CONNECTION_OK) << PQerrorMessage(connection.get());
        return connection;
    }

    // The first steps of an upload on the connection: row, lock, file and
    // some bytes.
    int beginUpload(PGconn *connection, const QByteArray &bytes)
    {
        // Opens no transaction itself. Called after BEGIN, the whole upload stays uncommitted;
        // called without it, each step is committed on its own. The tests below use both.
        const int blobID = value(connection, "SELECT next_blob_id()").toInt();
        value(connection, QStringLiteral("INSERT INTO blob (row_id, file_name, file_size, archive_type) "
                                         "VALUES (%1, 'scan.pdf', 0, 0)")
                              .arg(blobID));
        EXPECT_EQ(value(connection, QStringLiteral("SELECT lock_blob(%1)").arg(blobID)), "t");
        EXPECT_EQ(value(connection, QStringLiteral("SELECT fslo_create(%1, '')").arg(blobID)), "t");
        EXPECT_TRUE(append(connection, blobID, bytes));
        return blobID;
    }

    // Takes size and digest from the bytes themselves, so it succeeds only if the file holds
    // exactly these bytes.
    bool finish(PGconn *connection, int blobID, const QByteArray &bytes)
    {
        value(connection, QStringLiteral("UPDATE blob SET file_size = %1, file_md5 = '%2' WHERE row_id = %3")
                              .arg(bytes.size())
                              .arg(md5(bytes))
                              .arg(blobID));
        return value(connection, QStringLiteral("SELECT unlock_blob(%1)").arg(blobID)) == "t";
    }

    // Gives the raw "t" or "f", so that a failed statement, which yields an empty string, is not
    // mistaken for a refusal.
    QString unlink(PGconn *connection, int blobID)
    {
        return value(connection, QStringLiteral("SELECT fslo_unlink(%1)").arg(blobID));
    }

    // Ends the connection as a lost client does and waits until the server
    // has noticed: its session is gone.
    void loseConnection(CorvanTest::Connection &connection)
    {
        // Has to be asked before the connection is closed, as the polling below looks for this
        // pid.
        const QString pid = value(connection.get(), "SELECT pg_backend_pid()");
        connection.reset();
        for (int attempt = 0; attempt < 200; ++attempt) {
            // Polled from the uploader's session, up to 200 times at 25 ms, about five seconds in
            // all. The callers look at the files right afterwards, so returning while the backend
            // is still at work would make them race with it.
            if (value(uploader.get(),
                      QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid))
                == "0")
                return;
            QThread::msleep(25);
        }
        ADD_FAILURE() << "the server did not notice the lost connection";
    }

    QStringList roles;
    CorvanTest::Connection front;
    CorvanTest::Connection back;
};

TEST_F(BlobStaffSessionsTest, nobodyRemovesTheFileOfAnUploadTheyCannotSeeYet)
{
    const QByteArray bytes = randomBytes(70000);

    // An upload in one transaction: its row is nobody else's to see until
    // the commit, before and after the unlock.
    value(front.get(), "BEGIN");
    const int inTransaction = beginUpload(front.get(), bytes);
    // The other session sees no row, which looks just like an orphan from there. The removal must
    // be refused all the same, or it would destroy an upload about to be committed.
    EXPECT_EQ(unlink(back.get(), inTransaction), "f");
    ASSERT_TRUE(finish(front.get(), inTransaction, bytes));
    EXPECT_EQ(unlink(back.get(), inTransaction), "f");
    value(front.get(), "COMMIT");

    // An upload finished after the other session's snapshot was taken.
    value(back.get(), "BEGIN ISOLATION LEVEL REPEATABLE READ");
    // Under REPEATABLE READ the snapshot is taken by the first query, not by BEGIN. Without this
    // count the upload below would be visible and the case not tested.
    value(back.get(), "SELECT count(*) FROM blob");
    const int newer = beginUpload(front.get(), bytes);
    ASSERT_TRUE(finish(front.get(), newer, bytes));
    // Confirms that the old snapshot really hides the committed row before the removal is tried.
    EXPECT_EQ(value(back.get(), QStringLiteral("SELECT count(*) FROM blob WHERE row_id = %1").arg(newer)),
              "0");
    EXPECT_EQ(unlink(back.get(), newer), "f");
    value(back.get(), "COMMIT");

    for (const int blobID : {inTransaction, newer}) {
        EXPECT_TRUE(QFileInfo::exists(filePath(blobID))) << blobID;
        EXPECT_EQ(read(back.get(), blobID, 0, bytes.size()), bytes) << blobID;
    }

    // Once the row is gone for everyone, the file goes. (A finished blob's
    // row is deleted by the owner: staff logins need a permission.)
    value(uploader.get(), QStringLiteral("DELETE FROM blob WHERE row_id = %1").arg(newer));
    // This call is a transaction of its own, so the file is gone as soon as it returns.
    EXPECT_EQ(unlink(back.get(), newer), "t");
    EXPECT_FALSE(QFileInfo::exists(filePath(newer)));
}

TEST_F(BlobStaffSessionsTest, anUploadCutShortByALostConnectionLeavesNoFile)
{
    const QByteArray bytes = randomBytes(50000);
    // The row committed on its own (as the transfer thread does), and the
    // whole upload in one transaction.
    const int committedRow = beginUpload(front.get(), bytes);
    value(back.get(), "BEGIN");
    // This upload runs inside the transaction opened above, so its row vanishes with the session,
    // while the other upload's row is already committed. The files of both must go.
    const int uncommittedRow = beginUpload(back.get(), bytes);
    ASSERT_TRUE(QFileInfo::exists(filePath(committedRow)));
    ASSERT_TRUE(QFileInfo::exists(filePath(uncommittedRow)));

    loseConnection(front);
    loseConnection(back);
    EXPECT_FALSE(QFileInfo::exists(filePath(committedRow)));
    EXPECT_FALSE(QFileInfo::exists(filePath(uncommittedRow)));
    EXPECT_EQ(value(uploader.get(),
                    QStringLiteral("SELECT count(*) FROM blob WHERE row_id = %1").arg(uncommittedRow)),
              "0");
}

TEST_F(BlobStaffSessionsTest, whileABackupRunsALostUploadsFileWaitsForTheOrphanCleanUp)
{
    CorvanTest::Connection backup = database().connect();
    ASSERT_TRUE(backup);
    const QByteArray bytes = randomBytes(1000);
    const int blobID = beginUpload(front.get(), bytes);
    value(backup.get(), "BEGIN");
    // The gate must be taken before the connection is lost; otherwise the ending session could
    // remove its file at once.
    value(backup.get(), GateLock);
    loseConnection(front);
    EXPECT_TRUE(QFileInfo::exists(filePath(blobID))) << "removed while the backup held its lock";
    // Letting go of the gate removes nothing by itself; the file waits for the clean-up called
    // next.
    value(backup.get(), "COMMIT");

    // The row stays (it is young), but no session will ever finish it.
    EXPECT_GE(value(backup.get(), "SELECT unlink_orphaned_fslos()").toInt(), 1);
    EXPECT_FALSE(QFileInfo::exists(filePath(blobID)));
    EXPECT_EQ(
        value(uploader.get(), QStringLiteral("SELECT count(*) FROM blob WHERE row_id = %1").arg(blobID)),
        "1");
}

// A staff session that asked for a removal and stays in its transaction (its
// idle limit switched off, as anybody may) holds up no backup; what it
// commits while the backup runs stays for the orphan clean-up.
TEST_F(BlobStaffSessionsTest, anUnlinkerThatStaysInItsTransactionHoldsUpNoBackup)
{
    const QByteArray bytes = randomBytes(2000);
    // The upload is left unfinished on purpose: a staff login can delete such a row, while a
    // finished blob's row needs a permission it does not have.
    const int blobID = beginUpload(front.get(), bytes);
    value(front.get(), "SET idle_in_transaction_session_timeout = 0");
    value(front.get(), "BEGIN");
    value(front.get(), QStringLiteral("DELETE FROM blob WHERE row_id = %1").arg(blobID));
    EXPECT_EQ(unlink(front.get(), blobID), "t");
    // An id for which this test has made no blob is accepted as well, so two removals are pending
    // when the backup arrives.
    EXPECT_EQ(unlink(front.get(), 999999), "t");

    CorvanTest::Connection backup = database().connect();
    ASSERT_TRUE(backup);
    // If the open transaction did block the gate, the backup would get an error after three
    // seconds instead of waiting for a commit that comes only later in this same thread.
    value(backup.get(), "SET lock_timeout = '3s'");
    value(backup.get(), "BEGIN");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(serverError(backup.get(), GateLock), QString());
    EXPECT_LT(timer.elapsed(), 2000);

    // The commit goes through although the backup holds the gate. It finds the gate taken, leaves
    // the file alone and does not wait.
    value(front.get(), "COMMIT");
    EXPECT_TRUE(QFileInfo::exists(filePath(blobID))) << "removed while the backup held its lock";
    value(backup.get(), "COMMIT");
    EXPECT_GE(value(backup.get(), "SELECT unlink_orphaned_fslos()").toInt(), 1);
    EXPECT_FALSE(QFileInfo::exists(filePath(blobID)));

    // Without a backup the commit removes the file, as before.
    const int next = beginUpload(front.get(), bytes);
    // The upload's own steps were committed before this point, so the transaction holds nothing
    // but the delete and the removal.
    value(front.get(), "BEGIN");
    value(front.get(), QStringLiteral("DELETE FROM blob WHERE row_id = %1").arg(next));
    EXPECT_EQ(unlink(front.get(), next), "t");
    value(front.get(), "COMMIT");
    EXPECT_FALSE(QFileInfo::exists(filePath(next)));
}

// A staff login writes its own backend into a finished blob's lock column
// and asks for the file, in a transaction it rolls back, then goes away.
// The server refuses the change of a finished blob's row; the file
// functions refuse it as well, which the part with the refusal switched off
// shows.
TEST_F(BlobStaffSessionsTest, aLockColumnWrittenByHandTakesNoFileOver)
{
    const QByteArray bytes = randomBytes(3000);
    const int finished = beginUpload(front.get(), bytes);
    ASSERT_TRUE(finish(front.get(), finished, bytes));
    // The columns are tried together and one by one, so that each is refused for itself and not
    // merely because of its neighbour.
    for (const char *change : {"locked_by_pid = pg_backend_pid(), file_md5 = NULL", "file_md5 = NULL",
                               "locked_by_pid = pg_backend_pid()", "file_size = 1", "archive_type = 1"})
        EXPECT_TRUE(serverError(back.get(), QStringLiteral("UPDATE blob SET %1 WHERE row_id = %2")
                                                .arg(QLatin1String(change))
                                                .arg(finished))
                        .contains("the file of a stored document cannot change"))
            << change;
    // With the trigger off the updates below succeed, and only the checks inside the file
    // functions stand between the session and the stored file.
    value(uploader.get(), "ALTER TABLE blob DISABLE TRIGGER guard_finished_blob");
    // Another session's upload that has not made its file yet.
    const int pending = value(front.get(), "SELECT next_blob_id()").toInt();
    value(
        front.get(),
        QStringLiteral("INSERT INTO blob (row_id, file_size, archive_type) VALUES (%1, 0, 0)").arg(pending));
    ASSERT_EQ(value(front.get(), QStringLiteral("SELECT lock_blob(%1)").arg(pending)), "t");

    // The transaction lets the hand-written lock be rolled back, which gives the pending row back
    // to its real holder.
    value(back.get(), "BEGIN");
    for (const int blobID : {finished, pending})
        value(back.get(),
              QStringLiteral(
                  "UPDATE blob SET locked_by_pid = pg_backend_pid(), file_md5 = NULL WHERE row_id = %1")
                  .arg(blobID));
    EXPECT_EQ(value(back.get(), QStringLiteral("SELECT fslo_create(%1, '')").arg(finished)), "f");
    EXPECT_FALSE(append(back.get(), finished, "overwritten"));
    // A file it made itself is its own, and goes with it.
    EXPECT_EQ(value(back.get(), QStringLiteral("SELECT fslo_create(%1, '')").arg(pending)), "t");
    value(back.get(), "ROLLBACK");
    // The end of the session is the critical moment, since it removes the files of unfinished
    // uploads. It must take the file this session made and spare the finished one it merely laid
    // claim to.
    loseConnection(back);
    value(uploader.get(), "ALTER TABLE blob ENABLE TRIGGER guard_finished_blob");

    EXPECT_TRUE(QFileInfo::exists(filePath(finished)));
    EXPECT_EQ(read(front.get(), finished, 0, bytes.size()), bytes);
    // Had it stayed, it would stand where the real uploader is about to create its own file.
    EXPECT_FALSE(QFileInfo::exists(filePath(pending)));
    // The rightful uploader carries on.
    EXPECT_EQ(value(front.get(), QStringLiteral("SELECT fslo_create(%1, '')").arg(pending)), "t");
    // No second lock_blob is needed: the rollback restored the lock that this session took before
    // the other one interfered.
    EXPECT_TRUE(append(front.get(), pending, bytes));
    EXPECT_TRUE(finish(front.get(), pending, bytes));
    EXPECT_EQ(read(other.get(), pending, 0, bytes.size()), bytes);
}

TEST_F(BlobStaffSessionsTest, blobErrorsTellClientsNoServerPath)
{
    // The server makes the database's blob folder; a file then stands where
    // a blob's group folder would go.
    beginUpload(front.get(), "made by the server");
    const int blobID = 2000000123;
    // The folder that should hold the blob's file becomes a plain file, so the server can neither
    // use it nor create it.
    const QString blocker = QFileInfo(filePath(blobID)).path();
    if (!writeFile(blocker, "in the way"))
        GTEST_SKIP() << "the server's data folder is not writable here";
    QStringList notices;
    // Replaces libpq's default, which prints notices to stderr. The lambda captures nothing, as it
    // must to become a C function pointer, and so reaches the list through the untyped argument.
    // It is called while value() runs a statement.
    PQsetNoticeProcessor(
        front.get(),
        [](void *seen, const char *message) {
            static_cast<QStringList *>(seen)->append(QString::fromUtf8(message));
        },
        &notices);
    value(front.get(),
          QStringLiteral("INSERT INTO blob (row_id, file_size, archive_type) VALUES (%1, 0, 0)").arg(blobID));
    ASSERT_EQ(value(front.get(), QStringLiteral("SELECT lock_blob(%1)").arg(blobID)), "t");
    // The failure is reported as "f" with a notice and not as an error, so value() accepts the
    // statement and the text has to be caught by the processor.
    EXPECT_EQ(value(front.get(), QStringLiteral("SELECT fslo_create(%1, '')").arg(blobID)), "f");
    // Removed before the checks, since a fatal one would leave the test early and the blocker on
    // disk.
    QFile::remove(blocker);

    // Fatal, because the lines below index the first notice. Exactly one is allowed, so no second
    // message can carry the path unnoticed.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("could not create the file of blob %1").arg(blobID)))
        << notices[0].toStdString();
    // Neither the absolute data folder nor the relative part of the path may appear; the blob's id
    // is enough for the client.
    EXPECT_FALSE(notices[0].contains(dataDirectory)) << notices[0].toStdString();
    EXPECT_FALSE(notices[0].contains("fslo/")) << notices[0].toStdString();
}

} // namespace
