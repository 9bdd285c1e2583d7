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

#include <algorithm>

namespace MailTransportTests {

using Status = MailSendResult::Status;

// Settings that let a send succeed against the given server: its own login, and its authority file
// as the trusted one. The security mode is left at its default, which the STARTTLS cases count on.
// The failure cases start from here and spoil one setting each.
SmtpSettings settingsFor(const FakeSmtpServer &server, const QString &password = FakeSmtpServer::Password)
{
    SmtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    settings.userName = QLatin1String(FakeSmtpServer::UserName);
    settings.password = password;
    settings.caFile = server.caFile();
    settings.connectTimeoutMs = 3000;
    // The failure test allows this value plus 2000 ms, so with 4000 here a send to the silent
    // server has to return in under 6000 ms.
    settings.totalTimeoutMs = 4000;
    return settings;
}

// A valid message without attachments whose fields are awkward on purpose: quotes and accents in
// names, a long subject, a backslash in the text. The tests change single fields of it, so it has
// to stay valid by itself, or the refusal tests would pass for the wrong reason.
MailMessage sampleMessage()
{
    MailMessage message;
    message.fromName = QStringLiteral("Clinique Dupré \"Nord\"");
    message.fromAddress = QStringLiteral("desk@clinic.example");
    message.toName = QStringLiteral("Zoë O'Brien");
    message.toAddress = QStringLiteral("zoe@patients.example");
    // The 60 accented letters alone take 120 bytes in UTF-8, more than one encoded word of at most
    // 75 characters can carry, so the subject has to be split over several.
    message.subject =
        QStringLiteral("Rendez-vous confirmé — mardi 14 h 30, salle « B » ") + QString(60, u'é');
    // SMTP ends the message data at a line holding a single dot, so the sender has to double that
    // dot. Otherwise the text would be cut off before its last line.
    message.text =
        QStringLiteral("Bonjour Zoë,\n\nvotre rendez-vous est confirmé.\n"
                       "Ligne avec \\ et \"guillemets\", et une ligne\n.\nqui n'est qu'un point.\n");
    return message;
}

// Each test gets a server and a folder of its own, so the counts of messages and connections start
// from nothing in every test.
class MailTransportTest : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test's body from running, so no test reports a mail
    // failure when only the local server is missing.
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << "the local SMTP server did not start";
        ASSERT_TRUE(folder.isValid());
    }

    // Writes the data into the test's folder and returns the full path. The file is closed when
    // the function returns, so the data is on disk before a transport or a shell reads it. It uses
    // EXPECT because ASSERT cannot stand in a function that returns a value.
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
    // As 7 and 256 share no factor, each run of 256 bytes holds every byte value once, among them
    // NUL, CR, LF and those above 0x7F. For example, i = 37 gives 259 % 256 = 3.
    for (int i = 0; i < 70000; ++i)
        binary.append(char(i * 7 % 256));
    MailMessage message = sampleMessage();
    // Names as peers must read them: a confirmation's calendar named with a
    // time holding a narrow no-break space, a long name in French.
    const QString calendarName = QStringLiteral("Appointment 10:00\u202fAM.ics");
    const QString longName = QStringLiteral("Compte rendu détaillé de l’examen de contrôle — ")
                             + QString(40, u'é') + QStringLiteral(".pdf");
    // The second attachment has no display name, so it has to arrive under its file's name,
    // scan.pdf. The first is stored as a.ics but has to arrive under the name given here.
    message.attachments = {{writeFile(QStringLiteral("a.ics"), calendar), calendarName, {}},
                           {writeFile(QStringLiteral("scan.pdf"), binary), QString(), {}},
                           {writeFile(QStringLiteral("report.pdf"), "report"), longName, {}}};

    // The capture begins before the transport exists and ends after the send, so the log checked
    // below covers the connection, the login and the message.
    TraceCapture log;
    SmtpMailTransport transport(settingsFor(server));
    const MailSendResult result = transport.send(message);
    const QString logged = log.finish();
    ASSERT_TRUE(result.sent()) << result.description.toStdString();
    ASSERT_EQ(server.messageCount(), 1);

    const QJsonObject parsed = FakeSmtpServer::inspect(server.messageFiles().first());
    // The defects are those the reading side found while parsing. The raw message is printed with
    // a failure, as the defects alone seldom show which line caused them.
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
    // Header names do not depend on case, so they are lowered before counting. A second header in
    // another spelling would otherwise be missed.
    for (const QJsonValue &name : parsed.value("headerNames").toArray())
        names << name.toString().toLower();
    for (const char *header : {"date", "from", "to", "subject", "message-id", "mime-version"})
        EXPECT_EQ(names.count(QLatin1String(header)), 1) << header;

    // The whole message is 7-bit, every line ends in CRLF, none is too long
    // for a server and the attachments' names fit on lines of the usual
    // length.
    const QByteArray raw = parsed.value("raw").toString().toUtf8();
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // for less than 0x80.
    EXPECT_TRUE(std::all_of(raw.begin(), raw.end(), [](char c) { return uchar(c) < 0x80; }))
        << raw.toStdString();
    qsizetype longest = 0;
    // Each line feed closes a line that runs from start to just before its carriage return. For
    // "ab\r\n" the line feed is at 3, the length is 3 - 1 - 0 = 2 and the next line starts at 4.
    for (qsizetype at = 0, start = 0; at < raw.size(); ++at) {
        if (raw.at(at) != '\n')
            continue;
        // The test for at > 0 comes first, so a line feed at the very beginning is reported
        // instead of reading position -1.
        EXPECT_TRUE(at > 0 && raw.at(at - 1) == '\r') << "bare line feed at " << at;
        longest = std::max(longest, at - 1 - start);
        const QByteArray line = raw.mid(start, at - 1 - start);
        // (The ASCII form is one quoted string, which cannot be folded.)
        if (line.contains("filename")) {
            EXPECT_LE(line.size(), 78) << line.toStdString();
        }
        start = at + 1;
    }
    // The mail format allows 998 characters in a line without its CRLF, and longest counts neither
    // of those two bytes.
    EXPECT_LE(longest, 998);

    const QJsonArray parts = parsed.value("parts").toArray();
    // The text comes first, then the three attachments in the order they were given. The checks
    // below index into the array, so a wrong number of parts has to end the test here.
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0].toObject().value("type").toString(), QStringLiteral("text/plain"));
    // Its lines end as the mail format wants, in CRLF.
    EXPECT_EQ(parts[0].toObject().value("text").toString(),
              QString(message.text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    EXPECT_EQ(parts[1].toObject().value("type").toString(), QStringLiteral("text/calendar"));
    EXPECT_EQ(parts[1].toObject().value("filename").toString(), calendarName);
    // The filename keeps the narrow no-break space, while the older name parameter has a plain
    // space in its place. Readers that know only the latter still get a usable name.
    EXPECT_EQ(parts[1].toObject().value("params").toObject().value("name").toString(),
              QStringLiteral("Appointment 10:00 AM.ics"))
        << "the ASCII form for readers without RFC 2231";
    // The calendar has no METHOD: its part names none.
    EXPECT_FALSE(parts[1].toObject().value("params").toObject().contains("method"));
    // The calendar already has CRLF line ends, so it has to come back byte for byte, with no
    // second carriage return added.
    EXPECT_EQ(parts[1].toObject().value("text").toString().toUtf8(), calendar);
    EXPECT_EQ(parts[2].toObject().value("type").toString(), QStringLiteral("application/pdf"));
    EXPECT_EQ(parts[2].toObject().value("filename").toString(), QStringLiteral("scan.pdf"));
    EXPECT_EQ(parts[2].toObject().value("size").toInt(), binary.size());
    EXPECT_EQ(parts[3].toObject().value("filename").toString(), longName);

    // The message was accepted after a login with this password, so the log had the chance to show
    // it. The second check does the same for the patient's text.
    EXPECT_FALSE(logged.contains(QLatin1String(FakeSmtpServer::Password))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QLatin1String("Bonjour"))) << logged.toStdString();
}

