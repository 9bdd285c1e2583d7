/*
 * Checks how QDSession turns a host text into a libpq connection attempt and what a caller sees
 * while it runs and after it ends. The plain tests need no database; those on the DatabaseTest
 * fixture connect to a real server. A test sets timeout, options or the TLS demand first, calls
 * startConnectionToHost, drives the attempt with finishConnecting, and then reads status, error
 * message or query results. Attempts meant to fail run inside capturedStderr, which returns what
 * was logged. Environment variables belong to the whole process, so tests that set them also unset
 * them.
 */
#include "SessionTestSupport.h"

#include "support/Timestamp.h"

#include <QDate>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimeZone>

#include <libpq-fe.h>

#include "PasswordCatcher.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace CorvanTest;

namespace {

// A loopback TCP port on which nothing listens.
int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The braces zero the structure, so sin_port is 0, which makes bind choose a free port.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    // getsockname takes the length as the room it may fill, so it has to be set before the call.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    // The socket was bound but never listened, so a connection to this port is refused at once
    // instead of hanging. The port arrives in network byte order.
    return ntohs(address.sin_port);
}

// A loopback socket that accepts connections (the kernel does) and never
// answers: a server that hangs.
struct SilentServer
{
    // Stays open for the life of the object; closing it earlier would turn the silence into a
    // refused connection.
    int fd = -1;
    int port = 0;
    // Listening is enough for the TCP handshake to complete, because the kernel queues connections
    // without an accept call. The client therefore gets connected, sends its first message and
    // waits for a reply that never comes.
    SilentServer()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(fd, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        // Converted to host byte order, so that it can be written into a host text as a decimal
        // number.
        port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd); }
};

