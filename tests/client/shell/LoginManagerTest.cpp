// The login manager against a real server of its own (PrivateCluster: TLS,
// passwords, stopped and started at will) and, for the refusal of a server
// without TLS, a server on loopback that only catches passwords.

#include "PasswordCatcher.h"
#include "PrivateCluster.h"
#include "TraceCapture.h"

#include "shell/CorvanVersions.h"
#include "shell/LoginManager.h"
#include "shell/LoginManagerDelegate.h"

#include "access/CorvanQueries.h"
#include "database/QDSession.h"
#include "platform/ClockChangeMonitor.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/SleepMonitor.h"
#include "text/LocalizedStrings.h"
#include "ui/MobileObject.h"

#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// Drives a LoginManager through connecting, refusal, loss, sleep, clock checks and day changes,
// and compares what it reports with what it publishes. Most tests follow one path: the manager
// starts an attempt, DelegateRecorder notes each callback in order, and the test waits for a
// message before it reads the manager's state. LoginManagerFixture builds the manager with
// replaceable monitors, and LoginManagerTest adds one database cluster shared by its whole suite,
// so a test that changes the server must put it back. Waits run the event loop and end as soon as
// their condition holds; WaitMs only bounds a failing one.
constexpr int WaitMs = 20000;

// What the manager tells its delegate, in order, and what held when it did.
class DelegateRecorder : public QObject, public LoginManagerDelegate
{
public:
    // One short word per callback, in the order of arrival. The list grows until a test clears it,
    // so a test that connects twice must count from the messages it already has.
    QStringList messages;
    QString incompatibleTitle;
    QString incompatibleMessage;
    // The data layer published when the connection was reported made.
    QPointer<CorvanQueries> publishedAtEstablish;
    // Like the application delegate: reconnect by itself once logged in.
    bool reconnectOnceValid = true;

    // Counts whole entries equal to the word, so "valid" does not also match some longer message
    // that contains it.
    int count(const char *message) const { return int(messages.count(QLatin1String(message))); }

    void loginManagerConnectionDidEstablishValidDatabaseConnection(LoginManager *manager) override
    {
        messages << QStringLiteral("valid");
        // Switched on at each valid connection, so a test that wants a broken connection to stay
        // broken must turn reconnecting off after the last "valid", or this line turns it on
        // again.
        if (reconnectOnceValid)
            manager->setAutomaticallyReconnect(true);
    }
    void loginManagerConnectionDidEstablish(LoginManager *manager) override
    {
        messages << QStringLiteral("established");
        // Read inside the callback because the order is the point: by the time a test's wait
        // returns, the data layer may already be published and the moment is gone.
        publishedAtEstablish = manager->queriesInstance();
    }
    void loginManagerConnectionAttemptDidFail(LoginManager *) override
    {
        messages << QStringLiteral("failed");
    }
    void loginManagerLostActiveConnection(LoginManager *) override { messages << QStringLiteral("lost"); }
    void loginManagerComputerDateSettingNotValid(LoginManager *) override
    {
        messages << QStringLiteral("clock");
    }
    void loginManagerDatabaseIncompatibleWithApp(LoginManager *, const QString &title,
                                                 const QString &message) override
    {
        messages << QStringLiteral("incompatible");
        incompatibleTitle = title;
        incompatibleMessage = message;
    }
    void loginManagerDayDidChange(LoginManager *) override { messages << QStringLiteral("day"); }
};

// A connection-aware object of the client, as every screen has one.
class Follower : public MobileObject
{
public:
    // Counts the resets a screen would go through. The base version runs first in the override, so
    // the object follows the data layer as usual and the counter only observes.
    int resets = 0;
    void resetActiveQueries() override
    {
        MobileObject::resetActiveQueries();
        ++resets;
    }
};

// A TCP listener that accepts and never says a word.
class SilentServer : public QTcpServer
{
public:
    SilentServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, so the queue is
            // drained. The connections stay open unanswered: a reachability probe succeeds, while
            // a login waits until the manager's own timeout ends it.
            while (QTcpSocket *socket = nextPendingConnection())
                socket->setParent(this);
        });
        // With no port given the system picks a free one, and address() reads it back.
        // serverPort() is 0 once the server is closed, so a test that closes it must take the
        // address first.
        listen(QHostAddress::LocalHost);
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }
};

// A web server of one page whose reply carries the given "Date" header (none
// when empty), standing in for the time server.
class DateServer : public QTcpServer
{
public:
    explicit DateServer(const QByteArray &date)
        : m_date(date)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                socket->setParent(this);
                // A request may arrive in pieces, so the bytes are gathered per socket until the
                // blank line that ends the headers. If the first read brings half the headers,
                // nothing is sent and nothing counted; the read that completes them counts one
                // request and answers it.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    QByteArray &received = m_received[socket];
                    received += socket->readAll();
                    if (!received.contains("\r\n\r\n"))
                        return;
                    // Counted before the reply is written, so a test that sees the count rise
                    // can't assume that the manager has handled the answer yet.
                    ++requests;
                    QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n";
                    if (!m_date.isEmpty())
                        reply += "Date: " + m_date + "\r\n";
                    // The leading line break closes the header block, after the Date line or,
                    // without one, after Connection. The body "ok" is the two bytes that
                    // Content-Length announces.
                    socket->write(reply + "\r\nok");
                    // Closes only after the pending bytes are written, so the reply is not cut
                    // off.
                    socket->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }
    int requests = 0;

private:
    QByteArray m_date;
    QHash<QTcpSocket *, QByteArray> m_received;
};

