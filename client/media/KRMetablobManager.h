#pragma once

#include "media/MediaGroupings.h"
#include "media/MediaHost.h"
#include "media/MediaPDFDocument.h"
#include "media/MediaRecord.h"
#include "media/PatientEventImportTarget.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanBlob.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanEventGrouping.h"
#include "records/CorvanGrouping.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanProduct.h"
#include "records/CorvanStaff.h"
#include "support/CheckedFile.h"
#include "ui/MobileObject.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class CorvanPatientTransaction;
class CorvanQuote;
class CorvanReminder;
class KRBlobManager;
class LocalizedStrings;

// The five kinds of record that carry attachments.
template<class Owner>
concept AttachmentOwner =
    std::same_as<Owner, CorvanPatientTransaction> || std::same_as<Owner, CorvanPatientEvent> || std::same_as<
        Owner, CorvanQuote> || std::same_as<Owner, CorvanReminder> || std::same_as<Owner,
                                                                                   CorvanInsuranceClaim>;
// Their attachment rows, each naming a media item of its own.
template<class Attachment>
concept RecordAttachment = std::same_as<Attachment, CorvanPatientTransactionAttachment> || std::same_as<
    Attachment, CorvanPatientEventAttachment> || std::same_as<Attachment, CorvanQuoteAttachment> || std::
    same_as<Attachment, CorvanReminderAttachment> || std::same_as<Attachment, CorvanInsuranceClaimAttachment>;

// The four blobs of a media item.
enum MetablobBlobType : int {
    MetablobBlobTypeFileData = 0,
    MetablobBlobTypeFileThumbnail = 1,
    MetablobBlobTypeEditedData = 2,
    MetablobBlobTypeEditedThumbnail = 3,
};
// The media item's column of that blob ("fileDataBlobID", ...); empty for
// any other number.
QString metablobPropertyForBlobType(int type);

// How every import and every blob upload of a media item ends: once, on the
// main thread. A start that fails reports failure at once with the other
// values empty.
struct MediaImportResult
{
    bool success = false;
    QUrl sourceFileURL; // empty for bytes
    std::optional<CorvanMetablob> originalMetablob; // as prepared before the upload
    std::optional<CorvanMetablob> updatedMetablob; // as written; none on failure
    MediaRecord corvanObject; // the owner passed in
    MediaRecord updatedCorvanObject; // the owner as written; none without owner or when its write failed
    // A guarded write found the item changed since it was read: nothing
    // was written and the store said nothing; its caller says it.
    bool changedMeanwhile = false;
};
using MediaImportCompletion = std::function<void(const MediaImportResult &result)>;
// The completion, or one that does nothing when the caller passed none.
inline MediaImportCompletion completionOrNothing(MediaImportCompletion completion)
{
    return completion ? std::move(completion) : MediaImportCompletion([](const MediaImportResult &) {});
}

// The document that bytes are a page of, for the alert that says their
// upload failed (they go up under a made-up name): the document's file name
// (empty when unknown).
struct MediaPageOrigin
{
    QString documentName;
};

// The state of one import or blob upload between its start and the end of
// its upload; held by the upload's completion only.
struct KRMetablobManager_FileOperation
{
    QUrl sourceFileURL;
    // For bytes that are the page of a document: which document.
    std::optional<MediaPageOrigin> pageOrigin;
    // The source file as it was checked; its upload reads that very file.
    std::optional<CheckedFile> checkedSourceFile;
    CorvanMetablob originalMetablob;
    MediaRecord targetCorvanObject; // none: no owner is written
    QString patientFileIDProperty;
    MediaGroupings targetCorvanObjectGroupings;
    QList<CorvanDiagnosis> targetCorvanDiagnoses;
    QList<CorvanProduct> targetCorvanProducts;
    std::optional<CorvanMetablob> diagnosisProductSource; // only a stored media item
    bool updateThumbnailOnSuccess = false;
    bool updateEditedThumbnailOnSuccess = false;
    // Set: the upload replaces the original of the item as it was read then
    // (see uploadReplacementOfOpenedFile).
    std::optional<CorvanMetablob> replacedAsOpened;
    bool changedMeanwhile = false;
    MediaImportCompletion completionBlock; // never empty

    void setCompletionBlock(MediaImportCompletion block);
    void setDiagnosisProductSource(const std::optional<CorvanMetablob> &source);
};

// The media store's operations on media items (CorvanMetablob: one document
// with up to four blobs, an event date and a transcription): imports of
// files and bytes with the owner record that receives the media item, the
// questions asked before an import (file size, PDF files into media), the
// thumbnails, the edits of an existing media item (export, open, new
// original or edited version, rename, re-dating, revert, copy,
// transcription) and the pictures of contacts and products.
//
// Writes of several rows run in one transaction (QDTransactionScope: begun
// only when none is open, a savepoint inside the caller's); single-column
// edits re-read the row, change a copy and write it guarded by the row as
// read, so that another workstation's change meanwhile makes the edit fail
// rather than be overwritten.
//
// Main thread, except the size and PDF questions, which may be asked from
// any thread (their alerts run on the main thread while the caller waits).
class KRMetablobManager : public MobileObject
{
    Q_OBJECT

public:
    // The instance of the program, set up on first use, transferring through
    // KRBlobManager::sharedInstance().
    static KRMetablobManager &sharedInstance();

