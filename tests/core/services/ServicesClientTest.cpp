/*
 * Runs the services client against small HTTP servers inside the test process, on the same thread.
 * Neither side moves unless events are processed: the synchronous call does so while it waits, and
 * the test without waiting pumps them by hand. Each server records a request before it answers or
 * stays silent, so a test can compare what arrived with what the client was given. Besides
 * replies, the tests cover the content of the backup notification, time-outs, refused connections,
 * deleted delegates and the stored endpoint.
 */
#include "services/ServicesClient.h"
#include "services/ServicesClientResponse.h"
#include "support/PropertyList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A tiny HTTP server on 127.0.0.1 that answers every request with a canned
// status and body, or never answers at all.
class CannedHttpServer : public QObject
{
public:
    // The head ends before the blank line that closes the headers; the body is cut to the
    // announced length.
    struct Request
    {
        QByteArray head;
        QByteArray body;
    };

    // With answer set to false a request is still read and recorded, but the connection stays open
    // without a reply, which is what a time-out needs.
    CannedHttpServer(int status, QByteArray body, bool answer = true)
        : m_status(status)
        , m_body(std::move(body))
        , m_answer(answer)
    {
        // Port 0 lets the system choose a free port, so several servers can run side by side;
        // url() asks the server for the number it got.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/services/dispatch.cgi").arg(m_server.serverPort()));
    }
    const QList<Request> &requests() const { return m_requests; }

private:
    // Called whenever bytes arrive, which may be in the middle of a request. Nothing is recorded
    // until the headers and the full body are there: a head of 100 bytes with a content length of
    // 20 needs 100 + 4 + 20 = 124 bytes.
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        qsizetype length = 0;
        // The name is matched in lower case because header names may come in any case. 15 is the
        // length of "content-length:", and trimmed() also removes the carriage return that
        // splitting at the newline leaves behind. Without such a header the length stays 0.
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        m_requests.append({head, buffer.mid(end + 4, length)});
        // Emptied so that later bytes on this connection don't record the same request again.
        buffer.clear();
        if (!m_answer)
            return;
        socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " Canned\r\nContent-Type: text/plain\r\n"
                      + "Content-Length: " + QByteArray::number(m_body.size())
                      + "\r\nConnection: close\r\n\r\n" + m_body);
        // Closes only after the pending reply is written, whereas an abort would drop it.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    int m_status;
    QByteArray m_body;
    bool m_answer;
    // One buffer for each connection, so that pieces of different requests don't mix.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
};

class RecordingDelegate : public ServicesClientDelegate
{
public:
    void servicesClient(ServicesClient *, const std::shared_ptr<ServicesClientResponse> &response) override
    {
        received.append(response);
    }
    // Shared ownership keeps each record alive for the checks after the client has let go of it.
    QList<std::shared_ptr<ServicesClientResponse>> received;
};

} // namespace

TEST(ServicesClient, backupNotificationCarriesTheComputerAndThePractice)
{
    ServicesClient client;
    const QVariantMap bare = client.reportBackupRequestWithInfo();
    // A QVariantMap lists its keys in sorted order, so this compares the set of keys and not the
    // order of insertion. practiceData is left out until it is set, while missing backup info and
    // preferences appear as empty maps.
    EXPECT_EQ(bare.keys(), (QStringList {"backupInfo", "computerInfo", "preferences", "requestType"}));
    EXPECT_EQ(bare.value("requestType"), QVariant("backupNotification"));
    EXPECT_EQ(bare.value("backupInfo"), QVariant(QVariantMap()));
    EXPECT_EQ(bare.value("preferences"), QVariant(QVariantMap()));
    const QVariantMap zone = bare.value("computerInfo").toMap().value("timeZone").toMap();
    EXPECT_EQ(zone.keys(), (QStringList {"abbreviation", "name", "secondsFromGMT"}));
    EXPECT_EQ(zone.value("secondsFromGMT").typeId(), QMetaType::LongLong);

    client.setPracticeData(QVariantMap {{"name", "Smile Dental"}});
    const QVariantMap full =
        client.reportBackupRequestWithInfo({{"statusText", " * done\n"}}, {{"auto", true}});
    EXPECT_EQ(full.value("practiceData"), QVariant(QVariantMap {{"name", "Smile Dental"}}));
    EXPECT_EQ(full.value("backupInfo").toMap().value("statusText"), QVariant(" * done\n"));
    EXPECT_EQ(full.value("preferences").toMap().value("auto"), QVariant(true));
    // The whole notification is a property list.
    EXPECT_TRUE(PropertyList::serialize(full, PropertyList::Format::Xml));
}

