/*
 * Lays square picture tiles out on a page and turns the same layout into entries for printing. A
 * change of size or tile count leads to tile(), which takes the cells from subdivideRect(),
 * records each tile's destination in m_targets and starts the slides. Printing reads m_targets
 * instead of the tiles' momentary geometry, so a page printed in mid-slide comes out as it will
 * finally look. The pictures for print are reduced on several threads, and the call returns when
 * all are done.
 */
#include "mediabrowser/StaticImageLayoutPageView.h"

#include "mediabrowser/StaticImageItemView.h"

#include <QGraphicsSceneResizeEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QStyleOptionGraphicsItem>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

StaticImageLayoutPageView::StaticImageLayoutPageView(QGraphicsItem *parent)
    : QGraphicsWidget(parent)
    , m_animation(new QParallelAnimationGroup(this))
{
    setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    setNumberOfItems(6);
}

StaticImageLayoutPageView::~StaticImageLayoutPageView()
{
    // From here on tile() returns at once, so a late layout cannot start slides on a page being
    // destroyed.
    m_isDeallocating = true;
    m_animation->stop();
}

void StaticImageLayoutPageView::setNumberOfItems(qsizetype count)
{
    // An unchanged count neither lays out again nor emits itemsChanged().
    if (count == m_items.size())
        return;
    while (m_items.size() > count)
        removeItem();
    while (m_items.size() < count)
        addItem();
    tile();
    emit itemsChanged();
}

void StaticImageLayoutPageView::addItem()
{
    auto *item = new StaticImageItemView(this);
    // Just outside the bottom-right corner: the tiling slides it in.
    item->setGeometry(QRectF(size().width() + 5, size().height() + 5, 300, 300));
    m_items << item;
}

void StaticImageLayoutPageView::removeItem()
{
    if (m_items.isEmpty())
        return;
    // Out of m_items at once, but deleted from the event loop, so code still running on the tile
    // can finish.
    StaticImageItemView *item = m_items.takeLast();
    item->setParentItem(nullptr);
    item->deleteLater();
}

void StaticImageLayoutPageView::resetItems()
{
    for (StaticImageItemView *item : std::as_const(m_items))
        item->flush();
    tile();
}

QList<QRectF> StaticImageLayoutPageView::subdivideRect(const QSizeF &size, qsizetype count)
{
    const qsizetype cells = std::max<qsizetype>(count, 1);
    const double width = size.width();
    const double height = size.height();
    double bestSide = 0;
    qsizetype bestColumns = 0;
    qsizetype bestRows = 0;
    // Example for 6 tiles on 600 x 800: 6 rows give a side of 133, 5 give 160, 4 give 200, 3 rows
    // of 2 give 266, 2 rows of 3 give 200 and 1 row gives 100. The result is 3 rows of 2, each
    // cell 300 wide and about 266.7 high.
    for (qsizetype rows = cells; rows >= 1; --rows) {
        const qsizetype columns = cells / rows + (cells % rows ? 1 : 0);
        const double side = std::min(std::floor(width / double(columns)), std::floor(height / double(rows)));
        // Strictly greater, so on a tie the earlier candidate, the one with more rows, stays. A
        // side of 0 does not count, which leaves bestColumns at 0 when nothing fits.
        if (side > bestSide) {
            bestSide = side;
            bestColumns = columns;
            bestRows = rows;
        }
    }
    QList<QRectF> grid;
    if (bestColumns == 0)
        return grid;
    const double cellWidth = width / double(bestColumns);
    const double cellHeight = height / double(bestRows);
    for (qsizetype row = 0; row < bestRows; ++row)
        for (qsizetype column = 0; column < bestColumns; ++column)
            grid << QRectF(double(column) * cellWidth, double(row) * cellHeight, cellWidth, cellHeight);
    return grid;
}

