// The live-query engine: the queue of started queries, the notified table
// names, the weak registry of live queries with their listeners, and the
// engine thread that runs them on the background session.

#include "database/QDColumnDescription.h"
#include "database/QDQuery.h"
#include "database/QDQueryListener.h"
#include "database/QDQueryManager.h"
#include "database/QDSession.h"
#include "database/QDSession_Result.h"
#include "database/QDTableDescription.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

#include <libpq-fe.h>

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace {

QDError statementError()
{
    return QDError(QStringLiteral("QDSession"), 1, QStringLiteral("The database did not run the query."));
}

void logFailedQuery(const QDSession_Result &result, const QString &sql,
                    const QList<QDSession_ParamObjectValue> &params)
{
    const QByteArray message = result.errorMessage().trimmed().toUtf8();
    // Parameter values may be patient data or secrets: only their count and
    // types reach the log.
    qWarning("Corvan QD Error message = %s for query \n %s with parameters \n %s", message.constData(),
             qPrintable(sql), qPrintable(QDSession::parameterSummaryForLog(params)));
}

} // namespace

bool QDQueryManager::didReset() const
{
    std::lock_guard lock(m_pendingWorkMutex);
    return m_didReset;
}

bool QDQueryManager::engineThreadRunning() const
{
    return m_engineThreadRunning;
}

qsizetype QDQueryManager::indexOfQueryWithoutLocking(const QDQuery *query) const
{
    for (size_t i = 0; i < m_allQueries.size(); ++i) {
        if (m_allQueries[i].key == query)
            return qsizetype(i);
    }
    return -1;
}

void QDQueryManager::addQueryWithoutLocking(const std::shared_ptr<QDQuery> &query)
{
    if (indexOfQueryWithoutLocking(query.get()) < 0)
        m_allQueries.push_back(QuerySlot {query.get(), query, {}});
}

void QDQueryManager::removeQueryWithoutLocking(const QDQuery *query)
{
    m_pendingQueries.removeIf([query](const std::shared_ptr<QDQuery> &q) { return q.get() == query; });
    const qsizetype index = indexOfQueryWithoutLocking(query);
    if (index >= 0)
        m_allQueries.erase(m_allQueries.begin() + index);
}

void QDQueryManager::startQuery(const std::shared_ptr<QDQuery> &query)
{
    if (!query)
        return;
    {
        std::lock_guard lock(m_pendingWorkMutex);
        if (m_didReset)
            return;
        const bool queued = std::any_of(m_pendingQueries.cbegin(), m_pendingQueries.cend(),
                                        [&](const std::shared_ptr<QDQuery> &q) { return q == query; });
        if (!queued)
            m_pendingQueries.append(query);
    }
    wakeEngine();
    query->didStart();
}

void QDQueryManager::stopQuery(const std::shared_ptr<QDQuery> &query)
{
    if (!query)
        return;
    std::shared_ptr<QDQuery> removed; // dropped only after the lock is released
    {
        std::lock_guard lock(m_pendingWorkMutex);
        for (qsizetype i = 0; i < m_pendingQueries.size(); ++i) {
            if (m_pendingQueries[i] == query) {
                removed = m_pendingQueries.takeAt(i);
                break;
            }
        }
    }
    query->didStop();
}

void QDQueryManager::removeQuery(const QDQuery *query)
{
    QList<std::shared_ptr<QDQuery>> removed;
    std::lock_guard lock(m_pendingWorkMutex);
    for (qsizetype i = m_pendingQueries.size() - 1; i >= 0; --i) {
        if (m_pendingQueries[i].get() == query)
            removed.append(m_pendingQueries.takeAt(i));
    }
    removeQueryWithoutLocking(query);
}

void QDQueryManager::addListener(QObject *listener, const std::shared_ptr<QDQuery> &query)
{
    if (!listener || !query)
        return;
    std::lock_guard lock(m_pendingWorkMutex);
    if (m_didReset)
        return;
    addQueryWithoutLocking(query);
    QuerySlot &slot = m_allQueries[size_t(indexOfQueryWithoutLocking(query.get()))];
    for (const QPointer<QObject> &existing : std::as_const(slot.listeners)) {
        if (existing == listener)
            return;
    }
    slot.listeners.append(QPointer<QObject>(listener));
}

void QDQueryManager::removeListener(QObject *listener)
{
    std::lock_guard lock(m_pendingWorkMutex);
    for (QuerySlot &slot : m_allQueries)
        slot.listeners.removeIf([listener](const QPointer<QObject> &entry) { return entry == listener; });
}

void QDQueryManager::notifyListenersForUpdatedQuery(const std::shared_ptr<QDQuery> &query)
{
    QList<QPointer<QObject>> listeners;
    {
        std::lock_guard lock(m_pendingWorkMutex);
        const qsizetype index = indexOfQueryWithoutLocking(query.get());
        if (index < 0)
            return;
        listeners = m_allQueries[size_t(index)].listeners;
    }
    // Called without the lock: a listener may add or remove listeners and
    // start or stop queries.
    for (const QPointer<QObject> &entry : std::as_const(listeners)) {
        if (auto *listener = dynamic_cast<QDQueryListener *>(entry.data()))
            listener->queryDidUpdate(query);
    }
}

