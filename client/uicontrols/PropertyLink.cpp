/*
 * Links one object's property, or one catalogue text, to listeners by name. The constructor
 * resolves the name once to an index; value and setValue use that index, and a change signal of
 * the object comes out as valueChanged. The Bindings functions keep such links as named direct
 * children of the target, so the target's destruction removes them too.
 */
#include "uicontrols/PropertyLink.h"

#include "text/LocalizedStrings.h"

#include <QMetaMethod>
#include <QMetaProperty>

PropertyLink::PropertyLink(QObject *object, const QByteArray &propertyName, QObject *parent)
    : QObject(parent)
    , m_object(object)
    , m_propertyName(propertyName)
{
    if (object == nullptr)
        return;
    // A property wins over a catalogue text of the same name. A name that matches neither leaves
    // both indexes at -1, and the link stays invalid.
    const QMetaObject *meta = object->metaObject();
    m_propertyIndex = meta->indexOfProperty(propertyName.constData());
    if (m_propertyIndex >= 0) {
        const QMetaProperty property = meta->property(m_propertyIndex);
        if (property.hasNotifySignal()) {
            // The slot is looked up by its text, so renaming objectPropertyChanged must change
            // this string as well. It takes no arguments and so fits a NOTIFY signal with any
            // parameters.
            const QMetaMethod slot =
                metaObject()->method(metaObject()->indexOfSlot("objectPropertyChanged()"));
            connect(object, property.notifySignal(), this, slot);
        }
        return;
    }
    // Every text of the catalogue follows its language.
    if (auto *strings = qobject_cast<LocalizedStrings *>(object); strings != nullptr) {
        if (const std::optional<LocalizedText> text =
                LocalizedStrings::textOfKey(QString::fromUtf8(propertyName))) {
            m_text = int(*text);
            connect(strings, &LocalizedStrings::currentLanguageCodeChanged, this,
                    &PropertyLink::objectPropertyChanged);
        }
    }
}

bool PropertyLink::isValid() const
{
    return !m_object.isNull() && (m_propertyIndex >= 0 || m_text >= 0);
}

bool PropertyLink::isWritable() const
{
    return !m_object.isNull() && m_propertyIndex >= 0
           && m_object->metaObject()->property(m_propertyIndex).isWritable();
}

QVariant PropertyLink::value() const
{
    if (m_object.isNull())
        return {};
    if (m_propertyIndex >= 0)
        return m_object->metaObject()->property(m_propertyIndex).read(m_object.data());
    // The static cast holds because m_text is set only after the object was found to be a
    // LocalizedStrings. Zero is a valid text, hence -1 for none.
    if (m_text >= 0)
        return static_cast<const LocalizedStrings *>(m_object.data())->text(LocalizedText(m_text));
    return {};
}

bool PropertyLink::setValue(const QVariant &value) const
{
    if (!isWritable())
        return false;
    return m_object->metaObject()->property(m_propertyIndex).write(m_object.data(), value);
}

void PropertyLink::objectPropertyChanged()
{
    emit valueChanged();
}

namespace Bindings {

namespace {

QString linkName(const QString &binding)
{
    // The prefix keeps links apart from the target's other named children: "date" is stored as
    // "binding:date".
    return QStringLiteral("binding:") + binding;
}

} // namespace

PropertyLink *bind(QObject *target, const QString &name, QObject *object, const QByteArray &propertyName,
                   const char *targetProperty)
{
    if (target == nullptr || object == nullptr)
        return nullptr;
    // The old link must go first, or two children would carry the same name.
    unbind(target, name);
    auto *link = new PropertyLink(object, propertyName, target);
    link->setObjectName(linkName(name));
    if (targetProperty != nullptr) {
        const QByteArray property(targetProperty);
        const auto push = [target, link, property] {
            target->setProperty(property.constData(), link->value());
        };
        // With the target as context, the connection ends when the target is destroyed.
        QObject::connect(link, &PropertyLink::valueChanged, target, push);
        push();
    }
    return link;
}

PropertyLink *binding(const QObject *target, const QString &name)
{
    if (target == nullptr)
        return nullptr;
    return target->findChild<PropertyLink *>(linkName(name), Qt::FindDirectChildrenOnly);
}

bool unbind(QObject *target, const QString &name)
{
    PropertyLink *link = binding(target, name);
    if (link == nullptr)
        return false;
    // Silent and gone from the name at once; deleted later, since the call
    // may come from a slot of the link's own signal.
    link->setObjectName(QString());
    // Cuts the link's listeners, then the object's signals to it, so nothing more is pushed to the
    // target before the deferred deletion.
    link->disconnect();
    if (QObject *object = link->object(); object != nullptr)
        QObject::disconnect(object, nullptr, link, nullptr);
    link->deleteLater();
    return true;
}

} // namespace Bindings
