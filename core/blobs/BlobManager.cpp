/*
 * Connects blob handles on the main thread with transfer operations on a transfer thread. A
 * request attaches its handle to an operation and queues it; the thread works on the queue's front
 * step by step and posts progress back, where blobTransferOperationDidUpdate writes it into the
 * handles and tells listeners. Handles are held weakly, and an operation that loses its last one
 * is abandoned. m_conditionMutex guards the queue, sessions and reset flag, m_operationBlobsMutex
 * the links between handles and operations, m_allBlobsMutex the handles and their listeners; where
 * two are nested, m_conditionMutex comes first.
 */
#include "blobs/BlobManager.h"

#include "blobs/Blob.h"
#include "blobs/BlobListener.h"
#include "blobs/BlobTransferOperation.h"
#include "blobs/HTTPBlob.h"
#include "database/QDSession.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

BlobManager::BlobManager(QObject *parent)
    : QObject(parent)
    , m_temporaryDirectoryPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
{
    m_verifyCachedURLsTimer = new QTimer(this);
    m_verifyCachedURLsTimer->setInterval(VerifyCachedURLsInterval);
    connect(m_verifyCachedURLsTimer, &QTimer::timeout, this, &BlobManager::verifyCachedURLsTimerFired);
    m_verifyCachedURLsTimer->start();
}

BlobManager::~BlobManager()
{
    // The reset has to come before the join: it sets the flag that lets the transfer thread leave
    // its loop.
    reset();
    // The last pass may still abandon transfers on the session, which its
    // owner closes only after this manager is gone.
    if (m_transferThread.joinable())
        m_transferThread.join();
}

// --- Life cycle ---------------------------------------------------------------

void BlobManager::addSession(QDSession *session)
{
    if (!session)
        return;
    {
        std::lock_guard lock(m_conditionMutex);
        m_sessions.push_back(session);
    }
    configureCache();
}

QDSession *BlobManager::transferSession() const
{
    // The session added last is used, or null when there is none. No lock is taken here; the
    // transfer thread calls this with m_conditionMutex held.
    return m_sessions.empty() ? nullptr : m_sessions.back();
}

void BlobManager::reset()
{
    std::unique_lock lock(m_conditionMutex);
    // A second call, such as the destructor's after an explicit reset, finds the work done.
    if (m_didReset)
        return;
    for (const QueuedOperation &queued : m_blobTransferOperations)
        queued.operation->setBlobManager(nullptr);
    // A handle locked below may lose its other owners meanwhile; the list keeps it until the
    // mutexes are free.
    QList<std::shared_ptr<Blob>> handles;
    {
        std::lock_guard blobsLock(m_allBlobsMutex);
        for (const std::weak_ptr<Blob> &ref : std::as_const(m_allBlobs)) {
            if (std::shared_ptr<Blob> blob = ref.lock())
                handles.append(blob);
        }
    }
    for (const std::shared_ptr<Blob> &blob : std::as_const(handles)) {
        // Without a manager, setListener does not call back into the index; removeBlob then clears
        // it and marks the handle's operation for the transfer thread's last pass.
        blob->setBlobManager(nullptr);
        blob->setListener(nullptr);
        removeBlob(blob.get());
    }
    if (m_verifyCachedURLsTimer) {
        m_verifyCachedURLsTimer->stop();
        m_verifyCachedURLsTimer->deleteLater();
        m_verifyCachedURLsTimer = nullptr;
    }
    m_didReset = true;
    m_condition.notify_all();
    lock.unlock();
    // The handles are released here, on the main thread, after the locks.
    handles.clear();
}

// --- Handles ------------------------------------------------------------------

std::shared_ptr<Blob> BlobManager::newBlob()
{
    std::shared_ptr<Blob> blob(new Blob(this));
    std::lock_guard lock(m_allBlobsMutex);
    m_allBlobs.insert(blob.get(), blob);
    return blob;
}

