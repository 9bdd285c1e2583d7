// The e-mail transports against a local SMTP server of the test's own
// (STARTTLS, a login, a throwaway authority): what arrives parses without
// defects and carries exactly what was sent; a refused recipient, a wrong
// password, a server without STARTTLS, an untrusted certificate and a silent
// server each end in their own failure within the time-out; no header can
// be smuggled in; no log line holds the password; a run of messages uses
// one connection. And the hand-off to the desktop's mail program.

#include "FakeSmtpServer.h"
#include "TraceCapture.h"

#include "platform/DesktopMailHandoff.h"
#include "platform/SmtpMailTransport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace MailTransportTests {

using Status = MailSendResult::Status;

SmtpSettings settingsFor(const FakeSmtpServer &server, const QString &password = FakeSmtpServer::Password)
{
    SmtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    settings.userName = QLatin1String(FakeSmtpServer::UserName);
    settings.password = password;
    settings.caFile = server.caFile();
    settings.connectTimeoutMs = 3000;
    settings.totalTimeoutMs = 4000;
    return settings;
}

MailMessage sampleMessage()
{
    MailMessage message;
    message.fromName = QStringLiteral("Clinique Dupré \"Nord\"");
    message.fromAddress = QStringLiteral("desk@clinic.example");
    message.toName = QStringLiteral("Zoë O'Brien");
    message.toAddress = QStringLiteral("zoe@patients.example");
    message.subject =
        QStringLiteral("Rendez-vous confirmé — mardi 14 h 30, salle « B » ") + QString(60, u'é');
    message.text =
        QStringLiteral("Bonjour Zoë,\n\nvotre rendez-vous est confirmé.\n"
                       "Ligne avec \\ et \"guillemets\", et une ligne\n.\nqui n'est qu'un point.\n");
    return message;
}

class MailTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << "the local SMTP server did not start";
        ASSERT_TRUE(folder.isValid());
    }

    QString writeFile(const QString &name, const QByteArray &data)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    FakeSmtpServer server;
    QTemporaryDir folder;
};

TEST_F(MailTransportTest, AMessageArrivesWithItsHeadersTextAndAttachmentsAndParsesWithoutDefects)
{
    const QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:Visite\r\n"
                                "END:VEVENT\r\nEND:VCALENDAR\r\n";
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary.append(char(i * 7 % 256));
    MailMessage message = sampleMessage();
    message.attachments = {
        {writeFile(QStringLiteral("a.ics"), calendar), QStringLiteral("mardi 14 h 30.ics"), {}},
        {writeFile(QStringLiteral("scan.pdf"), binary), QString(), {}}};

    TraceCapture log;
    SmtpMailTransport transport(settingsFor(server));
    const MailSendResult result = transport.send(message);
    const QString logged = log.finish();
    ASSERT_TRUE(result.sent()) << result.description.toStdString();
    ASSERT_EQ(server.messageCount(), 1);

    const QJsonObject parsed = FakeSmtpServer::inspect(server.messageFiles().first());
    EXPECT_EQ(parsed.value("defects").toArray(), QJsonArray())
        << parsed.value("raw").toString().toStdString();
    EXPECT_EQ(parsed.value("subject").toString(), message.subject);
    EXPECT_EQ(parsed.value("from").toString(),
              QStringLiteral("\"Clinique Dupré \\\"Nord\\\"\" <desk@clinic.example>"));
    EXPECT_EQ(parsed.value("to").toString(), QStringLiteral("Zoë O'Brien <zoe@patients.example>"));
    EXPECT_FALSE(parsed.value("date").toString().isEmpty());
    EXPECT_TRUE(parsed.value("messageId").toString().endsWith(QLatin1String("@clinic.example>")));
    // One of each header: none doubled by the library.
    QStringList names;
    for (const QJsonValue &name : parsed.value("headerNames").toArray())
        names << name.toString().toLower();
    for (const char *header : {"date", "from", "to", "subject", "message-id", "mime-version"})
        EXPECT_EQ(names.count(QLatin1String(header)), 1) << header;

    const QJsonArray parts = parsed.value("parts").toArray();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].toObject().value("type").toString(), QStringLiteral("text/plain"));
    EXPECT_EQ(parts[0].toObject().value("text").toString(), message.text);
    EXPECT_EQ(parts[1].toObject().value("type").toString(), QStringLiteral("text/calendar"));
    EXPECT_EQ(parts[1].toObject().value("filename").toString(), QStringLiteral("mardi 14 h 30.ics"));
    EXPECT_EQ(parts[1].toObject().value("text").toString().toUtf8(), calendar);
    EXPECT_EQ(parts[2].toObject().value("type").toString(), QStringLiteral("application/pdf"));
    EXPECT_EQ(parts[2].toObject().value("filename").toString(), QStringLiteral("scan.pdf"));
    EXPECT_EQ(parts[2].toObject().value("size").toInt(), binary.size());

    EXPECT_FALSE(logged.contains(QLatin1String(FakeSmtpServer::Password))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QLatin1String("Bonjour"))) << logged.toStdString();
}

