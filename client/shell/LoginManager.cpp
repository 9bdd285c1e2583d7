/*
 * Carries a login from server, name and password to a published data layer, and brings it back
 * after a break. An attempt runs through startConnectionToServer, the query manager's finish
 * signals and the first practice data row, which creates the blob manager; only then does
 * queriesInstance hand out the queries. Reachability probes, waking and the query manager's loss
 * report lead into the same reconnect path. Methods change members first and then call
 * stateDidChange, which compares snapshots and sends the change signals. Query manager callbacks
 * compare their sender with the current instance, because an attempt can be replaced while still
 * reporting.
 */
#include "shell/LoginManager.h"

#include "shell/CorvanVersions.h"
#include "shell/LoginManagerDelegate.h"

#include "access/CorvanPracticeDataResult.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "database/QDQuery.h"
#include "platform/ClockChangeMonitor.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/SleepMonitor.h"
#include "support/NotificationCenter.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The query manager's sessions: their number sets how many extra sessions
// an attempt opens (the names themselves are not used).
const QStringList &defaultSessionNames()
{
    static const QStringList names = {
        QStringLiteral("MainThread"), QStringLiteral("BlobManagerThread"), QStringLiteral("BackgroundThread"),
        QStringLiteral("QueryAdditionsThread"), QStringLiteral("ContactManagerThread")};
    return names;
}

// The first server of the list: the host the monitor watches and the
// status names.
QDSession::HostAndPort firstServer(const QString &serverAndPort)
{
    // An empty list gives a default HostAndPort here, so callers get an empty host instead of an
    // index error.
    return QDSession::splitHostList(serverAndPort).value(0);
}

QString hostPart(const QString &serverAndPort)
{
    return firstServer(serverAndPort).host;
}

// One server of the list with the practice server's port when it names
// none. A path needs it too (it names the socket); a bare IPv6 address,
// whose colons name no port, is bracketed first, or its last group would
// read as one.
QString withDefaultPort(QString server, int defaultPort)
{
    if (!QDSession::splitHost(server).port.isEmpty())
        return server;
    // Two or more colons without a leading bracket mean a bare IPv6 address: "::1" becomes "[::1]"
    // and then gets the port after the bracket. A plain host name goes straight to the last line.
    if (server.count(QLatin1Char(':')) >= 2 && !server.startsWith(QLatin1Char('[')))
        server = QStringLiteral("[%1]").arg(server);
    return server + QStringLiteral(":%1").arg(defaultPort);
}

} // namespace

// All that the manager reports, copied as one value. stateDidChange holds the last reported copy
// against a fresh one and sends a signal for each group that differs, so new state is announced
// only if snapshot() fills it in and one of the comparisons looks at it.
struct LoginManager::Snapshot
{
    // Connection state.
    qint64 connectionStatus = 0;
    bool automaticallyReconnect = false, hasAlreadyConnected = false, connectionDidBreak = false,
         queriesAllowed = true, appCompatibleWithDatabase = false, didVerifyDatabaseCompatibility = false,
         computerTimeSettingValid = false, practiceDataLoaded = false, didAlreadySendValid = false,
         canChangeSettings = false;
    QString lastConnectionError;
    // Reachability.
    bool internetIsReachable = false, databaseIsReachable = false, viaWifi = false, viaWWAN = false,
         checkingDatabase = false;
    bool canConnect = false;
    // What the data-layer source reports.
    CorvanQueries *queries = nullptr;
    // Both pointers serve only to be compared with the next snapshot's. The object behind an older
    // one may already be gone, so they must not be followed.
    BlobManager *blobManager = nullptr;
    // One bit per Flag, at the position of its enum value; the differing bits of two snapshots
    // name the flags to announce.
    unsigned flags = 0;
    QString statusString;
    std::optional<CorvanPracticeData> practiceData;

    bool sameConnectionState(const Snapshot &o) const
    {
        // The flags count here too, so a change of reachability alone also sends
        // connectionStateChanged, besides reachabilityChanged.
        return connectionStatus == o.connectionStatus && automaticallyReconnect == o.automaticallyReconnect
               && hasAlreadyConnected == o.hasAlreadyConnected && connectionDidBreak == o.connectionDidBreak
               && queriesAllowed == o.queriesAllowed
               && appCompatibleWithDatabase == o.appCompatibleWithDatabase
               && didVerifyDatabaseCompatibility == o.didVerifyDatabaseCompatibility
               && computerTimeSettingValid == o.computerTimeSettingValid
               && practiceDataLoaded == o.practiceDataLoaded && didAlreadySendValid == o.didAlreadySendValid
               && canChangeSettings == o.canChangeSettings && lastConnectionError == o.lastConnectionError
               && flags == o.flags;
    }
    bool sameReachability(const Snapshot &o) const
    {
        return internetIsReachable == o.internetIsReachable && databaseIsReachable == o.databaseIsReachable
               && viaWifi == o.viaWifi && viaWWAN == o.viaWWAN && checkingDatabase == o.checkingDatabase;
    }
};

// --- Platform ---------------------------------------------------------------

