#pragma once

#include "calendar/GridColumn.h"

#include <QList>
#include <QString>

#include <memory>

// One shown date: its columns left to right, its label and notes, and the
// least width of the group (0 unless set).
class GridColumnGroup
{
public:
    QList<std::shared_ptr<GridColumn>> gridColumns;
    QString label;
    QString notes;
    double minimumWidth = 0;

    void addGridColumn(std::shared_ptr<GridColumn> column)
    {
        if (column)
            gridColumns.append(std::move(column));
    }
};
