#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <limits>

class QVBoxLayout;

// One item of a KRCollectionView: an object that owns the view showing one
// element of the collection's content, and knows whether the pointer is
// over that view.
class KRCollectionViewItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasMouseOver READ hasMouseOver WRITE setHasMouseOver NOTIFY hasMouseOverChanged)

public:
    explicit KRCollectionViewItem(QObject *parent = nullptr);
    ~KRCollectionViewItem() override;

    QWidget *view() const { return m_view.data(); }
    // Takes the view (owned by the item from now on) and follows the
    // pointer over it.
    void setView(QWidget *view);
    // The element of the content the item shows.
    const QVariant &representedObject() const { return m_representedObject; }
    void setRepresentedObject(const QVariant &object) { m_representedObject = object; }

    bool hasMouseOver() const { return m_hasMouseOver; }
    void setHasMouseOver(bool hasMouseOver);

    QObject *delegate() const { return m_delegate.data(); }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }

signals:
    void hasMouseOverChanged(bool hasMouseOver);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_view;
    QVariant m_representedObject;
    QPointer<QObject> m_delegate;
    bool m_hasMouseOver = false;
};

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
