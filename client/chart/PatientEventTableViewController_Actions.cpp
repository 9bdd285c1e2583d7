// The history's actions on events: re-dating, staff and location, diagnoses
// and goods and services, transcription and the dictation pool, rotation,
// and the commands that go to the media store.

#include "chart/ChartHost.h"
#include "chart/ChartPickers.h"
#include "chart/PatientEventTableViewController.h"
#include "ui/StaffPicking.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactPickerPopoverController.h"
#include "database/QDTransactionScope.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "media/OpenPanelPresenter.h"
#include "records/CorvanLocation.h"
#include "records/CorvanMetablobDiagnosis.h"
#include "records/CorvanMetablobProduct.h"
#include "results/CorvanMetablobDiagnosisTableViewDataResult.h"
#include "results/CorvanMetablobProductTableViewDataResult.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "uicontrols/DatePopoverController.h"
#include "uilists/KRTableView.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QMenu>

namespace {

// The tag of a dictation waiting for its transcription.
constexpr qint32 PendingTranscription = 1;
// Contact kind of the location picker.
constexpr quint64 LocationContactType = 2;

} // namespace

// window() climbs from the history's view to its top-level window, so the dictation and
// transcription editors get a whole window as their parent. Without a view the result is null.
QWidget *PatientEventTableViewController::alertWindow() const
{
    return view() ? view()->window() : nullptr;
}

// The shared answer to a failed write: changeEventDate, changeEventColumn, acceptTranscription and
// the chart transfer all end here. When the localized strings are not available the alert still
// runs, with empty texts, so a failure is never silent on this path.
void PatientEventTableViewController::showExecutionError()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    AlertPresenter::Alert alert;
    alert.messageText = strings ? strings->executionErrorTitle() : QString();
    alert.informativeText = strings ? strings->commandCouldNotBeCompleted() : QString();
    AlertPresenter::shared().runModal(alert);
}

// Takes over into the row what the database returned for a written event. Only the four columns
// copied below change; the joined note, blob and dictation data stay as the row had them until
// they are read again.
void PatientEventTableViewController::setStoredEvent(const PatientEventRowPtr &row,
                                                     const CorvanPatientEvent &stored)
{
    // A row without a result has nothing to merge into, so the stored values are dropped.
    if (!row->result())
        return;
    // The copy is complete before the row sees it: the changes are made on the new object, and
    // setDataResult then swaps it in as one step.
    auto updated = std::make_shared<CorvanPatientEventTableViewDataResult>(*row->result());
    updated->patientEvent.dateModified = stored.dateModified;
    updated->patientEvent.modifiedBy = stored.modifiedBy;
    updated->patientEvent.staffID = stored.staffID;
    updated->patientEvent.locationID = stored.locationID;
    row->setDataResult(updated);
}

// Called after the row has its new values. The order matters: a new date can move the row to
// another place, so the list is arranged first and then scrolled to where the row has ended up.
void PatientEventTableViewController::didWriteRow(const PatientEventRowPtr &row)
{
    rearrangeObjectsSafely();
    scrollToDataObject(row);
}

// --- Date, staff and location -----------------------------------------------------

void PatientEventTableViewController::showDatePickerPopover(const PatientEventRowPtr &row, QWidget *view,
                                                            const QRect &rect)
{
    // The date belongs to the event's note, but the popover opens for any row that has an event;
    // changeEventDate deals with events that have no note.
    if (!row || !view || !row->patientEvent())
        return;
    // Has to come before the lines below, which use m_datePopoverController without checking it.
    DatePopoverController::requiredDate(m_datePopoverController, this, false);
    const std::optional<QDateTime> current = row->eventDate();
    // An event without a date starts the popover at the present moment instead of at an invalid
    // date.
    m_datePopoverController->setDateValue(current.value_or(QDateTime::currentDateTime()));
    QPointer<DatePopoverController> popover = m_datePopoverController;
    // The popover can outlive the row, for instance when the list is loaded again while it is
    // open. The weak pointer keeps the callback from prolonging the row's life, and lock() then
    // yields null and the choice is dropped.
    std::weak_ptr<PatientEventRow> weakRow = row;
    m_datePopoverController->popInAttachedRelativeToRect(rect, view, [this, popover, weakRow](int code) {
        const PatientEventRowPtr row = weakRow.lock();
        // Code 0 means that no choice is to be applied; any other code goes on to the write.
        if (code == 0 || !popover || !row)
            return;
        const QDateTime chosen = popover->selectedDate();
        // An invalid date from the popover is passed on as no date at all, which changeEventDate
        // treats as a request to clear the stored one.
        changeEventDate(row, chosen.isValid() ? std::optional<Timestamp>(Timestamp::fromDateTime(chosen))
                                              : std::nullopt);
    });
}

