/*
 * Grows and shrinks a stack of tiled pages, while the base class holds the page count, the cell
 * count and the page array. addPage and removePage change count and array together, so page
 * numbers and array indexes stay in step.
 */
#include "mediabrowser/StaticImageLayoutMultiplePageView.h"

#include "mediabrowser/StaticImageLayoutPageView.h"

#include <QGraphicsScene>

StaticImageLayoutMultiplePageView::StaticImageLayoutMultiplePageView(QGraphicsItem *parent)
    : MultiplePageView(parent)
{
    setNumberOfCells(6);
}

StaticImageLayoutMultiplePageView::~StaticImageLayoutMultiplePageView() = default;

void StaticImageLayoutMultiplePageView::setNumberOfCells(quint64 count)
{
    MultiplePageView::setNumberOfCells(count);
    for (qsizetype index = 0; index < pageArray().size(); ++index)
        page(index)->setNumberOfItems(qsizetype(count));
}

void StaticImageLayoutMultiplePageView::addPage()
{
    // Read before the count goes up: with 2 pages present the new one takes index 2, the third
    // place.
    const quint64 index = numberOfPages();
    incrementNumberOfPages();
    auto *page = new StaticImageLayoutPageView(this);
    page->setGeometry(documentRectForPageNumber(index));
    mutablePageArray() << page;
    updateFrame();
    page->setNumberOfItems(qsizetype(numberOfCells()));
}

void StaticImageLayoutMultiplePageView::removePage()
{
    if (numberOfPages() <= 1 || pageArray().isEmpty())
        return;
    QGraphicsWidget *last = mutablePageArray().takeLast();
    // Without a parent the page would stay in the scene as a top-level item until the deferred
    // deletion, so it is taken out of the scene as well.
    last->setParentItem(nullptr);
    if (last->scene())
        last->scene()->removeItem(last);
    last->deleteLater();
    decrementNumberOfPages();
    updateFrame();
}

void StaticImageLayoutMultiplePageView::flushView()
{
    setNumberOfPages(1);
    if (StaticImageLayoutPageView *first = page(0))
        first->resetItems();
}

PrintableLayoutMultipageView StaticImageLayoutMultiplePageView::printableLayoutMultipageView() const
{
    PrintableLayoutMultipageView printable;
    for (qsizetype index = 0; index < pageArray().size(); ++index)
        printable.addPage(page(index)->printableLayoutView());
    return printable;
}

StaticImageLayoutPageView *StaticImageLayoutMultiplePageView::page(qsizetype index) const
{
    // The cast relies on addPage() putting nothing but StaticImageLayoutPageView objects into the
    // array.
    return index >= 0 && index < pageArray().size()
               ? static_cast<StaticImageLayoutPageView *>(pageArray()[index])
               : nullptr;
}