    // Tests make their own, with their own transfer facade (not owned).
    explicit KRMetablobManager(KRBlobManager *blobManager = nullptr, QObject *parent = nullptr);
    ~KRMetablobManager() override;

    KRBlobManager &transfers() const;

    // --- Lookups ------------------------------------------------------------

    // The media item's row as stored now; none for no row ID, no row or a
    // failed query (logged).
    std::optional<CorvanMetablob> fetchMetablobWithRowID(std::optional<qint32> rowID, bool lock);
    // The blob row of one of the media item's blobs (the ID re-read from the
    // row when the record lacks it); none when there is none.
    std::optional<CorvanBlob> blobWithType(int type, const std::optional<CorvanMetablob> &forMetablob);

    // --- Imports ------------------------------------------------------------

    // Imports the file as a new media item. The event date is the given one,
    // else the picture's EXIF original date, else the file's creation date,
    // else now. Unless checkFileSize is off, a file at or above the size
    // tolerance is imported only when the user says so. After the upload:
    // the diagnoses and products are attached (and those of the source
    // copied), the owner receives the media item's row ID in its property
    // (a new owner is inserted with it), the owner is filed in its
    // groupings, and the thumbnail is made when asked.
    void importCorvanMetablobUsingFile(
        const QUrl &fileURL, const std::optional<Timestamp> &eventDate,
        const std::optional<QString> &transcription, const std::optional<QString> &languageCode,
        const MediaRecord &forCorvanObject, const QString &withPatientFileIDProperty,
        const MediaGroupings &addToGroupings, const QList<CorvanDiagnosis> &setWithCorvanDiagnoses,
        const QList<CorvanProduct> &setWithCorvanProducts,
        const std::optional<CorvanMetablob> &copyDiagnosisProductsFromMetablob, bool updateThumbnailOnSuccess,
        bool checkFileSize, MediaImportCompletion completionHandler);
    // The same for bytes under a file name (trimmed; blank refuses), never
    // size-checked; the event date is the given one or now. A failure names
    // the page of the document the bytes are, when they are one.
    void importCorvanMetablobUsingData(const QByteArray &data, const std::optional<QString> &usingFileName,
                                       const std::optional<Timestamp> &withEventDate,
                                       const std::optional<QString> &languageCode,
                                       const std::optional<QString> &andTranscription,
                                       const MediaRecord &forCorvanObject,
                                       const QString &withPatientFileIDProperty,
                                       const MediaGroupings &addToGroupings,
                                       const QList<CorvanDiagnosis> &setWithCorvanDiagnoses,
                                       const QList<CorvanProduct> &setWithCorvanProducts,
                                       const std::optional<CorvanMetablob> &copyDiagnosisProductsFromMetablob,
                                       bool updateThumbnailOnSuccess, MediaImportCompletion completionHandler,
                                       const std::optional<MediaPageOrigin> &fromPage = std::nullopt);

    // --- Patient media -------------------------------------------------------
    //
    // The entries of a chart's media tab (the office's own media in chart 1).
    // Batches write all their rows or none; an entry already in the asked
    // trash state counts as done. Permanent deletion removes the entry rows
    // only (media items, links and blobs stay).

    std::optional<CorvanPatientMedia> fetchPatientMediaWithRowID(std::optional<qint32> rowID, bool lock);
    std::optional<CorvanPatientMedia> updateTrashStatusOfPatientMedia(const CorvanPatientMedia &patientMedia,
                                                                      bool to);
    // Asks before sending to the trash (not when taking out of it).
    bool updateTrashStatusOfCorvanPatientMedia(const QList<CorvanPatientMedia> &entries, bool to);
    bool reallyUpdateTrashStatusOfCorvanPatientMedia(const QList<CorvanPatientMedia> &entries, bool to);
    bool permanentlyDeletePatientMedia(const CorvanPatientMedia &patientMedia);
    bool permanentlyDeleteCorvanPatientMedia(const QList<CorvanPatientMedia> &entries);
    // Administrators only, after the irreversible-deletion question.
    void confirmAndPermanentlyDeleteCorvanPatientMedia(const QList<CorvanPatientMedia> &entries);
    // The media tab's delete command: of the entries the user may trash,
    // those in the trash are deleted for good, the others sent to the trash.
    void smartDeleteCorvanPatientMedia(const QList<CorvanPatientMedia> &entries);

