/*
 * Paints a check-list row as the base class does, then draws a frame over its check box on dark
 * palettes. boxFrameColor decides both whether and in what colour: an invalid colour means no
 * frame.
 */
#include "chart/ChecklistCheckRowView.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void ChecklistCheckRowView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    KRTableRowView::paint(painter, option, index);
    // A copy is needed because initStyleOption fills in the index's data, including the check
    // indicator flag tested next.
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    if (!(cell.features & QStyleOptionViewItem::HasCheckIndicator))
        return;
    const QColor frame = boxFrameColor(cell.palette);
    if (!frame.isValid())
        return;
    const QWidget *widget = cell.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cell, widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, so a 16-pixel box
    // is drawn as 15 to stay inside it.
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    painter->restore();
}

QColor ChecklistCheckRowView::boxFrameColor(const QPalette &palette)
{
    if (!isDarkPalette(palette))
        return {};
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // Goes 60 percent of the way from base to text: 0.1 and 0.9 give 0.58.
    const auto mix = [](float from, float to) { return from + (to - from) * 0.6f; };
    return QColor::fromRgbF(mix(base.redF(), text.redF()), mix(base.greenF(), text.greenF()),
                            mix(base.blueF(), text.blueF()), 1.0f);
}