QByteArray httpDate(const QDateTime &date)
{
    // The C locale keeps day and month names English whatever the machine's language, and the
    // conversion to UTC must come first because "GMT" is appended as plain text: 10:00 at UTC+1
    // goes out as 09:00 GMT.
    return QLocale::c().toString(date.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
           + " GMT";
}

// A manager made for a test. Reachability is probed for real on loopback
// (often, so that a server's return is noticed quickly); the internet monitor
// is manual and says "reachable", so nothing here depends on the machine's
// network.
class LoginManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // The blob manager's cache lives under the user's cache folder.
        qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
        // Comes after the cache variable is set, so that no manager of the test is made while it
        // still names the user's own cache folder.
        m_manager = makeManager();
    }
    void TearDown() override
    {
        // The manager goes first, while the delegate it points to is alive. The objects it hands
        // to deleteLater would otherwise wait for an event loop that the test no longer runs,
        // hence the explicit delivery that follows.
        m_manager.reset();
        // Old data layers and blob managers go through deleteLater.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Fills in only what the caller left out: a reachability factory or versions path already set
    // in the platform is kept, while the sleep and clock monitors and the marker path are replaced
    // each time. May be called again within a test to get a manager with other settings.
    std::unique_ptr<LoginManager> makeManager(LoginManager::Platform platform = {})
    {
        if (!platform.makeReachabilityMonitor)
            platform.makeReachabilityMonitor = [](const QString &host, quint16 port) {
                auto *monitor = new ReachabilityMonitor(host, port);
                // An empty host marks the internet monitor. It is set by hand to reachable, while
                // the monitor of a database host goes on probing.
                if (host.isEmpty()) {
                    monitor->setManual(true);
                    monitor->setStatus({true, false, false});
                }
                // A server that stops or returns is noticed after about 150 ms plus the probe
                // itself, which may take up to 500 ms. Both lie far below WaitMs, so waiting for a
                // change of reachability has ample room.
                monitor->setProbeInterval(150);
                monitor->setProbeTimeout(500);
                return monitor;
            };
        // Kept as a plain pointer so that tests can report sleep and waking by hand. It refers to
        // the monitor of the manager made last, and the fixture does not delete it.
        m_sleep = new SleepMonitor;
        platform.sleepMonitor = m_sleep;
        platform.clockChangeMonitor = new ClockChangeMonitor;
        platform.developerMarkerPath = m_home.filePath(QStringLiteral("developer"));
        if (platform.versionsPath.isEmpty())
            platform.versionsPath = CorvanVersions::resourcePath();
        auto manager = std::make_unique<LoginManager>(std::move(platform));
        manager->setDelegate(&m_delegate);
        manager->setConnectionAttemptTimeout(5000);
        // The delegate serves as the context object, so the connection also ends with it. The
        // counters are not reset between managers of the same test; they add up.
        QObject::connect(manager.get(), &LoginManager::loginManagerDidReconnectToSameServer, &m_delegate,
                         [this] { ++m_sameServer; });
        QObject::connect(manager.get(), &LoginManager::loginManagerDidReconnectToDifferentServer, &m_delegate,
                         [this] { ++m_differentServer; });
        return manager;
    }

    LoginManager &manager() { return *m_manager; }

    // Members are destroyed in reverse order, so the manager, declared last, goes before the
    // delegate it reports to and before the folder that holds its marker and cache. Keep m_manager
    // at the end.
    QTemporaryDir m_home;
    DelegateRecorder m_delegate;
    SleepMonitor *m_sleep = nullptr;
    int m_sameServer = 0;
    int m_differentServer = 0;
    std::unique_ptr<LoginManager> m_manager;
};

// The manager on a cluster of the test's own.
class LoginManagerTest : public LoginManagerFixture
{
protected:
    static void SetUpTestSuite()
    {
        s_cluster = new PrivateCluster;
        s_clusterError = new QString;
        // The error text doubles as the failure mark: empty means the cluster runs. A start that
        // fails without a text therefore gets one here, or SetUp would take it for a success.
        if (!s_cluster->start(s_clusterError) && s_clusterError->isEmpty())
            *s_clusterError = QStringLiteral("the private cluster did not start");
    }
    static void TearDownTestSuite()
    {
        delete s_cluster;
        s_cluster = nullptr;
        delete s_clusterError;
        s_clusterError = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so each test of the
        // suite fails with the cluster's error instead of running without a server. TearDown still
        // runs, and resetting the manager that was never made does nothing.
        if (!s_clusterError->isEmpty())
            GTEST_FAIL() << qPrintable(*s_clusterError);
        LoginManagerFixture::SetUp();
    }

    bool connectStaff(const QString &server = QString())
    {
        // True means only that the attempt was started. The outcome arrives later through the
        // delegate, so callers follow this with waitForValid or a wait for another message.
        return manager().startNewConnectionToServer(server.isEmpty() ? s_cluster->hostAndPort() : server,
                                                    QLatin1String(PrivateCluster::StaffUser),
                                                    QLatin1String(PrivateCluster::StaffPassword));
    }
    // Waits for the next valid-connection message.
    bool waitForValid(int already = 0)
    {
        // The caller passes how many "valid" messages it has already seen. After one successful
        // connection, waitForValid(1) waits for the second; with 0 the old message would satisfy
        // the wait at once. The state is checked afterwards, so a connection that was reported but
        // has no data layer fails too.
        return QTest::qWaitFor([&] { return m_delegate.count("valid") > already; }, WaitMs)
               && manager().hasValidConnection() && manager().queriesInstance();
    }
    // How many backends of the staff login there are that meet the
    // condition (on pg_stat_activity a and pg_stat_ssl s).
    QString staffBackends(const char *condition = "true")
    {
        // A connection of its own under another login, so looking at the backends does not add to
        // the count of the staff user's sessions.
        CorvanTest::Connection admin = s_cluster->server().connect(QStringLiteral("postgres"));
        // The condition is pasted in as SQL, so it must be a boolean expression over a and s. Both
        // arguments go into a single arg call, which keeps a percent sign in the condition from
        // being taken as a placeholder.
        PGresult *result =
            PQexec(admin.get(), QStringLiteral("SELECT count(*) FROM pg_stat_activity a JOIN "
                                               "pg_stat_ssl s USING (pid) WHERE a.usename = '%1' "
                                               "AND (%2)")
                                    .arg(QLatin1String(PrivateCluster::StaffUser), QLatin1String(condition))
                                    .toUtf8()
                                    .constData());
        // Copied into a QString before PQclear, because PQgetvalue points into the result. The
        // count stays text, so it is compared with "6" or "0" rather than with numbers.
        const QString count = QString::fromUtf8(PQgetvalue(result, 0, 0));
        PQclear(result);
        return count;
    }