// Returns true when the row needs no write as well as when the write succeeded, and false for a
// missing row or result or a failed write. Only the failed write raises the alert. The date is
// stored on the note's metablob and not on the event itself.
bool PatientEventTableViewController::changeEventDate(const PatientEventRowPtr &row,
                                                      const std::optional<Timestamp> &date)
{
    if (!row || !row->result())
        return false;
    const CorvanPatientEventTableViewDataResult &result = *row->result();
    // Compares two optionals, so clearing a date that is already absent also ends here. The day
    // comparison below needs both dates: going from a date to none, or from none to a date, always
    // passes it.
    if (date == result.metablob.eventDate)
        return true;
    // Re-dating the same day (the time of day is not shown) writes nothing.
    if (date && result.metablob.eventDate && date->date() == result.metablob.eventDate->date())
        return true;
    // Without a note there is no record that could hold the date, so the call ends as if done,
    // with no alert.
    if (!result.patientEvent.noteMetablobID)
        return true;
    // Only the row id is filled in to name the metablob. The values to show afterwards come from
    // the returned record, not from this one.
    CorvanMetablob metablob;
    metablob.rowID = result.patientEvent.noteMetablobID;
    const std::optional<CorvanMetablob> stored =
        KRMetablobManager::sharedInstance().updateEventDateOf(metablob, date);
    if (!stored) {
        showExecutionError();
        return false;
    }
    // The row shows the stored values at once (and a next write is guarded
    // by them), before the live query brings the whole row again.
    auto updated = std::make_shared<CorvanPatientEventTableViewDataResult>(result);
    updated->metablob.dateModified = stored->dateModified;
    updated->metablob.modifiedBy = stored->modifiedBy;
    updated->metablob.eventDate = stored->eventDate;
    row->setDataResult(updated);
    didWriteRow(row);
    return true;
}

// Opens the staff picker on the event's present staff member. A choice without a row id, or no
// choice, leaves the event as it is; there is no way to clear the staff member from here.
void PatientEventTableViewController::showStaffPickerPopover(const PatientEventRowPtr &row, QWidget *view,
                                                             const QRect &rect)
{
    if (!row || !view || !row->patientEvent())
        return;
    const std::optional<qint32> current = row->patientEvent()->staffID;
    std::weak_ptr<PatientEventRow> weakRow = row;
    // The picker is not a member of this controller and so can call back after the controller is
    // gone; the guarded pointer turns null in that case.
    QPointer<PatientEventTableViewController> self = this;
    StaffPicking::Options options;
    options.rect = rect;
    StaffPicking::pick(view, current ? std::optional<qint64>(*current) : std::nullopt, options,
                       [self, weakRow](const std::optional<CorvanStaff> &staff) {
                           const PatientEventRowPtr row = weakRow.lock();
                           if (!self || !row || !staff || !staff->rowID)
                               return;
                           self->changeStaff(row, *staff->rowID);
                       });
}

