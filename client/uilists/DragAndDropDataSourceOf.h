#pragma once

#include "uilists/KRDataSourceArrayController.h"

#include <QMimeData>

// The model of a list whose rows drag out and which takes drops between
// its rows, the list deciding: List answers mimeDataForDraggedRows(rows),
// canAcceptDrop(data, onRow) and acceptDrop(data, onRow). The rows
// themselves take no drop, so a drag over the middle of a row is offered
// to the list between that row and its neighbour (the line shows where),
// never refused for having met a row. Drops copy; what a drag offers and
// the kinds it carries are the subclass's (supportedDragActions,
// mimeTypes).
template<class List> class DragAndDropDataSourceOf : public KRDataSourceArrayController
{
public:
    using KRDataSourceArrayController::KRDataSourceArrayController;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        const Qt::ItemFlags flags = KRDataSourceArrayController::flags(index);
        return index.isValid() ? (flags | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled
                               : flags | Qt::ItemIsDropEnabled;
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
