// The text-message gateways: a recording command and a loopback web service
// receive the number and the exact text (quotes, backslash, accents, 300
// characters) and the token only where it belongs; a failed program, a
// refused request, a silent service and a text longer than the gateway
// takes are failures, and nothing is cut short.

#include "platform/TextMessageGateway.h"
#include "platform/CommandTextGateway.h"
#include "platform/HttpTextGateway.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace TextMessageGatewayTests {

using Status = TextSendResult::Status;

// The loop adds whole pieces and may pass 300, so the end is cut to give exactly 300 UTF-16 units.
// The accented letters take more than one byte each in UTF-8, so a gateway that counted bytes
// would get another length.
QString awkwardText()
{
    QString text = QStringLiteral(
        "Rendez-vous confirmé: « mardi » 14 h \"30\" \\ C:\\dossier $HOME `id` ; rm -rf / 'é' ");
    while (text.size() < 300)
        text += QStringLiteral("àéîõü ");
    return text.left(300);
}

// Scripts, their recordings and the web service's inbox share one temporary folder, which goes
// with the fixture after each test.
class TextMessageGatewayTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Writes an executable shell script and returns its path. A failed open is reported with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        // Closed before it is run: Linux refuses to execute a file that is still open for writing.
        file.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir folder;
};

TEST_F(TextMessageGatewayTest, ACommandGetsEachValueAsOneWholeArgumentAndTheTokenInItsEnvironment)
{
    const QString record = folder.filePath(QStringLiteral("record"));
    TextGatewaySettings settings;
    settings.name = QStringLiteral("Office phone");
    // The script ends each argument with a NUL, the one character an argument cannot hold, so
    // spaces, quotes and line breaks inside a value cannot be taken for a boundary. Both places
    // marked %1 receive the record path; the %s of printf is left alone by arg().
    settings.command = {script(QStringLiteral("send"),
                               QStringLiteral("for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1'\n"
                                              "printf '%s' \"$CORVAN_GATEWAY_TOKEN\" > '%1.token'\n")
                                   .arg(record)
                                   .toUtf8()),
                        QStringLiteral("--to"),
                        QStringLiteral("{number}"),
                        QStringLiteral("--message"),
                        QStringLiteral("{text}"),
                        QStringLiteral("{file}")};
    const std::unique_ptr<TextMessageGateway> gateway = TextMessageGateway::make(settings);
    ASSERT_NE(gateway, nullptr);
    const TextMessage message {QStringLiteral("+15145550101"), awkwardText(), QString()};
    // The recording is read straight after this call, so send() has to return only once the
    // program has ended.
    ASSERT_TRUE(gateway->send(message, QStringLiteral("s3cret-token")).sent());

    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    QStringList arguments = QString::fromUtf8(recorded.readAll()).split(QChar(0));
    // The NUL after the last argument leaves one empty piece too many. Five arguments give six
    // pieces; dropping the last keeps the fifth, the empty value of {file}, which must still
    // arrive as an argument of its own.
    arguments.removeLast();
    EXPECT_EQ(arguments, (QStringList {QStringLiteral("--to"), message.number, QStringLiteral("--message"),
                                       message.text, QString()}));
    // Other users of a machine can often read a program's arguments in the process list, so the
    // token must not be among them.
    EXPECT_FALSE(arguments.join(QLatin1Char(' ')).contains(QLatin1String("s3cret")));
    QFile token(record + QStringLiteral(".token"));
    ASSERT_TRUE(token.open(QIODevice::ReadOnly));
    // The script prints the token without a line end, so the bytes can be compared whole.
    EXPECT_EQ(token.readAll(), QByteArray("s3cret-token"));
}

