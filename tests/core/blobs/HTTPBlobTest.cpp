// Web blobs fetched from a small HTTP server on 127.0.0.1: the probe and the
// download of the final address, progress without a length, the server's
// date for the clock check, failures, time-outs, aborts from any thread and
// names that must not leave the download folder.

#include "BlobTestSupport.h"

#include "blobs/BlobManager.h"
#include "blobs/BlobManagerDelegate.h"
#include "blobs/HTTPBlob.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>

using namespace BlobTest;

namespace {

// Answers GET requests by path. "/redirect" sends to "/files/final.txt";
// "/nolength" sends its body without a length and closes; "/stall" sends
// half of its body and then nothing; "/silent" never answers.
class TinyHTTPServer : public QObject
{
public:
    // The server lives on the test's own thread, so it accepts and answers only while the event
    // loop runs, as in waitFor or processEventsFor.
    TinyHTTPServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // A socket starts out as a child of the QTcpServer. As a child of this object it
                // lives until the very end, so its address stays a valid key for the buffers.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
        // Without a port given the system picks a free one, which url() asks for.
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl url(const QString &path) const
    {
        // The path has to be filled in last: "/files/%2E%2E" contains "%2", which a later arg()
        // would take for a place to fill.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    // What any path without special treatment answers with. A test may replace it before it starts
    // a fetch.
    QByteArray body = randomBytes(300000, 31);
    // The offset makes the conversion visible: 08:12:31 +0200 is 06:12:31 in UTC. If empty, the
    // replies carry no Date line.
    QByteArray date = "Tue, 15 Nov 1994 08:12:31 +0200";
    QHash<QString, int> requests;

private:
    void serve(QTcpSocket *socket)
    {
        // A request can arrive in several pieces, so they are gathered for each connection until
        // the blank line that ends the headers.
        QByteArray &pending = m_buffers[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        // The second word of the request line, still percent-encoded as it was sent.
        const QString path = QString::fromLatin1(pending.split(' ').value(1));
        // The connection may be kept open for another request, which must not find the old one in
        // front of it.
        pending.clear();
        // Counted before the choice below, as "/stall" depends on it.
        ++requests[path];
        const QByteArray dateLine = date.isEmpty() ? QByteArray() : "Date: " + date + "\r\n";
        if (path == QLatin1String("/redirect")) {
            // The zero length tells the client that the reply is complete although the connection
            // stays open. There is no Date line, so the redirect itself offers no clock.
            socket->write("HTTP/1.1 302 Found\r\nLocation: /files/final.txt\r\nContent-Length: 0\r\n\r\n");
        } else if (path == QLatin1String("/missing.pdf")) {
            socket->write("HTTP/1.1 404 Not Found\r\n" + dateLine
                          + "Content-Length: 9\r\nConnection: close\r\n\r\nnot found");
            socket->disconnectFromHost();
        } else if (path == QLatin1String("/nolength")) {
            // The body in two parts, the second a moment later.
            socket->write("HTTP/1.1 200 OK\r\n" + dateLine + "Connection: close\r\n\r\n");
            socket->write(body.left(body.size() / 2));
            // The socket is the timer's context, so the second half is dropped if the socket is
            // destroyed first.
            QTimer::singleShot(300, socket, [this, socket] {
                socket->write(body.mid(body.size() / 2));
                socket->disconnectFromHost();
            });
        } else if (path == QLatin1String("/stall") && requests[path] > 1) {
            // The first request for this path, the probe, falls through to the ordinary reply.
            // Only the second, the download, gets stuck after 1000 bytes of the length announced.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\n\r\n");
            socket->write(body.left(1000));
        } else if (path == QLatin1String("/silent")) {
            // no answer
        } else {
            socket->write("HTTP/1.1 200 OK\r\n" + dateLine
                          + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
            socket->write(body);
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Keeps what the manager reports about server clocks. Both lists grow together, so the same index
// in each belongs to one report.
class ClockDelegate : public QObject, public BlobManagerDelegate
{
public:
    void blobManager(BlobManager *, const QDateTime &date, const QUrl &url) override
    {
        dates.append(date);
        urls.append(url);
    }
    QList<QDateTime> dates;
    QList<QUrl> urls;
};

class HTTPBlobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Qt takes the temporary folder from TMPDIR, so this must be set before the first fetch.
        // It holds for the whole process; each test sets it again to its own folder.
        qputenv("TMPDIR", QFile::encodeName(folder.path()));
        manager.setDelegate(&delegate);
    }
    void TearDown() override { manager.reset(); }

    std::shared_ptr<HTTPBlob> fetch(const QString &path, RecordingListener &listener)
    {
        std::shared_ptr<HTTPBlob> blob = manager.blobWithURL(server.url(path));
        // The listener and the time limits have to be in place before the fetch starts. The blob
        // is given a plain pointer, so the tests declare the listener first and it outlives their
        // blob.
        blob->addListener(&listener, QVariant());
        blob->setProbeTimeout(1500);
        blob->setDownloadTimeout(1500);
        blob->startFetchingData();
        return blob;
    }

    // Members are destroyed from last to first: the manager goes before the delegate and the
    // server it was used with, and the folder goes last.
    QTemporaryDir folder;
    TinyHTTPServer server;
    ClockDelegate delegate;
    BlobManager manager;
};

TEST_F(HTTPBlobTest, downloadsTheAddressItWasSentToAndReportsTheServersDate)
{
    RecordingListener listener;
    std::shared_ptr<HTTPBlob> blob = fetch(QStringLiteral("/redirect"), listener);
    ASSERT_TRUE(waitFor([&] { return listener.count(blob.get()) > 0; }));
    EXPECT_EQ(blob->status(), BlobStatusLoaded);
    // The name comes from the address after the redirect, not from "/redirect".
    EXPECT_EQ(blob->fileName(), "final.txt");
    EXPECT_EQ(blob->cachedURL().fileName(), "final.txt");
    EXPECT_TRUE(blob->cachedURL().toLocalFile().startsWith(folder.path() + "/"));
    EXPECT_EQ(readFile(blob->cachedURL().toLocalFile()), server.body);
    EXPECT_EQ(blob->totalBytes(), server.body.size());
    EXPECT_EQ(listener.count(blob.get()), 1);
    EXPECT_EQ(server.requests.value("/files/final.txt"), 2) << "probed, then downloaded";
    EXPECT_FALSE(manager.cacheContainsURL(blob->cachedURL()));

    // The final address was requested twice and sent its date both times, yet the delegate hears
    // of it once.
    ASSERT_EQ(delegate.dates.size(), 1);
    EXPECT_EQ(delegate.dates.first(), QDateTime(QDate(1994, 11, 15), QTime(6, 12, 31), QTimeZone::utc()));
    EXPECT_EQ(delegate.urls.first().path(), "/files/final.txt");
}

TEST_F(HTTPBlobTest, aReplyWithoutALengthCountsItsTotalAsUnknown)
{
    RecordingListener listener;
    // Not through fetch(), because the signal must be connected before the transfer starts.
    std::shared_ptr<HTTPBlob> blob = manager.blobWithURL(server.url("/nolength"));
    blob->addListener(&listener, QVariant());
    QList<qint64> totals;
    // The blob is captured by reference; a copy of the shared pointer inside its own connection
    // would keep the blob alive for good.
    QObject::connect(blob.get(), &Blob::totalBytesChanged, [&] { totals.append(blob->totalBytes()); });
    blob->startFetchingData();
    ASSERT_TRUE(waitFor([&] { return listener.count(blob.get()) > 0; }));
    EXPECT_EQ(blob->status(), BlobStatusLoaded);
    // -1 stands for a total that is not known. It only has to turn up at some point, since the
    // total may change again once the end is reached.
    EXPECT_TRUE(totals.contains(-1));
    EXPECT_EQ(readFile(blob->cachedURL().toLocalFile()), server.body);
    EXPECT_EQ(blob->fileName(), "nolength");
}

TEST_F(HTTPBlobTest, failuresAndTimeOutsEndAsAbortedAndAnUnansweredProbeEndsSilently)
{
    // The three run side by side with one listener, which counts by blob. The silent one is left
    // out of the wait, as no update will ever come from it.
    RecordingListener listener;
    std::shared_ptr<HTTPBlob> missing = fetch(QStringLiteral("/missing.pdf"), listener);
    std::shared_ptr<HTTPBlob> stalled = fetch(QStringLiteral("/stall"), listener);
    std::shared_ptr<HTTPBlob> silent = fetch(QStringLiteral("/silent"), listener);
    ASSERT_TRUE(
        waitFor([&] { return listener.count(missing.get()) > 0 && listener.count(stalled.get()) > 0; }));
    EXPECT_EQ(missing->status(), BlobStatusAborted) << "an error page is not the document";
    EXPECT_EQ(stalled->status(), BlobStatusAborted);
    EXPECT_TRUE(missing->cachedURL().isEmpty());
    EXPECT_TRUE(stalled->cachedURL().isEmpty());

    // Longer than the probe's limit of 1500 ms, so the silent blob's time is up for certain before
    // its status is read.
    processEventsFor(2500);
    EXPECT_EQ(silent->status(), BlobStatusUnknown);
    EXPECT_EQ(listener.count(silent.get()), 0);
    // The error page's server answered with its clock; the stalled and the
    // silent one gave none.
    ASSERT_EQ(delegate.dates.size(), 1);
    EXPECT_EQ(delegate.urls.first(), server.url(QStringLiteral("/missing.pdf")));

    // A host that refuses the connection: no reply, nothing further.
    std::shared_ptr<HTTPBlob> refused = manager.blobWithURL(QUrl("http://127.0.0.1:1/file"));
    refused->addListener(&listener, QVariant());
    refused->startFetchingData();
    // That nothing happens can only be shown by letting the event loop run for a while.
    processEventsFor(500);
    EXPECT_EQ(refused->status(), BlobStatusUnknown);
}

TEST_F(HTTPBlobTest, anAbortFromAnotherThreadTakesEffectOnTheMainThreadSilently)
{
    RecordingListener listener;
    // Large enough for the download to be still under way when the abort arrives.
    server.body = randomBytes(20 * 1024 * 1024, 32);
    std::shared_ptr<HTTPBlob> blob = fetch(QStringLiteral("/large.bin"), listener);
    ASSERT_TRUE(waitFor([&] { return blob->status() == BlobStatusDownloading; }));
    // The join ends the thread before the next line, and no events are handled in between, so the
    // status read there is the one from before the abort took effect.
    std::thread([&] { blob->abort(); }).join();
    EXPECT_EQ(blob->status(), BlobStatusDownloading) << "the abort waits for the main thread";
    ASSERT_TRUE(waitFor([&] { return blob->status() == BlobStatusAborted; }));
    // Gives a late update the time to show itself before the count is checked.
    processEventsFor(300);
    EXPECT_EQ(listener.count(blob.get()), 0);
    EXPECT_TRUE(blob->cachedURL().isEmpty());
}

TEST_F(HTTPBlobTest, namesFromTheAddressNeverLeaveTheDownloadFolder)
{
    RecordingListener listener;
    // "%2E%2E" is ".." in percent-encoding. Decoded and used as a name it would point to the
    // parent folder, so the fixed name takes its place.
    std::shared_ptr<HTTPBlob> blob = fetch(QStringLiteral("/files/%2E%2E"), listener);
    ASSERT_TRUE(waitFor([&] { return listener.count(blob.get()) > 0; }));
    ASSERT_EQ(blob->status(), BlobStatusLoaded);
    EXPECT_EQ(blob->fileName(), "DownloadedFile");
    EXPECT_TRUE(blob->cachedURL().toLocalFile().startsWith(folder.path() + "/"));
    const QString downloadFolder = QFileInfo(blob->cachedURL().toLocalFile()).absolutePath();
    // The file is two folders down: going up twice from the folder that holds it leads to the
    // temporary folder.
    EXPECT_EQ(QFileInfo(QFileInfo(downloadFolder).absolutePath()).absolutePath(), folder.path())
        << "inside its own folder";

    // Web blobs are beyond the manager's reset and listener removal.
    manager.removeListener(&listener);
    EXPECT_EQ(blob->listener(), &listener);
}

// With the temporary folder shared by every local user (like /tmp), a
// program folder that someone else made first under the fixed name must
// not stop downloads: they go to a folder only this user can change.
TEST_F(HTTPBlobTest, aSharedTemporaryFolderIsNotUsedAndAFolderTakenFirstThereIsHarmless)
{
    // One folder plays the shared temporary folder, the other the user's private runtime folder.
    // QTemporaryDir makes both private, so the shared one is opened to everyone, with the sticky
    // bit, by the chmod below.
    QTemporaryDir shared, runtime;
    ASSERT_TRUE(shared.isValid() && runtime.isValid());
    ::chmod(QFile::encodeName(shared.path()).constData(), 01777);
    // Whatever program folder name the download would choose, taken first.
    RecordingListener listener;
    // Replaces the value from SetUp, and must come before the fetch, which chooses its folder by
    // these variables.
    qputenv("TMPDIR", QFile::encodeName(shared.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    for (const QString &name :
         {QCoreApplication::applicationName(),
          QCoreApplication::organizationDomain() + "." + QCoreApplication::applicationName()}) {
        // The mode is set in a separate step because the process's umask would cut it down when
        // the folder is made.
        QDir(shared.path()).mkdir(name);
        ::chmod(QFile::encodeName(shared.path() + "/" + name).constData(), 0777);
    }
    std::shared_ptr<HTTPBlob> blob = fetch(QStringLiteral("/files/update.plist"), listener);
    ASSERT_TRUE(waitFor([&] { return listener.count(blob.get()) > 0; }));
    ASSERT_EQ(blob->status(), BlobStatusLoaded);
    const QString file = blob->cachedURL().toLocalFile();
    EXPECT_TRUE(file.startsWith(runtime.path() + "/")) << qPrintable(file);
    EXPECT_EQ(readFile(file), server.body);
    // Checks each folder from the file's own up to, but not including, the runtime folder: one
    // that others could write to would be enough to let them swap what lies below.
    for (QString folder = QFileInfo(file).absolutePath(); folder != runtime.path();
         folder = QFileInfo(folder).absolutePath()) {
        struct stat status;
        // lstat looks at the entry itself, so a symbolic link would show its own mode and not that
        // of its target.
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0);
        // The mask drops the file type but keeps the special bits, so the mode must be exactly
        // 0700.
        EXPECT_EQ(status.st_mode & 07777, 0700u) << qPrintable(folder);
    }
    // The variable would outlast the test and point later ones to a folder that is deleted with
    // it.
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST(HTTPBlobDates, onlyTheHeaderFormWithAZoneIsReported)
{
    const QDateTime expected(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
    EXPECT_EQ(HTTPBlob::dateFromHTTPDate("Tue, 05 Mar 2024 14:07:09 GMT"), expected);
    // The offset is subtracted to reach UTC: 09:07:09 -0500 is five hours later there, and
    // 15:37:09 +0130 an hour and a half earlier, both 14:07:09.
    EXPECT_EQ(HTTPBlob::dateFromHTTPDate("Tue, 05 Mar 2024 09:07:09 -0500"), expected);
    EXPECT_EQ(HTTPBlob::dateFromHTTPDate("Tue, 05 Mar 2024 15:37:09 +0130"), expected);
    // Refused in turn: no text, the long weekday form, the form without a zone, a day of one
    // digit, a day that does not exist, the ISO form, and an offset beyond a day.
    for (const char *text :
         {"", "Tuesday, 05-Mar-24 14:07:09 GMT", "Tue Mar  5 14:07:09 2024", "Tue, 5 Mar 2024 14:07:09 GMT",
          "Tue, 31 Feb 2024 14:07:09 GMT", "2024-03-05T14:07:09Z", "Tue, 05 Mar 2024 14:07:09 +2500"})
        EXPECT_FALSE(HTTPBlob::dateFromHTTPDate(text)) << text;
}

} // namespace