TEST_F(MailTransportTest, ALongSubjectIsFoldedAndArrivesWhole)
{
    // About a thousand characters in plain ASCII: folded at its spaces; one
    // word longer than a line can hold goes as encoded words.
    QStringList words;
    // The words word0 to word119 joined by single spaces make 849 characters, far more than the 78
    // of one line.
    for (int i = 0; i < 120; ++i)
        words << QStringLiteral("word%1").arg(i);
    const struct
    {
        const char *name;
        QString subject;
    } cases[] = {
        {"words", words.join(u' ') + QStringLiteral("  two  spaces kept")},
        {"one long word", QString(1000, u'x')},
    };
    SmtpMailTransport transport(settingsFor(server));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MailMessage message = sampleMessage();
        message.subject = c.subject;
        const MailSendResult result = transport.send(message);
        ASSERT_TRUE(result.sent()) << result.description.toStdString();
        // Both cases go to the same server, which keeps the earlier message too, so the one just
        // sent is the last.
        const QJsonObject parsed = FakeSmtpServer::inspect(server.messageFiles().last());
        EXPECT_EQ(parsed.value("subject").toString(), c.subject);
        EXPECT_EQ(parsed.value("defects").toArray(), QJsonArray());
        // The subject's lines are of the usual length, every line within
        // what a server takes.
        const QByteArray raw = parsed.value("raw").toString().toUtf8();
        bool inSubject = false;
        for (const QByteArray &line : raw.split('\n')) {
            // A folded header continues on lines that begin with a space. The flag therefore stays
            // set over these and drops at the first line that begins otherwise, until another
            // subject starts.
            inSubject = line.startsWith("Subject:") || (inSubject && line.startsWith(' '));
            // Splitting at the line feed leaves the carriage return on the line, so 79 stands for
            // 78 characters and 999 for 998.
            EXPECT_LE(line.size(), inSubject ? 79 : 999) << line.toStdString();
        }
    }
}

