/*
 * Runs blob uploads and downloads and keeps the running ones in a list that is announced whole on
 * each change. A start method builds an operation with its callbacks, gets a blob from the
 * connection's blob manager, lists the operation and listens to the blob. Updates then arrive in
 * blobDidUpdate, which reports progress and, once the blob is no longer pending, writes the blob
 * ID into the record and ends the operation through finishOperation. A change of connection
 * restarts or aborts what is listed. Further down, blobs are exported to files and opened, and
 * some blob details are written.
 */
#include "media/KRBlobManager.h"

#include "media/MediaPreferences.h"

#include "access/CorvanBlobResult.h"
#include "access/CorvanMetablobResult.h"
#include "access/CorvanPracticeDataResult.h"
#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "database/QDTypedQuery.h"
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

// --- KRBlobManager ----------------------------------------------------------

KRBlobManager &KRBlobManager::sharedInstance()
{
    // Made at the first call and not deleted here, so the reference stays valid for the callers.
    static KRBlobManager *shared = create<KRBlobManager>();
    return *shared;
}

KRBlobManager::KRBlobManager(QObject *parent)
    : MobileObject(parent)
{ }

KRBlobManager::~KRBlobManager()
{
    // The blobs forget their listener; nobody is told.
    for (const Operation &operation : std::as_const(m_activeOperations)) {
        // The blob is held by shared pointer and may outlive the facade; it must not report to a
        // listener that is gone.
        if (operation->fileBlob())
            operation->fileBlob()->addListener(nullptr, QVariant());
    }
}

QString KRBlobManager::statusMessage(const QString &phase, const QString &fileName) const
{
    // Phase "Uploading" and file "scan.pdf" give "Uploading: scan.pdf"; without a file name the
    // phase stands alone, with no colon.
    if (fileName.isEmpty())
        return PlaceholderFormatter::format(QStringLiteral("%@"), {phase});
    return PlaceholderFormatter::format(QStringLiteral("%@: %@"), {phase, fileName});
}

// --- The list ---------------------------------------------------------------

void KRBlobManager::setActiveOperations(const QList<Operation> &operations)
{
    // The insert and remove methods work on a copy and end here, so each change gives one signal,
    // sent when the new list is already in place.
    m_activeOperations = operations;
    emit activeOperationsChanged(m_activeOperations);
}

void KRBlobManager::insertObject(const Operation &operation, qsizetype inActiveOperationsAtIndex)
{
    if (!operation)
        return;
    QList<Operation> operations = m_activeOperations;
    // The index is clamped instead of refused: with two operations listed, 5 becomes 2 (the end)
    // and -1 becomes 0.
    operations.insert(qBound(qsizetype(0), inActiveOperationsAtIndex, operations.size()), operation);
    setActiveOperations(operations);
}

void KRBlobManager::removeObjectFromActiveOperationsAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_activeOperations.size())
        return;
    QList<Operation> operations = m_activeOperations;
    operations.removeAt(index);
    setActiveOperations(operations);
}

void KRBlobManager::addActiveOperation(const Operation &operation)
{
    insertObject(operation, m_activeOperations.size());
}

void KRBlobManager::removeActiveOperation(const Operation &operation)
{
    // An operation that is not listed gives index -1, which the removal ignores without a signal.
    removeObjectFromActiveOperationsAtIndex(m_activeOperations.indexOf(operation));
}

KRBlobManager::Operation KRBlobManager::operationForBlob(const Blob *blob) const
{
    // Blobs are matched by address, not by blob ID. An operation must therefore hold its current
    // blob before that blob's updates can find it.
    for (const Operation &operation : m_activeOperations) {
        if (operation->fileBlob().get() == blob)
            return operation;
    }
    return nullptr;
}

// --- Starting transfers -------------------------------------------------------

