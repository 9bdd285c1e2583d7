// The history's operations of KRMetablobManager: trash and deletion for good
// of events, events made from PDF pages, recordings and typed text, their
// dates and positions within the day, copies and moves to another chart.

#include "media/HistoryPanelHost.h"
#include "media/KRMetablobManager.h"

#include "media/ImportFileGate.h"
#include "media/MediaFileTypes.h"
#include "media/MediaPDFDocument.h"
#include "media/MediaPermissions.h"
#include "media/MediaRowOperations.h"

#include "access/CorvanEventGroupingResult.h"
#include "access/CorvanPatientEventEventGroupingResult.h"
#include "access/CorvanPatientEventResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanPatientEventEventGrouping.h"
#include "support/ArrayAdditions.h"
#include "text/LocalizedStrings.h"
#include "ui/Beeper.h"
#include "uistrings/DateAdditions.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QThreadPool>

using namespace MediaRowOperations;

namespace {

// A new event of the chart, not stored yet.
CorvanPatientEvent newEventOf(const PatientEventImportTarget &target, std::optional<qint32> index)
{
    // The media item is left out on purpose: noteMetablobID stays unset until that item has a row.
    // insertPatientEventTranscription fills it in itself, and importPatientEventData hands the
    // event on without it.
    CorvanPatientEvent event;
    event.patientID = target.patient.rowID;
    // Staff and location are optional in the target. Without them the columns stay unset, and
    // neither is a reason to refuse the event.
    event.staffID = target.staff ? target.staff->rowID : std::nullopt;
    event.locationID = target.location ? target.location->rowID : std::nullopt;
    event.index = index;
    return event;
}

} // namespace

// Reads the row as it is stored now. An unset rowID gives no record and runs no query, so callers
// can pass the ID of an unsaved event. With lock the row is held for a change that follows, as
// moveCorvanPatientEvents needs; the other callers here read without it.
std::optional<CorvanPatientEvent> KRMetablobManager::fetchPatientEventWithRowID(std::optional<qint32> rowID,
                                                                                bool lock)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !rowID)
        return std::nullopt;
    return lastRecord(queries->typedPatientEventWithRowID(rowID, lock));
}

std::optional<CorvanPatientEvent>
KRMetablobManager::updateTrashStatusOfPatientEvent(const CorvanPatientEvent &patientEvent, bool to)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return std::nullopt;
    // The shared helper is given the two steps that are particular to this table: reading the row
    // again by its ID, without a lock, and writing the pair of old and new record.
    return updateTrashStatus(
        patientEvent, to,
        [&](std::optional<qint32> rowID) { return fetchPatientEventWithRowID(rowID, false); },
        [&](const CorvanPatientEvent &old, const CorvanPatientEvent &with) {
            return queries->updateExistingPatientEvent(old, with);
        });
}

// Trashes or restores the events in one transaction. False means an empty list, a declined
// question or a failed update, and the caller can't tell these apart.
bool KRMetablobManager::updateTrashStatusOfCorvanPatientEvents(const QList<CorvanPatientEvent> &events,
                                                               bool to)
{
    // The order of the tests matters: an empty list returns before a question is asked, and
    // restoring (to is false) asks nothing at all.
    if (events.isEmpty() || (to && !confirmSendToTrash()))
        return false;
    return eachInOneTransaction(queriesInstance(), events, [&](const CorvanPatientEvent &event) {
        return updateTrashStatusOfPatientEvent(event, to).has_value();
    });
}

// An event without a row ID has nothing stored to delete and gives false. Neither rights nor
// confirmation are looked at here; confirmAndPermanentlyDeleteCorvanPatientEvents is the way in
// that asks first.
bool KRMetablobManager::permanentlyDeletePatientEvent(const CorvanPatientEvent &patientEvent)
{
    CorvanQueries *queries = queriesInstance();
    return queries && patientEvent.rowID && queries->deleteRowForPatientEvent(patientEvent);
}

bool KRMetablobManager::permanentlyDeleteCorvanPatientEvents(const QList<CorvanPatientEvent> &events)
{
    return eachInOneTransaction(queriesInstance(), events, [&](const CorvanPatientEvent &event) {
        return permanentlyDeletePatientEvent(event);
    });
}

