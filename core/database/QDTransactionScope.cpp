/*
 * Runs several statements as one unit of work, deciding how from the connection's transaction
 * status: BEGIN when idle, SAVEPOINT inside an open transaction, nothing otherwise. The public
 * constructors lead to one private constructor that makes this choice and records it in m_mode.
 * commit() and rollback() act on that mode and set it to Inactive before sending their closing
 * command, so the destructor does not undo work that has already been ended. Commands go out
 * through run(), which uses the session where there is one.
 */
#include "database/QDTransactionScope.h"

#include "database/QDQueryManager.h"
#include "database/QDSession.h"
#include "database/QDSession_Result.h"

#include <QThread>

#include <libpq-fe.h>

#include <atomic>

namespace {

// Savepoint names only need to differ from those of the scopes around them;
// a number per process does that on every connection.
QByteArray nextSavepointName()
{
    static std::atomic<quint64> counter {0};
    // Letters, digits and underscores only, as in corvan_scope_1, so the name goes into the SQL
    // unquoted.
    return QByteArrayLiteral("corvan_scope_") + QByteArray::number(++counter);
}

QDSession *mainSessionOnItsThread(QDQueryManager &manager)
{
    // The main session takes no lock: statements from another thread would
    // interleave with the main thread's on one connection.
    return QThread::currentThread() == manager.thread() ? manager.session() : nullptr;
}

} // namespace

// On a thread other than the manager's, the null session leads to a null connection, and the scope
// stays inactive with a NotBegun error.
QDTransactionScope::QDTransactionScope(QDQueryManager &manager)
    : QDTransactionScope(mainSessionOnItsThread(manager))
{ }

QDTransactionScope::QDTransactionScope(QDQueryManager *manager)
    : QDTransactionScope(manager ? mainSessionOnItsThread(*manager) : nullptr)
{ }

QDTransactionScope::QDTransactionScope(QDSession *session)
    : QDTransactionScope(session, session ? session->connection() : nullptr)
{ }

QDTransactionScope::QDTransactionScope(PGconn *connection)
    : QDTransactionScope(nullptr, connection)
{ }

QDTransactionScope::QDTransactionScope(QDSession *session, PGconn *connection)
    : m_session(session)
    , m_connection(connection)
{
    if (!m_connection || PQstatus(m_connection) != CONNECTION_OK) {
        m_beginError = QDError(ErrorDomain, NotBegun, QStringLiteral("not connected to the database"));
        return;
    }
    switch (PQtransactionStatus(m_connection)) {
    case PQTRANS_IDLE: {
        const Reply reply = run(QByteArrayLiteral("BEGIN"));
        if (reply.ok)
            m_mode = Mode::Owner;
        else
            m_beginError =
                QDError(ErrorDomain, StatementFailed, QStringLiteral("BEGIN failed: ") + reply.message);
        break;
    }
    case PQTRANS_INTRANS: {
        const QByteArray name = nextSavepointName();
        const Reply reply = run(QByteArrayLiteral("SAVEPOINT ") + name);
        if (reply.ok) {
            m_mode = Mode::Savepoint;
            // Kept because RELEASE and ROLLBACK TO must name this same savepoint; it is set only
            // once the server has accepted it.
            m_savepoint = name;
        } else {
            m_beginError =
                QDError(ErrorDomain, StatementFailed, QStringLiteral("SAVEPOINT failed: ") + reply.message);
        }
        break;
    }
    case PQTRANS_INERROR:
        // Its owner rolls it back; a ROLLBACK from here would end it behind
        // the owner's back, and a BEGIN or SAVEPOINT would only be refused.
        m_beginError =
            QDError(ErrorDomain, NotBegun,
                    QStringLiteral("the transaction had already failed; its owner must roll it back"));
        break;
    // Covers a command still in progress and an unknown status; a new command cannot be sent in
    // either.
    default:
        m_beginError = QDError(ErrorDomain, NotBegun, QStringLiteral("the connection is busy"));
        break;
    }
}

QDTransactionScope::~QDTransactionScope()
{
    if (m_mode != Mode::Inactive)
        rollback();
}

