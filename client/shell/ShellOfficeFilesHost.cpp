/*
 * Selects the person in the main window before switching to the patient info view, and does
 * nothing once the delegate is gone.
 */
#include "shell/ShellOfficeFilesHost.h"

#include "shell/CorvanAppDelegate.h"
#include "shell/MainToolbarController.h"

ShellOfficeFilesHost::ShellOfficeFilesHost(CorvanAppDelegate &delegate)
    : m_delegate(&delegate)
{ }

void ShellOfficeFilesHost::showPersonChart(const CorvanPerson &person)
{
    if (!m_delegate)
        return;
    m_delegate->updateMainViewPersonSelectionTo(person);
    if (MainToolbarController *main = m_delegate->toolbarController())
        main->showPatientInfoView();
}
