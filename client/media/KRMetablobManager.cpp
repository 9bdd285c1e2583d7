// The imports of KRMetablobManager: lookups, the questions asked before an
// import, the uploads, the end of an upload, the owner write and the
// thumbnails.

#include "media/KRMetablobManager.h"

#include "media/ImportFileGate.h"

#include "media/KRBlobManager.h"
#include "media/MediaPreferences.h"
#include "media/MediaRowOperations.h"

#include "access/CorvanBlobResult.h"
#include "access/CorvanInsuranceClaimAttachmentResult.h"
#include "access/CorvanInsuranceClaimResult.h"
#include "access/CorvanInsuranceCompanyResult.h"
#include "access/CorvanLocationResult.h"
#include "access/CorvanMetablobResult.h"
#include "access/CorvanOfficeFileNodeResult.h"
#include "access/CorvanPatientEventAttachmentResult.h"
#include "access/CorvanPatientEventResult.h"
#include "access/CorvanPatientMediaResult.h"
#include "access/CorvanPatientTransactionAttachmentResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanQuoteAttachmentResult.h"
#include "access/CorvanReferrerResult.h"
#include "access/CorvanReminderAttachmentResult.h"
#include "access/CorvanSupplierResult.h"
#include "blobs/Blob.h"
#include "database/QDSession.h"
#include "database/QDTypedQuery.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "support/QuickLook.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uiimages/ImageBadge.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

// The names returned are keys for the media item's value() and the property names given to
// uploads, so they must match its properties exactly. An unknown type gives an empty string, which
// blobWithType reports and answers with none.
QString metablobPropertyForBlobType(int type)
{
    switch (type) {
    case MetablobBlobTypeFileData:
        return QStringLiteral("fileDataBlobID");
    case MetablobBlobTypeFileThumbnail:
        return QStringLiteral("fileThumbnailBlobID");
    case MetablobBlobTypeEditedData:
        return QStringLiteral("editedDataBlobID");
    case MetablobBlobTypeEditedThumbnail:
        return QStringLiteral("editedThumbnailBlobID");
    default:
        return QString();
    }
}

