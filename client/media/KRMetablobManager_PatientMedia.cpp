// The media tab's operations of KRMetablobManager: trash, deletion for good,
// imports into a chart, copies and moves of patient media entries.

#include "media/KRMetablobManager.h"

#include "media/ImportFileGate.h"
#include "media/MediaFileTypes.h"
#include "media/MediaPermissions.h"
#include "media/MediaRowOperations.h"
#include "media/OpenPanelPresenter.h"

#include "access/CorvanGroupingResult.h"
#include "access/CorvanPatientMediaGroupingResult.h"
#include "access/CorvanPatientMediaResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanPatientMediaGrouping.h"
#include "support/ArrayAdditions.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/Beeper.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QHash>

using namespace MediaRowOperations;

// Reads one entry by row id. A missing row id gives no value without a query. The lock is passed
// on to the query: moveCorvanPatientMedia asks for it inside its transaction, while the trash
// update reads without it.
std::optional<CorvanPatientMedia> KRMetablobManager::fetchPatientMediaWithRowID(std::optional<qint32> rowID,
                                                                                bool lock)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !rowID)
        return std::nullopt;
    return lastRecord(queries->typedPatientMediaWithRowID(rowID, lock));
}

std::optional<CorvanPatientMedia>
KRMetablobManager::updateTrashStatusOfPatientMedia(const CorvanPatientMedia &patientMedia, bool to)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return std::nullopt;
    // The shared updateTrashStatus gets the two steps that are particular to patient media:
    // reading the entry by row id, and writing it with its old and new state. An empty result
    // means failure to the list version below.
    return updateTrashStatus(
        patientMedia, to,
        [&](std::optional<qint32> rowID) { return fetchPatientMediaWithRowID(rowID, false); },
        [&](const CorvanPatientMedia &old, const CorvanPatientMedia &with) {
            return queries->updateExistingPatientMedia(old, with);
        });
}

bool KRMetablobManager::updateTrashStatusOfCorvanPatientMedia(const QList<CorvanPatientMedia> &entries,
                                                              bool to)
{
    // The question is put only on the way into the trash; restoring entries does not ask. An empty
    // list returns first, so the user is never asked about nothing. False can thus also mean that
    // the user declined.
    if (entries.isEmpty() || (to && !confirmSendToTrash()))
        return false;
    return reallyUpdateTrashStatusOfCorvanPatientMedia(entries, to);
}

// Does the update without asking the user; the confirmation belongs to
// updateTrashStatusOfCorvanPatientMedia.
bool KRMetablobManager::reallyUpdateTrashStatusOfCorvanPatientMedia(const QList<CorvanPatientMedia> &entries,
                                                                    bool to)
{
    return eachInOneTransaction(queriesInstance(), entries, [&](const CorvanPatientMedia &entry) {
        return updateTrashStatusOfPatientMedia(entry, to).has_value();
    });
}

bool KRMetablobManager::permanentlyDeletePatientMedia(const CorvanPatientMedia &patientMedia)
{
    CorvanQueries *queries = queriesInstance();
    return queries && patientMedia.rowID && queries->deleteRowForPatientMedia(patientMedia);
}

// Neither asks the user nor checks rights. confirmAndPermanentlyDeleteCorvanPatientMedia puts
// those steps in front of it.
bool KRMetablobManager::permanentlyDeleteCorvanPatientMedia(const QList<CorvanPatientMedia> &entries)
{
    return eachInOneTransaction(queriesInstance(), entries, [&](const CorvanPatientMedia &entry) {
        return permanentlyDeletePatientMedia(entry);
    });
}

void KRMetablobManager::confirmAndPermanentlyDeleteCorvanPatientMedia(
    const QList<CorvanPatientMedia> &entries)
{
    // smartDeleteCorvanPatientMedia calls this even when none of its entries is in the trash, so
    // an empty list has to end quietly before any dialog.
    if (entries.isEmpty())
        return;
    // The lambda holds the entries by reference, so it has to run before this call returns.
    deleteForGoodAsConfirmedAdministrator(
        LocalizedStrings::sharedInstance()->invalidPermissionsToDeleteMediaFiles(),
        [&] { return permanentlyDeleteCorvanPatientMedia(entries); });
}