LoginManager::Platform LoginManager::Platform::system()
{
    // The monitors are made without a parent; the manager's constructor becomes their parent and
    // starts them. A platform that leaves a monitor or the factory empty is allowed: the
    // constructor tests each one.
    Platform platform;
    platform.makeReachabilityMonitor = [](const QString &host, quint16 port) {
        return new ReachabilityMonitor(host, port);
    };
    platform.sleepMonitor = new SleepMonitor;
    platform.clockChangeMonitor = new ClockChangeMonitor;
    const QSettings settings(QStringLiteral("Corvan"), QStringLiteral("Login"));
    const bool isProgram = QCoreApplication::applicationName() == QLatin1String("Corvan");
    // The stored setting wins. The built-in default applies only under the program's own
    // application name; under another name the default is empty and no entry is added.
    const QString timeServer = settings
                                   .value(QStringLiteral("TimeServerURL"),
                                          isProgram ? QStringLiteral("https://www.corvan.com/") : QString())
                                   .toString();
    if (!timeServer.isEmpty())
        platform.timeServerURLList = QStringList {timeServer};
    platform.developerMarkerPath =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("Corvan/developer"));
    return platform;
}

// --- Creation ---------------------------------------------------------------

LoginManager *LoginManager::sharedInstance()
{
    // A static local is initialized once, on the first call, even if several threads arrive
    // together. The manager also registers itself as the shared data layer source, which its
    // destructor takes back.
    static LoginManager *const instance = [] {
        auto *manager = new LoginManager(Platform::system());
        DataLayerSource::setSharedInstance(manager);
        return manager;
    }();
    return instance;
}

// Monitors are taken over and started first, and the first snapshot is stored near the end, so the
// state found at creation is the baseline: later reports tell only what differs from it.
LoginManager::LoginManager(Platform platform, QObject *parent)
    : DataLayerSource(parent)
    , m_platform(std::move(platform))
    , m_reported(std::make_unique<Snapshot>())
{
    // A forged date would lock the practice out: only replies that cannot
    // be changed on the way count.
    setTimeServerURLList(m_platform.timeServerURLList);

    if (m_platform.makeReachabilityMonitor) {
        m_internetReachability = m_platform.makeReachabilityMonitor(QString(), 0);
        m_internetReachability->setParent(this);
        // Its first answer is taken as it stands; only later changes count
        // as changes (and ask the time server).
        m_internetReachability->start();
        m_internetIsReachable = m_internetReachability->isReachable();
        connect(m_internetReachability, &ReachabilityMonitor::reachabilityChanged, this,
                &LoginManager::reachabilityDidChange);
    } else {
        // Without a probe there is nothing that could later report the internet as back, so it
        // counts as reachable.
        m_internetIsReachable = true;
    }
    if (SleepMonitor *sleep = m_platform.sleepMonitor) {
        sleep->setParent(this);
        connect(sleep, &SleepMonitor::willSleep, this, [this](const QDateTime &at) { willSleep(at); });
        connect(sleep, &SleepMonitor::didWake, this, [this] { didWake(); });
        sleep->start();
    }
    if (ClockChangeMonitor *clock = m_platform.clockChangeMonitor) {
        clock->setParent(this);
        connect(clock, &ClockChangeMonitor::systemClockDidChange, this, [this] { systemClockDidChange(); });
        clock->start();
    }
    // The status text is localized, so a new language changes the snapshot although the connection
    // stays the same.
    connect(strings(), &LocalizedStrings::currentLanguageCodeChanged, this, [this] { stateDidChange(); });
    *m_reported = snapshot();
    startMidnightTimer();
}

LoginManager::~LoginManager()
{
    // Sent while both objects still exist, so that listeners can let go of what they hold from
    // them.
    if (m_blobManagerInstance || m_privateQueriesInstance)
        emit dataLayerWillChange();
    // The blob manager holds a session of the data layer: it goes first.
    if (m_blobManagerInstance) {
        m_blobManagerInstance->setDelegate(nullptr);
        m_blobManagerInstance->reset();
        m_blobManagerInstance.reset();
    }
    if (m_privateQueriesInstance) {
        // Our own connections go before the reset; otherwise closing the session could come back
        // as a lost connection and start a reconnect from within the destructor.
        m_privateQueriesInstance->disconnect(this);
        m_privateQueriesInstance->reset();
        m_privateQueriesInstance.reset();
    }
    // Another source may have been registered since; only our own registration is withdrawn.
    if (DataLayerSource::sharedInstance() == this)
        DataLayerSource::setSharedInstance(nullptr);
}

LocalizedStrings *LoginManager::strings() const
{
    return LocalizedStrings::sharedInstance();
}

// --- Login parameters -------------------------------------------------------

void LoginManager::setServerIP(const QString &serverIP)
{
    // Kept as given, without the added port: the reserved user's test compares this text, and
    // reconnecting passes it in again.
    m_serverIP = serverIP;
    emit loginParametersChanged();
    setServerAndPort(serverIP);
}