    // Imports into the chart's media (the handler once per file, when its
    // media item and entry are stored), filed in the chart's groupings.
    void importPatientMediaFileData(const QByteArray &data, const std::optional<QString> &withFileName,
                                    const std::optional<Timestamp> &withEventDate,
                                    const CorvanPerson &forPatient,
                                    const QList<CorvanGrouping> &addToPatientMediaGroupings,
                                    bool checkFileSize, MediaImportCompletion completionHandler);
    void importPatientMediaFile(const QUrl &fileURL, const CorvanPerson &forPatient,
                                const QList<CorvanGrouping> &addToPatientMediaGroupings, bool checkFileSize,
                                MediaImportCompletion completionHandler);
    // Files and folders (the files directly inside), any type, after the PDF
    // and size questions.
    void importMediaFilesAtURLs(const QList<QUrl> &urls, const CorvanPerson &forPatient,
                                const QList<CorvanGrouping> &addToGroupings,
                                MediaImportCompletion completionHandler);
    void importMediaFiles(const QStringList &paths, const CorvanPerson &forPatient,
                          const QList<CorvanGrouping> &addToGroupings,
                          MediaImportCompletion completionHandler);
    // The chart (and its media groupings) that the user chose for files to
    // go to; none when they cancelled. The question itself belongs to the
    // media browser, which answers through MediaHost; until the program
    // installs that, every choice counts as cancelled.
    using TargetChart = MediaHost::TargetChart;
    // Asks for the chart and its groupings, then imports the files there;
    // a cancelled choice (or a chart without row ID) reports failure once.
    void selectTargetPersonAndStartImportingPatientMediaFilesAtURLs(const QList<QUrl> &urls,
                                                                    MediaImportCompletion completionHandler);
    // Asks for the chart and its groupings, then copies or moves the
    // entries there; false, with nothing written, when the user cancels.
    bool selectTargetPersonToTransferCorvanPatientMedia(const QList<CorvanPatientMedia> &entries,
                                                        bool performCopy);
    bool selectTargetPersonAndCopyCorvanPatientMedia(const QList<CorvanPatientMedia> &entries);
    bool selectTargetPersonAndMoveCorvanPatientMedia(const QList<CorvanPatientMedia> &entries);
    // Asks for files and folders and imports them into the chart.
    void showFilePickerForMediaFileImportForPatient(const CorvanPerson &patient,
                                                    MediaImportCompletion completionHandler);

    // A new entry of the chart per media item, each with a new media item
    // sharing the blobs; all or none.
    bool copyCorvanMetablob(const std::optional<CorvanMetablob> &metablob,
                            const CorvanPerson &toPatientMediaForPatient,
                            const QList<CorvanGrouping> &addToCorvanGroupings);
    bool copyCorvanMetablobs(const QList<CorvanMetablob> &metablobs,
                             const CorvanPerson &toPatientMediaForPatient,
                             const QList<CorvanGrouping> &addToCorvanGroupings);
    bool copyCorvanPatientMedia(const QList<CorvanPatientMedia> &entries, const CorvanPerson &toPatient,
                                const QList<CorvanGrouping> &addToCorvanGroupings);
    // The entries themselves go to the other chart (links to their old
    // chart's own groupings are dropped, system groupings kept); needs the
    // right to delete them. All or none.
    bool moveCorvanPatientMedia(const QList<CorvanPatientMedia> &entries, const CorvanPerson &toPatient,
                                const QList<CorvanGrouping> &addToCorvanGroupings);
    // Asks for a folder; the paths written, none when cancelled or empty.
    std::optional<QStringList> exportCorvanPatientMedia(const QList<CorvanPatientMedia> &entries);

    // --- History events ------------------------------------------------------
    //
    // The events of a chart's history: one PDF page, recording or typed note
    // each. The same trash rules as the media entries; the history's delete
    // command needs the history trash right.

    std::optional<CorvanPatientEvent> fetchPatientEventWithRowID(std::optional<qint32> rowID, bool lock);
    std::optional<CorvanPatientEvent> updateTrashStatusOfPatientEvent(const CorvanPatientEvent &patientEvent,
                                                                      bool to);
    bool updateTrashStatusOfCorvanPatientEvents(const QList<CorvanPatientEvent> &events, bool to);
    bool permanentlyDeletePatientEvent(const CorvanPatientEvent &patientEvent);
    bool permanentlyDeleteCorvanPatientEvents(const QList<CorvanPatientEvent> &events);
    void confirmAndPermanentlyDeleteCorvanPatientEvents(const QList<CorvanPatientEvent> &events);
    void smartDeleteCorvanPatientEvents(const QList<CorvanPatientEvent> &events);

    // PDF and audio files and folders of them: a PDF becomes one event per
    // page, an audio file one event. Asks when some or all files are of
    // other types, and about sizes. The handler once per event made.
    void importPatientEventFilesAtURLs(const QList<QUrl> &urls, const PatientEventImportTarget &target,
                                       MediaImportCompletion completionHandler);
    void importPatientEventFilesAtPaths(const QStringList &paths, const PatientEventImportTarget &target,
                                        MediaImportCompletion completionHandler);
    void importPatientEventFile(const QUrl &fileURL, const PatientEventImportTarget &target,
                                bool confirmFileSize, MediaImportCompletion completionHandler);
    // Every page an event of its own, all on the date (none: now), each with
    // its page's text as transcription. The pages are split and read off the
    // main thread and imported in order as they come.
    void importPatientEventPDFDocument(const std::shared_ptr<MediaPDFDocument> &document,
                                       const PatientEventImportTarget &target,
                                       const std::optional<Timestamp> &withDate,
                                       MediaImportCompletion completionHandler);
    // A typed note: a media item without blobs holding the text, and its
    // event, in one transaction. The stored event, or none.
    std::optional<CorvanPatientEvent>
    insertPatientEventTranscription(const std::optional<QString> &text,
                                    const PatientEventImportTarget &target,
                                    const std::optional<Timestamp> &withDate, std::optional<qint32> andIndex);
    void importPatientEventAudioFile(const QUrl &fileURL, const PatientEventImportTarget &target,
                                     const std::optional<Timestamp> &withDate,
                                     const std::optional<QString> &transcription,
                                     std::optional<qint32> andIndex, MediaImportCompletion completionHandler);
    // One page (a one-page PDF stored as "xxxx.pdf"); no transcription means
    // the page's text.
    void importPatientEventPDFPage(const std::optional<MediaPDFPage> &page,
                                   const PatientEventImportTarget &target,
                                   const std::optional<Timestamp> &withDate,
                                   const std::optional<QString> &transcription,
                                   std::optional<qint32> andIndex, MediaImportCompletion completionHandler);
    // Kept for earlier callers (it says so in the log each time): the page
    // becomes the new original of the event's media item, stored as
    // "xxx.pdf"; the event and the media item's other columns stay.
    void importPatientEventPDFPageData(const std::optional<MediaPDFPage> &page,
                                       const CorvanPatientEvent &toReplacePageInCorvanPatientEvent,
                                       MediaImportCompletion completionHandler);

