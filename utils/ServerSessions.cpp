/*
 * Keeps two long-lived database sessions in file-level pointers and runs statements and queries on
 * them. The overloads without a session argument pass the main session on to those that take one.
 * Nothing here connects on demand: the matching open call comes first, and until then the helpers
 * answer false, none or an invalid value. Locking the blob table takes two sessions at once: one
 * waits in the server's lock queue while a thread uses the other to end whoever blocks it.
 */
#include "ServerSessions.h"

#include "UtilityEnvironment.h"

#include "database/QDSession.h"
#include "services/RunCommand.h"
#include "support/TypeOid.h"

#include <libpq-fe.h>

#include <QSet>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Null until an open succeeds, after a close, and after a failed reopening. Pointers handed out by
// MainSession() or UtilitySession() are borrowed and dangle once the session is closed or
// replaced.
std::unique_ptr<QDSession> mainSession;
std::unique_ptr<QDSession> utilitySession;

// Folder and port travel in one string: the folder /x/run with port 5433 gives "/x/run:5433".
QString socketHost()
{
    return SocketDirectoryPath() + QLatin1Char(':') + QString::number(CurrentServerPort());
}

// A null or disconnected session counts as a failed statement, so callers may chain calls with &&
// without checking the session first.
bool runOn(QDSession *session, const QString &sql)
{
    if (!session || !session->connected())
        return false;
    return session->executeQuerySQL(sql).succeeded();
}

// The value is declared as text, so a statement that needs another type must cast it, as
// endBlockers does with $1::integer.
QDSession_ParamObjectValue textParameter(const QString &text)
{
    return QDSession_ParamObjectValue(text, TypeOid::Text);
}

} // namespace

