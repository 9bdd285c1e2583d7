#include "uilists/KROutlineView.h"

#include <QKeyEvent>
#include <QMouseEvent>

KROutlineView::KROutlineView(QWidget *parent)
    : QTreeView(parent)
{ }

void KROutlineView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        event->accept();
        emit outlineViewDeleteKeyPressed(this);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void KROutlineView::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    if (indexAt(event->position().toPoint()).isValid())
        return;
    emit outlineViewEmptySelectionPressed(this);
    clearSelection();
}