// One delete command with two meanings: entries already in the trash go on to deletion for good,
// the others go to the trash. Of five permitted entries with two in the trash, those two take the
// first way and the remaining three the second, each with its own confirmation.
void KRMetablobManager::smartDeleteCorvanPatientMedia(const QList<CorvanPatientMedia> &entries)
{
    const MediaPermissions::Rights rights = MediaPermissions::currentRights();
    QList<CorvanPatientMedia> permitted;
    // Entries that the user may not trash are left out without a message as long as at least one
    // other remains. The beep sounds only when nothing is left, which includes an empty selection.
    for (const CorvanPatientMedia &entry : entries) {
        if (MediaPermissions::mayTrashPatientMedia(rights, entry.patientID))
            permitted << entry;
    }
    if (permitted.isEmpty()) {
        Beeper::shared().beep();
        return;
    }
    const auto [trashed, active] = splitByTrash(permitted);
    // The outcome of this step is not looked at: if the user declines the deletion for good, the
    // active entries are still offered for the trash. Both calls accept an empty list.
    confirmAndPermanentlyDeleteCorvanPatientMedia(trashed);
    updateTrashStatusOfCorvanPatientMedia(active, true);
}

// --- Imports ------------------------------------------------------------------

namespace {

// Sets nothing but the chart. The metablobID is still missing, and copyCorvanMetablob fills it in
// once the copy has a row id.
CorvanPatientMedia newEntryOf(const CorvanPerson &patient)
{
    CorvanPatientMedia entry;
    entry.patientID = patient.rowID;
    return entry;
}

} // namespace

void KRMetablobManager::importPatientMediaFileData(const QByteArray &data,
                                                   const std::optional<QString> &withFileName,
                                                   const std::optional<Timestamp> &withEventDate,
                                                   const CorvanPerson &forPatient,
                                                   const QList<CorvanGrouping> &addToPatientMediaGroupings,
                                                   bool, MediaImportCompletion completionHandler)
{
    MediaImportCompletion completion = completionOrNothing(std::move(completionHandler));
    // The patient must already be stored, since the entry refers to the chart by row id. As with
    // office files, null data is refused but empty data is not.
    if (data.isNull() || !forPatient.rowID || !withFileName) {
        completion(MediaImportResult());
        return;
    }
    // The caller's groupings take the first place in MediaGroupings, and the second list stays
    // empty. Without an event date the current local time is used.
    importCorvanMetablobUsingData(
        data, withFileName, withEventDate.value_or(Timestamp::currentLocal()), std::nullopt, std::nullopt,
        newEntryOf(forPatient), QStringLiteral("metablobID"), MediaGroupings {addToPatientMediaGroupings, {}},
        {}, {}, std::nullopt, true, std::move(completion));
}

void KRMetablobManager::importPatientMediaFile(const QUrl &fileURL, const CorvanPerson &forPatient,
                                               const QList<CorvanGrouping> &addToPatientMediaGroupings,
                                               bool checkFileSize, MediaImportCompletion completionHandler)
{
    MediaImportCompletion completion = completionOrNothing(std::move(completionHandler));
    // Checked before the file is handed on, so a patient without a row id starts no import at all.
    if (!forPatient.rowID) {
        completion(MediaImportResult());
        return;
    }
    importCorvanMetablobUsingFile(fileURL, std::nullopt, std::nullopt, std::nullopt, newEntryOf(forPatient),
                                  QStringLiteral("metablobID"),
                                  MediaGroupings {addToPatientMediaGroupings, {}}, {}, {}, std::nullopt, true,
                                  checkFileSize, std::move(completion));
}