std::unique_ptr<QDSession> OpenDatabaseSession(const QString &databaseName)
{
    auto session = std::make_unique<QDSession>();
    // Blocks the caller until the attempt has succeeded or failed, polling about every 5
    // milliseconds.
    if (session->startConnectionToHost(socketHost(), databaseName, QLatin1String(DatabaseRoleName),
                                       QString())) {
        // The session ends a slow attempt by its own deadline.
        while (session->continuePollingConnection())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Covers both an attempt that could not start and one that failed while polling.
    if (!session->connected())
        return nullptr;
    QDSessionDebuggingEnabled = IsDebug();
    // The practice database ends sessions that stay idle inside a
    // transaction; the utility's do while a backup's dump and copies run.
    session->executeQuerySQL(QStringLiteral("SET idle_in_transaction_session_timeout = 0"));
    return session;
}

bool OpenMainSession()
{
    if (MainSessionConnected())
        return true;
    // A dead session left in the pointer is replaced here; when the new attempt fails the pointer
    // becomes null.
    mainSession = OpenDatabaseSession(QLatin1String(PracticeDatabaseName));
    return mainSession != nullptr;
}

bool MainSessionConnected()
{
    return mainSession && mainSession->connected();
}

QDSession *MainSession()
{
    return mainSession.get();
}

void CloseMainSession()
{
    // Closing twice is harmless, since the second call finds a null pointer.
    if (mainSession)
        mainSession->abortConnection();
    mainSession.reset();
}

bool OpenUtilitySession()
{
    if (utilitySession && utilitySession->connected())
        return true;
    // Any failure leads to the second attempt, so a cluster without a "postgres" database can
    // still be administered.
    utilitySession = OpenDatabaseSession(QStringLiteral("postgres"));
    if (!utilitySession)
        utilitySession = OpenDatabaseSession(QStringLiteral("template1"));
    return utilitySession != nullptr;
}

QDSession *UtilitySession()
{
    return utilitySession.get();
}

void CloseUtilitySession()
{
    if (utilitySession)
        utilitySession->abortConnection();
    utilitySession.reset();
}

bool ServerAnswers()
{
    // Named variables, because the values array below keeps bare pointers into their bytes until
    // the ping returns.
    const QByteArray host = SocketDirectoryPath().toUtf8();
    const QByteArray port = QByteArray::number(CurrentServerPort());
    // Keywords and values pair up by position and both end with a null pointer, which is how libpq
    // finds their end.
    const char *keywords[] = {"host", "port", "dbname", "user", "connect_timeout", nullptr};
    const char *values[] = {host.constData(), port.constData(), "postgres", DatabaseRoleName, "10", nullptr};
    // A ping needs no valid login. A server that is still starting up or shutting down answers
    // with another status and counts as not answering.
    return PQpingParams(keywords, values, 0) == PQPING_OK;
}

bool CorvanCommand(const QString &sql)
{
    // Logged before the run, so a statement that fails or finds no session shows up too.
    if (IsDebug())
        qInfo("CorvanCommand is: %s", qUtf8Printable(sql));
    return runOn(mainSession.get(), sql);
}

bool UtilityCommand(const QString &sql)
{
    if (IsDebug())
        qInfo("UtilityCommand is: %s", qUtf8Printable(sql));
    return runOn(utilitySession.get(), sql);
}

// None means that the query did not run or failed; a query that succeeds without finding rows
// still gives a list.
std::optional<QList<QVariantMap>> ResultsArrayForQuery(QDSession *session, const QString &sql,
                                                       const QList<QDSession_ParamObjectValue> &parameters)
{
    if (sql.isEmpty()) {
        if (IsDebug())
            qInfo("Error in corvan_utility ResultsArrayForQuery: No sql");
        return std::nullopt;
    }
    if (!session || !session->connected()) {
        if (IsDebug())
            qInfo("Error in corvan_utility ResultsArrayForQuery: No DB connection for sql %s",
                  qUtf8Printable(sql));
        return std::nullopt;
    }
    const QDSession_Result result = session->executeQuerySQL(sql, parameters);
    if (!result.succeeded())
        return std::nullopt;
    return result.copyDictionaries();
}

std::optional<QList<QVariantMap>> ResultsArrayForQuery(const QString &sql,
                                                       const QList<QDSession_ParamObjectValue> &parameters)
{
    return ResultsArrayForQuery(mainSession.get(), sql, parameters);
}

// Failure, no row and several rows all end in the same invalid value. Callers that convert it get
// false or an empty text: ColumnExists answers false for a lost connection just as for a missing
// column.
QVariant SingleValueForQuery(QDSession *session, const QString &sql,
                             const QList<QDSession_ParamObjectValue> &parameters)
{
    if (!session || !session->connected() || sql.isEmpty())
        return QVariant();
    const QDSession_Result result = session->executeQuerySQL(sql, parameters);
    if (!result.succeeded() || result.rowCount() != 1 || result.columnCount() != 1)
        return QVariant();
    return result.copyObjectValueForRow(0, 0);
}

QVariant SingleValueForQuery(const QString &sql, const QList<QDSession_ParamObjectValue> &parameters)
{
    return SingleValueForQuery(mainSession.get(), sql, parameters);
}

namespace {

// On success the transaction stays open, and the lock lasts until the caller commits or rolls
// back. EXCLUSIVE mode still lets others read the table with a plain SELECT but holds up their
// writes.
bool lockBlobTable(QDSession *session, int waitSeconds)
{
    // The order matters: SET LOCAL takes effect only inside a transaction, and the limit must
    // stand before LOCK TABLE begins to wait. The minimum of 1 is needed because PostgreSQL reads
    // a lock_timeout of 0 as no limit.
    if (runOn(session, QStringLiteral("BEGIN"))
        && runOn(session, QStringLiteral("SET LOCAL lock_timeout = '%1s'").arg(qMax(1, waitSeconds)))
        && runOn(session, QStringLiteral("LOCK TABLE public.blob IN EXCLUSIVE MODE")))
        return true;
    // Sent whatever the failure: the session counts itself unusable after a
    // failed statement until the next one succeeds.
    if (session)
        session->rollbackTransaction();
    return false;
}

// Ends, from its own session, the sessions that keep a waiting lock request
// of another backend out, once that request has waited its grace period,
// and goes on doing so until stopped: a session that was waiting behind an
// ended one (for an advisory lock, say) and asks for the table only then
// finds the backup's request ahead of it and queues behind it.
class BlockerTerminator
{
public:
    // Without a connected helper or a process ID no thread starts, and stop() then returns 0.
    BlockerTerminator(QDSession *helper, const QString &waiterPid, int graceSeconds)
        : m_helper(helper)
        , m_waiterPid(waiterPid)
        , m_graceSeconds(graceSeconds)
    {
        if (m_helper && m_helper->connected() && !m_waiterPid.isEmpty())
            m_thread = std::thread([this] { run(); });
    }
    // Joins the thread on every way out; destroying a std::thread that is still joinable would
    // terminate the program.
    ~BlockerTerminator() { stop(); }
    // The thread holds this object's address, so the object must stay where it is.
    BlockerTerminator(const BlockerTerminator &) = delete;
    BlockerTerminator &operator=(const BlockerTerminator &) = delete;

    // The number of sessions ended, once it has stopped.
    int stop()
    {
        {
            // Set under the mutex, so that the change cannot slip in between the thread's check of
            // the flag and its going to sleep, which would lose the wake-up.
            std::lock_guard<std::mutex> guard(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        // Not joinable when no thread was started or an earlier stop() has joined it, so the
        // destructor may call stop() again.
        if (m_thread.joinable())
            m_thread.join();
        // Read without the mutex: after the join no other thread touches the set.
        return int(m_ended.size());
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // True means stopped within the grace period: the lock request was settled in time and
        // nobody is ended.
        if (m_wake.wait_for(lock, std::chrono::seconds(m_graceSeconds), [this] { return m_stopped; }))
            return;
        while (!m_stopped) {
            // The mutex is free while the query runs, so stop() can set its flag at once; its join
            // still waits for that query to return.
            lock.unlock();
            endBlockers();
            lock.lock();
            m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stopped; });
        }
    }

    // The joins do the filtering: a blocker without a row in pg_stat_activity or without a role
    // drops out, such as a prepared transaction, which pg_blocking_pids reports as process 0.
    // DISTINCT is there because that function may name a process more than once.
    void endBlockers()
    {
        // Every session the request waits for, holder or waiter ahead of it;
        // the server's own superusers (this utility among them) and its
        // background workers are never ended.
        const QDSession_Result result = m_helper->executeQuerySQL(
            // Chosen first, ended after: the choice is never planned around
            // the call that ends them.
            QStringLiteral("WITH blockers AS MATERIALIZED ("
                           " SELECT DISTINCT b.pid"
                           " FROM pg_catalog.unnest(pg_catalog.pg_blocking_pids($1::integer)) b(pid)"
                           " JOIN pg_catalog.pg_stat_activity a ON a.pid = b.pid"
                           " JOIN pg_catalog.pg_roles r ON r.oid = a.usesysid"
                           " WHERE NOT r.rolsuper)"
                           " SELECT pid FROM blockers WHERE pg_catalog.pg_terminate_backend(pid)"),
            {textParameter(m_waiterPid)});
        // A failed round is simply skipped; the loop tries again after its pause.
        if (!result.succeeded())
            return;
        // A set, so that a session signalled in two rounds, because it had not yet gone, counts
        // once.
        for (int row = 0; row < result.rowCount(); ++row)
            m_ended.insert(result.copyObjectValueForRow(row, 0).toString());
    }

    // Borrowed, and used from the thread until stop() returns; the caller must leave this session
    // alone meanwhile.
    QDSession *const m_helper;
    const QString m_waiterPid;
    const int m_graceSeconds;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    QSet<QString> m_ended;
    // Declared last, so the members that the thread uses are constructed before it and destroyed
    // after it.
    std::thread m_thread;
};

} // namespace

bool LockBlobTableEndingStaffHolders(QDSession *session, QDSession *helper, int waitSeconds,
                                     int *endedSessions)
{
    if (endedSessions)
        *endedSessions = 0;
    // With waitSeconds 30, blockers are ended from second 30 on and the request gives up at second
    // 60; with 0 the figures are 1 and 2.
    const int grace = qMax(1, waitSeconds);
    // Ended while the request is still queued, never after it gave up:
    // otherwise whoever wakes first takes the table before the next try.
    const QString pid =
        SingleValueForQuery(session, QStringLiteral("SELECT pg_catalog.pg_backend_pid()")).toString();
    // Must exist before the lock request, which blocks this thread. If the process ID could not be
    // read, the text is empty and nobody is ended.
    BlockerTerminator terminator(helper, pid, grace);
    const bool locked = lockBlobTable(session, 2 * grace);
    // Stopped before the caller goes on, which makes the count final and frees the helper session
    // for other use.
    const int ended = terminator.stop();
    if (endedSessions)
        *endedSessions = ended;
    return locked;
}

// The table is $1 and the column $2, the reverse of the argument order. Views and partitioned
// tables do not match relkind 'r'.
bool ColumnExists(QDSession *session, const QString &columnName, const QString &tableName)
{
    return SingleValueForQuery(
               session,
               QStringLiteral("SELECT EXISTS (SELECT * FROM pg_attribute"
                              " JOIN pg_class ON (pg_attribute.attrelid = pg_class.oid)"
                              " JOIN pg_namespace ON (pg_class.relnamespace = pg_namespace.oid)"
                              " WHERE pg_namespace.nspname = 'public' AND pg_class.relkind = 'r'"
                              " AND pg_class.relname = $1 AND pg_attribute.attname = $2)"),
               {textParameter(tableName), textParameter(columnName)})
        .toBool();
}

bool ColumnExists(const QString &columnName, const QString &tableName)
{
    return ColumnExists(mainSession.get(), columnName, tableName);
}

// Matches by name alone, whatever the schema or argument list.
bool FunctionExists(QDSession *session, const QString &functionName)
{
    return SingleValueForQuery(
               session,
               QStringLiteral(
                   "SELECT EXISTS (SELECT * FROM information_schema.routines WHERE routine_name = $1)"),
               {textParameter(functionName)})
        .toBool();
}

bool FunctionExists(const QString &functionName)
{
    return FunctionExists(mainSession.get(), functionName);
}

// Empty when the main session is not connected or the query fails.
QString DataDirectoryFromServer()
{
    return SingleValueForQuery(QStringLiteral("SHOW data_directory")).toString();
}