// Returns nothing, so a caller that shows the events has to read them again to learn whether they
// are gone.
void KRMetablobManager::confirmAndPermanentlyDeleteCorvanPatientEvents(
    const QList<CorvanPatientEvent> &events)
{
    if (events.isEmpty())
        return;
    // The deletion is handed over as a callback that refers to the caller's list by reference, so
    // it may run only while this call lasts. The text passed first is the message for missing
    // permissions.
    deleteForGoodAsConfirmedAdministrator(
        LocalizedStrings::sharedInstance()->invalidPermissionsToDeletePatientHistory(),
        [&] { return permanentlyDeleteCorvanPatientEvents(events); });
}

// Deletes by the state each event is in: those already in the trash go for good, the others go to
// the trash. One right covers both halves and is checked before anything is asked.
void KRMetablobManager::smartDeleteCorvanPatientEvents(const QList<CorvanPatientEvent> &events)
{
    if (!MediaPermissions::currentRights().trashPatientHistory) {
        Beeper::shared().beep();
        return;
    }
    // With 2 trashed and 3 active events both halves run, each with its own question: the 2 are
    // put to the deletion for good, then the 3 to the trash. Declining the first does not stop the
    // second, and a half without events returns without asking.
    const auto [trashed, active] = splitByTrash(events);
    confirmAndPermanentlyDeleteCorvanPatientEvents(trashed);
    updateTrashStatusOfCorvanPatientEvents(active, true);
}

// --- Imports ------------------------------------------------------------------

void KRMetablobManager::importPatientEventFilesAtURLs(const QList<QUrl> &urls,
                                                      const PatientEventImportTarget &target,
                                                      MediaImportCompletion completionHandler)
{
    // URLs that name no local file have no path to import. If none is left, the completion still
    // gets an empty result, so that a waiting caller is answered.
    const QStringList paths = MediaFileTypes::localPathsOf(urls);
    if (paths.isEmpty()) {
        completionOrNothing(std::move(completionHandler))(MediaImportResult());
        return;
    }
    importPatientEventFilesAtPaths(paths, target, std::move(completionHandler));
}

// Narrows the paths in steps: files that are found, then those of a type the history takes, then
// those whose size is confirmed. Each way out before the import calls the completion once with an
// empty result; after that it is called by the import of each file.
void KRMetablobManager::importPatientEventFilesAtPaths(const QStringList &paths,
                                                       const PatientEventImportTarget &target,
                                                       MediaImportCompletion completionHandler)
{
    // From here on the completion can be called without a test, also when the caller passed none.
    MediaImportCompletion completion = completionOrNothing(std::move(completionHandler));
    if (!target.patient.rowID) {
        completion(MediaImportResult());
        return;
    }
    const QStringList found = ImportFileGate::filesOrTold(paths);
    QStringList kept;
    for (const QString &path : found) {
        if (MediaFileTypes::isPatientEventFile(path))
            kept << path;
    }
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // The message about types is shown only if files were found and none fits. When nothing was
    // found, this is skipped, no size is asked about and the empty result is given further down.
    if (kept.isEmpty() && !found.isEmpty()) {
        AlertPresenter::Alert alert;
        alert.messageText = strings->filesDoNotIncludePDFOrAudioTypes();
        alert.informativeText = strings->patientHistoryRequiresPDFOrAudioFilesForImportAlert();
        runAlert(alert);
        completion(MediaImportResult());
        return;
    }
    // Compared with the files found, not with the paths given. With 5 paths, 4 found and 3 of them
    // fitting, 3 < 4 asks whether to go on with the 3; the missing one doesn't count here.
    if (kept.size() < found.size()) {
        AlertPresenter::Alert alert;
        alert.messageText = strings->someFilesAreNotPDFOrAudioTypes();
        alert.informativeText = strings->confirmPatientHistoryPartialFileSelectionImportAlert();
        alert.buttonTitles = QStringList {strings->continueString(), strings->cancel()};
        if (runAlert(alert) != AlertPresenter::FirstButtonReturn) {
            completion(MediaImportResult());
            return;
        }
    }
    // Filled by the callback below, which holds it by reference and so has to run before that call
    // returns. Left unset, or set to an empty list, it means that nothing is to be imported.
    std::optional<QStringList> confirmed;
    if (!kept.isEmpty())
        fileSizeConfirmedForImportingFiles(
            kept, false, [&](const std::optional<QStringList> &sized) { confirmed = sized; });
    if (!confirmed || confirmed->isEmpty()) {
        completion(MediaImportResult());
        return;
    }
    // The completion is copied for each file, not moved, since the next file needs it too. It can
    // therefore run many times: an audio file and a PDF of 3 pages make 4 calls.
    for (const QString &path : *confirmed)
        importPatientEventFileAtPath(path, target, completion);
}