void LoginManager::setServerAndPort(const QString &serverAndPort)
{
    QString value = serverAndPort;
    // The text is a list, as libpq reads it: each server of it without a
    // port gets the practice server's.
    if (!value.isEmpty()) {
        // Each entry is completed on its own: "a,b:5433" keeps 5433 for b, and only a gets
        // DefaultPort. The monitor and the connection attempt both work on this completed text.
        QStringList servers = value.split(QLatin1Char(','));
        for (QString &server : servers)
            server = withDefaultPort(server, DefaultPort);
        value = servers.join(QLatin1Char(','));
    }
    // With an address before and after, the probe starts anew only if the text differs, so setting
    // the same server again, as each reconnect does, leaves the running monitor alone. A first
    // address always starts one. The member is assigned before the start because the start reads
    // it.
    if (!value.isNull() && !m_serverAndPort.isNull()) {
        const bool same = value == m_serverAndPort;
        m_serverAndPort = value;
        emit loginParametersChanged();
        if (!same)
            startDatabaseReachabilityChecking();
    } else {
        m_serverAndPort = value;
        emit loginParametersChanged();
        startDatabaseReachabilityChecking();
    }
    stateDidChange();
}

void LoginManager::setUsername(const QString &username)
{
    m_username = username;
    emit loginParametersChanged();
    stateDidChange();
}

void LoginManager::setPassword(const QString &password)
{
    m_password = password;
    emit loginParametersChanged();
    stateDidChange();
}

void LoginManager::setSessionsList(const QStringList &sessionsList)
{
    // One or two names count as no list, and the attempt then falls back to the default names. A
    // list that is kept has at least three.
    m_sessionsList = sessionsList.size() > 2 ? sessionsList : QStringList();
    emit loginParametersChanged();
}

// Needs the server text to be exactly the loopback address and the marker file to open for
// reading. What the file contains does not matter, and an empty marker path means no.
bool LoginManager::canConnectWithCorvanUser() const
{
    if (m_serverIP != QLatin1String("127.0.0.1") || m_platform.developerMarkerPath.isEmpty())
        return false;
    QFile marker(m_platform.developerMarkerPath);
    return marker.open(QIODevice::ReadOnly | QIODevice::Text);
}

bool LoginManager::hasValidLoginParameters() const
{
    if (m_serverAndPort.isEmpty() || m_username.isEmpty() || m_password.isEmpty())
        return false;
    // The reserved name passes only where canConnectWithCorvanUser allows it; other names need
    // just to be present, along with server and password.
    return m_username != QLatin1String(ReservedUserName) || canConnectWithCorvanUser();
}

void LoginManager::setTimeServerURLList(const QStringList &list)
{
    m_platform.timeServerURLList.clear();
    for (const QString &url : list)
        if (isAcceptedTimeServer(url))
            m_platform.timeServerURLList.append(url);
}

// --- Reachability -----------------------------------------------------------

bool LoginManager::startDatabaseReachabilityChecking()
{
    if (m_serverAndPort.isEmpty())
        return false;
    // The old monitor may watch another host, so it goes before a new one is made. Its removal
    // also keeps m_databaseReachability to one monitor at a time.
    stopDatabaseReachabilityChecking();
    if (!m_platform.makeReachabilityMonitor) {
        // With no way to probe, the server is assumed to be there. This goes through the setter,
        // so with automatic reconnection on, a change from unreachable can start an attempt at
        // once.
        setDatabaseIsReachable(true);
        return true;
    }
    // Only the first server of a list is probed, although the connection attempt is given the
    // whole list.
    const QDSession::HostAndPort parts = firstServer(m_serverAndPort);
    m_databaseReachability = m_platform.makeReachabilityMonitor(parts.host, quint16(parts.port.toUInt()));
    m_databaseReachability->setParent(this);
    m_databaseReachability->start();
    // The first answer is taken as it stands: whoever started the monitor
    // decides what follows (a break reconnects by itself). Later changes go
    // through setDatabaseIsReachable.
    const ReachabilityMonitor::Status status = m_databaseReachability->status();
    m_databaseIsReachable = status.reachable;
    m_databaseIsReachableViaWifi = status.viaWifi;
    m_databaseIsReachableViaWWAN = status.viaWWAN;
    // Connected only after the first status was read: a signal sent during start() is not heard,
    // and so cannot begin an attempt while the caller is still setting one up.
    connect(m_databaseReachability, &ReachabilityMonitor::reachabilityChanged, this,
            &LoginManager::reachabilityDidChange);
    stateDidChange();
    return true;
}

void LoginManager::stopDatabaseReachabilityChecking()
{
    if (!m_databaseReachability)
        return;
    ReachabilityMonitor *monitor = m_databaseReachability;
    // The member is cleared first, so what follows already sees no monitor. This can run inside
    // the monitor's own signal, for example when a reachable server leads to a connection that
    // finishes at once; deleteLater lets that signal return before the object is destroyed.
    m_databaseReachability = nullptr;
    monitor->disconnect(this);
    monitor->stop();
    monitor->deleteLater();
    stateDidChange();
}

// One slot serves both monitors and tells them apart by pointer; a report from a monitor that is
// neither of the current two is ignored. The internet coming back is also the moment to check the
// computer's clock again.
void LoginManager::reachabilityDidChange(ReachabilityMonitor *monitor)
{
    if (monitor == m_internetReachability) {
        m_internetIsReachable = monitor->isReachable();
        stateDidChange();
        if (m_internetIsReachable)
            verifyComputerTimeSetting();
    } else if (monitor == m_databaseReachability) {
        takeDatabaseReachability(monitor);
    }
}

void LoginManager::takeDatabaseReachability(ReachabilityMonitor *monitor)
{
    const ReachabilityMonitor::Status status = monitor->status();
    // The kind of network is stored before the setter runs, because the setter reports the state
    // and may start an attempt.
    m_databaseIsReachableViaWifi = status.viaWifi;
    m_databaseIsReachableViaWWAN = status.viaWWAN;
    setDatabaseIsReachable(status.reachable);
}

