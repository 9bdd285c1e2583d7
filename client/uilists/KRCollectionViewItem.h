#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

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
