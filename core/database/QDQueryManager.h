#pragma once

#include "database/QDResult.h"
#include "database/QDResultsDigest.h"
#include "database/QDSession_ParamObjectValue.h"
#include "support/QDError.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QDColumnDescription;
class QDQuery;
class QDSession;
class QDSession_Result;
class QDTableDescription;
class QSocketNotifier;
class QTimer;

typedef struct pg_cancel PGcancel;

// Posted on NotificationCenter::defaultCenter() (object: the manager) when a
// connection attempt has ended, between connectionWillFinish and
// connectionDidFinish.
inline constexpr char QDQueryManagerConnectionDidFinishNotification[] =
    "QDQueryManagerConnectionDidFinishNotification";

// The data layer of one connection to the practice database: a pool of
// sessions opened together (the main session of the main thread, the
// background session of the live-query engine, and extra sessions that any
// thread may claim), the connection status, the table catalogue and change
// notifications, the live-query engine with its thread, the mapping of result
// rows onto result objects, and the transactions and commands of the main
// session. A manager connects once; a new connection gets a new manager.
//
// Threads: the manager lives on the main thread, which starts the attempt,
// hears the signals and delivers results. The engine thread runs live queries
// on the background session, which also listens for the tables' change
// notifications: the engine thread sleeps on that session's socket and on its
// own wake-up, so a notification wakes it directly and the query runs at
// once. Sessions are claimed by other threads for synchronous runs.
class QDQueryManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 connectionStatus READ connectionStatus NOTIFY connectionStatusChanged)

public:
    enum ConnectionStatus : qint64 { NotConnected = 0, Connecting = 1, Connected = 2 };

    explicit QDQueryManager(QObject *parent = nullptr);
    // The process's one manager of this class, made by the first call
    // (whichever thread makes it, only once). No connection uses it: every
    // connection attempt gets a manager of its own.
    static QDQueryManager &sharedInstance();
    // Resets the engine and waits for its thread (cancelling a statement
    // under way), then closes every session.
    ~QDQueryManager() override;

    // --- Connection and session pool -------------------------------------

    // Begins an attempt (main thread, only while not connected); the outcome
    // arrives through the signals. Opens numExtraSessions + 2 sessions. On
    // success the manager also loads the table catalogue and listens for
    // changes of every table before it reports the connection.
    void startConnectionToHost(const QString &host, const QString &dbname, const QString &user,
                               const QString &password, quint64 numExtraSessions);
    // An attempt that has not finished after this long fails as a whole
    // (15 s unless set before the attempt starts).
    void setConnectionAttemptTimeout(int milliseconds) { m_connectionAttemptTimeout = milliseconds; }
    int connectionAttemptTimeout() const { return m_connectionAttemptTimeout; }

    // libpq keywords every session of the next attempt adds (the
    // transport's demands: sslmode, channel_binding).
    void setConnectionOptions(const QList<std::pair<QByteArray, QByteArray>> &options)
    {
        m_connectionOptions = options;
    }
    // Why the last attempt failed (the first failing session's reason);
    // empty after a successful one.
    QString lastConnectionError() const { return m_lastConnectionError; }

    qint64 connectionStatus() const { return m_connectionStatus; }
    bool didReset() const;
    QString host() const { return m_host; }
    QString dbname() const { return m_dbname; }
    QString user() const { return m_user; }

    // The main session (main thread only) and the engine's session; null
    // before a successful attempt.
    QDSession *session() const { return m_session; }
    QDSession *backgroundSession() const { return m_backgroundSession; }
    // Claims a pooled session for the calling thread; null when none is free.
    QDSession *availableSession();
    // Returns a claimed session to the pool.
    void makeSessionAvailable(QDSession *session);
    // After a statement on the session: when the session no longer counts as
    // connected (a broken connection or a rejected statement), the connection
    // is reported lost once. Any thread.
    void checkForLostConnection(QDSession *session);

    // --- Table catalogue and change notifications (main thread) ----------

    bool updateTableDescriptions();
    // LISTEN for every catalogue table on the background session, whose
    // socket the engine thread watches, and watch the main session's socket
    // for its loss. Done once, before the engine thread starts; a second call
    // changes nothing.
    bool startListeningForTableChanges();
    std::shared_ptr<const QDColumnDescription> columnDescriptionForTableOid(quint32 tableOid,
                                                                            quint64 columnIndex) const;
    QList<std::shared_ptr<const QDTableDescription>> tableDescriptions() const;

    // --- Live-query engine -----------------------------------------------
    // Queries are started, stopped and listened to through QDQuery. A query
    // stopped while the run of its start is under way (a search superseded
    // by the next keystroke) has that statement cancelled on the server: the
    // run delivers nothing, the background session stays usable and the
    // next query runs at once.

    // Cuts every connection of the receiver to the results of the queries
    // registered here (main thread).
    void removeListener(const QObject *receiver);
    // Ends the engine for good: every query is unregistered and forgets its
    // manager, nothing runs again, and the engine thread ends.
    void reset();
    // Whether the engine thread is running (it ends after a reset).
    bool engineThreadRunning() const;
    // A synchronous run on the given session, on the calling thread.
    std::optional<QDResultList> executeQuery(QDQuery &query, QDSession *session, QDError *error);
    // The engine numbers its runs in the order it sends them (1, 2, ...;
    // QDQuery::runNumber tells which run a query's outcome came from). This
    // is the number of the last run sent so far: a run numbered higher was
    // sent after the call and so sees every write committed before it. A
    // screen that writes and then hears of its live query can thus tell an
    // outcome computed before its write. Any thread.
    quint64 lastRunNumber() const { return m_lastRunNumber.load(); }

    // --- Result mapping --------------------------------------------------

    // One object per row, in row order; never fails for a row-returning
    // result.
    QDResultList resultObjectsForSessionResult(const QDSession_Result &result,
                                               const QDResultClass &resultObjectClass) const;

    // --- Transactions and commands (main session, main thread) -----------

    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();
    bool transactionInProgress() const;
    bool executeCommandSQL(const QString &sql,
                           const QList<QDSession_ParamObjectValue> &paramObjectValues = {});

    // Database roles. Names are quoted as identifiers; passwords travel only
    // as SCRAM verifiers. verb is "CREATE" or "ALTER".
    bool createOrAlter(const QString &verb, const QString &user, const QString &password);
    bool createUser(const QString &user, const QString &password);
    bool alterUser(const QString &user, const QString &password);
    bool switchToUser(const QString &role);
    bool resetUser();
    bool grantRole(const QString &role, const QString &user);