    static PrivateCluster *s_cluster;
    static QString *s_clusterError;
};

PrivateCluster *LoginManagerTest::s_cluster = nullptr;
QString *LoginManagerTest::s_clusterError = nullptr;

TEST_F(LoginManagerTest, publishesTheDataLayerOnlyOnceThePracticeRecordIsReadOverTlsOrTheSocket)
{
    bool practiceRecordAtPublication = false;
    bool blobManagerAtPublication = false;
    // Looks at the manager at the very moment of the signal, so the record and the blob manager
    // must be in place before the data layer is announced, not merely soon after. The signal also
    // comes when the layer is withdrawn, which the null check leaves out.
    QObject::connect(&manager(), &DataLayerSource::queriesInstanceChanged, &m_delegate, [&] {
        if (manager().queriesInstance()) {
            practiceRecordAtPublication = manager().practiceData().has_value();
            blobManagerAtPublication = manager().blobManagerInstance() != nullptr;
        }
    });

    // The client's connection-aware objects follow the manager.
    DataLayerSource::setSharedInstance(&manager());
    std::unique_ptr<Follower> follower(create<Follower>());
    // Creating the object already resets it once. From this baseline each publication adds one,
    // giving 2 after the first connection and 3 after the second, while the logout in between adds
    // none.
    ASSERT_EQ(follower->resets, 1);

    // Capturing starts before the debugging switches are turned on and ends after they are off
    // again, so the captured text spans the whole login.
    TraceCapture trace;
    QDSessionDebuggingEnabled = true;
    CorvanCoreDebuggingEnabled = true;
    ASSERT_TRUE(connectStaff());
    // Read right after the start, before the event loop has run: the attempt is under way and
    // nothing is published yet.
    EXPECT_TRUE(manager().isConnecting());
    EXPECT_EQ(manager().queriesInstance(), nullptr);
    ASSERT_TRUE(waitForValid());
    QDSessionDebuggingEnabled = false;
    CorvanCoreDebuggingEnabled = false;
    const QString traced = trace.finish();

    EXPECT_EQ(m_delegate.messages, QStringList({"established", "valid"}));
    EXPECT_EQ(m_delegate.publishedAtEstablish, nullptr);
    EXPECT_TRUE(practiceRecordAtPublication);
    EXPECT_TRUE(blobManagerAtPublication);
    // The first connection of a manager already counts as one to the same server, so this counter
    // runs one ahead of the number of real reconnections.
    EXPECT_EQ(m_sameServer, 1);
    EXPECT_EQ(m_differentServer, 0);
    EXPECT_TRUE(manager().didVerifyConnectionValidity());
    EXPECT_TRUE(manager().flag(DataLayerSource::HasAlreadyConnected));
    EXPECT_FALSE(manager().isCheckingDatabaseReachability());
    EXPECT_EQ(manager().connectionStatusString(),
              QStringLiteral("%1@127.0.0.1").arg(QLatin1String(PrivateCluster::StaffUser)));
    // Every session of the connection goes over TLS, and the debugging
    // switch showed the connection without its password.
    EXPECT_EQ(staffBackends(), "6");
    // Equal to the total count, so there is no staff session without TLS.
    EXPECT_EQ(staffBackends("s.ssl"), "6");
    // An empty trace would let the password check below pass without having looked at anything.
    EXPECT_FALSE(traced.isEmpty());
    EXPECT_FALSE(traced.contains(QLatin1String(PrivateCluster::StaffPassword))) << qPrintable(traced);
    EXPECT_EQ(follower->resets, 2);
    EXPECT_EQ(follower->queriesInstance(), manager().queriesInstance());
    EXPECT_EQ(follower->blobManagerInstance(), manager().blobManagerInstance());
    EXPECT_TRUE(follower->isConnected());
    EXPECT_TRUE(follower->hasValidConnection());
    EXPECT_TRUE(follower->didVerifyConnectionValidity());

    // Logged out: withdrawn, and the screens keep what they show.
    manager().logout();
    EXPECT_EQ(follower->queriesInstance(), nullptr);
    EXPECT_FALSE(follower->isConnected());
    EXPECT_FALSE(follower->hasValidConnection());
    EXPECT_EQ(follower->resets, 2);

    // A folder as server: the local socket, which needs no TLS.
    ASSERT_TRUE(connectStaff(s_cluster->socketServer()));
    ASSERT_TRUE(waitForValid(1));
    // After the logout the server may need a moment to end the old TLS sessions. Counting before
    // they are gone would mix the sessions of the two connections.
    ASSERT_TRUE(QTest::qWaitFor([&] { return staffBackends("s.ssl") == "0"; }, WaitMs));
    EXPECT_EQ(staffBackends("NOT s.ssl"), "6");
    EXPECT_EQ(follower->resets, 3);
    EXPECT_TRUE(follower->hasValidConnection());
    follower.reset();
    // The shared instance points to the fixture's manager, which TearDown destroys, so it must be
    // cleared here. The follower is released first, while the source it follows is still set.
    DataLayerSource::setSharedInstance(nullptr);
}

