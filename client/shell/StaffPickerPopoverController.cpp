/*
 * Hosts a staff picker in a popover and carries the selection both ways: in by row ID, out as a
 * staff record.
 */
#include "shell/StaffPickerPopoverController.h"

#include "shell/StaffListTableViewController.h"
#include "shell/StaffPickerViewController.h"

StaffPickerPopoverController::StaffPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_picker = create<StaffPickerViewController>(this);
    m_picker->staffListTableViewController()->setShowAddButton(false);
    setPopoverViewController(m_picker);
}

StaffPickerPopoverController::~StaffPickerPopoverController()
{
    // Detaches the picker while this object is still whole, before the base class destructor runs.
    setPopoverViewController(nullptr);
}

std::optional<CorvanStaff> StaffPickerPopoverController::selectedStaff() const
{
    return m_picker->selectedStaff();
}

void StaffPickerPopoverController::selectItemWithRowID(std::optional<qint64> rowID)
{
    m_picker->staffListTableViewController()->selectStaffWithRowID(rowID);
}
