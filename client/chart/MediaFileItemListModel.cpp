/*
 * Keeps item pointers as the rows of a flat list and answers a view's questions about them. A
 * panel passes its current list to follow, which removes and appends rows with the matching model
 * signals, while itemChanged and refreshAll only announce a redraw. The lookups by index, by rows
 * and by selection all end in itemAt, whose range check turns a row that does not exist into null.
 */
#include "chart/MediaFileItemListModel.h"

#include "chart/MediaFileItem.h"

#include <QItemSelectionModel>

#include <algorithm>

int MediaFileItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MediaFileItemListModel::data(const QModelIndex &index, int role) const
{
    MediaFileItem *item = itemOf(index);
    if (!item)
        return QVariant();
    if (role == Qt::DisplayRole)
        return item->imageTitle().value_or(QString());
    return itemData(item, role);
}

void MediaFileItemListModel::follow(const QList<MediaFileItem *> &items)
{
    // From the bottom up, so that a removal does not shift the rows still to be checked: with rows
    // A, B, C and only B listed, C goes from row 2, then A from row 0.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (!items.contains(m_rows[row])) {
            beginRemoveRows(QModelIndex(), row, row);
            m_rows.removeAt(row);
            endRemoveRows();
        }
    }
    QList<MediaFileItem *> added;
    for (MediaFileItem *item : items)
        if (!m_rows.contains(item))
            added.append(item);
    if (!added.isEmpty()) {
        // The last row is inclusive: two items added to three rows take rows 3 to 4. With nothing
        // added the range would be 3 to 2, hence the check for empty.
        beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + added.size() - 1));
        m_rows.append(added);
        endInsertRows();
    }
}

void MediaFileItemListModel::itemChanged(MediaFileItem *item)
{
    const int row = int(m_rows.indexOf(item));
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}

void MediaFileItemListModel::refreshAll()
{
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}

MediaFileItem *MediaFileItemListModel::itemAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row] : nullptr;
}

QList<MediaFileItem *> MediaFileItemListModel::itemsAt(const QList<int> &rows) const
{
    QList<MediaFileItem *> items;
    for (int row : rows)
        if (MediaFileItem *item = itemAt(row))
            items.append(item);
    return items;
}

QList<MediaFileItem *> MediaFileItemListModel::selectedItems(const QItemSelectionModel *selection) const
{
    QModelIndexList indexes = selection->selectedIndexes();
    // selectedIndexes promises no order; indexes compare by row first, so sorting gives top to
    // bottom.
    std::sort(indexes.begin(), indexes.end());
    QList<int> rows;
    for (const QModelIndex &index : std::as_const(indexes))
        rows.append(index.row());
    return itemsAt(rows);
}

MediaFileItem *MediaFileItemListModel::itemOf(const QModelIndex &index) const
{
    // An index of another model, such as a proxy, is turned away because its row number could
    // stand for a different item here.
    return index.isValid() && index.model() == this ? itemAt(index.row()) : nullptr;
}
