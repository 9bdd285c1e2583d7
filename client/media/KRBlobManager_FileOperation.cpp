/*
 * Keeps the state of one transfer so that its users need no special cases: the three completion
 * and progress blocks can be called at any time, and the byte counts read 0 while no blob is
 * attached. The counts are not stored here but read from the current blob, whose change signals
 * are passed on as the operation's own. When a restart brings another blob, setFileBlob moves
 * those connections over and announces new values, so observers of the operation need not know
 * that the blob changed.
 */
#include "media/KRBlobManager_FileOperation.h"

#include "access/CorvanBlobResult.h"
#include "access/CorvanMetablobResult.h"
#include "access/CorvanPracticeDataResult.h"
#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "database/QDTypedQuery.h"
#include "media/KRBlobManager.h"
#include "media/MediaPreferences.h"
#include "support/Decimal.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uipreview/PreviewPanel.h"
#include "uistrings/CorvanStringAdditions.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

// --- KRBlobManager_FileOperation ---------------------------------------------

KRBlobManager_FileOperation::KRBlobManager_FileOperation()
{
    // Passing null runs the setters' replacement, so the blocks can be called before a caller has
    // set them.
    setProgressBlock(nullptr);
    setUploadCompletionBlock(nullptr);
    setDownloadCompletionBlock(nullptr);
}

KRBlobManager_FileOperation::~KRBlobManager_FileOperation() = default;

void KRBlobManager_FileOperation::setProgressBlock(ProgressBlock block)
{
    m_progressBlock = block ? std::move(block) : ProgressBlock([](const BlobTransferProgressReport &) {});
}

void KRBlobManager_FileOperation::setUploadCompletionBlock(UploadCompletionBlock block)
{
    m_uploadCompletionBlock =
        block ? std::move(block)
              : UploadCompletionBlock([](bool, const MediaRecord &, const MediaRecord &) {});
}

void KRBlobManager_FileOperation::setDownloadCompletionBlock(DownloadCompletionBlock block)
{
    m_downloadCompletionBlock =
        block ? std::move(block) : DownloadCompletionBlock([](const std::shared_ptr<Blob> &) {});
}

qint64 KRBlobManager_FileOperation::totalBytes() const
{
    return m_fileBlob ? m_fileBlob->totalBytes() : 0;
}

qint64 KRBlobManager_FileOperation::transferredBytes() const
{
    return m_fileBlob ? m_fileBlob->transferredBytes() : 0;
}

void KRBlobManager_FileOperation::setFileBlob(const std::shared_ptr<Blob> &blob)
{
    if (blob == m_fileBlob)
        return;
    // The old blob may live on in other hands; left connected, it would keep announcing counts
    // that no longer belong to this transfer.
    for (const QMetaObject::Connection &connection : std::as_const(m_blobConnections))
        disconnect(connection);
    m_blobConnections.clear();
    m_fileBlob = blob;
    if (blob) {
        m_blobConnections << connect(blob.get(), &Blob::totalBytesChanged, this,
                                     &KRBlobManager_FileOperation::totalBytesChanged);
        m_blobConnections << connect(blob.get(), &Blob::transferredBytesChanged, this,
                                     &KRBlobManager_FileOperation::transferredBytesChanged);
    }
    // Announced after the swap, so a slot that reads the counts already gets the new blob's.
    emit fileBlobChanged();
    emit totalBytesChanged();
    emit transferredBytesChanged();
}

void KRBlobManager_FileOperation::setMessage(const QString &message)
{
    if (message == m_message)
        return;
    m_message = message;
    emit messageChanged();
}
