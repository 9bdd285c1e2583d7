// The edits of a stored media item: export and open of its original, a new
// original or edited version, rename, re-dating, revert, copy and
// transcription. A single-column edit starts from a fresh read of the row
// and writes a copy guarded by the row as read; edits of several rows are
// one transaction.

#include "media/KRMetablobManager.h"

#include "media/KRBlobManager.h"
#include "media/OpenPanelPresenter.h"

#include "access/CorvanDiagnosisResult.h"
#include "access/CorvanMetablobResult.h"
#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/ExecutionErrorAlert.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

// A new folder of its own inside the process's private temporary folder.
std::optional<QString> privateWorkFolder()
{
    // The path returned here is not used as a file. It serves to find the temporary folder that
    // holds it, and the new folder is made beside it.
    const std::optional<QString> somewhere =
        CorvanStringAdditions::temporaryPathByUsingPathExtension(QStringLiteral("tmp"));
    if (!somewhere)
        return std::nullopt;
    QDir parent = QFileInfo(*somewhere).absoluteDir();
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // QDir::mkdir returns false when the folder already exists, so a folder made earlier is not
    // taken over by accident. The caller can therefore treat all the contents as its own and
    // remove them recursively.
    if (!parent.mkdir(name))
        return std::nullopt;
    const QString path = parent.filePath(name);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// One path component from a name a person typed or a row holds.
QString safeName(const QString &name)
{
    QString safe =
        CorvanStringAdditions::sanitizedFileNameReplacingCharactersWith(name, QStringLiteral("_"), true);
    // These two names are valid as text but mean the folder itself and its parent. Joined to a
    // folder path, ".." would point one level up, so both become "_".
    if (safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe = QStringLiteral("_");
    return safe;
}

// A new original remakes the file thumbnail, a new edited version the
// edited one.
void remakeThumbnailsAfter(KRMetablobManager_FileOperation &operation, int type)
{
    // The flags are set here and not cleared, so a flag the caller set beforehand stays set.
    // uploadData relies on this for the edited thumbnail.
    if (type == MetablobBlobTypeFileData)
        operation.updateThumbnailOnSuccess = true;
    if (type == MetablobBlobTypeEditedData)
        operation.updateEditedThumbnailOnSuccess = true;
}

// The extension as the file system reads a name: after its last dot.
QString pathExtension(const QString &name)
{
    // "scan.tar.gz" gives "gz" and a name without a dot gives an empty string. Letter case is
    // kept, so "JPG" and "jpg" count as different extensions in the rename check.
    return QFileInfo(name).suffix();
}

} // namespace

// --- Export and open ---------------------------------------------------------------

std::optional<QStringList> KRMetablobManager::exportCorvanMetablobs(const QList<CorvanMetablob> &metablobs)
{
    // No value means that nothing was attempted: the list was empty or the panel was cancelled. An
    // empty list of paths means that the export ran and no item succeeded.
    if (metablobs.isEmpty())
        return std::nullopt;
    LocalizedStrings *strings = sharedLocalizedStrings();
    OpenPanelPresenter::Request request;
    // Without the string table the panel still opens, with an empty title and prompt.
    request.title = strings ? strings->selectDestinationToExportFiles() : QString();
    request.prompt = strings ? strings->exportFile() : QString();
    request.directory = QDir::home().filePath(QStringLiteral("Desktop"));
    request.canChooseFiles = false;
    request.canChooseDirectories = true;
    request.canCreateDirectories = true;
    const QStringList chosen = OpenPanelPresenter::shared().runModal(request, nullptr);
    if (chosen.isEmpty())
        return std::nullopt;
    return exportCorvanMetablobs(metablobs, chosen.first());
}

std::optional<QStringList> KRMetablobManager::exportCorvanMetablobs(const QList<CorvanMetablob> &metablobs,
                                                                    const QString &toDirectory)
{
    if (metablobs.isEmpty())
        return std::nullopt;
    QStringList paths;
    for (const CorvanMetablob &metablob : metablobs) {
        // An item that cannot be exported is skipped and the rest go on. With three items of which
        // the second fails, two paths come back, so the result does not line up with the input by
        // index.
        if (const std::optional<QString> path = exportMetablob(metablob, toDirectory))
            paths << *path;
    }
    return paths;
}

std::optional<QString> KRMetablobManager::exportMetablob(const std::optional<CorvanMetablob> &metablob,
                                                         const QString &toDirectory)
{
    // The export takes the original even when an edited version exists. The rename relies on this,
    // because it stores the exported file again as the original.
    const std::optional<CorvanBlob> blob = blobWithType(MetablobBlobTypeFileData, metablob);
    if (!blob)
        return std::nullopt;
    // The file name comes from the row, so it goes through safeName before it becomes part of a
    // path. A row without a name passes on an empty string.
    const std::optional<QString> path =
        transfers().exportBlobWithID(blob->rowID, safeName(blob->fileName.value_or(QString())), toDirectory);
    // The date is adjusted once the file exists. Its outcome does not affect the returned path, so
    // the export counts as done either way.
    if (path)
        transfers().adjustCreationDateForFileAtPath(*path, blob);
    return path;
}

void KRMetablobManager::openMetablobInDefaultApplication(const std::optional<CorvanMetablob> &metablob,
                                                         std::function<void(const QUrl &)> completionHandler)
{
    transfers().openBlobInDefaultApplication(blobWithType(MetablobBlobTypeFileData, metablob),
                                             std::move(completionHandler));
}

// --- New blobs of a media item ------------------------------------------------------

void KRMetablobManager::uploadEditedFile(const QUrl &fileURL,
                                         const std::optional<CorvanMetablob> &forMetablob,
                                         MediaImportCompletion completionHandler)
{
    uploadFile(fileURL, MetablobBlobTypeEditedData, forMetablob, std::move(completionHandler));
}

void KRMetablobManager::uploadReplacementFile(const QUrl &fileURL,
                                              const std::optional<CorvanMetablob> &forMetablob,
                                              MediaImportCompletion completionHandler)
{
    uploadFile(fileURL, MetablobBlobTypeFileData, forMetablob, std::move(completionHandler));
}

// Unlike uploadReplacementFile, this asks that the row still hold the blobs it had when the file
// was opened. The state as opened travels with the operation and is compared in
// writeReplacementOfOpened.
void KRMetablobManager::uploadReplacementOfOpenedFile(const QUrl &fileURL, const CorvanMetablob &asOpened,
                                                      MediaImportCompletion completionHandler)
{
    uploadFile(fileURL, MetablobBlobTypeFileData, asOpened, std::move(completionHandler), true);
}

void KRMetablobManager::uploadFile(const QUrl &fileURL, int withType,
                                   const std::optional<CorvanMetablob> &forMetablob,
                                   MediaImportCompletion completionHandler)
{
    uploadFile(fileURL, withType, forMetablob, std::move(completionHandler), false);
}

void KRMetablobManager::uploadFile(const QUrl &fileURL, int withType,
                                   const std::optional<CorvanMetablob> &forMetablob,
                                   MediaImportCompletion completionHandler, bool guardedByForMetablob)
{
    // The exits below call the handler without testing it, and calling an empty std::function
    // throws. It goes through completionOrNothing before the first use for that reason.
    completionHandler = completionOrNothing(std::move(completionHandler));
    if (!fileURL.isLocalFile() || !forMetablob) {
        completionHandler(MediaImportResult());
        return;
    }
    std::optional<QStringList> kept;
    // The lambda fills a local variable by reference and that variable is read right after the
    // call. This depends on the callback running before the call returns.
    fileSizeConfirmedForImportingFiles({fileURL.toLocalFile()}, false,
                                       [&](const std::optional<QStringList> &paths) { kept = paths; });
    // No list and an empty list both end the upload with a default result, before an operation is
    // created.
    if (!kept || kept->isEmpty()) {
        completionHandler(MediaImportResult());
        return;
    }
    auto operation = std::make_shared<KRMetablobManager_FileOperation>();
    operation->originalMetablob = *forMetablob;
    operation->sourceFileURL = fileURL;
    // replacedAsOpened marks a guarded replacement. It stays unset on the other routes, and
    // writeReplacementOfOpened writes nothing without it.
    if (guardedByForMetablob)
        operation->replacedAsOpened = *forMetablob;
    // The handler is moved into the operation here. From this point a result has to be reported
    // through operation->completionBlock, as startUploadOfType does on an unknown type.
    operation->setCompletionBlock(std::move(completionHandler));
    startUploadOfType(operation, withType, fileURL, QByteArray(), QString());
}

void KRMetablobManager::startUploadOfType(const std::shared_ptr<KRMetablobManager_FileOperation> &operation,
                                          int withType, const QUrl &fileURL, const QByteArray &data,
                                          const QString &fileName)
{
    // The blob type is turned into the name of the metablob property that will refer to the new
    // blob. An empty name means the type has no such property, and the upload ends before anything
    // is started.
    const QString property = metablobPropertyForBlobType(withType);
    if (property.isEmpty()) {
        // This test picks the wording of the warning. The file route passes a default QByteArray,
        // which is null, while uploadData turns null data away, so null here means a file upload.
        if (data.isNull())
            qWarning("KRMetablobManager Error: Cannot find the MetablobBlobType in "
                     "uploadFile:withFileName:withType:inMetablob:");
        else
            qWarning("KRMetablobManager Error: Cannot find the MetablobBlobType in "
                     "uploadData:withFileName:withType:inMetablob:");
        operation->completionBlock(MediaImportResult());
        return;
    }
    // The thumbnail flags are set before the upload starts, so they are in place whenever the
    // operation succeeds.
    remakeThumbnailsAfter(*operation, withType);
    startUpload(operation, property, fileURL, data, fileName);
}

// An empty record means that nothing was stored. The caller tells a conflict from a plain failure
// by changedMeanwhile, which is set in one branch below. Each return before the commit leaves the
// scope to undo the transaction.
MediaRecord KRMetablobManager::writeReplacementOfOpened(qint32 blobID,
                                                        KRMetablobManager_FileOperation &operation)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !operation.replacedAsOpened)
        return {};
    const CorvanMetablob &asOpened = *operation.replacedAsOpened;
    QDTransactionScope scope(*queries);
    // Read with its lock, held until the transaction ends: no other write
    // comes between this comparison and the update.
    QDError error;
    const auto rows = queries->typedMetablobWithRowID(asOpened.rowID, true).execute(&error);
    // No result at all is a failed query and is not reported as a conflict. An empty result is a
    // row that is gone, which is handled as a conflict below.
    if (!rows)
        return {};
    const std::optional<CorvanMetablob> locked = rows->isEmpty() || !rows->last()->metablob()
                                                     ? std::nullopt
                                                     : std::optional(*rows->last()->metablob());
    // The two blob ids decide whether the item is still the one that was opened. If it was opened
    // with original 10 and edited version 12 and now holds 10 and 15, the write stops. A changed
    // transcription or date does not stop it.
    if (!locked || locked->fileDataBlobID != asOpened.fileDataBlobID
        || locked->editedDataBlobID != asOpened.editedDataBlobID) {
        operation.changedMeanwhile = true;
        return {};
    }
    // The new row starts from the locked row and not from the one as opened, so changes made
    // meanwhile to other columns are kept.
    CorvanMetablob changed = *locked;
    changed.fileDataBlobID = blobID;
    // The edited version belongs to the old original, so it goes together with its thumbnail.
    // Keeping either would show an edit of a picture that is no longer the original.
    changed.editedDataBlobID.reset();
    changed.editedThumbnailBlobID.reset();
    const std::optional<CorvanMetablob> stored = queries->updateExistingMetablob(*locked, changed);
    // The row counts as stored once the commit succeeds. A failed commit gives the same empty
    // record as a failed update.
    if (!stored || !scope.commit())
        return {};
    return *stored;
}

