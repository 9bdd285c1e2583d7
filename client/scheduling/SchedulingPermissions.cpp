/*
 * Hands out the installed permissions object, or a default that grants nothing.
 */
#include "scheduling/SchedulingPermissions.h"

namespace {

SchedulingPermissions *installedSchedulingPermissions = nullptr;

} // namespace

SchedulingPermissions::~SchedulingPermissions()
{
    // The comparison keeps an older object's end from removing a newer one installed since.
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
