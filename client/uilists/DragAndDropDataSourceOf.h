#pragma once

#include "uilists/KRDataSourceArrayController.h"

#include <QAbstractItemView>
#include <QMimeData>

// The model of a list whose rows drag out and which takes drops, the list
// deciding: List answers mimeDataForDraggedRows(rows), canAcceptDrop(data,
// onRow) and acceptDrop(data, onRow). The rows take drops too, so that a
// drag over the middle of a row reaches the list as a drop on that row and
// the list can refuse it (the view then shows that nothing drops there)
// rather than have it quietly turned into a drop between rows. Drops copy;
// what a drag offers and the kinds it carries are the subclass's
// (supportedDragActions, mimeTypes). The list's view is set up with
// dropsBetweenAndOnRows.
// A table view left as it comes proposes every drop over a row as a drop on
// that row; here a row's top and bottom edges propose a drop between rows
// (the line shows where) and its middle a drop on the row.
inline void dropsBetweenAndOnRows(QAbstractItemView *view)
{
    view->setDragDropOverwriteMode(false);
    view->setDropIndicatorShown(true);
}

template<class List> class DragAndDropDataSourceOf : public KRDataSourceArrayController
{
public:
    using KRDataSourceArrayController::KRDataSourceArrayController;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = KRDataSourceArrayController::flags(index);
        if (index.isValid())
            flags |= Qt::ItemIsDragEnabled;
        return flags | Qt::ItemIsDropEnabled;
    }

    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        List *list = this->list();
        return list ? list->mimeDataForDraggedRows(dataObjectsForIndexes(indexes)) : nullptr;
    }

    bool canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int column,
                         const QModelIndex &parent) const override
    {
        List *list = this->list();
        return list && list->canAcceptDrop(data, isOnRow(row, column, parent));
    }

    bool dropMimeData(const QMimeData *data, Qt::DropAction, int row, int column,
                      const QModelIndex &parent) override
    {
        List *list = this->list();
        return list && list->acceptDrop(data, isOnRow(row, column, parent));
    }

protected:
    List *list() const { return static_cast<List *>(controller()); }

private:
    // A drop on a row (not between rows) comes with the row as parent.
    static bool isOnRow(int row, int column, const QModelIndex &parent)
    {
        Q_UNUSED(column);
        return row < 0 && parent.isValid();
    }
};
