/*
 * Opens a group of libpq sessions together, reports how the attempt ended and, on success, starts
 * the engine thread. startConnectionToHost fills the pool and a 100 ms timer polls the sessions
 * until none is still connecting. The first two are then claimed as the main and the background
 * session, the catalogue is read and the table changes are subscribed to. Success and failure both
 * end in connectionFinished, which announces the outcome. Later claims and returns of sessions go
 * through m_poolMutex, and a broken session is reported from whichever thread noticed it to the
 * manager's own thread.
 */
#include "database/QDQueryManager.h"

#include "database/QDQuery.h"
#include "database/QDSession.h"
#include "database/QDSession_Result.h"
#include "support/NotificationCenter.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QtGlobal>

#include <libpq-fe.h>

#include <sys/eventfd.h>
#include <unistd.h>

QDQueryManager::QDQueryManager(QObject *parent)
    : QObject(parent)
    , m_wakeDescriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // The engine thread sleeps on this descriptor, so without it nothing could wake that thread;
    // qFatal ends the process.
    if (m_wakeDescriptor < 0)
        qFatal("QDQueryManager: no eventfd for the engine thread");
}

QDQueryManager &QDQueryManager::sharedInstance()
{
    // The initialiser runs once even when several threads call together. The object is never
    // deleted, so its destructor does not run at process exit.
    static QDQueryManager *const instance = [] {
        auto *manager = new QDQueryManager;
        // Its timer, signals and deliveries belong to the main thread, even
        // when another thread asked first.
        if (QCoreApplication *application = QCoreApplication::instance())
            manager->moveToThread(application->thread());
        return manager;
    }();
    return *instance;
}

QDQueryManager::~QDQueryManager()
{
    // The order matters from here on: both threads are ended and joined before the cancel object,
    // the sessions and the wake-up descriptor they may use are released.
    reset();
    {
        std::lock_guard lock(m_runMutex);
        m_cancellerEnds = true;
    }
    m_cancelCondition.notify_one();
    if (m_cancelThread.joinable())
        m_cancelThread.join();
    if (m_engineThread.joinable()) {
        // A run under way on a broken or slow server would keep the thread
        // (and so this destructor) waiting: ask the server to cancel it.
        if (m_backgroundCancel) {
            char message[256];
            // The outcome is ignored because the join below waits for the thread either way; libpq
            // writes a failure's reason into the buffer.
            PQcancel(m_backgroundCancel, message, int(sizeof message));
        }
        m_engineThread.join();
    }
    // Outcomes that never reached the main thread: their queries may die
    // here, and unregister themselves while the manager is still whole.
    {
        // Declared before the lock so that it is destroyed after the unlock: queries that die with
        // this list run their destructors without m_outcomesMutex held.
        QList<Outcome> outcomes;
        std::lock_guard lock(m_outcomesMutex);
        outcomes.swap(m_outcomes);
    }
    if (m_backgroundCancel)
        PQfreeCancel(m_backgroundCancel);
    delete m_sessionSocketNotifier;
    m_sessionSocketNotifier = nullptr;
    closeAllSessions();
    ::close(m_wakeDescriptor);
}

// --- Connection -------------------------------------------------------------

void QDQueryManager::startConnectionToHost(const QString &host, const QString &dbname, const QString &user,
                                           const QString &password, quint64 numExtraSessions)
{
    if (m_connectionStatus != NotConnected || m_pendingSessionsTimer) {
        qWarning("QDQueryManager: a connection attempt was started while not disconnected");
        return;
    }
    // A manager connects once: after a lost connection its engine still owns
    // the background session, and a new connection gets a new manager.
    if (m_engineThread.joinable()) {
        qWarning("QDQueryManager: a manager that was connected cannot connect again");
        return;
    }
    m_host = host;
    m_dbname = dbname;
    m_user = user;
    m_password = password;
    m_lastConnectionError.clear();
    closeAllSessions();

    // One session for the main thread and one for the engine come on top of the extra ones: with
    // numExtraSessions 3, five are opened and three stay claimable.
    const quint64 count = numExtraSessions + 2;
    for (quint64 i = 0; i < count; ++i) {
        auto session = std::make_unique<QDSession>();
        // A silent host would otherwise keep the attempt polling for ever.
        session->setConnectTimeout(std::chrono::milliseconds(m_connectionAttemptTimeout));
        session->setConnectionOptions(m_connectionOptions);
        if (!session->startConnectionToHost(m_host, m_dbname, m_user, m_password)) {
            // Copied before closeAllSessions destroys the session. One failed start ends the whole
            // attempt, and the finish signals are then sent before this method returns.
            m_lastConnectionError = session->connectionErrorMessage();
            closeAllSessions();
            connectionFinished();
            return;
        }
        std::lock_guard lock(m_poolMutex);
        m_allSessions.push_back(PoolEntry {std::move(session), true});
    }

    m_pendingSessionsTimer = new QTimer(this);
    m_pendingSessionsTimer->setInterval(100);
    connect(m_pendingSessionsTimer, &QTimer::timeout, this, &QDQueryManager::pendingSessionsTimerFired);
    m_pendingSessionsTimer->start();
    // Must follow the timer's creation, since the timer's existence is what
    // calculateConnectionStatus reads as Connecting.
    updateConnectionStatus();
}