std::shared_ptr<Blob> BlobManager::blobWithBlobID(qint32 blobID)
{
    // Zero and negative IDs give no handle. For others a handle comes back even when the cache has
    // nothing, and no download is started here.
    if (blobID <= 0)
        return nullptr;
    std::shared_ptr<Blob> blob = newBlob();
    blob->setBlobID(blobID);
    if (configured())
        loadBlobFromCache(blob);
    return blob;
}

std::shared_ptr<HTTPBlob> BlobManager::blobWithURL(const QUrl &url)
{
    // This handle does not go through newBlob and is not entered in m_allBlobs here;
    // listenerOfBlobChanged ignores a handle it does not find there.
    std::shared_ptr<HTTPBlob> blob(new HTTPBlob(this));
    blob->setBlobURL(url);
    return blob;
}

std::shared_ptr<Blob> BlobManager::startCreatingBlobWithURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return nullptr;
    return startCreatingBlobWithURL(url, QByteArray(), QString(), QDateTime(), QDateTime());
}

std::shared_ptr<Blob> BlobManager::startCreatingBlobWithCheckedFile(const CheckedFile &file)
{
    return startUpload(file.fileName(), BlobTransferOperation::uploadOperationWithCheckedFile(file));
}

std::shared_ptr<Blob> BlobManager::startCreatingBlobWithData(const QByteArray &data, const QString &fileName,
                                                             const QDateTime &dateCreated,
                                                             const QDateTime &dateModified)
{
    return startCreatingBlobWithURL(QUrl(), data, fileName, dateCreated, dateModified);
}

std::shared_ptr<Blob> BlobManager::startCreatingBlobWithURL(const QUrl &url, const QByteArray &orData,
                                                            const QString &fileName,
                                                            const QDateTime &dateCreated,
                                                            const QDateTime &dateModified)
{
    // An empty URL means that the data is the source and fileName its name. Otherwise the handle
    // is named after the URL, so "/tmp/a.png" gives a.png, whatever fileName says.
    return startUpload(
        url.isEmpty() ? fileName : url.fileName(),
        BlobTransferOperation::uploadOperationWithURL(url, orData, fileName, dateCreated, dateModified));
}

std::shared_ptr<Blob> BlobManager::startUpload(const QString &fileName,
                                               const std::shared_ptr<BlobTransferOperation> &operation)
{
    std::shared_ptr<Blob> blob = newBlob();
    blob->setFileName(fileName);
    blob->setStatus(BlobStatusUploading);
    // The handle is attached before the operation is queued, so the transfer thread finds it from
    // its first pass on.
    addBlob(blob, operation);
    addBlobTransferOperation(operation);
    return blob;
}

void BlobManager::removeListener(QObject *listener)
{
    if (!listener)
        return;
    std::lock_guard lock(m_allBlobsMutex);
    const QSet<Blob *> blobs = m_blobsOfListener.take(listener);
    for (Blob *handle : blobs) {
        m_listenerOfBlob.remove(handle);
        const std::shared_ptr<Blob> blob = m_allBlobs.value(handle).lock();
        // The field is cleared directly because setListener would call listenerOfBlobChanged,
        // which takes the mutex held here. A handle that has another listener by now keeps it.
        if (blob && blob->listener() == listener)
            blob->m_listener = nullptr;
    }
}

void BlobManager::listenerOfBlobChanged(Blob *blob, QObject *listener)
{
    std::lock_guard lock(m_allBlobsMutex);
    if (!m_allBlobs.contains(blob))
        return;
    forgetListenerOfBlob(blob);
    if (!listener)
        return;
    m_blobsOfListener[listener].insert(blob);
    m_listenerOfBlob.insert(blob, listener);
}

