#pragma once

#include "blobs/BlobTransferProgress.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class Blob;
class BlobTransferOperation;
class CheckedFile;
class HTTPBlob;
class QDateTime;
class QDError;
class QDSession;
class QTimer;

// The client-side blob store of one database connection. It hands out blob
// handles for stored blobs and new uploads, runs one transfer operation per
// blob in flight on one transfer thread with a session of its own, reports
// status and progress to the handles on the main thread, and keeps finished
// files in a cache folder per database under the user's cache folder:
//
//   <cache>/<cache identifier>/<installation UUID>/Databases/<database UUID>/Blobs/<blob ID>/<file>
//
// with transfers in progress in Blobs/-Tmp-/. A repeating check (every 15 s)
// notices cached files that have disappeared.
//
// Threads: every public operation but the synchronous ones is called on the
// main thread, where the manager lives. The transfer thread sleeps on the
// queue's condition; each pass drops queued operations whose handles are all
// gone (taking them back on the server with no lock held) and makes one step
// (256 KiB) of the first one, with no lock held, and hands the progress to
// the main thread without waiting. Lock order: the queue's condition before
// the operation-to-handles lock and before the handle-list lock; those two
// are never held together. The map of cached locations and the cache names
// have small locks of their own, taken last.
//
// The login manager makes one per connection: addSession() with a session
// kept for the transfers, setCacheIdentifier() with the cache's names (in
// either order), and reset() before it destroys the manager. The destructor
// waits for the transfer thread's last pass.
class BlobManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int VerifyCachedURLsInterval = 15000; // milliseconds

    explicit BlobManager(QObject *parent = nullptr);
    ~BlobManager() override;

    // --- Life cycle -------------------------------------------------------

    // A session for the transfer thread (the last one added is used); not
    // owned, and used by nothing else from now on.
    void addSession(QDSession *session);
    // Names the cache folders, removes other databases' folders of the same
    // installation, and configures the cache once a session is known too.
    void setCacheIdentifier(const QString &cacheIdentifier, const QString &installationUUID,
                            const QString &databaseUUID);
    // Ends the manager: queued transfers are abandoned, handles keep their
    // status but lose manager and listener (nobody is told), the check timer
    // stops and the transfer thread ends after one last pass.
    void reset();
    // A QObject deriving from BlobManagerDelegate, held weakly.
    QObject *delegate() const { return m_delegate.data(); }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }

    // --- Handles ----------------------------------------------------------

    // A new handle of a stored blob, loaded from the cache at once when it
    // is there; null for blob ID 0.
    std::shared_ptr<Blob> blobWithBlobID(qint32 blobID);
    // A new web blob handle for the address; not reached by reset() or
    // removeListener().
    std::shared_ptr<HTTPBlob> blobWithURL(const QUrl &url);
    // An upload of a local file or folder; null unless the URL is a file URL.
    std::shared_ptr<Blob> startCreatingBlobWithURL(const QUrl &url);
    // An upload of a file checked already: that very file, or a failure when
    // anything else has taken its place.
    std::shared_ptr<Blob> startCreatingBlobWithCheckedFile(const CheckedFile &file);
    std::shared_ptr<Blob> startCreatingBlobWithData(const QByteArray &data, const QString &fileName,
                                                    const QDateTime &dateCreated,
                                                    const QDateTime &dateModified);
    // A new handle (status uploading) whose upload is queued; its blob ID
    // arrives with the first progress.
    std::shared_ptr<Blob> startCreatingBlobWithURL(const QUrl &url, const QByteArray &orData,
                                                   const QString &fileName, const QDateTime &dateCreated,
                                                   const QDateTime &dateModified);
    // Every handle of this manager whose listener is that object forgets it.
    void removeListener(QObject *listener);
    // Whether any queued transfer is an upload.
    bool isUploading() const;

    // --- Called by handles ----------------------------------------------

    void startFetchingDataForBlob(const std::shared_ptr<Blob> &blob);
    void startGeneratingImageForBlob(const std::shared_ptr<Blob> &blob);
    // Detaches the handle from its transfer.
    void abortBlob(Blob *blob);
    // Forgets a handle being destroyed.
    void removeBlob(Blob *blob);
    // A handle's listener changed (kept so removeListener() need not look at
    // every handle: a chart of thousands of rows tears down one listener per
    // row).
    void listenerOfBlobChanged(Blob *blob, QObject *listener);

    // --- Cache ------------------------------------------------------------

    // The root of the cache: the user's cache folder.
    QString temporaryDirectoryPath() const { return m_temporaryDirectoryPath; }
    QString cacheIdentifier() const;
    QString installationUUID() const;
    QString databaseUUID() const;
    bool configured() const;
    // The folders of the cache; empty while a name they need is missing.
    QString cacheDirectoryPath() const;
    QString databasesDirectoryPath() const;
    QString blobsDirectoryPath() const;
    QString transferDirectoryPath() const;
    // Removes every other database's folder of this installation.
    void cleanUpStaleDatabases();
    // Once both a session and the names are known: makes the folders
    // (emptying the transfer folder) and starts the transfer thread.
    void configureCache();
    void createBlobsDirectory();
    // Removes every cached blob (and every partial transfer).
    void removeAllCachedBlobs();
    // Whether the URL is a file inside the cache folder.
    bool cacheContainsURL(const QUrl &url) const;
    // The last entry of the folder as a file URL; empty when there is none.
    static QUrl dataFileURLInDirectory(const QString &directoryPath);
    // The cached item of a blob; empty when it is not cached. Any thread.
    QUrl cachedURLForBlobID(qint32 blobID);
    // When the blob's cached item is gone, its loaded handles drop to status
    // unknown and their listeners are told.
    void verifyCachedURLForBlobID(qint32 blobID);
    void verifyCachedURLsTimerFired();
    // Loads the handle from the cache; false (and no change) when the blob
    // is not cached.
    bool loadBlobFromCache(const std::shared_ptr<Blob> &blob);
    // Moves a finished transfer's folder into the cache. Any thread.
    bool moveBlobTransferOperationIntoCache(BlobTransferOperation *operation);
    // Gives a cached file without a name extension the one its content
    // calls for.
    void appendFileExtensionIfNeeded(const QString &directoryPath);

    // --- Synchronous (caller's thread and session) ------------------------

    // The blob's cached item, downloaded into the cache first when needed;
    // empty (with the error) when it cannot be had. Readers copy out of it
    // and never change it.
    QUrl cachedURLForBlobIDDownloadingIfNeeded(qint32 blobID, QDSession *session, QDError *error = nullptr);
    // Copies the blob's cached item to the destination, downloading it into
    // the cache first when needed.
    bool copyDataForBlobID(qint32 blobID, const QUrl &toURL, QDSession *session, QDError *error = nullptr);
    // Uploads a file, folder or bytes in one transaction; the new blob ID.
    std::optional<qint32> createBlobWithURL(const QUrl &url, const QByteArray &orData,
                                            const QString &fileName, const QDateTime &dateCreated,
                                            const QDateTime &dateModified, QDSession *session,
                                            QDError *error = nullptr);
    std::optional<qint32> createBlobWithURL(const QUrl &url, QDSession *session, QDError *error = nullptr);
    std::optional<qint32> createBlobWithData(const QByteArray &data, const QString &fileName,
                                             const QDateTime &dateCreated, const QDateTime &dateModified,
                                             QDSession *session, QDError *error = nullptr);

    // --- Internal (the operation and the transfer thread) -----------------

    std::shared_ptr<Blob> newBlob();
    void addBlob(const std::shared_ptr<Blob> &blob,
                 const std::shared_ptr<BlobTransferOperation> &toOperation);
    QList<std::shared_ptr<Blob>> blobsForOperation(const BlobTransferOperation *operation);
    // For the operation's description: the handles' descriptions on the main
    // thread, only their addresses on others.
    QStringList blobDescriptionsForOperation(const BlobTransferOperation *operation) const;
    void addBlobTransferOperation(const std::shared_ptr<BlobTransferOperation> &operation);
    void blobTransferOperationDidUpdate(const BlobTransferProgress &progress);