void KRMetablobManager::uploadEditedFileData(const QByteArray &data,
                                             const std::optional<QString> &withFileName,
                                             const std::optional<CorvanMetablob> &forMetablob,
                                             MediaImportCompletion completionHandler)
{
    uploadData(data, withFileName, MetablobBlobTypeEditedData, forMetablob, std::move(completionHandler));
}

void KRMetablobManager::uploadReplacementFileData(const QByteArray &data,
                                                  const std::optional<QString> &withFileName,
                                                  const std::optional<CorvanMetablob> &forMetablob,
                                                  MediaImportCompletion completionHandler)
{
    uploadData(data, withFileName, MetablobBlobTypeFileData, forMetablob, std::move(completionHandler));
}

void KRMetablobManager::uploadData(const QByteArray &data, const std::optional<QString> &withFileName,
                                   int withType, const std::optional<CorvanMetablob> &forMetablob,
                                   MediaImportCompletion completionHandler)
{
    completionHandler = completionOrNothing(std::move(completionHandler));
    // The test is for null data, so a non-null array of zero length passes. A name is required
    // because there is no file from which one could be taken.
    if (data.isNull() || !withFileName || withFileName->isEmpty() || !forMetablob) {
        completionHandler(MediaImportResult());
        return;
    }
    auto operation = std::make_shared<KRMetablobManager_FileOperation>();
    operation->originalMetablob = *forMetablob;
    operation->setCompletionBlock(std::move(completionHandler));
    // After any new bytes the edited thumbnail is made again from the
    // edited version (when there is one); a new original remakes both.
    operation->updateEditedThumbnailOnSuccess = true;
    // The null URL marks this as an upload from memory. sourceFileURL was left unset on the
    // operation for the same reason.
    startUploadOfType(operation, withType, QUrl(), data, *withFileName);
}