TEST_F(LoginManagerTest, failedAttemptsTellTheDelegateWhy)
{
    CorvanTest::PasswordCatcher catcher;
    const QString catcherAddress = QStringLiteral("127.0.0.1:%1").arg(catcher.port);
    SilentServer silent;
    ASSERT_TRUE(silent.isListening());
    struct Case
    {
        const char *name;
        QString server;
        QString password;
        bool closeBeforeAttempt; // reachable when probed, refused when tried
        const char *reason;
    };
    // Held by pointer so that it can be destroyed in the middle of a case: the port must answer
    // while the host is probed and refuse when the login is tried. Its address is saved
    // beforehand, since the object is gone by then.
    auto refusing = std::make_unique<SilentServer>();
    const QString refusingAddress = refusing->address();
    const QList<Case> cases = {
        {"wrong password", s_cluster->hostAndPort(), QStringLiteral("Not-The-Password-1"), false,
         "password authentication failed"},
        {"silent host", silent.address(), QLatin1String(PrivateCluster::StaffPassword), false, "timed out"},
        {"refused port", refusingAddress, QLatin1String(PrivateCluster::StaffPassword), true, "refused"},
        // A network host without TLS never sees the login: neither alone
        // nor behind a socket folder in a list (libpq tries every host of
        // it).
        {"server without TLS", catcherAddress, QLatin1String(PrivateCluster::StaffPassword), false, "SSL"},
        {"socket folder, then a server without TLS", m_home.path() + QLatin1Char(',') + catcherAddress,
         QLatin1String(PrivateCluster::StaffPassword), false, "SSL"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Cleared for each case, because the wait below looks for exactly one "failed" and would
        // otherwise find the one from the case before.
        m_delegate.messages.clear();
        // Shorter than the fixture's 5000 ms, so the host that never answers fails after 1.5
        // seconds instead of five.
        manager().setConnectionAttemptTimeout(1500);
        manager().setServerIP(each.server);
        // Asked with no wait after setServerIP, so the host's status must be known by then. It
        // also shows that the failure to come is one of the login and not of an unreachable host.
        ASSERT_TRUE(manager().databaseIsReachable());
        if (each.closeBeforeAttempt)
            refusing.reset();
        ASSERT_TRUE(manager().startNewConnectionToServer(
            each.server, QLatin1String(PrivateCluster::StaffUser), each.password));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_delegate.count("failed") == 1; }, WaitMs));
        EXPECT_EQ(m_delegate.messages, QStringList({"failed"}));
        EXPECT_TRUE(manager().lastConnectionError().contains(QLatin1String(each.reason), Qt::CaseInsensitive))
            << qPrintable(manager().lastConnectionError());
        EXPECT_FALSE(manager().lastConnectionError().contains(each.password));
        EXPECT_FALSE(manager().isConnected());
        EXPECT_EQ(manager().queriesInstance(), nullptr);
        EXPECT_TRUE(manager().canChangeSettings());
        // The label depends on the current probe result. The refused port has no listener any
        // more, so a probe turns that host unreachable sooner or later, and either label can be
        // right at this moment.
        EXPECT_EQ(manager().connectionStatusString(),
                  manager().databaseIsReachable()
                      ? LocalizedStrings::sharedInstance()->notConnectedLabel()
                      : LocalizedStrings::sharedInstance()->databaseUnreachableLabel());
    }
    EXPECT_EQ(m_sameServer, 0);
    // Checked once after all cases, so it covers both ways of reaching the server without TLS:
    // alone, and second in a list.
    EXPECT_TRUE(catcher.passwords().isEmpty()) << qPrintable(catcher.passwords().join(u' '));
}

TEST_F(LoginManagerFixture, requestsThatCannotConnectStartNothing)
{
    SilentServer closed;
    // Taken before close(), after which the port would read as 0.
    const QString closedAddress = closed.address();
    closed.close();
    // A host that answers: the requests fail for what they carry.
    SilentServer open;
    // The same path that makeManager gives the platform as marker path. An empty file is enough;
    // the tests write nothing into it.
    QFile marker(m_home.filePath(QStringLiteral("developer")));
    struct Case
    {
        const char *name;
        QString server;
        QString user;
        QString password;
        bool marker;
    };
    const QString staff = QLatin1String(PrivateCluster::StaffUser);
    const QString password = QLatin1String(PrivateCluster::StaffPassword);
    const QList<Case> cases = {
        {"host unreachable", closedAddress, staff, password, false},
        {"no password", open.address(), staff, QString(), false},
        {"no user name", open.address(), QString(), password, false},
        {"reserved role", open.address(), QStringLiteral("corvan"), password, false},
        // The marker admits the reserved role only from exactly 127.0.0.1.
        {"reserved role with a port", open.address(), QStringLiteral("corvan"), password, true},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        if (each.marker) {
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
            marker.close();
        }
        EXPECT_FALSE(manager().startNewConnectionToServer(each.server, each.user, each.password));
        // The server address is taken over even though the request is refused, so a refusal does
        // not undo what was entered.
        EXPECT_EQ(manager().serverIP(), each.server);
        EXPECT_FALSE(manager().canConnect());
        // Looks at the unpublished data layer as well: a refused request must not even have
        // prepared one.
        EXPECT_EQ(manager().privateQueriesInstance(), nullptr);
        // Does nothing when the case made no marker, and otherwise keeps it from leaking into the
        // next case.
        marker.remove();
    }
    // These refusals are told by the return value alone; the delegate hears neither "failed" nor
    // anything else.
    EXPECT_TRUE(m_delegate.messages.isEmpty()) << qPrintable(m_delegate.messages.join(','));
}

