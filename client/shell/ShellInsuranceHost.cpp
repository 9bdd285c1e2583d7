/*
 * Opens the staff editor as a sheet for the insurance screens, supplies their merge environment
 * and starts the main toolbar's customization palette. The editor sits in one shared panel, so
 * each opening resets it and loads the given staff member before a field gets the focus. The
 * delegate is held by reference and has to outlive this host.
 */
#include "shell/ShellInsuranceHost.h"

#include "shell/CorvanAppDelegate.h"
#include "shell/CustomizableToolbar.h"
#include "shell/MainToolbarController.h"
#include "shell/PrintoutMergeContext.h"
#include "shell/StaffEditorPanelController.h"
#include "shell/StaffEditorViewController.h"

ShellInsuranceHost::ShellInsuranceHost(CorvanAppDelegate &delegate)
    : m_delegate(delegate)
{ }

void ShellInsuranceHost::showStaffEditor(QWidget *window, const CorvanStaff &staff, StaffValue value)
{
    auto *panel = KRWindowController::sharedInstance<StaffEditorPanelController>();
    panel->resetPanel();
    panel->setCurrentStaff(staff);
    panel->runSheetForWindow(window, [](int) {});
    StaffEditorViewController *editor = panel->staffEditorViewController();
    // A request with StaffValue::Npi, for instance, puts the focus in the Npi field; None asks for
    // no particular field.
    switch (value) {
    case StaffValue::None:
        break;
    case StaffValue::SocialSecurityNumber:
        editor->focusField(StaffEditorViewController::SocialSecurityNumber);
        break;
    case StaffValue::EINumber:
        editor->focusField(StaffEditorViewController::EINumber);
        break;
    case StaffValue::Npi:
        editor->focusField(StaffEditorViewController::Npi);
        break;
    }
}

MergeEnvironment ShellInsuranceHost::mergeEnvironment() const
{
    return PrintoutMergeContext::current().environment;
}

void ShellInsuranceHost::customizeToolbar(QObject *sender)
{
    // The controller and its toolbar can each be null, and the request is then dropped.
    if (MainToolbarController *toolbar = m_delegate.toolbarController(); toolbar && toolbar->toolbar())
        toolbar->toolbar()->runCustomizationPalette(sender);
}
