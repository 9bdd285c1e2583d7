#pragma once

#include "TestDatabase.h"
#include "database/QDQuery.h"
#include "database/QDQueryManager.h"
#include "database/QDResult.h"
#include "database/QDSessionResultProtocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <libpq-fe.h>

#include <functional>
#include <memory>
#include <vector>

namespace EngineTest {

// Runs the main event loop until the condition holds or the time is up.
// The answer is the one the loop stopped on: a condition read from the
// server (runs under way, say) is not asked again, since it may have moved
// on between two looks.
inline bool processEventsUntil(const std::function<bool()> &condition, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    bool holds = condition();
    while (!holds && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        holds = condition();
    }
    return holds;
}

// Runs the main event loop for a while (to show that nothing more arrives).
inline void processEventsFor(int milliseconds)
{
    processEventsUntil([] { return false; }, milliseconds);
}

// Connects the manager to the test database and waits for the outcome.
inline bool connectManager(QDQueryManager &manager, CorvanTest::TestDatabase &database,
                           quint64 numExtraSessions = 1)
{
    manager.startConnectionToHost(database.server().engineAddress(), database.name(), database.server().user,
                                  QString(), numExtraSessions);
    processEventsUntil([&] { return manager.connectionStatus() != QDQueryManager::Connecting; });
    return manager.connectionStatus() == QDQueryManager::Connected;
}

// A result class that keeps the values of its wanted fields in order.
template<const QList<QDResult_FieldDescription> &(*Fields)()> class ValuesResult : public QDResult
{
public:
    ValuesResult(const QDSessionResultProtocol &result, quint64 row,
                 const QDResult_FieldIndexes &fieldIndexes)
    {
        for (qsizetype k = 0; k < fieldIndexes.size(); ++k)
            values.append(fieldValue(result, row, fieldIndexes, k));
    }
    static const QList<QDResult_FieldDescription> &desiredFieldDescriptions() { return Fields(); }

    QVariantList values;
};

template<class Result> QList<QVariantList> valuesOf(const QDResultList &results)
{
    QList<QVariantList> rows;
    for (const std::shared_ptr<QDResult> &result : results)
        rows.append(static_cast<const Result &>(*result).values);
    return rows;
}

// A receiver that records each delivery (resultsChanged) with the query's
// stored state; a query is handed to it with
// query->addListener(&listener, &RecordingListener::queryDidUpdate).
class RecordingListener : public QObject
{
public:
    struct Call
    {
        QDQuery *query;
        std::optional<QDResultList> results;
        QDError error;
        bool pending;
        bool onMainThread;
    };

    void queryDidUpdate(const std::shared_ptr<QDQuery> &query)
    {
        calls.push_back(Call {query.get(), query->results(), query->error(), query->pending(),
                              QThread::currentThread() == QCoreApplication::instance()->thread()});
        if (onCall)
            onCall(query);
    }
    size_t callsFor(const QDQuery *query) const
    {
        size_t n = 0;
        for (const Call &call : calls)
            n += call.query == query ? 1 : 0;
        return n;
    }

    std::vector<Call> calls;
    std::function<void(const std::shared_ptr<QDQuery> &)> onCall;
};

inline std::shared_ptr<QDQuery> makeQuery(QDQueryManager &manager, const QString &sql,
                                          const QSet<QString> &tables, const QDResultClass &resultClass)
{
    std::shared_ptr<QDQuery> query = QDQuery::create();
    query->setManager(&manager);
    query->setSqlWithTokens(sql);
    query->setAffectedByTableNames(tables);
    query->setResultObjectClass(&resultClass);
    return query;
}

// A trigger that notifies the channel named after the table on every write,
// as the practice schema's triggers do.
inline QString notifyingTableSQL(const QString &table, const QString &columns)
{
    return QStringLiteral(
               "CREATE TABLE %1 (%2);"
               "CREATE OR REPLACE FUNCTION test_notify_table() RETURNS trigger LANGUAGE plpgsql AS "
               "$$ BEGIN PERFORM pg_notify(TG_TABLE_NAME, ''); RETURN NULL; END $$;"
               "CREATE TRIGGER %1_notify AFTER INSERT OR UPDATE OR DELETE ON %1 "
               "FOR EACH STATEMENT EXECUTE FUNCTION test_notify_table();")
        .arg(table, columns);
}

// Runs SQL on a libpq connection of its own, as another workstation would.
inline bool run(PGconn *connection, const QString &sql)
{
    PGresult *result = PQexec(connection, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

inline QString scalar(PGconn *connection, const QString &sql)
{
    PGresult *result = PQexec(connection, sql.toUtf8().constData());
    QString value;
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0 && !PQgetisnull(result, 0, 0))
        value = QString::fromUtf8(PQgetvalue(result, 0, 0));
    PQclear(result);
    return value;
}

} // namespace EngineTest
