#pragma once

#include "shell/CorvanVersions.h"
#include "shell/KRDailyTimerInfo.h"
#include "shell/LoginManagerDelegate.h"
#include "ui/DataLayerSource.h"
#include "ui/WeakDelegate.h"

#include "blobs/BlobManagerDelegate.h"
#include "records/CorvanPracticeData.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ClockChangeMonitor;
class CorvanQueries;
class LocalizedStrings;
class QDQuery;
class QDQueryManager;
class QNetworkAccessManager;
class QTimer;
class QUrl;
class ReachabilityMonitor;
class SleepMonitor;

// Posted on NotificationCenter::defaultCenter() (object: the login manager),
// and sent as the signals of the same name, whenever a data layer is
// published: after none (the first login, or after a break) or replacing one
// of the same server, and when one replaces another server's directly.
inline constexpr char LoginManagerDidReconnectToSameServerNotification[] =
    "LoginManagerDidReconnectToSameServerNotification";
inline constexpr char LoginManagerDidReconnectToDifferentServerNotification[] =
    "LoginManagerDidReconnectToDifferentServerNotification";

// The client's one login and connection manager. It keeps the server, the
// user name and the password of the staff member who logs in, watches
// whether the internet and the database host can be reached, makes one
// CorvanQueries per connection attempt, reads the practice record, sets up
// the blob manager of the connected database and only then publishes the data
// layer (queriesInstance). It notices a broken connection (the query manager
// reports it lost, a probe query fails, or the computer slept for more than
// 30 s), withdraws the data layer, reconnects by itself when allowed, and
// tells its delegate about every step.
//
// It refuses to publish a data layer (the sessions stay connected) when the
// database speaks no protocol version of this client, or when the
// computer's clock is two days or more away from a time server's; it keeps a
// timer that reports each new calendar day, and it carries the rule of a
// strong password.
//
// Transport: a server given by network address is reached only over TLS
// with SCRAM channel binding (libpq sslmode=require, channel_binding=require),
// so a server announced by someone else never learns a password, and a
// server without TLS is refused (lastConnectionError() says why). The
// server text is a list, as libpq reads it ("/run/corvan,db:5434" names two
// servers, tried in turn); only when every server of it is a path (the
// folder of a server's local socket) does the attempt go without either.
//
// Everything runs on the main thread. The program uses the shared instance,
// which is installed as DataLayerSource::sharedInstance(); tests make their
// own with the platform services they want.
class LoginManager : public DataLayerSource, public BlobManagerDelegate
{
    Q_OBJECT

    // Login parameters.
    Q_PROPERTY(QString serverIP READ serverIP WRITE setServerIP NOTIFY loginParametersChanged)
    Q_PROPERTY(QString serverAndPort READ serverAndPort WRITE setServerAndPort NOTIFY loginParametersChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY loginParametersChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY loginParametersChanged)
    Q_PROPERTY(QStringList sessionsList READ sessionsList WRITE setSessionsList NOTIFY loginParametersChanged)
    Q_PROPERTY(bool hasValidLoginParameters READ hasValidLoginParameters NOTIFY loginParametersChanged)
    Q_PROPERTY(bool canConnectWithCorvanUser READ canConnectWithCorvanUser NOTIFY loginParametersChanged)
    Q_PROPERTY(bool passwordIsStrong READ passwordIsStrong NOTIFY loginParametersChanged)
    Q_PROPERTY(bool canConnect READ canConnect NOTIFY canConnectChanged)

    // Reachability.
    Q_PROPERTY(bool internetIsReachable READ internetIsReachable NOTIFY reachabilityChanged)
    Q_PROPERTY(bool databaseIsReachable READ databaseIsReachable WRITE setDatabaseIsReachable NOTIFY
                   reachabilityChanged)
    Q_PROPERTY(bool databaseIsReachableViaWifi READ databaseIsReachableViaWifi NOTIFY reachabilityChanged)
    Q_PROPERTY(bool databaseIsReachableViaWWAN READ databaseIsReachableViaWWAN NOTIFY reachabilityChanged)
    Q_PROPERTY(
        bool isCheckingDatabaseReachability READ isCheckingDatabaseReachability NOTIFY reachabilityChanged)

