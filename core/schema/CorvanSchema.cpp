/*
 * Creates or upgrades the database schema by running lists of SQL steps over a libpq connection,
 * and computes a digest of the install list. install() and upgrade() differ in the work function
 * they hand to runInTransaction(), which checks the connection, opens the scope, runs the work and
 * commits. The first failure stops the work and travels back as a QDError.
 */
#include "schema/CorvanSchema.h"

#include "database/QDTransactionScope.h"
#include "schema/SchemaSteps.h"
#include "support/QDError.h"

#include <QCryptographicHash>

#include <libpq-fe.h>

#include <memory>

const QString CorvanSchema::ErrorDomain = QStringLiteral("CorvanSchema");

namespace {

struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

QString serverMessage(PGconn *connection, const PGresult *result)
{
    // libpq returns a null result when it runs out of memory or cannot send the command; the
    // reason is then found on the connection. The trim removes the newline that libpq messages end
    // with.
    const char *message = result ? PQresultErrorMessage(result) : nullptr;
    if (!message || !*message)
        message = PQerrorMessage(connection);
    return QString::fromUtf8(message).trimmed();
}

bool succeeded(const PGresult *result)
{
    // PQresultStatus reports a null result as a fatal error, so callers need no null check of
    // their own.
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

bool run(PGconn *connection, const char *sql, const QString &what, QDError *error)
{
    Result result(PQexec(connection, sql));
    if (succeeded(result.get()))
        return true;
    return QDError::fail(error, CorvanSchema::ErrorDomain, CorvanSchema::StepFailed,
                         QStringLiteral("%1 failed: %2").arg(what, serverMessage(connection, result.get())));
}

bool runSteps(PGconn *connection, QDError *error)
{
    for (const SchemaStep &step : schemaSteps()) {
        if (!run(connection, step.sql, QStringLiteral("schema step %1").arg(QLatin1String(step.name)), error))
            return false;
    }
    const QByteArray version = QByteArrayLiteral(CORVAN_VERSION);
    // The array points into version, which must stay alive until PQexecParams returns. As a
    // parameter the version needs no quoting in the SQL.
    const char *values[] = {version.constData()};
    Result result(PQexecParams(connection, "UPDATE practice_data SET server_version = $1", 1, nullptr, values,
                               nullptr, nullptr, 0));
    if (succeeded(result.get()))
        return true;
    return QDError::fail(error, CorvanSchema::ErrorDomain, CorvanSchema::StepFailed,
                         QStringLiteral("recording the server version failed: %1")
                             .arg(serverMessage(connection, result.get())));
}

bool runUpgradeSteps(PGconn *connection, QDError *error)
{
    for (const SchemaStep &step : schemaUpgradeSteps()) {
        if (!run(connection, step.sql, QStringLiteral("upgrade step %1").arg(QLatin1String(step.name)),
                 error))
            return false;
    }
    return true;
}

bool runInTransaction(PGconn *connection, bool (*work)(PGconn *, QDError *), QDError *error)
{
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return QDError::fail(error, CorvanSchema::ErrorDomain, CorvanSchema::NotReady,
                             QStringLiteral("not connected to a database"));
    // Idle and inside a healthy transaction are accepted; an active command, a failed transaction
    // or an unknown state is refused before anything is sent.
    const PGTransactionStatusType state = PQtransactionStatus(connection);
    if (state != PQTRANS_IDLE && state != PQTRANS_INTRANS)
        return QDError::fail(error, CorvanSchema::ErrorDomain, CorvanSchema::NotReady,
                             QStringLiteral("the connection is busy or in a failed transaction"));
    // A transaction of its own, or a savepoint of the caller's: a failure
    // undoes all of the work and leaves the caller's transaction usable.
    QDTransactionScope scope(connection);
    if (!scope.isActive())
        return QDError::fail(error, CorvanSchema::ErrorDomain, CorvanSchema::StepFailed,
                             scope.beginError().description());
    const bool ownTransaction = scope.ownsTransaction();
    // The tables belong in public whatever the user's search path says.
    if (ownTransaction && !run(connection, "SET LOCAL search_path TO public", QStringLiteral("SET"), error))
        return false;
    // Returning without a commit leaves the undoing to scope's destructor.
    if (!work(connection, error))
        return false;

    QDError commitError;
    if (scope.commit(&commitError))
        return true;
    // Failing to release a savepoint counts as a failed step, since the caller's transaction has
    // yet to be committed.
    return QDError::fail(error, CorvanSchema::ErrorDomain,
                         ownTransaction ? CorvanSchema::CommitFailed : CorvanSchema::StepFailed,
                         QStringLiteral("the schema was not committed: %1").arg(commitError.description()));
}

} // namespace

bool CorvanSchema::install(PGconn *connection, QDError *error)
{
    return runInTransaction(connection, runSteps, error);
}

bool CorvanSchema::upgrade(PGconn *connection, QDError *error)
{
    return runInTransaction(connection, runUpgradeSteps, error);
}

QByteArray CorvanSchema::digest()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const SchemaStep &step : schemaSteps()) {
        hash.addData(QByteArrayView(step.name));
        // The NUL marks where a name or a statement ends: without it "ab" + "c" and "a" + "bc"
        // would hash alike. The length is given because the view would otherwise stop at the NUL
        // and be empty.
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(QByteArrayView(step.sql));
        hash.addData(QByteArrayView("\0", 1));
    }
    // A new version changes the digest even when the steps are the same. The result is 32 raw
    // bytes, not hex text.
    hash.addData(QByteArrayView(CORVAN_VERSION));
    return hash.result();
}