namespace {

// --- The owner tables ---------------------------------------------------------

// How the owner write reads again, updates and inserts a row of each owner
// kind.
template<class R> struct OwnerTable;

// Defines the three functions that setMetablob needs for one owner kind, from the names of that
// kind's query methods. fetch reads without a lock and gives none both for a failed query and for
// a row that is gone, so the caller cannot tell these apart. update takes the row as read along
// with the changed copy.
#define CORVAN_OWNER_TABLE(Record, Lookup, Update, Insert)                                                   \
    template<> struct OwnerTable<Record>                                                                     \
    {                                                                                                        \
        static std::optional<Record> fetch(CorvanQueries &queries, qint32 rowID)                             \
        {                                                                                                    \
            const auto rows = queries.Lookup(rowID, false).execute(nullptr);                                 \
            if (!rows || rows->isEmpty() || !rows->last()->record())                                         \
                return std::nullopt;                                                                         \
            return *rows->last()->record();                                                                  \
        }                                                                                                    \
        static std::optional<Record> update(CorvanQueries &queries, const Record &fetched,                   \
                                            const Record &with)                                              \
        {                                                                                                    \
            return queries.Update(fetched, with);                                                            \
        }                                                                                                    \
        static std::optional<Record> insert(CorvanQueries &queries, const Record &record)                    \
        {                                                                                                    \
            return queries.Insert(record);                                                                   \
        }                                                                                                    \
    }

// An owner kind that setMetablob is to support needs a line in this list. A record type without
// one still compiles, but ends in the branch that logs the object as unsupported.
CORVAN_OWNER_TABLE(CorvanProduct, typedProductWithRowID, updateExistingProduct, insertRowForProduct);
CORVAN_OWNER_TABLE(CorvanPerson, typedPersonWithRowID, updateExistingPerson, insertRowForPerson);
CORVAN_OWNER_TABLE(CorvanInsuranceCompany, typedInsuranceCompanyWithRowID, updateExistingInsuranceCompany,
                   insertRowForInsuranceCompany);
CORVAN_OWNER_TABLE(CorvanSupplier, typedSupplierWithRowID, updateExistingSupplier, insertRowForSupplier);
CORVAN_OWNER_TABLE(CorvanReferrer, typedReferrerWithRowID, updateExistingReferrer, insertRowForReferrer);
CORVAN_OWNER_TABLE(CorvanLocation, typedLocationWithRowID, updateExistingLocation, insertRowForLocation);
CORVAN_OWNER_TABLE(CorvanInsuranceClaim, typedInsuranceClaimWithRowID, updateExistingInsuranceClaim,
                   insertRowForInsuranceClaim);
CORVAN_OWNER_TABLE(CorvanPatientEventAttachment, typedPatientEventAttachmentWithRowID,
                   updateExistingPatientEventAttachment, insertRowForPatientEventAttachment);
CORVAN_OWNER_TABLE(CorvanPatientTransactionAttachment, typedPatientTransactionAttachmentWithRowID,
                   updateExistingPatientTransactionAttachment, insertRowForPatientTransactionAttachment);
CORVAN_OWNER_TABLE(CorvanQuoteAttachment, typedQuoteAttachmentWithRowID, updateExistingQuoteAttachment,
                   insertRowForQuoteAttachment);
CORVAN_OWNER_TABLE(CorvanReminderAttachment, typedReminderAttachmentWithRowID,
                   updateExistingReminderAttachment, insertRowForReminderAttachment);
CORVAN_OWNER_TABLE(CorvanInsuranceClaimAttachment, typedInsuranceClaimAttachmentWithRowID,
                   updateExistingInsuranceClaimAttachment, insertRowForInsuranceClaimAttachment);
CORVAN_OWNER_TABLE(CorvanPatientMedia, typedPatientMediaWithRowID, updateExistingPatientMedia,
                   insertRowForPatientMedia);
CORVAN_OWNER_TABLE(CorvanPatientEvent, typedPatientEventWithRowID, updateExistingPatientEvent,
                   insertRowForPatientEvent);
CORVAN_OWNER_TABLE(CorvanOfficeFileNode, typedOfficeFileNodeWithRowID, updateExistingOfficeFileNode,
                   insertRowForOfficeFileNode);

#undef CORVAN_OWNER_TABLE

// True just for the kinds listed above: the general OwnerTable is declared without a body, so
// asking for its fetch fails and the answer is false. That lets setMetablob pick its branch at
// compile time instead of failing to build for other record types.
template<class R> constexpr bool isOwnerKind = requires
{
    OwnerTable<R>::fetch;
};

// What an import writes around its new media item.
struct ImportTargets
{
    // The imports fill this struct by position, in braces, so the order of the fields must stay in
    // step with those two calls. An owner of none makes the import store the media item alone.
    MediaRecord owner;
    // A property of the owner, not of the media item: it receives the row ID of the new media
    // item.
    QString property;
    // Used after the owner write, and just for two owner kinds: the media list for a patient media
    // entry, the events list for a patient event.
    MediaGroupings groupings;
    QList<CorvanDiagnosis> diagnoses;
    QList<CorvanProduct> products;
    // A media item whose diagnoses and products are copied to the new one, after the explicit
    // lists have been set.
    std::optional<CorvanMetablob> diagnosisProductSource;
};

// Prepares an import that creates a media item. originalMetablob gets no row ID, and that is what
// makes the blob manager insert a new row with the blob ID rather than update a stored one. The
// caller still has to set the source before startUpload.
std::shared_ptr<KRMetablobManager_FileOperation>
newMediaItemOperation(const std::optional<Timestamp> &eventDate, const std::optional<QString> &transcription,
                      const std::optional<QString> &languageCode, const ImportTargets &targets,
                      bool updateThumbnailOnSuccess, MediaImportCompletion completion)
{
    auto operation = std::make_shared<KRMetablobManager_FileOperation>();
    operation->originalMetablob.eventDate = eventDate;
    operation->originalMetablob.transcription = transcription;
    operation->originalMetablob.languageCode = languageCode;
    operation->targetCorvanObject = targets.owner;
    operation->patientFileIDProperty = targets.property;
    operation->targetCorvanObjectGroupings = targets.groupings;
    operation->targetCorvanDiagnoses = targets.diagnoses;
    operation->targetCorvanProducts = targets.products;
    operation->setDiagnosisProductSource(targets.diagnosisProductSource);
    operation->updateThumbnailOnSuccess = updateThumbnailOnSuccess;
    // Goes through the setter, not the field, so that an empty completion is replaced as well.
    operation->setCompletionBlock(std::move(completion));
    return operation;
}

} // namespace

// --- KRMetablobManager_FileOperation ----------------------------------------

void KRMetablobManager_FileOperation::setCompletionBlock(MediaImportCompletion block)
{
    // fileOperation and startUpload call completionBlock without testing it, so it must hold
    // something callable.
    completionBlock = completionOrNothing(std::move(block));
}

void KRMetablobManager_FileOperation::setDiagnosisProductSource(const std::optional<CorvanMetablob> &source)
{
    // A source that was never stored has no row to copy links from. Dropping it here lets
    // fileOperation test just whether a source is set.
    diagnosisProductSource = source && source->rowID ? source : std::nullopt;
}

// --- KRMetablobManager ------------------------------------------------------

KRMetablobManager &KRMetablobManager::sharedInstance()
{
    // Made on the first call and kept from then on; nothing here deletes it, so the reference
    // stays usable.
    static KRMetablobManager *shared = create<KRMetablobManager>();
    return *shared;
}

// A blob manager passed in replaces the shared one for the transfers of this instance; null
// selects the shared one.
KRMetablobManager::KRMetablobManager(KRBlobManager *blobManager, QObject *parent)
    : MobileObject(parent)
    , m_blobManager(blobManager ? blobManager : &KRBlobManager::sharedInstance())
{ }

KRMetablobManager::~KRMetablobManager() = default;

// Uploads and downloads in this code go through here, so a manager given to the constructor serves
// them all. Without one the shared instance steps in, and callers need no null check.
KRBlobManager &KRMetablobManager::transfers() const
{
    return m_blobManager ? *m_blobManager : KRBlobManager::sharedInstance();
}