// The way in for a single file. It is checked for type and size like a file of a list, but a wrong
// type is refused without an alert.
void KRMetablobManager::importPatientEventFile(const QUrl &fileURL, const PatientEventImportTarget &target,
                                               bool confirmFileSize, MediaImportCompletion completionHandler)
{
    MediaImportCompletion completion = completionOrNothing(std::move(completionHandler));
    const QString path = fileURL.isLocalFile() ? fileURL.toLocalFile() : QString();
    if (!target.patient.rowID || path.isEmpty() || !MediaFileTypes::isPatientEventFile(path)) {
        completion(MediaImportResult());
        return;
    }
    std::optional<QStringList> confirmed;
    // The flag is passed inverted: confirmFileSize true becomes false here, which is also what the
    // import of several files passes.
    fileSizeConfirmedForImportingFiles({path}, !confirmFileSize,
                                       [&](const std::optional<QStringList> &sized) { confirmed = sized; });
    if (!confirmed || confirmed->isEmpty()) {
        completion(MediaImportResult());
        return;
    }
    // The confirmed list served only as the yes or no for this one file; the path imported is the
    // one that was given.
    importPatientEventFileAtPath(path, target, std::move(completion));
}

// Sends one file down one of two ways: a PDF becomes an event per page, anything else is taken as
// a recording. Both callers have checked the chart and the file type before, and the audio import
// checks its own type again.
void KRMetablobManager::importPatientEventFileAtPath(const QString &path,
                                                     const PatientEventImportTarget &target,
                                                     MediaImportCompletion completion)
{
    // Only an ordinary file is read (never a link's target or a pipe).
    const std::optional<CheckedFile> checked = ImportFileGate::checkedOrTold(path);
    if (!checked) {
        completion(MediaImportResult());
        return;
    }
    const QDateTime created = checked->birthTime();
    // The event is dated by the file's creation time. Some file systems keep none, which gives an
    // invalid QDateTime, and the current time is used instead.
    const Timestamp date = created.isValid() ? Timestamp::fromDateTime(created) : Timestamp::currentLocal();
    if (!MediaFileTypes::isPDFFile(path)) {
        // For a recording the file checked above gives only the date. The audio import is given
        // the path and does its own check and reading.
        importPatientEventAudioFile(QUrl::fromLocalFile(path), target, date, std::nullopt, std::nullopt,
                                    std::move(completion));
        return;
    }
    // Read off the main thread: a long document takes a while to open.
    importPDFPages(
        [file = *checked] {
            // The document is made from bytes alone and so knows no file name; it is given here,
            // before the pages are taken. Bytes that make no document lead to a null pointer,
            // which importPDFPages answers with an empty result.
            std::shared_ptr<MediaPDFDocument> document = MediaPDFDocument::fromData(file.readAll());
            if (document)
                document->setName(file.fileName());
            return document;
        },
        target, date, std::move(completion));
}

void KRMetablobManager::importPatientEventPDFDocument(const std::shared_ptr<MediaPDFDocument> &document,
                                                      const PatientEventImportTarget &target,
                                                      const std::optional<Timestamp> &withDate,
                                                      MediaImportCompletion completionHandler)
{
    MediaImportCompletion completion = completionOrNothing(std::move(completionHandler));
    if (!document || !target.patient.rowID) {
        completion(MediaImportResult());
        return;
    }
    // The document is already open, so the opening step just returns it. The captured shared
    // pointer keeps it alive until the pool thread is done, even if the caller lets go of it.
    importPDFPages([document] { return document; }, target, withDate.value_or(Timestamp::currentLocal()),
                   std::move(completion));
}

