// Transfers on the caller's thread with the caller's session, for exports,
// printouts and imports that wait for their blob.

#include "blobs/BlobManager.h"

#include "blobs/BlobItems.h"
#include "blobs/BlobTransferOperation.h"
#include "support/QDError.h"

#include <QDateTime>

namespace {

const QString ErrorDomain = QStringLiteral("BlobManager");

// Prefers the operation's own error, which names the step that failed; the fallback serves only
// when the operation ended without one.
bool failWith(QDError *error, const BlobTransferOperation &operation, const QString &fallback)
{
    if (!operation.error().isNull())
        return QDError::fail(error, operation.error());
    return QDError::fail(error, ErrorDomain, 1, fallback);
}

} // namespace

// Returns the cached copy's URL, or an empty URL with the error set. A missing blob is downloaded
// to its end inside this call, so the caller's session is busy until it returns.
QUrl BlobManager::cachedURLForBlobIDDownloadingIfNeeded(qint32 blobID, QDSession *session, QDError *error)
{
    // Zero and negative IDs stand for no blob and are refused before the session is used.
    if (blobID <= 0) {
        QDError::fail(error, ErrorDomain, 1, QStringLiteral("no blob"));
        return {};
    }
    if (cachedURLForBlobID(blobID).isEmpty()) {
        const QString transferDirectory = transferDirectoryPath();
        if (transferDirectory.isEmpty()) {
            QDError::fail(error, ErrorDomain, 1, QStringLiteral("the cache is not configured"));
            return {};
        }
        // Not resumable, so the transfer folder gets a name of its own and a failed download
        // leaves no partial file behind.
        const std::shared_ptr<BlobTransferOperation> operation =
            BlobTransferOperation::downloadOperationWithBlobID(blobID, false);
        // Must come before the run: without a transfer folder the operation fails at its start.
        operation->setTransferSubdirectoryPathWithTransferDirectoryPath(transferDirectory);
        operation->runWithSession(session);
        if (!operation->finished()) {
            failWith(error, *operation, QStringLiteral("blob %1 was not downloaded").arg(blobID));
            return {};
        }
        // Finished means that the bytes arrived and matched their MD5. If the cache does not take
        // them, the abort removes the transfer folder, which a finished operation otherwise leaves
        // on disk.
        if (!moveBlobTransferOperationIntoCache(operation.get())) {
            operation->abortWithSession(session);
            QDError::fail(error, ErrorDomain, 1,
                          QStringLiteral("blob %1 did not enter the cache").arg(blobID));
            return {};
        }
    }
    // Asked again after a download, so that the URL is the cache's own and not one in the transfer
    // folder.
    const QUrl cached = cachedURLForBlobID(blobID);
    if (cached.isEmpty())
        QDError::fail(error, ErrorDomain, 1, QStringLiteral("blob %1 is not in the cache").arg(blobID));
    return cached;
}

bool BlobManager::copyDataForBlobID(qint32 blobID, const QUrl &toURL, QDSession *session, QDError *error)
{
    if (blobID <= 0 || !toURL.isLocalFile())
        return QDError::fail(error, ErrorDomain, 1, QStringLiteral("no blob or no local destination"));
    // On failure the callee has already set the error, so it is passed on untouched.
    const QUrl cached = cachedURLForBlobIDDownloadingIfNeeded(blobID, session, error);
    if (cached.isEmpty())
        return false;
    QString errorText;
    if (!BlobItems::copyItem(cached.toLocalFile(), toURL.toLocalFile(), &errorText))
        return QDError::fail(error, ErrorDomain, 1, errorText);
    return true;
}

// A non-empty url wins over orData, and the name and dates then come from the file itself. Returns
// the new blob's ID, or nullopt with the error set when the upload did not finish.
std::optional<qint32> BlobManager::createBlobWithURL(const QUrl &url, const QByteArray &orData,
                                                     const QString &fileName, const QDateTime &dateCreated,
                                                     const QDateTime &dateModified, QDSession *session,
                                                     QDError *error)
{
    const QString transferDirectory = transferDirectoryPath();
    if (transferDirectory.isEmpty()) {
        QDError::fail(error, ErrorDomain, 1, QStringLiteral("the cache is not configured"));
        return std::nullopt;
    }
    const std::shared_ptr<BlobTransferOperation> operation =
        BlobTransferOperation::uploadOperationWithURL(url, orData, fileName, dateCreated, dateModified);
    operation->setTransferSubdirectoryPathWithTransferDirectoryPath(transferDirectory);
    operation->runWithSession(session);
    if (!operation->finished()) {
        failWith(error, *operation, QStringLiteral("the upload did not finish"));
        return std::nullopt;
    }
    // The blob is stored; a cache that does not take it only costs a download.
    moveBlobTransferOperationIntoCache(operation.get());
    return operation->blobID();
}

std::optional<qint32> BlobManager::createBlobWithURL(const QUrl &url, QDSession *session, QDError *error)
{
    return createBlobWithURL(url, QByteArray(), QString(), QDateTime(), QDateTime(), session, error);
}

// The empty URL makes the operation take the bytes, name and dates given here.
std::optional<qint32> BlobManager::createBlobWithData(const QByteArray &data, const QString &fileName,
                                                      const QDateTime &dateCreated,
                                                      const QDateTime &dateModified, QDSession *session,
                                                      QDError *error)
{
    return createBlobWithURL(QUrl(), data, fileName, dateCreated, dateModified, session, error);
}
