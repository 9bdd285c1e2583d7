#pragma once

class BlobManager;
class QDateTime;
class QUrl;

// The blob manager's delegate (the login manager): a QObject that also
// derives from this class, held weakly. Web blob handles report to it, on the
// main thread, the date a web server gave in its reply, so that the
// computer's clock can be checked against it.
class BlobManagerDelegate
{
public:
    virtual void blobManager(BlobManager *blobManager, const QDateTime &didReceiveURLResponseWithDate,
                             const QUrl &fromURL) = 0;

protected:
    ~BlobManagerDelegate() = default;
};