// --- Rename -----------------------------------------------------------------------

std::optional<std::pair<QString, CorvanBlob>>
KRMetablobManager::renamedOriginal(const std::optional<CorvanMetablob> &metablob,
                                   const std::optional<QString> &to)
{
    // The typed name is normalized first, and the blob is looked up when a name remains. A name
    // that yields nothing and an item without an original both give no value, so callers need one
    // test for both.
    const std::optional<QString> name = CorvanStringAdditions::corvanNomalizedStringFromString(to);
    const std::optional<CorvanBlob> blob =
        name ? blobWithType(MetablobBlobTypeFileData, metablob) : std::nullopt;
    if (!blob)
        return std::nullopt;
    return std::pair {*name, *blob};
}

void KRMetablobManager::updateFilenameOf(const std::optional<CorvanMetablob> &metablob,
                                         const std::optional<QString> &to,
                                         MediaImportCompletion completionHandler)
{
    completionHandler = completionOrNothing(std::move(completionHandler));
    const std::optional<std::pair<QString, CorvanBlob>> renamed = renamedOriginal(metablob, to);
    if (!renamed) {
        completionHandler(MediaImportResult());
        return;
    }
    const QString &name = renamed->first;
    const QString stored = renamed->second.fileName.value_or(QString());
    // The normalized name is compared with the stored one, so a difference that normalizing
    // removes counts as no change. That is a success and no new blob is uploaded.
    if (name == stored) {
        MediaImportResult unchanged;
        unchanged.success = true;
        completionHandler(unchanged);
        return;
    }
    // Going from "scan.jpg" to "scan2.jpg" proceeds without a question. Going to "scan.png" or
    // "scan.JPG" asks first, since the comparison is case-sensitive.
    if (pathExtension(name) == pathExtension(stored)) {
        reallyUpdateFilenameOf(metablob, name, std::move(completionHandler));
        return;
    }
    LocalizedStrings *strings = sharedLocalizedStrings();
    // Without strings the question cannot be put, so a change of extension is refused and not
    // carried out unasked.
    if (!strings) {
        completionHandler(MediaImportResult());
        return;
    }
    AlertPresenter::Alert alert;
    alert.messageText = strings->fileExtensionChanging();
    // The order of the arguments matters: the new extension fills the first placeholder and the
    // stored one the second.
    alert.informativeText = PlaceholderFormatter::format(strings->fileExtensionChangingFormatAlert(),
                                                         {pathExtension(name), pathExtension(stored)});
    alert.buttonTitles = QStringList {strings->cancel(), strings->ok()};
    // Cancel is the first button in the list, so the first-button return means that the user
    // declined. Swapping the titles would reverse the meaning of this test.
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn) {
        completionHandler(MediaImportResult());
        return;
    }
    reallyUpdateFilenameOf(metablob, name, std::move(completionHandler));
}