TEST_F(LoginManagerFixture, reservedRoleNeedsTheMarkerAndExactlyTheLoopbackAddress)
{
    QFile marker(m_home.filePath(QStringLiteral("developer")));
    struct Case
    {
        bool marker;
        const char *server;
        bool admitted;
    };
    const QList<Case> cases = {
        {false, "127.0.0.1", false},
        {true, "127.0.0.1", true},
        {true, "127.0.0.1:5439", false},
        {true, "localhost", false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.server);
        if (each.marker) {
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
            marker.close();
        }
        // The parameters are set without starting a connection, so the rule is judged by itself
        // and no server is needed. The first two cases differ only in the marker, and the last two
        // keep it but spell the address differently.
        manager().setServerIP(QLatin1String(each.server));
        manager().setUsername(QStringLiteral("corvan"));
        manager().setPassword(QStringLiteral("secret"));
        EXPECT_EQ(manager().canConnectWithCorvanUser(), each.admitted);
        EXPECT_EQ(manager().hasValidLoginParameters(), each.admitted);
        marker.remove();
    }
}

TEST_F(LoginManagerFixture, serverAddressGainsThePracticePortOnlyWhenItNamesNone)
{
    // Manual monitors: nothing here is probed.
    std::vector<QPointer<ReachabilityMonitor>> made;
    LoginManager::Platform platform;
    platform.makeReachabilityMonitor = [&made](const QString &host, quint16 port) {
        auto *monitor = new ReachabilityMonitor(host, port);
        monitor->setManual(true);
        made.emplace_back(monitor);
        return monitor;
    };
    // makeManager fills in a reachability factory only where there is none, so the manual one
    // above is used for the database host as well.
    m_manager = makeManager(std::move(platform));
    // The bare IPv6 address shows why a colon alone does not mean a port: "fe80::1" is taken
    // whole, gets brackets and then 5434, while "[fe80::1]:7000" already names its port and stays.
    // An empty address stays empty and gains no port.
    const struct
    {
        const char *given;
        const char *serverAndPort;
    } cases[] = {
        {"db.office.example", "db.office.example:5434"},
        {"192.168.1.20:6000", "192.168.1.20:6000"},
        {"fe80::1", "[fe80::1]:5434"},
        {"[fe80::1]:7000", "[fe80::1]:7000"},
        {"/run/corvan", "/run/corvan:5434"},
        {"", ""},
        // A list, as libpq reads the text: each server gets its own port.
        {"/some-folder,db.office.example:6000", "/some-folder:5434,db.office.example:6000"},
        {"db.office.example,fe80::1,/run/corvan:7000",
         "db.office.example:5434,[fe80::1]:5434,/run/corvan:7000"},
    };
    for (const auto &each : cases) {
        manager().setServerIP(QLatin1String(each.given));
        EXPECT_EQ(manager().serverAndPort(), QLatin1String(each.serverAndPort)) << each.given;
    }
    // The same server again keeps its monitor; a null one leaves the last
    // monitor running.
    manager().setServerIP(QStringLiteral("db.office.example"));
    ReachabilityMonitor *monitor = manager().databaseReachability();
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->host(), "db.office.example");
    EXPECT_EQ(monitor->port(), 5434);
    monitor->setStatus({true, true, false});
    EXPECT_TRUE(manager().databaseIsReachable());
    EXPECT_TRUE(manager().databaseIsReachableViaWifi());
    // Spelled differently but the same host and port once the default is filled in, so the monitor
    // is kept, with the status set on it.
    manager().setServerIP(QStringLiteral("db.office.example:5434"));
    EXPECT_EQ(manager().databaseReachability(), monitor);
    manager().setServerIP(QString());
    // Checked for null and not just empty; the reachability below still comes from the old
    // monitor.
    EXPECT_TRUE(manager().serverAndPort().isNull());
    EXPECT_EQ(manager().databaseReachability(), monitor);
    EXPECT_TRUE(manager().databaseIsReachable());
    // A host that stops answering is reported.
    manager().setServerIP(QStringLiteral("db.office.example"));
    // The pointer taken earlier is used again, which relies on the return to the same server
    // keeping that monitor. An empty status sets all its flags to false.
    monitor->setStatus({});
    EXPECT_FALSE(manager().canConnect());
}

