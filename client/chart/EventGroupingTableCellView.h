#pragma once

#include "chart/GroupingCellView.h"

// The cell of the history grouping list.
class EventGroupingTableCellView : public GroupingCellView
{
    Q_OBJECT

public:
    using GroupingCellView::GroupingCellView;
    QLabel *localizedEventGroupingTextField() const { return localizedGroupingTextField(); }
};