// A rename exports the original, gives the exported file its new name and uploads it as a
// replacement original. It therefore creates a new blob and remakes the file thumbnail, and does
// not edit the name in the existing blob.
void KRMetablobManager::reallyUpdateFilenameOf(const std::optional<CorvanMetablob> &metablob,
                                               const std::optional<QString> &to,
                                               MediaImportCompletion completionHandler)
{
    completionHandler = completionOrNothing(std::move(completionHandler));
    const std::optional<std::pair<QString, CorvanBlob>> renamed = renamedOriginal(metablob, to);
    // Each step runs when the one before it gave a value, so a single test of the last result
    // covers a bad name, a missing folder and a failed export.
    const std::optional<QString> work = renamed ? privateWorkFolder() : std::nullopt;
    const std::optional<QString> exported = work ? exportMetablob(metablob, *work) : std::nullopt;
    if (!exported) {
        // The folder may exist although the export failed. It is removed here because the upload
        // callback, which otherwise cleans up, will not run.
        if (work)
            QDir(*work).removeRecursively();
        completionHandler(MediaImportResult());
        return;
    }
    // The new name is one component inside the folder made for this rename.
    const QString target = QDir(*work).filePath(safeName(renamed->first));
    if (target != *exported) {
        QFile present(target);
        if (present.exists() && !present.remove()) {
            qWarning("Error removing file %s: %s", qPrintable(target), qPrintable(present.errorString()));
            QDir(*work).removeRecursively();
            completionHandler(MediaImportResult());
            return;
        }
        QFile moved(*exported);
        if (!moved.rename(target)) {
            qWarning("Error moving file %s to %s: %s", qPrintable(*exported), qPrintable(target),
                     qPrintable(moved.errorString()));
            QDir(*work).removeRecursively();
            completionHandler(MediaImportResult());
            return;
        }
    }
    // The lambda holds its own copies because it may run after this method has returned. The
    // folder has to stay until then, since the upload reads the file from it.
    const QString folder = *work;
    const QString fileName = QFileInfo(target).fileName();
    uploadReplacementFile(QUrl::fromLocalFile(target), metablob,
                          [folder, fileName, completionHandler](const MediaImportResult &result) {
                              if (!result.success)
                                  qWarning("KRMetablobManager could not upload %s", qPrintable(fileName));
                              // The copy lives in a private folder of this
                              // process, which goes at quit in any case.
                              QDir(folder).removeRecursively();
                              // The folder is already gone when the caller hears the result, so
                              // the caller must not expect the renamed file on disk.
                              completionHandler(result);
                          });
}

