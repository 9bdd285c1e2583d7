/*
 * Connects the grouping names to the popover in which a grouping is chosen;
 * GroupingNameOwnerPicker does the building and reading for both functions.
 */
#include "chart/LocalizedGroupingNameKind.h"

#include "chart/GroupingNameOwnerPicker.h"
#include "chart/GroupingPickerPopoverController.h"
#include "chart/GroupingTableViewController.h"

KRPopoverController *LocalizedGroupingNameKind::makePicker(QObject *parent)
{
    return GroupingNameOwnerPicker::make<GroupingPickerPopoverController,
                                         &GroupingPickerPopoverController::groupingTableViewController>(
        parent);
}

std::optional<CorvanGrouping> LocalizedGroupingNameKind::pickedOwner(const KRPopoverController &picker)
{
    // Names the same popover type as makePicker; change the two together, or the choice is read
    // from the wrong type.
    return GroupingNameOwnerPicker::picked<Owner, GroupingPickerPopoverController,
                                           &GroupingPickerPopoverController::selectedGrouping>(picker);
}
