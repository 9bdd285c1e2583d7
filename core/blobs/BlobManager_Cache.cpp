// The blob cache: one folder tree per practice database under the user's
// cache folder, transfers assembled in its "-Tmp-" folder and moved in when
// finished, and the check that notices cached files that have gone.

#include "blobs/BlobManager.h"

#include "blobs/Blob.h"
#include "blobs/BlobItems.h"
#include "blobs/BlobTransferOperation.h"
#include "database/QDSession.h"
#include "platform/BackupExclusion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace {

// Creates the folder and each missing parent with permissions 0700.
bool makePrivatePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    // An existing folder counts as success and keeps the permissions it has; only folders made
    // here get 0700.
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    // Parents are made first, since mkdir creates one level only. The recursion ends at the first
    // folder that exists, or at the root, whose parent is itself.
    if (parent != path && !makePrivatePath(parent))
        return false;
    // mkdir also fails when something else made the folder after the check above; the second isDir
    // turns that case into success.
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || QFileInfo(path).isDir();
}

} // namespace

QString BlobManager::cacheIdentifier() const
{
    std::lock_guard lock(m_namesMutex);
    return m_cacheIdentifier;
}

QString BlobManager::installationUUID() const
{
    std::lock_guard lock(m_namesMutex);
    return m_installationUUID;
}

QString BlobManager::databaseUUID() const
{
    std::lock_guard lock(m_namesMutex);
    return m_databaseUUID;
}

bool BlobManager::configured() const
{
    std::lock_guard lock(m_conditionMutex);
    return m_configured;
}

void BlobManager::setCacheIdentifier(const QString &cacheIdentifier, const QString &installationUUID,
                                     const QString &databaseUUID)
{
    {
        std::lock_guard lock(m_namesMutex);
        // The names become folder names: one that could leave its parent
        // counts as missing.
        const auto component = [](const QString &name) {
            return BlobTransferOperation::safeFileName(name, QString());
        };
        m_cacheIdentifier = component(cacheIdentifier);
        m_installationUUID = component(installationUUID);
        m_databaseUUID = component(databaseUUID);
    }
    // Both calls must stay outside the block above: they read the names through getters that lock
    // m_namesMutex again, and a std::mutex locked twice by one thread deadlocks.
    cleanUpStaleDatabases();
    configureCache();
}

QString BlobManager::cacheDirectoryPath() const
{
    const QString identifier = cacheIdentifier();
    if (identifier.isEmpty() || m_temporaryDirectoryPath.isEmpty())
        return QString();
    return m_temporaryDirectoryPath + QLatin1Char('/') + identifier;
}

QString BlobManager::databasesDirectoryPath() const
{
    const QString cache = cacheDirectoryPath();
    const QString installation = installationUUID();
    if (cache.isEmpty() || installation.isEmpty())
        return QString();
    return cache + QLatin1Char('/') + installation + QStringLiteral("/Databases");
}

QString BlobManager::blobsDirectoryPath() const
{
    const QString databases = databasesDirectoryPath();
    const QString database = databaseUUID();
    if (databases.isEmpty() || database.isEmpty())
        return QString();
    return databases + QLatin1Char('/') + database + QStringLiteral("/Blobs");
}

QString BlobManager::transferDirectoryPath() const
{
    const QString blobs = blobsDirectoryPath();
    // The folder sits beside the blob folders, whose names are plain numbers, so it can't collide
    // with a blob ID.
    return blobs.isEmpty() ? QString() : blobs + QStringLiteral("/-Tmp-");
}

void BlobManager::cleanUpStaleDatabases()
{
    const QString databases = databasesDirectoryPath();
    const QString database = databaseUUID();
    // Without a database name every entry below would differ from it, and the whole Databases
    // folder would be emptied.
    if (databases.isEmpty() || database.isEmpty())
        return;
    const QStringList entries = QDir(databases).entryList(BlobItems::EveryEntry);
    for (const QString &entry : entries) {
        if (entry != database)
            BlobItems::removeItem(databases + QLatin1Char('/') + entry);
    }
}

