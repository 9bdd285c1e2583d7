#pragma once

#include "ui/KRObjectControllerDelegate.h"
#include "ui/WeakDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Holds an editor's content object and tells its delegate which property of
// the content was edited, for every property someone watches through it.
// Installing new content is never reported as an edit.
class KRObjectController : public QObject
{
    Q_OBJECT

public:
    explicit KRObjectController(QObject *parent = nullptr);

    QObject *content() const { return m_content.data(); }
    // Observers keep watching the same key paths of the new content and
    // hear of the replacement; the delegate does not.
    void setContent(QObject *content);

    // Watches the content's property keyPath (a Q_PROPERTY with a NOTIFY
    // signal): onChange runs on each of its changes while observer lives,
    // and the delegate is told of each change once per registration of that
    // key path. False when the content has no such observable property.
    bool addObserver(QObject *observer, const QString &keyPath, std::function<void()> onChange);

    KRObjectControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(KRObjectControllerDelegate *delegate) { m_delegate.set(delegate); }
    bool ignoreChanges() const { return m_ignoreChanges; }
    void setIgnoreChanges(bool ignoreChanges) { m_ignoreChanges = ignoreChanges; }

private slots:
    void contentPropertyChanged();

private:
    struct Registration
    {
        QString keyPath;
        QPointer<QObject> observer;
        std::function<void()> onChange;
        int notifySignalIndex = -1;
    };
    int notifySignalIndex(const QString &keyPath) const;
    void connectContent();

    QPointer<QObject> m_content;
    QList<Registration> m_registrations;
    QList<QMetaObject::Connection> m_connections;
    WeakDelegate<KRObjectControllerDelegate> m_delegate;
    bool m_ignoreChanges = false;
};