void LoginManager::setDatabaseIsReachable(bool reachable)
{
    // Only the step from unreachable to reachable starts something; repeated good news does not.
    // Becoming unreachable is merely recorded and does not close a connection.
    const bool becameReachable = reachable && !m_databaseIsReachable;
    m_databaseIsReachable = reachable;
    stateDidChange();
    if (becameReachable && m_automaticallyReconnect) {
        // After an established connection the old one may still work, so it is tested or replaced;
        // before that there is only a first attempt to make.
        if (m_hasAlreadyConnected)
            startReconnectingIfNeeded();
        else
            startConnectingIfNeeded();
    }
}

// --- Connection -------------------------------------------------------------

bool LoginManager::startNewConnectionToServer(const QString &server, const QString &username,
                                              const QString &password)
{
    // Must come before the test below: for a changed address it starts a new probe, whose first
    // answer sets m_databaseIsReachable. False means that no attempt was made.
    setServerIP(server);
    if (!m_databaseIsReachable)
        return false;
    return startConnectionToServer(server, username, password, std::make_unique<CorvanQueries>());
}

bool LoginManager::startConnectionToServer(const QString &server, const QString &username,
                                           const QString &password, std::unique_ptr<CorvanQueries> queries)
{
    // The queries are owned from here on, so each refusal below destroys them on return. The
    // shared instance is the exception and is released untouched.
    if (!queries)
        return false;
    const QString description = QStringLiteral("LoginManager(%1@%2)").arg(m_username, m_serverAndPort);
    if (queries.get() == &CorvanQueries::sharedInstance()) {
        (void)queries.release(); // never ours to destroy
        qWarning("%s - trying to connect with CorvanQueries sharedInstance. Returning NO.",
                 qPrintable(description));
        return false;
    }
    // An attempt needs a query manager that is idle. One that is already connecting or connected
    // would bring a state that this manager did not set up.
    if (queries->connectionStatus() == QDQueryManager::Connecting) {
        qWarning("%s - trying to connect with CorvanQueries that is connecting. Returning NO.",
                 qPrintable(description));
        return false;
    }
    if (queries->connectionStatus() == QDQueryManager::Connected) {
        qWarning("%s - trying to connect with CorvanQueries that is already connected. Returning NO.",
                 qPrintable(description));
        return false;
    }

    // The parameters are stored before canConnect is asked, and they stay stored when it refuses.
    setServerIP(server);
    setUsername(username);
    setPassword(password);
    if (!canConnect())
        return false;

    // An attempt that replaces a live connection to the same server is a
    // reconnection: screens keep their state and the valid-connection
    // message is not repeated.
    m_hasAlreadyConnected = false;
    // Must run before the old queries are replaced, as their host is what is compared. It also
    // needs a live connection: an attempt made after a loss starts with false, and so sends the
    // valid-connection message again.
    if (m_privateQueriesInstance && !m_privateQueriesInstance->host().isEmpty() && !m_serverAndPort.isEmpty()
        && isConnected())
        m_hasAlreadyConnected = m_privateQueriesInstance->host() == m_serverAndPort;

    setBlobManagerInstance(nullptr);
    // Ownership moves on the next line; this plain pointer is kept to configure the attempt and,
    // after the start, to tell whether it is still the current one.
    CorvanQueries *attempt = queries.get();
    setPrivateQueriesInstance(std::move(queries));

    // Verdicts of the previous connection must not carry over. Compatibility and practice data
    // start as false, so hasValidConnection stays false until both are confirmed; the clock counts
    // as right until a check says otherwise.
    m_queriesAllowed = true;
    m_appCompatibleWithDatabase = false;
    m_computerTimeSettingValid = true;
    m_didVerifyDatabaseCompatibility = false;
    m_practiceDataLoaded = false;
    m_didAlreadySendValidConnectionDelegateMessage = m_hasAlreadyConnected;
    m_lastConnectionError.clear();
    stateDidChange();

    const QStringList names = m_sessionsList.isEmpty() ? defaultSessionNames() : m_sessionsList;
    // Over the network only TLS with SCRAM channel binding: a server that
    // someone else announces can neither read a password nor relay the
    // exchange to the real one. Only when every server of the list is a
    // local socket does the attempt stay on this machine (libpq tries each
    // server of the list in turn).
    if (!QDSession::reachesNetwork(m_serverAndPort, {}))
        attempt->setConnectionOptions({});
    else
        attempt->setConnectionOptions({{QByteArrayLiteral("sslmode"), QByteArrayLiteral("require")},
                                       {QByteArrayLiteral("channel_binding"), QByteArrayLiteral("require")}});
    attempt->setConnectionAttemptTimeout(m_connectionAttemptTimeout);
    // The number of extra sessions is one less than the number of names: the five default names
    // give 4. A kept list has at least three names, so the subtraction cannot wrap below zero.
    attempt->startConnectionToHost(m_serverAndPort, m_databaseName, m_username, m_password,
                                   quint64(names.size() - 1));
    // The attempt may have finished (and been replaced) inside that call.
    if (attempt == m_privateQueriesInstance.get()) {
        m_connectionStatus = attempt->connectionStatus();
        stateDidChange();
    }
    return true;
}