void BlobManager::configureCache()
{
    std::unique_lock lock(m_conditionMutex);
    // Does nothing until both a session and all three names are there, so either may arrive first.
    // The path getters take m_namesMutex while the queue's mutex is held, which fits the rule that
    // the names' lock comes last.
    if (m_configured || m_didReset || m_sessions.empty() || blobsDirectoryPath().isEmpty())
        return;
    // The folder work runs without the queue's mutex. The conditions are not checked again after
    // relocking, so this relies on being called on the main thread only: assigning to a
    // std::thread that is still running ends the program.
    lock.unlock();
    createBlobsDirectory();
    lock.lock();
    // Started with the mutex held, so whatever the new thread does under that mutex waits until
    // m_configured is set.
    m_transferThread = std::thread([this] { transferThreadMain(); });
    m_configured = true;
}

void BlobManager::createBlobsDirectory()
{
    const QString cache = cacheDirectoryPath();
    const QString blobs = blobsDirectoryPath();
    const QString transfer = transferDirectoryPath();
    if (cache.isEmpty() || blobs.isEmpty())
        return;
    makePrivatePath(cache);
    // The cache is not worth a backup; the mark travels with the folder.
    BackupExclusion::exclude(cache);
    makePrivatePath(blobs);
    // Leftovers of earlier transfers go here, so a partial transfer is never resumed from disk.
    // This must not run while a transfer is writing, which is why configureCache calls it before
    // starting the thread.
    BlobItems::removeItem(transfer);
    makePrivatePath(transfer);
}

void BlobManager::removeAllCachedBlobs()
{
    if (!configured())
        return;
    const QString blobs = blobsDirectoryPath();
    if (blobs.isEmpty() || !QFileInfo::exists(blobs))
        return;
    std::error_code error;
    // Takes the Blobs folder itself along with its contents, and reports through the error code
    // instead of throwing.
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(blobs).toStdString()), error);
    if (error)
        qWarning("Could not remove the cache directory with error: %s", error.message().c_str());
    std::lock_guard lock(m_cachedURLsMutex);
    // Cleared even after a partial failure: items that survived are found on disk again by
    // cachedURLForBlobID.
    m_cachedURLs.clear();
}

bool BlobManager::cacheContainsURL(const QUrl &url) const
{
    const QString cache = cacheDirectoryPath();
    if (!url.isLocalFile() || cache.isEmpty())
        return false;
    // Cleaning resolves ".." before the comparison, and the added slash keeps a sibling out: with
    // the cache at /c/abc, /c/abc/x matches but /c/abcd/x does not.
    return QDir::cleanPath(url.toLocalFile()).startsWith(cache + QLatin1Char('/'));
}

QUrl BlobManager::dataFileURLInDirectory(const QString &directoryPath)
{
    const QStringList entries = QDir(directoryPath).entryList(BlobItems::EveryEntry, QDir::Name);
    if (entries.isEmpty())
        return QUrl();
    return QUrl::fromLocalFile(directoryPath + QLatin1Char('/') + entries.last());
}

QUrl BlobManager::cachedURLForBlobID(qint32 blobID)
{
    if (blobID <= 0)
        return QUrl();
    {
        std::lock_guard lock(m_cachedURLsMutex);
        const auto it = m_cachedURLs.constFind(blobID);
        if (it != m_cachedURLs.cend()) {
            // A remembered path is trusted only while its item exists. A stale one is dropped and
            // the folder is read again, which also finds an item renamed since, such as by
            // appendFileExtensionIfNeeded.
            if (QFileInfo::exists(it->toLocalFile()))
                return *it;
            m_cachedURLs.erase(it);
        }
    }
    const QString blobs = blobsDirectoryPath();
    if (blobs.isEmpty())
        return QUrl();
    const QString folder = blobs + QLatin1Char('/') + QString::number(blobID);
    if (!QFileInfo(folder).isDir())
        return QUrl();
    const QUrl url = dataFileURLInDirectory(folder);
    if (url.isEmpty())
        return QUrl();
    // The lock was released while reading the folder, so two threads may both get here for one
    // blob; the later insert replaces the earlier one.
    std::lock_guard lock(m_cachedURLsMutex);
    m_cachedURLs.insert(blobID, url);
    return url;
}