void KRBlobManager::downloadBlobWithID(std::optional<qint32> blobID, ProgressBlock progress,
                                       DownloadCompletionBlock completion)
{
    auto operation = std::make_shared<KRBlobManager_FileOperation>();
    operation->setProgressBlock(std::move(progress));
    operation->setDownloadCompletionBlock(std::move(completion));
    BlobManager *blobManager = blobManagerInstance();
    // No ID, no blob manager and no blob all end the same way: the completion gets null at once
    // and the operation is never listed.
    const std::shared_ptr<Blob> blob = blobID && blobManager ? blobManager->blobWithBlobID(*blobID) : nullptr;
    if (!blob) {
        operation->downloadCompletionBlock()(nullptr);
        return;
    }
    operation->setFileBlob(blob);
    operation->setIsDownloadOperation(true);
    LocalizedStrings *strings = sharedLocalizedStrings();
    operation->setMessage(statusMessage(strings ? strings->downloading() : QString(), blob->fileName()));
    // Listed before fetching: a blob already in the cache ends inside
    // startFetchingData.
    addActiveOperation(operation);
    // The listener has to be in place before fetching as well, or an end reached inside
    // startFetchingData would go unnoticed and the operation would stay listed.
    blob->addListener(this, QVariant());
    blob->startFetchingData();
}

std::shared_ptr<Blob> KRBlobManager::startUploadBlob(const KRBlobManager_FileOperation &operation)
{
    // Picks the source in a fixed order: data in memory, then the checked file, then the URL. It
    // reads only what the operation keeps, so reuploadActiveOperations can call it again for a
    // restart.
    BlobManager *blobManager = blobManagerInstance();
    if (!blobManager)
        return nullptr;
    // Tests for null, not for empty: a QByteArray of zero bytes that is not null still counts as
    // data and is uploaded.
    if (!operation.fileData().isNull())
        return blobManager->startCreatingBlobWithData(operation.fileData(), operation.fileDataFileName(),
                                                      operation.fileDataDateCreated(),
                                                      operation.fileDataDateModified());
    // Comes before the URL because an upload of a checked file carries both, and the URL would
    // lead back to the file by its path alone.
    if (operation.checkedFile())
        return blobManager->startCreatingBlobWithCheckedFile(*operation.checkedFile());
    return blobManager->startCreatingBlobWithURL(operation.fileURL());
}

void KRBlobManager::startListedUpload(const Operation &operation)
{
    const std::shared_ptr<Blob> blob = startUploadBlob(*operation);
    if (!blob) {
        // The operation was not listed yet, so the completion is called directly and there is
        // nothing to remove.
        operation->uploadCompletionBlock()(false, MediaRecord(), MediaRecord());
        return;
    }
    // The blob goes into the operation before listing and listening, since blobDidUpdate finds the
    // operation through it.
    operation->setFileBlob(blob);
    LocalizedStrings *strings = sharedLocalizedStrings();
    operation->setMessage(statusMessage(strings ? strings->uploading() : QString(), blob->fileName()));
    addActiveOperation(operation);
    blob->addListener(this, QVariant());
    // The upload was started before the listener was attached, so the state reached by now is
    // taken over by hand. A blob that has already ended is finished right here.
    blobDidUpdate(blob, QVariant());
}

void KRBlobManager::uploadFile(const QUrl &fileURL, const MediaRecord &corvanObject,
                               const QString &withBlobIDProperty, ProgressBlock progress,
                               UploadCompletionBlock completion)
{
    startFileUpload(fileURL, std::nullopt, corvanObject, withBlobIDProperty, nullptr, std::move(progress),
                    std::move(completion));
}

void KRBlobManager::uploadCheckedFile(const CheckedFile &file, const MediaRecord &corvanObject,
                                      const QString &withBlobIDProperty, ProgressBlock progress,
                                      UploadCompletionBlock completion)
{
    // The URL is only the file's path in another form, for the empty check and the log; the bytes
    // come from the checked file.
    startFileUpload(QUrl::fromLocalFile(file.path()), file, corvanObject, withBlobIDProperty, nullptr,
                    std::move(progress), std::move(completion));
}

void KRBlobManager::uploadFileWrittenBy(const QUrl &fileURL, const MediaRecord &corvanObject,
                                        BlobIDWrite write, ProgressBlock progress,
                                        UploadCompletionBlock completion)
{
    // The property name stays empty because the write function takes its place; startFileUpload
    // then skips the property check.
    startFileUpload(fileURL, std::nullopt, corvanObject, QString(), std::move(write), std::move(progress),
                    std::move(completion));
}