void LoginManager::setPrivateQueriesInstance(std::unique_ptr<CorvanQueries> queries)
{
    // Sent while the old queries are still in place, so that listeners can drop their queries
    // before the sessions close.
    if (m_privateQueriesInstance)
        emit dataLayerWillChange();
    // Moving the old queries out leaves the member null during their teardown. Listener and
    // connections are removed before reset(), so closing the sessions cannot be taken for a lost
    // connection.
    if (std::unique_ptr<CorvanQueries> old = std::move(m_privateQueriesInstance)) {
        old->removeListener(this);
        old->disconnect(this);
        old->reset();
        // It may be reporting to us right now: let it finish first.
        old.release()->deleteLater();
    }
    m_privateQueriesInstance = std::move(queries);
    if (CorvanQueries *current = m_privateQueriesInstance.get()) {
        connect(current, &QDQueryManager::connectionWillFinish, this,
                &LoginManager::queryManagerConnectionWillFinish);
        connect(current, &QDQueryManager::connectionDidFinish, this,
                &LoginManager::queryManagerConnectionDidFinish);
        connect(current, &QDQueryManager::lostConnection, this, &LoginManager::queryManagerLostConnection);
        // The lambda remembers which queries it belongs to, so a status sent by replaced queries
        // cannot overwrite the current one.
        connect(current, &QDQueryManager::connectionStatusChanged, this, [this, current](qint64 status) {
            if (current == m_privateQueriesInstance.get()) {
                m_connectionStatus = status;
                stateDidChange();
            }
        });
        // New queries may already have a status, and no signal will repeat it, so it is read once
        // here.
        m_connectionStatus = current->connectionStatus();
    } else {
        m_connectionStatus = 0;
    }
    stateDidChange();
}

void LoginManager::setBlobManagerInstance(std::unique_ptr<BlobManager> blobManager)
{
    if (m_blobManagerInstance)
        emit dataLayerWillChange();
    // The same teardown order as for the queries: stop being the delegate, reset, and delete only
    // after a call that may still be running inside it has returned.
    if (std::unique_ptr<BlobManager> old = std::move(m_blobManagerInstance)) {
        old->setDelegate(nullptr);
        old->removeListener(this);
        old->reset();
        old.release()->deleteLater();
    }
    m_blobManagerInstance = std::move(blobManager);
    if (m_blobManagerInstance)
        m_blobManagerInstance->setDelegate(this);
    // queriesInstance depends on the blob manager, so this report also publishes or withdraws the
    // data layer: setting null makes the queries disappear for the screens although the connection
    // may still be open.
    stateDidChange();
}

// True means that a connection is valid or an attempt is under way. One that is connected but not
// yet valid does not count, and a new attempt replaces it.
bool LoginManager::startConnectingIfNeeded()
{
    if (hasValidConnection() || isConnecting())
        return true;
    return startNewConnectionToServer(m_serverIP, m_username, m_password);
}

void LoginManager::startReconnectingIfNeeded()
{
    // A known break needs a new attempt. Otherwise the connection is tried with a query first, and
    // only a failure there is turned into a break.
    if (m_connectionDidBreak)
        startConnectingIfNeeded();
    else
        testConnectionValid();
}

void LoginManager::queryManagerConnectionWillFinish(QDQueryManager *queryManager)
{
    if (queryManager != m_privateQueriesInstance.get())
        return;
    m_connectionStatus = queryManager->connectionStatus();
    // Failed attempts arrive here as well, and without a connection there are neither tables to
    // describe nor changes to listen for.
    if (m_connectionStatus == QDQueryManager::Connected) {
        queryManager->updateTableDescriptions();
        queryManager->startListeningForTableChanges();
    }
    stateDidChange();
}

void LoginManager::queryManagerConnectionDidFinish(QDQueryManager *queryManager)
{
    if (queryManager != m_privateQueriesInstance.get())
        return;
    m_connectionStatus = queryManager->connectionStatus();
    if (m_connectionStatus != QDQueryManager::Connected) {
        // Read now, because the next attempt replaces this query manager and its error with it.
        m_lastConnectionError = queryManager->lastConnectionError();
        // A reconnection that failed (a server still starting or stopping)
        // is tried again when the host's probe next finds the server there,
        // rather than never.
        if (m_connectionDidBreak && m_automaticallyReconnect && m_databaseReachability)
            m_databaseReachability->setStatus(ReachabilityMonitor::Status {});
        // Reported before the delegate is called, so that a delegate asking for the state finds
        // what the signals have announced.
        stateDidChange();
        if (LoginManagerDelegate *delegate = m_delegate.get())
            delegate->loginManagerConnectionAttemptDidFail(this);
        emit loginManagerConnectionAttemptDidFail(this);
        return;
    }
    // The probe only serves to find a missing server; while connected, a loss is reported by the
    // query manager. setConnectionDidBreak starts the probe again.
    stopDatabaseReachabilityChecking();
    m_connectionDidBreak = false;
    m_lastConnectionError.clear();
    stateDidChange();
    if (LoginManagerDelegate *delegate = m_delegate.get())
        delegate->loginManagerConnectionDidEstablish(this);
    emit loginManagerConnectionDidEstablish(this);
    // The delegate may have replaced the attempt meanwhile.
    if (queryManager != m_privateQueriesInstance.get())
        return;
    // Starts loading the practice data, whose first row creates the blob manager. Until then the
    // connection is up but neither valid nor published.
    refreshInterface();
    // From here on a loss is announced to the delegate, and waking from sleep looks after the
    // connection.
    m_hasAlreadyConnected = true;
    stateDidChange();
    verifyComputerTimeSetting();
    // The verdict goes into a local first: if the attempt was replaced during the check, it must
    // not be written over the newer attempt's state.
    const bool compatible = applicationCompatibileWithConnectedDatabase();
    if (queryManager != m_privateQueriesInstance.get())
        return;
    m_appCompatibleWithDatabase = compatible;
    m_didVerifyDatabaseCompatibility = true;
    // The connection stays open, but queriesInstance returns null from now on, so no screen works
    // on a database this program does not fit.
    if (!compatible)
        m_queriesAllowed = false;
    stateDidChange();
}