private:
    // A new uploading handle of that name, added to the operation, which is
    // queued.
    std::shared_ptr<Blob> startUpload(const QString &fileName,
                                      const std::shared_ptr<BlobTransferOperation> &operation);

    struct HandleRef
    {
        Blob *handle;
        std::weak_ptr<Blob> ref;
    };
    struct QueuedOperation
    {
        std::shared_ptr<BlobTransferOperation> operation;
        // Held back while the main thread decides whether the cache already
        // satisfies it.
        bool handOffPending = false;
    };

    void transferThreadMain();
    QDSession *transferSession() const;
    void removeQueuedOperation(const BlobTransferOperation *operation);
    // Takes the queued operations whose handles are all gone off the queue
    // (the queue's condition held).
    std::vector<std::shared_ptr<BlobTransferOperation>> takeAbandonedOperations();
    void handOffFromCache(const std::shared_ptr<BlobTransferOperation> &operation);

    QString m_temporaryDirectoryPath;
    QPointer<QObject> m_delegate;
    QTimer *m_verifyCachedURLsTimer = nullptr;

    // The queue, the sessions, didReset and configured: under m_condition's mutex.
    mutable std::mutex m_conditionMutex;
    std::condition_variable m_condition;
    std::deque<QueuedOperation> m_blobTransferOperations;
    std::vector<QDSession *> m_sessions;
    bool m_didReset = false;
    bool m_configured = false;
    std::thread m_transferThread;

    // The handles of each transfer, and the transfer of each handle, so a
    // handle leaves its transfer without a search. Transfers whose last
    // handle left are noted for the transfer thread, which otherwise would
    // look at every queued transfer on each pass.
    mutable std::mutex m_operationBlobsMutex;
    QHash<QString, QList<HandleRef>> m_operationBlobs;
    QHash<Blob *, QString> m_operationOfBlob;
    QSet<QString> m_maybeAbandonedOperations;

    // Every handle made here, and the handles of each listener (keyed by the
    // listener's address as given, which may outlive the object: such keys
    // go with the handles).
    mutable std::mutex m_allBlobsMutex;
    QHash<Blob *, std::weak_ptr<Blob>> m_allBlobs;
    QHash<QObject *, QSet<Blob *>> m_blobsOfListener;
    QHash<Blob *, QObject *> m_listenerOfBlob;
    void forgetListenerOfBlob(Blob *blob); // m_allBlobsMutex held

    mutable std::mutex m_cachedURLsMutex;
    QHash<qint32, QUrl> m_cachedURLs;

    mutable std::mutex m_namesMutex;
    QString m_cacheIdentifier;
    QString m_installationUUID;
    QString m_databaseUUID;
};
