#pragma once

#include "ui/UiHost.h"

class StaffPickerPopoverController;

class ShellUiHost : public UiHost
{
public:
    bool canAccessPatientCharts() const override;
    bool canPickStaff() const override { return true; }
    // One staff picker popover for the program.
    void pickStaff(QWidget *anchor, std::optional<qint64> selectedRowID, StaffPicking::Options options,
                   StaffPicking::Chosen chosen) override;
    // That popover once shown; null before.
    static StaffPickerPopoverController *staffPickerPopoverController();
    KRViewController *makeLanguagePicker() override;
};
