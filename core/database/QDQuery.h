#pragma once

#include "database/QDResult.h"
#include "database/QDResultsDigest.h"
#include "database/QDSession_ParamObjectValue.h"
#include "support/QDError.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

class QDQueryManager;
class QDSession;

// How a live query's rows are keyed by the row ID of one table whose rows
// each stand for one answer row, the query's other tables only looked up per
// row. A change that names only rows of that table is then followed by
// fetching those rows alone, through a variant of the statement restricted
// to them, and merging them into the last answer.
struct QDQueryRowKey
{
    // The key table, as the change notifications name it.
    QString tableName;
    // The label of the result column holding the key table's row ID.
    QString columnName;
    // The statement restricted to the rows whose IDs one more parameter,
    // after the query's own, lists (text in brace form: "{1,2,3}").
    QString restrictedSqlWithTokens;
    // The statement orders its rows by the key alone, ascending (ORDER BY
    // the key column); otherwise it has no ORDER BY.
    bool orderedByKey = false;

    bool operator==(const QDQueryRowKey &) const = default;
};

// One live query: constant SQL with $n placeholders, its typed parameters, the
// class that turns each row into an object and the tables whose changes make
// it run again. Its manager runs it on the engine thread when it is started
// and whenever one of its tables changes; each changed outcome is stored here
// on the main thread and announced through resultsChanged. It can also be run
// at once on the calling thread.
//
// Queries are shared (std::shared_ptr, made by create()); the manager's
// registry holds them weakly. A query always dies on the thread it lives on
// (the main thread), wherever its last reference drops.
class QDQuery : public QObject, public std::enable_shared_from_this<QDQuery>
{
    Q_OBJECT
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(QString resultsDigest READ resultsDigest NOTIFY resultsDigestChanged)

public:
    static std::shared_ptr<QDQuery> create();
    ~QDQuery() override;

    // A new, independent query with this one's settings: statement text,
    // typed parameters, result class, affected tables, planning and
    // manager. Neither its results nor its receivers are copied, and it is
    // not started.
    std::shared_ptr<QDQuery> copy() const;

    QDQueryManager *manager() const;
    void setManager(QDQueryManager *manager);

    QString sqlWithTokens() const;
    void setSqlWithTokens(const QString &sql);
    QList<QDSession_ParamObjectValue> paramObjectValues() const;
    void setParamObjectValues(const QList<QDSession_ParamObjectValue> &values);
    // Compared exactly with the notified channel names (the tables' names).
    QSet<QString> affectedByTableNames() const;
    void setAffectedByTableNames(const QSet<QString> &names);
    const QDResultClass *resultObjectClass() const;
    void setResultObjectClass(const QDResultClass *resultClass);
    template<class T> void setResultObjectClass() { setResultObjectClass(&QDResultClass::of<T>()); }
    // The key of a query whose statement has no LIMIT or aggregate over its
    // key table's rows, and no ORDER BY unless by the key alone: its answer
    // after a merge holds the rows a whole run gives, ordered by the key or,
    // without ORDER BY, the rows that stayed in their places and new rows
    // after them. Set after the statement and parameters: changing either
    // drops the key (the restricted variant would no longer match).
    std::optional<QDQueryRowKey> rowKey() const;
    void setRowKey(const std::optional<QDQueryRowKey> &rowKey);
    // Whether each run is planned for its own values rather than by the plan
    // the server keeps for a statement run again (QDSession::Planning).
    bool plannedForEachRun() const;
    void setPlannedForEachRun(bool eachRun);

    // Sets the statement property named by the entry's "key" to the entry's
    // "value": "manager" (a QDQueryManager *), "sqlWithTokens" (QString),
    // "paramObjectValues" (QList<QDSession_ParamObjectValue>),
    // "affectedByTableNames" (QSet<QString> or QStringList),
    // "resultObjectClass" (const QDResultClass *), "plannedForEachRun"
    // (bool). A missing value, or one holding nullptr, clears the property.
    // The outcome (pending, results, digest, error) is the engine's to set.
    // Another key, or a value of another kind, changes nothing and is
    // logged; the answer says whether the property was set.
    bool setValueForKey(const QVariantMap &entry);
    // setValueForKey for each entry, in order.
    void setValuesForKeys(const QList<QVariantMap> &entries);