void PatientEventTableViewController::showLocationPickerPopover(const PatientEventRowPtr &row, QWidget *view,
                                                                const QRect &rect)
{
    if (!row || !view || !row->patientEvent())
        return;
    // Created at the first use with this controller as its parent, then kept and opened again for
    // later rows. The contact type therefore needs to be set only once.
    if (!m_contactPickerPopoverController) {
        m_contactPickerPopoverController = new ContactPickerPopoverController(this);
        m_contactPickerPopoverController->setContactType(LocationContactType);
    }
    const std::optional<qint32> current = row->patientEvent()->locationID;
    // Set at every opening, also to no selection, because the same popover serves all rows and may
    // last have been used for another event.
    m_contactPickerPopoverController->selectItemWithRowID(current ? std::optional<qint64>(*current)
                                                                  : std::nullopt);
    QPointer<ContactPickerPopoverController> popover = m_contactPickerPopoverController;
    std::weak_ptr<PatientEventRow> weakRow = row;
    m_contactPickerPopoverController->popInAttachedRelativeToRect(
        rect, view, [this, popover, weakRow](int code) {
            const PatientEventRowPtr row = weakRow.lock();
            if (code == 0 || !popover || !row)
                return;
            // Holds the contact for the rest of the callback, since the location below is a bare
            // pointer into the same object.
            const std::shared_ptr<const CorvanContact> contact = popover->selectedContact();
            // The cast gives null both for no selection and for a contact that is not a location,
            // so one test covers the two cases.
            const auto *location = dynamic_cast<const CorvanLocation *>(contact.get());
            if (location && location->rowID)
                changeLocation(row, qint64(*location->rowID));
        });
}

// Common write for the staff and location columns; the member pointer says which one. Like
// changeEventDate it returns true when nothing has to be written. A missing value counts as
// nothing to write, so this path can set or replace a column but not empty it.
bool PatientEventTableViewController::changeEventColumn(const PatientEventRowPtr &row,
                                                        std::optional<qint32> CorvanPatientEvent::*column,
                                                        const std::optional<qint64> &value)
{
    if (!row || !row->patientEvent() || !value)
        return true;
    // A copy, not a reference: it serves as the old state for the update, next to the changed one,
    // and setStoredEvent later replaces the result that it was taken from.
    const CorvanPatientEvent event = *row->patientEvent();
    // The column holds 32 bits and the pickers hand over 64, so the stored id is widened for the
    // comparison. With staff 7 stored and 7 chosen again, no update is sent.
    if (event.*column && qint64(*(event.*column)) == *value)
        return true;
    CorvanQueries *queries = queriesInstance();
    CorvanPatientEvent changed = event;
    // Narrows the id to the width of the column, so callers must pass ids that fit into 32 bits.
    changed.*column = qint32(*value);
    const std::optional<CorvanPatientEvent> stored =
        queries ? queries->updateExistingPatientEvent(event, changed) : std::nullopt;
    if (!stored) {
        showExecutionError();
        return false;
    }
    // The row takes the record as the database returned it, including its new modification date
    // and user, and not the locally changed copy. The next update then starts from the current
    // stored state.
    setStoredEvent(row, *stored);
    didWriteRow(row);
    return true;
}

bool PatientEventTableViewController::changeStaff(const PatientEventRowPtr &row,
                                                  const std::optional<qint64> &staffID)
{
    return changeEventColumn(row, &CorvanPatientEvent::staffID, staffID);
}

bool PatientEventTableViewController::changeLocation(const PatientEventRowPtr &row,
                                                     const std::optional<qint64> &locationID)
{
    return changeEventColumn(row, &CorvanPatientEvent::locationID, locationID);
}

// --- Diagnoses and goods and services ------------------------------------------------------

void PatientEventTableViewController::showDiagnosisPickerPopover(const PatientEventRowPtr &row, QWidget *view,
                                                                 const QRect &rect)
{
    showLinkPicker(row, view, rect, true);
}

void PatientEventTableViewController::showProductPickerPopover(const PatientEventRowPtr &row, QWidget *view,
                                                               const QRect &rect)
{
    showLinkPicker(row, view, rect, false);
}

