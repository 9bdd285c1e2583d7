#include "shell/ShellInsuranceHost.h"

#include "shell/PrintoutMergeContext.h"
#include "shell/StaffEditorPanelController.h"

void ShellInsuranceHost::showStaffEditor(QWidget *window, const CorvanStaff &staff)
{
    auto *panel = KRWindowController::sharedInstance<StaffEditorPanelController>();
    panel->resetPanel();
    panel->setCurrentStaff(staff);
    panel->runSheetForWindow(window, [](int) {});
}

MergeEnvironment ShellInsuranceHost::mergeEnvironment() const
{
    return PrintoutMergeContext::current().environment;
}