    // An event's date is its media item's event date.
    bool updateDateOfCorvanPatientEvent(const CorvanPatientEvent &patientEvent,
                                        const std::optional<Timestamp> &to);
    bool updateDateOfCorvanPatientEvents(const QList<CorvanPatientEvent> &events,
                                         const std::optional<Timestamp> &to);
    // The position within the day; no transaction of its own.
    std::optional<CorvanPatientEvent> updateIndexOfCorvanPatientEvent(const CorvanPatientEvent &patientEvent,
                                                                      std::optional<qint32> to);

    // New events in the chart with new media items sharing the blobs; all or
    // none.
    bool copyCorvanPatientEvents(const QList<CorvanPatientEvent> &events, const CorvanPerson &toPatient,
                                 const QList<CorvanEventGrouping> &addToCorvanEventGroupings);
    // The events themselves go to the other chart with their attachments and
    // dictation (links to their old chart's own groupings are dropped);
    // needs the history trash right. All or none.
    bool moveCorvanPatientEvents(const QList<CorvanPatientEvent> &events, const CorvanPerson &toPatient,
                                 const QList<CorvanEventGrouping> &addToCorvanEventGroupings);

    // The chart's panels, through the host the shell installs
    // (HistoryPanelHost): a new typed note or recording, files chosen for
    // import, and the choice of a target chart before a copy, move or import.
    void makeEntryToPatientEventForPatient(const CorvanPerson &forPatient,
                                           const std::optional<QString> &defaultNote);
    void importFilesToPatientEventForPatient(const CorvanPerson &forPatient);
    // A PDF from another program: asks for the chart and groupings, then
    // imports every page. A cancelled choice imports nothing and reports
    // nothing; a null document reports failure.
    void importToPatientEvent(const std::shared_ptr<MediaPDFDocument> &document,
                              const std::optional<Timestamp> &withDate,
                              MediaImportCompletion completionHandler);
    // Asks for the chart and groupings, then copies or moves; false when
    // the user cancels (nothing is written) or the copy or move fails.
    bool selectTargetPersonToTransferCorvanPatientEvents(const QList<CorvanPatientEvent> &events,
                                                         bool performCopy);
    bool selectTargetPersonAndCopyCorvanPatientEvents(const QList<CorvanPatientEvent> &events)
    {
        return selectTargetPersonToTransferCorvanPatientEvents(events, true);
    }
    bool selectTargetPersonAndMoveCorvanPatientEvents(const QList<CorvanPatientEvent> &events)
    {
        return selectTargetPersonToTransferCorvanPatientEvents(events, false);
    }

    // --- Appointments ----------------------------------------------------------
    //
    // Deleting an appointment sends it to the trash; one already there is
    // deleted for good by an administrator after the question. The handlers
    // hear whether everything asked was done.

    void smartDeleteAppointment(const std::optional<CorvanAppointment> &appointment,
                                std::function<void(bool)> completionHandler);
    void smartDeleteCorvanAppointments(const QList<CorvanAppointment> &appointments,
                                       std::function<void(bool)> completionHandler);
    bool updateTrashStatusOfCorvanAppointments(const QList<CorvanAppointment> &appointments, bool to);
    // The stored appointment (also when it was already in that state), or
    // none.
    std::optional<CorvanAppointment> updateTrashStatusOfAppointment(const CorvanAppointment &appointment,
                                                                    bool to);
    std::optional<CorvanAppointment> fetchAppointmentWithRowID(std::optional<qint32> rowID, bool lock);
    void confirmAndPermanentlyDeleteCorvanAppointments(const QList<CorvanAppointment> &appointments,
                                                       std::function<void(bool)> completionHandler);
    // Only a row that still holds every value of the record goes.
    bool permanentlyDeleteAppointment(const CorvanAppointment &appointment);
    bool permanentlyDeleteCorvanAppointments(const QList<CorvanAppointment> &appointments);

    // --- Office file nodes -------------------------------------------------------
    //
    // The office's tree of folders (1), files (2) and persons (3). System
    // nodes are never moved, renamed or deleted; no node goes under itself or
    // its descendants. Batches write all their rows or none.