// Reads the media item afresh from the database. None can mean no row ID, no such row or a failed
// query; a warning is logged just for the last, so a caller that must tell them apart cannot do so
// from the result.
std::optional<CorvanMetablob> KRMetablobManager::fetchMetablobWithRowID(std::optional<qint32> rowID,
                                                                        bool lock)
{
    CorvanQueries *queries = queriesInstance();
    if (!rowID)
        return std::nullopt;
    QDError error;
    // Having no queries object is treated like a query that failed, and ends in the same warning.
    const auto rows = queries ? queries->typedMetablobWithRowID(rowID, lock).execute(&error) : std::nullopt;
    if (!rows) {
        qWarning(
            "Could not execute fetchMetablobWithRowID: lock: in KRMetablobManager because of a connection "
            "failure");
        return std::nullopt;
    }
    // The query worked but found nothing, for instance because the row was deleted: a normal
    // answer, so nothing is logged.
    if (rows->isEmpty() || !rows->last()->metablob())
        return std::nullopt;
    return *rows->last()->metablob();
}

// Finds the blob row behind one of the four blob properties of a media item. The ID is taken from
// the copy given, or from a fresh read of the row when the copy has none, and the blob row is then
// looked up without a lock.
std::optional<CorvanBlob> KRMetablobManager::blobWithType(int type,
                                                          const std::optional<CorvanMetablob> &forMetablob)
{
    if (!forMetablob)
        return std::nullopt;
    const QString property = metablobPropertyForBlobType(type);
    if (property.isEmpty())
        qWarning("KRMetablobManager Error: Cannot find the MetablobBlobType in blobWithType:forMetablob:");
    QVariant blobID = property.isEmpty() ? QVariant() : forMetablob->value(property);
    // The copy may be older than the blob: a thumbnail, for example, is uploaded after its media
    // item was stored. One fresh read finds an ID written since. An ID already in the copy is used
    // as it is, without asking the database whether it changed.
    if (!blobID.isValid() && !property.isEmpty()) {
        const std::optional<CorvanMetablob> fresh = fetchMetablobWithRowID(forMetablob->rowID, false);
        if (!fresh)
            return std::nullopt;
        blobID = fresh->value(property);
    }
    if (!blobID.isValid()) {
        // An unknown type was reported above, so it is left out here. An empty property is
        // reported just while debugging.
        if (!property.isEmpty() && CorvanCoreDebuggingEnabled)
            qWarning("KRMetablobManager Error: the blobRowID is NULL in blobWithType:forMetablob:");
        return std::nullopt;
    }
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return std::nullopt;
    const auto rows = queries->typedBlobWithRowID(blobID.toInt(), false).execute(nullptr);
    if (!rows || rows->isEmpty() || !rows->last()->blob())
        return std::nullopt;
    return *rows->last()->blob();
}

// --- Imports ------------------------------------------------------------------

void KRMetablobManager::importCorvanMetablobUsingFile(
    const QUrl &fileURL, const std::optional<Timestamp> &eventDate,
    const std::optional<QString> &transcription, const std::optional<QString> &languageCode,
    const MediaRecord &forCorvanObject, const QString &withPatientFileIDProperty,
    const MediaGroupings &addToGroupings, const QList<CorvanDiagnosis> &setWithCorvanDiagnoses,
    const QList<CorvanProduct> &setWithCorvanProducts,
    const std::optional<CorvanMetablob> &copyDiagnosisProductsFromMetablob, bool updateThumbnailOnSuccess,
    bool checkFileSize, MediaImportCompletion completionHandler)
{
    // Must come before the first early return, since each of them calls the handler.
    completionHandler = completionOrNothing(std::move(completionHandler));
    // A remote URL has no path to inspect; the import ends as failed, without a message.
    if (!fileURL.isLocalFile()) {
        completionHandler(MediaImportResult());
        return;
    }
    const QString path = fileURL.toLocalFile();
    // Only an ordinary file is read, and only through a descriptor opened
    // without following a link or waiting on a pipe: a link in a shared
    // folder must not upload what it points to.
    CheckedFile::Refusal refusal = CheckedFile::Refusal::None;
    // The refusal tells the cases apart when there is no checked file: missing, a folder, or
    // something that may not be read.
    const std::optional<CheckedFile> checked = CheckedFile::inspect(path, &refusal);
    // A folder itself (never a link to one) goes up whole, as a document
    // saved as a folder; the links it holds are stored as links.
    const bool folder = refusal == CheckedFile::Refusal::Folder;
    if (!checked && !folder) {
        // A missing file fails without a message; for the other refusals the user is told which
        // path was left out and why.
        if (refusal != CheckedFile::Refusal::Missing)
            ImportFileGate::tellLeftOut({{path, refusal}});
        completionHandler(MediaImportResult());
        return;
    }
    std::optional<QStringList> kept;
    // The answer is written into a local variable by reference. This works because
    // fileSizeConfirmedForImportingFiles calls its handler before it returns; a version that
    // answered later would write into a dead stack frame. When checkFileSize is false, the file is
    // accepted without a question.
    fileSizeConfirmedForImportingFiles({path}, !checkFileSize,
                                       [&](const std::optional<QStringList> &paths) { kept = paths; });
    // With a single path, an empty list means that the file vanished, could not be read or was
    // skipped by the user. The import then ends as failed, without the upload alert.
    if (!kept || kept->isEmpty()) {
        completionHandler(MediaImportResult());
        return;
    }

    // The date of the document, not of the import.
    std::optional<Timestamp> date = eventDate;
    // A date given by the caller wins. Otherwise the order is: the exif date, the file's birth
    // time, the present. A photo copied to this disk yesterday thus keeps the day it was taken, as
    // long as it carries an exif date. A folder has no exif step and starts with its creation
    // date.
    if (!date) {
        QDateTime found;
        if (checked) {
            // The file is opened through the earlier check, not by its path, so the date comes
            // from the file that was inspected. The questions above may have kept the user
            // waiting, and opening can be refused by now.
            const UniqueDescriptor opened = checked->open(&refusal);
            if (!opened.isValid()) {
                ImportFileGate::tellLeftOut({{path, refusal}});
                completionHandler(MediaImportResult());
                return;
            }
            found = DateAdditions::exifDateForOpenedFile(opened);
            if (!found.isValid())
                found = checked->birthTime();
        } else {
            found = DateAdditions::fileSystemCreationDateForFileAtPath(path);
        }
        if (!found.isValid())
            found = QDateTime::currentDateTime();
        date = Timestamp::fromDateTime(found);
    }
    const auto operation = newMediaItemOperation(date, transcription, languageCode,
                                                 {forCorvanObject, withPatientFileIDProperty, addToGroupings,
                                                  setWithCorvanDiagnoses, setWithCorvanProducts,
                                                  copyDiagnosisProductsFromMetablob},
                                                 updateThumbnailOnSuccess, std::move(completionHandler));
    // Both fields have to be set before startUpload: it compares the URL with sourceFileURL and
    // then uploads the checked file. For a folder checkedSourceFile stays empty, and the plain
    // file upload is used. sourceFileURL also gives the failure alert its file name.
    operation->sourceFileURL = fileURL;
    operation->checkedSourceFile = checked;
    startUpload(operation, QStringLiteral("fileDataBlobID"), fileURL, QByteArray(), QString());
}

