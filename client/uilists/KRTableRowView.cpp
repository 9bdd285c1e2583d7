#include "uilists/KRTableRowView.h"

#include "uilists/KRTableView.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>

void KRTableRowView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const bool selected = cell.state & QStyle::State_Selected;
    const auto *table = qobject_cast<const KRTableView *>(parent());
    const bool mouseOver = table && table->mouseOverRow() == index.row();
    const bool dark = isDarkPalette(cell.palette);

    if (selected && !dark) {
        painter->fillRect(cell.rect, selectionColor());
        // The texts keep their own colours on the fill.
        cell.state &= ~QStyle::State_Selected;
    } else if (mouseOver && !selected) {
        QColor wash = cell.palette.color(QPalette::Highlight);
        wash.setAlphaF(0.12f);
        painter->fillRect(cell.rect, wash);
    }
    cell.state &= ~QStyle::State_MouseOver;
    cell.state &= ~QStyle::State_HasFocus;
    const QWidget *widget = cell.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
}

bool KRTableRowView::isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor KRTableRowView::selectionColor()
{
    QColor teal(48, 176, 199);
    teal.setAlphaF(0.8f);
    return teal;
}

QRectF KRTableRowView::separatorRect(const QRectF &rowRect)
{
    return QRectF(rowRect.x(), rowRect.y() + rowRect.height() - 1.0, rowRect.width(), 1.0);
}

QColor SeparatorPainter::lineColor(const QPalette &palette)
{
    if (!KRTableRowView::isDarkPalette(palette))
        return QColor::fromRgbF(0.8f, 0.8f, 0.8f, 1.0f);
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const auto mix = [](float from, float to) { return from + (to - from) * 0.25f; };
    return QColor::fromRgbF(mix(base.redF(), text.redF()), mix(base.greenF(), text.greenF()),
                            mix(base.blueF(), text.blueF()), 1.0f);
}

void SeparatorPainter::paint(QPainter *painter, const QRectF &rect, const QPalette &palette)
{
    if (rect.isEmpty())
        return;
    const QColor line = lineColor(palette);
    QColor clear = line;
    clear.setAlphaF(0.0f);
    QLinearGradient gradient(rect.left(), 0.0, rect.right(), 0.0);
    gradient.setStops({{0.0, clear}, {0.35, line}, {0.65, line}, {1.0, clear}});
    painter->fillRect(rect, gradient);
}
