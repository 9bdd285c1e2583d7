#pragma once

#include "database/QDTransactionScope.h"
#include "scheduling/ColorWells.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRDataSourceArrayController.h"

#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class CorvanQueries;
class QMimeData;

// What the two ordered set-up lists (appointment templates, schedule
// columns) share: a drag of one row carries that row's ID, a drop between
// two shown rows moves it there, and the new order is written by numbering
// the rows 0, 1, 2, ... in one transaction.
namespace ScheduleSetupOrdering {

// The drag's data: the row ID as decimal text under the list's type.
QMimeData *dragData(const QString &type, qint64 rowID);
// The dragged row ID; none for anything else (the data is outside input).
std::optional<qint64> draggedRowID(const QMimeData *data, const QString &type);

// The whole order after a drop: the dragged row leaves its place and stands
// just before the shown row at dropRow, or just after the last shown row
// when dropRow is past them. Rows the search hides keep their places around
// it, so a drop in a filtered list never gives two rows the same position.
// Empty when the dragged row or the drop row is not among the rows.
KRDataObjectList reordered(const KRDataObjectList &all, const KRDataObjectList &shown, qint64 draggedRowID,
                           int dropRow);

// Numbers the records 0, 1, 2, ... in their order, writing only those whose
// number changes (update: old record, new record; true when stored), all in
// one transaction scope; false, with nothing written, when a write or the
// commit fails.
template<class Record, class Manager, class Update>
bool renumber(Manager &manager, const QList<Record> &records, Update update)
{
    if (records.isEmpty())
        return true;
    QDTransactionScope scope(manager);
    qint32 position = 0;
    for (const Record &record : records) {
        if (record.orderNum != position) {
            Record moved = record;
            moved.orderNum = position;
            if (!update(record, moved))
                return false;
        }
        ++position;
    }
    return scope.commit();
}

// Writes a staff member's own column order: their schedule_column_staff
// rows are deleted and made again, one per column in the wanted order, in
// one transaction scope, so that the server's increasing row IDs are the new
// order numbers. False, with nothing changed, when a step or the commit
// failed.
bool writeCustomColumnOrder(CorvanQueries &queries, qint32 staffID, const QList<qint32> &columnIDs);

// Where a row's popover attaches: the row's band across the table when the
// anchor is the table's viewport, else the whole anchor.
QRect rowRect(const KRTableViewController *list, const std::shared_ptr<KRDataObject> &row, QWidget *anchor);

} // namespace ScheduleSetupOrdering
