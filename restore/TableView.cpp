/*
 * Hides the selection by recolouring each cell's style option before it is drawn; rows can still
 * be selected meanwhile.
 */
#include "TableView.h"

#include <QStyleOptionViewItem>

TableView::TableView(QWidget *parent)
    : QTableView(parent)
{ }

void TableView::setShowsSelection(bool showsSelection)
{
    m_hidesSelection = !showsSelection;
    clearSelection();
    viewport()->update();
}

void TableView::initViewItemOption(QStyleOptionViewItem *option) const
{
    // The base call fills in the palette, so it must run first or it would overwrite the colours
    // below.
    QTableView::initViewItemOption(option);
    if (m_hidesSelection) {
        // Selected cells are drawn in the colours of unselected ones.
        option->palette.setBrush(QPalette::Highlight, option->palette.brush(QPalette::Base));
        option->palette.setBrush(QPalette::HighlightedText, option->palette.brush(QPalette::Text));
        option->showDecorationSelected = false;
    }
}
