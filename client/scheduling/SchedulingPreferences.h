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
