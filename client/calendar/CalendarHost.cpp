/*
 * Keeps one process-wide host behind a plain pointer: shared() returns the installed one, or a
 * function-local default while none is set, so callers need no null check.
 */
#include "calendar/CalendarHost.h"

#include "text/LocalizedStrings.h"

namespace {

CalendarHost *installedCalendarHost = nullptr;

} // namespace

CalendarHost::~CalendarHost() = default;

QString CalendarHost::connectionStatusString() const
{
    return LocalizedStrings::sharedInstance()->textForKey(QStringLiteral("notConnectedLabel"));
}

CalendarHost &CalendarHost::shared()
{
    static CalendarHost defaultHost;
    return installedCalendarHost ? *installedCalendarHost : defaultHost;
}

void CalendarHost::setShared(CalendarHost *host)
{
    installedCalendarHost = host;
}