void LoginManager::refreshInterface()
{
    if (!isConnected()) {
        // Dropping the query also makes practiceData() empty, since that reads its results.
        m_practiceDataQuery.reset();
        stateDidChange();
        return;
    }
    m_practiceDataQuery = m_privateQueriesInstance->allPracticeDataRows();
    // Registered before the start, so that the first result cannot be missed.
    m_practiceDataQuery->addListener(this, &LoginManager::queryDidUpdate);
    m_practiceDataQuery->start();
}

void LoginManager::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // An update from a query that has since been replaced is ignored.
    if (!query || query != m_practiceDataQuery)
        return;
    // Runs on each update, but creates a blob manager only once and only if there is a row. An
    // empty first result therefore leaves m_practiceDataLoaded false and the connection not yet
    // valid.
    setupBlobManager();
    if (m_blobManagerInstance)
        m_practiceDataLoaded = true;
    stateDidChange();
}

std::optional<CorvanPracticeData> LoginManager::practiceData() const
{
    if (!m_practiceDataQuery)
        return std::nullopt;
    const std::optional<QDResultList> results = m_practiceDataQuery->results();
    if (!results || results->isEmpty())
        return std::nullopt;
    // The last row counts if there are several. A row of another class makes the cast null and is
    // treated as no data.
    const auto *result = dynamic_cast<const CorvanPracticeDataResult *>(results->last().get());
    return result ? result->practiceData() : std::nullopt;
}

void LoginManager::setupBlobManager()
{
    const std::optional<CorvanPracticeData> record = practiceData();
    if (!record || m_blobManagerInstance || !m_privateQueriesInstance)
        return;
    auto blobManager = std::make_unique<BlobManager>();
    // Set up before it is published, so that no screen sees it half made.
    if (QDSession *session = m_privateQueriesInstance->availableSession())
        blobManager->addSession(session);
    // The cache is named by program, installation and database together; an identifier the record
    // lacks goes in as an empty string.
    blobManager->setCacheIdentifier(QString::fromLatin1(CorvanVersions::ClientBundleIdentifier),
                                    record->installationUUID.value_or(QString()),
                                    record->databaseUUID.value_or(QString()));
    // This is what publishes the data layer: queriesInstance becomes non-null, and the report
    // inside sends the reconnection notification.
    setBlobManagerInstance(std::move(blobManager));
}

void LoginManager::queryManagerLostConnection(QDQueryManager *queryManager)
{
    if (queryManager != m_privateQueriesInstance.get())
        return;
    m_connectionStatus = queryManager->connectionStatus();
    stateDidChange();
    // The status is updated first, so that what the break sets off no longer sees the lost
    // connection as connected.
    setConnectionDidBreak(true);
}

void LoginManager::setConnectionDidBreak(bool connectionDidBreak)
{
    // A break is acted on once; the reports that follow it (a probe that
    // fails as well, the query manager's own loss report) change nothing.
    const bool breaking = connectionDidBreak && !m_connectionDidBreak;
    m_connectionDidBreak = connectionDidBreak;
    stateDidChange();
    if (!breaking)
        return;
    // Comes before the reconnect below, which gives up at once if m_databaseIsReachable is false;
    // the new probe's first answer brings that value up to date.
    startDatabaseReachabilityChecking();
    // Withdraws the data layer before the loss is announced, so a delegate reacting to it no
    // longer gets the broken queries.
    setBlobManagerInstance(nullptr);
    if (m_hasAlreadyConnected) {
        if (LoginManagerDelegate *delegate = m_delegate.get())
            delegate->loginManagerLostActiveConnection(this);
        emit loginManagerLostActiveConnection(this);
    }
    // If the server is unreachable now, this does nothing further, and the probe's later change to
    // reachable starts the attempt.
    if (m_automaticallyReconnect)
        startConnectingIfNeeded();
}

bool LoginManager::testConnectionValid()
{
    if (isConnected()) {
        // The published queries are used, so a connection that is up but not published cannot be
        // tested and fails. The error is not passed on; the result alone decides.
        if (CorvanQueries *queries = queriesInstance()) {
            QDError error;
            if (queries->tax1Name()->executeWithAvailableSessionUsingError(&error))
                return true;
        }
    }
    if (m_hasAlreadyConnected)
        setConnectionDidBreak(true);
    return false;
}