void KRMetablobManager::importMediaFilesAtURLs(const QList<QUrl> &urls, const CorvanPerson &forPatient,
                                               const QList<CorvanGrouping> &addToGroupings,
                                               MediaImportCompletion completionHandler)
{
    const QStringList paths = MediaFileTypes::localPathsOf(urls);
    importMediaFiles(paths, forPatient, addToGroupings, std::move(completionHandler));
}

// Passes the paths through three filters in turn: files found, PDF question, size question. Each
// gets only what the one before left, so if six paths give five files and the user keeps four,
// sizes are confirmed for those four. As with office files, the completion is handed to every
// single import, or called once with an empty result when nothing remains.
void KRMetablobManager::importMediaFiles(const QStringList &paths, const CorvanPerson &forPatient,
                                         const QList<CorvanGrouping> &addToGroupings,
                                         MediaImportCompletion completionHandler)
{
    MediaImportCompletion completion = completionOrNothing(std::move(completionHandler));
    if (!forPatient.rowID || paths.isEmpty()) {
        completion(MediaImportResult());
        return;
    }
    const QStringList found = ImportFileGate::filesOrTold(paths);
    std::optional<QStringList> confirmed;
    // Both questions answer through a callback into the local variable, which is read right after
    // the call. They have to answer before they return; a later answer would write to a variable
    // that no longer exists.
    confirmPDFToMediaForPathArray(found, [&](const std::optional<QStringList> &kept) { confirmed = kept; });
    // The size question is put only if the PDF question left something. Its answer replaces the
    // earlier one, so cancelling here cancels the whole import.
    if (confirmed && !confirmed->isEmpty())
        fileSizeConfirmedForImportingFiles(*confirmed, false,
                                           [&](const std::optional<QStringList> &kept) { confirmed = kept; });
    if (!confirmed || confirmed->isEmpty()) {
        completion(MediaImportResult());
        return;
    }
    // The sizes are already confirmed for the whole list, hence the false.
    for (const QString &path : *confirmed)
        importPatientMediaFile(QUrl::fromLocalFile(path), forPatient, addToGroupings, false, completion);
}

void KRMetablobManager::showFilePickerForMediaFileImportForPatient(const CorvanPerson &patient,
                                                                   MediaImportCompletion completionHandler)
{
    MediaImportCompletion completion = completionOrNothing(std::move(completionHandler));
    if (!patient.rowID) {
        completion(MediaImportResult());
        return;
    }
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString name = KRDataToString::firstNameLastNameCompanyNameStringForCorvanContact(patient);
    OpenPanelPresenter::Request request;
    // A patient without a usable name gets the general title, so that the phrase never appears
    // with a gap in it.
    request.title = name.isEmpty()
                        ? strings->importMediaTitle()
                        : PlaceholderFormatter::format(strings->importMediaForPatientPhrase(), {name});
    request.canChooseFiles = true;
    // Folders can be chosen as well as files, so the chosen paths may name directories when they
    // reach importMediaFiles.
    request.canChooseDirectories = true;
    request.allowsMultipleSelection = true;
    const QStringList chosen = OpenPanelPresenter::shared().runModal(request, nullptr);
    if (chosen.isEmpty()) {
        completion(MediaImportResult());
        return;
    }
    // The picker offers no choice of groupings, so the new entries are linked to none.
    importMediaFiles(chosen, patient, {}, std::move(completion));
}

// --- Choosing the target chart ---------------------------------------------------

namespace {
std::optional<KRMetablobManager::TargetChart> chooseTargetChart(const QString &message)
{
    return MediaHost::shared().chooseTargetChart(message);
}
} // namespace

void KRMetablobManager::selectTargetPersonAndStartImportingPatientMediaFilesAtURLs(
    const QList<QUrl> &urls, MediaImportCompletion completionHandler)
{
    MediaImportCompletion completion = completionOrNothing(std::move(completionHandler));
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // Without the strings object the question is still put, with an empty message.
    const std::optional<TargetChart> target =
        chooseTargetChart(strings ? strings->selectChartForMediaFileImporting() : QString());
    // A target can come back without a person, so both are tested before the person is
    // dereferenced.
    if (!target || !target->person) {
        completion(MediaImportResult());
        return;
    }
    importMediaFilesAtURLs(urls, *target->person, target->groupings, std::move(completion));
}

