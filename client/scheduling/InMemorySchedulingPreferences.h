/*
 * Holds the scheduling preferences in plain members, so they last as long as the object and
 * nothing is written elsewhere. Getters return the member as it stands; the setters, in the source
 * file, announce every call through one common signal that does not say which preference was set.
 */
#pragma once

#include "records/CorvanStaff.h"
#include "scheduling/SchedulingPreferences.h"

#include <optional>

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
    // Not an override: the staff row can be set only through this concrete type, while readers get
    // it through the base interface.
    void setCurrentUserStaff(const std::optional<CorvanStaff> &staff);

private:
    int m_interval = 5;
    bool m_customOrder = false;
    quint64 m_mode = 0;
    quint64 m_auxiliaryMode = 0;
    qint64 m_reminderBackground = 0;
    std::optional<CorvanStaff> m_staff;
};