void QDQueryManager::pendingSessionsTimerFired()
{
    // Both flags are worked out afresh on each tick. A session that failed earlier is asked again,
    // so it still counts on the tick when the last of the others stops polling.
    bool polling = false;
    bool failed = false;
    for (PoolEntry &entry : m_allSessions) {
        if (entry.session->connected())
            continue;
        if (entry.session->continuePollingConnection()) {
            polling = true;
        } else if (!entry.session->connected()) {
            // Polling has ended without a connection. Only the first reason is kept, but the loop
            // goes on so that the other sessions advance too.
            failed = true;
            if (m_lastConnectionError.isEmpty())
                m_lastConnectionError = entry.session->connectionErrorMessage();
        }
    }
    if (polling)
        return;

    delete m_pendingSessionsTimer;
    // With the pointer null the status can leave Connecting, so connectionFinished below computes
    // the final one.
    m_pendingSessionsTimer = nullptr;

    if (!failed) {
        m_session = availableSession();
        if (m_session)
            m_session->setRequiredThread(thread());
        m_backgroundSession = availableSession();
        // Its list queries run again on every change that concerns them.
        if (m_backgroundSession)
            m_backgroundSession->setPreparesAtFirstRun(true);
        // A cancel object is separate from its connection, so another thread can pass it to
        // PQcancel while the engine is busy on the session. It has to be freed with PQfreeCancel.
        if (m_backgroundSession && m_backgroundSession->connection())
            m_backgroundCancel = PQgetCancel(m_backgroundSession->connection());
        // A connection on which no list would ever refresh is no connection:
        // the catalogue and the subscriptions are part of the attempt.
        if (!m_session || !m_backgroundSession || !updateTableDescriptions()
            || !startListeningForTableChanges()) {
            failed = true;
            m_lastConnectionError = QStringLiteral("The database's tables could not be read");
        }
    }
    // Runs before connectionFinished: it clears m_session, which makes the computed status
    // NotConnected even if some sessions did connect.
    if (failed)
        failAttempt();
    connectionFinished();
}

void QDQueryManager::failAttempt()
{
    // The notifier goes before the sessions, because it watches a socket that closing them would
    // take away.
    delete m_sessionSocketNotifier;
    m_sessionSocketNotifier = nullptr;
    if (m_backgroundCancel) {
        PQfreeCancel(m_backgroundCancel);
        m_backgroundCancel = nullptr;
    }
    {
        std::lock_guard lock(m_catalogueMutex);
        m_catalogue.reset();
    }
    closeAllSessions();
}

void QDQueryManager::closeAllSessions()
{
    // The pool is emptied and both session pointers are cleared under one lock, so no later claim
    // can find a closing session; the connections are aborted after the unlock. Sessions still
    // claimed are destroyed as well, so their users must have finished.
    std::vector<PoolEntry> sessions;
    {
        std::lock_guard lock(m_poolMutex);
        sessions.swap(m_allSessions);
        m_session = nullptr;
        m_backgroundSession = nullptr;
    }
    for (PoolEntry &entry : sessions)
        entry.session->abortConnection();
}

qint64 QDQueryManager::calculateConnectionStatus() const
{
    if (m_pendingSessionsTimer)
        return Connecting;
    if (m_session && m_session->connected())
        return Connected;
    return NotConnected;
}

void QDQueryManager::updateConnectionStatus()
{
    const qint64 status = calculateConnectionStatus();
    if (status == m_connectionStatus)
        return;
    m_connectionStatus = status;
    emit connectionStatusChanged(status);
}

void QDQueryManager::connectionFinished()
{
    // The new status is stored before any signal goes out, so receivers already read the final
    // value. An attempt that fails at its first session goes from NotConnected to NotConnected and
    // sends the finish signals without connectionStatusChanged.
    const qint64 before = m_connectionStatus;
    m_connectionStatus = calculateConnectionStatus();
    if (m_connectionStatus != Connected) {
        m_host.clear();
        m_dbname.clear();
        m_user.clear();
        m_password.clear();
    }
    emit connectionWillFinish(this);
    NotificationCenter::defaultCenter().post(
        QString::fromLatin1(QDQueryManagerConnectionDidFinishNotification), this);
    emit connectionDidFinish(this);
    if (m_connectionStatus != before)
        emit connectionStatusChanged(m_connectionStatus);
    if (m_connectionStatus == Connected && !m_engineThread.joinable()) {
        // Set before the thread exists, so the thread cannot end and clear the flag only to have
        // it raised again here.
        m_engineThreadRunning = true;
        m_engineThread = std::thread([this] { backgroundThreadMain(); });
    }
}

QDSession *QDQueryManager::availableSession()
{
    std::lock_guard lock(m_poolMutex);
    for (PoolEntry &entry : m_allSessions) {
        if (entry.available) {
            // Finding and marking happen under the same lock, so two threads cannot claim one
            // session.
            entry.available = false;
            return entry.session.get();
        }
    }
    return nullptr;
}

void QDQueryManager::makeSessionAvailable(QDSession *session)
{
    if (!session)
        return;
    std::lock_guard lock(m_poolMutex);
    for (PoolEntry &entry : m_allSessions) {
        // The main and background sessions are never handed back, and a pointer that is not in the
        // pool changes nothing.
        if (entry.session.get() == session && session != m_session && session != m_backgroundSession)
            entry.available = true;
    }
}

void QDQueryManager::checkForLostConnection(QDSession *session)
{
    if (!session || session->connected())
        return;
    // Queued, so the status changes and signals are sent on the manager's thread, after the caller
    // has moved on.
    QMetaObject::invokeMethod(this, "handleLostConnection", Qt::QueuedConnection);
}

void QDQueryManager::handleLostConnection()
{
    // Several threads may report the same loss; the first report changes the status and the rest
    // stop here.
    if (m_connectionStatus != Connected)
        return;
    // Set directly rather than calculated: calculateConnectionStatus asks the main session alone,
    // while the broken one may be another. The sessions stay in the pool until the manager is
    // destroyed.
    m_connectionStatus = NotConnected;
    emit connectionStatusChanged(m_connectionStatus);
    emit lostConnection(this);
}