// Asks for the target chart and then copies or moves the entries there, adding them to the
// groupings chosen along with it. False covers an empty list and a cancelled choice as well as a
// failed transfer, so the caller cannot tell them apart.
bool KRMetablobManager::selectTargetPersonToTransferCorvanPatientMedia(
    const QList<CorvanPatientMedia> &entries, bool performCopy)
{
    if (entries.isEmpty())
        return false;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    QString message;
    if (strings)
        message = performCopy ? strings->selectChartForMediaFileCopying()
                              : strings->selectChartForMediaFileMoving();
    const std::optional<TargetChart> target = chooseTargetChart(message);
    if (!target || !target->person)
        return false;
    return performCopy ? copyCorvanPatientMedia(entries, *target->person, target->groupings)
                       : moveCorvanPatientMedia(entries, *target->person, target->groupings);
}

bool KRMetablobManager::selectTargetPersonAndCopyCorvanPatientMedia(const QList<CorvanPatientMedia> &entries)
{
    return selectTargetPersonToTransferCorvanPatientMedia(entries, true);
}

bool KRMetablobManager::selectTargetPersonAndMoveCorvanPatientMedia(const QList<CorvanPatientMedia> &entries)
{
    return selectTargetPersonToTransferCorvanPatientMedia(entries, false);
}

// --- Copies and moves -----------------------------------------------------------

bool KRMetablobManager::copyCorvanMetablob(const std::optional<CorvanMetablob> &metablob,
                                           const CorvanPerson &toPatientMediaForPatient,
                                           const QList<CorvanGrouping> &addToCorvanGroupings)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !toPatientMediaForPatient.rowID)
        return false;
    // The order is fixed: the copy supplies the row id for the new entry, and the entry must be
    // stored before it can be linked to groupings. When no groupings are given, linking is skipped
    // and the stored entry alone counts as success.
    return duplicateMetablobFiledWith(metablob, [&](std::optional<qint32> copyRowID) {
        CorvanPatientMedia entry = newEntryOf(toPatientMediaForPatient);
        entry.metablobID = copyRowID;
        const std::optional<CorvanPatientMedia> stored = queries->insertRowForPatientMedia(entry);
        return stored && (addToCorvanGroupings.isEmpty() || addMediaFile(*stored, addToCorvanGroupings));
    });
}

bool KRMetablobManager::copyCorvanMetablobs(const QList<CorvanMetablob> &metablobs,
                                            const CorvanPerson &toPatientMediaForPatient,
                                            const QList<CorvanGrouping> &addToCorvanGroupings)
{
    // Tested before the transaction, although each single copy tests it too, so that a patient
    // without a row id fails even when the list is empty.
    if (!toPatientMediaForPatient.rowID)
        return false;
    return eachInOneTransaction(queriesInstance(), metablobs, [&](const CorvanMetablob &metablob) {
        return copyCorvanMetablob(metablob, toPatientMediaForPatient, addToCorvanGroupings);
    });
}

bool KRMetablobManager::copyCorvanPatientMedia(const QList<CorvanPatientMedia> &entries,
                                               const CorvanPerson &toPatient,
                                               const QList<CorvanGrouping> &addToCorvanGroupings)
{
    if (!toPatient.rowID)
        return false;
    return eachInOneTransaction(queriesInstance(), entries, [&](const CorvanPatientMedia &entry) {
        // The copy starts from the metablob and gets a fresh entry, so other values of the source
        // entry, such as its trash status, are not carried over by this code. An entry whose
        // metablob cannot be read counts as failed.
        const std::optional<CorvanMetablob> metablob = fetchMetablobWithRowID(entry.metablobID, false);
        return metablob && copyCorvanMetablob(metablob, toPatient, addToCorvanGroupings);
    });
}

