#include "shell/ShellUiHost.h"

#include "shell/KRPermissionsManager.h"
#include "shell/LanguageListTableViewController.h"
#include "shell/LanguagePickerViewController.h"
#include "shell/StaffPickerPopoverController.h"
#include "shell/StaffPickerViewController.h"

bool ShellUiHost::canAccessPatientCharts() const
{
    return KRPermissionsManager::sharedInstance()->canAccessPatientCharts();
}

namespace {
QPointer<StaffPickerPopoverController> sharedStaffPickerPopover;
}

StaffPickerPopoverController *ShellUiHost::staffPickerPopoverController()
{
    return sharedStaffPickerPopover;
}

void ShellUiHost::pickStaff(QWidget *anchor, std::optional<qint64> selectedRowID,
                            StaffPicking::Options options, StaffPicking::Chosen chosen)
{
    if (!sharedStaffPickerPopover)
        sharedStaffPickerPopover = new StaffPickerPopoverController;
    const QPointer<StaffPickerPopoverController> popover = sharedStaffPickerPopover;
    // The one popover serves every caller: each call sets every setting.
    StaffPickerViewController *picker = popover->staffPickerViewController();
    picker->setShowOnlyActiveStaff(options.onlyActiveStaff);
    picker->setShowOnlyDoctors(options.onlyDoctors);
    picker->setCanSelectNilValue(options.canSelectNilValue);
    picker->setCanCancelValue(options.canCancelValue);
    popover->selectItemWithRowID(selectedRowID);
    auto done = [chosen, popover](int code) {
        if (code != 0 && popover)
            chosen(popover->selectedStaff());
    };
    if (options.rect.isEmpty())
        popover->popInAttachedToCenterOfView(anchor, done);
    else
        popover->popInAttachedRelativeToRect(options.rect, anchor, done);
}

KRViewController *ShellUiHost::makeLanguagePicker()
{
    // The screens' pickers choose the language of a name or a file, which
    // may be any; the program's own language has a picker of its own.
    auto *picker = create<LanguagePickerViewController>();
    picker->languageListTableViewController()->setOffersEveryLanguage(true);
    return picker;
}