void KRBlobManager::startFileUpload(const QUrl &fileURL, const std::optional<CheckedFile> &checkedFile,
                                    const MediaRecord &corvanObject, const QString &withBlobIDProperty,
                                    BlobIDWrite write, ProgressBlock progress,
                                    UploadCompletionBlock completion)
{
    auto operation = std::make_shared<KRBlobManager_FileOperation>();
    operation->setProgressBlock(std::move(progress));
    operation->setUploadCompletionBlock(std::move(completion));
    if (fileURL.isEmpty()) {
        // Nothing to upload is a failure, whatever record was given; nothing
        // is written.
        operation->uploadCompletionBlock()(false, corvanObject, MediaRecord());
        // This failure hands the given record back to the completion, while an unknown property
        // below hands back none.
        return;
    }
    // A write function wins over a property name. The property is checked now, before any bytes
    // move, since setBlob would otherwise refuse it only after the whole upload.
    if (write) {
        operation->setBlobIDWrite(std::move(write));
    } else if (MediaRecords::hasProperty(corvanObject, withBlobIDProperty)) {
        operation->setBlobIDProperty(withBlobIDProperty);
    } else {
        operation->uploadCompletionBlock()(false, MediaRecord(), MediaRecord());
        return;
    }
    operation->setFileURL(fileURL);
    operation->setCheckedFile(checkedFile);
    operation->setCorvanObject(corvanObject);
    startListedUpload(operation);
}

void KRBlobManager::uploadData(const QByteArray &data, const QString &withFileName,
                               const QDateTime &dateCreated, const QDateTime &dateModified,
                               const MediaRecord &corvanObject, const QString &withBlobIDProperty,
                               ProgressBlock progress, UploadCompletionBlock completion)
{
    auto operation = std::make_shared<KRBlobManager_FileOperation>();
    operation->setProgressBlock(std::move(progress));
    operation->setUploadCompletionBlock(std::move(completion));
    // As in startUploadBlob, only null data is refused; an empty file passes.
    if (data.isNull()) {
        operation->uploadCompletionBlock()(false, corvanObject, MediaRecord());
        return;
    }
    if (withFileName.isEmpty() || !MediaRecords::hasProperty(corvanObject, withBlobIDProperty)) {
        operation->uploadCompletionBlock()(false, MediaRecord(), MediaRecord());
        return;
    }
    operation->setFileData(data);
    operation->setFileDataFileName(withFileName);
    // An invalid creation date is replaced by the present moment; the modification date is passed
    // on as it is, valid or not.
    operation->setFileDataDateCreated(dateCreated.isValid() ? dateCreated : QDateTime::currentDateTime());
    operation->setFileDataDateModified(dateModified);
    operation->setCorvanObject(corvanObject);
    operation->setBlobIDProperty(withBlobIDProperty);
    startListedUpload(operation);
}

// --- Updates ------------------------------------------------------------------