bool QDTransactionScope::commit(QDError *error)
{
    const Mode mode = m_mode;
    if (mode == Mode::Inactive) {
        // A caller that checks only commit() still learns why the scope never began. A scope that
        // did begin has no such error and reports Ended on a second commit.
        if (!m_beginError.isNull())
            return QDError::fail(error, m_beginError);
        return fail(error, Ended, QStringLiteral("the scope had ended already"));
    }
    const int status = transactionStatus();
    // An idle connection here means the transaction was closed by other code, for example by a
    // COMMIT sent directly, so there is nothing left for this scope to end.
    if (status != PQTRANS_INTRANS && status != PQTRANS_INERROR) {
        m_mode = Mode::Inactive;
        if (PQstatus(m_connection) != CONNECTION_OK)
            return fail(error, ConnectionLost,
                        QStringLiteral("the connection to the database was lost; nothing was saved"));
        return fail(error, Ended, QStringLiteral("the transaction had ended before the scope"));
    }

    if (mode == Mode::Savepoint) {
        // The server refuses RELEASE in a failed transaction, so the work is rolled back instead.
        // rollback() has to run while m_mode is still Savepoint, since it sends nothing for an
        // inactive scope.
        if (status == PQTRANS_INERROR) {
            rollback();
            return fail(error, RolledBack,
                        QStringLiteral("a statement inside the scope had failed; its work was undone"));
        }
        m_mode = Mode::Inactive;
        const Reply reply = run(QByteArrayLiteral("RELEASE SAVEPOINT ") + m_savepoint);
        return reply.ok
               || fail(error, StatementFailed, QStringLiteral("RELEASE SAVEPOINT failed: ") + reply.message);
    }

    m_mode = Mode::Inactive;
    // The server answers COMMIT of a failed transaction with a rollback and
    // a success status; only the command tag tells the two apart.
    const Reply reply = run(QByteArrayLiteral("COMMIT"));
    // An owner whose transaction has failed also arrives here: its COMMIT succeeds with the tag
    // ROLLBACK, misses this test and is reported as RolledBack below.
    if (reply.ok && reply.tag == "COMMIT")
        return true;
    if (reply.ok)
        return fail(
            error, RolledBack,
            QStringLiteral("the server rolled the transaction back: a statement inside it had failed"));
    if (PQstatus(m_connection) != CONNECTION_OK)
        return fail(error, ConnectionLost,
                    QStringLiteral("the connection to the database was lost; nothing was saved"));
    // A refused COMMIT (a deferred check) ends the transaction too; anything
    // still open is rolled back rather than left to the next writer.
    const int after = transactionStatus();
    if (after == PQTRANS_INTRANS || after == PQTRANS_INERROR)
        run(QByteArrayLiteral("ROLLBACK"));
    return fail(error, StatementFailed, QStringLiteral("COMMIT failed: ") + reply.message);
}

void QDTransactionScope::rollback()
{
    const Mode mode = m_mode;
    // Cleared before anything is sent, so a second call, or the destructor after an explicit
    // rollback, finds the scope inactive and does nothing.
    m_mode = Mode::Inactive;
    const int status = transactionStatus();
    if (mode == Mode::Inactive || (status != PQTRANS_INTRANS && status != PQTRANS_INERROR))
        return;
    if (mode == Mode::Owner) {
        run(QByteArrayLiteral("ROLLBACK"));
        return;
    }
    // The order matters: ROLLBACK TO undoes the work and makes a failed transaction usable again
    // but keeps the savepoint, and only then will the server accept the RELEASE that removes it.
    run(QByteArrayLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
    run(QByteArrayLiteral("RELEASE SAVEPOINT ") + m_savepoint);
}

QDTransactionScope::Reply QDTransactionScope::run(const QByteArray &sql)
{
    Reply reply;
    auto read = [&reply](const PGresult *result) {
        // The commands sent here return no rows, so PGRES_COMMAND_OK is the one status that counts
        // as success.
        reply.ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
        if (result)
            reply.tag = QByteArray(PQcmdStatus(const_cast<PGresult *>(result)));
    };
    if (m_session) {
        QDSession_Result result = m_session->executeQuerySQL(QString::fromLatin1(sql));
        read(result.pgResult());
        if (!reply.ok)
            reply.message = result.pgResult() ? result.errorMessage()
                                              : QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
        return reply;
    }
    // This path owns the raw result and must clear it itself, after the tag and message have been
    // copied; on the session path QDSession_Result frees it.
    PGresult *result = PQexec(m_connection, sql.constData());
    read(result);
    if (!reply.ok) {
        // With no result, or one without a message, the reason is taken from the connection
        // instead.
        const char *message = result ? PQresultErrorMessage(result) : nullptr;
        reply.message =
            QString::fromUtf8(message && *message ? message : PQerrorMessage(m_connection)).trimmed();
    }
    PQclear(result);
    return reply;
}

int QDTransactionScope::transactionStatus() const
{
    // Without a connection the status is unknown, which commit() and rollback() treat as having no
    // open transaction.
    return m_connection ? int(PQtransactionStatus(m_connection)) : int(PQTRANS_UNKNOWN);
}

bool QDTransactionScope::fail(QDError *error, int code, const QString &description)
{
    return QDError::fail(error, ErrorDomain, code, description);
}
