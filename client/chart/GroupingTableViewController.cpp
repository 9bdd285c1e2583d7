/*
 * Opens the localized-names panel for one media grouping, either from a widget inside a table row,
 * which is first mapped back to its row, or from a row given directly.
 */
#include "chart/GroupingTableViewController.h"

#include "chart/LocalizedGroupingNamePanelController.h"

GroupingTableViewController::GroupingTableViewController(QObject *parent)
    : GroupingListOf(parent)
{ }

GroupingTableViewController::~GroupingTableViewController() = default;

void GroupingTableViewController::showLocalizationPanel(QWidget *sender)
{
    localizationButtonPressed(dataObjectRepresentingTableRowViewOrSubview(sender), sender);
}

void GroupingTableViewController::localizationButtonPressed(const std::shared_ptr<KRDataObject> &row,
                                                            QWidget *sender)
{
    // A row without an id has no stored grouping to attach names to.
    if (!sender || !row || !row->rowID())
        return;
    auto *panel = KRWindowController::sharedInstance<LocalizedGroupingNamePanelController>();
    // The panel instance is shared, so it must get this row's grouping before the sheet opens.
    panel->localizedGroupingNameTableViewController()->setCurrentGrouping(cast(row)->grouping());
    panel->runModalSheetForWindow(sender->window());
}