// Called with m_allBlobsMutex held. The two maps mirror each other, so both entries go together,
// and a listener left without handles loses its entry too.
void BlobManager::forgetListenerOfBlob(Blob *blob)
{
    const auto it = m_listenerOfBlob.constFind(blob);
    if (it == m_listenerOfBlob.cend())
        return;
    const auto blobs = m_blobsOfListener.find(it.value());
    if (blobs != m_blobsOfListener.end()) {
        blobs->remove(blob);
        if (blobs->isEmpty())
            m_blobsOfListener.erase(blobs);
    }
    m_listenerOfBlob.erase(it);
}

bool BlobManager::isUploading() const
{
    std::lock_guard lock(m_conditionMutex);
    return std::any_of(m_blobTransferOperations.begin(), m_blobTransferOperations.end(),
                       [](const QueuedOperation &queued) { return queued.operation->uploading(); });
}

void BlobManager::addBlob(const std::shared_ptr<Blob> &blob,
                          const std::shared_ptr<BlobTransferOperation> &toOperation)
{
    std::lock_guard lock(m_operationBlobsMutex);
    // The address is stored beside the weak reference because a handle under destruction can no
    // longer be locked; abortBlob then finds its entry by address.
    m_operationBlobs[toOperation->operationUUID()].append({blob.get(), blob});
    m_operationOfBlob.insert(blob.get(), toOperation->operationUUID());
}

QList<std::shared_ptr<Blob>> BlobManager::blobsForOperation(const BlobTransferOperation *operation)
{
    QList<std::shared_ptr<Blob>> handles;
    std::lock_guard lock(m_operationBlobsMutex);
    const auto it = m_operationBlobs.constFind(operation->operationUUID());
    if (it == m_operationBlobs.cend())
        return handles;
    for (const HandleRef &entry : *it) {
        if (std::shared_ptr<Blob> blob = entry.ref.lock())
            handles.append(blob);
    }
    return handles;
}

QStringList BlobManager::blobDescriptionsForOperation(const BlobTransferOperation *operation) const
{
    // Handles belong to the main thread: elsewhere only their addresses are
    // read, never their fields.
    const bool mainThread = QThread::currentThread() == thread();
    QStringList descriptions;
    std::lock_guard lock(m_operationBlobsMutex);
    const auto it = m_operationBlobs.constFind(operation->operationUUID());
    if (it == m_operationBlobs.cend())
        return descriptions;
    for (const HandleRef &entry : *it) {
        if (entry.ref.expired())
            continue;
        descriptions.append(mainThread ? entry.handle->description()
                                       : QStringLiteral("<Blob: 0x%1>").arg(quintptr(entry.handle), 0, 16));
    }
    return descriptions;
}

void BlobManager::addBlobTransferOperation(const std::shared_ptr<BlobTransferOperation> &operation)
{
    operation->setBlobManager(this);
    std::lock_guard lock(m_conditionMutex);
    m_blobTransferOperations.push_back({operation, false});
    m_condition.notify_all();
}

void BlobManager::startFetchingDataForBlob(const std::shared_ptr<Blob> &blob)
{
    // A handle whose transfer is still running is left alone, so repeated requests do not queue it
    // twice.
    if (!blob || blob->blobID() <= 0 || blob->pending())
        return;
    if (configured() && loadBlobFromCache(blob)) {
        blob->notifyListener();
        return;
    }
    blob->setStatus(BlobStatusDownloading);
    {
        // A queued operation with the same blob ID is shared instead of starting a second one. The
        // lock covers both the search and the attaching, so the transfer thread cannot take the
        // operation off the queue in between.
        std::lock_guard lock(m_conditionMutex);
        for (const QueuedOperation &queued : m_blobTransferOperations) {
            if (queued.operation->blobID() == blob->blobID()) {
                addBlob(blob, queued.operation);
                if (CorvanCoreDebuggingEnabled)
                    qDebug("added blob %d to existing operation %s", blob->blobID(),
                           qPrintable(queued.operation->description()));
                return;
            }
        }
    }
    const std::shared_ptr<BlobTransferOperation> operation =
        BlobTransferOperation::downloadOperationWithBlobID(blob->blobID(), true);
    addBlob(blob, operation);
    addBlobTransferOperation(operation);
    blob->setStatus(BlobStatusDownloading);
}