void LoginManager::killConnection()
{
    // Turned off before the teardown, so that nothing here can lead straight back to a new
    // attempt. It stays off until setAutomaticallyReconnect turns it on.
    m_automaticallyReconnect = false;
    // The blob manager holds a session of the data layer: it goes first.
    setBlobManagerInstance(nullptr);
    // Fresh, unconnected queries rather than null: canChangeSettings requires an instance, so the
    // login settings can be edited again.
    setPrivateQueriesInstance(std::make_unique<CorvanQueries>());
    // Set directly, not through setConnectionDidBreak, which would start a probe and announce a
    // loss. The mark makes a later startReconnectingIfNeeded begin a new attempt instead of
    // testing.
    if (m_hasAlreadyConnected && !m_connectionDidBreak)
        m_connectionDidBreak = true; // announced, without the consequences of a break
    stateDidChange();
}

void LoginManager::logout()
{
    m_password = QString();
    emit loginParametersChanged();
    // Cleared before killConnection, which would otherwise mark the closed connection as a break.
    // Server and user name are kept for the next login; only the password is forgotten.
    m_hasAlreadyConnected = false;
    m_automaticallyReconnect = false;
    m_connectionDidBreak = false;
    m_queriesAllowed = true;
    stateDidChange();
    killConnection();
}

void LoginManager::setAutomaticallyReconnect(bool automaticallyReconnect)
{
    // Starts nothing by itself; the setting is looked at on the next break or change of
    // reachability.
    m_automaticallyReconnect = automaticallyReconnect;
    stateDidChange();
}

bool LoginManager::isConnecting() const
{
    return m_privateQueriesInstance && m_connectionStatus == QDQueryManager::Connecting;
}

bool LoginManager::isConnected() const
{
    return m_privateQueriesInstance && m_connectionStatus == QDQueryManager::Connected;
}

bool LoginManager::hasValidConnection() const
{
    // Six conditions, met at different times: the connection comes first, then the compatibility
    // check and the first practice data row in either order. One of them failing later makes the
    // connection invalid again without closing it.
    return !m_connectionDidBreak && isConnected() && m_appCompatibleWithDatabase && m_computerTimeSettingValid
           && m_queriesAllowed && m_practiceDataLoaded;
}

bool LoginManager::canChangeSettings() const
{
    return m_privateQueriesInstance && !isConnecting() && !isConnected();
}

CorvanQueries *LoginManager::queriesInstance() const
{
    // What others may use, as opposed to m_privateQueriesInstance: null until the blob manager
    // exists, and null again once queries are disallowed or the blob manager is taken away.
    return m_queriesAllowed && m_blobManagerInstance ? m_privateQueriesInstance.get() : nullptr;
}

bool LoginManager::flag(Flag which) const
{
    switch (which) {
    case InternetIsReachable:
        return m_internetIsReachable;
    case DatabaseIsReachable:
        return m_databaseIsReachable;
    case IsConnecting:
        return isConnecting();
    case IsConnected:
        return isConnected();
    case IsReconnecting:
        return isReconnecting();
    case DidVerifyConnectionValidity:
        return didVerifyConnectionValidity();
    case HasValidConnection:
        return hasValidConnection();
    case HasAlreadyConnected:
        return m_hasAlreadyConnected;
    }
    // Reached only by a value outside the enum; the switch has no default.
    return false;
}

QString LoginManager::connectionStatusString() const
{
    if (!m_privateQueriesInstance)
        return QString();
    LocalizedStrings *texts = strings();
    const QString host = hostPart(m_serverAndPort);
    QString text;
    switch (m_connectionStatus) {
    case QDQueryManager::Connected:
        text = host.isEmpty() ? texts->connectedLabel() : QStringLiteral("%1@%2").arg(m_username, host);
        break;
    case QDQueryManager::Connecting:
        text = host.isEmpty() ? texts->connectingTruncatedLabel()
                              : PlaceholderFormatter::format(texts->connectingToHostTruncatedLabel(), {host});
        break;
    case QDQueryManager::NotConnected:
        text = texts->notConnectedLabel();
        break;
    default:
        qWarning("Connection Status Error: Cannot find the QDQueryManagerConnectionStatus type");
        break;
    }
    // The reachability texts replace the connection text, and the internet one, tested last, wins
    // over both. A missing monitor means that its flag is not being watched, so after connecting,
    // when the server probe is stopped, an old unreachable flag has no effect.
    if (m_databaseReachability && !m_databaseIsReachable)
        text = texts->databaseUnreachableLabel();
    if (m_internetReachability && !m_internetIsReachable)
        text = texts->internetUnreachableTitle();
    return text;
}

// --- Sleep and wake -----------------------------------------------------------

void LoginManager::willSleep(const QDateTime &at)
{
    m_didSleepTimestamp = at;
    emit didSleepTimestampChanged();
}

void LoginManager::didWake()
{
    if (m_hasAlreadyConnected) {
        // Without a recorded sleep time the connection is only tested. After a sleep longer than
        // LongSleepSeconds it is closed unasked, and the break mark left by killConnection makes
        // the next call start a new attempt.
        if (m_didSleepTimestamp.isValid()
            && m_didSleepTimestamp.msecsTo(QDateTime::currentDateTime()) > qint64(LongSleepSeconds) * 1000)
            killConnection();
        startReconnectingIfNeeded();
    }
    // Catch up on a midnight slept through.
    if (m_midnightTimer)
        midnightTimerFired();
    else
        startMidnightTimer();
    // Cleared so that a wake without a sleep report before it cannot measure from an old time.
    m_didSleepTimestamp = QDateTime();
    emit didSleepTimestampChanged();
}