    void importOfficeFileNodeData(const QByteArray &data, const std::optional<QString> &fileName,
                                  const std::optional<Timestamp> &eventDate,
                                  const std::optional<QString> &languageCode,
                                  const std::optional<CorvanOfficeFileNode> &parentOfficeFileNode,
                                  const std::optional<QString> &templateUUID, bool checkFileSize,
                                  MediaImportCompletion completionHandler);
    void importOfficeFileNodeFile(const QUrl &fileURL,
                                  const std::optional<CorvanOfficeFileNode> &parentOfficeFileNode,
                                  const std::optional<QString> &templateUUID,
                                  const std::optional<QString> &languageCode, bool checkFileSize,
                                  MediaImportCompletion completionHandler);
    void importOfficeFileNodeFilesAtURLs(const QList<QUrl> &urls,
                                         const std::optional<CorvanOfficeFileNode> &parentOfficeFileNode,
                                         MediaImportCompletion completionHandler);
    void importOfficeFileNodeFiles(const QStringList &paths,
                                   const std::optional<CorvanOfficeFileNode> &parentOfficeFileNode,
                                   MediaImportCompletion completionHandler);
    bool copyCorvanMetablob(const std::optional<CorvanMetablob> &metablob,
                            const std::optional<CorvanOfficeFileNode> &toParentOfficeFileNode);
    bool copyCorvanMetablobs(const QList<CorvanMetablob> &metablobs,
                             const std::optional<CorvanOfficeFileNode> &toParentOfficeFileNode);
    bool moveCorvanOfficeNodes(const QList<CorvanOfficeFileNode> &nodes,
                               const CorvanOfficeFileNode &toParentOfficeFileNode);
    bool setCorvanPerson(const CorvanPerson &person,
                         const std::optional<CorvanOfficeFileNode> &toParentOfficeFileNode);
    bool setCorvanPersons(const QList<CorvanPerson> &persons,
                          const std::optional<CorvanOfficeFileNode> &toParentOfficeFileNode);
    // Renames a plain folder, numbered ("Letters-2") when a sibling has the
    // label.
    void setLabel(const std::optional<QString> &label, const CorvanOfficeFileNode &toOfficeFileNode,
                  std::function<void(bool)> completionHandler);
    bool deleteOfficeFileNode(const std::optional<CorvanOfficeFileNode> &node);
    bool deleteCorvanOfficeFileNodes(const QList<CorvanOfficeFileNode> &nodes);
    // The files of the file nodes, side by side; folders and persons have
    // none.
    std::optional<QStringList> exportCorvanOfficeFileNodes(const QList<CorvanOfficeFileNode> &nodes);
    std::optional<QStringList> exportCorvanOfficeFileNodes(const QList<CorvanOfficeFileNode> &nodes,
                                                           const QString &toDirectory);

    // --- Questions before an import ------------------------------------------

    // Whether the file is below the size tolerance (its resource fork, where
    // the file system has one, counted in), with its size and the tolerance.
    using FileSizeAnswer =
        std::function<void(bool accepted, std::optional<qint64> fileSize, std::optional<qint64> tolerance)>;
    void fileSizeConfirmedForImporting(const QString &path, const FileSizeAnswer &completionHandler);
    // The paths to import: each too large file is kept only when the user
    // says so (with "accept all" for the rest of a list of several). Null for
    // an empty list. Answered before the call returns.
    void fileSizeConfirmedForImportingFiles(
        const QStringList &paths, bool acceptAllFileSizes,
        const std::function<void(const std::optional<QStringList> &)> &completionHandler);
    // The paths to import as media once the user has agreed to PDF files
    // among them (unless told not to ask); null when the user cancelled.
    void confirmPDFToMediaForPathArray(
        const QStringList &paths,
        const std::function<void(const std::optional<QStringList> &)> &completionHandler);

    // --- After an upload ----------------------------------------------------

    void fileOperation(const std::shared_ptr<KRMetablobManager_FileOperation> &operation,
                       bool didEndWithSuccess, const MediaRecord &originalCorvanObject,
                       const MediaRecord &updatedCorvanObject);
    // Writes the media item's row ID (none unlinks) into the owner's
    // property: a stored owner is re-read and that column updated, guarded;
    // a new owner is inserted with it. The owner as written, or none
    // (logged). One statement, no transaction of its own.
    MediaRecord setMetablob(const std::optional<CorvanMetablob> &metablob, const MediaRecord &toCorvanObject,
                            const QString &forProperty);
    // Makes the thumbnail (type 1, or 3 for the edited version) from the
    // source blob off the main thread and uploads it as an LZW TIFF of at
    // most 256 by 256 pixels.
    void refreshThumbnailForMetablob(const std::optional<CorvanMetablob> &metablob, int withBlobType,
                                     bool fetchFreshMetablob);
    // The thumbnail of a file (its picture or first page, at most 256 by 256
    // pixels) as an LZW TIFF, made on a thread of the global pool and handed
    // to the completion on the main thread, while the context exists; empty
    // when the file gives no picture.
    static void makeThumbnailTIFFDataOfFileAtURL(const QUrl &url, QObject *context,
                                                 std::function<void(const QByteArray &tiff)> completion);

    // --- Edits of a stored media item --------------------------------------