// Returns at once; the events are stored later. The completion is called on the main thread, once
// for each page, so a document of 12 pages brings 12 calls, or once with an empty result if the
// document can't be opened.
void KRMetablobManager::importPDFPages(const std::function<std::shared_ptr<MediaPDFDocument>()> &open,
                                       const PatientEventImportTarget &target, const Timestamp &date,
                                       MediaImportCompletion completion)
{
    // The document is opened, split and read on a thread of the pool and its
    // pages handed to the main thread one by one, so that the first page is
    // stored while the others are still being read.
    QPointer<KRMetablobManager> self(this);
    // Everything is captured by value, since the thread outlives this call. The manager goes along
    // as a QPointer, which turns null when it is destroyed and does not keep it alive.
    QThreadPool::globalInstance()->start([=] {
        const std::shared_ptr<MediaPDFDocument> document = open();
        // The application object is the receiver, not the manager: a block queued for a destroyed
        // receiver would be dropped, and the completion never told. Queued blocks run in the order
        // they were posted, so the pages are handled in page order.
        const auto onMainThread = [](std::function<void()> block) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(block), Qt::QueuedConnection);
        };
        if (!document) {
            onMainThread([completion] { completion(MediaImportResult()); });
            return;
        }
        const int pages = document->pageCount();
        for (int index = 0; index < pages; ++index) {
            // A page that can't be read is handed on as well. The page import then calls the
            // completion with an empty result, so the count of answers still matches the count of
            // pages.
            std::optional<MediaPDFPage> page = document->page(index);
            onMainThread([=] {
                // Tested inside the block, on the main thread, because the manager may have gone
                // while the page was waiting in the queue. A test on the pool thread could be out
                // of date by then.
                if (!self) {
                    completion(MediaImportResult());
                    return;
                }
                // The text read from the page becomes its transcription. No index is passed, so
                // the pages have no position within the day and share one date.
                self->importPatientEventPDFPage(page, target, date,
                                                page ? std::optional<QString>(page->text) : std::nullopt,
                                                std::nullopt, completion);
            });
        }
    });
}

// Stores typed text as an event whose media item has a transcription and no file. Only an unset
// text is refused; an empty one is stored. The result is the stored event, or none if a step
// failed.
std::optional<CorvanPatientEvent> KRMetablobManager::insertPatientEventTranscription(
    const std::optional<QString> &text, const PatientEventImportTarget &target,
    const std::optional<Timestamp> &withDate, std::optional<qint32> andIndex)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !text || !target.patient.rowID)
        return std::nullopt;
    // One transaction spans the media item, its tags, the event and its groupings. A return before
    // the commit leaves none of them behind, so there is no note without its event.
    QDTransactionScope scope(*queries);
    if (!scope.isActive())
        return std::nullopt;
    CorvanMetablob note;
    note.eventDate = withDate.value_or(Timestamp::currentLocal());
    note.transcription = text;
    // The media item has to come first: its tags and the event refer to it by the row ID that this
    // insert gives.
    const std::optional<CorvanMetablob> metablob = queries->insertRowForMetablob(note);
    if (!metablob)
        return std::nullopt;
    // An empty list is skipped here because setCorvanDiagnoses answers it with false, which would
    // undo a note that merely has no diagnosis. The same holds for the products.
    if (!target.diagnoses.isEmpty() && !setCorvanDiagnoses(target.diagnoses, metablob))
        return std::nullopt;
    if (!target.products.isEmpty() && !setCorvanProducts(target.products, metablob))
        return std::nullopt;
    CorvanPatientEvent event = newEventOf(target, andIndex);
    event.noteMetablobID = metablob->rowID;
    const std::optional<CorvanPatientEvent> stored = queries->insertRowForPatientEvent(event);
    // The groupings are linked to the stored event, not to the one built above, since a link needs
    // the row ID.
    if (!stored || (!target.eventGroupings.isEmpty() && !addPatientEvent(*stored, target.eventGroupings)))
        return std::nullopt;
    if (!scope.commit())
        return std::nullopt;
    return stored;
}

