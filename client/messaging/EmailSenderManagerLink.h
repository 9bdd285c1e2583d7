#pragma once

#include "messaging/KREmailSenderManager.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <functional>

class QObject;

// The e-mail sender manager a composer follows: one set on it (a test's),
// else the shared one. The composer hears the manager's settings and its
// automation permission change until it follows another or goes.
class EmailSenderManagerLink
{
public:
    EmailSenderManagerLink(QObject *context, std::function<void()> settingsChanged,
                           std::function<void()> permissionChanged);
    ~EmailSenderManagerLink();
    EmailSenderManagerLink(const EmailSenderManagerLink &) = delete;
    EmailSenderManagerLink &operator=(const EmailSenderManagerLink &) = delete;

    KREmailSenderManager *manager() const;
    // The manager set on the composer; null while it follows the shared one.
    KREmailSenderManager *ownManager() const { return m_manager.data(); }
    // Follows this manager (null: the shared one).
    void setManager(KREmailSenderManager *manager);
    // Follows the current manager, once.
    void followOnce();

private:
    void follow();
    void disconnectAll();

    QObject *m_context;
    std::function<void()> m_settingsChanged;
    std::function<void()> m_permissionChanged;
    QPointer<KREmailSenderManager> m_manager;
    QList<QMetaObject::Connection> m_connections;
};
