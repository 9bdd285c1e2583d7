#pragma once

#include <QImage>
#include <QStyledItemDelegate>

// A text cell that draws a small image in front of its text, optionally on
// a white tile with a shadow. The image is the index's decoration (an
// image, pixmap or icon) or, when it has none, the cell's own image; it is
// always laid out in a 16 by 16 box, whatever its own size. Without an
// image the cell is a plain text cell, 3 points wider.
class ImageAndTextCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr qreal ImageSize = 16.0;
    static constexpr qreal ImageInset = 3.0;

    explicit ImageAndTextCell(QObject *parent = nullptr);

    const QImage &image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    bool drawShadowImageBackground() const { return m_drawShadowImageBackground; }
    void setDrawShadowImageBackground(bool draw) { m_drawShadowImageBackground = draw; }

    // The geometry, for a cell frame and whether there is an image.
    static QRectF imageRectForBounds(const QRectF &frame, bool hasImage);
    static QRectF titleRectForBounds(const QRectF &frame, bool hasImage);
    // Where the image is drawn inside its box: fitted without changing its
    // aspect ratio, centred.
    static QRectF imageDrawingRect(const QSizeF &imageSize, const QRectF &box);
    // The left edge of the text beside the image box.
    static qreal textLeftEdge(const QRectF &box);
    static QSizeF cellSize(const QSizeF &textCellSize, bool hasImage);
    // Whether a click at the point (in the cell's coordinates) is on the
    // image: the 16 by 16 box at the cell's top, 3 in from its left.
    static bool hitsImage(const QPointF &point, const QRectF &frame, bool hasImage);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // The image of an index: its decoration, else the cell's own image.
    QImage imageForIndex(const QModelIndex &index) const;

private:
    QStyleOptionViewItem textCellOption(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    QImage m_image;
    bool m_drawShadowImageBackground = false;
};
