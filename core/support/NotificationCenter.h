#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <mutex>

// One posted notification: its name, the object that posted it (may be null)
// and details.
struct Notification
{
    QString name;
    QPointer<QObject> object;
    QVariantMap userInfo;
};

// Named notifications for observers that do not know the poster, delivered on
// the main thread. A post on the main thread reaches every observer before it
// returns; a post from another thread is queued to the main thread without
// waiting. Observers are held weakly: a destroyed observer hears nothing more.
class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // Calls `handler` for every notification named `name` (any name when
    // empty) posted by `object` (any poster when null) until `observer` is
    // destroyed or removed.
    void addObserver(QObject *observer, const QString &name, const QObject *object, Handler handler);
    // Removes every observation of the observer, or only those of one name.
    void removeObserver(QObject *observer);
    void removeObserver(QObject *observer, const QString &name);

    void post(const QString &name, QObject *object = nullptr, const QVariantMap &userInfo = {});

private:
    struct Observation
    {
        QPointer<QObject> observer;
        QString name;
        const QObject *object = nullptr;
        Handler handler;
    };

    void deliver(const Notification &notification);

    std::mutex m_mutex;
    QList<Observation> m_observations;
};
