// Transactions, commands and database roles on the main session.

#include "database/QDQueryManager.h"
#include "database/QDSession.h"
#include "database/QDSession_Result.h"
#include "database/QDSqlEscaping.h"

#include <libpq-fe.h>

// Forwards transaction calls to the main session and builds the SQL for database roles. Names and
// literals are quoted by escapedText, because PostgreSQL takes no bound parameters in such
// statements, and the finished text runs through executeCommandSQL, which reduces the server's
// answer to a bool. Without a main session, the bool methods here return false.
QString QDQueryManager::escapedText(const QString &text, bool identifier) const
{
    return QDEscapedSqlText(m_session ? m_session->connection() : nullptr, text, identifier);
}

// The main session listens on no channel: the changes these statements
// commit reach the live queries as notifications of the background
// session, which alone listens, like those of any other workstation.

bool QDQueryManager::beginTransaction()
{
    return m_session && m_session->beginTransaction();
}

bool QDQueryManager::commitTransaction()
{
    return m_session && m_session->commitTransaction();
}

bool QDQueryManager::rollbackTransaction()
{
    return m_session && m_session->rollbackTransaction();
}

bool QDQueryManager::transactionInProgress() const
{
    return m_session && m_session->transactionInProgress();
}

bool QDQueryManager::executeCommandSQL(const QString &sql,
                                       const QList<QDSession_ParamObjectValue> &paramObjectValues)
{
    if (!m_session)
        return false;
    QDSession_Result result = m_session->executeQuerySQL(sql, paramObjectValues);
    // A statement that returns rows ends as PGRES_TUPLES_OK, so a SELECT passed here reports false
    // although it ran. The status is read before the result is cleared.
    const bool ok = result.resultStatus() == PGRES_COMMAND_OK;
    result.clearPgResult();
    checkForLostConnection(m_session);
    return ok;
}

bool QDQueryManager::createOrAlter(const QString &verb, const QString &user, const QString &password)
{
    if (user.isEmpty() || password.isEmpty() || !m_session || !m_session->connection())
        return false;
    // The verb goes into the SQL unquoted, so these two exact, case-sensitive words are the only
    // ones let through.
    if (verb != QLatin1String("CREATE") && verb != QLatin1String("ALTER"))
        return false;
    PGconn *connection = m_session->connection();
    // Only a SCRAM verifier made here reaches the server; the password itself
    // never leaves this function.
    char *verifier = PQencryptPasswordConn(connection, password.toUtf8().constData(),
                                           user.toUtf8().constData(), "scram-sha-256");
    if (!verifier)
        return false;
    const QString literal = escapedText(QString::fromUtf8(verifier), false);
    // libpq allocated the verifier, so PQfreemem must release it; literal already holds its own
    // copy, and freeing here covers the early return below.
    PQfreemem(verifier);
    const QString name = escapedText(user, true);
    if (literal.isEmpty() || name.isEmpty())
        return false;
    // One arg call with three values substitutes in a single pass, so a user name containing %3 is
    // kept as it is.
    return executeCommandSQL(
        QStringLiteral("%1 USER %2 WITH ENCRYPTED PASSWORD %3").arg(verb, name, literal));
}

bool QDQueryManager::createUser(const QString &user, const QString &password)
{
    return createOrAlter(QStringLiteral("CREATE"), user, password);
}

bool QDQueryManager::alterUser(const QString &user, const QString &password)
{
    return createOrAlter(QStringLiteral("ALTER"), user, password);
}

// The role applies to every later statement of the main session until resetUser; the background
// session keeps its own.
bool QDQueryManager::switchToUser(const QString &role)
{
    if (role.isEmpty() || !m_session || !m_session->connection())
        return false;
    const QString name = escapedText(role, true);
    return !name.isEmpty() && executeCommandSQL(QStringLiteral("SET ROLE %1").arg(name));
}

bool QDQueryManager::resetUser()
{
    return executeCommandSQL(QStringLiteral("RESET ROLE"));
}

// The user becomes a member of the role; swapped arguments would still form a valid statement.
bool QDQueryManager::grantRole(const QString &role, const QString &user)
{
    if (role.isEmpty() || user.isEmpty() || !m_session || !m_session->connection())
        return false;
    const QString roleName = escapedText(role, true);
    const QString userName = escapedText(user, true);
    return !roleName.isEmpty() && !userName.isEmpty()
           && executeCommandSQL(QStringLiteral("GRANT %1 TO %2").arg(roleName, userName));
}
