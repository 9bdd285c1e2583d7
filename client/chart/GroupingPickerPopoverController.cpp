/*
 * Fills a popover with a grouping list and mirrors that list's selection as the picker's own
 * choice.
 */
#include "chart/GroupingPickerPopoverController.h"

#include "chart/GroupingPickerSupport.h"
#include "chart/GroupingTableViewController.h"

using namespace GroupingPickerSupport;

GroupingPickerPopoverController::GroupingPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    setPopoverViewController(newPickerList<GroupingTableViewController>(this));
}

GroupingPickerPopoverController::~GroupingPickerPopoverController()
{
    // Closed as cancelled while the picker's members still exist; removing the content afterwards
    // cuts both connections to the list.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

void GroupingPickerPopoverController::setPopoverViewController(MobileViewController *controller)
{
    // Cut first, because tieToList returns early for content that isn't a grouping list and would
    // leave the old connections in place.
    QObject::disconnect(m_binding);
    QObject::disconnect(m_doubleClick);
    KRPopoverController::setPopoverViewController(controller);
    // Must follow the base call, which stores the content that groupingTableViewController()
    // reads. The new list's selection is also taken over at once.
    tieToList(this, groupingTableViewController(), m_binding, m_doubleClick,
              &GroupingTableViewController::selectedGroupingChanged,
              [this](GroupingTableViewController *list) { setSelectedGrouping(list->selectedGrouping()); });
}

GroupingTableViewController *GroupingPickerPopoverController::groupingTableViewController() const
{
    return qobject_cast<GroupingTableViewController *>(popoverViewController());
}

void GroupingPickerPopoverController::setSelectedGrouping(const std::optional<CorvanGrouping> &grouping)
{
    // Setting an equal choice emits nothing, so listeners hear only real changes.
    if (m_selectedGrouping == grouping)
        return;
    m_selectedGrouping = grouping;
    emit selectedGroupingChanged();
}
