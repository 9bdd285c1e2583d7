#pragma once

#include <QObject>

// The rights of the logged-in staff member that the scheduling screens
// check. The program installs an object that reads the permission model of
// the shell; until it does, nobody has any right, so nothing is changed on
// a guess.
class SchedulingPermissions : public QObject
{
    Q_OBJECT

public:
    ~SchedulingPermissions() override;

    // Right 18: the office calendar and its set-up.
    virtual bool canAccessOfficeCalendarView() const { return false; }
    // Right 19: the office's reminders.
    virtual bool canAccessOfficeRemindersView() const { return false; }
    // The superuser, who may also see other staff members' personal
    // reminders.
    virtual bool hasSuperuserPermissions() const { return false; }

    static SchedulingPermissions &shared();
    // Not owned; null puts the default (no right) back.
    static void setShared(SchedulingPermissions *permissions);

signals:
    void permissionsChanged();
};
