#pragma once

#include <QVariant>

#include <memory>

class Blob;

// The listener side of a blob handle. A listener is a QObject that also
// derives from this class; a handle holds its one listener weakly and tells
// it, on the main thread, after every transfer step, when the transfer ends
// or is abandoned, when an image of the blob is ready and when its cached
// file has disappeared. userInfo is what the listener gave with addListener.
class BlobListener
{
public:
    virtual void blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &userInfo) = 0;

protected:
    ~BlobListener() = default;
};
