/*
 * Draws list cells with a 16 by 16 image box in front of the text, and measures them and places
 * their editor to match. Painting, size hints and editor placement all ask imageForIndex whether
 * there is an image, and the static geometry functions turn that answer into rectangles. The style
 * does the text and background work on an option from textCellOption, which has its decoration
 * removed so that the image is not drawn or measured twice.
 */
#include "uilists/ImageAndTextCell.h"

#include "support/Geometry.h"
#include "uilists/KRTableRowView.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>

#include <cmath>

ImageAndTextCell::ImageAndTextCell(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QRectF ImageAndTextCell::imageRectForBounds(const QRectF &frame, bool hasImage)
{
    // The vertical offset is rounded up to a whole number: a frame 21 high leaves 5 spare, so the
    // box starts ceil(2.5) = 3 below the top. In a frame lower than 16 the offset is zero or
    // negative and the box sticks out.
    if (!hasImage)
        return {};
    return QRectF(frame.x() + ImageInset, frame.y() + std::ceil((frame.height() - ImageSize) / 2.0),
                  ImageSize, ImageSize);
}

QRectF ImageAndTextCell::titleRectForBounds(const QRectF &frame, bool hasImage)
{
    if (!hasImage)
        return frame;
    // Only the left edge moves, by 16 + 3 = 19, so a frame 100 wide leaves 81 for the title.
    return frame.adjusted(ImageSize + ImageInset, 0, 0, 0);
}

QRectF ImageAndTextCell::imageDrawingRect(const QSizeF &imageSize, const QRectF &box)
{
    // Only the size of the fitted rectangle counts; its position comes from the centring.
    const QRectF fitted = MaximalRectWithoutChangingAspect(imageSize, box);
    return RectByCenteringSizeInRect(fitted.size(), box);
}

qreal ImageAndTextCell::textLeftEdge(const QRectF &box)
{
    // Truncated so that the text starts on a whole coordinate: a box at x = 3.5 gives 22.5, hence
    // 22.
    return std::trunc(box.x() + box.width() + ImageInset);
}

QSizeF ImageAndTextCell::cellSize(const QSizeF &textCellSize, bool hasImage)
{
    // The inset is added with or without an image: text 50 wide gives 69 with one and 53 without.
    return QSizeF(textCellSize.width() + (hasImage ? ImageSize : 0.0) + ImageInset, textCellSize.height());
}

bool ImageAndTextCell::hitsImage(const QPointF &point, const QRectF &frame, bool hasImage)
{
    if (!hasImage)
        return false;
    // Unlike the drawn box this one is not centred vertically.
    const QRectF box(frame.x() + ImageInset, frame.y(), ImageSize, ImageSize);
    return box.contains(point);
}

QImage ImageAndTextCell::imageForIndex(const QModelIndex &index) const
{
    // A decoration of one of the three types below wins even when it is null; the cell's own image
    // is used only for an index with no such decoration.
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.canConvert<QImage>() && decoration.typeId() == QMetaType::QImage)
        return decoration.value<QImage>();
    if (decoration.typeId() == QMetaType::QPixmap)
        return decoration.value<QPixmap>().toImage();
    if (decoration.typeId() == QMetaType::QIcon)
        return decoration.value<QIcon>().pixmap(int(ImageSize), int(ImageSize)).toImage();
    return m_image;
}

QStyleOptionViewItem ImageAndTextCell::textCellOption(const QStyleOptionViewItem &option,
                                                      const QModelIndex &index) const
{
    // The image is drawn by the cell itself, never as the item's decoration.
    QStyleOptionViewItem cell(option);
    // This fills in the index's decoration again, so the icon and its feature flag have to be
    // cleared after it.
    initStyleOption(&cell, index);
    cell.features &= ~QStyleOptionViewItem::HasDecoration;
    cell.icon = QIcon();
    return cell;
}

void ImageAndTextCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const QImage image = imageForIndex(index);
    QStyleOptionViewItem cell = textCellOption(option, index);
    const QWidget *widget = cell.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (image.isNull()) {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }
    const QRectF frame = option.rect;
    const QRectF box = imageRectForBounds(frame, true);
    const QRectF target = imageDrawingRect(image.size(), box);
    // The row's background under the whole cell, the text beside the box.
    QStyleOptionViewItem background(cell);
    background.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    // The smoothing hint must not leak into the drawing of the text or of later cells, hence the
    // save and restore.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_drawShadowImageBackground) {
        QColor shadow = cell.palette.color(QPalette::Shadow);
        shadow.setAlphaF(0.35f);
        // A blur of 2 drawn as two soft offsets below the tile.
        painter->fillRect(target.translated(0, 2).adjusted(-1, 0, 1, 1), shadow);
        // Painted after the shadow, so that only the shadow's rim stays visible: 1 at each side
        // and 3 below. It also shows through the transparent parts of the image.
        painter->fillRect(target, Qt::white);
    }
    painter->drawImage(target, image);
    painter->restore();
    cell.rect = QRectF(QPointF(textLeftEdge(box), frame.y()), QPointF(frame.right() + 1, frame.bottom() + 1))
                    .toAlignedRect();
    cell.backgroundBrush = Qt::NoBrush;
    // The fill is drawn already; the text keeps the colour a selected row's
    // text has, as a plain text cell draws it.
    if (cell.state & QStyle::State_Selected) {
        const QPalette::ColorGroup group = KRTableRowView::colorGroup(cell.state);
        // The selected state is taken off next, after which the style picks the Text colour, so
        // the highlighted colour is put in its place while the state can still be read.
        cell.palette.setColor(group, QPalette::Text, cell.palette.color(group, QPalette::HighlightedText));
    }
    cell.state &= ~QStyle::State_Selected;
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
}

QSize ImageAndTextCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QStyleOptionViewItem cell = textCellOption(option, index);
    const QWidget *widget = cell.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The option carries no icon, so this is the plain text cell's size; cellSize then adds the
    // room for the image.
    const QSize text = style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), widget);
    return cellSize(text, !imageForIndex(index).isNull()).toSize();
}

void ImageAndTextCell::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    // The field editor never covers the image.
    QStyleOptionViewItem cell(option);
    cell.rect = titleRectForBounds(option.rect, !imageForIndex(index).isNull()).toRect();
    QStyledItemDelegate::updateEditorGeometry(editor, cell, index);
}