TEST_F(MailTransportTest, LongDisplayNamesAreFoldedAndADomainOutsideAsciiIsWrittenInItsAsciiForm)
{
    // Names far past a line: words of ASCII, one word too long for any
    // line, and text outside ASCII; each arrives whole, within the lines a
    // server takes.
    QStringList words;
    // Name0 to Name199 with their spaces make 1489 characters. Unfolded, that would break even the
    // hard limit of 998, not just the usual length.
    for (int i = 0; i < 200; ++i)
        words << QStringLiteral("Name%1").arg(i);
    const struct
    {
        const char *name;
        QString displayName;
    } cases[] = {
        {"words", words.join(u' ') + QStringLiteral(" \"Quoted\" \\ end")},
        {"one long word", QString(1200, u'x')},
        {"outside ASCII", QString(600, u'\u00e9')},
    };
    SmtpMailTransport transport(settingsFor(server));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MailMessage message = sampleMessage();
        // The same name goes into both headers, so the sender's and the recipient's are each
        // checked for wholeness and folding.
        message.fromName = c.displayName;
        message.toName = c.displayName;
        const MailSendResult result = transport.send(message);
        ASSERT_TRUE(result.sent()) << result.description.toStdString();
        const QJsonObject parsed = FakeSmtpServer::inspect(server.messageFiles().last());
        EXPECT_EQ(parsed.value("defects").toArray(), QJsonArray());
        for (const char *header : {"fromMailboxes", "toMailboxes"}) {
            const QJsonArray mailboxes = parsed.value(QLatin1String(header)).toArray();
            ASSERT_EQ(mailboxes.size(), 1) << header;
            // Each mailbox is a pair, the display name first and the address second. The domain
            // checks further down read the second.
            QString shown = mailboxes.at(0).toArray().at(0).toString();
            // Python's reader keeps the folding white space between two
            // encoded words of a name, which RFC 2047 has readers drop (it
            // reads the subject's right): neither name has a space.
            if (c.displayName.count(u' ') == 0)
                shown.remove(u' ');
            EXPECT_EQ(shown, c.displayName) << header;
        }
        const QByteArray raw = parsed.value("raw").toString().toUtf8();
        // Only what stands before the first empty line is header. Without the cut, a line of the
        // text beginning with "To:" would be measured as an address line.
        const QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
        bool inAddress = false;
        for (const QByteArray &line : head.split('\n')) {
            inAddress =
                line.startsWith("From:") || line.startsWith("To:") || (inAddress && line.startsWith(' '));
            EXPECT_LE(line.size(), inAddress ? 79 : 999) << line.left(100).toStdString();
        }
    }

    // A domain outside ASCII with an ASCII local part: in its ASCII form in
    // the headers as in the envelope, so no header needs SMTPUTF8.
    MailMessage message = sampleMessage();
    // Only the domain may change: the part before the @ is ASCII already and has to come through
    // as it is, while exämple.org becomes xn--exmple-cua.org.
    message.toAddress = QStringLiteral("zoe@ex\u00e4mple.org");
    message.fromAddress = QStringLiteral("desk@cl\u00efnic.example");
    const MailSendResult result = transport.send(message);
    ASSERT_TRUE(result.sent()) << result.description.toStdString();
    const QJsonObject parsed = FakeSmtpServer::inspect(server.messageFiles().last());
    EXPECT_EQ(parsed.value("toMailboxes").toArray().at(0).toArray().at(1).toString(),
              QStringLiteral("zoe@xn--exmple-cua.org"));
    EXPECT_EQ(parsed.value("fromMailboxes").toArray().at(0).toArray().at(1).toString(),
              QStringLiteral("desk@xn--clnic-dta.example"));
    const QByteArray raw = parsed.value("raw").toString().toUtf8();
    const QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
    EXPECT_TRUE(std::all_of(head.cbegin(), head.cend(), [](char c) { return uchar(c) < 0x80; }))
        << head.toStdString();
}

