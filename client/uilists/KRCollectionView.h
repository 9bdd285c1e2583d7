#pragma once

#include "uilists/KRCollectionViewItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <limits>

class QVBoxLayout;

// A collection that shows one item per element of its content, stacked
// from the top, each made by the item prototype. It reports the Delete key
// and double clicks instead of handling them, and gives the height that
// shows every item (bestHeight), which the contact detail editors follow so
// that they grow by one row per detail.
class KRCollectionView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double bestHeight READ bestHeight NOTIFY bestHeightChanged)

public:
    static constexpr qsizetype NotFound = std::numeric_limits<qint64>::max();

    using ItemPrototype = std::function<KRCollectionViewItem *()>;

    explicit KRCollectionView(QWidget *parent = nullptr);
    ~KRCollectionView() override;

    // Makes the items of new content; none makes no items.
    void setItemPrototype(ItemPrototype prototype);
    const QVariantList &content() const { return m_content; }
    void setContent(const QVariantList &content);

    // The height of the prototype item's view times the number of elements.
    double bestHeight() const;

    // The items, one per element of the content, in order.
    const QList<KRCollectionViewItem *> &items() const { return m_items; }
    KRCollectionViewItem *itemAtIndex(qsizetype index) const;
    // The item whose view is the view or holds it as a direct subview;
    // null when none does.
    KRCollectionViewItem *itemContainingView(const QWidget *view) const;
    // The index of that very item (not of an equal one); NotFound when absent.
    qsizetype indexOfItem(const KRCollectionViewItem *item) const;
    qsizetype indexOfItemContaingView(const QWidget *view) const;

signals:
    void bestHeightChanged();
    void collectionViewDeleteKeyPressed(KRCollectionView *collectionView);
    void collectionViewDoubleClicked(KRCollectionView *collectionView);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void rebuildItems();

    ItemPrototype m_prototype;
    QVariantList m_content;
    QList<KRCollectionViewItem *> m_items;
    QVBoxLayout *m_layout;
    double m_prototypeHeight = 0.0;
};
