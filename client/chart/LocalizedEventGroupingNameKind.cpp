/*
 * Connects the event grouping names to the popover in which a grouping is chosen. Both functions
 * delegate to GroupingNameOwnerPicker, giving it the concrete popover type and the member function
 * to call.
 */
#include "chart/LocalizedEventGroupingNameKind.h"

#include "chart/EventGroupingPickerPopoverController.h"
#include "chart/EventGroupingTableViewController.h"
#include "chart/GroupingNameOwnerPicker.h"

KRPopoverController *LocalizedEventGroupingNameKind::makePicker(QObject *parent)
{
    return GroupingNameOwnerPicker::make<
        EventGroupingPickerPopoverController,
        &EventGroupingPickerPopoverController::eventGroupingTableViewController>(parent);
}

std::optional<CorvanEventGrouping>
LocalizedEventGroupingNameKind::pickedOwner(const KRPopoverController &picker)
{
    // The caller holds the picker as the base type, so the concrete type is named here and must
    // match the one makePicker builds.
    return GroupingNameOwnerPicker::picked<Owner, EventGroupingPickerPopoverController,
                                           &EventGroupingPickerPopoverController::selectedEventGrouping>(
        picker);
}