    // Connection state.
    Q_PROPERTY(qint64 connectionStatus READ connectionStatus NOTIFY connectionStateChanged)
    Q_PROPERTY(bool automaticallyReconnect READ automaticallyReconnect WRITE setAutomaticallyReconnect NOTIFY
                   connectionStateChanged)
    Q_PROPERTY(bool hasAlreadyConnected READ hasAlreadyConnected NOTIFY connectionStateChanged)
    Q_PROPERTY(bool connectionDidBreak READ connectionDidBreak WRITE setConnectionDidBreak NOTIFY
                   connectionStateChanged)
    Q_PROPERTY(bool queriesAllowed READ queriesAllowed NOTIFY connectionStateChanged)
    Q_PROPERTY(bool appCompatibleWithDatabase READ appCompatibleWithDatabase NOTIFY connectionStateChanged)
    Q_PROPERTY(
        bool didVerifyDatabaseCompatibility READ didVerifyDatabaseCompatibility NOTIFY connectionStateChanged)
    Q_PROPERTY(bool computerTimeSettingValid READ computerTimeSettingValid NOTIFY connectionStateChanged)
    Q_PROPERTY(bool practiceDataLoaded READ practiceDataLoaded NOTIFY connectionStateChanged)
    Q_PROPERTY(bool didAlreadySendValidConnectionDelegateMessage READ
                   didAlreadySendValidConnectionDelegateMessage NOTIFY connectionStateChanged)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY connectionStateChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY connectionStateChanged)
    Q_PROPERTY(bool isReconnecting READ isReconnecting NOTIFY connectionStateChanged)
    Q_PROPERTY(bool hasValidConnection READ hasValidConnection NOTIFY connectionStateChanged)
    Q_PROPERTY(
        bool didVerifyConnectionValidity READ didVerifyConnectionValidity NOTIFY connectionStateChanged)
    Q_PROPERTY(bool canChangeSettings READ canChangeSettings NOTIFY connectionStateChanged)
    Q_PROPERTY(QString lastConnectionError READ lastConnectionError NOTIFY connectionStateChanged)

    Q_PROPERTY(
        QString connectionStatusString READ connectionStatusString NOTIFY connectionStatusStringChanged)
    Q_PROPERTY(QDateTime didSleepTimestamp READ didSleepTimestamp NOTIFY didSleepTimestampChanged)
    Q_PROPERTY(KRDailyTimerInfo dailyTimerInfo READ dailyTimerInfo NOTIFY dailyTimerInfoChanged)

