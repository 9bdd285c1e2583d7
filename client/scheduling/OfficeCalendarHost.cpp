#include "scheduling/OfficeCalendarHost.h"

namespace {

// Not owned: whoever installs a host must call setShared(nullptr) before destroying it, or
// shared() would return a dangling reference.
OfficeCalendarHost *installedOfficeCalendarHost = nullptr;

} // namespace

OfficeCalendarHost::~OfficeCalendarHost() = default;

OfficeCalendarHost &OfficeCalendarHost::shared()
{
    static OfficeCalendarHost defaultHost;
    return installedOfficeCalendarHost ? *installedOfficeCalendarHost : defaultHost;
}

void OfficeCalendarHost::setShared(OfficeCalendarHost *host)
{
    installedOfficeCalendarHost = host;
}
