#include "scheduling/SchedulingPreferences.h"

namespace {

SchedulingPreferences *installedSchedulingPreferences = nullptr;
SchedulingPermissions *installedSchedulingPermissions = nullptr;

} // namespace

SchedulingPreferences::~SchedulingPreferences()
{
    if (installedSchedulingPreferences == this)
        installedSchedulingPreferences = nullptr;
}

SchedulingPreferences &SchedulingPreferences::shared()
{
    if (installedSchedulingPreferences)
        return *installedSchedulingPreferences;
    static InMemorySchedulingPreferences inMemory;
    return inMemory;
}

void SchedulingPreferences::setShared(SchedulingPreferences *preferences)
{
    installedSchedulingPreferences = preferences;
}

void InMemorySchedulingPreferences::setScheduleTimeInterval(int minutes)
{
    m_interval = minutes;
    emit preferencesChanged();
}

bool InMemorySchedulingPreferences::setUsesCustomScheduleColumnOrder(bool uses)
{
    m_customOrder = uses;
    emit preferencesChanged();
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

SchedulingPermissions::~SchedulingPermissions()
{
    if (installedSchedulingPermissions == this)
        installedSchedulingPermissions = nullptr;
}

SchedulingPermissions &SchedulingPermissions::shared()
{
    if (installedSchedulingPermissions)
        return *installedSchedulingPermissions;
    static SchedulingPermissions none;
    return none;
}

void SchedulingPermissions::setShared(SchedulingPermissions *permissions)
{
    installedSchedulingPermissions = permissions;
}