public:
    static constexpr char loginManagerObservingContext[] = "loginManagerObservingContext";
    // The port of a server given without one.
    static constexpr int DefaultPort = 5434;
    // The reserved database role (the database's owner).
    static constexpr char ReservedUserName[] = "corvan";
    // A sleep longer than this kills the connection at wake (seconds).
    static constexpr int LongSleepSeconds = 30;
    // The clock may be this far from a time server's (seconds; 2 days).
    static constexpr qint64 ComputerClockTolerance = 2 * 86400;

    // What the manager takes from the host platform; tests give their own.
    struct Platform
    {
        // Makes a reachability monitor (not yet started) for the internet
        // (empty host) or a database host and port.
        std::function<ReachabilityMonitor *(const QString &host, quint16 port)> makeReachabilityMonitor;
        // Sources of sleep, wake and clock changes; owned by the manager from
        // then on, started by it. Null: none.
        SleepMonitor *sleepMonitor = nullptr;
        ClockChangeMonitor *clockChangeMonitor = nullptr;
        // The web servers whose reply's "Date" counts as the true time (https
        // addresses, or http on this machine; the first is asked). Empty:
        // the clock is not checked.
        QStringList timeServerURLList;
        // The file whose presence admits the reserved role from 127.0.0.1.
        QString developerMarkerPath;
        // The compatibility resource (CorvanVersions::resourcePath()).
        QString versionsPath = CorvanVersions::resourcePath();

        // The program's services: monitors over QNetworkInformation with
        // connect probes, logind (or the clock-gap check) for sleep and
        // wake, a timerfd for clock changes, the time server of the setting
        // "TimeServerURL" (organisation "Corvan", application "Login"; its
        // default, the maker's web server, applies only in the program
        // Corvan, so other programs and tests never reach outside), and the
        // marker ~/.config/Corvan/developer.
        static Platform system();
    };

    // The shared manager, made with Platform::system() on the first call and
    // installed as the shared DataLayerSource; never destroyed.
    static LoginManager *sharedInstance();

    explicit LoginManager(Platform platform, QObject *parent = nullptr);
    ~LoginManager() override;

    // --- Delegate ---------------------------------------------------------

    // A QObject deriving from LoginManagerDelegate, held weakly.
    LoginManagerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(LoginManagerDelegate *delegate) { m_delegate.set(delegate); }

    // --- Login parameters ---------------------------------------------------

    // The server as the user gave it: a host, or host, colon and port, or a
    // path (the folder of a local socket).
    QString serverIP() const { return m_serverIP; }
    // Stores it and sets serverAndPort from it.
    void setServerIP(const QString &serverIP);
    // serverIP with ":5434" appended when it names no port. Setting another
    // value restarts the database-host monitor; null leaves the previous
    // host's monitor and flags as they are.
    QString serverAndPort() const override { return m_serverAndPort; }
    void setServerAndPort(const QString &serverAndPort);
    QString username() const { return m_username; }
    void setUsername(const QString &username);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    // Names of the sessions to open (only their number counts: one main
    // session plus the others as extra sessions); two names or fewer are
    // stored as none, which means the five default names.
    QStringList sessionsList() const { return m_sessionsList; }
    void setSessionsList(const QStringList &sessionsList);
    // The database connected to ("corvan").
    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &databaseName) { m_databaseName = databaseName; }
    // How long an attempt may take before it fails (milliseconds).
    int connectionAttemptTimeout() const { return m_connectionAttemptTimeout; }
    void setConnectionAttemptTimeout(int milliseconds) { m_connectionAttemptTimeout = milliseconds; }

    // Server, user name and password set and not empty, and the user name
    // not the reserved role unless canConnectWithCorvanUser().
    bool hasValidLoginParameters() const;
    // The developer marker exists and the server is exactly "127.0.0.1".
    bool canConnectWithCorvanUser() const;
    bool canConnect() const { return databaseIsReachable() && hasValidLoginParameters(); }

    // --- Reachability ---------------------------------------------------------

    bool internetIsReachable() const { return m_internetIsReachable; }
    bool databaseIsReachable() const { return m_databaseIsReachable; }
    // Stores it; a change to true with automatic reconnection on reconnects.
    void setDatabaseIsReachable(bool reachable);
    bool databaseIsReachableViaWifi() const { return m_databaseIsReachableViaWifi; }
    bool databaseIsReachableViaWWAN() const { return m_databaseIsReachableViaWWAN; }
    ReachabilityMonitor *internetReachability() const { return m_internetReachability; }
    // The database host's monitor; exists only while reachability checking
    // runs (from a server's choice or a break until a connection is made).
    ReachabilityMonitor *databaseReachability() const { return m_databaseReachability; }
    bool isCheckingDatabaseReachability() const { return m_databaseReachability != nullptr; }
    // Start and stop the database host's monitor; start answers false, and
    // changes nothing, without a server.
    bool startDatabaseReachabilityChecking();
    void stopDatabaseReachabilityChecking();

    // --- Connection -----------------------------------------------------------

    // The entry point: stores the server; false when the host cannot be
    // reached, else starts an attempt on a new data layer.
    bool startNewConnectionToServer(const QString &server, const QString &username, const QString &password);
    // Starts an attempt on the given data layer (not connecting, not
    // connected, not the shared one); false when nothing was started.
    bool startConnectionToServer(const QString &server, const QString &username, const QString &password,
                                 std::unique_ptr<CorvanQueries> queries);
    // Connects with the stored parameters unless a valid connection exists
    // or an attempt runs (then true).
    bool startConnectingIfNeeded();
    // Reconnects a broken connection, else probes the current one.
    void startReconnectingIfNeeded();
    // Runs the probe query on the published data layer; a failure (or none
    // published) marks the connection broken once it had been made.
    bool testConnectionValid();
    // Drops the connection at once, without reconnecting.
    void killConnection();
    // Forgets the password and drops the connection; server and user name
    // stay for the login sheet.
    void logout();

    qint64 connectionStatus() const { return m_connectionStatus; }
    bool automaticallyReconnect() const { return m_automaticallyReconnect; }
    void setAutomaticallyReconnect(bool automaticallyReconnect);
    bool hasAlreadyConnected() const { return m_hasAlreadyConnected; }
    bool connectionDidBreak() const { return m_connectionDidBreak; }
    // True withdraws the data layer, watches the host, tells the delegate
    // (once connected before) and reconnects when allowed.
    void setConnectionDidBreak(bool connectionDidBreak);
    bool queriesAllowed() const { return m_queriesAllowed; }
    bool appCompatibleWithDatabase() const { return m_appCompatibleWithDatabase; }
    bool didVerifyDatabaseCompatibility() const { return m_didVerifyDatabaseCompatibility; }
    bool computerTimeSettingValid() const { return m_computerTimeSettingValid; }
    bool practiceDataLoaded() const { return m_practiceDataLoaded; }
    bool didAlreadySendValidConnectionDelegateMessage() const
    {
        return m_didAlreadySendValidConnectionDelegateMessage;
    }

    bool isConnecting() const;
    bool isConnected() const;
    bool isReconnecting() const { return isConnecting() && m_hasAlreadyConnected; }
    bool hasValidConnection() const;
    bool didVerifyConnectionValidity() const
    {
        return m_didVerifyDatabaseCompatibility && m_practiceDataLoaded;
    }
    // A data layer exists and is neither connecting nor connected.
    bool canChangeSettings() const;
    // Why the last attempt failed, as the database library said it (never
    // holding a password); empty after a successful one.
    QString lastConnectionError() const { return m_lastConnectionError; }

    // The data layer of the current attempt, published or not.
    CorvanQueries *privateQueriesInstance() const { return m_privateQueriesInstance.get(); }
    // --- DataLayerSource: the published data layer and blob manager.
    CorvanQueries *queriesInstance() const override;
    BlobManager *blobManagerInstance() const override { return m_blobManagerInstance.get(); }
    bool flag(Flag flag) const override;

    // The practice record last read (kept while a reconnection runs).
    std::optional<CorvanPracticeData> practiceData() const;
    std::shared_ptr<QDQuery> practiceDataQuery() const { return m_practiceDataQuery; }

    // The status line of the login and reconnection sheets; null without a
    // data layer.
    QString connectionStatusString() const;

    // --- Sleep, wake, clock and day -------------------------------------------

    QDateTime didSleepTimestamp() const { return m_didSleepTimestamp; }
    void willSleep(const QDateTime &at = QDateTime::currentDateTime());
    void didWake();
    void systemClockDidChange();

    KRDailyTimerInfo dailyTimerInfo() const { return m_dailyTimerInfo; }
    // Arms the timer for the next local midnight after armedAt, which it
    // keeps as its start (tests give an earlier time to stand for a timer
    // armed on another day).
    void startMidnightTimer(const QDateTime &armedAt = QDateTime::currentDateTime());
    void stopMidnightTimer();
    // Reports a day change when the day differs from the one the timer was
    // armed on, and arms the timer again.
    void midnightTimerFired();
    // When the midnight timer was armed (invalid when none is).
    QDateTime midnightTimerStartDate() const { return m_midnightTimerStart; }

    // --- Checks -----------------------------------------------------------------

    // Whether the connected database speaks a protocol version of this
    // client ("CorvanVersions.plist"); sends the incompatibility message
    // when not, with the reason for the user. True while not connected.
    bool applicationCompatibileWithConnectedDatabase();
    // Asks the time server for its date (asynchronously; the answer goes to
    // verifyComputerDateWithInternetDate).
    void verifyComputerTimeSetting();
    // Refuses the data layer when the date is set and not within two days
    // of now.
    void verifyComputerDateWithInternetDate(const QDateTime &date);
    QStringList timeServerURLList() const { return m_platform.timeServerURLList; }
    // Keeps the addresses that isAcceptedTimeServer admits.
    void setTimeServerURLList(const QStringList &list);
    // An https address, or an http one of this machine (a reply from here
    // cannot be forged on the way).
    static bool isAcceptedTimeServer(const QString &url);

    // At least 8 UTF-16 units holding a lower-case letter, an upper-case
    // letter, a decimal digit and a punctuation character.
    static bool passwordIsStrong(const QString &password);
    bool passwordIsStrong() const { return passwordIsStrong(m_password); }

    // --- Callbacks --------------------------------------------------------------

    void queryManagerConnectionWillFinish(QDQueryManager *queryManager);
    void queryManagerConnectionDidFinish(QDQueryManager *queryManager);
    void queryManagerLostConnection(QDQueryManager *queryManager);
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);
    void blobManager(BlobManager *blobManager, const QDateTime &didReceiveURLResponseWithDate,
                     const QUrl &fromURL) override;