void KRMetablobManager::importCorvanMetablobUsingData(
    const QByteArray &data, const std::optional<QString> &usingFileName,
    const std::optional<Timestamp> &withEventDate, const std::optional<QString> &languageCode,
    const std::optional<QString> &andTranscription, const MediaRecord &forCorvanObject,
    const QString &withPatientFileIDProperty, const MediaGroupings &addToGroupings,
    const QList<CorvanDiagnosis> &setWithCorvanDiagnoses, const QList<CorvanProduct> &setWithCorvanProducts,
    const std::optional<CorvanMetablob> &copyDiagnosisProductsFromMetablob, bool updateThumbnailOnSuccess,
    MediaImportCompletion completionHandler, const std::optional<MediaPageOrigin> &fromPage)
{
    completionHandler = completionOrNothing(std::move(completionHandler));
    const std::optional<QString> fileName =
        CorvanStringAdditions::corvanNomalizedStringFromString(usingFileName);
    // Null bytes mean that there is nothing to import, while an array that is empty but not null
    // passes. A name is required too, because bytes have no path to take one from.
    if (data.isNull() || !fileName) {
        completionHandler(MediaImportResult());
        return;
    }
    // Bytes carry no file dates to look at, so a missing event date becomes the present moment.
    const auto operation = newMediaItemOperation(
        withEventDate ? *withEventDate : Timestamp::currentLocal(), andTranscription, languageCode,
        {forCorvanObject, withPatientFileIDProperty, addToGroupings, setWithCorvanDiagnoses,
         setWithCorvanProducts, copyDiagnosisProductsFromMetablob},
        updateThumbnailOnSuccess, std::move(completionHandler));
    // Set when the bytes are a page of a document; a failure alert then names that document.
    operation->pageOrigin = fromPage;
    startUpload(operation, QStringLiteral("fileDataBlobID"), QUrl(), data, *fileName);
}

// The common way into the blob manager for new items and replacements. The source is chosen in
// this order: a replacement of an opened file, bytes, the checked source file, any other file.
// Whichever is taken, the end of the transfer arrives in the same callback and goes on to
// fileOperation.
void KRMetablobManager::startUpload(const std::shared_ptr<KRMetablobManager_FileOperation> &operation,
                                    const QString &property, const QUrl &fileURL, const QByteArray &data,
                                    const QString &fileName)
{
    QPointer<KRMetablobManager> self(this);
    // The callback shares ownership of the operation, which keeps it alive until the transfer
    // ends. The manager is held weakly, so a running upload does not depend on its lifetime.
    auto ended = [self, operation](bool success, const MediaRecord &given, const MediaRecord &written) {
        if (self)
            self->fileOperation(operation, success, given, written);
        else {
            // With the manager gone, the owner, diagnoses and thumbnails can no longer be written.
            // The importer still has to hear an end, so it gets a failed result with the source
            // and the original item.
            MediaImportResult failed;
            failed.sourceFileURL = operation->sourceFileURL;
            failed.originalMetablob = operation->originalMetablob;
            operation->completionBlock(failed);
        }
    };
    // Tested first because a replacement does not simply store the ID in the named property:
    // writeReplacementOfOpened does the write once the blob is loaded.
    if (operation->replacedAsOpened) {
        transfers().uploadFileWrittenBy(
            fileURL, operation->originalMetablob,
            [self, operation](qint32 blobID) {
                // An empty record tells the blob manager that the ID was not written, so the
                // transfer counts as failed when this manager is gone.
                return self ? self->writeReplacementOfOpened(blobID, *operation) : MediaRecord();
            },
            nullptr, std::move(ended));
    } else if (!data.isNull())
        transfers().uploadData(data, fileName, QDateTime::currentDateTime(), QDateTime(),
                               operation->originalMetablob, property, nullptr, std::move(ended));
    else if (operation->checkedSourceFile && fileURL == operation->sourceFileURL)
        transfers().uploadCheckedFile(*operation->checkedSourceFile, operation->originalMetablob, property,
                                      nullptr, std::move(ended));
    else
        transfers().uploadFile(fileURL, operation->originalMetablob, property, nullptr, std::move(ended));
}

