#pragma once

#include "records/CorvanStaff.h"

#include <QObject>

#include <optional>

// The preferences the scheduling screens read and write: the office's
// appointment step, the logged-in user's column order switch, calendar
// modes and reminder background, and the logged-in user's staff row. They
// belong to the preferences store of the shell, above this folder; the
// program installs an object that reaches it. Until it does (and in tests)
// an object of this folder keeps them in memory with their defaults. Main
// thread.
class SchedulingPreferences : public QObject
{
    Q_OBJECT

public:
    ~SchedulingPreferences() override;

    // The office's "scheduleTimeInterval" in minutes (5, 10 or 15): 5 when
    // missing.
    virtual int scheduleTimeInterval() const = 0;
    virtual void setScheduleTimeInterval(int minutes) = 0;
    // The user's own schedule column order instead of the office's.
    virtual bool usesCustomScheduleColumnOrder() const = 0;
    // False when it could not be stored.
    virtual bool setUsesCustomScheduleColumnOrder(bool uses) = 0;
    // The user's calendar views (main and auxiliary): 0 when missing.
    virtual quint64 calendarModePreference() const = 0;
    virtual void setCalendarModePreference(quint64 mode) = 0;
    virtual quint64 calendarAuxiliaryModePreference() const = 0;
    virtual void setCalendarAuxiliaryModePreference(quint64 mode) = 0;
    // The user's "SelectedReminderBackgroundTypeIdentifier": 0 when missing.
    virtual qint64 selectedReminderBackgroundType() const = 0;
    virtual void setSelectedReminderBackgroundType(qint64 type) = 0;
    // The logged-in user's staff row; none before it is known.
    virtual std::optional<CorvanStaff> currentUserStaff() const = 0;

    // The object of the process: the installed one, else the in-memory one.
    static SchedulingPreferences &shared();
    // Not owned; null puts the in-memory object back.
    static void setShared(SchedulingPreferences *preferences);

signals:
    // Some value may have changed (also from another workstation).
    void preferencesChanged();
};

// The preferences kept in memory, from their defaults; the staff row is
// whatever was set.
class InMemorySchedulingPreferences : public SchedulingPreferences
{
    Q_OBJECT

public:
    int scheduleTimeInterval() const override { return m_interval; }
    void setScheduleTimeInterval(int minutes) override;
    bool usesCustomScheduleColumnOrder() const override { return m_customOrder; }
    bool setUsesCustomScheduleColumnOrder(bool uses) override;
    quint64 calendarModePreference() const override { return m_mode; }
    void setCalendarModePreference(quint64 mode) override;
    quint64 calendarAuxiliaryModePreference() const override { return m_auxiliaryMode; }
    void setCalendarAuxiliaryModePreference(quint64 mode) override;
    qint64 selectedReminderBackgroundType() const override { return m_reminderBackground; }
    void setSelectedReminderBackgroundType(qint64 type) override;
    std::optional<CorvanStaff> currentUserStaff() const override { return m_staff; }
    void setCurrentUserStaff(const std::optional<CorvanStaff> &staff);

private:
    int m_interval = 5;
    bool m_customOrder = false;
    quint64 m_mode = 0;
    quint64 m_auxiliaryMode = 0;
    qint64 m_reminderBackground = 0;
    std::optional<CorvanStaff> m_staff;
};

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
