/*
 * Paints two touching lines without calling the base class, so neither text nor selection is
 * drawn.
 */
#include "uilists/SeparatorCell.h"

#include <QPainter>

QRectF SeparatorCell::upperLineRect(const QRectF &frame)
{
    // Centres the pair, 2 high in all: a frame at 0, 20 high, gives 9.5 here and 10.5 for the
    // lower line.
    const qreal y = frame.y() + (frame.height() - 2.0) / 2.0 + 0.5;
    return QRectF(frame.x(), y, frame.width(), 1.0);
}

QRectF SeparatorCell::lowerLineRect(const QRectF &frame)
{
    return upperLineRect(frame).translated(0, 1.0);
}

void SeparatorCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QRectF frame = option.rect;
    painter->fillRect(upperLineRect(frame), QColor::fromRgbF(0.349f, 0.6f, 0.898f, 0.6f));
    painter->fillRect(lowerLineRect(frame), QColor::fromRgbF(0.976f, 1.0f, 1.0f, 1.0f));
}

QWidget *SeparatorCell::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return nullptr;
}
