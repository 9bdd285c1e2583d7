#include "BlobUnlinkLock.h"

#include "database/QDSession.h"

#include <libpq-fe.h>

namespace {

// SQLSTATE of a lock wait that ran out (lock_not_available).
constexpr char LockNotAvailable[] = "55P03";

} // namespace

BlobUnlinkLock::BlobUnlinkLock(std::unique_ptr<QDSession> session, int waitSeconds)
    : m_session(std::move(session))
{
    if (!m_session || !m_session->connected())
        return;
    // The transaction stays idle while the backup works: the database's
    // limit for idle transactions is not for this session.
    if (!m_session->executeQuerySQL(QStringLiteral("SET idle_in_transaction_session_timeout = 0")).succeeded()
        || !m_session->executeQuerySQL(QStringLiteral("BEGIN")).succeeded())
        return;
    m_session->executeQuerySQL(QStringLiteral("SET LOCAL lock_timeout = '%1s'").arg(qMax(1, waitSeconds)));
    const QDSession_Result result = m_session->executeQuerySQL(
        QStringLiteral("LOCK TABLE corvan_internal.blob_unlink_gate IN EXCLUSIVE MODE"));
    m_held = result.succeeded();
    if (!m_held) {
        const char *state =
            result.pgResult() ? PQresultErrorField(result.pgResult(), PG_DIAG_SQLSTATE) : nullptr;
        m_timedOut = state && qstrcmp(state, LockNotAvailable) == 0;
        m_session->executeQuerySQL(QStringLiteral("ROLLBACK"));
    }
}

BlobUnlinkLock::~BlobUnlinkLock()
{
    release();
}

bool BlobUnlinkLock::release()
{
    if (!m_held)
        return false;
    m_held = false;
    if (!m_session || !m_session->connected())
        return false;
    return m_session->executeQuerySQL(QStringLiteral("COMMIT")).succeeded();
}
