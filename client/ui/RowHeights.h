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

// Gives each of the table's rows the height heightOfRow answers for it,
// touching only rows whose height differs (the table's rows follow their
// list by moves, so every row is checked, not only those just measured).
void apply(QTableView *table, const std::function<int(int row)> &heightOfRow);

} // namespace RowHeights
