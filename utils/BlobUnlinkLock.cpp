#include "BlobUnlinkLock.h"

#include "database/QDSession.h"

BlobUnlinkLock::BlobUnlinkLock(QDSession *session)
    : m_session(session)
{
    if (!m_session || !m_session->connected())
        return;
    // pg_advisory_lock answers an empty value (void) once it holds the lock.
    const QDSession_Result result =
        m_session->executeQuerySQL(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(AdvisoryLockKey));
    m_held = result.succeeded() && result.rowCount() == 1;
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
    return m_session
        ->objectValueFromExecutingSimpleQuerySQL(
            QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(AdvisoryLockKey))
        .toBool();
}
