/*
 * Keeps a query's SQL, parameters and settings together with its latest answer behind one mutex,
 * and leaves the running to its QDQueryManager. start() and stop() pass the query to the manager;
 * didStart(), didStop() and didExecuteWithResults() record how the run went and send the signals.
 * The executeWith... methods instead run the query during the call and return the rows to the
 * caller, choosing a session that suits the calling thread. Signals are sent after the mutex is
 * released, so a receiver can read the query straight away.
 */
#include "database/QDQuery.h"

#include "database/QDQueryManager.h"
#include "support/BlocksAdditions.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QStringList>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

#include <algorithm>

namespace {

bool onMainThread()
{
    // Without an application object no thread counts as the main one.
    QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// One error for three cases: no manager, a null session passed in, and no session to be had from
// the manager.
QDError noSessionError()
{
    return QDError(QStringLiteral("QDQuery"), 1,
                   QStringLiteral("No Available Session For QDQuery executeWithSession:Error"));
}

} // namespace

// Queries have to be made here: start(), stop() and others call shared_from_this(), which needs an
// object already owned by a shared_ptr.
std::shared_ptr<QDQuery> QDQuery::create()
{
    // The last reference may drop on the engine thread or a caller's thread;
    // the query then dies later on its own thread, never beside a run of it.
    return std::shared_ptr<QDQuery>(new QDQuery, [](QDQuery *query) {
        if (QThread::currentThread() == query->thread())
            delete query;
        else
            query->deleteLater();
    });
}

QDQuery::QDQuery() = default;

// Copies the settings but not the answer: the copy starts without this query's rows, digest,
// error, run number or pending flag. It belongs to the thread that calls copy().
std::shared_ptr<QDQuery> QDQuery::copy() const
{
    std::shared_ptr<QDQuery> query = create();
    // Only the source is locked, as no other thread knows the new query yet. The fields are
    // written directly under one lock, so the row key matches the SQL it was copied with; going
    // through the setters could reset it.
    std::lock_guard lock(m_mutex);
    query->m_manager = m_manager;
    query->m_sqlWithTokens = m_sqlWithTokens;
    query->m_paramObjectValues = m_paramObjectValues;
    query->m_affectedByTableNames = m_affectedByTableNames;
    query->m_resultObjectClass = m_resultObjectClass;
    query->m_rowKey = m_rowKey;
    query->m_plannedForEachRun = m_plannedForEachRun;
    return query;
}

QDQuery::~QDQuery()
{
    // The manager gets a plain pointer, because shared_from_this() no longer works once
    // destruction has begun.
    if (QDQueryManager *manager = this->manager())
        manager->removeQuery(this);
}

QDQueryManager *QDQuery::manager() const
{
    std::lock_guard lock(m_mutex);
    return m_manager.data();
}

void QDQuery::setManager(QDQueryManager *manager)
{
    std::lock_guard lock(m_mutex);
    m_manager = manager;
}

QString QDQuery::sqlWithTokens() const
{
    std::lock_guard lock(m_mutex);
    return m_sqlWithTokens;
}

void QDQuery::setSqlWithTokens(const QString &sql)
{
    std::lock_guard lock(m_mutex);
    // A row key belongs to the SQL it was set for, so new text drops it and setting the same text
    // again keeps it. Call setRowKey() after this setter and setParamObjectValues(), not before.
    if (sql != m_sqlWithTokens)
        m_rowKey.reset();
    m_sqlWithTokens = sql;
}

QList<QDSession_ParamObjectValue> QDQuery::paramObjectValues() const
{
    std::lock_guard lock(m_mutex);
    return m_paramObjectValues;
}

void QDQuery::setParamObjectValues(const QList<QDSession_ParamObjectValue> &values)
{
    std::lock_guard lock(m_mutex);
    // Only the number of values counts: replacing two values with two others keeps the row key,
    // going from two to three drops it.
    if (values.size() != m_paramObjectValues.size())
        m_rowKey.reset();
    m_paramObjectValues = values;
}

QSet<QString> QDQuery::affectedByTableNames() const
{
    std::lock_guard lock(m_mutex);
    return m_affectedByTableNames;
}

void QDQuery::setAffectedByTableNames(const QSet<QString> &names)
{
    std::lock_guard lock(m_mutex);
    m_affectedByTableNames = names;
}

const QDResultClass *QDQuery::resultObjectClass() const
{
    std::lock_guard lock(m_mutex);
    return m_resultObjectClass;
}

void QDQuery::setResultObjectClass(const QDResultClass *resultClass)
{
    // The class is borrowed: the query does not delete it, so it has to outlive the query and its
    // copies.
    std::lock_guard lock(m_mutex);
    m_resultObjectClass = resultClass;
}

std::optional<QDQueryRowKey> QDQuery::rowKey() const
{
    std::lock_guard lock(m_mutex);
    return m_rowKey;
}

void QDQuery::setRowKey(const std::optional<QDQueryRowKey> &rowKey)
{
    std::lock_guard lock(m_mutex);
    m_rowKey = rowKey;
}

bool QDQuery::plannedForEachRun() const
{
    std::lock_guard lock(m_mutex);
    return m_plannedForEachRun;
}

void QDQuery::setPlannedForEachRun(bool eachRun)
{
    std::lock_guard lock(m_mutex);
    m_plannedForEachRun = eachRun;
}

// Sets one property from a map such as {"key": "sqlWithTokens", "value": "SELECT 1"}. Types must
// match exactly, with no conversion: a number for "sqlWithTokens" is refused with a warning and
// false, and the property stays as it was.
bool QDQuery::setValueForKey(const QVariantMap &entry)
{
    const QString key = entry.value(QStringLiteral("key")).toString();
    const QVariant value = entry.value(QStringLiteral("value"));
    const QMetaType type = value.metaType();
    // A missing value and a nullptr both count as "none", which clears the property: null, an
    // empty string or collection, or false.
    const bool none = !value.isValid() || type == QMetaType::fromType<std::nullptr_t>();
    const auto holds = [&](QMetaType wanted) { return none || type == wanted; };

    if (key == QLatin1String("manager") && (none || type.flags().testFlag(QMetaType::PointerToQObject))) {
        QObject *object = none ? nullptr : value.value<QObject *>();
        // Any QObject pointer gets this far; one of another class than QDQueryManager falls
        // through to the warning below.
        if (!object || qobject_cast<QDQueryManager *>(object)) {
            setManager(qobject_cast<QDQueryManager *>(object));
            return true;
        }
    } else if (key == QLatin1String("sqlWithTokens") && holds(QMetaType::fromType<QString>())) {
        setSqlWithTokens(none ? QString() : value.toString());
        return true;
    } else if (key == QLatin1String("paramObjectValues")
               && holds(QMetaType::fromType<QList<QDSession_ParamObjectValue>>())) {
        setParamObjectValues(none ? QList<QDSession_ParamObjectValue>()
                                  : value.value<QList<QDSession_ParamObjectValue>>());
        return true;
    } else if (key == QLatin1String("affectedByTableNames")) {
        if (holds(QMetaType::fromType<QSet<QString>>())) {
            setAffectedByTableNames(none ? QSet<QString>() : value.value<QSet<QString>>());
            return true;
        }
        // A string list is accepted too; duplicates collapse, so "a", "a", "b" gives two names.
        if (type == QMetaType::fromType<QStringList>()) {
            const QStringList names = value.toStringList();
            setAffectedByTableNames(QSet<QString>(names.cbegin(), names.cend()));
            return true;
        }
    } else if (key == QLatin1String("resultObjectClass")
               && holds(QMetaType::fromType<const QDResultClass *>())) {
        setResultObjectClass(none ? nullptr : value.value<const QDResultClass *>());
        return true;
    } else if (key == QLatin1String("plannedForEachRun") && holds(QMetaType::fromType<bool>())) {
        setPlannedForEachRun(!none && value.toBool());
        return true;
    }
    qWarning("[QDQuery setValueForKey:] key = %s: no such property, or a value of type %s", qPrintable(key),
             type.isValid() ? type.name() : "none");
    return false;
}

void QDQuery::setValuesForKeys(const QList<QVariantMap> &entries)
{
    // Entries are applied in order: a refused one does not stop the rest, and the last one for a
    // key wins.
    for (const QVariantMap &entry : entries)
        setValueForKey(entry);
}

bool QDQuery::pending() const
{
    std::lock_guard lock(m_mutex);
    return m_pending;
}

std::optional<QDResultList> QDQuery::results() const
{
    std::lock_guard lock(m_mutex);
    // No value means that no rows are stored, either before the first answer or after a failed
    // run; a run that found nothing can still hold an empty list.
    return m_results;
}

QString QDQuery::resultsDigest() const
{
    QDResultsDigest digest;
    {
        std::lock_guard lock(m_mutex);
        digest = m_resultsDigest;
    }
    // Worked out outside the lock: a long answer takes a while.
    return digest.value();
}

QDError QDQuery::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

quint64 QDQuery::runNumber() const
{
    std::lock_guard lock(m_mutex);
    return m_runNumber;
}

bool QDQuery::registerForTableChanges()
{
    QDQueryManager *manager = this->manager();
    return manager && manager->registerQuery(shared_from_this());
}

void QDQuery::start()
{
    // A query already under way is not started twice. The flag is not raised here but in
    // didStart().
    if (pending())
        return;
    if (QDQueryManager *manager = this->manager())
        manager->startQuery(shared_from_this());
}

void QDQuery::stop()
{
    if (!pending())
        return;
    if (QDQueryManager *manager = this->manager())
        manager->stopQuery(shared_from_this());
}

std::optional<QDResultList> QDQuery::executeWithSession(QDSession *session, QDError *error)
{
    // Cleared first, so that an error left from an earlier call is not taken for this one's.
    if (error)
        *error = QDError();
    QDQueryManager *manager = this->manager();
    if (!manager || !session) {
        QDError::fail(error, noSessionError());
        return std::nullopt;
    }
    // The main session belongs to the main thread: two threads must never
    // drive one connection.
    if (session == manager->session() && !onMainThread())
        return executeWithAvailableSessionUsingError(error);
    return manager->executeQuery(*this, session, error);
}

std::optional<QDResultList> QDQuery::executeWithDefaultSessionUsingError(QDError *error)
{
    QDQueryManager *manager = this->manager();
    // Without a manager the null session turns into the "no session" error. Off the main thread
    // the call ends up on an available session instead of the main one.
    return executeWithSession(manager ? manager->session() : nullptr, error);
}

std::optional<QDResultList> QDQuery::executeWithAvailableSessionUsingError(QDError *error)
{
    if (error)
        *error = QDError();
    QDQueryManager *manager = this->manager();
    if (!manager) {
        QDError::fail(error, noSessionError());
        return std::nullopt;
    }
    // executeWithSession() sends a call back here only when off the main thread, so the two cannot
    // call each other endlessly.
    if (onMainThread())
        return executeWithSession(manager->session(), error);
    QDSession *session = manager->availableSession();
    if (!session) {
        QDError::fail(error, noSessionError());
        return std::nullopt;
    }
    std::optional<QDResultList> results = manager->executeQuery(*this, session, error);
    // The borrowed session goes back whether the query succeeded or failed. Any early return added
    // between taking it and this line would have to hand it back too.
    manager->makeSessionAvailable(session);
    return results;
}

void QDQuery::setPending(bool pending)
{
    {
        std::lock_guard lock(m_mutex);
        // Setting the flag to the value it already has sends no signal.
        if (m_pending == pending)
            return;
        m_pending = pending;
    }
    emit pendingChanged();
}

void QDQuery::didStart()
{
    setPending(true);
}

void QDQuery::didStop()
{
    setPending(false);
}

// Takes one of three outcomes: rows; no rows with an error; or neither, which means the answer is
// the same as before.
void QDQuery::didExecuteWithResults(std::optional<QDResultList> results, const QDResultsDigest &resultsDigest,
                                    const QDError &error, quint64 runNumber)
{
    if (!onMainThread()) {
        // The work is passed to the main thread, where this method runs again from the top. The
        // captured shared pointer keeps the query alive until then, and the rows are moved along
        // rather than copied.
        BlocksAdditions::performBlock(
            QCoreApplication::instance()->thread(), [query = shared_from_this(), results = std::move(results),
                                                     resultsDigest, error, runNumber]() mutable {
                query->didExecuteWithResults(std::move(results), resultsDigest, error, runNumber);
            });
        return;
    }
    if (!results && error.isNull()) {
        // Unchanged: the stored rows are this later run's as well; only the
        // pending flag moves.
        {
            std::lock_guard lock(m_mutex);
            // The number never goes back here: if run 7 is recorded and an unchanged answer from
            // run 5 comes in late, it stays 7. The stored error is left alone too, and no results
            // signal is sent.
            m_runNumber = std::max(m_runNumber, runNumber);
        }
        setPending(false);
        return;
    }
    // A receiver may let go of this query (replace it with another) while it
    // hears of it: the query outlives its own announcements.
    const std::shared_ptr<QDQuery> self = shared_from_this();
    bool wasPending;
    // The rows replaced are let go once everyone has heard of the new ones:
    // a long list takes a while to release.
    std::optional<QDResultList> replaced = std::move(results);
    {
        // Rows, digest, error, run number and flag change in one locked step, so they all describe
        // the same run. After the swap the old rows sit in the local variable; a failed run leaves
        // no rows and an empty digest.
        std::lock_guard lock(m_mutex);
        std::swap(m_results, replaced);
        m_resultsDigest = m_results ? resultsDigest : QDResultsDigest();
        m_error = error;
        m_runNumber = runNumber;
        wasPending = m_pending;
        m_pending = false;
    }
    // These two are sent for every new outcome, even if the value is equal to the last;
    // pendingChanged only if the flag was up. The flag is already down by now, so a receiver may
    // call start() again.
    emit resultsDigestChanged();
    emit errorChanged();
    if (wasPending)
        emit pendingChanged();
    // Last, so that its receivers find every other notice sent; they hear it
    // in the order in which they connected.
    emit resultsChanged(self);
    // A long list is let go on a worker: its objects, made on the engine
    // thread, hold nothing of this one's, and tens of thousands of them cost
    // a turn of the event loop milliseconds even where the rows still hold
    // them.
    constexpr qsizetype LongList = 4096;
    // At 4096 rows the old list goes to a worker; with 4095 it is released here as the method
    // returns. On a first answer there is nothing to release.
    if (replaced && replaced->size() >= LongList)
        QThreadPool::globalInstance()->start([list = std::move(*replaced)]() mutable { list.clear(); });
}