TEST_F(MailTransportTest, ARunOfMessagesUsesOneConnection)
{
    // The transport lives through the whole loop, as the connection it keeps open is what the
    // later messages reuse.
    SmtpMailTransport transport(settingsFor(server));
    for (int i = 0; i < 5; ++i) {
        MailMessage message = sampleMessage();
        // A new recipient each time means a new envelope for every message, which still must not
        // cost a new connection.
        message.toAddress = QStringLiteral("patient%1@patients.example").arg(i);
        ASSERT_TRUE(transport.send(message).sent());
    }
    EXPECT_EQ(server.messageCount(), 5);
    // The connections are counted on both sides: the server's number shows what really reached it,
    // the transport's what it believes it opened.
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(transport.connectionsOpened(), 1);
}

// Each case spoils one thing and expects the status belonging to it, so a user can be told a wrong
// password from a refused address or a certificate problem.
TEST_F(MailTransportTest, FailuresEndInTheirOwnStatusWithinTheTimeOutAndDeliverNothing)
{
    FakeSmtpServer plain(FakeSmtpServer::Mode::Plain);
    FakeSmtpServer silent(FakeSmtpServer::Mode::Silent);
    ASSERT_TRUE(plain.isRunning());
    ASSERT_TRUE(silent.isRunning());
    SmtpSettings untrusted = settingsFor(server);
    // The server stays the same and its certificate valid. Only the trust in the authority that
    // signed it is gone, so the failure must come from the certificate check.
    untrusted.caFile.clear();
    SmtpSettings implicitTls = settingsFor(server);
    implicitTls.security = SmtpSettings::Security::Tls;

    struct Case
    {
        const char *name;
        SmtpSettings settings;
        QString toAddress;
        Status expected;
        // The server this case talks to, which must have received nothing. It points to servers
        // that outlive the table.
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
        // A fresh transport per case, so none can reuse a connection that an earlier case opened
        // and logged in.
        SmtpMailTransport transport(c.settings);
        QElapsedTimer clock;
        clock.start();
        const MailSendResult result = transport.send(message);
        const qint64 elapsed = clock.elapsed();
        const QString logged = log.finish();
        EXPECT_EQ(int(result.status), int(c.expected)) << result.description.toStdString();
        EXPECT_FALSE(result.description.isEmpty());
        // The silent server uses up the whole time-out. The two seconds on top leave room for a
        // slow machine, without letting a send hang unnoticed.
        EXPECT_LT(elapsed, c.settings.totalTimeoutMs + 2000);
        // Four cases share the fixture's server and its count is never reset, so a message
        // delivered by an earlier case would show here as well.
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
        // Changes one field of an otherwise valid message, so InvalidMessage can only come from
        // that change.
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
    // One transport serves all cases, so the counts after the loop cover every one of them: had a
    // single case connected before checking its message, connectionsOpened() would not be 0.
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
    // For verify(), sent() means only that the login worked. The server's count at the end shows
    // that no message went out.
    EXPECT_TRUE(ok.sent()) << ok.description.toStdString();
    SmtpMailTransport wrong(settingsFor(server, QStringLiteral("nope")));
    EXPECT_EQ(int(wrong.verify().status), int(Status::LoginRefused));
    // Settings nobody filled in name no server, which is reported as a status of its own and not
    // as a failed connection.
    SmtpMailTransport unset {SmtpSettings()};
    EXPECT_EQ(int(unset.verify().status), int(Status::NotConfigured));
    EXPECT_EQ(server.messageCount(), 0);
}

TEST_F(MailTransportTest, TheDesktopHandOffGetsEachValueAsOneArgumentAndAFailedProgramIsAFailure)
{
    const QString record = folder.filePath(QStringLiteral("arguments"));
    // The script writes each argument followed by a NUL, as the text itself holds line breaks and
    // quotes. A NUL cannot occur inside an argument, so the boundaries stay certain.
    const QString recorder =
        writeFile(QStringLiteral("recorder"),
                  QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1'\n")
                      .arg(record)
                      .toUtf8());
    const QString failing = writeFile(QStringLiteral("failing"), "#!/bin/sh\nexit 3\n");
    // writeFile() creates plain files, so both scripts need the right to run before they can be
    // started.
    QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    MailMessage message = sampleMessage();
    message.attachments = {{writeFile(QStringLiteral("visit.ics"), "BEGIN:VCALENDAR\r\n"), {}, {}}};
    DesktopMailHandoff handoff(recorder);
    ASSERT_TRUE(handoff.send(message).sent());
    // Read straight after send(), with no wait: send() has to return only when the program has
    // ended, which it must do anyway to know the exit code.
    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    QStringList arguments = QString::fromUtf8(recorded.readAll()).split(QChar(0));
    // Every argument ends in a NUL, so splitting leaves an empty entry after the last one: "a",
    // NUL, "b", NUL gives a, b and an empty string.
    arguments.removeLast();
    // The text with its line breaks and the subject with its spaces are one argument each, and the
    // recipient comes last, without an option before it.
    EXPECT_EQ(arguments, (QStringList {QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject,
                                       QStringLiteral("--body"), message.text, QStringLiteral("--attach"),
                                       message.attachments.first().path, message.toAddress}));
    // The hand-off only passes the message to another program, so its success does not mean that
    // the mail was delivered.
    EXPECT_FALSE(handoff.deliversItself());

    EXPECT_EQ(int(DesktopMailHandoff(failing).send(message).status), int(Status::Failed));
    MailMessage injected = message;
    injected.subject += QStringLiteral("\nBcc: a@x.example");
    EXPECT_EQ(int(handoff.send(injected).status), int(Status::InvalidMessage));
    MailMessage optionLike = message;
    // The address is passed as a bare argument, so one beginning with a dash would be read as an
    // option by the program.
    optionLike.toAddress = QStringLiteral("-x@patients.example");
    EXPECT_EQ(int(handoff.send(optionLike).status), int(Status::InvalidMessage));
    // A program that is not there counts as not configured, unlike one that ran and ended with an
    // error code.
    EXPECT_EQ(int(DesktopMailHandoff(folder.filePath(QStringLiteral("absent"))).send(message).status),
              int(Status::NotConfigured));
}

} // namespace MailTransportTests