void BlobManager::startGeneratingImageForBlob(const std::shared_ptr<Blob> &blob)
{
    if (!blob)
        return;
    const QUrl url = blob->cachedURL();
    // The started flag is still unset here, so a later request can try again.
    if (url.isEmpty())
        return;
    blob->setDidStartGeneratingImage(true);
    // The worker holds the handle weakly, so it neither keeps it alive nor destroys it off the
    // main thread.
    const std::weak_ptr<Blob> weak = blob;
    const QString path = url.toLocalFile();
    QThreadPool::globalInstance()->start([weak, path] {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // A file that cannot be read gives a null image, which is still delivered: the handle
        // counts as done and the listener is told.
        const QImage image = reader.read();
        // Back on the main thread; a handle released meanwhile gets nothing.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, image] {
                const std::shared_ptr<Blob> handle = weak.lock();
                if (!handle)
                    return;
                handle->setImage(image);
                handle->setDidGenerateImage(true);
                handle->notifyListener();
            },
            Qt::QueuedConnection);
    });
}

void BlobManager::abortBlob(Blob *blob)
{
    std::lock_guard lock(m_operationBlobsMutex);
    const QString operationUUID = m_operationOfBlob.take(blob);
    if (operationUUID.isEmpty())
        return;
    const auto it = m_operationBlobs.find(operationUUID);
    if (it == m_operationBlobs.end())
        return;
    it->removeIf([blob](const HandleRef &entry) { return entry.handle == blob; });
    if (it->isEmpty()) {
        // A finished transfer's entry goes with its last handle; a queued one
        // is left for the transfer thread to abort.
        m_operationBlobs.erase(it);
        // The mark is only a hint: a new handle may join before the transfer thread looks, so
        // takeAbandonedOperations checks again.
        m_maybeAbandonedOperations.insert(operationUUID);
    }
}

void BlobManager::removeBlob(Blob *blob)
{
    // The handle may be in its destructor, so the pointer serves as a key and is not followed. The
    // two mutexes are taken one after the other, not nested.
    abortBlob(blob);
    std::lock_guard lock(m_allBlobsMutex);
    forgetListenerOfBlob(blob);
    m_allBlobs.remove(blob);
}

// --- Progress on the main thread ----------------------------------------------

void BlobManager::blobTransferOperationDidUpdate(const BlobTransferProgress &progress)
{
    if (!progress.operation)
        return;
    // The handles are looked up now, not when the progress was posted, so one that joined
    // meanwhile is updated and one that left is not.
    for (const std::shared_ptr<Blob> &blob : blobsForOperation(progress.operation.get())) {
        if (progress.status)
            blob->setStatus(*progress.status);
        if (progress.blobID)
            blob->setBlobID(*progress.blobID);
        if (progress.totalBytes)
            blob->setTotalBytes(*progress.totalBytes);
        if (progress.transferredBytes)
            blob->setTransferredBytes(*progress.transferredBytes);
        if (progress.fileName)
            blob->setFileName(*progress.fileName);
        // The step's fields are all set by now, so the listener is called once per step and sees
        // them together.
        blob->notifyListener();
        // This fulfils an image request made before the file was cached; the handle's started flag
        // stops a second run.
        if (blob->startGeneratingImageAfterFetchingData() && blob->status() == BlobStatusLoaded)
            blob->startGeneratingImage();
    }
}

// --- The transfer thread ------------------------------------------------------

