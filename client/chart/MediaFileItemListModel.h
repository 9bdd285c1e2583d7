#pragma once

#include <QAbstractListModel>
#include <QList>

class MediaFileItem;
class QItemSelectionModel;

// The import items as a panel's browser lists them, in the panel's order,
// each titled with its item's title. Each panel says what else a row shows
// (itemData); the rows follow the panel's list
// by inserting and removing, so that the selection and the scroll position
// survive a change. The model does not own the items.
class MediaFileItemListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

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
    // What the row of an item shows in a role other than its title.
    virtual QVariant itemData(MediaFileItem *item, int role) const = 0;

private:
    QList<MediaFileItem *> m_rows;
};
