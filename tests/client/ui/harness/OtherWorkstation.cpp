/*
 * Runs SQL synchronously over a libpq connection of its own, which both calls check for before
 * using. Each call frees its PGresult once the text it needs has been copied into a QString.
 */
#include "OtherWorkstation.h"

OtherWorkstation::OtherWorkstation(const CorvanTest::TestDatabase &database)
    : m_connection(database.connect(&m_errorMessage))
{ }

bool OtherWorkstation::exec(const QString &sql, QString *error)
{
    if (!m_connection) {
        if (error)
            *error = m_errorMessage;
        return false;
    }
    PGresult *result = PQexec(m_connection.get(), sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    // Statements without rows end in the first status, queries in the second. For several
    // statements PQexec returns the last result, or the one that failed.
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok && error)
        *error = QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
    return ok;
}

QString OtherWorkstation::scalar(const QString &sql)
{
    if (!m_connection)
        return {};
    PGresult *result = PQexec(m_connection.get(), sql.toUtf8().constData());
    QString value;
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0 && PQnfields(result) > 0)
        value = QString::fromUtf8(PQgetvalue(result, 0, 0));
    PQclear(result);
    return value;
}
