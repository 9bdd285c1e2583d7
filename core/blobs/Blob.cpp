/*
 * Carries the state of one blob and passes requests on to its manager, skipping that step when the
 * manager is gone. Fetching and image requests hand over a shared pointer, so the handle must be
 * owned by one. The manager writes results back through the setters, which signal changes, and
 * then calls notifyListener.
 */
#include "blobs/Blob.h"

#include "blobs/BlobListener.h"
#include "blobs/BlobManager.h"

Blob::Blob(BlobManager *blobManager)
    : m_blobManager(blobManager)
{ }

Blob::~Blob()
{
    // The weak references to this handle have expired by now, so the manager gets its address as a
    // key.
    if (BlobManager *manager = m_blobManager.data())
        manager->removeBlob(this);
}

BlobManager *Blob::blobManager() const
{
    return m_blobManager.data();
}

void Blob::setBlobManager(BlobManager *blobManager)
{
    m_blobManager = blobManager;
}

void Blob::addListener(QObject *listener, const QVariant &userInfo)
{
    setListener(listener);
    m_userInfo = userInfo;
}

void Blob::setListener(QObject *listener)
{
    m_listener = listener;
    // The manager keeps its own index of listeners and has to learn of each change.
    if (BlobManager *manager = m_blobManager.data())
        manager->listenerOfBlobChanged(this, listener);
}

void Blob::startFetchingData()
{
    if (BlobManager *manager = m_blobManager.data())
        manager->startFetchingDataForBlob(shared_from_this());
}

void Blob::startGeneratingImage()
{
    // Without a cached file the wish is only noted; once a download reports the blob loaded, the
    // manager calls here again and this branch is taken.
    if (!cachedURL().isEmpty()) {
        if (m_didStartGeneratingImage)
            return;
        if (BlobManager *manager = m_blobManager.data())
            manager->startGeneratingImageForBlob(shared_from_this());
        return;
    }
    m_startGeneratingImageAfterFetchingData = true;
    startFetchingData();
}

void Blob::abort()
{
    if (m_status == BlobStatusAborted)
        return;
    setStatus(BlobStatusAborted);
    if (BlobManager *manager = m_blobManager.data())
        manager->abortBlob(this);
}

QUrl Blob::cachedURL()
{
    if (m_status != BlobStatusLoaded)
        return QUrl();
    BlobManager *manager = m_blobManager.data();
    if (!manager)
        return QUrl();
    const QUrl url = manager->cachedURLForBlobID(m_blobID);
    // The status says loaded but the manager knows no file, so it is asked to check the blob's
    // cached file.
    if (url.isEmpty())
        manager->verifyCachedURLForBlobID(m_blobID);
    return url;
}

QString Blob::description() const
{
    const QObject *listener = m_listener.data();
    // The last three texts are replaced in one arg call, so a file name such as "50%6" is not
    // itself taken for a placeholder.
    return QStringLiteral("<%1: 0x%2 blobID=%3 status=%4 fileName=%5 listener=%6>")
        .arg(QLatin1String(metaObject()->className()))
        .arg(quintptr(this), 0, 16)
        .arg(m_blobID)
        .arg(statusString(), m_fileName,
             listener ? QStringLiteral("0x%1").arg(quintptr(listener), 0, 16) : QStringLiteral("(null)"));
}

void Blob::notifyListener()
{
    // The cast gives null for a listener that is gone or is no BlobListener, and nobody is told.
    if (auto *listener = dynamic_cast<BlobListener *>(m_listener.data()))
        listener->blobDidUpdate(shared_from_this(), m_userInfo);
}

QString Blob::statusString() const
{
    return statusString(m_status);
}

QString Blob::statusString(int status)
{
    switch (status) {
    case BlobStatusUnknown:
        return QStringLiteral("Unknown");
    case BlobStatusUploading:
        return QStringLiteral("Uploading");
    case BlobStatusDownloading:
        return QStringLiteral("Downloading");
    case BlobStatusLoaded:
        return QStringLiteral("Loaded");
    case BlobStatusAborted:
        return QStringLiteral("Aborted");
    default:
        return QString();
    }
}

void Blob::setStatus(int status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void Blob::setTotalBytes(qint64 totalBytes)
{
    if (m_totalBytes == totalBytes)
        return;
    m_totalBytes = totalBytes;
    emit totalBytesChanged();
}

void Blob::setTransferredBytes(qint64 transferredBytes)
{
    if (m_transferredBytes == transferredBytes)
        return;
    m_transferredBytes = transferredBytes;
    emit transferredBytesChanged();
}

void Blob::setFileName(const QString &fileName)
{
    if (m_fileName == fileName)
        return;
    m_fileName = fileName;
    emit fileNameChanged();
}

void Blob::setBlobID(qint32 blobID)
{
    if (m_blobID == blobID)
        return;
    m_blobID = blobID;
    emit blobIDChanged();
}

void Blob::setImage(const QImage &image)
{
    // No comparison is made, so setting an equal image emits again.
    m_image = image;
    emit imageChanged();
}