// Finds out by trying. A kernel can create IPv6 sockets on a machine that has no ::1 address, so
// only the bind to ::1 settles it. The port stays 0, so a port in use elsewhere cannot spoil the
// answer.
bool ipv6LoopbackAvailable()
{
    const int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in6 address {};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// Brackets mark an IPv6 address and are dropped from the host. Without them a text with several
// colons is taken whole as an address, so "fe80::1:5434" yields no port, while "[fe80::1]:5434"
// yields 5434. A missing port is an empty string, whether or not a colon ends the text.
TEST(QDSessionHost, splitsHostAndPort)
{
    struct Case
    {
        const char *text, *host, *port;
    } cases[] = {
        {"db.office.lan:5434", "db.office.lan", "5434"},
        {"db.office.lan:", "db.office.lan", ""},
        {":5434", "", "5434"},
        {"", "", ""},
        {"db.office.lan", "db.office.lan", ""},
        {"192.168.1.5:5434", "192.168.1.5", "5434"},
        {"[fe80::1]:5434", "fe80::1", "5434"},
        {"[::1]", "::1", ""},
        {"[::1]:", "::1", ""},
        {"::1", "::1", ""},
        {"fe80::1:5434", "fe80::1:5434", ""},
    };
    for (const Case &c : cases) {
        // All rows share the same expectations, so the trace is what names the failing row.
        SCOPED_TRACE(c.text);
        const QDSession::HostAndPort parts = QDSession::splitHost(QString::fromLatin1(c.text));
        EXPECT_EQ(parts.host, QString::fromLatin1(c.host));
        EXPECT_EQ(parts.port, QString::fromLatin1(c.port));
    }
}

// The host text is a list, as libpq reads it; an attempt stays on this
// machine only when every host of it is a socket and libpq's environment
// names no other host.
TEST(QDSessionHost, readsHostListsAsLibpqDoesAndTellsWhetherAnAttemptMayLeaveTheMachine)
{
    // reachesNetwork also looks at the environment. With PGHOST naming a remote machine, the row
    // ":5434" would give true instead of false.
    qunsetenv("PGHOST");
    qunsetenv("PGHOSTADDR");
    qunsetenv("PGSERVICE");
    struct Case
    {
        // The parts of all entries joined by '|', so one string checks values, order and count.
        // For "/some-folder,db.office.lan:6000" the ports read "|6000": none for the first entry,
        // 6000 for the second.
        const char *text, *hosts, *ports;
        bool network;
    } cases[] = {
        {"/run/corvan:5434", "/run/corvan", "5434", false},
        {"/some-folder,db.office.lan:6000", "/some-folder|db.office.lan", "|6000", true},
        {"/run/corvan:5434,/tmp:5432", "/run/corvan|/tmp", "5434|5432", false},
        {"@corvan:5434", "@corvan", "5434", false},
        {"[::1]:5434,/tmp", "::1|/tmp", "5434|", true},
        {"127.0.0.1:5434", "127.0.0.1", "5434", true},
        {":5434", "", "5434", false}, // libpq's default socket folder
        {",db.office.lan", "|db.office.lan", "|", true},
        {"", "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Both lists grow in step, one item per entry with empty ones included, so a port keeps
        // the position of its host.
        QStringList hosts, ports;
        for (const QDSession::HostAndPort &entry : QDSession::splitHostList(QString::fromLatin1(c.text))) {
            hosts << entry.host;
            ports << entry.port;
        }
        // For the empty text the joined form is "" for no entry as well as for one empty entry, so
        // that row leaves open which of the two splitHostList returns.
        EXPECT_EQ(hosts.join(u'|'), QString::fromLatin1(c.hosts));
        EXPECT_EQ(ports.join(u'|'), QString::fromLatin1(c.ports));
        EXPECT_EQ(QDSession::reachesNetwork(QString::fromLatin1(c.text), {}), c.network);
    }
    // What libpq would take from elsewhere counts as the network.
    EXPECT_TRUE(QDSession::reachesNetwork(QStringLiteral("/run/corvan:5434"), {{"hostaddr", "192.0.2.7"}}));
    // A service entry can bring a host of its own, so the socket folder in the text settles
    // nothing.
    EXPECT_TRUE(QDSession::reachesNetwork(QStringLiteral("/run/corvan:5434"), {{"service", "office"}}));
    // An address from the environment counts even though the text names a socket folder.
    qputenv("PGHOSTADDR", "192.0.2.7");
    EXPECT_TRUE(QDSession::reachesNetwork(QStringLiteral("/run/corvan:5434"), {}));
    qunsetenv("PGHOSTADDR");
    // PGHOST is itself read as a list, and it matters only where the text leaves the host empty:
    // ":5434" picks up db.office.lan from it, "/tmp:5434" does not.
    qputenv("PGHOST", "/run/corvan,db.office.lan");
    EXPECT_TRUE(QDSession::reachesNetwork(QStringLiteral(":5434"), {}));
    EXPECT_FALSE(QDSession::reachesNetwork(QStringLiteral("/tmp:5434"), {}));
    qputenv("PGHOST", "/run/corvan");
    // An empty text falls back to PGHOST as well, which now holds nothing but a socket folder.
    EXPECT_FALSE(QDSession::reachesNetwork(QString(), {}));
    qunsetenv("PGHOST");
}

// A server that declines TLS and asks for the password in clear never gets
// it: not as the one host, not behind a socket folder in a list, not when
// the options ask for less. Only a caller that says so explicitly sends it.
TEST(QDSessionTransport, aNetworkHostGetsNoPasswordWithoutTls)
{
    PasswordCatcher catcher;
    const QString host = QStringLiteral("127.0.0.1:%1").arg(catcher.port);
    const QString password = QStringLiteral("Secret-Pass-1");
    // The folder in the second and third rows does not exist, so the attempt has to move on to the
    // TCP host. The last two rows ask for weaker settings through the options, which must not lift
    // the demand for TLS.
    const struct
    {
        QString host;
        QDSession::ConnectionOptions options;
    } cases[] = {
        {host, {}},
        {QStringLiteral("/nonexistent-corvan-folder,") + host, {}},
        {QStringLiteral("/nonexistent-corvan-folder:%1,127.0.0.1:%1").arg(catcher.port), {}},
        {host, {{"sslmode", "disable"}}},
        {host, {{"sslmode", "prefer"}, {"channel_binding", "disable"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        QDSession session;
        // Kept below the 8000 given to finishConnecting, so that a stuck attempt ends by the
        // session's own limit.
        session.setConnectTimeout(std::chrono::milliseconds(5000));
        session.setConnectionOptions(c.options);
        capturedStderr([&] {
            // The refusal may come from the start itself or from a later step. Both are accepted,
            // and the message check below covers both.
            if (session.startConnectionToHost(c.host, QStringLiteral("corvan"), QStringLiteral("staff"),
                                              password)) {
                EXPECT_FALSE(finishConnecting(session, 8000));
            }
        });
        // The message has to speak of SSL; otherwise an unrelated failure, such as a refused
        // connection, would pass as the refusal wanted here.
        EXPECT_TRUE(session.connectionErrorMessage().contains(QLatin1String("SSL")))
            << qPrintable(session.connectionErrorMessage());
    }
    // One catcher serves all the cases, so a password sent in any of them would show up here.
    EXPECT_TRUE(catcher.passwords().isEmpty()) << qPrintable(catcher.passwords().join(u' '));

    // The counterpart: with the demand lifted, the same catcher does receive the password. This
    // shows that the empty list above is not due to a catcher that records nothing.
    QDSession plain;
    plain.setTlsRequired(false);
    plain.setConnectTimeout(std::chrono::milliseconds(5000));
    capturedStderr([&] {
        ASSERT_TRUE(
            plain.startConnectionToHost(host, QStringLiteral("corvan"), QStringLiteral("staff"), password));
        // The outcome is left unchecked, since only what reached the catcher matters.
        finishConnecting(plain, 8000);
    });
    EXPECT_EQ(catcher.passwords(), QStringList {password});
}

// Adds nothing to DatabaseTest; it gives these tests a suite name of their own, and they reach the
// test database through the inherited database().
class QDSessionConnectionTest : public DatabaseTest
{
};

TEST_F(QDSessionConnectionTest, connectsWithUtf8AndTheWorkstationsTimeZone)
{
    const TestServer &server = database().server();
    QDSession session;
    EXPECT_FALSE(session.connected());
    // Polling is allowed before any start and reports that there is nothing to continue.
    EXPECT_FALSE(session.continuePollingConnection());
    ASSERT_TRUE(
        session.startConnectionToHost(server.hostAndPort(), database().name(), server.user, QString()));
    EXPECT_TRUE(SigPipeIgnored());
    // libpq wants a fresh attempt treated as if it had last answered PGRES_POLLING_WRITING: the
    // caller waits until the socket is writable before the first poll.
    EXPECT_EQ(session.pollingStatus(), PGRES_POLLING_WRITING);
    // Read back before the attempt is finished: the single host text must have reached libpq as a
    // separate host and port.
    EXPECT_EQ(QString::fromUtf8(PQhost(session.connection())), server.host);
    EXPECT_EQ(QString::fromUtf8(PQport(session.connection())), QString::number(server.port));
    ASSERT_TRUE(finishConnecting(session));
    EXPECT_EQ(session.pollingStatus(), PGRES_POLLING_OK);

    // A finished attempt takes no further step.
    EXPECT_FALSE(session.continuePollingConnection());
    EXPECT_EQ(session.pollingStatus(), PGRES_POLLING_OK);

    EXPECT_EQ(session.objectValueFromExecutingSimpleQuerySQL("SHOW client_encoding").toString(), "UTF8");
    EXPECT_EQ(session.objectValueFromExecutingSimpleQuerySQL("SHOW TimeZone").toString(), "Europe/Berlin");
    // Ties the literal above to the process's own zone. The test needs to run with Europe/Berlin
    // as the system zone, and the server session has to follow it.
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"));
    EXPECT_EQ(session.objectValueFromExecutingSimpleQuerySQL("SELECT current_database()").toString(),
              database().name());

    // Aborting drops the connection entirely, and connected() must still be callable afterwards.
    session.abortConnection();
    EXPECT_EQ(session.connection(), nullptr);
    EXPECT_FALSE(session.connected());
}

// Dates and timestamps are read in the ISO style alone. A workstation whose
// environment names another style (libpq sends PGDATESTYLE to the server) or
// a database given another default must not turn them into nulls.
TEST_F(QDSessionConnectionTest, datesArriveInTheIsoStyleWhateverStyleTheWorkstationOrDatabaseAsksFor)
{
    struct Case
    {
        const char *what;
        // Run before the session connects, because both settings take effect when a connection is
        // established.
        std::function<void()> set;
        std::function<void()> undo;
    };
    const QString databaseName = database().name();
    const std::vector<Case> cases = {
        {"the workstation's environment", [] { ::setenv("PGDATESTYLE", "German", 1); },
         [] { ::unsetenv("PGDATESTYLE"); }},
        {"the database's default",
         [&] {
             // A default set with ALTER DATABASE applies only to sessions begun later, so it is
             // set through the fixture's connection before the tested one opens.
             ASSERT_TRUE(database().exec(
                 QStringLiteral("ALTER DATABASE \"%1\" SET DateStyle = 'SQL, DMY'").arg(databaseName)));
         },
         [&] { database().exec(QStringLiteral("ALTER DATABASE \"%1\" RESET DateStyle").arg(databaseName)); }},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        each.set();
        const std::unique_ptr<QDSession> session = connectedSession(database());
        // Undone before the assertion, which would leave the test on failure and let the setting
        // leak into later tests.
        each.undo();
        ASSERT_TRUE(session);
        EXPECT_TRUE(
            session->objectValueFromExecutingSimpleQuerySQL("SHOW DateStyle").toString().startsWith("ISO"));
        // In the German style the server would write 19.12.2026, and in SQL, DMY 19/12/2026;
        // neither reads as an ISO date.
        EXPECT_EQ(session->objectValueFromExecutingSimpleQuerySQL("SELECT DATE '2026-12-19'"),
                  QVariant(QDate(2026, 12, 19)));
        const QVariant stamp =
            session->objectValueFromExecutingSimpleQuerySQL("SELECT TIMESTAMP '2026-12-19 09:30:15.25'");
        // The fraction comes back as .25, neither cut off nor padded with zeros.
        EXPECT_EQ(stamp.value<Timestamp>().toString(), "2026-12-19 09:30:15.25");
        // Neither connecting nor the queries may leave a transaction open.
        EXPECT_FALSE(session->transactionInProgress());
    }
}

TEST_F(QDSessionConnectionTest, connectsToAnIpv6AddressInBrackets)
{
    if (!ipv6LoopbackAvailable())
        GTEST_SKIP() << "no IPv6 loopback on this machine";
    const TestServer &server = database().server();
    QDSession session;
    ASSERT_TRUE(session.startConnectionToHost(QStringLiteral("[::1]:%1").arg(server.port), database().name(),
                                              server.user, QString()));
    // The brackets only separate address from port in the host text; libpq gets the bare address.
    EXPECT_EQ(QString::fromUtf8(PQhost(session.connection())), "::1");
    ASSERT_TRUE(finishConnecting(session));
    EXPECT_EQ(session.objectValueFromExecutingSimpleQuerySQL("SELECT 1").toInt(), 1);
}

TEST_F(QDSessionConnectionTest, passwordsReachTheServerUnchangedAndFailuresAreLogged)
{
    const TestServer &server = database().server();
    // Roles belong to the whole server, not to one database, so a random suffix keeps runs apart.
    // The mask leaves 24 bits, a number from 0 to 16777215.
    const QString role =
        QStringLiteral("corvan_pw_%1").arg(QRandomGenerator::global()->generate() & 0xffffff);
    // A quote, a backslash, a blank and an equals sign: everything that a
    // connection string would have to escape.
    const QString password = QStringLiteral("it's a \\ pass=word");
    QString error;
    // SQL doubles the quote, while the backslash stands for itself in a standard string. The
    // stored password thus equals the C++ string above, where the escaped backslash is also a
    // single character.
    ASSERT_TRUE(database().exec(
        QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'it''s a \\ pass=word'").arg(role), &error))
        << error.toStdString();

    {
        QDSession session;
        ASSERT_TRUE(session.startConnectionToHost(server.hostAndPort(), database().name(), role, password));
        EXPECT_TRUE(finishConnecting(session));
        EXPECT_EQ(session.objectValueFromExecutingSimpleQuerySQL("SELECT current_user").toString(), role);
    }
    {
        QDSession session;
        // The wrong password is the right one cut off before the equals sign, so its refusal also
        // shows that the text from there on counts.
        std::string log = capturedStderr([&] {
            if (session.startConnectionToHost(server.hostAndPort(), database().name(), role,
                                              "it's a \\ pass")) {
                EXPECT_FALSE(finishConnecting(session));
            }
        });
        EXPECT_FALSE(session.connected());
        EXPECT_EQ(session.pollingStatus(), PGRES_POLLING_FAILED);
        EXPECT_NE(log.find("password authentication failed"), std::string::npos) << log;
        // The log gives the server's reason but must not repeat the password that was tried.
        EXPECT_EQ(log.find("it's a"), std::string::npos) << log;
    }
    // The role would outlive the test database, being server-wide.
    database().exec(QStringLiteral("DROP ROLE %1").arg(role));
}

TEST_F(QDSessionConnectionTest, anAttemptOnAClosedPortEndsWithLibpqsMessage)
{
    QDSession session;
    // A refused loopback connection may be noticed by the start or only while polling, so the test
    // accepts either and remembers which it was.
    bool started = false;
    const std::string log = capturedStderr([&] {
        started = session.startConnectionToHost(QStringLiteral("127.0.0.1:%1").arg(closedPort()),
                                                database().name(), database().server().user, QString());
        if (started) {
            EXPECT_FALSE(finishConnecting(session));
        }
    });
    EXPECT_FALSE(session.connected());
    if (!started) {
        // A start that fails leaves no connection object behind.
        EXPECT_EQ(session.connection(), nullptr);
    }
    EXPECT_NE(log.find("Connection refused"), std::string::npos) << log;
}

TEST_F(QDSessionConnectionTest, anAttemptOnAServerThatNeverAnswersTimesOut)
{
    // Declared before the session and so destroyed after it, which keeps the listening socket open
    // through the whole attempt.
    SilentServer silent;
    QDSession session;
    session.setConnectTimeout(std::chrono::milliseconds(300));
    const auto started = std::chrono::steady_clock::now();
    std::string log = capturedStderr([&] {
        ASSERT_TRUE(session.startConnectionToHost(QStringLiteral("127.0.0.1:%1").arg(silent.port), "corvan",
                                                  "corvan", QString()));
        EXPECT_FALSE(finishConnecting(session, 10000));
    });
    // Far above the 300 ms limit to allow for a slow machine, yet below the 10000 given to
    // finishConnecting, so the session's own timeout must have ended the attempt.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(session.pollingStatus(), PGRES_POLLING_FAILED);
    EXPECT_FALSE(session.connected());
    EXPECT_NE(log.find("timed out"), std::string::npos) << log;
}

// The test server offers TLS with a key of its own, which no authority
// vouches for: a session that demands a verified server is refused and
// keeps libpq's reason; the same session without the demand connects over
// TLS, and the reason is gone.
TEST_F(QDSessionConnectionTest, connectionOptionsReachLibpqAndAFailureKeepsItsReason)
{
    const TestServer &server = database().server();
    QDSession session;
    // verify-full needs a root certificate. The path names no file, so libpq gives up with a
    // message about it, which proves that both options arrived.
    session.setConnectionOptions({{"sslmode", "verify-full"}, {"sslrootcert", "/nonexistent/root.crt"}});
    capturedStderr([&] {
        if (session.startConnectionToHost(server.hostAndPort(), database().name(), server.user, QString())) {
            EXPECT_FALSE(finishConnecting(session));
        }
    });
    EXPECT_FALSE(session.connected());
    EXPECT_TRUE(session.connectionErrorMessage().contains(QLatin1String("root certificate")))
        << qPrintable(session.connectionErrorMessage());

    // The same object starts again without an abort in between, so the start has to replace the
    // failed connection and clear its message.
    session.setConnectionOptions({{"sslmode", "disable"}});
    ASSERT_TRUE(
        session.startConnectionToHost(server.hostAndPort(), database().name(), server.user, QString()));
    ASSERT_TRUE(finishConnecting(session));
    EXPECT_TRUE(session.connectionErrorMessage().isEmpty());
    // setTlsRequired was not called, so the default demand for TLS outranks the "disable" in the
    // options.
    EXPECT_EQ(PQsslInUse(session.connection()), 1) << "a weaker mode is raised to TLS";
}

// Over loopback TCP the sessions use TLS, also when a socket folder comes
// first in the list; only a session told so goes without.
TEST_F(QDSessionConnectionTest, networkHostsAreReachedOverTlsUnlessTheCallerSaysOtherwise)
{
    const TestServer &server = database().server();
    for (const QString &host :
         {server.hostAndPort(), QStringLiteral("/nonexistent-corvan-folder,%1").arg(server.hostAndPort())}) {
        SCOPED_TRACE(host.toStdString());
        QDSession session;
        capturedStderr([&] {
            ASSERT_TRUE(session.startConnectionToHost(host, database().name(), server.user, QString()));
            ASSERT_TRUE(finishConnecting(session));
        });
        EXPECT_EQ(PQsslInUse(session.connection()), 1);
        // Asks the server as well, which lists the encryption of each backend in pg_stat_ssl; the
        // check above is only libpq's view.
        EXPECT_EQ(session
                      .objectValueFromExecutingSimpleQuerySQL("SELECT ssl FROM pg_stat_ssl WHERE pid = "
                                                              "pg_backend_pid()")
                      .toBool(),
                  true);
    }
    // Both settings are needed: the first lifts the demand, the second turns TLS off. libpq's
    // default mode, prefer, would still choose TLS with a server that offers it.
    QDSession plain;
    plain.setTlsRequired(false);
    plain.setConnectionOptions({{"sslmode", "disable"}});
    ASSERT_TRUE(plain.startConnectionToHost(server.hostAndPort(), database().name(), server.user, QString()));
    ASSERT_TRUE(finishConnecting(plain));
    EXPECT_EQ(PQsslInUse(plain.connection()), 0);
}

// connected() goes by the status of the last result, not by the socket alone. A syntax error makes
// it false although the connection is alive, as the next statement on the same connection shows.
TEST_F(QDSessionConnectionTest, aRejectedStatementReadsAsNotConnectedUntilOneSucceeds)
{
    auto session = connectedSession(database());
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->connected());

    QDSession_Result rejected = session->executeQuerySQL("SELEC 1");
    EXPECT_EQ(rejected.resultStatus(), PGRES_FATAL_ERROR);
    EXPECT_TRUE(rejected.description().startsWith("PGRES_FATAL_ERROR: ")) << rejected.description();
    EXPECT_TRUE(rejected.errorMessage().contains("syntax error"));
    // A negative answer is also logged, hence the capture; the positive one further down must log
    // nothing.
    std::string log = capturedStderr([&] { EXPECT_FALSE(session->connected()); });
    EXPECT_NE(log.find("QD lastResultStatus is  FATAL_ERROR"), std::string::npos) << log;

    EXPECT_TRUE(session->runSQL("SELECT 1"));
    log = capturedStderr([&] { EXPECT_TRUE(session->connected()); });
    EXPECT_EQ(log, "");

    // Without a connection a statement gets no answer, which counts as a
    // fatal error.
    session->abortConnection();
    QDSession_Result none = session->executeQuerySQL("SELECT 1");
    // The result object wraps a null pointer here and must still answer for its status, as
    // PQresultStatus does with PGRES_FATAL_ERROR for null.
    EXPECT_EQ(none.pgResult(), nullptr);
    EXPECT_EQ(none.resultStatus(), PGRES_FATAL_ERROR);
    EXPECT_EQ(session->lastResultStatus(), PGRES_FATAL_ERROR);
    EXPECT_FALSE(session->runSQL("SELECT 1"));
}

TEST(QDSessionSigPipe, childProcessesGetTheDefaultDispositionBack)
{
    // Called directly, so the test does not depend on an earlier connection in the process having
    // done it.
    IgnoreSigPipe();
    ASSERT_TRUE(SigPipeIgnored());
    struct sigaction current
    {
    };
    ::sigaction(SIGPIPE, nullptr, &current);
    // Reads the disposition from the system, so that SigPipeIgnored is not the only witness.
    EXPECT_EQ(current.sa_handler, SIG_IGN);

    // SigIgn in /proc/<pid>/status is a hex mask; SIGPIPE is bit 13 - 1.
    // QProcess already restores the default in its children; the modifier
    // is what any other way of starting one must do.
    const auto ignoredInChild = [](bool restore) {
        // An ignored signal stays ignored across fork and exec, so the shell hands its state on to
        // grep, which then reads its own mask from /proc/self.
        QProcess process;
        if (restore)
            process.setChildProcessModifier([] { RestoreDefaultSigPipe(); });
        process.start("/bin/sh", {"-c", "grep SigIgn /proc/self/status"});
        process.waitForFinished(10000);
        // Takes what follows the colon. A mask of 0000000000001000 parses to 4096, which is 1
        // shifted left by 12, so SIGPIPE, number 13, would count as ignored.
        const QString line = QString::fromLatin1(process.readAllStandardOutput()).section(':', 1).trimmed();
        bool ok = false;
        const quint64 mask = line.toULongLong(&ok, 16);
        // If the child fails to start or prints nothing, the empty text does not parse and the
        // test fails here; otherwise a mask of 0 would pass for "not ignored".
        EXPECT_TRUE(ok) << line.toStdString();
        return (mask & (quint64(1) << (SIGPIPE - 1))) != 0;
    };
    EXPECT_FALSE(ignoredInChild(false));
    EXPECT_FALSE(ignoredInChild(true));
}
