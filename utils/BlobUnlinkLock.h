#pragma once

#include "UtilityEnvironment.h"

#include <memory>

class QDSession;

// The unlink gate (the table corvan_internal.blob_unlink_gate) in exclusive
// mode. A transaction that unlinks blob files takes it in share mode while
// it commits (and keeps its files when it cannot), so while a backup holds
// it no blob file disappears between the copy of the blob table and the copy
// of the files. Only the database's owner can lock that table, and a staff
// transaction holds its share only for the moment of its commit, so no staff
// login can keep a backup from taking it; the wait is bounded anyway.
//
// The lock is held by a transaction of a session of its own, which the
// object owns, so the main session's transactions (the blob table's lock
// until the dump is complete) begin and end independently. It lives as long
// as the object (or until release()), and always ends with the session.
class BlobUnlinkLock
{
public:
    // Waits for the gate on the session, at most waitSeconds; held() tells
    // whether it was taken, timedOut() whether the wait ran out.
    explicit BlobUnlinkLock(std::unique_ptr<QDSession> session, int waitSeconds = DefaultLockWaitSeconds);
    ~BlobUnlinkLock();
    BlobUnlinkLock(const BlobUnlinkLock &) = delete;
    BlobUnlinkLock &operator=(const BlobUnlinkLock &) = delete;

    bool held() const { return m_held; }
    bool timedOut() const { return m_timedOut; }
    // Gives the gate back; true when it was held and the server released it.
    bool release();

private:
    std::unique_ptr<QDSession> m_session;
    bool m_held = false;
    bool m_timedOut = false;
};
