/*
 * Offers the two shared popovers as functions that take row IDs and give row IDs back. The row IDs
 * become records, the records are set as the popover's selection, and the popover is shown beside
 * the given rectangle. When it closes, the selection is read back and handed to the completion as
 * row IDs. Since both kinds share one popover each, the selection is written anew on each run,
 * before the popover is shown.
 */
#include "chart/MetablobChecklistPickers.h"

#include "chart/MetablobDiagnosisPickerPopoverController.h"
#include "chart/MetablobProductPickerPopoverController.h"

#include "chart/ChartPickers.h"

#include <QVBoxLayout>

namespace {

// The records carry nothing but the row ID, narrowed to 32 bits; their other fields keep their
// defaults, so they serve to say which rows are meant, not to be shown or saved.
template<class Record> QList<Record> recordsWithRowIDs(const QList<qint64> &rowIDs)
{
    QList<Record> records;
    for (qint64 rowID : rowIDs) {
        Record record;
        record.rowID = qint32(rowID);
        records.append(record);
    }
    return records;
}

// A record without a row ID is passed over, so the result can be shorter than the list given.
template<class Record> QList<qint64> rowIDsOfRecords(const QList<Record> &records)
{
    QList<qint64> rowIDs;
    for (const Record &record : records)
        if (record.rowID)
            rowIDs.append(*record.rowID);
    return rowIDs;
}

// Shows a shared picker for the history: the current choice checked, and
// the checked row IDs handed back on accept.
template<class Host, class Record>
void runChecklistPicker(Host &host, QWidget *view, const QRect &rect, const QList<qint64> &current,
                        ChartPickers::Completion done, QList<Record> (Host::*read)() const,
                        void (Host::*write)(const QList<Record> &))
{
    (host.*write)(recordsWithRowIDs<Record>(current));
    // The callback may run after the popover is gone, so it holds a guarded pointer instead of the
    // reference.
    QPointer<Host> guard(&host);
    host.popInAttachedRelativeToRect(rect, view, [guard, read, done = std::move(done)](int code) {
        if (!done)
            return;
        // A cancelled choice gives false and an empty list, while accepting with nothing checked
        // gives true and an empty list. The caller must look at the flag to tell "leave as is"
        // from "clear all".
        if (code == KRPopoverController::Cancel || !guard)
            return done(false, {});
        done(true, rowIDsOfRecords(((*guard).*read)()));
    });
}

} // namespace

// The history's hooks.

MetablobDiagnosisPickerPopoverController &MetablobChecklistPickers::sharedDiagnosisPicker()
{
    // The guarded pointer turns null when the popover is deleted, so the next call makes a new one
    // instead of returning a dead object.
    static QPointer<MetablobDiagnosisPickerPopoverController> picker;
    if (!picker)
        picker = new MetablobDiagnosisPickerPopoverController;
    return *picker;
}

MetablobProductPickerPopoverController &MetablobChecklistPickers::sharedProductPicker()
{
    static QPointer<MetablobProductPickerPopoverController> picker;
    if (!picker)
        picker = new MetablobProductPickerPopoverController;
    return *picker;
}

namespace ChartPickers {

// The chart's own pickers, which the history offers unless the program
// installs others.
Picker chartDiagnosisPicker()
{
    return [](QWidget *view, const QRect &rect, const QList<qint64> &current, Completion done) {
        // The popover is fetched on each run, not captured when the picker is made, so a picker
        // kept for long still gets a live one.
        auto &host = MetablobChecklistPickers::sharedDiagnosisPicker();
        runChecklistPicker<MetablobDiagnosisPickerPopoverController, CorvanDiagnosis>(
            host, view, rect, current, std::move(done),
            &MetablobDiagnosisPickerPopoverController::selectedCorvanDiagnosisArray,
            &MetablobDiagnosisPickerPopoverController::setSelectedCorvanDiagnosisArray);
    };
}

Picker chartProductPicker()
{
    return [](QWidget *view, const QRect &rect, const QList<qint64> &current, Completion done) {
        auto &host = MetablobChecklistPickers::sharedProductPicker();
        runChecklistPicker<MetablobProductPickerPopoverController, CorvanProduct>(
            host, view, rect, current, std::move(done),
            &MetablobProductPickerPopoverController::selectedCorvanProductArray,
            &MetablobProductPickerPopoverController::setSelectedCorvanProductArray);
    };
}

} // namespace ChartPickers