void BlobManager::verifyCachedURLForBlobID(qint32 blobID)
{
    // This lookup also erases the stale map entry, so the repeating check doesn't visit a vanished
    // blob again until a later lookup caches it.
    if (!cachedURLForBlobID(blobID).isEmpty())
        return;
    // Handles are collected under the lock but told after it is released, because a listener may
    // call back into the manager, for instance removeListener, which needs the same lock. The
    // strong references keep them alive until then.
    QList<std::shared_ptr<Blob>> gone;
    {
        std::lock_guard lock(m_allBlobsMutex);
        for (const std::weak_ptr<Blob> &ref : std::as_const(m_allBlobs)) {
            const std::shared_ptr<Blob> blob = ref.lock();
            if (blob && blob->blobID() == blobID && blob->status() == BlobStatusLoaded)
                gone.append(blob);
        }
    }
    for (const std::shared_ptr<Blob> &blob : std::as_const(gone)) {
        blob->setStatus(BlobStatusUnknown);
        blob->setTransferredBytes(0);
        blob->notifyListener();
    }
}

void BlobManager::verifyCachedURLsTimerFired()
{
    // The keys are copied because each check locks this mutex itself and may erase entries. Only
    // blobs already looked up are in the map, so others are not checked.
    QList<qint32> blobIDs;
    {
        std::lock_guard lock(m_cachedURLsMutex);
        blobIDs = m_cachedURLs.keys();
    }
    for (qint32 blobID : std::as_const(blobIDs))
        verifyCachedURLForBlobID(blobID);
}

bool BlobManager::loadBlobFromCache(const std::shared_ptr<Blob> &blob)
{
    if (!blob)
        return false;
    const QUrl url = cachedURLForBlobID(blob->blobID());
    if (url.isEmpty())
        return false;
    const qint64 size = BlobItems::itemSize(url.toLocalFile());
    // Both counts get the item's size, so a cached item of 1000 bytes reads as 1000 of 1000. The
    // listener is not notified here; that is left to the caller.
    blob->setTotalBytes(size);
    blob->setTransferredBytes(size);
    blob->setStatus(BlobStatusLoaded);
    blob->setFileName(url.fileName());
    return true;
}

bool BlobManager::moveBlobTransferOperationIntoCache(BlobTransferOperation *operation)
{
    if (!operation || !operation->finished() || operation->blobID() <= 0)
        return false;
    const QString source = operation->transferSubdirectoryPath();
    const QString blobs = blobsDirectoryPath();
    if (source.isEmpty() || blobs.isEmpty())
        return false;
    const QString destination = blobs + QLatin1Char('/') + QString::number(operation->blobID());
    // A folder left without its item (its file deleted by hand) would keep
    // the blob out of the cache for good.
    if (QFileInfo(destination).isDir() && dataFileURLInDirectory(destination).isEmpty())
        BlobItems::removeItem(destination);
    // The whole folder moves in one step, so Blobs/42 doesn't show up half filled. When the blob
    // is already cached the rename fails, the cached item stays, and the operation keeps its
    // folder.
    if (!QDir().rename(source, destination))
        return false;
    appendFileExtensionIfNeeded(destination);
    // The folder now belongs to the cache, so the operation must stop pointing at it. A second
    // call finds an empty source and returns false.
    operation->setTransferSubdirectoryPath(QString());
    return true;
}

void BlobManager::appendFileExtensionIfNeeded(const QString &directoryPath)
{
    const QUrl url = dataFileURLInDirectory(directoryPath);
    if (url.isEmpty())
        return;
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile() || !info.suffix().isEmpty())
        return;
    // The type is judged from the bytes alone, as the name has no extension to go by: PDF content
    // in a file named scan gives scan.pdf.
    const QString extension =
        QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent).preferredSuffix();
    if (extension.isEmpty())
        return;
    const QString renamed = path + QLatin1Char('.') + extension;
    // QFile::rename doesn't overwrite an existing file. A failure is only logged, since the blob
    // stays cached under its old name.
    if (!QFile::rename(path, renamed))
        qWarning("ERROR: Could not append extension %s to file %s: %s", qPrintable(extension),
                 qPrintable(path), "rename failed");
}
