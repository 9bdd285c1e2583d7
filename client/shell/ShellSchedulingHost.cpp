/*
 * Serves the scheduling screens from the application delegate and the current printout context;
 * once the delegate is destroyed there is no toolbar to add and no current person.
 */
#include "shell/ShellSchedulingHost.h"

#include "documents/MergeEnvironment.h"
#include "shell/AppointmentToolbarController.h"
#include "shell/CorvanAppDelegate.h"
#include "shell/PrintoutMergeContext.h"

ShellSchedulingHost::ShellSchedulingHost(CorvanAppDelegate &delegate)
    : m_delegate(&delegate)
{ }

void ShellSchedulingHost::addAppointmentPanelToolbar(AppointmentEditorPanelController &panel)
{
    if (m_delegate)
        new AppointmentToolbarController(panel, *m_delegate);
}

MergeEnvironment ShellSchedulingHost::mergeEnvironment() const
{
    // Fetched anew at each call, so a caller gets the context of that moment.
    return PrintoutMergeContext::current().environment;
}

std::optional<CorvanPerson> ShellSchedulingHost::currentPerson() const
{
    return m_delegate ? m_delegate->currentPerson() : std::nullopt;
}