void StaticImageLayoutPageView::tile()
{
    if (m_isDeallocating)
        return;
    const QList<QRectF> cells = subdivideRect(size(), m_items.size());
    // Stopping leaves each tile where its slide had brought it. The new slides have no start value
    // and so set out from there, without a jump.
    m_animation->stop();
    m_animation->clear();
    m_targets.clear();
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        StaticImageItemView *item = m_items[index];
        if (index >= cells.size()) {
            // A page too small for any cell: the tile keeps its place.
            m_targets << item->geometry();
            item->setPrintTileSize(item->geometry().size());
            continue;
        }
        // A cell of 300 x 266.7 shrinks to 296 x 262.7, and the tile becomes a square of 262.7 in
        // its middle. In a cell under 4 points the side is held at 0 instead of going negative.
        const QRectF target = cells[index].adjusted(2, 2, -2, -2);
        // Square tiles: the largest square in the cell, centred.
        const double side = std::max(0.0, std::min(target.width(), target.height()));
        const QRectF frame(target.center().x() - side / 2, target.center().y() - side / 2, side, side);
        m_targets << frame;
        item->setPrintTileSize(frame.size());
        if (frame == item->geometry())
            continue;
        auto *slide = new QPropertyAnimation(item, "geometry", m_animation);
        slide->setDuration(200);
        slide->setEndValue(frame);
        m_animation->addAnimation(slide);
    }
    if (m_animation->animationCount() > 0)
        m_animation->start();
}

QList<QRectF> StaticImageLayoutPageView::tileFrames() const
{
    return m_targets;
}

QRectF StaticImageLayoutPageView::cellFrameAtPoint(const QPointF &point) const
{
    // The grid may have more cells than tiles: 5 tiles on 600 x 800 still give 6 cells, and a
    // point in the sixth returns its frame though no tile is there. On a shared edge the earlier
    // cell wins.
    for (const QRectF &cell : subdivideRect(size(), m_items.size()))
        if (cell.contains(point))
            return cell;
    return {};
}

StaticImageItemView *StaticImageLayoutPageView::imageItemViewAtPoint(const QPointF &point) const
{
    for (StaticImageItemView *item : m_items)
        if (item->geometry().contains(point))
            return item;
    return nullptr;
}

QList<PrintableLayoutView::Entry> StaticImageLayoutPageView::printableImageDataArray() const
{
    QList<PrintableLayoutView::Entry> entries;
    QList<const StaticImageItemView *> printed;
    QList<int> widths;
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        const StaticImageItemView *item = m_items[index];
        if (!item->hasImage())
            continue;
        // Where the tile ends up, whether or not it is still sliding there.
        const QRectF tileFrame = index < m_targets.size() ? m_targets[index] : item->geometry();
        const QSizeF imageSize =
            StaticImageItemView::frameForImage(item->imageRepresentation(), tileFrame.size()).size();
        const QRectF imageFrame(tileFrame.x(), tileFrame.y() + 8, imageSize.width(), imageSize.height());
        entries << PrintableLayoutView::Entry {QImage(), imageFrame, item->imageTitle(),
                                               item->imageSubtitle(),
                                               StaticImageItemView::drawnTextFrameForImageFrame(imageFrame)};
        printed << item;
        widths << StaticImageItemView::printPixelsWide(item->imageRepresentation(), tileFrame.size());
    }
    // The tiles' reductions, mostly made ahead; what is not is reduced side
    // by side here; the page waits for all of them.
    std::atomic<qsizetype> next {0};
    // The workers write through this pointer, each to its own element, so they need no lock; the
    // list must not grow or shrink until they are joined.
    PrintableLayoutView::Entry *const reduced = entries.data(); // detached once, here
    const qsizetype count = entries.size();
    const auto reduce = [&] {
        // Each next++ hands out an index once, so no two workers take the same picture, and a
        // quick worker goes on to the next one.
        for (qsizetype index = next++; index < count; index = next++)
            reduced[index].image = printed[index]->printImage(widths[index]);
    };
    // With 8 cores and 3 pictures there are 3 workers: 2 threads and the calling one.
    // hardware_concurrency() may return 0, which counts as 1.
    const unsigned workers = std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()),
                                                unsigned(std::max<qsizetype>(1, entries.size())));
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers; ++i)
        threads.emplace_back(reduce);
    reduce();
    for (std::thread &thread : threads)
        thread.join();
    // Done after the join, since removing shifts the entries that the workers address by index. A
    // picture that could not be reduced takes its caption with it.
    entries.removeIf([](const PrintableLayoutView::Entry &entry) { return entry.image.isNull(); });
    return entries;
}

PrintableLayoutView StaticImageLayoutPageView::printableLayoutView() const
{
    return PrintableLayoutView(size(), printableImageDataArray());
}

void StaticImageLayoutPageView::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    painter->fillRect(option ? option->exposedRect : rect(), Qt::white);
}

void StaticImageLayoutPageView::resizeEvent(QGraphicsSceneResizeEvent *event)
{
    QGraphicsWidget::resizeEvent(event);
    tile();
}