// --- Questions ----------------------------------------------------------------

void KRMetablobManager::fileSizeConfirmedForImporting(const QString &path,
                                                      const FileSizeAnswer &completionHandler)
{
    // The size of the file itself, never of what a link points to.
    CheckedFile::Refusal refusal = CheckedFile::Refusal::None;
    const std::optional<CheckedFile> checked = CheckedFile::inspect(path, &refusal);
    // Without a file there is neither size nor tolerance to report. The caller takes a missing
    // value as a sign not to ask the user.
    if (path.isEmpty() || refusal == CheckedFile::Refusal::Missing) {
        completionHandler(false, std::nullopt, std::nullopt);
        return;
    }
    const qint64 tolerance = MediaPreferences::shared().fileSizeImportTolerancePreference();
    // A tolerance of 0 switches the size check off: the file is accepted before its size or its
    // kind is looked at.
    if (tolerance == 0) {
        completionHandler(true, std::nullopt, tolerance);
        return;
    }
    const bool folder = refusal == CheckedFile::Refusal::Folder;
    // What is neither an ordinary file nor a folder, such as a link, is refused. The size stays
    // empty, so no question about it is shown.
    if (!checked && !folder) {
        qWarning("Error: %s is not readable", qPrintable(path));
        completionHandler(false, std::nullopt, tolerance);
        return;
    }
    qint64 size = checked ? checked->size() : QFileInfo(path).size();
    // A resource fork counts where the file system keeps one.
    const QFileInfo fork(path + QStringLiteral("/..namedfork/rsrc"));
    if (fork.exists())
        size += fork.size();
    // The comparison is strict: with a tolerance of 1000000, a file of 999999 bytes passes, and
    // one of exactly 1000000 is put to the user. Both values are handed over, which is what marks
    // this refusal as one the user may overrule.
    completionHandler(size < tolerance, size, tolerance);
}

void KRMetablobManager::fileSizeConfirmedForImportingFiles(
    const QStringList &paths, bool acceptAllFileSizes,
    const std::function<void(const std::optional<QStringList> &)> &completionHandler)
{
    // None stands for an empty request; an empty list means that there were files but none was
    // kept. A caller has to handle both.
    if (paths.isEmpty()) {
        completionHandler(std::nullopt);
        return;
    }
    // A copy, because the user can switch it on halfway. Take three large files: if the box is
    // ticked at the first, the second and third are kept without a question.
    bool acceptAll = acceptAllFileSizes;
    const bool offerAcceptAll = paths.size() > 1;
    QStringList kept;
    for (const QString &path : paths) {
        if (acceptAll) {
            // Accepting all sizes skips the size check, but a path that no longer exists is still
            // left out.
            if (QFileInfo::exists(path))
                kept << path;
            continue;
        }
        bool accepted = false;
        std::optional<qint64> size, tolerance;
        // Filled by reference, which relies on fileSizeConfirmedForImporting answering before it
        // returns, as it does on each of its paths.
        fileSizeConfirmedForImporting(path, [&](bool ok, std::optional<qint64> s, std::optional<qint64> t) {
            accepted = ok;
            size = s;
            tolerance = t;
        });
        if (accepted) {
            kept << path;
            continue;
        }
        if (!size || !tolerance)
            continue; // no file, or unreadable: dropped without a word
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        AlertPresenter::Alert alert;
        alert.messageText = strings->importingLargeFile();
        // The size is shown divided by 1048576 with two decimals, so 5242880 bytes appear as 5.00.
        alert.informativeText = PlaceholderFormatter::format(
            strings->largeFileConfirmationFormatAlert(),
            {QFileInfo(path).fileName(), QString::asprintf("%.2f", double(*size) / 1048576.0)});
        alert.buttonTitles = QStringList {strings->continueString(), strings->skipFile()};
        // For a single file the check box title is empty, as there is no further file for it to
        // apply to. The view lets the user look at the tolerance setting from within the question.
        const AlertPresenter::Answer answer = MediaRowOperations::runAlertWithCheckBox(
            alert, offerAcceptAll ? strings->acceptAllBigFilesForCurrentImport() : QString(),
            [] { return MediaPreferences::shared().fileSizeToleranceView(); });
        // Taken over before the button is looked at: the box counts for the files that follow even
        // when this one is skipped.
        if (offerAcceptAll && answer.suppressionButtonChecked)
            acceptAll = true;
        // The second button is the skip button, matching the order of buttonTitles above. Any
        // other response keeps the file, so changing the order of the titles would turn the
        // answers round.
        if (answer.response != AlertPresenter::FirstButtonReturn + 1)
            kept << path;
    }
    // Called once after the loop, with the kept paths in their original order.
    completionHandler(kept);
}