// Shared body of the two link pickers; the flag chooses between diagnoses and products for the
// picker, the query and the later write. It does nothing when no picker is installed or the event
// has no note, because the links hang on the note's metablob.
void PatientEventTableViewController::showLinkPicker(const PatientEventRowPtr &row, QWidget *view,
                                                     const QRect &rect, bool diagnoses)
{
    const ChartPickers::Picker picker =
        diagnoses ? ChartPickers::chartDiagnosisPicker() : ChartPickers::chartProductPicker();
    CorvanQueries *queries = queriesInstance();
    if (!row || !view || !picker || !queries || !row->patientEvent() || !row->patientEvent()->noteMetablobID)
        return;
    // The note's links as stored now are the picker's first choice.
    const qint32 metablobID = *row->patientEvent()->noteMetablobID;
    // Collected afresh from the database at each opening. Links that carry no diagnosis or product
    // id are left out, as the picker works with those ids alone.
    QList<qint64> current;
    if (diagnoses) {
        const auto links = queries->typedMetablobDiagnosisTableViewDataWithMetablobID(metablobID).execute();
        for (const auto &link : links.value_or(decltype(links)::value_type()))
            if (link->metablobDiagnosis.diagnosisID)
                current.append(*link->metablobDiagnosis.diagnosisID);
    } else {
        const auto links = queries->typedMetablobProductTableViewDataWithMetablobID(metablobID).execute();
        for (const auto &link : links.value_or(decltype(links)::value_type()))
            if (link->metablobProduct.productID)
                current.append(*link->metablobProduct.productID);
    }
    std::weak_ptr<PatientEventRow> weakRow = row;
    QPointer<PatientEventTableViewController> self = this;
    // The picker answers with the full list of wanted ids, not with a difference, and replaceLinks
    // expects just that. A cancelled picker writes nothing.
    picker(view, rect, current, [self, weakRow, diagnoses](bool accepted, const QList<qint64> &rowIDs) {
        const PatientEventRowPtr row = weakRow.lock();
        if (self && row && accepted)
            self->replaceLinks(row, rowIDs, diagnoses);
    });
}

bool PatientEventTableViewController::replaceDiagnoses(const PatientEventRowPtr &row,
                                                       const QList<qint64> &diagnosisIDs)
{
    return replaceLinks(row, diagnosisIDs, true);
}

bool PatientEventTableViewController::replaceProducts(const PatientEventRowPtr &row,
                                                      const QList<qint64> &productIDs)
{
    return replaceLinks(row, productIDs, false);
}

// Replaces the whole set of links in one transaction: all stored links go, then one link is
// inserted for each id. With 3 and 5 stored and 5 and 8 given, 3 and 5 are deleted and 5 and 8
// inserted. An empty list removes all links. Ids are not checked for repeats, so an id given twice
// is inserted twice.
bool PatientEventTableViewController::replaceLinks(const PatientEventRowPtr &row, const QList<qint64> &ids,
                                                   bool diagnoses)
{
    CorvanQueries *queries = queriesInstance();
    if (!row || !queries || !row->patientEvent() || !row->patientEvent()->noteMetablobID)
        return false;
    const qint32 metablobID = *row->patientEvent()->noteMetablobID;
    // Opened before the links are read, so that reading, deleting and inserting belong to one
    // unit. Each return after this point either rolls back or commits, apart from the one for a
    // scope that did not start.
    QDTransactionScope scope(*queries);
    if (!scope.isActive())
        return false;
    bool ok = true;
    if (diagnoses) {
        const auto links = queries->typedMetablobDiagnosisTableViewDataWithMetablobID(metablobID).execute();
        // A failed query is kept apart from an empty result. Both give an empty loop below, but
        // only the failed one sets ok to false and so stops the inserts.
        ok = links.has_value();
        for (const auto &link : links.value_or(decltype(links)::value_type()))
            if (ok && !queries->deleteRowForMetablobDiagnosis(link->metablobDiagnosis))
                ok = false;
        // Runs only while everything before it has succeeded. The first failed insert ends the
        // loop, and the rollback below then also brings back the links already deleted.
        for (qint64 id : ids) {
            if (!ok)
                break;
            CorvanMetablobDiagnosis added;
            added.diagnosisID = qint32(id);
            added.metablobID = metablobID;
            ok = queries->insertRowForMetablobDiagnosis(added).has_value();
        }
    } else {
        // Same steps as for the diagnoses, on the product links.
        const auto links = queries->typedMetablobProductTableViewDataWithMetablobID(metablobID).execute();
        ok = links.has_value();
        for (const auto &link : links.value_or(decltype(links)::value_type()))
            if (ok && !queries->deleteRowForMetablobProduct(link->metablobProduct))
                ok = false;
        for (qint64 id : ids) {
            if (!ok)
                break;
            CorvanMetablobProduct added;
            added.productID = qint32(id);
            added.metablobID = metablobID;
            ok = queries->insertRowForMetablobProduct(added).has_value();
        }
    }
    if (!ok) {
        scope.rollback();
        return false;
    }
    // The result of the commit is the result of the call, so true means that the new set of links
    // is really stored.
    return scope.commit();
}