TEST_F(LoginManagerTest, refusedDatabasesStayConnectedWithNothingPublished)
{
    LocalizedStrings *texts = LocalizedStrings::sharedInstance();
    const QString version = CorvanVersions::clientVersion();
    const QString app = QStringLiteral("Corvan");
    struct Case
    {
        const char *name;
        QString entry; // the plist value for this client version; empty: none
        const char *databaseVersion;
        QString title; // empty: compatible
        QStringList messageNames; // what the alert's text names
    };
    // The array of 5 and 7 is no range: a database at 6 lies between them and is still refused,
    // with the title that blames the application. One at 4 lies below both and gets the title that
    // blames the server, whose version 4.2 the message must name.
    const QList<Case> cases = {
        {"listed", QStringLiteral("<integer>7</integer>"), "7", QString(), {}},
        {"newer than the client",
         QStringLiteral("<array><integer>5</integer><integer>7</integer></array>"),
         "6",
         texts->applicationHasNotBeenUpdatedTitle().replace(QLatin1String("%@"), app),
         {app, version}},
        {"older than the client",
         QStringLiteral("<array><integer>5</integer><integer>7</integer></array>"),
         "4",
         texts->serverHasNotBeenUpdatedTitle(),
         {QStringLiteral("4.2"), app}},
        {"client not listed",
         QString(),
         "7",
         texts->couldNotDetermineTheAppProtocolTitle(),
         {QStringLiteral("com.corvan.corvan"), version}},
        {"database without a version",
         QStringLiteral("<integer>7</integer>"),
         "NULL",
         texts->couldNotDetermineTheDatabaseProtocolTitle(),
         {}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        QFile plist(m_home.filePath(QStringLiteral("CorvanVersions.plist")));
        ASSERT_TRUE(plist.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString versions;
        // Without an entry the application's dictionary stays empty, which is how a client version
        // that is not listed comes about.
        if (!each.entry.isEmpty())
            versions = QStringLiteral("<key>%1</key>%2").arg(version, each.entry);
        plist.write(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                           "<key>clientProtocolVersions</key><dict><key>com.corvan.corvan</key><dict>%1"
                           "</dict></dict></dict></plist>")
                .arg(versions)
                .toUtf8());
        plist.close();
        // The version is put in without quotes, so "NULL" becomes an SQL null and not a text.
        ASSERT_TRUE(s_cluster->exec(QStringLiteral("corvan"),
                                    QStringLiteral("UPDATE practice_data SET protocol_version = %1, "
                                                   "server_version = '4.2'")
                                        .arg(QLatin1String(each.databaseVersion))));
        // The old manager is destroyed before the messages are cleared and the new one is made.
        // Both report to the same delegate, so anything it still said would otherwise land in the
        // next case.
        m_manager.reset();
        m_delegate.messages.clear();
        LoginManager::Platform platform;
        platform.versionsPath = plist.fileName();
        m_manager = makeManager(std::move(platform));

        ASSERT_TRUE(connectStaff());
        // Turns true once the check is done, whatever its verdict, so the wait serves the accepted
        // and the refused cases alike.
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager().didVerifyDatabaseCompatibility(); }, WaitMs));
        if (each.title.isEmpty()) {
            ASSERT_TRUE(waitForValid());
            continue;
        }
        EXPECT_EQ(m_delegate.incompatibleTitle, each.title);
        EXPECT_FALSE(m_delegate.incompatibleMessage.isEmpty());
        for (const QString &name : each.messageNames)
            EXPECT_TRUE(m_delegate.incompatibleMessage.contains(name))
                << qPrintable(m_delegate.incompatibleMessage);
        // The practice record arrives, and still nothing is published.
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager().practiceDataLoaded(); }, WaitMs));
        // A publication that must not happen can't be waited for, so a wrong one gets a short time
        // to show up before the messages are compared.
        QTest::qWait(100);
        EXPECT_EQ(m_delegate.messages, QStringList({"established", "incompatible"}));
        EXPECT_TRUE(manager().isConnected());
        EXPECT_FALSE(manager().appCompatibleWithDatabase());
        EXPECT_FALSE(manager().queriesAllowed());
        EXPECT_EQ(manager().queriesInstance(), nullptr);
        EXPECT_FALSE(manager().hasValidConnection());
    }
    // The cluster is shared by the suite's other tests, so the null left by the last case must not
    // stay in the practice record.
    ASSERT_TRUE(s_cluster->exec(QStringLiteral("corvan"),
                                QStringLiteral("UPDATE practice_data SET protocol_version = 1")));

    // A database without its practice record: connected, refused without a
    // word, never published.
    m_manager = makeManager();
    m_delegate.messages.clear();
    // Works on a copy, because deleting the record in the shared database would break the other
    // tests.
    ASSERT_TRUE(s_cluster->copyPracticeDatabase(QStringLiteral("corvan_empty")));
    ASSERT_TRUE(s_cluster->exec(QStringLiteral("corvan_empty"), QStringLiteral("DELETE FROM practice_data")));
    manager().setDatabaseName(QStringLiteral("corvan_empty"));
    ASSERT_TRUE(connectStaff());
    // The check counts as done even though there is no record to read a version from. Waiting for
    // a message instead would never end, since this refusal sends none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager().didVerifyDatabaseCompatibility(); }, WaitMs));
    QTest::qWait(300);
    EXPECT_TRUE(manager().isConnected());
    EXPECT_EQ(manager().queriesInstance(), nullptr);
    EXPECT_EQ(manager().blobManagerInstance(), nullptr);
    EXPECT_EQ(m_delegate.messages, QStringList({"established"}));
    EXPECT_EQ(manager().connectionStatusString(),
              QStringLiteral("%1@127.0.0.1").arg(QLatin1String(PrivateCluster::StaffUser)));
}