signals:
    void connectionStatusChanged(qint64 status);
    // An attempt has ended; the status is final. Sent before the notification.
    void connectionWillFinish(QDQueryManager *manager);
    // Sent after QDQueryManagerConnectionDidFinishNotification.
    void connectionDidFinish(QDQueryManager *manager);
    // A connected manager found a session broken; the status has become 0.
    void lostConnection(QDQueryManager *manager);

private slots:
    // Main thread: hands the engine's outcomes to their queries, in order.
    void deliverOutcomes();
    void handleLostConnection();

private:
    friend class QDQuery;

    // The engine's side of QDQuery: the queue, the registry, and the
    // hand-over of notified table names. registerQuery is false after a
    // reset.
    void startQuery(const std::shared_ptr<QDQuery> &query);
    void stopQuery(const std::shared_ptr<QDQuery> &query);
    void removeQuery(const QDQuery *query);
    bool registerQuery(const std::shared_ptr<QDQuery> &query);
    // The tables as a whole: every query of theirs runs again in full.
    void startUpdatingQueriesForNotifyRelnames(const QSet<QString> &relnames);

public:
    // What the change notifications of one change set say of one table: the
    // table as a whole, or the rows with these IDs (a notification's payload
    // lists them, comma-separated; an empty or other payload stands for the
    // whole table).
    struct TableChange
    {
        bool wholeTable = false;
        QSet<qint64> rowIds;

        void unite(const TableChange &other);
        // The change a notification's payload describes.
        static TableChange fromPayload(const char *payload);
    };
    using TableChanges = QHash<QString, TableChange>;
    // A keyed live query follows a change of at most this many of its key
    // table's rows by fetching them alone; more rows run it in full.
    static constexpr qsizetype MaxRestrictedRows = 200;

