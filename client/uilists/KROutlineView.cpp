/*
 * Turns delete keys and presses off any index into signals; QTreeView still gets every other key,
 * and each mouse press first.
 */
#include "uilists/KROutlineView.h"

#include "uilists/DeleteKey.h"

#include <QKeyEvent>
#include <QMouseEvent>

KROutlineView::KROutlineView(QWidget *parent)
    : QTreeView(parent)
{ }

void KROutlineView::keyPressEvent(QKeyEvent *event)
{
    if (!isDeleteKey(event))
        return QTreeView::keyPressEvent(event);
    event->accept();
    emit outlineViewDeleteKeyPressed(this);
}

void KROutlineView::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    if (indexAt(event->position().toPoint()).isValid())
        return;
    // Emitted before clearSelection(), so directly connected slots run ahead of the clearing.
    emit outlineViewEmptySelectionPressed(this);
    clearSelection();
}