// Moves entries to another chart together with their grouping links. For each entry the stored row
// is read and checked, then its links are carried over, then its patientID is changed, and last
// the new groupings are added. The metablob is not duplicated; the entry keeps its metablobID.
bool KRMetablobManager::moveCorvanPatientMedia(const QList<CorvanPatientMedia> &entries,
                                               const CorvanPerson &toPatient,
                                               const QList<CorvanGrouping> &addToCorvanGroupings)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !toPatient.rowID || entries.isEmpty())
        return false;
    // Read once, so that all entries of one move are judged by the same rights.
    const MediaPermissions::Rights rights = MediaPermissions::currentRights();
    // The links of each source chart, read once per chart.
    QHash<qint32, QList<CorvanPatientMediaGrouping>> linksOfChart;
    return eachInOneTransaction(queries, entries, [&](const CorvanPatientMedia &entry) {
        // Locked, so that no one else changes the entry until the move ends.
        const std::optional<CorvanPatientMedia> stored = fetchPatientMediaWithRowID(entry.rowID, true);
        // The right is judged by the chart in the stored row and not by the caller's copy, which
        // may be out of date. Moving an entry away asks for the same right as trashing it.
        if (!stored || !MediaPermissions::mayTrashPatientMedia(rights, stored->patientID))
            return false;
        // An entry without a patient is looked up under 0, which serves both as the key in the
        // hash and as the id in the query.
        const qint32 fromChart = stored->patientID.value_or(0);
        if (!linksOfChart.contains(fromChart)) {
            const auto links = recordsOf(queries->typedPatientMediaGroupingRowsWithPatientID(fromChart));
            // A failed read leaves before the insert, so it is never kept as an empty list that
            // would make later entries of this chart seem to have no links.
            if (!links)
                return false;
            linksOfChart.insert(fromChart, *links);
        }
        // The links alone carry only grouping ids; the grouping records of this entry are read as
        // well and handed to carryGroupingLinks together with them.
        const auto groupings =
            recordsOf(queries->typedGroupingRowsWithAssociatedPatientMediaID(stored->rowID));
        // The member pointers tell the shared helper which fields of a link hold the entry and the
        // grouping, and the two lambdas let it delete a link or rewrite it. If it fails, the
        // entry's patientID has not been changed yet.
        if (!groupings
            || !carryGroupingLinks(
                linksOfChart.value(fromChart), &CorvanPatientMediaGrouping::patientMediaID, stored->rowID,
                &CorvanPatientMediaGrouping::groupingID, *groupings, toPatient.rowID,
                [&](const CorvanPatientMediaGrouping &link) {
                    return queries->deleteRowForPatientMediaGrouping(link);
                },
                [&](const CorvanPatientMediaGrouping &link, const CorvanPatientMediaGrouping &moved) {
                    return queries->updateExistingPatientMediaGrouping(link, moved).has_value();
                }))
            return false;
        // The stored row stays unchanged as the old state for the update, and only the chart
        // differs in the copy. Starting from the stored row also keeps outdated values in the
        // caller's entry from being written back.
        CorvanPatientMedia moved = *stored;
        moved.patientID = toPatient.rowID;
        const std::optional<CorvanPatientMedia> written = queries->updateExistingPatientMedia(*stored, moved);
        // The groupings are added to the entry as written, which already belongs to the new chart.
        return written && (addToCorvanGroupings.isEmpty() || addMediaFile(*written, addToCorvanGroupings));
    });
}

std::optional<QStringList>
KRMetablobManager::exportCorvanPatientMedia(const QList<CorvanPatientMedia> &entries)
{
    QList<CorvanMetablob> metablobs;
    // Entries whose metablob cannot be read are left out, and the rest are still exported in their
    // order. Even an empty list is handed on to exportCorvanMetablobs.
    for (const CorvanPatientMedia &entry : entries)
        ArrayAdditions::corvanAddObjectIfNotNil(metablobs, fetchMetablobWithRowID(entry.metablobID, false));
    return exportCorvanMetablobs(metablobs);
}
