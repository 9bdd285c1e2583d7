/*
 * Ties a composer's two callbacks to the signals of one manager at a time. Each switch drops the
 * old connections before making new ones, so a signal never runs a callback twice.
 */
#include "messaging/EmailSenderManagerLink.h"
#include "messaging/KREmailSenderManager.h"

EmailSenderManagerLink::EmailSenderManagerLink(QObject *context, std::function<void()> settingsChanged,
                                               std::function<void()> permissionChanged)
    : m_context(context)
    , m_settingsChanged(std::move(settingsChanged))
    , m_permissionChanged(std::move(permissionChanged))
{ }

EmailSenderManagerLink::~EmailSenderManagerLink()
{
    disconnectAll();
}

KREmailSenderManager *EmailSenderManagerLink::manager() const
{
    // The QPointer turns null when the manager it points to is destroyed, and the shared instance
    // then takes over.
    return m_manager ? m_manager.data() : &KREmailSenderManager::sharedInstance();
}

void EmailSenderManagerLink::setManager(KREmailSenderManager *manager)
{
    m_manager = manager;
    follow();
}

void EmailSenderManagerLink::followOnce()
{
    // A filled list means follow has already run, so repeated calls add no second set of
    // connections.
    if (m_connections.isEmpty())
        follow();
}

void EmailSenderManagerLink::follow()
{
    disconnectAll();
    m_connections = {
        QObject::connect(manager(), &KREmailSenderManager::settingsChanged, m_context, m_settingsChanged),
        QObject::connect(manager(), &KREmailSenderManager::mailAutomationPrivacyPermissionChanged, m_context,
                         m_permissionChanged),
    };
}

void EmailSenderManagerLink::disconnectAll()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
}