void KRBlobManager::blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &)
{
    // The local copy of the pointer keeps the operation alive while finishOperation takes it off
    // the list. Updates of unlisted blobs are dropped, and so are those arriving while a
    // completion runs, when the operation is still listed but already finished.
    const Operation operation = blob ? operationForBlob(blob.get()) : nullptr;
    if (!operation || operation->isFinished())
        return;
    // The total is read with the first update and kept; later updates change only the completed
    // count. For a blob of 1000 bytes with 250 moved, the report goes from 1000 and 0 to 1000 and
    // 250.
    if (!operation->progress())
        operation->setProgress(BlobTransferProgressReport {blob->totalBytes(), 0});
    BlobTransferProgressReport progress = *operation->progress();
    progress.completedUnitCount = blob->transferredBytes();
    operation->setProgress(progress);
    operation->progressBlock()(progress);
    // Progress is reported before this check, so the last update also reaches the progress block.
    // Everything below runs only for a transfer that has ended, well or badly.
    if (blob->pending())
        return;
    if (blob->status() != BlobStatusLoaded && blob->blobManager() != blobManagerInstance()) {
        // The blob manager that broke the transfer off is no longer the
        // connection's (it went, or is going): the transfer waits for the
        // next connection, which starts it again or ends it.
        return;
    }
    // A download writes no record; its completion gets the blob itself, or null when it did not
    // load.
    if (operation->isDownloadOperation()) {
        finishOperation(operation, blob->status() == BlobStatusLoaded, MediaRecord(), blob);
        return;
    }
    // Without a write function setBlob decides, and it checks the blob's status itself. With one,
    // the function is called only for a loaded blob with a positive ID: a loaded blob 42 calls it
    // with 42, a failed one gives no record.
    const MediaRecord written =
        !operation->blobIDWrite() ? setBlob(blob, operation->corvanObject(), operation->blobIDProperty())
        : blob->status() == BlobStatusLoaded && blob->blobID() > 0 ? operation->blobIDWrite()(blob->blobID())
                                                                   : MediaRecord();
    LocalizedStrings *strings = sharedLocalizedStrings();
    // Success is judged by the record written, not by the blob: a file that arrived but whose ID
    // could not be stored counts as a failed upload.
    if (MediaRecords::isNone(written)) {
        qWarning(
            "KRBlobManager 'blobDidUpdate:userInfo:' Error: failed to upload file %s with blob status %s",
            qPrintable(operation->fileURL().toString()), qPrintable(blob->statusString()));
        operation->setMessage(statusMessage(strings ? strings->uploadFailed() : QString(), blob->fileName()));
    } else {
        operation->setMessage(
            statusMessage(strings ? strings->uploadComplete() : QString(), blob->fileName()));
    }
    finishOperation(operation, !MediaRecords::isNone(written), written, nullptr);
}

void KRBlobManager::finishOperation(const Operation &operation, bool success, const MediaRecord &written,
                                    const std::shared_ptr<Blob> &downloaded)
{
    // Marked first, so that nothing the completion starts (a restart, an
    // abort, another update) can call it again.
    operation->setFinished();
    // The completion runs while the operation is still listed. It may start other transfers and so
    // replace the list, which is why callers pass a pointer of their own and not a reference into
    // m_activeOperations. An upload's completion gets the record as given and, after success, the
    // record as stored.
    if (operation->isDownloadOperation())
        operation->downloadCompletionBlock()(success ? downloaded : nullptr);
    else
        operation->uploadCompletionBlock()(success, operation->corvanObject(),
                                           success ? written : MediaRecord());
    removeActiveOperation(operation);
}

// --- Connection -------------------------------------------------------------

void KRBlobManager::resetActiveBlobs()
{
    MobileObject::resetActiveBlobs();
    // Transfers that blobDidUpdate left waiting when their blob manager went are started again
    // here.
    reuploadActiveOperations();
}

void KRBlobManager::abortActiveBlobs()
{
    MobileObject::abortActiveBlobs();
    // Transfers still waiting for a connection get their end here, so that their completions are
    // called.
    abortActiveOperations();
}

void KRBlobManager::reuploadActiveOperations()
{
    // Completions called in the loop can change m_activeOperations, so the loop walks a copy.
    // Operations that ended meanwhile are skipped by their finished mark, and transfers started
    // meanwhile are not in the copy and are left alone.
    const QList<Operation> snapshot = m_activeOperations;
    BlobManager *blobManager = blobManagerInstance();
    for (const Operation &operation : snapshot) {
        if (operation->isFinished())
            continue;
        const std::shared_ptr<Blob> old = operation->fileBlob();
        if (old) {
            // The listener goes before the abort, so that an update caused by the abort cannot end
            // the operation that is about to be restarted.
            old->addListener(nullptr, QVariant());
            old->abort();
        }
        if (operation->isDownloadOperation()) {
            // The old blob serves only for its ID: a download of blob 42 asks the present blob
            // manager for 42 again. Without a manager or a blob the download ends as failed.
            const std::shared_ptr<Blob> blob =
                old && blobManager ? blobManager->blobWithBlobID(old->blobID()) : nullptr;
            if (!blob) {
                finishOperation(operation, false, MediaRecord(), nullptr);
                continue;
            }
            // The new blob replaces the old one before it is listened to, or its updates would
            // find no operation. The operation keeps its place in the list, so no list signal is
            // sent.
            operation->setFileBlob(blob);
            blob->addListener(this, QVariant());
            blob->startFetchingData();
            continue;
        }
        // An upload begins anew from the source kept in the operation; bytes sent over the old
        // connection do not count.
        const std::shared_ptr<Blob> blob = startUploadBlob(*operation);
        if (!blob) {
            finishOperation(operation, false, MediaRecord(), nullptr);
            continue;
        }
        operation->setFileBlob(blob);
        blob->addListener(this, QVariant());
        // Takes over the state already reached, as startListedUpload does.
        blobDidUpdate(blob, QVariant());
    }
}

