/*
 * Turns measured heights into table row heights. One function asks the delegates how tall a row's
 * cells want to be; two others push a caller's heights into the table, either for the whole model
 * or from the first visible row until the viewport is covered. Both skip rows already at the right
 * height, which spares needless relayout.
 */
#include "ui/RowHeights.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace RowHeights {

int heightForBestHeight(const QTableView *table, double bestHeight)
{
    // A measured 20.7 gives 20; an unmeasured 0 falls through to the default.
    if (bestHeight > 0)
        return int(std::floor(bestHeight));
    return table ? table->verticalHeader()->defaultSectionSize() : 24;
}

int laidOutHeightOfRow(const QTableView *table, int row)
{
    if (!table || !table->model())
        return 0;
    const QAbstractItemModel *model = table->model();
    QStyleOptionViewItem option;
    option.initFrom(table);
    option.font = table->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features = table->wordWrap() ? QStyleOptionViewItem::WrapText : QStyleOptionViewItem::None;
    option.decorationSize = table->iconSize();
    option.widget = table;
    int height = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (table->isColumnHidden(column))
            continue;
        const QModelIndex index = model->index(row, column);
        QAbstractItemDelegate *delegate = table->itemDelegateForIndex(index);
        if (!delegate)
            continue;
        // The width sets where the text wraps; the height only makes the
        // rectangle valid.
        option.rect = QRect(0, 0, table->columnWidth(column), std::max(1, table->rowHeight(row)));
        height = std::max(height, delegate->sizeHint(option, index).height());
    }
    // The grid line takes one pixel of the row's height, so the tallest cell needs one more.
    return table->showGrid() ? height + 1 : height;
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

int applyInView(QTableView *table, const std::function<int(int row)> &heightOfRow)
{
    if (!table || !table->model())
        return -1;
    const int count = table->model()->rowCount();
    if (count == 0)
        return -1;
    QHeaderView *header = table->verticalHeader();
    // rowAt answers -1 when no row lies at the viewport's top; the walk then starts at row 0.
    const int first = std::max(0, table->rowAt(0));
    const int viewHeight = std::max(1, table->viewport()->height());
    // Zero or negative when the first row is partly scrolled off: starting at -10 in a view 100
    // high, rows of 40 reach 30, 70 and 110, so three are sized.
    int covered = table->rowViewportPosition(first);
    int last = -1;
    for (int row = first; row < count && covered < viewHeight; ++row) {
        const int height = heightOfRow(row);
        if (header->sectionSize(row) != height)
            header->resizeSection(row, height);
        // A hidden row fills no space; counting it would end the walk before the view is covered.
        if (!table->isRowHidden(row))
            covered += height;
        last = row;
    }
    return last;
}

} // namespace RowHeights