// --- Transcription and dictation -----------------------------------------------------------

void PatientEventTableViewController::transcriptionButtonPressed(const PatientEventRowPtr &row)
{
    if (!row || !row->noteMetablobDataObject() || !row->result())
        return;
    const CorvanPatientEventTableViewDataResult &result = *row->result();
    if (result.dictation.rowID) {
        CorvanDictation dictation = result.dictation;
        // The copy gets the note's id from the event, so the editor always knows which note the
        // dictation belongs to.
        dictation.metablobID = result.patientEvent.noteMetablobID;
        ChartHost::shared().editDictation(alertWindow(), dictation);
        return;
    }
    if (row->noteTranscription()) {
        std::weak_ptr<PatientEventRow> weakRow = row;
        QPointer<PatientEventTableViewController> self = this;
        // The editor receives the text as the row presents it, which can differ from the stored
        // text; acceptTranscription sorts that out when the sheet is accepted.
        ChartHost::shared().editTranscription(
            alertWindow(), row->noteTranscription(),
            [self, weakRow](bool accepted, const std::optional<QString> &text) {
                const PatientEventRowPtr row = weakRow.lock();
                if (self && row && accepted)
                    self->acceptTranscription(row, text);
            });
        return;
    }
    sendToDictationPool(row);
}

// Writes an edited transcription unless it is unchanged. True covers both a successful write and
// nothing to write; a failed write shows the alert and returns false.
bool PatientEventTableViewController::acceptTranscription(const PatientEventRowPtr &row,
                                                          const std::optional<QString> &text)
{
    if (!row || !row->result() || !row->noteMetablobDataObject())
        return false;
    const std::optional<QString> &stored = row->result()->metablob.transcription;
    // The sheet showed the words for "no notes" in place of the marker:
    // accepting them unchanged keeps the marker.
    if (stored && *stored == PatientEventRow::NoPatientEventNoteMarker && text == row->noteTranscription())
        return true;
    // Also true when both are absent, so accepting an empty state over an empty state is not
    // written.
    if (text == stored)
        return true;
    // The present metablob goes along with the new text, so the media store has the state that the
    // edit started from.
    const std::optional<CorvanMetablob> written =
        KRMetablobManager::sharedInstance().setTranscription(text, row->result()->metablob);
    if (!written) {
        showExecutionError();
        return false;
    }
    return true;
}

std::optional<CorvanDictation>
PatientEventTableViewController::sendToDictationPool(const PatientEventRowPtr &row)
{
    if (!row || !row->result())
        return std::nullopt;
    const CorvanPatientEventTableViewDataResult &result = *row->result();
    // A note that already has a dictation is not entered a second time. The returned record
    // carries only the row id and the pending status, so callers cannot rely on its other fields.
    if (result.dictation.rowID) {
        CorvanDictation existing;
        existing.rowID = result.dictation.rowID;
        existing.pendingStatus = result.dictation.pendingStatus;
        return existing;
    }
    CorvanQueries *queries = queriesInstance();
    if (!result.patientEvent.noteMetablobID || !queries)
        return std::nullopt;
    CorvanDictation dictation;
    dictation.metablobID = result.patientEvent.noteMetablobID;
    // The pool lists a new dictation as waiting for its transcription.
    dictation.pendingStatus = PendingTranscription;
    return queries->insertRowForDictation(dictation);
}

// --- Rotation -------------------------------------------------------------------------------

int PatientEventTableViewController::rotatedAngle(int current, unsigned quarterTurns)
{
    int target = current + int(90 * quarterTurns);
    if (target > 359)
        target -= 360;
    if (target < -359)
        target += 360;
    return target;
}

// False without a current person, for an empty list, or as soon as one note is still downloading.
// Rows without a note object do not stand in the way. The rows themselves are used unchecked, so
// the list must not hold null rows.
bool PatientEventTableViewController::canDragDataObjects(const PatientEventRowList &rows) const
{
    if (!m_currentPerson || rows.isEmpty())
        return false;
    for (const PatientEventRowPtr &row : rows)
        if (MetablobDataObject *model = row->noteMetablobDataObject(); model && model->isDownloading())
            return false;
    return true;
}