    // Asks for a folder and exports the originals there; none when
    // cancelled or no media item was given.
    std::optional<QStringList> exportCorvanMetablobs(const QList<CorvanMetablob> &metablobs);
    // The paths written (failures left out); none for an empty list.
    std::optional<QStringList> exportCorvanMetablobs(const QList<CorvanMetablob> &metablobs,
                                                     const QString &toDirectory);
    // The original under its stored name made safe, numbered when taken,
    // dated by its blob row. The path or none.
    std::optional<QString> exportMetablob(const std::optional<CorvanMetablob> &metablob,
                                          const QString &toDirectory);
    void openMetablobInDefaultApplication(const std::optional<CorvanMetablob> &metablob,
                                          std::function<void(const QUrl &)> completionHandler);

    void uploadEditedFile(const QUrl &fileURL, const std::optional<CorvanMetablob> &forMetablob,
                          MediaImportCompletion completionHandler);
    void uploadReplacementFile(const QUrl &fileURL, const std::optional<CorvanMetablob> &forMetablob,
                               MediaImportCompletion completionHandler);
    void uploadFile(const QUrl &fileURL, int withType, const std::optional<CorvanMetablob> &forMetablob,
                    MediaImportCompletion completionHandler);
    // The file (after the size question) as the new original of the item as
    // it was read when its copy was made, its edited version dropped: one
    // write, in a transaction, while the row still holds the original and
    // edited version it held then. A change stored meanwhile, here or on
    // another workstation (or the row gone), writes nothing: the completion
    // hears changedMeanwhile without an alert of the store's, and the
    // uploaded blob, named by no row, goes with the orphan sweep.
    void uploadReplacementOfOpenedFile(const QUrl &fileURL, const CorvanMetablob &asOpened,
                                       MediaImportCompletion completionHandler);
    void uploadEditedFileData(const QByteArray &data, const std::optional<QString> &withFileName,
                              const std::optional<CorvanMetablob> &forMetablob,
                              MediaImportCompletion completionHandler);
    void uploadReplacementFileData(const QByteArray &data, const std::optional<QString> &withFileName,
                                   const std::optional<CorvanMetablob> &forMetablob,
                                   MediaImportCompletion completionHandler);
    void uploadData(const QByteArray &data, const std::optional<QString> &withFileName, int withType,
                    const std::optional<CorvanMetablob> &forMetablob,
                    MediaImportCompletion completionHandler);

    // Stores the original again under the new name (asking first when the
    // extension changes); the old blob stays.
    void updateFilenameOf(const std::optional<CorvanMetablob> &metablob, const std::optional<QString> &to,
                          MediaImportCompletion completionHandler);
    void reallyUpdateFilenameOf(const std::optional<CorvanMetablob> &metablob,
                                const std::optional<QString> &to, MediaImportCompletion completionHandler);

    // All re-dated in one transaction, or none.
    bool updateEventDateOfCorvanMetablobs(const QList<CorvanMetablob> &metablobs,
                                          const std::optional<Timestamp> &to);
    std::optional<CorvanMetablob> updateEventDateOf(const std::optional<CorvanMetablob> &metablob,
                                                    const std::optional<Timestamp> &to);
    // All edited versions dropped in one transaction, or none (with an
    // alert when this call owned the transaction).
    bool deleteEditedDataForCorvanMetablobs(const QList<CorvanMetablob> &metablobs);
    std::optional<CorvanMetablob> deleteEditedDataForMetablob(const std::optional<CorvanMetablob> &metablob);
    // Asks whether the item goes back to its original version (Cancel first)
    // and drops its edited version when the user agrees; a revert that then
    // fails is said in an alert.
    void confirmAndDeleteEditedDataForMetablob(const CorvanMetablob &metablob, LocalizedStrings &strings);
    // A new media item naming the same four blobs, with the event date,
    // transcription, diagnoses and products. No transaction of its own: the
    // caller writes the copy's owner in its transaction.
    std::optional<CorvanMetablob> duplicateMetablob(const std::optional<CorvanMetablob> &metablob);
    // The copy and its owner's row (file, given the copy's row ID) in one
    // transaction: false, nothing of either written, when one fails.
    bool duplicateMetablobFiledWith(const std::optional<CorvanMetablob> &metablob,
                                    const std::function<bool(std::optional<qint32> copyRowID)> &file);
    std::optional<CorvanMetablob> setTranscription(const std::optional<QString> &transcription,
                                                   const std::optional<CorvanMetablob> &toMetablob);

    // --- Diagnoses and products of a media item ------------------------------

