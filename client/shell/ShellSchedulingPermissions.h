/*
 * Declares a view of the permission model that is narrowed to what the scheduling screens ask.
 */
#pragma once

#include "scheduling/SchedulingPermissions.h"
#include "scheduling/SchedulingPreferences.h"

#include <QPointer>

class KRPermissionsManager;

// The calendar (18) and reminders (19) rights of the permission model.
class ShellSchedulingPermissions : public SchedulingPermissions
{
    Q_OBJECT

public:
    explicit ShellSchedulingPermissions(KRPermissionsManager &permissions, QObject *parent = nullptr);

    bool canAccessOfficeCalendarView() const override;
    bool canAccessOfficeRemindersView() const override;
    bool hasSuperuserPermissions() const override;

private:
    // Does not own the model; it becomes null when the model is destroyed, and the rights are then
    // refused.
    QPointer<KRPermissionsManager> m_permissions;
};