void BlobManager::removeQueuedOperation(const BlobTransferOperation *operation)
{
    // Called with m_conditionMutex held. The search goes by address because the queue may have
    // changed while the lock was free; an operation already gone is no error.
    const auto it = std::find_if(
        m_blobTransferOperations.begin(), m_blobTransferOperations.end(),
        [operation](const QueuedOperation &queued) { return queued.operation.get() == operation; });
    if (it != m_blobTransferOperations.end())
        m_blobTransferOperations.erase(it);
}

// Called with m_conditionMutex held. With A, B and C queued, A and B marked and B joined by a
// handle again, it returns A and leaves B and C queued. The marks are then dropped, also those of
// operations no longer queued.
std::vector<std::shared_ptr<BlobTransferOperation>> BlobManager::takeAbandonedOperations()
{
    std::vector<std::shared_ptr<BlobTransferOperation>> abandoned;
    std::lock_guard blobsLock(m_operationBlobsMutex);
    if (m_maybeAbandonedOperations.isEmpty())
        return abandoned;
    for (auto it = m_blobTransferOperations.begin(); it != m_blobTransferOperations.end();) {
        const QString &operationUUID = it->operation->operationUUID();
        if (!m_maybeAbandonedOperations.contains(operationUUID)) {
            ++it;
            continue;
        }
        const auto handles = m_operationBlobs.constFind(operationUUID);
        if (handles != m_operationBlobs.cend() && !handles->isEmpty()) {
            ++it; // a handle joined the transfer again
            continue;
        }
        abandoned.push_back(std::move(it->operation));
        it = m_blobTransferOperations.erase(it);
    }
    m_maybeAbandonedOperations.clear();
    return abandoned;
}