// --- Single-column edits ---------------------------------------------------------

std::optional<CorvanMetablob>
KRMetablobManager::updateEventDateOf(const std::optional<CorvanMetablob> &metablob,
                                     const std::optional<Timestamp> &to)
{
    CorvanQueries *queries = queriesInstance();
    // A missing date is refused before the row is read, so this method cannot be used to clear an
    // event date.
    const std::optional<CorvanMetablob> fetched = to ? storedMetablob(metablob) : std::nullopt;
    if (!fetched || !queries)
        return std::nullopt;
    CorvanMetablob changed = *fetched;
    changed.eventDate = to;
    return queries->updateExistingMetablob(*fetched, changed);
}

bool KRMetablobManager::updateEventDateOfCorvanMetablobs(const QList<CorvanMetablob> &metablobs,
                                                         const std::optional<Timestamp> &to)
{
    CorvanQueries *queries = queriesInstance();
    if (!to || metablobs.isEmpty() || !queries)
        return false;
    // The single updates below go through the same queries object and so fall inside this
    // transaction. If the third of three items fails, the first two keep their old dates as well.
    QDTransactionScope scope(*queries);
    for (const CorvanMetablob &metablob : metablobs) {
        if (!updateEventDateOf(metablob, to))
            return false; // the scope undoes the others
    }
    return scope.commit();
}

