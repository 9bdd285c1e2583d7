#pragma once

#include <QPalette>
#include <QStyle>
#include <QStyledItemDelegate>

class QPainter;
class QRectF;

// Paints the rows of the lists' tables: the selection as a teal fill (the
// standard selection under a dark palette), a light wash under the pointer,
// and the texts of a selected row in their own colours. The table sets it as
// its item delegate.
class KRTableRowView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // Whether the palette is a dark one (its window darker than mid-grey).
    static bool isDarkPalette(const QPalette &palette);
    // The palette group a cell's texts take from its state: disabled,
    // inactive in a window in the background, otherwise normal.
    static QPalette::ColorGroup colorGroup(QStyle::State state);
    // The fill of a selected row under a light palette.
    static QColor selectionColor();
    // The line below a row: the bottom line of its rectangle.
    static QRectF separatorRect(const QRectF &rowRect);
};

// The one painter of the lists' separator lines: solid in the middle 30 % of
// the line and fading out towards both ends. Grey 0.8 on a light palette; on
// a dark one a quarter of the text colour over the base, as a light grey
// would stand out as a bright white line there.
namespace SeparatorPainter {
QColor lineColor(const QPalette &palette);
void paint(QPainter *painter, const QRectF &rect, const QPalette &palette);
} // namespace SeparatorPainter
