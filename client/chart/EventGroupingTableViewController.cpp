/*
 * Adds to the shared grouping list the step that opens a row's per-language names, either from a
 * button inside the row or through the base class's hook.
 */
#include "chart/EventGroupingTableViewController.h"

#include "chart/LocalizedEventGroupingNamePanelController.h"

EventGroupingTableViewController::EventGroupingTableViewController(QObject *parent)
    : GroupingListOf(parent)
{ }

EventGroupingTableViewController::~EventGroupingTableViewController() = default;

void EventGroupingTableViewController::showLocalizationPanel(QWidget *sender)
{
    localizationButtonPressed(dataObjectRepresentingTableRowViewOrSubview(sender), sender);
}

void EventGroupingTableViewController::localizationButtonPressed(const std::shared_ptr<KRDataObject> &row,
                                                                 QWidget *sender)
{
    // A row without a row ID is not stored yet, so it has no grouping whose names could be edited.
    if (!sender || !row || !row->rowID())
        return;
    auto *panel = KRWindowController::sharedInstance<LocalizedEventGroupingNamePanelController>();
    // The panel is a shared instance that may still hold another grouping, so the row's grouping
    // is set before the sheet runs.
    panel->localizedEventGroupingNameTableViewController()->setCurrentEventGrouping(
        cast(row)->eventGrouping());
    panel->runModalSheetForWindow(sender->window());
}
