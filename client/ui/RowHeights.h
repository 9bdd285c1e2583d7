#pragma once

#include <functional>

class QTableView;

// The row heights of a self-sizing list: each row keeps the height last
// measured for its content (its bestHeight, 0 until measured) and the table
// is given those heights. Shared by every list whose rows grow with their
// text.
namespace RowHeights {

// The height the table gives a row measured at bestHeight: that height
// rounded down while it is above zero, else the table's standard row height.
int heightForBestHeight(const QTableView *table, double bestHeight);

// The height the table's delegates ask for the row's cells, their texts laid
// out within their columns' widths (wrapped when the table wraps), every
// shown column counted, also those scrolled out of view (the table's own
// measure counts only those in view).
int laidOutHeightOfRow(const QTableView *table, int row);

// Gives each of the table's rows the height heightOfRow answers for it,
// touching only rows whose height differs (the table's rows follow their
// list by moves, so every row is checked, not only those just measured).
void apply(QTableView *table, const std::function<int(int row)> &heightOfRow);

// Gives heights only to the rows in view, from the first one down until the
// view is full (as rows grow or shrink, fewer or more come into view);
// heightOfRow may measure the row it is asked for. Rows out of view keep the
// height they have, so a long list costs what one screen shows; the caller
// calls again when the view scrolls or grows. Answers the last row sized
// (-1: none).
int applyInView(QTableView *table, const std::function<int(int row)> &heightOfRow);

} // namespace RowHeights