TEST_F(MailTransportTest, ARunOfMessagesUsesOneConnection)
{
    SmtpMailTransport transport(settingsFor(server));
    for (int i = 0; i < 5; ++i) {
        MailMessage message = sampleMessage();
        message.toAddress = QStringLiteral("patient%1@patients.example").arg(i);
        ASSERT_TRUE(transport.send(message).sent());
    }
    EXPECT_EQ(server.messageCount(), 5);
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(transport.connectionsOpened(), 1);
}

TEST_F(MailTransportTest, FailuresEndInTheirOwnStatusWithinTheTimeOutAndDeliverNothing)
{
    FakeSmtpServer plain(FakeSmtpServer::Mode::Plain);
    FakeSmtpServer silent(FakeSmtpServer::Mode::Silent);
    ASSERT_TRUE(plain.isRunning());
    ASSERT_TRUE(silent.isRunning());
    SmtpSettings untrusted = settingsFor(server);
    untrusted.caFile.clear();
    SmtpSettings implicitTls = settingsFor(server);
    implicitTls.security = SmtpSettings::Security::Tls;

    struct Case
    {
        const char *name;
        SmtpSettings settings;
        QString toAddress;
        Status expected;
        const FakeSmtpServer *receiver;
    };
    const Case cases[] = {
        {"refused recipient", settingsFor(server), QStringLiteral("refused@patients.example"),
         Status::RecipientRefused, &server},
        {"wrong password", settingsFor(server, QStringLiteral("not-the-password")),
         QStringLiteral("zoe@patients.example"), Status::LoginRefused, &server},
        {"no STARTTLS", settingsFor(plain), QStringLiteral("zoe@patients.example"), Status::TlsFailed,
         &plain},
        {"untrusted certificate", untrusted, QStringLiteral("zoe@patients.example"), Status::TlsFailed,
         &server},
        {"TLS from the start on a STARTTLS port", implicitTls, QStringLiteral("zoe@patients.example"),
         Status::TlsFailed, &server},
        {"silent server", settingsFor(silent), QStringLiteral("zoe@patients.example"), Status::TimedOut,
         &silent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MailMessage message = sampleMessage();
        message.toAddress = c.toAddress;
        TraceCapture log;
        SmtpMailTransport transport(c.settings);
        QElapsedTimer clock;
        clock.start();
        const MailSendResult result = transport.send(message);
        const qint64 elapsed = clock.elapsed();
        const QString logged = log.finish();
        EXPECT_EQ(int(result.status), int(c.expected)) << result.description.toStdString();
        EXPECT_FALSE(result.description.isEmpty());
        EXPECT_LT(elapsed, c.settings.totalTimeoutMs + 2000);
        EXPECT_EQ(c.receiver->messageCount(), 0);
        EXPECT_FALSE(logged.contains(QLatin1String(FakeSmtpServer::Password))) << logged.toStdString();
        EXPECT_FALSE(result.description.contains(QLatin1String(FakeSmtpServer::Password)));
    }
}

TEST_F(MailTransportTest, ALineBreakInAHeaderOrAnAddressThatCouldAddARecipientIsRefusedBeforeConnecting)
{
    struct Case
    {
        const char *name;
        std::function<void(MailMessage &)> change;
    };
    const Case cases[] = {
        {"LF in the subject", [](MailMessage &m) { m.subject += QStringLiteral("\nBcc: all@x.example"); }},
        {"CR in the subject", [](MailMessage &m) { m.subject += QStringLiteral("\rBcc: all@x.example"); }},
        {"LF in the sender's name",
         [](MailMessage &m) { m.fromName += QStringLiteral("\nBcc: a@x.example"); }},
        {"CR in the recipient's name", [](MailMessage &m) { m.toName += QStringLiteral("\r\nX: y"); }},
        {"LF in the recipient's address",
         [](MailMessage &m) { m.toAddress += QStringLiteral("\nBcc: a@x.example"); }},
        {"two recipients", [](MailMessage &m) { m.toAddress = QStringLiteral("a@x.example,b@x.example"); }},
        {"a bracketed route",
         [](MailMessage &m) { m.toAddress = QStringLiteral("a@x.example> <b@x.example"); }},
        {"a sender without domain", [](MailMessage &m) { m.fromAddress = QStringLiteral("desk"); }},
        {"an attachment that is not there",
         [](MailMessage &m) {
             m.attachments = {{QStringLiteral("/no/such/file"), {}, {}}};
         }},
    };
    SmtpMailTransport transport(settingsFor(server));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MailMessage message = sampleMessage();
        c.change(message);
        EXPECT_EQ(int(transport.send(message).status), int(Status::InvalidMessage));
    }
    EXPECT_EQ(server.messageCount(), 0);
    EXPECT_EQ(transport.connectionsOpened(), 0);
}