TEST_F(TextMessageGatewayTest, FailuresAreFailuresAndNothingIsCutShort)
{
    TextGatewaySettings failing;
    failing.command = {script(QStringLiteral("fail"), "exit 7\n"), QStringLiteral("{number}"),
                       QStringLiteral("{text}")};
    TextGatewaySettings slow;
    slow.command = {script(QStringLiteral("slow"), "sleep 30\n"), QStringLiteral("{number}"),
                    QStringLiteral("{text}")};
    // Far below the script's 30 seconds, so that only the time limit can end this case within the
    // 10000 ms allowed in the loop.
    slow.timeoutMs = 1000;
    TextGatewaySettings short160 = failing;
    // The failing command is replaced by one that succeeds, so a refusal here can come only from
    // the length: 300 characters against 160.
    short160.command = {QStringLiteral("/bin/true"), QStringLiteral("{number}"), QStringLiteral("{text}")};
    short160.maxLength = 160;
    TextGatewaySettings fine = short160;
    // Zero sets no limit: the same 300 characters are sent with these settings at the end of the
    // test.
    fine.maxLength = 0;
    const TextMessage message {QStringLiteral("+15145550101"), awkwardText(), QString()};

    // The cases with a bad number, text or file use the settings that otherwise succeed, so their
    // status comes from the message itself. Add new cases at the end, because the last one is also
    // used by its index below.
    const struct
    {
        const char *name;
        TextGatewaySettings settings;
        TextMessage message;
        Status expected;
    } cases[] = {
        {"non-zero exit", failing, message, Status::Failed},
        {"a program that never ends", slow, message, Status::TimedOut},
        {"longer than the gateway takes", short160, message, Status::TooLong},
        {"a national number", fine, {QStringLiteral("5145550101"), message.text, {}}, Status::Invalid},
        {"an empty text", fine, {message.number, QStringLiteral("  \t"), {}}, Status::Invalid},
        {"a file that is not there",
         fine,
         {message.number, message.text, QStringLiteral("/no/such.ics")},
         Status::Invalid},
        {"a placeholder inside an argument",
         [] {
             // A placeholder has to be a whole argument; one joined to other text makes the
             // command unusable.
             TextGatewaySettings s;
             s.command = {QStringLiteral("/bin/true"), QStringLiteral("--to={number}"),
                          QStringLiteral("{text}")};
             return s;
         }(),
         message, Status::NotConfigured},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CommandTextGateway gateway(c.settings);
        QElapsedTimer clock;
        clock.start();
        const TextSendResult result = gateway.send(c.message, QString());
        EXPECT_EQ(int(result.status), int(c.expected)) << result.description.toStdString();
        // The description may be shown or logged, so it must not repeat the message; this is the
        // first word of the text.
        EXPECT_FALSE(result.description.contains(QLatin1String("Rendez-vous")));
        EXPECT_LT(clock.elapsed(), 10000);
    }
    // The factory refuses settings that the gateway itself, when built directly, answers with
    // NotConfigured.
    EXPECT_EQ(TextMessageGateway::make(cases[6].settings), nullptr);
    EXPECT_TRUE(CommandTextGateway(fine).send(message, QString()).sent());
}

TEST_F(TextMessageGatewayTest, AWebServiceGetsTheFormAndABearerTokenAndOnlyTwoHundredsCount)
{
    // If an assertion leaves the test early, the destructor of QProcess kills the service, and the
    // fixture's folder is removed only after that.
    QProcess service;
    const QString inbox = folder.filePath(QStringLiteral("inbox"));
    QDir().mkpath(inbox);
    service.start(QStringLiteral(CORVAN_SYSTEM_PYTHON3),
                  {QStringLiteral(CORVAN_FAKE_HTTP_GATEWAY), QStringLiteral("serve"), inbox});
    ASSERT_TRUE(service.waitForReadyRead(15000));
    // The service announces its port on its first line: from \"PORT 8123\" the part after five
    // characters, 8123, goes into the base address.
    const QByteArray line = service.readLine().trimmed();
    ASSERT_TRUE(line.startsWith("PORT "));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(line.mid(5)));
    const auto settingsFor = [&](const QString &path) {
        TextGatewaySettings settings;
        settings.kind = TextGatewaySettings::Kind::Http;
        settings.url = base + path;
        // Also the limit that the silent path has to run into.
        settings.timeoutMs = 2000;
        return settings;
    };
    const TextMessage message {QStringLiteral("+33612345678"), awkwardText(), QString()};

    // This has to stay the first request, since its recording is read as 1.json below, and it is
    // the only one sent with a token.
    ASSERT_TRUE(
        HttpTextGateway(settingsFor(QStringLiteral("/ok"))).send(message, QStringLiteral("tok")).sent());
    EXPECT_TRUE(HttpTextGateway(settingsFor(QStringLiteral("/created"))).send(message, QString()).sent());
    EXPECT_EQ(int(HttpTextGateway(settingsFor(QStringLiteral("/refuse"))).send(message, QString()).status),
              int(Status::Failed));
    EXPECT_EQ(int(HttpTextGateway(settingsFor(QStringLiteral("/slow"))).send(message, QString()).status),
              int(Status::TimedOut));

    QFile first(QDir(inbox).filePath(QStringLiteral("1.json")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    // A recording that does not parse gives an empty object, so the comparisons below fail instead
    // of passing unnoticed.
    const QJsonObject request = QJsonDocument::fromJson(first.readAll()).object();
    EXPECT_EQ(request.value("authorization").toString(), QStringLiteral("Bearer tok"));
    EXPECT_EQ(request.value("form").toObject().value("to").toString(), message.number);
    EXPECT_EQ(request.value("form").toObject().value("text").toString(), message.text);

    // Plain http to another machine would carry the token in the clear.
    TextGatewaySettings remote = settingsFor(QString());
    // The loopback service above was reached over plain http, so the fault lies in the pairing of
    // http with another host; the same host over https has none.
    remote.url = QStringLiteral("http://sms.example.com/send");
    EXPECT_FALSE(remote.fault().isEmpty());
    remote.url = QStringLiteral("https://sms.example.com/send");
    EXPECT_TRUE(remote.fault().isEmpty());

    // Ends the service's standard input, then gives the process up to five seconds to leave by
    // itself.
    service.closeWriteChannel();
    service.waitForFinished(5000);
}

} // namespace TextMessageGatewayTests