void QDQueryManager::startUpdatingQueriesForNotifyRelnames(const QSet<QString> &relnames)
{
    if (relnames.isEmpty())
        return;
    {
        std::lock_guard lock(m_pendingWorkMutex);
        m_pendingNotifyRelnames.unite(relnames);
    }
    wakeEngine();
}

void QDQueryManager::reset()
{
    std::vector<std::shared_ptr<QDQuery>> queries;
    QList<std::shared_ptr<QDQuery>> queued;
    {
        std::lock_guard lock(m_pendingWorkMutex);
        if (m_didReset)
            return;
        for (const QuerySlot &slot : m_allQueries) {
            if (std::shared_ptr<QDQuery> query = slot.query.lock())
                queries.push_back(std::move(query));
        }
        m_allQueries.clear();
        queued.swap(m_pendingQueries);
        m_pendingNotifyRelnames.clear();
        m_didReset = true;
    }
    wakeEngine();
    // Outside the lock: these emit signals, and a query whose last reference
    // drops here unregisters itself under the same lock.
    for (const std::shared_ptr<QDQuery> &query : queued)
        queries.push_back(query);
    for (const std::shared_ptr<QDQuery> &query : queries) {
        query->setManager(nullptr);
        query->didStop();
    }
}

void QDQueryManager::wakeEngine()
{
    const quint64 one = 1;
    // The counter only grows; a full counter (never reached) wakes as well.
    [[maybe_unused]] const ssize_t written = ::write(m_wakeDescriptor, &one, sizeof one);
}

bool QDQueryManager::waitForWork(bool watchingSocket)
{
    PGconn *connection = m_backgroundSession->connection();
    pollfd descriptors[2] = {{m_wakeDescriptor, POLLIN, 0},
                             {watchingSocket ? PQsocket(connection) : -1, POLLIN, 0}};
    while (::poll(descriptors, 2, -1) < 0 && errno == EINTR) { }
    if (descriptors[0].revents & POLLIN) {
        quint64 count;
        [[maybe_unused]] const ssize_t read = ::read(m_wakeDescriptor, &count, sizeof count);
    }
    return watchingSocket && descriptors[1].revents != 0;
}

bool QDQueryManager::collectBackgroundNotifies(bool readSocket)
{
    PGconn *connection = m_backgroundSession->connection();
    // A closed socket stays readable: once its connection is gone it is no
    // longer watched, and the loss is reported.
    if (readSocket && (!PQconsumeInput(connection) || PQstatus(connection) != CONNECTION_OK)) {
        checkForLostConnection(m_backgroundSession);
        return false;
    }
    QSet<QString> relnames;
    // Also the notifications that arrived with the replies of the last runs.
    while (PGnotify *notify = PQnotifies(connection)) {
        relnames.insert(QString::fromUtf8(notify->relname));
        PQfreemem(notify);
    }
    if (!relnames.isEmpty()) {
        std::lock_guard lock(m_pendingWorkMutex);
        m_pendingNotifyRelnames.unite(relnames);
    }
    return true;
}

void QDQueryManager::backgroundThreadMain()
{
    bool watchingSocket =
        m_backgroundSession->connection() && PQsocket(m_backgroundSession->connection()) >= 0;
    bool socketReadable = false;
    for (;;) {
        if (watchingSocket)
            watchingSocket = collectBackgroundNotifies(socketReadable);
        socketReadable = false;
        std::shared_ptr<QDQuery> taken;
        QSet<QString> relnames;
        bool endAfterPass;
        {
            std::unique_lock lock(m_pendingWorkMutex);
            if (m_pendingQueries.isEmpty() && m_pendingNotifyRelnames.isEmpty() && !m_didReset) {
                lock.unlock();
                socketReadable = waitForWork(watchingSocket);
                continue;
            }
            endAfterPass = m_didReset;
            if (endAfterPass) {
                // After a reset nothing runs again.
            } else if (!m_pendingQueries.isEmpty()) {
                taken = m_pendingQueries.takeFirst();
                addQueryWithoutLocking(taken);
            } else {
                relnames.swap(m_pendingNotifyRelnames);
            }
        }
        if (taken) {
            processQuery(*taken);
            taken.reset();
        }
        if (!relnames.isEmpty()) {
            // Every query collected (and every reference made while walking
            // the registry) is kept until the lock is released, so that no
            // query dies while the lock is held.
            std::vector<std::shared_ptr<QDQuery>> live, collected;
            {
                std::lock_guard lock(m_pendingWorkMutex);
                live.reserve(m_allQueries.size());
                for (const QuerySlot &slot : m_allQueries) {
                    if (std::shared_ptr<QDQuery> query = slot.query.lock())
                        live.push_back(std::move(query));
                }
            }
            for (std::shared_ptr<QDQuery> &query : live) {
                if (query->affectedByTableNames().intersects(relnames))
                    collected.push_back(std::move(query));
            }
            live.clear();
            for (std::shared_ptr<QDQuery> &query : collected) {
                processQuery(*query);
                query.reset();
            }
        }
        if (endAfterPass)
            break;
    }
    m_engineThreadRunning = false;
}