    // Adds the ones not yet associated, in one transaction.
    bool setCorvanDiagnoses(const QList<CorvanDiagnosis> &diagnoses,
                            const std::optional<CorvanMetablob> &toMetablob);
    bool setCorvanProducts(const QList<CorvanProduct> &products,
                           const std::optional<CorvanMetablob> &toMetablob);
    // Adds the source's to the target; false when the source has none.
    bool copyDiagnosesFromMetablob(const std::optional<CorvanMetablob> &source,
                                   const std::optional<CorvanMetablob> &toMetablob);
    bool copyProductsFromMetablob(const std::optional<CorvanMetablob> &source,
                                  const std::optional<CorvanMetablob> &toMetablob);
    // One tag; none answers false.
    bool setCorvanDiagnosis(const std::optional<CorvanDiagnosis> &diagnosis,
                            const std::optional<CorvanMetablob> &toMetablob);
    bool setCorvanProduct(const std::optional<CorvanProduct> &product,
                          const std::optional<CorvanMetablob> &toMetablob);
    // Removes one association row per listed tag (a tag without one is
    // passed over), in one transaction.
    bool removeCorvanDiagnoses(const QList<CorvanDiagnosis> &diagnoses,
                               const std::optional<CorvanMetablob> &fromMetablob);
    bool removeCorvanDiagnosis(const std::optional<CorvanDiagnosis> &diagnosis,
                               const std::optional<CorvanMetablob> &fromMetablob);
    bool removeCorvanProducts(const QList<CorvanProduct> &products,
                              const std::optional<CorvanMetablob> &fromMetablob);
    bool removeCorvanProduct(const std::optional<CorvanProduct> &product,
                             const std::optional<CorvanMetablob> &fromMetablob);
    // Copies the source's tags to the target and removes them from the
    // source, all in one transaction; false (nothing changed) when the
    // source has none.
    bool moveDiagnosesFromMetablob(const std::optional<CorvanMetablob> &source,
                                   const std::optional<CorvanMetablob> &toMetablob);
    bool moveProductsFromMetablob(const std::optional<CorvanMetablob> &source,
                                  const std::optional<CorvanMetablob> &toMetablob);

    // --- Grouping links -----------------------------------------------------

    bool addMediaFile(const CorvanPatientMedia &mediaFile, const CorvanGrouping &toGrouping);
    bool addMediaFile(const CorvanPatientMedia &mediaFile, const QList<CorvanGrouping> &toCorvanGroupings);
    bool addPatientEvent(const CorvanPatientEvent &patientEvent, const CorvanEventGrouping &toEventGrouping);
    bool addPatientEvent(const CorvanPatientEvent &patientEvent,
                         const QList<CorvanEventGrouping> &toCorvanEventGroupings);
    // Every entry (event) into every grouping, all links or none.
    bool addCorvanMediaFiles(const QList<CorvanPatientMedia> &mediaFiles,
                             const QList<CorvanGrouping> &toCorvanGroupings);
    bool addCorvanPatientEvents(const QList<CorvanPatientEvent> &patientEvents,
                                const QList<CorvanEventGrouping> &toCorvanEventGroupings);

    // --- Record attachments -------------------------------------------------
    //
    // Patient transactions, history events, quotes, reminders and insurance
    // claims carry attachments: rows of the kind's attachment table naming a
    // media item of their own. A copy as attachment is a new media item that
    // shares the source's blobs; deleting an attachment removes the row only.
    // Attachments have no trash: they are deleted for good, after the
    // permission of their owner kind and the irreversible-deletion question.
    // The operations taking an owner are one template for the five kinds
    // (AttachmentOwner), compiled for each of them in the manager.

    // A new media item sharing the blobs, linked to the owner; all or none.
    template<AttachmentOwner Owner>
    bool copyCorvanMetablob(const std::optional<CorvanMetablob> &metablob, const Owner &asAttachmentFor);
    template<AttachmentOwner Owner>
    bool copyCorvanMetablobs(const QList<CorvanMetablob> &metablobs, const Owner &asAttachmentsFor);

    // Asks for files and folders ("Import Attachment Files") and imports
    // them as attachments; a cancel reports failure.
    template<AttachmentOwner Owner>
    void showFilePickerForImportingAttachmentFiles(const Owner &owner,
                                                   MediaImportCompletion completionHandler);
    // Bytes as a new attachment (never size-checked; the date is now when
    // none is given).
    template<AttachmentOwner Owner>
    void importAttachmentFileData(const QByteArray &data, const std::optional<QString> &withFileName,
                                  const std::optional<Timestamp> &withEventDate, const Owner &forOwner,
                                  bool checkFileSize, MediaImportCompletion completionHandler);
    // One file as a new attachment.
    template<AttachmentOwner Owner>
    void importAttachmentFile(const QUrl &fileURL, const Owner &forOwner, bool checkFileSize,
                              MediaImportCompletion completionHandler);
    // Files and folders (the files directly inside), after one size question
    // for the whole list; the handler once per file.
    template<AttachmentOwner Owner>
    void importAttachmentFilesAtURLs(const QList<QUrl> &urls, const Owner &forOwner,
                                     MediaImportCompletion completionHandler);
    template<AttachmentOwner Owner>
    void importAttachmentFiles(const QStringList &paths, const Owner &forOwner,
                               MediaImportCompletion completionHandler);

    // The attachment row (still as read) deleted; true only when it went.
    template<RecordAttachment Attachment> bool permanentlyDeleteAttachment(const Attachment &attachment);
    // All or none.
    template<RecordAttachment Attachment>
    bool permanentlyDeleteAttachments(const QList<Attachment> &attachments);
    // With the owner kind's permission and after the irreversible-deletion
    // question; a failure is shown ("File Deletion Problem"). True only when
    // the attachments were deleted.
    template<RecordAttachment Attachment>
    bool confirmAndPermanentlyDeleteAttachments(const QList<Attachment> &attachments);