// A list of one for the method below, with the same checks and the same meaning of the result.
bool PatientEventTableViewController::rotatePageOfDataObject(const PatientEventRowPtr &row,
                                                             unsigned quarterTurns)
{
    if (!row)
        return false;
    return rotatePagesOfDataObjects({row}, quarterTurns);
}

// Turns the PDF pages among the rows, all or none. With pages at 0 and 270 and one quarter turn,
// 90 and 0 are stored. The new angles go only to the database here; the rows keep their present
// results.
bool PatientEventTableViewController::rotatePagesOfDataObjects(const PatientEventRowList &rows,
                                                               unsigned quarterTurns)
{
    // Null rows are taken out first, because canDragDataObjects uses each row without a check.
    PatientEventRowList history;
    for (const PatientEventRowPtr &row : rows)
        if (row)
            history.append(row);
    if (history.isEmpty())
        return false;
    if (!canDragDataObjects(history)) {
        LocalizedStrings *strings = sharedLocalizedStrings();
        AlertPresenter::Alert alert;
        alert.messageText = strings ? strings->filesAreDownloadingTitle() : QString();
        alert.informativeText = strings ? strings->cannotRotateUntilDownloadsCompletedAlert() : QString();
        AlertPresenter::shared().runModal(alert);
        return false;
    }
    // The new angles are worked out before the transaction opens. Rows that are not PDFs or lack a
    // result or note object are passed over, so a mixed selection still turns its PDFs.
    QList<std::pair<CorvanBlob, int>> pairs;
    for (const PatientEventRowPtr &row : std::as_const(history))
        if (row->result() && row->noteMetablobDataObject() && row->isCorvanPDFType())
            pairs.append({row->result()->blob, rotatedAngle(row->pdfPageRotation(), quarterTurns)});
    // A selection without any PDF counts as done and not as a failure, and opens no transaction.
    if (pairs.isEmpty())
        return true;
    CorvanQueries *queries = queriesInstance();
    QDTransactionScope scope(queries);
    if (!scope.isActive())
        return false;
    for (const auto &[blob, target] : std::as_const(pairs)) {
        // The untouched blob stays beside the copy because the update takes both the old and the
        // new state.
        CorvanBlob turned = blob;
        turned.pdfPageRotation = target;
        if (!queries->updateExistingBlob(blob, turned)) {
            // One failed page undoes the pages already turned in this call, so a selection is
            // never left half rotated.
            scope.rollback();
            return false;
        }
    }
    return scope.commit();
}

// --- Commands of the media store ---------------------------------------------------------------

void PatientEventTableViewController::createNewHistoryEntry()
{
    if (!m_currentPerson || !m_currentPerson->rowID)
        return;
    KRMetablobManager::sharedInstance().makeEntryToPatientEventForPatient(*m_currentPerson, std::nullopt);
}

