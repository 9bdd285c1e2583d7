#pragma once

#include "chart/GroupingCellView.h"

// The cell of the media grouping list.
class GroupingTableCellView : public GroupingCellView
{
    Q_OBJECT

public:
    using GroupingCellView::GroupingCellView;
};