std::optional<CorvanMetablob> KRMetablobManager::storedMetablob(const std::optional<CorvanMetablob> &metablob)
{
    // An item that was not given and a row that could not be read look the same to callers, and
    // both stop the edit.
    return metablob ? fetchMetablobWithRowID(metablob->rowID, false) : std::nullopt;
}

std::optional<CorvanMetablob>
KRMetablobManager::deleteEditedDataForMetablob(const std::optional<CorvanMetablob> &metablob)
{
    CorvanQueries *queries = queriesInstance();
    const std::optional<CorvanMetablob> fetched = storedMetablob(metablob);
    if (!fetched || !queries)
        return std::nullopt;
    CorvanMetablob changed = *fetched;
    // Both columns are cleared in one update so that a thumbnail does not outlast its edited
    // version. This drops the references held by the row, and no blob is deleted here.
    changed.editedDataBlobID.reset();
    changed.editedThumbnailBlobID.reset();
    return queries->updateExistingMetablob(*fetched, changed);
}

void KRMetablobManager::confirmAndDeleteEditedDataForMetablob(const CorvanMetablob &metablob,
                                                              LocalizedStrings &strings)
{
    AlertPresenter::Alert alert;
    alert.messageText = strings.revertImageFilesToOriginalVersionTitle();
    alert.informativeText = strings.revertImageFilesToOriginalVersionConfirmation();
    alert.buttonTitles = {strings.cancel(), strings.ok()};
    // Cancel comes first here too, so the first-button return leaves the item untouched.
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return;
    // Written against the row as stored: an item changed or gone meanwhile
    // keeps what it has, and the user learns the revert did not happen.
    if (!deleteEditedDataForMetablob(metablob))
        ExecutionErrorAlert::run();
}

bool KRMetablobManager::deleteEditedDataForCorvanMetablobs(const QList<CorvanMetablob> &metablobs)
{
    CorvanQueries *queries = queriesInstance();
    // An empty list or missing queries returns false without an alert. The alert further down is
    // for a revert that was started and failed.
    if (metablobs.isEmpty() || !queries)
        return false;
    QDTransactionScope scope(*queries);
    bool reverted = true;
    for (const CorvanMetablob &metablob : metablobs) {
        // The loop is left with a flag and not with a return, so that a failed item and a failed
        // commit both reach the rollback and the alert.
        if (!deleteEditedDataForMetablob(metablob)) {
            reverted = false;
            break;
        }
    }
    if (reverted && scope.commit())
        return true;
    // The rollback comes before the alert because runModal waits for the user. Otherwise the
    // transaction would stay open for as long as the alert is on screen.
    scope.rollback();
    if (LocalizedStrings *strings = sharedLocalizedStrings()) {
        AlertPresenter::Alert alert;
        alert.messageText = strings->problemWithFileReversionTitle();
        alert.informativeText = strings->problemWithFileReversion();
        AlertPresenter::shared().runModal(alert);
    }
    return false;
}