void KRMetablobManager::importPatientEventAudioFile(const QUrl &fileURL,
                                                    const PatientEventImportTarget &target,
                                                    const std::optional<Timestamp> &withDate,
                                                    const std::optional<QString> &transcription,
                                                    std::optional<qint32> andIndex,
                                                    MediaImportCompletion completionHandler)
{
    MediaImportCompletion completion = completionOrNothing(std::move(completionHandler));
    const QString path = fileURL.isLocalFile() ? fileURL.toLocalFile() : QString();
    // Checked here as well as by the callers, for this import can be called directly. A file of
    // another type ends with an empty result and no alert.
    if (path.isEmpty() || !target.patient.rowID || !MediaFileTypes::isAudioFile(path)) {
        completion(MediaImportResult());
        return;
    }
    // An ordinary file only, read through the descriptor that was checked.
    const std::optional<CheckedFile> checked = ImportFileGate::checkedOrTold(path);
    CheckedFile::Refusal refusal = CheckedFile::Refusal::None;
    const QByteArray data = checked ? checked->readAll(&refusal) : QByteArray();
    // The test is for a null array, not an empty one: null stands for no file or a failed read.
    // Bytes that are empty but not null would go on to the import.
    if (data.isNull()) {
        // Only a failure of the reading itself is told here, with the reason that readAll filled
        // in. If the check gave no file, there is no such reason to tell.
        if (checked)
            ImportFileGate::tellLeftOut({{path, refusal}});
        completion(MediaImportResult());
        return;
    }
    importPatientEventData(data, checked->fileName(), withDate, transcription, target, andIndex,
                           std::move(completion));
}

// Makes one event from one page. A missing page or one without data is answered with an empty
// result, which importPDFPages relies on for pages it couldn't read.
void KRMetablobManager::importPatientEventPDFPage(const std::optional<MediaPDFPage> &page,
                                                  const PatientEventImportTarget &target,
                                                  const std::optional<Timestamp> &withDate,
                                                  const std::optional<QString> &transcription,
                                                  std::optional<qint32> andIndex,
                                                  MediaImportCompletion completionHandler)
{
    MediaImportCompletion completion = completionOrNothing(std::move(completionHandler));
    if (!page || page->data.isEmpty() || !target.patient.rowID) {
        completion(MediaImportResult());
        return;
    }
    // Each page gets the same fixed file name; the name of its document travels in the page origin
    // instead. A transcription given by the caller wins over the text of the page.
    importPatientEventData(page->data, QStringLiteral("xxxx.pdf"), withDate,
                           transcription ? transcription : std::optional<QString>(page->text), target,
                           andIndex, std::move(completion), MediaPageOrigin {page->documentName});
}

void KRMetablobManager::importPatientEventPDFPageData(
    const std::optional<MediaPDFPage> &page, const CorvanPatientEvent &toReplacePageInCorvanPatientEvent,
    MediaImportCompletion completionHandler)
{
    qWarning("importPatientEventPDFPageData: toReplacePageInCorvanPatientEvent: completionHandler: IS "
             "DEPRECATED CODE AND SHOULD NOT BE USED!!! IT WILL BE REMOVED IN A FUTURE RELEASE.");
    MediaImportCompletion completion = completionOrNothing(std::move(completionHandler));
    // The media item is read only when there is data to put in and the event has an item. It keeps
    // its row and gets a new file, so no event is made here.
    const std::optional<CorvanMetablob> metablob =
        page && !page->data.isEmpty() && toReplacePageInCorvanPatientEvent.noteMetablobID
            ? fetchMetablobWithRowID(toReplacePageInCorvanPatientEvent.noteMetablobID, false)
            : std::nullopt;
    if (!metablob) {
        completion(MediaImportResult());
        return;
    }
    uploadReplacementFileData(page->data, QStringLiteral("xxx.pdf"), metablob, std::move(completion));
}

// Recordings and PDF pages meet here and differ only in the data, the names and the page origin,
// which a recording doesn't have.
void KRMetablobManager::importPatientEventData(const QByteArray &data, const QString &fileName,
                                               const std::optional<Timestamp> &withDate,
                                               const std::optional<QString> &transcription,
                                               const PatientEventImportTarget &target,
                                               std::optional<qint32> andIndex,
                                               MediaImportCompletion completion,
                                               const std::optional<MediaPageOrigin> &fromPage)
{
    // The new event goes along without its media item, together with the name of the column that
    // refers to it. The first list of MediaGroupings stays empty, since a history event is filed
    // in event groupings only.
    importCorvanMetablobUsingData(data, fileName, withDate.value_or(Timestamp::currentLocal()), std::nullopt,
                                  transcription, newEventOf(target, andIndex),
                                  QStringLiteral("noteMetablobID"),
                                  MediaGroupings {{}, target.eventGroupings}, target.diagnoses,
                                  target.products, std::nullopt, true, std::move(completion), fromPage);
}

// --- Dates and positions ----------------------------------------------------------

