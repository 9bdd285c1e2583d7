/*
 * Lets table rows be dragged to a new place and stores the resulting order of columns. A drag
 * carries one row ID as decimal text under the list's own type; a drop parses it and passes it
 * with the drop row to the callback given at construction. reordered() turns such a drop among the
 * shown rows into an order of the full list, and writeCustomColumnOrder() replaces the stored
 * order of one staff ID.
 */
#include "scheduling/ScheduleSetupOrdering.h"

#include "scheduling/ReorderingDataSource.h"

#include "access/CorvanQueries.h"
#include "records/CorvanScheduleColumnStaff.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewController.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QMimeData>

namespace ScheduleSetupOrdering {

QMimeData *dragData(const QString &type, qint64 rowID)
{
    auto *data = new QMimeData;
    data->setData(type, QByteArray::number(rowID));
    return data;
}

std::optional<qint64> draggedRowID(const QMimeData *data, const QString &type)
{
    if (!data || !data->hasFormat(type))
        return std::nullopt;
    const QByteArray payload = data->data(type);
    // A qint64 has at most 20 characters in decimal, sign included, so a longer payload is no row
    // ID and is not parsed.
    if (payload.size() > 20)
        return std::nullopt;
    bool ok = false;
    const qint64 rowID = payload.toLongLong(&ok);
    return ok && rowID > 0 ? std::optional<qint64>(rowID) : std::nullopt;
}

KRDataObjectList reordered(const KRDataObjectList &all, const KRDataObjectList &shown, qint64 draggedRowID,
                           int dropRow)
{
    // An empty result means the drop is refused. A drop row equal to the number of shown rows is
    // valid and means past the last one.
    if (dropRow < 0 || dropRow > shown.size() || shown.isEmpty())
        return {};
    KRDataObjectList order = all;
    const auto dragged = std::find_if(order.begin(), order.end(),
                                      [&](const auto &row) { return row->rowID() == draggedRowID; });
    if (dragged == order.end())
        return {};
    const std::shared_ptr<KRDataObject> moving = *dragged;
    // The neighbour the row is dropped before (or after, past the last one).
    const bool beforeNeighbour = dropRow < shown.size();
    std::shared_ptr<KRDataObject> neighbour = beforeNeighbour ? shown[dropRow] : shown.last();
    // Has to be caught before the erase, which would remove the neighbour as well and end in the
    // empty result of a refused drop.
    if (neighbour == moving) {
        // Dropped onto its own place: nothing moves.
        return order;
    }
    order.erase(dragged);
    // Looked up after the erase, so the index already allows for the gap. With A B C D all shown,
    // dropping A at row 2 finds C at 1 and gives B A C D; dropping it at row 4 finds D at 2 and
    // inserts at 3, giving B C D A. Rows that are not shown keep their order among themselves.
    const qsizetype at = order.indexOf(neighbour);
    if (at < 0)
        return {};
    order.insert(beforeNeighbour ? at : at + 1, moving);
    return order;
}

bool writeCustomColumnOrder(CorvanQueries &queries, qint32 staffID, const QList<qint32> &columnIDs)
{
    // Each early return below leaves the scope without commit(), so a partly rewritten order is
    // not committed.
    QDTransactionScope scope(queries);
    const std::optional<QList<CorvanScheduleColumnStaff>> current =
        CorvanQueryAdditions(queries).corvanScheduleColumnStaffRowsWithStaffID(staffID);
    if (!current)
        return false;
    // The old rows go first, so an empty columnIDs leaves the staff ID without a custom order.
    for (const CorvanScheduleColumnStaff &row : *current)
        if (!queries.deleteRowForScheduleColumnStaff(row))
            return false;
    for (qint32 columnID : columnIDs) {
        // Only the two IDs are set, so the order of columnIDs is passed on solely by the order of
        // the inserts.
        CorvanScheduleColumnStaff row;
        row.staffID = staffID;
        row.scheduleColumnID = columnID;
        if (!queries.insertRowForScheduleColumnStaff(row))
            return false;
    }
    return scope.commit();
}

QRect rowRect(const KRTableViewController *list, const std::shared_ptr<KRDataObject> &row, QWidget *anchor)
{
    KRTableView *table = list->tableView();
    const qsizetype index = list->visibleItems().indexOf(row);
    // visualRect() is in viewport coordinates, so it fits no other anchor; then, or when the row
    // is not visible, the whole anchor is used.
    if (!table || anchor != table->viewport() || index < 0)
        return anchor->rect();
    const QRect cell = table->visualRect(table->model()->index(int(index), 0));
    return QRect(0, cell.top(), anchor->width(), cell.height());
}

ReorderingDataSource::ReorderingDataSource(KRTableViewController *list, QString type, Drop dropped,
                                           int colorColumn, RowColor color)
    : ColorColumnDataSource(list, colorColumn, std::move(color))
    , m_type(std::move(type))
    , m_dropped(std::move(dropped))
{ }

Qt::ItemFlags ReorderingDataSource::flags(const QModelIndex &index) const
{
    // The invalid index stands for the table's root. Qt asks for its flags on a drop between rows,
    // so it has to accept drops.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return ColorColumnDataSource::flags(index) | Qt::ItemIsDragEnabled;
}

QStringList ReorderingDataSource::mimeTypes() const
{
    return {m_type};
}

QMimeData *ReorderingDataSource::mimeData(const QModelIndexList &indexes) const
{
    // One row at a time: a drag of several rows does not start.
    const KRDataObjectList rows = dataObjectsForIndexes(indexes);
    if (rows.size() != 1)
        return nullptr;
    const std::optional<qint64> rowID = rows.first()->rowID();
    // Without a row ID there is nothing to identify the row by, and null data keeps Qt from
    // starting the drag.
    return rowID ? dragData(m_type, *rowID) : nullptr;
}

Qt::DropActions ReorderingDataSource::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions ReorderingDataSource::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

// Qt passes row -1 for a drop on the empty area below the rows, which is refused too.
bool ReorderingDataSource::canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int,
                                           const QModelIndex &parent) const
{
    // Between rows only: a drop onto a row comes with a valid parent.
    return !parent.isValid() && row >= 0 && draggedRowID(data, m_type).has_value();
}

bool ReorderingDataSource::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                        const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent) || !m_dropped)
        return false;
    // The check above has parsed the same payload, so the ID is present here. The callback's
    // result tells Qt whether the drop was taken.
    return m_dropped(*draggedRowID(data, m_type), row);
}

void ReorderingDataSource::enableOnTable()
{
    KRTableView *table = tableView();
    if (!table)
        return;
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    table->setDropIndicatorShown(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    // A drag without modifier keys is then a move, one of the actions that supportedDropActions()
    // offers.
    table->setDefaultDropAction(Qt::MoveAction);
}

} // namespace ScheduleSetupOrdering
