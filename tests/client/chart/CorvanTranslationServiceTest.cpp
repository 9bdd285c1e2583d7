// Machine translation against a stand-in of the web service on 127.0.0.1:
// the requests carry the name intact whatever it holds, every outcome ends
// the wait, anything but a translation leaves the name as it was, and the
// key stays out of the log.

#include "chart/CorvanTranslationService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace {

// Answers each GET by its path: a status and a body, or nothing at all.
class TranslationStub : public QObject
{
public:
    // What to send back for one path. An answer left as {} is a 200 with an empty body, and a
    // silent one takes the request and sends nothing.
    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool silent = false;
    };

    // Port 0 lets the system choose a free port, which url() then reads back, so the stub needs no
    // fixed port.
    explicit TranslationStub(QHash<QString, Answer> answers)
        : m_answers(std::move(answers))
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())); }
    // The request targets (path and query, as sent).
    const QList<QByteArray> &targets() const { return m_targets; }

private:
    // Gathers a request until its headers are complete, records its target, and then answers by
    // path. A GET has no body, so the blank line after the headers is its end.
    void read(QTcpSocket *socket)
    {
        // A request may arrive in pieces, so what has come is kept per socket until the blank line
        // is seen.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        // The first line has the form "GET target HTTP/1.1", so the second word is the target; a
        // line without one gives an empty target.
        const QByteArray target = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
        buffer.clear();
        // Recorded before the answer is chosen, so requests that get silence or a 404 are counted
        // too.
        m_targets.append(target);
        const Answer answer =
            m_answers.value(QString::fromLatin1(target.left(target.indexOf('?'))), Answer {404, "{}", false});
        // The connection stays open without a reply, which leaves the client to end the wait by
        // its own time limit.
        if (answer.silent)
            return;
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status)
                      + " Stub\r\nContent-Type: application/json\r\nContent-Length: "
                      + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n"
                      + answer.body);
        // Qt sends what is still waiting to be written before it closes the connection.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QByteArray> m_targets;
};

// This path begins with the translation path, so the stub looks up whole paths, and the test
// compares each one together with the "?key=" that follows it.
const QString detectPath = QStringLiteral("/language/translate/v2/detect");
const QString translatePath = QStringLiteral("/language/translate/v2");
const QString testKey = QStringLiteral("test-key-SECRET-123");

// The detections are a list of lists: one inner list for the text asked about, holding its
// candidates.
QByteArray detection(const char *language)
{
    return QByteArray(R"({"data":{"detections":[[{"language":")") + language
           + R"(","isReliable":false,"confidence":1}]]}})";
}

// Everything the service logs while it works.
QStringList logged;
// Qt may call a message handler from whichever thread logs, so the list is locked while it grows.
std::mutex loggedMutex;
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::lock_guard lock(loggedMutex);
    logged.append(message);
}

// An empty optional means that no answer came, which differs from an answer holding an empty
// string.
struct Translation
{
    std::optional<QString> text;
    qint64 milliseconds = 0;
};

// Turns the callback into a plain return value by running the event loop until the answer is
// there. The stub lives in the same thread, so this loop serves both sides of the connection.
// After ten seconds it gives up and the text stays empty, which fails the caller's comparison.
Translation translate(CorvanTranslationService &service, const QString &text,
                      const std::optional<QString> &target)
{
    QObject context;
    Translation result;
    QElapsedTimer clock;
    clock.start();
    service.googleTranslationToLanguage(text, target, &context, [&](const QString &translation) {
        EXPECT_FALSE(result.text) << "answered twice";
        result.text = translation;
    });
    while (!result.text && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    result.milliseconds = clock.elapsed();
    return result;
}

class CorvanTranslationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        logged.clear();
        m_previousHandler = qInstallMessageHandler(recordMessage);
    }
    void TearDown() override
    {
        // The former handler is put back first, so the list no longer grows while it is searched.
        qInstallMessageHandler(m_previousHandler);
        for (const QString &line : logged)
            EXPECT_FALSE(line.contains(testKey)) << qPrintable(line);
    }

    // Points the service at the stub. The default limit of two seconds is well under the ten that
    // translate() waits, so the service gives up before the helper does.
    void use(CorvanTranslationService &service, const TranslationStub &stub, int timeout = 2000)
    {
        service.setEndpoint(stub.url());
        service.setKey(testKey);
        service.setTimeoutMilliseconds(timeout);
    }

    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace

TEST_F(CorvanTranslationServiceTest, TranslatesANameThatHoldsQueryDelimiters)
{
    TranslationStub stub(
        {{detectPath, {200, detection("en")}},
         {translatePath, {200, R"({"data":{"translations":[{"translatedText":"Ponts & couronnes"}]}})"}}});
    CorvanTranslationService service;
    use(service, stub);
    // Left unencoded, the & would start a new query item and the # would cut off the rest as a
    // fragment.
    const QString name = QStringLiteral("Crowns & bridges = 2+1 #a/b?");
    EXPECT_EQ(translate(service, name, QStringLiteral("fr")).text, QStringLiteral("Ponts & couronnes"));

    ASSERT_EQ(stub.targets().size(), 2);
    // A recorded target has no scheme or host, so a dummy one is put in front to let QUrl parse
    // it.
    const QUrlQuery detect(QUrl::fromEncoded("http://x" + stub.targets().at(0)));
    const QUrlQuery translateQuery(QUrl::fromEncoded("http://x" + stub.targets().at(1)));
    EXPECT_TRUE(stub.targets().at(0).startsWith(detectPath.toLatin1() + "?key="));
    EXPECT_TRUE(stub.targets().at(1).startsWith(translatePath.toLatin1() + "?key="));
    const auto keys = [](const QUrlQuery &query) {
        QStringList names;
        for (const auto &item : query.queryItems())
            names.append(item.first);
        return names;
    };
    // The full list of names is compared, so an & that escaped encoding would show up as an extra
    // item.
    EXPECT_EQ(keys(detect), (QStringList {"key", "q"}));
    EXPECT_EQ(keys(translateQuery), (QStringList {"key", "source", "target", "q"}));
    // "+" must not arrive as "+", which the service would read as a space.
    EXPECT_FALSE(stub.targets().at(0).contains("2+1"));
    // Decoding must give back the very name and key that were passed in, in both requests.
    for (const QUrlQuery &query : {detect, translateQuery}) {
        EXPECT_EQ(query.queryItemValue("q", QUrl::FullyDecoded), name);
        EXPECT_EQ(query.queryItemValue("key", QUrl::FullyDecoded), testKey);
    }
    EXPECT_EQ(translateQuery.queryItemValue("source"), QStringLiteral("en"));
    EXPECT_EQ(translateQuery.queryItemValue("target"), QStringLiteral("fr"));
}

TEST_F(CorvanTranslationServiceTest, AnythingButATranslationLeavesTheNameAsItWas)
{
    const QString name = QStringLiteral("Extraction");
    struct Case
    {
        const char *what;
        TranslationStub::Answer detect;
        TranslationStub::Answer translation;
        // How many requests the service should make: 1 when it stops after detection, 2 when it
        // goes on to translate.
        int requests;
    };
    const Case cases[] = {
        {"detection error status", {400, R"({"error":{"code":400,"message":"API key not valid"}})"}, {}, 1},
        {"detection not JSON", {200, "<html>busy</html>"}, {}, 1},
        {"nothing detected", {200, R"({"data":{"detections":[]}})"}, {}, 1},
        {"candidate without language", {200, R"({"data":{"detections":[[{"confidence":1}]]}})"}, {}, 1},
        {"already in the target language", {200, detection("fr")}, {}, 1},
        {"translation error status", {200, detection("en")}, {503, "{}"}, 2},
        {"no translations", {200, detection("en")}, {200, R"({"data":{"translations":[]}})"}, 2},
        {"translation without text", {200, detection("en")}, {200, R"({"data":{"translations":[{}]}})"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new stub and service for each case, so the request count starts from zero and nothing
        // carries over.
        TranslationStub stub({{detectPath, c.detect}, {translatePath, c.translation}});
        CorvanTranslationService service;
        use(service, stub);
        EXPECT_EQ(translate(service, name, QStringLiteral("fr")).text, name);
        EXPECT_EQ(stub.targets().size(), c.requests);
    }

    // No target: no request at all.
    TranslationStub stub({});
    CorvanTranslationService service;
    use(service, stub);
    EXPECT_EQ(translate(service, name, std::nullopt).text, name);
    EXPECT_TRUE(stub.targets().isEmpty());
}

TEST_F(CorvanTranslationServiceTest, ASilentServiceEndsTheWaitAtTheTimeOut)
{
    // With detection silent the service never gets to translate, so one request is seen. With
    // detection answering "en", the second request is the one left waiting.
    for (const bool detectSilent : {true, false}) {
        SCOPED_TRACE(detectSilent ? "detection never answers" : "translation never answers");
        TranslationStub stub({{detectPath, {200, detection("en"), detectSilent}},
                              {translatePath, {200, "{}", !detectSilent}}});
        CorvanTranslationService service;
        use(service, stub, 300);
        const Translation result = translate(service, QStringLiteral("Filling"), QStringLiteral("de"));
        EXPECT_EQ(result.text, QStringLiteral("Filling"));
        // Far above the 300 ms limit to allow for slow machines, yet below the ten seconds after
        // which translate() gives up by itself.
        EXPECT_LT(result.milliseconds, 5000);
        EXPECT_EQ(stub.targets().size(), detectSilent ? 1 : 2);
    }

    // A service that is not there at all answers at once.
    CorvanTranslationService service;
    // Nothing is expected to listen on port 1, so the connection is refused and no time limit has
    // to run out.
    service.setEndpoint(QUrl(QStringLiteral("http://127.0.0.1:1/")));
    service.setKey(testKey);
    EXPECT_EQ(translate(service, QStringLiteral("Filling"), QStringLiteral("de")).text,
              QStringLiteral("Filling"));
}

TEST_F(CorvanTranslationServiceTest, DetectsTheLanguageAlone)
{
    TranslationStub stub({{detectPath, {200, detection("de")}}});
    CorvanTranslationService service;
    use(service, stub);
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // language.
    std::optional<std::optional<QString>> code;
    QObject context;
    service.googleLanguageCode(QStringLiteral("Füllung"), &context,
                               [&](std::optional<QString> c) { code = c; });
    QElapsedTimer clock;
    clock.start();
    while (!code && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Fatal, because the next line reads the value, which does not exist if the loop ran out of
    // time.
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, QStringLiteral("de"));
}