TEST(ServicesClient, aWaitingRequestPostsXmlAndKeepsTheReply)
{
    CannedHttpServer server(200, "thanks");
    ServicesClient client;
    client.setEndpoint(server.url());
    const QVariantMap request {{"requestType", "backupNotification"}, {"backupInfo", QVariantMap {{"n", 1}}}};
    const std::shared_ptr<ServicesClientResponse> record = client.dispatchRequestSynchronously(request);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->error().isNull()) << record->error().toString().toStdString();
    ASSERT_TRUE(record->response());
    EXPECT_EQ(record->response()->statusCode, 200);
    EXPECT_EQ(record->response()->header("content-type"), "text/plain");
    EXPECT_EQ(record->responseData(), "thanks");
    // The record keeps the request as it was passed in, while the server gets it as XML, from
    // which integers come back as 64-bit values.
    EXPECT_EQ(record->requestPropertyList(), request);

    ASSERT_EQ(server.requests().size(), 1);
    const CannedHttpServer::Request &seen = server.requests().first();
    EXPECT_TRUE(seen.head.startsWith("POST /services/dispatch.cgi HTTP/1.1"));
    EXPECT_TRUE(seen.body.startsWith("<?xml"));
    EXPECT_EQ(PropertyList::parse(seen.body),
              QVariant(QVariantMap {{"requestType", "backupNotification"},
                                    {"backupInfo", QVariantMap {{"n", qint64(1)}}}}));

    // A request that has no property-list form goes out with an empty body.
    ASSERT_TRUE(
        client.dispatchRequestSynchronously({{"requestType", "x"}, {"bad", QUrl("https://example.org")}}));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests().last().body.isEmpty());
}

TEST(ServicesClient, aServerErrorIsAReplyAndSilenceIsATimeOut)
{
    CannedHttpServer failing(500, "broken");
    ServicesClient client;
    client.setEndpoint(failing.url());
    std::shared_ptr<ServicesClientResponse> record =
        client.dispatchRequestSynchronously({{"requestType", "x"}});
    ASSERT_TRUE(record);
    // A status of 500 is still a completed exchange: error() stays null, so a caller must look at
    // the status code to notice it.
    EXPECT_TRUE(record->error().isNull());
    ASSERT_TRUE(record->response());
    EXPECT_EQ(record->response()->statusCode, 500);
    EXPECT_EQ(record->responseData(), "broken");

    CannedHttpServer silent(200, "", false);
    client.setEndpoint(silent.url());
    client.setTimeoutMilliseconds(300);
    QElapsedTimer timer;
    timer.start();
    record = client.dispatchRequestSynchronously({{"requestType", "x"}});
    ASSERT_TRUE(record);
    // The bound is far above the 300 ms time-out, so a busy machine doesn't fail the test.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(record->error().domain(), ServicesClient::errorDomain);
    EXPECT_EQ(record->error().description(), "The services request timed out");
    EXPECT_FALSE(record->response());
    EXPECT_TRUE(record->responseData().isEmpty());

    // Nobody listening.
    QUrl closed;
    {
        // Leaving the block destroys the server and frees its port, so the saved address is well
        // formed but a connection to it is refused.
        CannedHttpServer gone(200, "");
        closed = gone.url();
    }
    client.setEndpoint(closed);
    record = client.dispatchRequestSynchronously({{"requestType", "x"}});
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->error().isNull());
    EXPECT_FALSE(record->response());
    EXPECT_TRUE(record->responseData().isEmpty());
}

TEST(ServicesClient, aRequestSentWithoutWaitingTellsItsDelegate)
{
    CannedHttpServer server(200, "later");
    ServicesClient client;
    client.setEndpoint(server.url());
    RecordingDelegate delegate;
    ASSERT_TRUE(client.dispatchRequest({{"requestType", "x"}}, &delegate));
    // The reply can't be in yet, because the server gets its turn only when the loop below
    // processes events.
    EXPECT_EQ(client.pendingRequestCount(), 1);
    QElapsedTimer timer;
    timer.start();
    // The time limit lets a lost reply show up in the size check below.
    while (delegate.received.isEmpty() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(delegate.received.size(), 1);
    EXPECT_EQ(delegate.received.first()->responseData(), "later");
    EXPECT_EQ(delegate.received.first()->response()->statusCode, 200);
    EXPECT_EQ(client.pendingRequestCount(), 0);

    // A delegate that has gone is not told.
    auto *gone = new RecordingDelegate;
    ASSERT_TRUE(client.dispatchRequest({{"requestType", "x"}}, gone));
    // Deleted while the request is under way. The client has to notice this by itself, since a
    // call through the old pointer would be undefined behaviour. The count must still drop to 0:
    // the request is finished even with nobody to tell.
    delete gone;
    timer.restart();
    while (client.pendingRequestCount() > 0 && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(client.pendingRequestCount(), 0);
}

TEST(ServicesClient, theEndpointIsASetting)
{
    QTemporaryDir settingsFolder;
    // Must come before the first look at the endpoint, so that the settings of the user running
    // the tests neither affect the result nor get overwritten.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    ServicesClient client;
    EXPECT_EQ(client.endpoint(), QUrl(ServicesClient::defaultEndpoint));
    {
        // The end of the block destroys the settings object, which writes the value out before the
        // client asks for it.
        QSettings settings("Corvan", "Services");
        settings.setValue(ServicesClient::endpointSettingKey,
                          "https://services.example.org/services/dispatch.cgi");
    }
    // The same client returned the default a moment ago, so the setting is looked up at each call
    // and not fixed on construction.
    EXPECT_EQ(client.endpoint(), QUrl("https://services.example.org/services/dispatch.cgi"));
    client.setEndpoint(QUrl("not a url"));
    RecordingDelegate delegate;
    // This address has no scheme or host, so no request is started and there is no record at all.
    // That differs from the refused connection above, which does give a record, with the error
    // inside.
    EXPECT_FALSE(client.dispatchRequest({{"requestType", "x"}}, &delegate));
    EXPECT_EQ(client.dispatchRequestSynchronously({{"requestType", "x"}}), nullptr);
}
