#include "ui/RowHeights.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

#include <cmath>

namespace RowHeights {

int heightForBestHeight(const QTableView *table, double bestHeight)
{
    if (bestHeight > 0)
        return int(std::floor(bestHeight));
    return table ? table->verticalHeader()->defaultSectionSize() : 24;
}

void apply(QTableView *table, const std::function<int(int row)> &heightOfRow)
{
    if (!table || !table->model())
        return;
    const int count = table->model()->rowCount();
    for (int row = 0; row < count; ++row) {
        const int height = heightOfRow(row);
        if (table->rowHeight(row) != height)
            table->setRowHeight(row, height);
    }
}

} // namespace RowHeights
