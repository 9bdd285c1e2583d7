#pragma once

class QDSession;

// The session-level advisory lock 1001. The server's functions that unlink
// blob files take it before they do, so while a backup holds it no blob file
// disappears between the copy of the blob table and the copy of the files.
// The lock lives as long as the object (or until release()), and always ends
// with the session.
class BlobUnlinkLock
{
public:
    static constexpr int AdvisoryLockKey = 1001;

    // Waits for the lock on the session; held() tells whether it was taken.
    explicit BlobUnlinkLock(QDSession *session);
    ~BlobUnlinkLock();
    BlobUnlinkLock(const BlobUnlinkLock &) = delete;
    BlobUnlinkLock &operator=(const BlobUnlinkLock &) = delete;

    bool held() const { return m_held; }
    // Gives the lock back; true when it was held and the server released it.
    bool release();

private:
    QDSession *m_session;
    bool m_held = false;
};
