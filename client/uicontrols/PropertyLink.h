#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

// One observable property of another object, read and written by name: the
// few generic bindings of the screens (a pop-up's selected tag and null-item
// title, a date button's date) are made of it. The name is a Q_PROPERTY of
// the object, watched through its NOTIFY signal when it has one, or, on the
// text catalogue, the key of one of its texts, which changes with the
// catalogue's language. The link reads null once the object is gone.
class PropertyLink : public QObject
{
    Q_OBJECT

public:
    PropertyLink(QObject *object, const QByteArray &propertyName, QObject *parent = nullptr);

    QObject *object() const { return m_object.data(); }
    const QByteArray &propertyName() const { return m_propertyName; }
    // The object is there and has such a property or text.
    bool isValid() const;
    // Whether the property can be written (a text of the catalogue cannot).
    bool isWritable() const;

    QVariant value() const;
    // False when the property cannot be written or the object is gone.
    bool setValue(const QVariant &value) const;

signals:
    // The property's value may have changed (its NOTIFY signal fired).
    void valueChanged();

private slots:
    void objectPropertyChanged();

private:
    QPointer<QObject> m_object;
    QByteArray m_propertyName;
    int m_propertyIndex = -1;
    // The catalogue text the name stands for, when it is no property.
    int m_text = -1;
};

// The named links of an object, as screens bind and unbind them ("bind the
// pop-up's selectedTag to the editor's referrerID"). Each binding is a
// PropertyLink owned by the bound object; one name holds at most one link.
namespace Bindings {

// Binds target's named binding to object's property, replacing an earlier
// binding of that name. With a target property, the target's property takes
// the linked value now and after every change of it. Returns the link, or
// null (and binds nothing) when either object is missing.
PropertyLink *bind(QObject *target, const QString &binding, QObject *object, const QByteArray &propertyName,
                   const char *targetProperty = nullptr);
// The link of that name, or null when the target has none.
PropertyLink *binding(const QObject *target, const QString &binding);
// Removes the binding; false when there was none.
bool unbind(QObject *target, const QString &binding);

} // namespace Bindings
