/*
 * Each setter stores its value before emitting preferencesChanged, so a slot that reads the
 * preference back gets the new one. There is no comparison with the old value: setting the same
 * one again emits too.
 */
#include "scheduling/InMemorySchedulingPreferences.h"

void InMemorySchedulingPreferences::setScheduleTimeInterval(int minutes)
{
    m_interval = minutes;
    emit preferencesChanged();
}

bool InMemorySchedulingPreferences::setUsesCustomScheduleColumnOrder(bool uses)
{
    m_customOrder = uses;
    emit preferencesChanged();
    // Storing in a member cannot be refused, so the result is true for either value.
    return true;
}

void InMemorySchedulingPreferences::setCalendarModePreference(quint64 mode)
{
    m_mode = mode;
    emit preferencesChanged();
}

void InMemorySchedulingPreferences::setCalendarAuxiliaryModePreference(quint64 mode)
{
    m_auxiliaryMode = mode;
    emit preferencesChanged();
}

void InMemorySchedulingPreferences::setSelectedReminderBackgroundType(qint64 type)
{
    m_reminderBackground = type;
    emit preferencesChanged();
}

void InMemorySchedulingPreferences::setCurrentUserStaff(const std::optional<CorvanStaff> &staff)
{
    m_staff = staff;
    emit preferencesChanged();
}
