#pragma once

#include <QAbstractListModel>
#include <QList>

class MediaFileItem;
class QItemSelectionModel;

// The import items as a panel's browser lists them, in the panel's order.
// Each panel says what a row shows (data); the rows follow the panel's list
// by inserting and removing, so that the selection and the scroll position
// survive a change. The model does not own the items.
class MediaFileItemListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;

    // Rows of items no longer listed go; new items come at the end.
    void follow(const QList<MediaFileItem *> &items);
    // The item's row is drawn again.
    void itemChanged(MediaFileItem *item);
    // Every row is drawn again.
    void refreshAll();
    MediaFileItem *itemAt(int row) const;
    // The items of the rows, in the order given; a row without one is
    // passed over.
    QList<MediaFileItem *> itemsAt(const QList<int> &rows) const;
    // The items of the rows selected, from the top down.
    QList<MediaFileItem *> selectedItems(const QItemSelectionModel *selection) const;

protected:
    // The item of a row of this model, or none.
    MediaFileItem *itemOf(const QModelIndex &index) const;

private:
    QList<MediaFileItem *> m_rows;
};