    // The stored outcome of the last delivered run: the result objects (none
    // before the first delivery and after a failed run; an empty list for no
    // rows), their digest (empty when there are no results) and the error of
    // a failed run (null otherwise).
    bool pending() const;
    std::optional<QDResultList> results() const;
    QString resultsDigest() const;
    QDError error() const;
    // The engine's number of the run whose outcome is stored (0 before the
    // first): compare with QDQueryManager::lastRunNumber.
    quint64 runNumber() const;

    // Registers the query with its manager, so that a change of one of its
    // tables runs it again even before its first run. False (and nothing
    // done) without a manager or after the manager's reset.
    bool registerForTableChanges();
    // Registers the query and connects resultsChanged to the receiver's slot:
    // a member function, with or without the query as its argument (added
    // once, however often it is asked for), or a functor (connected on each
    // call). The receiver is the connection's context, so a destroyed
    // receiver hears nothing more. Nothing without a manager or after its
    // reset.
    template<class Receiver, class Slot>
    QMetaObject::Connection addListener(const Receiver *receiver, Slot slot)
    {
        if (!receiver || !registerForTableChanges())
            return {};
        if constexpr (std::is_member_function_pointer_v<Slot>)
            return connect(this, &QDQuery::resultsChanged, receiver, slot, Qt::UniqueConnection);
        else
            return connect(this, &QDQuery::resultsChanged, receiver, std::move(slot));
    }
    // Queues the query once (nothing while it is pending).
    void start();
    // Takes a queued query off the queue and cancels a run of it under way,
    // whose rows are then dropped (nothing while the query is not pending).
    void stop();

    // Runs the query at once on the calling thread and returns the result
    // objects; stores nothing and announces nothing. Off the main thread the
    // main session is never used: a pooled session is claimed instead.
    std::optional<QDResultList> executeWithSession(QDSession *session, QDError *error);
    std::optional<QDResultList> executeWithDefaultSessionUsingError(QDError *error);
    // The main session on the main thread, a claimed pooled session elsewhere.
    std::optional<QDResultList> executeWithAvailableSessionUsingError(QDError *error);

    // Called by the manager.
    void didStart();
    void didStop();
    // The hand-over of one run: (results, digest, no error) when changed,
    // (none, digest, no error) when unchanged, (none, empty, error) when the
    // run failed; with the engine's number of the run. From another thread
    // it is queued to the main thread without waiting.
    void didExecuteWithResults(std::optional<QDResultList> results, const QDResultsDigest &resultsDigest,
                               const QDError &error, quint64 runNumber);

signals:
    void pendingChanged();
    // The one announcement of a changed delivery (new results or a failure),
    // sent on the main thread after the other three, once the results,
    // digest, error and pending flag are all stored; it carries the query
    // itself. An unchanged rerun sends nothing.
    void resultsChanged(const std::shared_ptr<QDQuery> &query);
    void resultsDigestChanged();
    void errorChanged();

private:
    QDQuery();
    void setPending(bool pending);

    friend class QDQueryManager;

    mutable std::mutex m_mutex;
    QPointer<QDQueryManager> m_manager;
    QString m_sqlWithTokens;
    QList<QDSession_ParamObjectValue> m_paramObjectValues;
    QSet<QString> m_affectedByTableNames;
    const QDResultClass *m_resultObjectClass = nullptr;
    std::optional<QDQueryRowKey> m_rowKey;
    bool m_plannedForEachRun = false;
    bool m_pending = false;
    std::optional<QDResultList> m_results;
    QDResultsDigest m_resultsDigest;
    QDError m_error;
    quint64 m_runNumber = 0;

    // The digest of the outcome the engine thread last handed over; read and
    // written by the engine thread alone, so that a run is compared with what
    // was last sent rather than with what the main thread has stored so far.
    QDResultsDigest m_deliveredDigest;
};
