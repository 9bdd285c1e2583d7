#include "access/CorvanQueries.h"

#include "database/QDQuery.h"
#include "database/QDSession_Result.h"
#include "support/QDError.h"

#include <QThread>

#include <libpq-fe.h>

#include <algorithm>

CorvanQueries::CorvanQueries(QObject *parent)
    : QDQueryManager(parent)
{ }

CorvanQueries::~CorvanQueries() = default;

CorvanQueries &CorvanQueries::sharedInstance()
{
    static CorvanQueries instance;
    return instance;
}

QDSession *CorvanQueries::rowSession(QDError *error) const
{
    QDSession *mainSession = session();
    if (!mainSession) {
        QDError::fail(error, ErrorDomain, NotConnected,
                      QStringLiteral("not connected to a practice database"));
        return nullptr;
    }
    // The main session takes no lock: a statement from another thread would
    // interleave with the main thread's on one connection.
    if (QThread::currentThread() != thread()) {
        qWarning("CorvanQueries: a row operation off the main thread was refused");
        QDError::fail(error, ErrorDomain, WrongThread,
                      QStringLiteral("row operations run on the thread of their connection"));
        return nullptr;
    }
    return mainSession;
}

QDResultList CorvanQueries::storedRows(QDSession_Result &result, const QDResultClass &resultClass,
                                       QDError *error)
{
    if (!result.succeeded()) {
        QDError::fail(error, ErrorDomain, StatementFailed, result.errorMessage().trimmed());
        return {};
    }
    QDResultList rows = resultObjectsForSessionResult(result, resultClass);
    if (rows.isEmpty())
        QDError::fail(error, ErrorDomain, RowChanged,
                      QStringLiteral("the row was changed or deleted since it was read"));
    return rows;
}

bool CorvanQueries::deleteRowWithTableName(const QString &tableName,
                                           const QDSessionColumnValues &columnObjectValues, QDError *error)
{
    QDSession *mainSession = rowSession(error);
    if (!mainSession)
        return false;
    // A record without any value matches no row in particular; no statement
    // is made of it.
    const bool anyValue =
        std::any_of(columnObjectValues.cbegin(), columnObjectValues.cend(),
                    [](const QDSession_ParamObjectValue &value) { return !value.isNull(); });
    const bool deleted = anyValue && mainSession->deleteRowWithTableName(tableName, columnObjectValues);
    PGconn *connection = mainSession->connection();
    if (!deleted && anyValue && PQstatus(connection) != CONNECTION_OK) {
        // Not a question of the row: the connection is gone, in libpq's words.
        QDError::fail(error, ErrorDomain, StatementFailed,
                      QString::fromUtf8(PQerrorMessage(connection)).trimmed());
        return false;
    }
    if (!deleted)
        QDError::fail(error, ErrorDomain, NotDeleted,
                      anyValue ? QStringLiteral("no single row of %1 held the values").arg(tableName)
                               : QStringLiteral("a record without values matches no row"));
    return deleted;
}

std::shared_ptr<QDQuery> CorvanQueries::allRowsQuery(const QString &sql, const QString &tableName,
                                                     const QDResultClass &resultClass,
                                                     const QString &restrictedSql)
{
    std::shared_ptr<QDQuery> query = QDQuery::create();
    query->setManager(this);
    query->setSqlWithTokens(sql);
    query->setResultObjectClass(&resultClass);
    query->setAffectedByTableNames({tableName});
    if (!restrictedSql.isEmpty())
        query->setRowKey(QDQueryRowKey {tableName, QStringLiteral("row_id"), restrictedSql, true});
    return query;
}