void KRBlobManager::abortActiveOperations()
{
    // A copy for the same reason as in reuploadActiveOperations: each completion may change the
    // list.
    const QList<Operation> snapshot = m_activeOperations;
    for (const Operation &operation : snapshot) {
        if (operation->isFinished())
            continue;
        if (const std::shared_ptr<Blob> &blob = operation->fileBlob()) {
            blob->addListener(nullptr, QVariant());
            blob->abort();
        }
        // An abort looks like a failure to the caller: an upload's completion gets false and no
        // written record, a download's gets null.
        finishOperation(operation, false, MediaRecord(), nullptr);
    }
}

// --- Writing the blob ID ------------------------------------------------------

MediaRecord KRBlobManager::setBlob(const std::shared_ptr<Blob> &blob, const MediaRecord &toCorvanObject,
                                   const QString &forProperty)
{
    const QString description = MediaRecords::description(toCorvanObject);
    // blobDidUpdate calls this for failed uploads too, so the status check is what keeps a failed
    // upload from touching the record.
    if (!blob || blob->status() != BlobStatusLoaded) {
        qWarning("KRBlobManager 'setBlob:toCorvanObject:forProperty' Error: the blob status was NOT  "
                 "BlobStatusLoaded.");
        return {};
    }
    if (MediaRecords::isNone(toCorvanObject)) {
        qWarning("KRBlobManager 'setBlob:toCorvanObject:forProperty' Error: the object has not been set");
        return {};
    }
    if (forProperty.isEmpty()) {
        qWarning("KRBlobManager 'setBlob:toCorvanObject:forProperty' Error: the object '%s' does not have a "
                 "property setting",
                 qPrintable(description));
        return {};
    }
    // A record is stored again by its row ID, so one without that property is refused. Practice
    // data is let through because its row is found without an ID, as the first of all practice
    // data rows.
    if (!MediaRecords::hasProperty(toCorvanObject, QStringLiteral("rowID"))
        && !MediaRecords::as<CorvanPracticeData>(toCorvanObject)) {
        qWarning(
            "KRBlobManager 'setBlob:toCorvanObject:forProperty' Error: the object '%s' does not repond to "
            "property 'rowID'",
            qPrintable(description));
        return {};
    }
    if (!MediaRecords::hasProperty(toCorvanObject, forProperty)) {
        qWarning(
            "KRBlobManager 'setBlob:toCorvanObject:forProperty' Error: the object '%s' does not repond to "
            "property '%s'",
            qPrintable(description), qPrintable(forProperty));
        return {};
    }
    // A positive ID is written as it is, 42 as 42; zero or less becomes an invalid QVariant and
    // not the number 0.
    const QVariant value = blob->blobID() > 0 ? QVariant(blob->blobID()) : QVariant();
    CorvanQueries *queries = queriesInstance();
    if (const CorvanMetablob *metablob = MediaRecords::as<CorvanMetablob>(toCorvanObject)) {
        if (!queries)
            return {};
        // A metablob without a row ID is not in the database yet: a copy with the blob ID already
        // set is inserted, and the stored row is returned.
        if (!metablob->rowID) {
            CorvanMetablob inserted = *metablob;
            inserted.setValue(forProperty, value);
            const std::optional<CorvanMetablob> stored = queries->insertRowForMetablob(inserted);
            return stored ? MediaRecord(*stored) : MediaRecord();
        }
        // The row is read again and the ID is set on that fresh copy, because the record given at
        // the start may be out of date after a long upload. A row that can no longer be read makes
        // the upload fail.
        QDError error;
        const auto rows = queries->typedMetablobWithRowID(metablob->rowID, false).execute(&error);
        if (!rows || rows->isEmpty() || !rows->last()->metablob())
            return {};
        const CorvanMetablob fetched = *rows->last()->metablob();
        CorvanMetablob changed = fetched;
        changed.setValue(forProperty, value);
        const std::optional<CorvanMetablob> stored = queries->updateExistingMetablob(fetched, changed);
        return stored ? MediaRecord(*stored) : MediaRecord();
    }
    // Only the type of the given record matters here; its values are not used, and the change is
    // made to the row just fetched.
    if (MediaRecords::as<CorvanPracticeData>(toCorvanObject)) {
        if (!queries)
            return {};
        QDError error;
        const auto rows = queries->typedAllPracticeDataRows().execute(&error);
        if (!rows || rows->isEmpty() || !rows->first()->practiceData())
            return {};
        const CorvanPracticeData fetched = *rows->first()->practiceData();
        CorvanPracticeData changed = fetched;
        changed.setValue(forProperty, value);
        const std::optional<CorvanPracticeData> stored =
            queries->updateExistingPracticeData(fetched, changed);
        return stored ? MediaRecord(*stored) : MediaRecord();
    }
    // Reached by other record types even when they have a row ID and the property. Such records
    // need uploadFileWrittenBy, whose write function bypasses this method.
    qWarning("%s 'setBlob:toCorvanObject:forProperty' Error: the object '%s' is not supported by this class "
             "method",
             metaObject()->className(), qPrintable(description));
    return {};
}

