/*
 * Turns the NOTIFY signals of the content into callbacks for observers and reports to the
 * delegate. Each registration keeps its key path and the signal index found for it in the current
 * content. setContent looks the indexes up again and connectContent rebuilds the connections from
 * them. The signals all arrive in one slot, which finds the registrations concerned by index.
 */
#include "ui/KRObjectController.h"

#include <QLoggingCategory>
#include <QMetaProperty>
#include <QSet>

Q_LOGGING_CATEGORY(lcObjectController, "corvan.ui.objectcontroller")

KRObjectController::KRObjectController(QObject *parent)
    : QObject(parent)
{ }

void KRObjectController::setContent(QObject *content)
{
    // The earlier value is put back at the end, not false, so a caller that was already ignoring
    // changes goes on doing so.
    const bool ignored = m_ignoreChanges;
    m_ignoreChanges = true;
    m_content = content;
    // An index is valid only for the class it was looked up in, so this must come before
    // connectContent. A key path the new content cannot serve gets -1 and stays registered for
    // later content.
    for (Registration &registration : m_registrations)
        registration.notifySignalIndex = notifySignalIndex(registration.keyPath);
    connectContent();
    for (const Registration &registration : std::as_const(m_registrations))
        if (registration.observer && registration.onChange)
            registration.onChange();
    m_ignoreChanges = ignored;
}

bool KRObjectController::addObserver(QObject *observer, const QString &keyPath,
                                     std::function<void()> onChange)
{
    qCDebug(lcObjectController) << "Someone is observing:" << keyPath;
    const int index = notifySignalIndex(keyPath);
    // Without content the key path cannot be checked: it is accepted with index -1 and looked up
    // by setContent.
    if (m_content && index < 0)
        return false;
    m_registrations.append({keyPath, observer, std::move(onChange), index});
    connectContent();
    return true;
}

int KRObjectController::notifySignalIndex(const QString &keyPath) const
{
    if (!m_content)
        return -1;
    const QMetaObject *meta = m_content->metaObject();
    const int property = meta->indexOfProperty(keyPath.toLatin1().constData());
    if (property < 0 || !meta->property(property).hasNotifySignal())
        return -1;
    return meta->property(property).notifySignalIndex();
}

void KRObjectController::connectContent()
{
    // Starting from no connections keeps one per signal, however many observers are added.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (!m_content)
        return;
    // One connection per notify signal; the slot reports every registration
    // behind it.
    QSet<int> signalIndexes;
    for (const Registration &registration : std::as_const(m_registrations))
        if (registration.notifySignalIndex >= 0)
            signalIndexes.insert(registration.notifySignalIndex);
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("contentPropertyChanged()"));
    for (int index : std::as_const(signalIndexes))
        m_connections.append(connect(m_content, m_content->metaObject()->method(index), this, slot));
}

void KRObjectController::contentPropertyChanged()
{
    if (sender() != m_content)
        return;
    const int index = senderSignalIndex();
    // Copied: a handler may register further observers.
    const QList<Registration> registrations = m_registrations;
    for (const Registration &registration : registrations) {
        // Properties that share a NOTIFY signal have the same index, so one emission reports every
        // registration of each of them.
        if (registration.notifySignalIndex != index)
            continue;
        if (registration.observer && registration.onChange)
            registration.onChange();
        if (!m_ignoreChanges)
            if (KRObjectControllerDelegate *delegate = m_delegate.get())
                delegate->objectControllerKeyPathDidChange(this, registration.keyPath);
    }
}