    // --- The claim form printout --------------------------------------------
    //
    // An insurance claim keeps at most one printout (cms1500PrintoutMetablobID).
    // Each operation reads the claim as stored now before it writes it, so a
    // claim record read earlier never undoes another workstation's change.

    // Whether a new printout may be stored now; an existing one is moved
    // into the attachments first (after asking, unless the user said not to).
    bool canSavePrintoutToClaim(const CorvanInsuranceClaim &claim);
    void importCMS1500PrintoutFile(const QUrl &fileURL, const CorvanInsuranceClaim &forInsuranceClaim,
                                   bool checkFileSize, MediaImportCompletion completionHandler);
    // The claim with its printout link cleared (the media item stays); the
    // stored claim when it has no printout; none on failure.
    std::optional<CorvanInsuranceClaim>
    deleteCMS1500PrintoutFromInsuranceClaim(const std::optional<CorvanInsuranceClaim> &claim);
    // Asks for a folder and exports the printout there.
    void exportCMS1500PrintoutFromInsuranceClaim(const CorvanInsuranceClaim &claim);
    // The printout as a new attachment; the link stays.
    bool copyCMS1500PrintoutToAttachmentsForInsuranceClaim(const CorvanInsuranceClaim &claim);
    // The printout as a new attachment and the link cleared, together; true
    // with nothing written for a claim without printout.
    bool moveCMS1500PrintoutToAttachmentsForInsuranceClaim(const std::optional<CorvanInsuranceClaim> &claim);

    // --- Contact and product pictures ---------------------------------------

    // The picture file becomes the contact's new picture media item (after
    // the size question); an empty URL removes the picture. Objects of other
    // kinds than the five contacts are refused.
    void uploadImageFile(const QUrl &imageFileURL, const MediaRecord &forCorvanContact,
                         MediaImportCompletion completionHandler);
    // The image, reduced to at most 256 pixels and stored as an LZW TIFF,
    // becomes the picture; a null image removes it.
    void uploadImage(const QImage &image, const MediaRecord &forCorvanContact,
                     MediaImportCompletion completionHandler);
    void uploadImage(const QImage &image, const CorvanProduct &forProduct,
                     MediaImportCompletion completionHandler);

private:
    // The owner write of a new printout: the claim is locked, and a printout
    // that another workstation stored after the given claim was read goes
    // into the attachments before the link takes the new one, in one
    // transaction. The claim as written, or none.
    MediaRecord storePrintoutLink(const CorvanMetablob &printout, const CorvanInsuranceClaim &claim);
    // The stored row of a media item as it is now (none: no row ID, no row or
    // no connection).
    std::optional<CorvanMetablob> storedMetablob(const std::optional<CorvanMetablob> &metablob);
    void startUpload(const std::shared_ptr<KRMetablobManager_FileOperation> &operation,
                     const QString &property, const QUrl &fileURL, const QByteArray &data,
                     const QString &fileName);
    // startUpload of a new blob of the given MetablobBlobType into its
    // column of the media item, the thumbnails it changes made again after
    // it; an unknown type completes with nothing.
    void startUploadOfType(const std::shared_ptr<KRMetablobManager_FileOperation> &operation, int withType,
                           const QUrl &fileURL, const QByteArray &data, const QString &fileName);
    // "The file '…' failed to upload", naming the source file or, for the
    // page of a document, the document's file (Unknown for bytes of neither).
    void showUploadFailedAlert(const KRMetablobManager_FileOperation &operation);
    // uploadFile, the write guarded by forMetablob when asked.
    void uploadFile(const QUrl &fileURL, int withType, const std::optional<CorvanMetablob> &forMetablob,
                    MediaImportCompletion completionHandler, bool guardedByForMetablob);
    // The write of uploadReplacementOfOpenedFile; the row as written, or
    // none (operation.changedMeanwhile set when the guard refused).
    MediaRecord writeReplacementOfOpened(qint32 blobID, KRMetablobManager_FileOperation &operation);
    // A confirmed history file: a PDF as a document (one event per page),
    // anything else as a recording, dated by the file's creation.
    void importPatientEventFileAtPath(const QString &path, const PatientEventImportTarget &target,
                                      MediaImportCompletion completion);
    // Imports the pages of the document that open() gives, each an event,
    // opening and reading it on a thread of the pool.
    void importPDFPages(const std::function<std::shared_ptr<MediaPDFDocument>()> &open,
                        const PatientEventImportTarget &target, const Timestamp &date,
                        MediaImportCompletion completion);
    // What a rename of the media item's original stores again: the trimmed
    // new name and the original's blob (none for an empty name or without an
    // original).
    std::optional<std::pair<QString, CorvanBlob>>
    renamedOriginal(const std::optional<CorvanMetablob> &metablob, const std::optional<QString> &to);
    // A file's bytes as a new event of the target's history.
    void importPatientEventData(const QByteArray &data, const QString &fileName,
                                const std::optional<Timestamp> &withDate,
                                const std::optional<QString> &transcription,
                                const PatientEventImportTarget &target, std::optional<qint32> andIndex,
                                MediaImportCompletion completion,
                                const std::optional<MediaPageOrigin> &fromPage = std::nullopt);

    QPointer<KRBlobManager> m_blobManager;
};
