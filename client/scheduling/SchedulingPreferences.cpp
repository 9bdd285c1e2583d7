/*
 * Hands out the installed preferences object, or one kept in memory when none is installed.
 */
#include "scheduling/SchedulingPreferences.h"

#include "scheduling/InMemorySchedulingPreferences.h"

namespace {

SchedulingPreferences *installedSchedulingPreferences = nullptr;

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
    // No preferencesChanged is sent here, and existing connections stay with the object they were
    // made to.
    installedSchedulingPreferences = preferences;
}
