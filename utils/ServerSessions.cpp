#include "ServerSessions.h"

#include "UtilityEnvironment.h"

#include "database/QDSession.h"
#include "services/RunCommand.h"
#include "support/TypeOid.h"

#include <libpq-fe.h>

#include <chrono>
#include <thread>

namespace {

std::unique_ptr<QDSession> mainSession;
std::unique_ptr<QDSession> utilitySession;

QString socketHost()
{
    return SocketDirectoryPath() + QLatin1Char(':') + QString::number(CurrentServerPort());
}

bool runOn(QDSession *session, const QString &sql)
{
    if (!session || !session->connected())
        return false;
    return session->executeQuerySQL(sql).succeeded();
}

QDSession_ParamObjectValue textParameter(const QString &text)
{
    return QDSession_ParamObjectValue(text, TypeOid::Text);
}

} // namespace

std::unique_ptr<QDSession> OpenDatabaseSession(const QString &databaseName)
{
    auto session = std::make_unique<QDSession>();
    if (session->startConnectionToHost(socketHost(), databaseName, QLatin1String(DatabaseRoleName),
                                       QString())) {
        // The session ends a slow attempt by its own deadline.
        while (session->continuePollingConnection())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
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
    if (mainSession)
        mainSession->abortConnection();
    mainSession.reset();
}

bool OpenUtilitySession()
{
    if (utilitySession && utilitySession->connected())
        return true;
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
    const QByteArray host = SocketDirectoryPath().toUtf8();
    const QByteArray port = QByteArray::number(CurrentServerPort());
    const char *keywords[] = {"host", "port", "dbname", "user", "connect_timeout", nullptr};
    const char *values[] = {host.constData(), port.constData(), "postgres", DatabaseRoleName, "10", nullptr};
    return PQpingParams(keywords, values, 0) == PQPING_OK;
}

bool CorvanCommand(const QString &sql)
{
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

bool lockBlobTable(QDSession *session, int waitSeconds)
{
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

} // namespace

bool LockBlobTableEndingStaffHolders(QDSession *session, int waitSeconds, int *endedSessions)
{
    if (endedSessions)
        *endedSessions = 0;
    if (lockBlobTable(session, waitSeconds))
        return true;
    // Every lock but a reader's keeps EXCLUSIVE mode out. The server's own
    // superusers (this utility among them) are never ended.
    const QVariant ended = SingleValueForQuery(
        session, QStringLiteral("SELECT count(*) FILTER (WHERE pg_catalog.pg_terminate_backend(h.pid, 10000))"
                                " FROM (SELECT DISTINCT l.pid FROM pg_catalog.pg_locks l"
                                " JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid"
                                " JOIN pg_catalog.pg_roles r ON r.oid = a.usesysid"
                                " WHERE l.locktype = 'relation' AND l.granted"
                                " AND l.database = (SELECT oid FROM pg_catalog.pg_database"
                                "                   WHERE datname = pg_catalog.current_database())"
                                " AND l.relation = 'public.blob'::regclass"
                                " AND l.mode <> 'AccessShareLock'"
                                " AND l.pid <> pg_catalog.pg_backend_pid() AND NOT r.rolsuper) h"));
    if (endedSessions)
        *endedSessions = ended.toInt();
    return ended.toInt() > 0 && lockBlobTable(session, waitSeconds);
}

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

QString DataDirectoryFromServer()
{
    return SingleValueForQuery(QStringLiteral("SHOW data_directory")).toString();
}