// Fills a menu with the history's commands. Those for the whole chart depend on a stored person,
// the others on a selection. Both conditions are read once here, so the items show the state at
// the moment the menu is filled and do not follow later changes.
void PatientEventTableViewController::addEventActions(QMenu *menu)
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!menu || !strings)
        return;
    const bool chart = m_currentPerson && m_currentPerson->rowID;
    const bool selection = !selectedRows().isEmpty();
    // Adds one item with this controller as the receiver, so Qt drops the connection when the
    // controller is destroyed, even if the menu lives on.
    const auto item = [this](QMenu *into, const QString &title,
                             void (PatientEventTableViewController::*action)(),
                             bool enabled) { into->addAction(title, this, action)->setEnabled(enabled); };
    item(menu, strings->addNewHistoryEntryTitle(), &PatientEventTableViewController::createNewHistoryEntry,
         chart);
    item(menu, strings->importHistoryFilesTruncatedTitle(),
         &PatientEventTableViewController::importHistoryFiles, chart);
    menu->addSeparator();
    QMenu *rotate = menu->addMenu(strings->rotateSelectedPagesTitle());
    rotate->setEnabled(selection);
    // The angles are numbers, the same in every language.
    item(rotate, QStringLiteral("90\u00B0"), &PatientEventTableViewController::rotateSelectedPagesBy90Degrees,
         selection);
    item(rotate, QStringLiteral("180\u00B0"),
         &PatientEventTableViewController::rotateSelectedPagesBy180Degrees, selection);
    item(rotate, QStringLiteral("270\u00B0"),
         &PatientEventTableViewController::rotateSelectedPagesBy270Degrees, selection);
    menu->addSeparator();
    item(menu, strings->copySelectedPagesToDifferentChartTruncatedTitle(),
         &PatientEventTableViewController::copySelectedEventsToDifferentChart, selection);
    item(menu, strings->moveSelectedPagesToDifferentChartTruncatedTitle(),
         &PatientEventTableViewController::moveSelectedEventsToDifferentChart, selection);
    menu->addSeparator();
    item(menu, strings->exportSelectedPagesTruncatedTitle(),
         &PatientEventTableViewController::exportSelectedEventPages, selection);
    item(menu, strings->exportAllPagesTruncatedTitle(), &PatientEventTableViewController::exportAllEventPages,
         chart);
    item(menu, strings->exportSelectedPagesAsOriginalFilesTruncatedTitle(),
         &PatientEventTableViewController::exportSelectedEventPagesAsOriginalFiles, selection);
    item(menu, strings->exportAllPagesAsOriginalFilesTruncatedTitle(),
         &PatientEventTableViewController::exportAllEventPagesAsOriginalFiles, chart);
    menu->addSeparator();
    item(menu, strings->printSelectedPagesTruncatedTitle(),
         &PatientEventTableViewController::printSelectedEventPages, selection);
    item(menu, strings->printAllPagesTruncatedTitle(), &PatientEventTableViewController::printAllEventPages,
         chart);
    menu->addSeparator();
    item(menu, strings->deleteString(), &PatientEventTableViewController::deleteSelectedEventPages,
         selection);
}

void PatientEventTableViewController::importHistoryFiles()
{
    if (!m_currentPerson || !m_currentPerson->rowID)
        return;
    // The import panel with its file chooser, through the media store.
    KRMetablobManager::sharedInstance().importFilesToPatientEventForPatient(*m_currentPerson);
}

void PatientEventTableViewController::deleteSelectedEventPages()
{
    // Gathered as values before the media store is called, so the deletion works on the selection
    // as it was when the command was given.
    const QList<CorvanPatientEvent> events = selectedPatientEvents();
    if (events.isEmpty()) {
        Beeper::shared().beep();
        return;
    }
    // The media store asks, checks the rights and moves to the trash or
    // deletes for good.
    KRMetablobManager::sharedInstance().smartDeleteCorvanPatientEvents(events);
}

void PatientEventTableViewController::copySelectedEventsToDifferentChart()
{
    transferSelectedEventsToDifferentChart(false);
}

void PatientEventTableViewController::moveSelectedEventsToDifferentChart()
{
    transferSelectedEventsToDifferentChart(true);
}

// Common path of copying and moving. The events are collected before the chooser opens, so a
// selection that changes meanwhile does not alter what is transferred.
void PatientEventTableViewController::transferSelectedEventsToDifferentChart(bool move)
{
    const QList<CorvanPatientEvent> events = selectedPatientEvents();
    if (events.isEmpty())
        return;
    LocalizedStrings *strings = sharedLocalizedStrings();
    const QString message = !strings ? QString()
                            : move   ? strings->selectChartForPatientHistoryMoving()
                                     : strings->selectChartForPatientHistoryCopying();
    const std::optional<ChartHost::ChartChoice> choice =
        ChartHost::shared().chooseChartAndGroupings(message, std::nullopt);
    // No choice means that the user backed out, which is not an error and shows no alert.
    if (!choice)
        return;
    KRMetablobManager &media = KRMetablobManager::sharedInstance();
    // Both calls take the same events, target person and groupings; only the flag decides whether
    // the events are moved or copied. A false result from either leads to the alert.
    const bool done = move ? media.moveCorvanPatientEvents(events, choice->person, choice->groupings)
                           : media.copyCorvanPatientEvents(events, choice->person, choice->groupings);
    if (!done)
        showExecutionError();
}
