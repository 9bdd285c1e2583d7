/*
 * Keeps a list of observations under a mutex and runs the handlers that match a posted
 * notification. A post made on the application's thread, or while no application object exists,
 * delivers before it returns; from another thread it is handed over to the application's thread.
 * Delivery copies the matching entries while it holds the mutex and calls them after releasing it,
 * so handlers can come back into this object.
 */
#include "support/NotificationCenter.h"

#include "support/BlocksAdditions.h"

#include <QCoreApplication>
#include <QThread>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *observer, const QString &name, const QObject *object,
                                     Handler handler)
{
    if (!observer || !handler)
        return;
    std::lock_guard lock(m_mutex);
    m_observations.append(Observation {observer, name, object, std::move(handler)});
}

void NotificationCenter::removeObserver(QObject *observer)
{
    std::lock_guard lock(m_mutex);
    // Entries whose observer has been destroyed are dropped in the same pass, whichever observer
    // is being removed.
    m_observations.removeIf(
        [observer](const Observation &o) { return o.observer.isNull() || o.observer == observer; });
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    std::lock_guard lock(m_mutex);
    m_observations.removeIf([&](const Observation &o) {
        return o.observer.isNull() || (o.observer == observer && o.name == name);
    });
}

void NotificationCenter::post(const QString &name, QObject *object, const QVariantMap &userInfo)
{
    Notification notification {name, object, userInfo};
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        deliver(notification);
        return;
    }
    BlocksAdditions::performBlock(application->thread(),
                                  [this, notification = std::move(notification)] { deliver(notification); });
}

void NotificationCenter::deliver(const Notification &notification)
{
    QList<Observation> matching;
    {
        std::lock_guard lock(m_mutex);
        m_observations.removeIf([](const Observation &o) { return o.observer.isNull(); });
        for (const Observation &o : std::as_const(m_observations)) {
            if ((o.name.isEmpty() || o.name == notification.name)
                && (!o.object || o.object == notification.object.data()))
                matching.append(o);
        }
    }
    // Called without the lock, so that a handler may observe, remove or post.
    for (const Observation &o : std::as_const(matching)) {
        // A handler that ran earlier in this loop may have destroyed this observer; its QPointer
        // in the copied list is then null.
        if (!o.observer.isNull())
            o.handler(notification);
    }
}