TEST_F(MailTransportTest, VerifyLogsInWithoutSendingAndTellsAWrongPassword)
{
    SmtpMailTransport right(settingsFor(server));
    const MailSendResult ok = right.verify();
    EXPECT_TRUE(ok.sent()) << ok.description.toStdString();
    SmtpMailTransport wrong(settingsFor(server, QStringLiteral("nope")));
    EXPECT_EQ(int(wrong.verify().status), int(Status::LoginRefused));
    SmtpMailTransport unset {SmtpSettings()};
    EXPECT_EQ(int(unset.verify().status), int(Status::NotConfigured));
    EXPECT_EQ(server.messageCount(), 0);
}

TEST_F(MailTransportTest, TheDesktopHandOffGetsEachValueAsOneArgumentAndAFailedProgramIsAFailure)
{
    const QString record = folder.filePath(QStringLiteral("arguments"));
    const QString recorder =
        writeFile(QStringLiteral("recorder"),
                  QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1'\n")
                      .arg(record)
                      .toUtf8());
    const QString failing = writeFile(QStringLiteral("failing"), "#!/bin/sh\nexit 3\n");
    QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    MailMessage message = sampleMessage();
    message.attachments = {{writeFile(QStringLiteral("visit.ics"), "BEGIN:VCALENDAR\r\n"), {}, {}}};
    DesktopMailHandoff handoff(recorder);
    ASSERT_TRUE(handoff.send(message).sent());
    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    QStringList arguments = QString::fromUtf8(recorded.readAll()).split(QChar(0));
    arguments.removeLast();
    EXPECT_EQ(arguments, (QStringList {QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject,
                                       QStringLiteral("--body"), message.text, QStringLiteral("--attach"),
                                       message.attachments.first().path, message.toAddress}));
    EXPECT_FALSE(handoff.deliversItself());

    EXPECT_EQ(int(DesktopMailHandoff(failing).send(message).status), int(Status::Failed));
    MailMessage injected = message;
    injected.subject += QStringLiteral("\nBcc: a@x.example");
    EXPECT_EQ(int(handoff.send(injected).status), int(Status::InvalidMessage));
    MailMessage optionLike = message;
    optionLike.toAddress = QStringLiteral("-x@patients.example");
    EXPECT_EQ(int(handoff.send(optionLike).status), int(Status::InvalidMessage));
    EXPECT_EQ(int(DesktopMailHandoff(folder.filePath(QStringLiteral("absent"))).send(message).status),
              int(Status::NotConfigured));
}

} // namespace MailTransportTests