void KRMetablobManager::confirmPDFToMediaForPathArray(
    const QStringList &paths,
    const std::function<void(const std::optional<QStringList> &)> &completionHandler)
{
    MediaPreferences &preferences = MediaPreferences::shared();
    // Goes by the last suffix in the name, in either case: scan.PDF counts as a PDF, while
    // report.pdf.zip does not. The content is not read.
    const bool hasPDF = std::any_of(paths.cbegin(), paths.cend(), [](const QString &path) {
        return QFileInfo(path).suffix().toLower() == QLatin1String("pdf");
    });
    // Nothing to ask about: the paths go back unchanged, an empty list included.
    if (paths.isEmpty() || preferences.pdfToMediaCheckSuppressPreference() || !hasPDF) {
        completionHandler(paths);
        return;
    }
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::Alert alert;
    alert.messageText = strings->filesIncludePDFs();
    alert.informativeText = strings->confirmPDFToMediaFilesImportAlert();
    alert.buttonTitles = QStringList {strings->ok(), strings->cancel()};
    const AlertPresenter::Answer answer =
        MediaRowOperations::runAlertWithCheckBox(alert, strings->doNotShowThisMessageAgainAlert());
    // The choice is remembered whichever button was pressed, and later calls then pass without
    // this question.
    if (answer.suppressionButtonChecked)
        preferences.setPdfToMediaCheckSuppressPreference(true);
    // The answer covers the whole list: cancelling gives none, also for the files that are no
    // PDFs, and any other response returns all the paths.
    if (answer.response == AlertPresenter::FirstButtonReturn + 1)
        completionHandler(std::nullopt);
    else
        completionHandler(paths);
}

// --- The end of an upload -------------------------------------------------------

void KRMetablobManager::showUploadFailedAlert(const KRMetablobManager_FileOperation &operation)
{
    // A page goes up under a made-up name: its document tells which file
    // failed.
    const QString fileName = operation.pageOrigin ? operation.pageOrigin->documentName
                             : !operation.sourceFileURL.isEmpty()
                                 ? QFileInfo(operation.sourceFileURL.toLocalFile()).fileName()
                                 : QString();
    // Queued, so that it shows after the completion has run.
    QPointer<KRMetablobManager> self(this);
    // The name is copied into the callback, since the operation may be gone by the time it runs.
    // With this manager as the timer's context, the alert is dropped if the manager is destroyed
    // first.
    QTimer::singleShot(0, this, [self, fileName] {
        LocalizedStrings *strings = self ? self->sharedLocalizedStrings() : nullptr;
        if (!strings)
            return;
        AlertPresenter::Alert alert;
        alert.messageText = strings->executionErrorTitle();
        // Bytes that came without a page origin have no file to name, so the text for unknown
        // takes its place.
        alert.informativeText = PlaceholderFormatter::format(
            strings->fileUploadFailedAlert(), {fileName.isEmpty() ? strings->unknown() : fileName});
        AlertPresenter::shared().runModal(alert);
    });
}

// Finishes an import once the blob manager has ended the upload and written the blob ID. The order
// is: links of the media item, then its owner, then the groupings of the owner, then thumbnails,
// and the completion last. Each path through here calls the completion exactly once.
void KRMetablobManager::fileOperation(const std::shared_ptr<KRMetablobManager_FileOperation> &operation,
                                      bool didEndWithSuccess, const MediaRecord &,
                                      const MediaRecord &updatedCorvanObject)
{
    // Null when nothing was written or when the record is of another kind; both count as a failure
    // below, even if the transfer itself went well.
    const CorvanMetablob *written = MediaRecords::as<CorvanMetablob>(updatedCorvanObject);
    MediaImportResult result;
    result.sourceFileURL = operation->sourceFileURL;
    result.originalMetablob = operation->originalMetablob;
    result.corvanObject = operation->targetCorvanObject;
    if (written) {
        result.updatedMetablob = *written;
        // Their answers do not decide the import.
        if (!operation->targetCorvanDiagnoses.isEmpty())
            setCorvanDiagnoses(operation->targetCorvanDiagnoses, *written);
        if (!operation->targetCorvanProducts.isEmpty())
            setCorvanProducts(operation->targetCorvanProducts, *written);
        // Runs after the explicit lists have been set, so the copies are made on top of them.
        if (operation->diagnosisProductSource) {
            copyDiagnosesFromMetablob(operation->diagnosisProductSource, *written);
            copyProductsFromMetablob(operation->diagnosisProductSource, *written);
        }
    }
    // Passed on so that the importer can tell a row changed by someone else from a failed
    // transfer. In that case the general upload alert is held back.
    result.changedMeanwhile = operation->changedMeanwhile;
    if (!didEndWithSuccess || !written) {
        if (!result.changedMeanwhile)
            showUploadFailedAlert(*operation);
        operation->completionBlock(result);
        return;
    }
    if (!MediaRecords::isNone(operation->targetCorvanObject)) {
        // The media item had to be stored first, because the owner refers to it by its row ID.
        const MediaRecord owner =
            setMetablob(*written, operation->targetCorvanObject, operation->patientFileIDProperty);
        // The media item is already stored at this point. The result therefore carries
        // updatedMetablob but no success, and the importer can see how far the import got.
        if (MediaRecords::isNone(owner)) {
            showUploadFailedAlert(*operation);
            operation->completionBlock(result);
            return;
        }
        result.updatedCorvanObject = owner;
        // The stored owner is used, not the one given: a new owner has its row ID just after the
        // insert, and the grouping has to refer to that row.
        if (const CorvanPatientMedia *entry = MediaRecords::as<CorvanPatientMedia>(owner)) {
            if (!operation->targetCorvanObjectGroupings.media.isEmpty())
                addMediaFile(*entry, operation->targetCorvanObjectGroupings.media);
        } else if (const CorvanPatientEvent *event = MediaRecords::as<CorvanPatientEvent>(owner)) {
            if (!operation->targetCorvanObjectGroupings.events.isEmpty())
                addPatientEvent(*event, operation->targetCorvanObjectGroupings.events);
        }
    }
    // This merely starts the work. The image is made on a pool thread and comes back through the
    // event loop, so the completion below runs before the thumbnail is stored. A thumbnail that
    // fails does not change the result of the import.
    if (operation->updateThumbnailOnSuccess)
        refreshThumbnailForMetablob(*written, MetablobBlobTypeFileThumbnail, false);
    if (operation->updateEditedThumbnailOnSuccess)
        refreshThumbnailForMetablob(*written, MetablobBlobTypeEditedThumbnail, false);
    // The one place that reports success: the blob, the media item and, when one was given, the
    // owner are written by now.
    result.success = true;
    operation->completionBlock(result);
}

