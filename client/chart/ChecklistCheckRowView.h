#pragma once

#include "uilists/KRTableRowView.h"

// Paints the check lists' rows. The style draws an unchecked box as a frame a
// little darker than the window, which on a dark palette all but vanishes
// into the row: under a dark palette the box gets a frame of its own, mixed
// from the text and base colours so that it reads against the row.
class ChecklistCheckRowView : public KRTableRowView
{
    Q_OBJECT

public:
    using KRTableRowView::KRTableRowView;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The frame drawn round a box under the palette; none under a light one.
    static QColor boxFrameColor(const QPalette &palette);
};