// The copy and its filing succeed or fail together. The callback receives the row id of the copy,
// and its own writes are covered when they run in this same transaction.
bool KRMetablobManager::duplicateMetablobFiledWith(const std::optional<CorvanMetablob> &metablob,
                                                   const std::function<bool(std::optional<qint32>)> &file)
{
    if (!metablob)
        return false;
    QDTransactionScope scope(queriesInstance());
    // The scope is built from the pointer without a test beforehand. This check stands in for it
    // and comes before any write.
    if (!scope.isActive())
        return false;
    const std::optional<CorvanMetablob> duplicate = duplicateMetablob(metablob);
    // The tests run in order, so the callback is called once a copy with a row id exists.
    // Returning false from it also discards the copy.
    if (!duplicate || !duplicate->rowID || !file(duplicate->rowID))
        return false; // the scope undoes the copy
    return scope.commit();
}

std::optional<CorvanMetablob>
KRMetablobManager::duplicateMetablob(const std::optional<CorvanMetablob> &metablob)
{
    CorvanQueries *queries = queriesInstance();
    const std::optional<CorvanMetablob> fetched = storedMetablob(metablob);
    if (!fetched || !queries)
        return std::nullopt;
    // The copy, its diagnoses and its products are stored together or not
    // at all (a savepoint inside the caller's transaction).
    QDTransactionScope scope(*queries);
    // The copy starts blank, so it carries no row id and is inserted as a new row. The blob ids
    // are taken over as they are: both rows refer to the same blobs and no file data is
    // duplicated. A column added to the item later has to be added here as well to be copied.
    CorvanMetablob copy;
    copy.fileDataBlobID = fetched->fileDataBlobID;
    copy.fileThumbnailBlobID = fetched->fileThumbnailBlobID;
    copy.editedDataBlobID = fetched->editedDataBlobID;
    copy.editedThumbnailBlobID = fetched->editedThumbnailBlobID;
    copy.eventDate = fetched->eventDate;
    copy.transcription = fetched->transcription;
    const std::optional<CorvanMetablob> inserted = queries->insertRowForMetablob(copy);
    if (!inserted)
        return std::nullopt;
    const auto diagnoses =
        queries->typedDiagnosisRowsAssociatedWithMetablobID(fetched->rowID).execute(nullptr);
    const auto products = queries->typedProductRowsAssociatedWithMetablobID(fetched->rowID).execute(nullptr);
    // No result means that the query failed, which is different from an item without diagnoses or
    // products. Treating it as empty would store a copy that silently lacks them.
    if (!diagnoses || !products)
        return std::nullopt;
    QList<CorvanDiagnosis> diagnosisList;
    for (const auto &row : *diagnoses) {
        if (row->diagnosis())
            diagnosisList << *row->diagnosis();
    }
    QList<CorvanProduct> productList;
    for (const auto &row : *products) {
        if (row->product())
            productList << *row->product();
    }
    // An empty list is skipped because the new row has no links to replace. When either call
    // fails, the return leaves the scope to undo the inserted row too.
    if ((!diagnosisList.isEmpty() && !setCorvanDiagnoses(diagnosisList, inserted))
        || (!productList.isEmpty() && !setCorvanProducts(productList, inserted)))
        return std::nullopt;
    if (!scope.commit())
        return std::nullopt;
    // This is the row as it was inserted, before the diagnoses and products were attached.
    return inserted;
}

std::optional<CorvanMetablob>
KRMetablobManager::setTranscription(const std::optional<QString> &transcription,
                                    const std::optional<CorvanMetablob> &toMetablob)
{
    CorvanQueries *queries = queriesInstance();
    // The row id is tested as well as the item, because an item that has not been stored yet has
    // no row to update.
    if (!toMetablob || !toMetablob->rowID || !queries)
        return std::nullopt;
    const std::optional<CorvanMetablob> fetched = fetchMetablobWithRowID(toMetablob->rowID, false);
    if (!fetched)
        return std::nullopt;
    CorvanMetablob changed = *fetched;
    // The value is assigned as given, so passing no transcription clears the stored one. This
    // differs from the event date, where a missing value is refused.
    changed.transcription = transcription;
    return queries->updateExistingMetablob(*fetched, changed);
}
