/*
 * Passes the scheduling screens' rights on from the permission model, and repeats its change
 * signal as its own so that they can ask again.
 */
#include "shell/ShellSchedulingPermissions.h"

#include "shell/KRPermissionsManager.h"

ShellSchedulingPermissions::ShellSchedulingPermissions(KRPermissionsManager &permissions, QObject *parent)
    : m_permissions(&permissions)
{
    setParent(parent);
    connect(&permissions, &KRPermissionsManager::permissionsChanged, this,
            &SchedulingPermissions::permissionsChanged);
}

bool ShellSchedulingPermissions::canAccessOfficeCalendarView() const
{
    // With the model gone the right is refused, as in the two methods below.
    return m_permissions && m_permissions->canAccessOfficeCalendarView();
}

bool ShellSchedulingPermissions::canAccessOfficeRemindersView() const
{
    return m_permissions && m_permissions->canAccessOfficeRemindersView();
}

bool ShellSchedulingPermissions::hasSuperuserPermissions() const
{
    return m_permissions && m_permissions->hasSuperuserPermissions();
}
