#pragma once

#include "mediabrowser/PrintableLayoutView.h"

#include <QGraphicsWidget>
#include <QList>

class QParallelAnimationGroup;
class StaticImageItemView;

// One page of a picture layout: square tiles on a grid that fits the most
// tiles of the largest side on the page, laid out again (slid into place)
// whenever the page or the number of tiles changes. New tiles start just
// outside the page's bottom-right corner.
class StaticImageLayoutPageView : public QGraphicsWidget
{
    Q_OBJECT

public:
    explicit StaticImageLayoutPageView(QGraphicsItem *parent = nullptr);
    ~StaticImageLayoutPageView() override;

    const QList<StaticImageItemView *> &imageItemArray() const { return m_items; }
    qsizetype numberOfItems() const { return m_items.size(); }
    // Adds or removes tiles at the end, then lays them out.
    void setNumberOfItems(qsizetype count);
    void addItem();
    void removeItem();
    // Every tile emptied.
    void resetItems();

    // The cells of the best grid for the count in a rectangle of that size,
    // row by row from the top left: the most columns m and rows n (rows
    // first on a tie) whose square side min(W / m, H / n) is largest; all
    // m x n cells, possibly more than the count. None when no cell is a
    // whole point both ways; a count of 0 counts as 1.
    static QList<QRectF> subdivideRect(const QSizeF &size, qsizetype count);
    // Places each tile, square, in its cell less 2 points a side.
    void tile();
    // Where each tile is going (its place once the sliding ends).
    QList<QRectF> tileFrames() const;

    QRectF cellFrameAtPoint(const QPointF &point) const;
    StaticImageItemView *imageItemViewAtPoint(const QPointF &point) const;

    // The printed page: each tile's picture reduced to one and a half
    // pixels per point of its printed width, at the tile's left edge 8
    // points below its top, with its caption under it.
    QList<PrintableLayoutView::Entry> printableImageDataArray() const;
    PrintableLayoutView printableLayoutView() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void itemsChanged();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;

private:
    QList<StaticImageItemView *> m_items;
    QList<QRectF> m_targets;
    QParallelAnimationGroup *m_animation = nullptr;
    bool m_isDeallocating = false;
};