// --- Reporting ----------------------------------------------------------------

LoginManager::Snapshot LoginManager::snapshot() const
{
    Snapshot s;
    s.connectionStatus = m_connectionStatus;
    s.automaticallyReconnect = m_automaticallyReconnect;
    s.hasAlreadyConnected = m_hasAlreadyConnected;
    s.connectionDidBreak = m_connectionDidBreak;
    s.queriesAllowed = m_queriesAllowed;
    s.appCompatibleWithDatabase = m_appCompatibleWithDatabase;
    s.didVerifyDatabaseCompatibility = m_didVerifyDatabaseCompatibility;
    s.computerTimeSettingValid = m_computerTimeSettingValid;
    s.practiceDataLoaded = m_practiceDataLoaded;
    s.didAlreadySendValid = m_didAlreadySendValidConnectionDelegateMessage;
    s.canChangeSettings = canChangeSettings();
    s.lastConnectionError = m_lastConnectionError;
    s.internetIsReachable = m_internetIsReachable;
    s.databaseIsReachable = m_databaseIsReachable;
    s.viaWifi = m_databaseIsReachableViaWifi;
    s.viaWWAN = m_databaseIsReachableViaWWAN;
    s.checkingDatabase = m_databaseReachability != nullptr;
    s.canConnect = canConnect();
    s.queries = queriesInstance();
    s.blobManager = blobManagerInstance();
    // Depends on the enum running without gaps from InternetIsReachable to HasAlreadyConnected; a
    // flag added outside that range would not be reported. Each value is a bit position in the
    // flags word.
    for (int each = InternetIsReachable; each <= HasAlreadyConnected; ++each)
        if (flag(Flag(each)))
            s.flags |= 1u << each;
    s.statusString = connectionStatusString();
    s.practiceData = practiceData();
    return s;
}

void LoginManager::stateDidChange()
{
    // A listener that changes the manager from within a report lands here. Its change is only
    // noted, and the outer loop makes another pass, so reports do not nest, and a value that was
    // changed and put back in between is not reported.
    if (m_reporting) {
        m_reportAgain = true;
        return;
    }
    m_reporting = true;
    do {
        m_reportAgain = false;
        // A copy, because the stored snapshot is overwritten before the comparisons below use the
        // old values.
        const Snapshot before = *m_reported;
        const Snapshot now = snapshot();
        // Stored first: whoever reacts to a report and changes the manager
        // again is reported against the new values.
        *m_reported = now;

        if (!now.sameReachability(before))
            emit reachabilityChanged();
        if (now.canConnect != before.canConnect)
            emit canConnectChanged();
        if (!now.sameConnectionState(before))
            emit connectionStateChanged();
        // The exclusive or leaves the bits that differ: flags 0101 before and 0110 now give 0011,
        // so flagChanged is sent for the flags at positions 0 and 1 and not for position 2, which
        // stayed set.
        for (int each = InternetIsReachable; each <= HasAlreadyConnected; ++each)
            if (((now.flags ^ before.flags) >> each) & 1u)
                emit flagChanged(Flag(each));
        if (now.queries != before.queries) {
            emit queriesInstanceChanged();
            // The server of a published data layer, compared with the last
            // one's: a data layer after none, or the same server's, is a
            // reconnection to the same server.
            const bool sameServer = !m_lastPublishedHost.isEmpty() && !m_serverAndPort.isEmpty()
                                    && m_lastPublishedHost == m_serverAndPort;
            const bool hadOne = before.queries != nullptr;
            // Updated after the comparison, and also when the data layer goes away; in that case
            // the server is remembered but no notification is posted.
            m_lastPublishedHost = m_serverAndPort;
            if (now.queries) {
                if (sameServer || !hadOne) {
                    NotificationCenter::defaultCenter().post(
                        QString::fromLatin1(LoginManagerDidReconnectToSameServerNotification), this);
                    emit loginManagerDidReconnectToSameServer();
                } else {
                    NotificationCenter::defaultCenter().post(
                        QString::fromLatin1(LoginManagerDidReconnectToDifferentServerNotification), this);
                    emit loginManagerDidReconnectToDifferentServer();
                }
            }
        }
        if (now.blobManager != before.blobManager)
            emit blobManagerInstanceChanged();
        if (now.statusString != before.statusString)
            emit connectionStatusStringChanged();
        if (now.practiceData != before.practiceData)
            emit practiceDataChanged();

        // The manager follows its own hasValidConnection.
        if (hasValidConnection() && !m_didAlreadySendValidConnectionDelegateMessage) {
            // Set before the delegate is called, so that the message goes out once per attempt
            // even if the delegate changes state. The mark is itself part of the snapshot, hence
            // the extra pass that reports it.
            m_didAlreadySendValidConnectionDelegateMessage = true;
            m_reportAgain = true;
            if (LoginManagerDelegate *delegate = m_delegate.get())
                delegate->loginManagerConnectionDidEstablishValidDatabaseConnection(this);
            emit loginManagerConnectionDidEstablishValidDatabaseConnection(this);
        }
    } while (m_reportAgain);
    m_reporting = false;
}