signals:
    void loginParametersChanged();
    void canConnectChanged();
    void reachabilityChanged();
    void connectionStateChanged();
    void connectionStatusStringChanged();
    void didSleepTimestampChanged();
    void dailyTimerInfoChanged();
    void practiceDataChanged();

    // The delegate's messages, also as signals.
    void loginManagerConnectionDidEstablishValidDatabaseConnection(LoginManager *loginManager);
    void loginManagerConnectionDidEstablish(LoginManager *loginManager);
    void loginManagerConnectionAttemptDidFail(LoginManager *loginManager);
    void loginManagerLostActiveConnection(LoginManager *loginManager);
    void loginManagerComputerDateSettingNotValid(LoginManager *loginManager);
    void loginManagerDatabaseIncompatibleWithApp(LoginManager *loginManager, const QString &alertTitle,
                                                 const QString &alertMessage);
    void loginManagerDayDidChange(LoginManager *loginManager);

    // A data layer was published (see the notifications above).
    void loginManagerDidReconnectToSameServer();
    void loginManagerDidReconnectToDifferentServer();

private:
    struct Snapshot;
    Snapshot snapshot() const;
    // Reports every observable value that changed since the last report, in
    // one place, and reacts to the manager's own hasValidConnection.
    void stateDidChange();

    void setPrivateQueriesInstance(std::unique_ptr<CorvanQueries> queries);
    void setBlobManagerInstance(std::unique_ptr<BlobManager> blobManager);
    void refreshInterface();
    void setupBlobManager();
    void reachabilityDidChange(ReachabilityMonitor *monitor);
    void takeDatabaseReachability(ReachabilityMonitor *monitor);
    void clockReplyFinished(const QString &url, const QByteArray &dateHeader);
    void sendDatabaseIncompatible(const QString &title, const QString &message);
    LocalizedStrings *strings() const;

    Platform m_platform;
    WeakDelegate<LoginManagerDelegate> m_delegate;

    QString m_serverIP;
    QString m_serverAndPort;
    QString m_username;
    QString m_password;
    QStringList m_sessionsList;
    QString m_databaseName = QStringLiteral("corvan");
    int m_connectionAttemptTimeout = 15000;

    std::unique_ptr<CorvanQueries> m_privateQueriesInstance;
    qint64 m_connectionStatus = 0;
    std::unique_ptr<BlobManager> m_blobManagerInstance;
    std::shared_ptr<QDQuery> m_practiceDataQuery;
    QString m_lastConnectionError;

    ReachabilityMonitor *m_internetReachability = nullptr;
    ReachabilityMonitor *m_databaseReachability = nullptr;
    bool m_internetIsReachable = false;
    bool m_databaseIsReachable = false;
    bool m_databaseIsReachableViaWifi = false;
    bool m_databaseIsReachableViaWWAN = false;

    bool m_automaticallyReconnect = false;
    bool m_hasAlreadyConnected = false;
    bool m_connectionDidBreak = false;
    bool m_queriesAllowed = true;
    bool m_appCompatibleWithDatabase = false;
    bool m_didVerifyDatabaseCompatibility = false;
    bool m_computerTimeSettingValid = false;
    bool m_practiceDataLoaded = false;
    bool m_didAlreadySendValidConnectionDelegateMessage = false;

    QDateTime m_didSleepTimestamp;
    KRDailyTimerInfo m_dailyTimerInfo;
    QTimer *m_midnightTimer = nullptr;
    QDateTime m_midnightTimerStart;

    QNetworkAccessManager *m_network = nullptr;

    // The values last reported, and the server of the last published data
    // layer (for the same- or different-server report).
    std::unique_ptr<Snapshot> m_reported;
    bool m_reporting = false;
    bool m_reportAgain = false;
    QString m_lastPublishedHost;
};