bool KRMetablobManager::updateDateOfCorvanPatientEvent(const CorvanPatientEvent &patientEvent,
                                                       const std::optional<Timestamp> &to)
{
    // The date of an event is kept in its media item, not in the event's row, so an event without
    // an item can't be dated.
    if (!to || !patientEvent.noteMetablobID)
        return false;
    const std::optional<CorvanMetablob> metablob = fetchMetablobWithRowID(patientEvent.noteMetablobID, false);
    if (!metablob)
        return false;
    // The date is already right, which counts as done and writes nothing. False would make the
    // update of several events fail for an event that needs no change.
    if (metablob->eventDate == to)
        return true;
    return updateEventDateOf(metablob, to).has_value();
}

bool KRMetablobManager::updateDateOfCorvanPatientEvents(const QList<CorvanPatientEvent> &events,
                                                        const std::optional<Timestamp> &to)
{
    return eachInOneTransaction(queriesInstance(), events, [&](const CorvanPatientEvent &event) {
        return updateDateOfCorvanPatientEvent(event, to);
    });
}

std::optional<CorvanPatientEvent>
KRMetablobManager::updateIndexOfCorvanPatientEvent(const CorvanPatientEvent &patientEvent,
                                                   std::optional<qint32> to)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !to)
        return std::nullopt;
    // The change is made on the row as stored, not on the caller's copy. Only the index differs
    // between the two records, so an outdated copy can't bring back old values of other columns.
    const std::optional<CorvanPatientEvent> stored = fetchPatientEventWithRowID(patientEvent.rowID, false);
    if (!stored)
        return std::nullopt;
    CorvanPatientEvent with = *stored;
    with.index = to;
    return queries->updateExistingPatientEvent(*stored, with);
}

// --- Copies and moves -----------------------------------------------------------

bool KRMetablobManager::copyCorvanPatientEvents(const QList<CorvanPatientEvent> &events,
                                                const CorvanPerson &toPatient,
                                                const QList<CorvanEventGrouping> &addToCorvanEventGroupings)
{
    CorvanQueries *queries = queriesInstance();
    if (!toPatient.rowID)
        return false;
    return eachInOneTransaction(queries, events, [&](const CorvanPatientEvent &event) {
        // The copy gets a media item of its own. If both events shared one, a new date or
        // transcription on one chart would show up on the other.
        const std::optional<CorvanMetablob> duplicate =
            duplicateMetablob(fetchMetablobWithRowID(event.noteMetablobID, false));
        if (!duplicate)
            return false;
        // The index is not taken over, so the copy has no position within the day on the new
        // chart. The staff and location stay those of the source.
        CorvanPatientEvent copy;
        copy.staffID = event.staffID;
        copy.locationID = event.locationID;
        copy.patientID = toPatient.rowID;
        copy.noteMetablobID = duplicate->rowID;
        const std::optional<CorvanPatientEvent> stored = queries->insertRowForPatientEvent(copy);
        // The groupings have to fit the new chart: linkOnce compares their chart with that of the
        // stored copy, and a grouping of another chart fails the copy.
        return stored
               && (addToCorvanEventGroupings.isEmpty()
                   || addPatientEvent(*stored, addToCorvanEventGroupings));
    });
}

