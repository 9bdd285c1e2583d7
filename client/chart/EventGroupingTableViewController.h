#pragma once

#include "chart/EventGroupingKind.h"
#include "chart/EventGroupingTableCellView.h"
#include "chart/EventGroupingTableViewController_DataObject.h"
#include "chart/GroupingListOf.h"

// The list of every event grouping (the history grouping picker's content).
class EventGroupingTableViewController
    : public GroupingListOf<EventGroupingKind, EventGroupingTableViewController_DataObject,
                            EventGroupingTableCellView>
{
    Q_OBJECT

public:
    explicit EventGroupingTableViewController(QObject *parent = nullptr);
    ~EventGroupingTableViewController() override;

    std::optional<CorvanEventGrouping> selectedEventGrouping() const { return selectedGroupingRecord(); }
    void showEventGroupingInsertPopover(QWidget *sender) { showGroupingInsertPopover(sender); }
    void showEventGroupingEditorPopover(QWidget *sender) { showGroupingEditorPopover(sender); }
    bool deleteSelectedEventGrouping() { return deleteSelectedGrouping(); }
    // Opens the per-language names of the row that holds the sender (a
    // row's localisation button) as a sheet on the sender's window.
    void showLocalizationPanel(QWidget *sender);

signals:
    void selectedEventGroupingChanged();

protected:
    void localizationButtonPressed(const std::shared_ptr<KRDataObject> &row, QWidget *sender) override;
    void announceSelectedGrouping() override { emit selectedEventGroupingChanged(); }
};
