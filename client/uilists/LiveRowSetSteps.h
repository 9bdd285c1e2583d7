#pragma once

#include "uilists/KRDataObjectObserver.h"

// What a row set tells of its shown rows while they change. The shown rows
// change between each begin and its end, so that a list model can announce
// every step as its own row signals; a model never needs a reset.
class LiveRowSetSteps
{
public:
    virtual void beginInsertRows(int first, int last) = 0;
    virtual void endInsertRows() = 0;
    virtual void beginRemoveRows(int first, int last) = 0;
    virtual void endRemoveRows() = 0;
    virtual void beginMoveRow(int from, int to) = 0;
    virtual void endMoveRow() = 0;
    // A new order of many of the same rows at once, each keeping its
    // identity: the shown rows get their order between the two.
    virtual void beginReorder() = 0;
    virtual void endReorder() = 0;
    // A shown row's values or flags changed in place (the change says
    // which); rowRangeChanged stands for a change of the shown rows first
    // to last, allRowsChanged of every shown row.
    virtual void rowChanged(int row, KRDataObjectObserver::Change change) = 0;
    virtual void rowRangeChanged(int first, int last) = 0;
    virtual void allRowsChanged() = 0;

protected:
    ~LiveRowSetSteps() = default;
};
