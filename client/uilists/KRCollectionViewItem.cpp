/*
 * Owns one view and turns its enter and leave events into a hover flag that signals only real
 * changes.
 */
#include "uilists/KRCollectionViewItem.h"

#include <QEvent>

KRCollectionViewItem::KRCollectionViewItem(QObject *parent)
    : QObject(parent)
{ }

KRCollectionViewItem::~KRCollectionViewItem()
{
    // The view may already be gone with its parent widget; the guarded pointer is then null and
    // the delete does nothing.
    delete m_view.data();
}

void KRCollectionViewItem::setView(QWidget *view)
{
    if (m_view == view)
        return;
    if (m_view) {
        m_view->removeEventFilter(this);
        delete m_view.data();
    }
    m_view = view;
    if (view) {
        view->setAttribute(Qt::WA_Hover, true);
        view->installEventFilter(this);
    }
    // The flag described the old view, so it starts again from false.
    setHasMouseOver(false);
}

void KRCollectionViewItem::setHasMouseOver(bool hasMouseOver)
{
    if (hasMouseOver == m_hasMouseOver)
        return;
    m_hasMouseOver = hasMouseOver;
    emit hasMouseOverChanged(hasMouseOver);
}

bool KRCollectionViewItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Enter)
            setHasMouseOver(true);
        else if (event->type() == QEvent::Leave)
            setHasMouseOver(false);
    }
    return QObject::eventFilter(watched, event);
}