bool KRMetablobManager::moveCorvanPatientEvents(const QList<CorvanPatientEvent> &events,
                                                const CorvanPerson &toPatient,
                                                const QList<CorvanEventGrouping> &addToCorvanEventGroupings)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !toPatient.rowID || events.isEmpty())
        return false;
    // A move takes the event off its present chart, so it needs the same right as trashing it.
    if (!MediaPermissions::currentRights().trashPatientHistory) {
        Beeper::shared().beep();
        return false;
    }
    // The links of each source chart, read once per chart.
    QHash<qint32, QList<CorvanPatientEventEventGrouping>> linksOfChart;
    return eachInOneTransaction(queries, events, [&](const CorvanPatientEvent &event) {
        // Locked, so that no one else changes the event until the move ends.
        const std::optional<CorvanPatientEvent> stored = fetchPatientEventWithRowID(event.rowID, true);
        if (!stored)
            return false;
        // An event without a chart is kept under key 0, which only serves to give the table a key.
        const qint32 fromChart = stored->patientID.value_or(0);
        // Moving 5 events from 2 charts reads the links twice, not 5 times. A failed read ends the
        // move and is not taken for a chart without links.
        if (!linksOfChart.contains(fromChart)) {
            const auto links = recordsOf(queries->typedPatientEventEventGroupingRowsWithPatientID(fromChart));
            if (!links)
                return false;
            linksOfChart.insert(fromChart, *links);
        }
        const auto groupings =
            recordsOf(queries->typedEventGroupingRowsWithAssociatedPatientEventID(stored->rowID));
        // A link row carries the chart of its event, so links left alone would still name the old
        // chart. The helper gets the links, the event and its groupings, and acts through the two
        // callbacks: one deletes a link, the other rewrites it.
        if (!groupings
            || !carryGroupingLinks(
                linksOfChart.value(fromChart), &CorvanPatientEventEventGrouping::patientEventID,
                stored->rowID, &CorvanPatientEventEventGrouping::eventGroupingID, *groupings, toPatient.rowID,
                [&](const CorvanPatientEventEventGrouping &link) {
                    return queries->deleteRowForPatientEventEventGrouping(link);
                },
                [&](const CorvanPatientEventEventGrouping &link,
                    const CorvanPatientEventEventGrouping &moved) {
                    return queries->updateExistingPatientEventEventGrouping(link, moved).has_value();
                }))
            return false;
        // The row itself moves: its attachments and dictation, which refer
        // to it and to its media item, stay with it.
        CorvanPatientEvent moved = *stored;
        // Only the chart changes. Unlike a copy, a moved event keeps its row ID, its media item
        // and its index.
        moved.patientID = toPatient.rowID;
        const std::optional<CorvanPatientEvent> written = queries->updateExistingPatientEvent(*stored, moved);
        // Linked with the record as written, which names the new chart. With the one read before
        // the move, linkOnce would compare the new groupings with the old chart and refuse them.
        return written
               && (addToCorvanEventGroupings.isEmpty()
                   || addPatientEvent(*written, addToCorvanEventGroupings));
    });
}

// --- The chart's panels ---------------------------------------------------------------------

void KRMetablobManager::makeEntryToPatientEventForPatient(const CorvanPerson &forPatient,
                                                          const std::optional<QString> &defaultNote)
{
    HistoryPanelHost::shared().openEntryPanel(forPatient, defaultNote);
}

void KRMetablobManager::importFilesToPatientEventForPatient(const CorvanPerson &forPatient)
{
    HistoryPanelHost::shared().openFileImportPanel(forPatient);
}

// Lets the user pick the chart first and then imports the document page by page. Without a
// document, or when no chart can be chosen now, the completion gets an empty result.
void KRMetablobManager::importToPatientEvent(const std::shared_ptr<MediaPDFDocument> &document,
                                             const std::optional<Timestamp> &withDate,
                                             MediaImportCompletion completionHandler)
{
    MediaImportCompletion completion = completionOrNothing(std::move(completionHandler));
    HistoryPanelHost &host = HistoryPanelHost::shared();
    if (!document || !host.canChooseTargetChart()) {
        completion(MediaImportResult());
        return;
    }
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const std::optional<HistoryPanelHost::TargetChart> target =
        host.chooseTargetChart(strings ? strings->selectChartForPatientHistoryImportTitle() : QString());
    // Cancelled: nothing is imported and nobody is told.
    if (!target)
        return;
    // Only the chart and its groupings come from the choice. The staff, location, diagnoses and
    // products of the target are left at their defaults, so these events carry none.
    importPatientEventPDFDocument(document, {.patient = target->person, .eventGroupings = target->groupings},
                                  withDate.value_or(Timestamp::currentLocal()), std::move(completion));
}

// Asks for the target chart and copies or moves the events there. A cancelled choice gives false,
// just as a failed transfer does.
bool KRMetablobManager::selectTargetPersonToTransferCorvanPatientEvents(
    const QList<CorvanPatientEvent> &events, bool performCopy)
{
    HistoryPanelHost &host = HistoryPanelHost::shared();
    if (events.isEmpty() || !host.canChooseTargetChart())
        return false;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // Without the string table the panel gets an empty message, and the choice can still be made.
    const QString message = !strings      ? QString()
                            : performCopy ? strings->selectChartForPatientHistoryCopying()
                                          : strings->selectChartForPatientHistoryMoving();
    const std::optional<HistoryPanelHost::TargetChart> target = host.chooseTargetChart(message);
    if (!target)
        return false;
    return performCopy ? copyCorvanPatientEvents(events, target->person, target->groupings)
                       : moveCorvanPatientEvents(events, target->person, target->groupings);
}
