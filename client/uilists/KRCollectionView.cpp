/*
 * Keeps a vertical stack of item views in step with a list of content elements. A change of the
 * prototype or of the content throws every item away and makes new ones, and only then announces
 * the new best height, so listeners read finished state. The collection owns the items, and each
 * item owns its view.
 */
#include "uilists/KRCollectionView.h"

#include "uilists/DeleteKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

KRCollectionView::KRCollectionView(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch stays the last layout entry and takes up the spare height, which keeps the views
    // at the top.
    m_layout->addStretch(1);
    setFocusPolicy(Qt::StrongFocus);
}

KRCollectionView::~KRCollectionView()
{
    qDeleteAll(m_items);
}

void KRCollectionView::setItemPrototype(ItemPrototype prototype)
{
    m_prototype = std::move(prototype);
    m_prototypeHeight = 0.0;
    if (m_prototype) {
        // The prototype's own view gives the height of every item.
        KRCollectionViewItem *sample = m_prototype();
        // Measured once here from a throwaway item; without a prototype, a sample or a view the
        // height stays 0.
        if (sample && sample->view())
            m_prototypeHeight = sample->view()->height();
        delete sample;
    }
    rebuildItems();
    emit bestHeightChanged();
}

void KRCollectionView::setContent(const QVariantList &content)
{
    m_content = content;
    rebuildItems();
    emit bestHeightChanged();
}

double KRCollectionView::bestHeight() const
{
    // Counts elements, not items: 3 elements at a height of 24 give 72, even if the prototype made
    // no item for one of them.
    return m_prototypeHeight * double(m_content.size());
}

void KRCollectionView::rebuildItems()
{
    // Item pointers handed out earlier are invalid from here on.
    qDeleteAll(m_items);
    m_items.clear();
    if (!m_prototype)
        return;
    for (const QVariant &element : std::as_const(m_content)) {
        KRCollectionViewItem *item = m_prototype();
        // A skipped element leaves no gap, so the indexes of later items are then lower than those
        // of their elements.
        if (!item)
            continue;
        item->setRepresentedObject(element);
        if (QWidget *view = item->view()) {
            view->setParent(this);
            // The position just before the stretch: with two views in place the count is 3 and the
            // new view goes in at 2.
            m_layout->insertWidget(m_layout->count() - 1, view);
            view->show();
        }
        m_items.append(item);
    }
}

KRCollectionViewItem *KRCollectionView::itemAtIndex(qsizetype index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

KRCollectionViewItem *KRCollectionView::itemContainingView(const QWidget *view) const
{
    if (!view || m_content.isEmpty())
        return nullptr;
    for (KRCollectionViewItem *item : m_items) {
        QWidget *itemView = item->view();
        if (itemView && (itemView == view || view->parentWidget() == itemView))
            return item;
    }
    return nullptr;
}

qsizetype KRCollectionView::indexOfItem(const KRCollectionViewItem *item) const
{
    if (!item)
        return NotFound;
    // The cast only satisfies the list's element type; pointers are compared and the item is not
    // changed.
    const qsizetype index = m_items.indexOf(const_cast<KRCollectionViewItem *>(item));
    return index < 0 ? NotFound : index;
}

qsizetype KRCollectionView::indexOfItemContaingView(const QWidget *view) const
{
    return indexOfItem(itemContainingView(view));
}

void KRCollectionView::keyPressEvent(QKeyEvent *event)
{
    if (!isDeleteKey(event))
        return QWidget::keyPressEvent(event);
    event->accept();
    emit collectionViewDeleteKeyPressed(this);
}

void KRCollectionView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The second click does not change the selection.
        event->accept();
        emit collectionViewDoubleClicked(this);
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}
