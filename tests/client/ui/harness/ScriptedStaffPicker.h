#pragma once

#include "InstalledHost.h"
#include "ui/UiHost.h"

#include <functional>

// The program's staff picker as the test answers it, for the lifetime of the
// object: pick runs where the picker would show (no pick: there is no
// picker, and screens offer no choice).
struct ScriptedStaffPicker : InstalledHost<UiHost>
{
    using Pick = std::function<void(QWidget *anchor, std::optional<qint64> selectedRowID,
                                    StaffPicking::Options options, StaffPicking::Chosen chosen)>;

    ScriptedStaffPicker() = default;
    explicit ScriptedStaffPicker(Pick pick)
        : pick(std::move(pick))
    { }
    bool canPickStaff() const override { return bool(pick); }
    void pickStaff(QWidget *anchor, std::optional<qint64> selectedRowID, StaffPicking::Options options,
                   StaffPicking::Chosen chosen) override
    {
        pick(anchor, selectedRowID, options, std::move(chosen));
    }

    Pick pick;
};
