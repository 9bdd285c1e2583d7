#include "schema/CorvanSchema.h"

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
    const char *message = result ? PQresultErrorMessage(result) : nullptr;
    if (!message || !*message)
        message = PQerrorMessage(connection);
    return QString::fromUtf8(message).trimmed();
}

bool succeeded(const PGresult *result)
{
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
    const char *values[] = {version.constData()};
    Result result(PQexecParams(connection, "UPDATE practice_data SET server_version = $1", 1, nullptr, values,
                               nullptr, nullptr, 0));
    if (succeeded(result.get()))
        return true;
    return QDError::fail(error, CorvanSchema::ErrorDomain, CorvanSchema::StepFailed,
                         QStringLiteral("recording the server version failed: %1")
                             .arg(serverMessage(connection, result.get())));
}

} // namespace

bool CorvanSchema::install(PGconn *connection, QDError *error)
{
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return QDError::fail(error, ErrorDomain, NotReady, QStringLiteral("not connected to a database"));
    const PGTransactionStatusType state = PQtransactionStatus(connection);
    if (state != PQTRANS_IDLE && state != PQTRANS_INTRANS)
        return QDError::fail(error, ErrorDomain, NotReady,
                             QStringLiteral("the connection is busy or in a failed transaction"));
    const bool ownTransaction = state == PQTRANS_IDLE;

    if (ownTransaction) {
        // The tables belong in public whatever the user's search path says.
        if (!run(connection, "BEGIN; SET LOCAL search_path TO public", QStringLiteral("BEGIN"), error))
            return false;
    } else if (!run(connection, "SAVEPOINT corvan_schema_install", QStringLiteral("SAVEPOINT"), error)) {
        return false;
    }

    if (!runSteps(connection, error)) {
        run(connection,
            ownTransaction ? "ROLLBACK"
                           : "ROLLBACK TO SAVEPOINT corvan_schema_install; "
                             "RELEASE SAVEPOINT corvan_schema_install",
            QString(), nullptr);
        return false;
    }

    if (!ownTransaction)
        return run(connection, "RELEASE SAVEPOINT corvan_schema_install", QStringLiteral("RELEASE"), error);

    // The server answers COMMIT of a failed transaction with a rollback; only
    // the command tag tells the two apart.
    Result result(PQexec(connection, "COMMIT"));
    if (PQresultStatus(result.get()) == PGRES_COMMAND_OK && qstrcmp(PQcmdStatus(result.get()), "COMMIT") == 0)
        return true;
    return QDError::fail(
        error, ErrorDomain, CommitFailed,
        QStringLiteral("the schema was not committed: %1").arg(serverMessage(connection, result.get())));
}

QByteArray CorvanSchema::digest()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const SchemaStep &step : schemaSteps()) {
        hash.addData(QByteArrayView(step.name));
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(QByteArrayView(step.sql));
        hash.addData(QByteArrayView("\0", 1));
    }
    hash.addData(QByteArrayView(CORVAN_VERSION));
    return hash.result();
}