// Links a media item to its owner by writing the row ID into the named property, and returns the
// owner as stored, or none. A stored owner is read again and that one property changed; an owner
// without a row ID is inserted. The checks at the top log what is wrong with a call and leave the
// database untouched.
MediaRecord KRMetablobManager::setMetablob(const std::optional<CorvanMetablob> &metablob,
                                           const MediaRecord &toCorvanObject, const QString &forProperty)
{
    const QString description = MediaRecords::description(toCorvanObject);
    if (MediaRecords::isNone(toCorvanObject)) {
        qWarning(
            "KRMetablobManager 'setMetablob:toCorvanObject:forProperty' Error: the object has not been set");
        return {};
    }
    if (forProperty.isEmpty()) {
        qWarning(
            "KRMetablobManager 'setMetablob:toCorvanObject:forProperty' Error: the object '%s' does not have "
            "a property setting",
            qPrintable(description));
        return {};
    }
    if (!MediaRecords::hasProperty(toCorvanObject, QStringLiteral("rowID"))) {
        qWarning("KRMetablobManager 'setMetablob:toCorvanObject:forProperty' Error: the object '%s' does not "
                 "repond "
                 "to property 'rowID'",
                 qPrintable(description));
        return {};
    }
    // The property name is plain text from the caller, so a misspelt one shows up here at run time
    // and not when building.
    if (!MediaRecords::hasProperty(toCorvanObject, forProperty)) {
        qWarning("KRMetablobManager 'setMetablob:toCorvanObject:forProperty' Error: the object '%s' does not "
                 "repond "
                 "to property '%s'",
                 qPrintable(description), qPrintable(forProperty));
        return {};
    }
    // A new printout must not unlink one another workstation stored while
    // this one was uploading.
    if (const CorvanInsuranceClaim *claim = MediaRecords::as<CorvanInsuranceClaim>(toCorvanObject);
        claim && claim->rowID && metablob && metablob->rowID
        && forProperty == QLatin1String("cms1500PrintoutMetablobID"))
        return storePrintoutLink(*metablob, *claim);
    // A missing media item, or one without a row ID, gives an empty value: the call then clears
    // the link instead of failing.
    const QVariant value = metablob && metablob->rowID ? QVariant(*metablob->rowID) : QVariant();
    CorvanQueries *queries = queriesInstance();
    // The record can hold many types, so the visit compiles this code once for each, with the row
    // functions of that type.
    return std::visit(
        [&](const auto &owner) -> MediaRecord {
            using R = std::decay_t<decltype(owner)>;
            if constexpr (isOwnerKind<R>) {
                if (!queries)
                    return {};
                // A new owner is inserted whole, with the fields the caller filled in and the link
                // already set, so one statement does for both.
                if (!owner.rowID) {
                    R inserted = owner;
                    inserted.setValue(forProperty, value);
                    const std::optional<R> stored = OwnerTable<R>::insert(*queries, inserted);
                    return stored ? MediaRecord(*stored) : MediaRecord();
                }
                // The caller's copy may be as old as the upload took. Starting from the stored row
                // keeps changes made since: if a name was edited meanwhile, the new name stays and
                // just the link is different.
                const std::optional<R> fetched = OwnerTable<R>::fetch(*queries, *owner.rowID);
                if (!fetched)
                    return {};
                R changed = *fetched;
                changed.setValue(forProperty, value);
                // Both versions are handed over, the row as read and the changed one. An update
                // that gives no row back is reported as none, and fileOperation then ends the
                // import as failed.
                const std::optional<R> stored = OwnerTable<R>::update(*queries, *fetched, changed);
                return stored ? MediaRecord(*stored) : MediaRecord();
            } else {
                qWarning("KRMetablobManager 'setMetablob:toCorvanObject:forProperty' Error: the object '%s' "
                         "is not "
                         "supported by this class method",
                         qPrintable(description));
                return {};
            }
        },
        toCorvanObject);
}