void QDQueryManager::processQuery(QDQuery &query)
{
    const QString sql = query.sqlWithTokens();
    const QList<QDSession_ParamObjectValue> params = query.paramObjectValues();
    const QDResultClass *resultClass = query.resultObjectClass();

    QDSession_Result result = m_backgroundSession->executeQuerySQL(sql, params);
    if (result.resultStatus() == PGRES_TUPLES_OK && resultClass) {
        const QString digest = result.copySHA512HexString();
        if (digest == query.m_deliveredDigest) {
            postOutcome({query.shared_from_this(), std::nullopt, digest, QDError()});
        } else {
            QDResultList objects = resultObjectsForSessionResult(result, *resultClass);
            query.m_deliveredDigest = digest;
            postOutcome({query.shared_from_this(), std::move(objects), digest, QDError()});
        }
    } else {
        logFailedQuery(result, sql, params);
        query.m_deliveredDigest.clear();
        postOutcome({query.shared_from_this(), std::nullopt, QString(), statementError()});
    }
    result.clearPgResult();
    checkForLostConnection(m_backgroundSession);
}

void QDQueryManager::postOutcome(Outcome outcome)
{
    bool first;
    {
        std::lock_guard lock(m_outcomesMutex);
        first = m_outcomes.isEmpty();
        m_outcomes.append(std::move(outcome));
    }
    // One queued call drains everything waiting; it is made inside Qt
    // (invoked by name), so it carries nothing of ours across threads.
    if (first)
        QMetaObject::invokeMethod(this, "deliverOutcomes", Qt::QueuedConnection);
}

void QDQueryManager::deliverOutcomes()
{
    QList<Outcome> outcomes;
    {
        std::lock_guard lock(m_outcomesMutex);
        outcomes.swap(m_outcomes);
    }
    for (Outcome &outcome : outcomes)
        outcome.query->didExecuteWithResults(std::move(outcome.results), outcome.resultsDigest,
                                             outcome.error);
}

std::optional<QDResultList> QDQueryManager::executeQuery(QDQuery &query, QDSession *session, QDError *error)
{
    const QString sql = query.sqlWithTokens();
    const QList<QDSession_ParamObjectValue> params = query.paramObjectValues();
    const QDResultClass *resultClass = query.resultObjectClass();

    std::optional<QDResultList> objects;
    QDSession_Result result = session->executeQuerySQL(sql, params);
    if (result.resultStatus() == PGRES_TUPLES_OK && resultClass) {
        objects = resultObjectsForSessionResult(result, *resultClass);
    } else {
        logFailedQuery(result, sql, params);
        QDError::fail(error, statementError());
    }
    result.clearPgResult();
    // On the main session, the notifications that came with the reply have
    // been collected by the session's statement handler.
    checkForLostConnection(session);
    return objects;
}

QDResultList QDQueryManager::resultObjectsForSessionResult(const QDSession_Result &result,
                                                           const QDResultClass &resultObjectClass) const
{
    QDResultList objects;
    const PGresult *pg = result.pgResult();
    if (!pg)
        return objects;
    const QList<QDResult_FieldDescription> &fields = resultObjectClass.desiredFieldDescriptions();
    QDResult_FieldIndexes fieldIndexes(fields.size(), QDResult::NotFound);
    if (!fields.isEmpty()) {
        const std::shared_ptr<const Catalogue> tables = catalogue();
        for (int column = 0, columns = PQnfields(pg); column < columns; ++column) {
            const QString label = QString::fromUtf8(PQfname(pg, column));
            QString sourceTable, sourceColumn;
            const Oid tableOid = PQftable(pg, column);
            if (tableOid != InvalidOid && tables) {
                if (const std::shared_ptr<const QDTableDescription> table =
                        tables->value(quint32(tableOid))) {
                    if (const std::shared_ptr<const QDColumnDescription> described =
                            table->columnDescription(quint64(PQftablecol(pg, column)))) {
                        sourceTable = table->name();
                        sourceColumn = described->name();
                    }
                }
            }
            const bool sourceKnown = !sourceTable.isEmpty();
            for (qsizetype k = 0; k < fields.size(); ++k) {
                const QDResult_FieldDescription &field = fields[k];
                const bool matches = field.isBySource() ? sourceKnown && field.tableName() == sourceTable
                                                              && field.columnName() == sourceColumn
                                                        : field.name() == label;
                if (matches) {
                    fieldIndexes[k] = quint64(column);
                    break;
                }
            }
        }
    }
    const int rows = PQntuples(pg);
    objects.reserve(rows);
    for (int row = 0; row < rows; ++row)
        objects.append(resultObjectClass.make(result, quint64(row), fieldIndexes));
    return objects;
}