TEST_F(LoginManagerTest, aClockTwoDaysOffFromTheTimeServerWithdrawsTheDataLayer)
{
    ASSERT_TRUE(connectStaff());
    ASSERT_TRUE(waitForValid());
    const QDateTime now = QDateTime::currentDateTime();
    // Within two days either way the clock is accepted.
    for (const int hours : {47, -47}) {
        // 47 hours are 169200 seconds, below the 172800 of two days, and the sign does not matter.
        manager().verifyComputerDateWithInternetDate(now.addSecs(hours * 3600));
        EXPECT_NE(manager().queriesInstance(), nullptr) << hours;
    }
    // A reply from another server than the time server counts for nothing.
    manager().blobManager(manager().blobManagerInstance(), now.addDays(-30),
                          QUrl(QStringLiteral("https://example.org/")));
    EXPECT_NE(manager().queriesInstance(), nullptr);
    EXPECT_EQ(m_delegate.count("clock"), 0);

    for (const int hours : {48, -48}) {
        SCOPED_TRACE(hours);
        // The first round finds the connection valid and skips this. Its check then withdraws the
        // data layer, so the second round has to log out and connect anew, or there would be
        // nothing left to withdraw.
        if (!manager().hasValidConnection()) {
            const int valid = m_delegate.count("valid");
            manager().logout();
            ASSERT_TRUE(connectStaff());
            ASSERT_TRUE(waitForValid(valid));
        }
        const int clock = m_delegate.count("clock");
        // A second beyond the two days: the check reads its own clock a
        // moment after this one, which would bring exactly two days back
        // within them.
        manager().verifyComputerDateWithInternetDate(
            QDateTime::currentDateTime().addSecs(hours * 3600 + (hours > 0 ? 1 : -1)));
        EXPECT_EQ(m_delegate.count("clock"), clock + 1);
        EXPECT_EQ(manager().queriesInstance(), nullptr);
        EXPECT_FALSE(manager().computerTimeSettingValid());
        // Only the data layer is withdrawn; the connection itself stays open.
        EXPECT_TRUE(manager().isConnected());
    }

    // The request itself: a time server's reply without a date leaves the
    // clock valid; a date three days off refuses the data layer.
    EXPECT_FALSE(LoginManager::isAcceptedTimeServer(QStringLiteral("http://time.example.org/")));
    EXPECT_TRUE(LoginManager::isAcceptedTimeServer(QStringLiteral("https://time.example.org/")));
    // Braces, because with round brackets the line would declare a function instead of a server.
    DateServer undated {QByteArray()};
    DateServer wrong(httpDate(QDateTime::currentDateTime().addDays(-3)));
    // The list is replaced before the logout, so that the next connection already asks the new
    // server.
    manager().setTimeServerURLList({undated.url()});
    manager().logout();
    const int valid = m_delegate.count("valid");
    ASSERT_TRUE(connectStaff());
    ASSERT_TRUE(waitForValid(valid));
    // The clock is asked again whenever the system clock is set, which a
    // virtual machine's host may do at any moment: at least one request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return undated.requests >= 1; }, WaitMs));
    // The request is counted before its reply goes out, so the reply gets time to arrive and be
    // judged before the data layer is looked at.
    QTest::qWait(200);
    EXPECT_NE(manager().queriesInstance(), nullptr);

    const int clock = m_delegate.count("clock");
    manager().setTimeServerURLList({wrong.url()});
    manager().logout();
    ASSERT_TRUE(connectStaff());
    // Waits for the clock message and not for a valid connection, because the data layer may be
    // refused before or after it was published. More than one message is allowed, as the clock may
    // be asked again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_delegate.count("clock") >= clock + 1; }, WaitMs));
    EXPECT_GE(wrong.requests, 1);
    EXPECT_EQ(manager().queriesInstance(), nullptr);
    EXPECT_FALSE(manager().hasValidConnection());
}

TEST_F(LoginManagerTest, reconnectsByItselfAfterTerminatedSessionsAndAServerRestart)
{
    ASSERT_TRUE(connectStaff());
    ASSERT_TRUE(waitForValid());
    // Kept only to compare addresses later. The old data layer may be destroyed by then, so it
    // must not be followed.
    CorvanQueries *before = manager().queriesInstance();
    bool withdrawnAtLoss = false;
    // Reads the manager during the signal, so both instances must already be withdrawn when the
    // loss is announced. Looking after the wait would show the new connection instead.
    QObject::connect(&manager(), &LoginManager::loginManagerLostActiveConnection, &m_delegate, [&] {
        withdrawnAtLoss = !manager().queriesInstance() && !manager().blobManagerInstance();
    });

    // Sent from a connection of another user, so the command does not end its own session. All
    // staff sessions die together, yet the messages below hold a single "lost".
    ASSERT_TRUE(s_cluster->exec(QStringLiteral("postgres"),
                                QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                               "WHERE usename = '%1'")
                                    .arg(QLatin1String(PrivateCluster::StaffUser))));
    ASSERT_TRUE(waitForValid(1));
    EXPECT_TRUE(withdrawnAtLoss);
    EXPECT_EQ(m_delegate.messages, QStringList({"established", "valid", "lost", "established", "valid"}));
    EXPECT_NE(manager().queriesInstance(), before);
    EXPECT_EQ(m_sameServer, 2);
    EXPECT_EQ(m_differentServer, 0);

    // The server stops: the loss is noticed, the host reads as unreachable
    // while it is down, and the connection comes back with the server.
    ASSERT_TRUE(s_cluster->stopServer());
    // Waits for the second loss in total; the first came from the terminated sessions.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_delegate.count("lost") == 2; }, WaitMs));
    EXPECT_EQ(manager().queriesInstance(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager().databaseIsReachable(); }, WaitMs));
    EXPECT_EQ(manager().connectionStatusString(),
              LocalizedStrings::sharedInstance()->databaseUnreachableLabel());
    ASSERT_TRUE(s_cluster->startServer());
    // No new login is requested: the recorder switched reconnecting on with the last "valid", so
    // the manager must return by itself and deliver the third one.
    ASSERT_TRUE(waitForValid(2));
    EXPECT_EQ(m_delegate.count("lost"), 2);
    EXPECT_EQ(m_sameServer, 3);
    EXPECT_EQ(m_differentServer, 0);
}

