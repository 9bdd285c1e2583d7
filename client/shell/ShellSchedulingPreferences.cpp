/*
 * Forwards the scheduling screens' preferences to and from the preferences store, converting the
 * time interval between whole minutes and the store's decimal. The store is held weakly: once it
 * is gone the getters give fixed defaults or no value, and the setters do nothing. Changes reach
 * the screens through one signal, whichever of the store's two signals reported them.
 */
#include "shell/ShellSchedulingPreferences.h"

#include "shell/KRUserDefaultsManager.h"

ShellSchedulingPreferences::ShellSchedulingPreferences(KRUserDefaultsManager &preferences, QObject *parent)
    : m_preferences(&preferences)
{
    setParent(parent);
    // Both signals lead to the same one here, so a screen need not know which of them a preference
    // arrives by.
    for (auto signal :
         {&KRUserDefaultsManager::userPreferencesChanged, &KRUserDefaultsManager::floatDefaultsChanged})
        connect(&preferences, signal, this, &SchedulingPreferences::preferencesChanged);
}

int ShellSchedulingPreferences::scheduleTimeInterval() const
{
    // The conversion cuts off a fraction, so 7.5 would give 7; without a store the answer is 5.
    return m_preferences ? int(m_preferences->scheduleTimeInterval().toDouble()) : 5;
}

void ShellSchedulingPreferences::setScheduleTimeInterval(int minutes)
{
    if (m_preferences)
        m_preferences->setScheduleTimeInterval(Decimal(minutes));
}

bool ShellSchedulingPreferences::usesCustomScheduleColumnOrder() const
{
    return m_preferences && m_preferences->usesCustomScheduleColumnOrder();
}

bool ShellSchedulingPreferences::setUsesCustomScheduleColumnOrder(bool uses)
{
    // False as well when there is no store, as nothing was saved.
    return m_preferences && m_preferences->setUsesCustomScheduleColumnOrder(uses);
}

quint64 ShellSchedulingPreferences::calendarModePreference() const
{
    return m_preferences ? m_preferences->calendarModePreference() : 0;
}

void ShellSchedulingPreferences::setCalendarModePreference(quint64 mode)
{
    if (m_preferences)
        m_preferences->setCalendarModePreference(mode);
}

quint64 ShellSchedulingPreferences::calendarAuxiliaryModePreference() const
{
    return m_preferences ? m_preferences->calendarAuxiliaryModePreference() : 0;
}

void ShellSchedulingPreferences::setCalendarAuxiliaryModePreference(quint64 mode)
{
    if (m_preferences)
        m_preferences->setCalendarAuxiliaryModePreference(mode);
}

qint64 ShellSchedulingPreferences::selectedReminderBackgroundType() const
{
    return m_preferences ? m_preferences->selectedReminderBackgroundType() : 0;
}

void ShellSchedulingPreferences::setSelectedReminderBackgroundType(qint64 type)
{
    if (m_preferences)
        m_preferences->setSelectedReminderBackgroundType(type);
}

std::optional<CorvanStaff> ShellSchedulingPreferences::currentUserStaff() const
{
    return m_preferences ? m_preferences->currentUserStaff() : std::nullopt;
}