// --- Thumbnails -------------------------------------------------------------------

void KRMetablobManager::makeThumbnailTIFFDataOfFileAtURL(
    const QUrl &url, QObject *context, std::function<void(const QByteArray &tiff)> completion)
{
    // Held weakly because the work may outlast the context. If it is gone when the image is ready,
    // the completion is not called at all.
    QPointer<QObject> receiver(context);
    // Decoding, scaling and encoding all stay off the main thread.
    QThreadPool::globalInstance()->start([url, receiver, completion = std::move(completion)] {
        const QImage image = QuickLook::imageWithPreviewOfFileAtURL(url, QSize(256, 256), false, false);
        // No preview gives an empty array, and the completion still runs, so a caller has to test
        // for emptiness.
        const QByteArray tiff = image.isNull() ? QByteArray() : ImageBadge::corvanThumbnailTIFFData(image);
        // Hands the result to the thread of the application object through its event loop. The
        // context is tested there and not on the pool thread, where it could vanish between the
        // test and the call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, completion, tiff] {
                if (receiver && completion)
                    completion(tiff);
            },
            Qt::QueuedConnection);
    });
}

// Makes a new thumbnail from the document itself in four steps: download the blob, render it off
// the main thread, upload the TIFF, let the blob manager write the new ID into the thumbnail
// property. It returns before the work is done and reports failures in the log alone.
void KRMetablobManager::refreshThumbnailForMetablob(const std::optional<CorvanMetablob> &metablob,
                                                    int withBlobType, bool fetchFreshMetablob)
{
    if (!metablob || !metablob->rowID)
        return;
    std::optional<CorvanMetablob> item = metablob;
    // For callers whose copy may be out of date: the blob IDs are then those of the stored row.
    // After an upload fileOperation passes false, since it holds the row as just written.
    if (fetchFreshMetablob) {
        item = fetchMetablobWithRowID(metablob->rowID, false);
        if (!item)
            return;
    }
    // The data type and the thumbnail type of a version mean the same here: either one selects
    // that version's document as the source. An existing thumbnail is not used as a source.
    const bool edited =
        withBlobType == MetablobBlobTypeEditedData || withBlobType == MetablobBlobTypeEditedThumbnail;
    const std::optional<qint32> sourceID = edited ? item->editedDataBlobID : item->fileDataBlobID;
    if (!sourceID)
        return;
    QPointer<KRMetablobManager> self(this);
    // A copy for the callbacks, which run after this call may have returned. It also records which
    // blob IDs the item had when the refresh began.
    const CorvanMetablob target = *item;
    transfers().downloadBlobWithID(sourceID, nullptr, [self, target](const std::shared_ptr<Blob> &blob) {
        // A null blob is a failed download. Without a cached file there is nothing to render, so
        // the present thumbnail stays.
        if (!self || !blob || blob->cachedURL().isEmpty())
            return;
        const qint32 downloadedID = blob->blobID();
        makeThumbnailTIFFDataOfFileAtURL(
            blob->cachedURL(), self, [self, target, downloadedID](const QByteArray &tiff) {
                if (!self || tiff.isEmpty())
                    return;
                // The thumbnail to write is chosen by comparing the downloaded ID with both
                // versions. With file data 40 and edited data 41, a download of 41 replaces just
                // the edited thumbnail. If both hold 40, both thumbnails are written. A property
                // without an ID matches nothing.
                const bool file = target.fileDataBlobID == downloadedID;
                const bool editedVersion = target.editedDataBlobID == downloadedID;
                if (!file && !editedVersion) {
                    qWarning("KRMetablobManager 'thumbnailImageGenerated:forContext:' Error: the blobID '%d' "
                             "was not found in metablob '%s' which has values for fileDataBlobID '%s' and "
                             "editedDataBlobID '%s'",
                             downloadedID, qPrintable(MediaRecords::description(target)),
                             qPrintable(target.value("fileDataBlobID").toString()),
                             qPrintable(target.value("editedDataBlobID").toString()));
                    return;
                }
                // Called at once, within this callback, so it may capture by reference. The
                // completion inside it runs later and therefore copies what it needs; failure
                // points to a string literal, which stays valid.
                const auto upload = [&](const QString &property, const char *failure) {
                    self->transfers().uploadData(
                        tiff, QStringLiteral("thumbnail.tiff"), QDateTime::currentDateTime(), QDateTime(),
                        target, property, nullptr,
                        [target, failure](bool success, const MediaRecord &, const MediaRecord &) {
                            // A thumbnail is an extra to a document already stored, so a failure
                            // is logged and no alert is shown.
                            if (!success)
                                qWarning(failure, "KRMetablobManager",
                                         qPrintable(MediaRecords::description(target)));
                        });
                };
                if (file)
                    upload(QStringLiteral("fileThumbnailBlobID"),
                           "%s failed to upload file thumbnail data for %s");
                // Not an else branch, because one blob can serve both versions. The manager is
                // tested again since the first upload may call its completion before it returns.
                if (editedVersion && self)
                    upload(QStringLiteral("editedThumbnailBlobID"),
                           "%s failed to upload edited thumbnail data for %s");
            });
    });
}