void BlobManager::transferThreadMain()
{
    // Progress goes by value to the manager's thread, since the handles' fields belong to that
    // thread.
    const auto post = [this](BlobTransferProgress progress) {
        QMetaObject::invokeMethod(
            this, [this, progress] { blobTransferOperationDidUpdate(progress); }, Qt::QueuedConnection);
    };

    for (;;) {
        std::unique_lock lock(m_conditionMutex);
        // The thread sleeps while the queue is empty or its front waits for the main thread; a
        // reset wakes it either way.
        m_condition.wait(lock, [this] {
            return m_didReset
                   || (!m_blobTransferOperations.empty() && !m_blobTransferOperations.front().handOffPending);
        });
        // Read once under the lock: a reset that comes later in this pass still gets a pass of its
        // own, which takes back the transfers left without handles.
        const bool lastPass = m_didReset;
        QDSession *session = transferSession();

        // Operations whose handles are all gone are abandoned: a download
        // keeps its partial file, an upload takes back its row and file. They
        // leave the queue under the locks but are taken back after them: an
        // abort waits for the server, and the main thread must not wait with
        // it (nor may the operation's description, which reads the handles
        // under their lock, run while that lock is held here).
        std::vector<std::shared_ptr<BlobTransferOperation>> abandoned = takeAbandonedOperations();
        if (!abandoned.empty()) {
            lock.unlock();
            for (const std::shared_ptr<BlobTransferOperation> &operation : abandoned) {
                if (CorvanCoreDebuggingEnabled)
                    qDebug("Aborting blob transfer: %s", qPrintable(operation->description()));
                operation->abortWithSession(session);
            }
            abandoned.clear();
            lock.lock();
            if (CorvanCoreDebuggingEnabled)
                qDebug("Active blob transfers: %zu", m_blobTransferOperations.size());
        }

        if (m_blobTransferOperations.empty() || m_blobTransferOperations.front().handOffPending) {
            lock.unlock();
            if (lastPass)
                return;
            continue;
        }
        const std::shared_ptr<BlobTransferOperation> operation = m_blobTransferOperations.front().operation;
        lock.unlock();
        if (CorvanCoreDebuggingEnabled)
            qDebug("Processing blobOperation: %s", qPrintable(operation->description()));

        // An empty subdirectory marks an operation's first turn; a download whose file has reached
        // the cache meanwhile need not run.
        if (operation->transferSubdirectoryPath().isEmpty()) {
            const QString transferDirectory = transferDirectoryPath();
            operation->setTransferSubdirectoryPathWithTransferDirectoryPath(transferDirectory);
            if (!operation->uploading() && !cachedURLForBlobID(operation->blobID()).isEmpty()) {
                // The main thread decides; the operation waits until it has.
                {
                    std::lock_guard relock(m_conditionMutex);
                    for (QueuedOperation &queued : m_blobTransferOperations) {
                        if (queued.operation == operation)
                            queued.handOffPending = true;
                    }
                }
                // Posted after the flag is set: the other way round, the hand-off could clear the
                // flag first and the operation would then wait for good.
                QMetaObject::invokeMethod(
                    this, [this, operation] { handOffFromCache(operation); }, Qt::QueuedConnection);
                if (lastPass)
                    return;
                continue;
            }
        }

        // Only the front is worked on, so one transfer runs at a time, in the order of the queue.
        operation->continueWithSession(session);

        BlobTransferProgress progress;
        progress.operation = operation;
        if (operation->aborted()) {
            progress.status = BlobStatusAborted;
        } else {
            // An ID of zero is not known yet and stays unset, so it does not overwrite the
            // handle's.
            if (operation->blobID() > 0)
                progress.blobID = operation->blobID();
            progress.totalBytes = operation->totalBytes();
            if (!operation->fileName().isEmpty())
                progress.fileName = operation->fileName();
            progress.transferredBytes = operation->transferredBytes();
            if (operation->finished()) {
                // A finished transfer counts as loaded only once its file is in the cache; if the
                // move fails, the operation is aborted and the handles go to status unknown.
                if (moveBlobTransferOperationIntoCache(operation.get())) {
                    progress.status = BlobStatusLoaded;
                } else {
                    operation->abortWithSession(session);
                    progress.status = BlobStatusUnknown;
                }
            }
        }
        post(progress);

        // An operation still transferring stays queued and is continued in a later pass.
        if (operation->status() == BlobTransferOperation::StatusTransferring) {
            if (CorvanCoreDebuggingEnabled)
                qDebug("setting blobOperation %s needToRemoveOperation to NO",
                       qPrintable(operation->description()));
        } else {
            if (CorvanCoreDebuggingEnabled)
                qDebug("removing blobOperation %s at needToRemoveOperation from transferOperationsArray",
                       qPrintable(operation->description()));
            std::lock_guard relock(m_conditionMutex);
            removeQueuedOperation(operation.get());
            m_condition.notify_all();
        }
        if (lastPass)
            return;
    }
}

void BlobManager::handOffFromCache(const std::shared_ptr<BlobTransferOperation> &operation)
{
    bool allLoaded = true;
    for (const std::shared_ptr<Blob> &blob : blobsForOperation(operation.get())) {
        // One handle that does not load keeps the operation queued. Its subdirectory is set by
        // now, so the next pass skips the cache check and transfers.
        if (!loadBlobFromCache(blob))
            allLoaded = false;
    }
    {
        std::lock_guard lock(m_conditionMutex);
        for (QueuedOperation &queued : m_blobTransferOperations) {
            if (queued.operation == operation)
                queued.handOffPending = false;
        }
        if (allLoaded) {
            if (CorvanCoreDebuggingEnabled)
                qDebug("removing blobOperation %s failedToLoad from transferOperationsArray",
                       qPrintable(operation->description()));
            removeQueuedOperation(operation.get());
        }
        m_condition.notify_all();
    }
    // This runs after the lock is released, because a listener may ask for another fetch, which
    // takes m_conditionMutex. The progress carries no fields: listeners are told and waiting image
    // requests start, but no value is overwritten.
    if (allLoaded) {
        BlobTransferProgress progress;
        progress.operation = operation;
        blobTransferOperationDidUpdate(progress);
    }
}