private:
    void startUpdatingQueriesForChanges(const TableChanges &changes);

    struct Outcome
    {
        std::shared_ptr<QDQuery> query;
        std::optional<QDResultList> results;
        QDResultsDigest resultsDigest;
        QDError error;
        quint64 runNumber = 0;
    };
    struct PoolEntry
    {
        std::unique_ptr<QDSession> session;
        bool available = true;
    };
    struct QuerySlot
    {
        const QDQuery *key = nullptr;
        std::weak_ptr<QDQuery> query;
    };
    using Catalogue = QHash<quint32, std::shared_ptr<const QDTableDescription>>;

    void pendingSessionsTimerFired();
    void failAttempt();
    void closeAllSessions();
    void connectionFinished();
    qint64 calculateConnectionStatus() const;
    void updateConnectionStatus();
    void sessionSocketActivated();
    // Queues one run's outcome for the main thread without waiting.
    void postOutcome(Outcome outcome);
    // Text quoted for a statement by libpq: an identifier or a literal.
    QString escapedText(const QString &text, bool identifier) const;

    void backgroundThreadMain();
    // Wakes the engine thread (any thread).
    void wakeEngine();
    // Engine thread: sleeps until woken or until the background session's
    // socket (while watched) has input or closes; true in the second case.
    bool waitForWork(bool watchingSocket);
    // Engine thread: moves the notifications the background session has
    // received into the notified names; false when its connection is gone.
    bool collectBackgroundNotifies(bool readSocket);
    // A started run (taken from the queue) can be cancelled by stopping its
    // query; a re-run for a notification runs to its end unless every owner
    // lets go of the query meanwhile, which cancels any run of it. The query
    // is held only by its owners while its statement runs.
    // With row IDs, a keyed query that has delivered before fetches only
    // those rows of its key table and merges them into its last answer; it
    // runs in full when that cannot be done.
    void processQuery(std::shared_ptr<QDQuery> query, bool startedRun = false,
                      const QSet<qint64> *changedRowIds = nullptr);
    // Wakes the canceller thread for the started run under way, marked
    // cancelled (m_runMutex held).
    void requestCancelWithoutLocking();
    void cancellerThreadMain();
    qsizetype indexOfQueryWithoutLocking(const QDQuery *query) const;
    void addQueryWithoutLocking(const std::shared_ptr<QDQuery> &query);
    void removeQueryWithoutLocking(const QDQuery *query);

    std::shared_ptr<const Catalogue> catalogue() const;

    // Connection.
    qint64 m_connectionStatus = NotConnected;
    QString m_host, m_dbname, m_user, m_password;
    int m_connectionAttemptTimeout = 15000;
    QList<std::pair<QByteArray, QByteArray>> m_connectionOptions;
    QString m_lastConnectionError;
    QTimer *m_pendingSessionsTimer = nullptr;
    mutable std::mutex m_poolMutex;
    std::vector<PoolEntry> m_allSessions;
    QDSession *m_session = nullptr;
    QDSession *m_backgroundSession = nullptr;
    PGcancel *m_backgroundCancel = nullptr;

    // Catalogue and notifications.
    mutable std::mutex m_catalogueMutex;
    std::shared_ptr<const Catalogue> m_catalogue;
    QSocketNotifier *m_sessionSocketNotifier = nullptr;

    // Engine: one lock guards the queue, the notified names, the registry
    // and the reset flag. The engine thread sleeps in
    // poll() on the wake-up descriptor (an eventfd) and the background
    // session's socket.
    mutable std::mutex m_pendingWorkMutex;
    int m_wakeDescriptor = -1;
    QList<std::shared_ptr<QDQuery>> m_pendingQueries;
    TableChanges m_pendingChanges;
    std::vector<QuerySlot> m_allQueries;
    // The keys of m_allQueries, so that a list registering a query for each
    // of its rows does not scan the registry once per row.
    QSet<const QDQuery *> m_registeredQueries;
    bool m_didReset = false;
    std::thread m_engineThread;
    // Outcomes on their way to the main thread. The hand-over goes through
    // this lock rather than inside a queued call's payload, so that what the
    // engine wrote is visibly ordered before what the main thread reads.
    std::mutex m_outcomesMutex;
    QList<Outcome> m_outcomes;
    std::atomic<bool> m_engineThreadRunning {false};
    // Raised by the engine thread just before each run's statement goes out.
    std::atomic<quint64> m_lastRunNumber {0};

    // The started run on the background session and its cancellation
    // (m_runMutex). The canceller thread sends the cancel request, which
    // opens a connection of its own and must not stall the main thread on an
    // unreachable server, while holding m_cancelSendMutex; the engine thread
    // takes that lock once its statement has returned, before it ends the
    // run. A request thus reaches the server before the engine sends its
    // next statement, and never cancels a later one.
    struct StartedRun
    {
        const QDQuery *query = nullptr;
        bool cancelled = false;
        // Taken from the queue (stopping the query cancels it), not a
        // re-run for a notification (only the query's end cancels it).
        bool started = false;
    };
    std::mutex m_cancelSendMutex;
    std::mutex m_runMutex;
    std::condition_variable m_cancelCondition;
    StartedRun m_startedRun;
    bool m_cancelWanted = false;
    // A cancel was sent since the engine's last statement: should the server
    // still act on it late, the next statement's cancellation is its doing.
    bool m_cancelMayLinger = false;
    bool m_cancellerEnds = false;
    std::thread m_cancelThread;
};