// --- Files --------------------------------------------------------------------

namespace {

// One path component that stays inside its folder whatever the row holds.
QString safeFileNameComponent(const QString &name)
{
    QString safe =
        CorvanStringAdditions::sanitizedFileNameReplacingCharactersWith(name, QStringLiteral("_"), true);
    // A NUL is replaced in a step of its own, and the names "." and "..", which would mean the
    // folder itself or its parent, become "_".
    safe.replace(QChar(u'\0'), QLatin1Char('_'));
    if (safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe = QStringLiteral("_");
    return safe;
}

} // namespace

std::optional<QString> KRBlobManager::exportBlobWithID(std::optional<qint32> blobID,
                                                       const std::optional<QString> &withFileName,
                                                       const std::optional<QString> &toDirectory)
{
    // Each precondition is checked before a session is taken, so these early returns have nothing
    // to give back.
    if (!blobID) {
        qWarning("No blobID name");
        return std::nullopt;
    }
    if (!withFileName || withFileName->isEmpty()) {
        qWarning("No file name");
        return std::nullopt;
    }
    if (!toDirectory || toDirectory->isEmpty()) {
        qWarning("No directory setting");
        return std::nullopt;
    }
    if (!QFileInfo(*toDirectory).isDir()) {
        qWarning("Not a directory");
        return std::nullopt;
    }
    // The path returned at the end is this one, and it can differ from the name asked for; callers
    // must go on with the result.
    const std::optional<QString> target = CorvanStringAdditions::emptyPathByAppendingNumberToPathIfNeeded(
        QDir(*toDirectory).filePath(safeFileNameComponent(*withFileName)));
    CorvanQueries *queries = queriesInstance();
    BlobManager *blobManager = blobManagerInstance();
    QDSession *session = queries ? queries->availableSession() : nullptr;
    // The chain stops at the first thing lacking, so the copy is tried only with a target, a
    // session and a blob manager.
    const bool copied = target && session && blobManager
                        && blobManager->copyDataForBlobID(*blobID, QUrl::fromLocalFile(*target), session);
    // The borrowed session goes back whether or not the copy worked; a return placed before this
    // would keep it from the other users of the queries object.
    if (session)
        queries->makeSessionAvailable(session);
    if (!copied) {
        qWarning("Could not copy blob data");
        return std::nullopt;
    }
    return target;
}

void KRBlobManager::openBlobInDefaultApplication(const std::optional<CorvanBlob> &blob,
                                                 OpenCompletion completion)
{
    // An empty completion is replaced by one that does nothing, so the paths below can call it
    // without a check. Each path calls it once, with an empty URL when nothing was opened.
    if (!completion)
        completion = [](const QUrl &) {};
    if (!blob || !blob->rowID) {
        completion(QUrl());
        return;
    }
    LocalizedStrings *strings = sharedLocalizedStrings();
    MediaPreferences &preferences = MediaPreferences::shared();
    // When no localized strings are at hand the question cannot be worded, and the download goes
    // on without it.
    if (!preferences.downloadAlertSuppressPreference() && strings) {
        AlertPresenter::Alert alert;
        alert.messageText = strings->downloadFileTitle();
        alert.informativeText = strings->downloadAndOpenInDefaultApplicationAlert();
        alert.buttonTitles = QStringList {strings->ok(), strings->cancel()};
        const AlertPresenter::Answer answer =
            AlertPresenter::shared().runModalWithCheckBox(alert, strings->doNotShowThisMessageAgainAlert());
        // The check box is honoured before the answer is looked at, so it is remembered even when
        // the person cancels.
        if (answer.suppressionButtonChecked)
            preferences.setDownloadAlertSuppressPreference(true);
        // The second button is Cancel by the order of buttonTitles above; changing that order
        // would turn the answers round.
        if (answer.response == AlertPresenter::FirstButtonReturn + 1) {
            completion(QUrl());
            return;
        }
    }
    const QString name = safeFileNameComponent(blob->fileName.value_or(QString()));
    // Only the last suffix is split off: "scan.v2.pdf" gives "scan.v2" and "pdf".
    const QFileInfo nameInfo(name);
    // A private folder (0700) of this process; a taken name gets a folder of
    // its own there, so nothing is written over.
    const std::optional<QString> temporary =
        CorvanStringAdditions::temporaryPathByUsingFileName(nameInfo.completeBaseName(), nameInfo.suffix());
    if (!temporary) {
        completion(QUrl());
        return;
    }
    // The export takes a folder and a name and works out its own target from them, so from here on
    // the exported path counts and not the temporary one.
    const QFileInfo temporaryInfo(*temporary);
    const std::optional<QString> exported =
        exportBlobWithID(blob->rowID, temporaryInfo.fileName(), temporaryInfo.absolutePath());
    if (!exported) {
        completion(QUrl());
        return;
    }
    // Set before the file is handed to another application: only the owner can read and write the
    // copy.
    QFile::setPermissions(*exported, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The one opener refuses programs and scripts (with its message); a copy
    // made only to be opened is not left behind when it was not.
    const QUrl url = QUrl::fromLocalFile(*exported);
    if (!PreviewPanel::openFileWithDefaultApplication(url)) {
        QFile::remove(*exported);
        completion(QUrl());
        return;
    }
    completion(url);
}

bool KRBlobManager::adjustCreationDateForFileAtPath(const QString &path,
                                                    const std::optional<CorvanBlob> &withValueFromBlob)
{
    if (path.isEmpty() || !withValueFromBlob)
        return false;
    // The file's own creation date comes first, then the date of the blob row, then the present
    // moment, so there is a date to set in each case.
    QDateTime date;
    if (withValueFromBlob->fileDateCreated)
        date = withValueFromBlob->fileDateCreated->toLocalDateTime();
    else if (withValueFromBlob->dateCreated)
        date = withValueFromBlob->dateCreated->toLocalDateTime();
    else
        date = QDateTime::currentDateTime();
    // The date is set as the file's modification time. QFile can set a time only on an open file,
    // hence the opening although no content is written.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(date, QFileDevice::FileModificationTime)) {
        qWarning("%s Date modification failed! Error - %s", metaObject()->className(),
                 qPrintable(file.errorString()));
        return false;
    }
    return true;
}

std::optional<CorvanBlob> KRBlobManager::updateDocumentDimensions(const QSizeF &dimensions,
                                                                  qint32 pdfRotationValue,
                                                                  const std::optional<CorvanBlob> &forBlob)
{
    CorvanQueries *queries = queriesInstance();
    if (!forBlob || !queries)
        return std::nullopt;
    // The blob given serves as the old state and the copy as the new one. Only width, height and
    // page rotation differ between them, and the result is none without a blob or a queries
    // object.
    CorvanBlob changed = *forBlob;
    changed.width = Decimal::fromDouble(dimensions.width());
    changed.height = Decimal::fromDouble(dimensions.height());
    changed.pdfPageRotation = pdfRotationValue;
    return queries->updateExistingBlob(*forBlob, changed);
}