TEST_F(LoginManagerTest, wakingAfterALongSleepReconnectsAndAfterAShortOneProbes)
{
    ASSERT_TRUE(connectStaff());
    ASSERT_TRUE(waitForValid());

    // A long sleep: the connection is killed and made again, once.
    CorvanQueries *before = manager().privateQueriesInstance();
    // The start of the sleep is given as a time in the past, so no real waiting is needed. The
    // values of 31 seconds here and 29 below enclose the point where waking changes from probing
    // the connection to replacing it.
    m_sleep->reportWillSleep(QDateTime::currentDateTime().addSecs(-31));
    m_sleep->reportDidWake();
    EXPECT_NE(manager().privateQueriesInstance(), before);
    EXPECT_TRUE(manager().isConnecting());
    // The timestamp is used up by waking, so a later wake can't measure from this sleep.
    EXPECT_FALSE(manager().didSleepTimestamp().isValid());
    ASSERT_TRUE(waitForValid(1));
    // There is no "lost" between the two connections: a connection the manager gives up itself is
    // not reported as a loss.
    EXPECT_EQ(m_delegate.messages, QStringList({"established", "valid", "established", "valid"}));
    EXPECT_EQ(m_sameServer, 2);

    // A short sleep probes the connection: the probe fails here (its table
    // is refused), which breaks the connection.
    ASSERT_TRUE(s_cluster->exec(QStringLiteral("corvan"),
                                QStringLiteral("REVOKE SELECT ON string_default FROM corvan_staff")));
    // Must follow the last "valid", since the recorder switches reconnecting on each time. Left
    // on, the manager could replace the broken connection that the checks below look at.
    manager().setAutomaticallyReconnect(false);
    m_sleep->reportWillSleep(QDateTime::currentDateTime().addSecs(-29));
    m_sleep->reportDidWake();
    // Checked without a wait, so the probe must have finished by the time reportDidWake returns.
    EXPECT_EQ(m_delegate.count("lost"), 1);
    EXPECT_TRUE(manager().connectionDidBreak());
    EXPECT_EQ(manager().queriesInstance(), nullptr);
    // Gives the right back to the shared cluster. The checks since the revocation are not fatal
    // ones, so this is reached even when one of them fails.
    ASSERT_TRUE(s_cluster->exec(QStringLiteral("corvan"),
                                QStringLiteral("GRANT SELECT ON string_default TO corvan_staff")));

    // Logging out keeps the server and user name for the login sheet.
    manager().logout();
    EXPECT_EQ(manager().username(), QLatin1String(PrivateCluster::StaffUser));
    EXPECT_EQ(manager().serverIP(), s_cluster->hostAndPort());
    EXPECT_TRUE(manager().password().isEmpty());
    EXPECT_FALSE(manager().hasAlreadyConnected());
    EXPECT_FALSE(manager().automaticallyReconnect());
    EXPECT_FALSE(manager().isConnected());
    EXPECT_EQ(manager().connectionStatusString(), LocalizedStrings::sharedInstance()->notConnectedLabel());
    // The server and user name are still there, but the password was dropped, so nothing can
    // connect until it is entered again.
    EXPECT_FALSE(manager().canConnect());
}

// --- Without a server -------------------------------------------------------

class LoginManagerDayTest : public ::testing::Test
{
protected:
    // Leaves the reachability factory unset, since these tests give the manager no server. The two
    // monitors are kept so that the test can report waking and clock changes by hand.
    LoginManager::Platform platform()
    {
        LoginManager::Platform platform;
        m_sleep = new SleepMonitor;
        platform.sleepMonitor = m_sleep;
        m_clock = new ClockChangeMonitor;
        platform.clockChangeMonitor = m_clock;
        return platform;
    }
    SleepMonitor *m_sleep = nullptr;
    ClockChangeMonitor *m_clock = nullptr;
    DelegateRecorder m_delegate;
};

TEST_F(LoginManagerDayTest, wakingOrAClockChangeOnALaterDayReportsTheDayChangeAtOnce)
{
    LoginManager manager(platform());
    manager.setDelegate(&m_delegate);
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    // Starting the timer with a day that is already over puts its midnight in the past, so the
    // next wake finds a day change to catch up on without any waiting.
    manager.startMidnightTimer(yesterday);
    m_sleep->reportDidWake();
    EXPECT_EQ(m_delegate.messages, QStringList({"day"}));
    // The report carries the start date of the timer that was overdue, while its fire date is the
    // moment of the report and not the missed midnight; five seconds allow for a slow machine.
    EXPECT_EQ(manager.dailyTimerInfo().timerStartDate, yesterday);
    EXPECT_LE(qAbs(manager.dailyTimerInfo().timerFireDate.secsTo(QDateTime::currentDateTime())), 5);
    // Re-armed today: another wake the same day only re-arms.
    const KRDailyTimerInfo reported = manager.dailyTimerInfo();
    EXPECT_EQ(manager.midnightTimerStartDate().date(), QDate::currentDate());
    m_sleep->reportDidWake();
    EXPECT_EQ(m_delegate.messages, QStringList({"day"}));
    // An unchanged report shows that the second wake counted as no day change, although the timer
    // was armed again.
    EXPECT_EQ(manager.dailyTimerInfo(), reported);
    EXPECT_EQ(manager.midnightTimerStartDate().date(), QDate::currentDate());

    // A clock set forward past midnight is caught up the same way.
    const QDateTime twoDaysAgo = QDateTime::currentDateTime().addDays(-2);
    manager.startMidnightTimer(twoDaysAgo);
    m_clock->reportClockChange();
    // Two midnights have passed but only one "day" is added: the delegate is told that the day
    // changed, not by how many days.
    EXPECT_EQ(m_delegate.messages, QStringList({"day", "day"}));
    EXPECT_EQ(manager.dailyTimerInfo().timerStartDate, twoDaysAgo);
}

TEST(LoginManagerPasswordTest, strongPasswordsHoldAllFourClassesInEightCharacters)
{
    // Apart from the empty one, each refused password misses a single rule, so a failure points to
    // the rule that broke. "Abcdefg!" has eight characters, both cases and punctuation but no
    // digit; "Abc def1+" is nine characters long and fails only for want of punctuation.
    const struct
    {
        QString password;
        bool strong;
    } cases[] = {
        {QStringLiteral("Abcdef1!"), true},
        {QStringLiteral("abcdef1!"), false}, // no upper case
        {QStringLiteral("ABCDEF1!"), false}, // no lower case
        {QStringLiteral("Abcdefg!"), false}, // no digit
        {QStringLiteral("Abcdefg1"), false}, // no punctuation
        {QStringLiteral("Abcde1!"), false}, // seven characters
        {QStringLiteral("Ébcdéf٣¿"), true}, // letters, digit and punctuation of other scripts
        {QStringLiteral("ǅbcdef1!"), true}, // a titlecase letter counts as uppercase
        {QStringLiteral("Abc def1+"), false}, // "+" is a symbol, not punctuation
        {QString(), false},
    };
    for (const auto &each : cases)
        EXPECT_EQ(LoginManager::passwordIsStrong(each.password), each.strong) << qPrintable(each.password);
}

} // namespace
