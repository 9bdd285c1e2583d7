/*
 * Compares the parent with the stored flag at construction and after each reparenting, signalling
 * only a change.
 */
#include "ui/KRView.h"

#include <QEvent>

KRView::KRView(QWidget *parent)
    : QWidget(parent)
{
    viewDidMoveToWindow();
}

bool KRView::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange)
        viewDidMoveToWindow();
    return handled;
}

void KRView::viewDidMoveToWindow()
{
    const bool hasWindow = parentWidget() != nullptr;
    // A move straight from one parent to another emits nothing.
    if (hasWindow == m_viewHasWindow)
        return;
    m_viewHasWindow = hasWindow;
    emit viewHasWindowChanged(hasWindow);
}
