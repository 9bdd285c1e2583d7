/*
 * Shows a grouping list in a popover and mirrors the list's selection in the picker's own choice.
 * The constructor and the destructor both go through setPopoverViewController, which keeps the two
 * connections to the list in step with the installed content.
 */
#include "chart/EventGroupingPickerPopoverController.h"

#include "chart/EventGroupingTableViewController.h"
#include "chart/GroupingPickerSupport.h"

using namespace GroupingPickerSupport;

EventGroupingPickerPopoverController::EventGroupingPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    setPopoverViewController(newPickerList<EventGroupingTableViewController>(this));
}

EventGroupingPickerPopoverController::~EventGroupingPickerPopoverController()
{
    // Closing comes first, while the list is still installed; removing the content then drops the
    // connections to it.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

void EventGroupingPickerPopoverController::setPopoverViewController(MobileViewController *controller)
{
    // The old list's connections are cut before the content changes, so a replaced list can no
    // longer alter the choice.
    QObject::disconnect(m_binding);
    QObject::disconnect(m_doubleClick);
    KRPopoverController::setPopoverViewController(controller);
    tieToList(this, eventGroupingTableViewController(), m_binding, m_doubleClick,
              &EventGroupingTableViewController::selectedEventGroupingChanged,
              [this](EventGroupingTableViewController *list) {
                  setSelectedEventGrouping(list->selectedEventGrouping());
              });
}

EventGroupingTableViewController *
EventGroupingPickerPopoverController::eventGroupingTableViewController() const
{
    return qobject_cast<EventGroupingTableViewController *>(popoverViewController());
}

void EventGroupingPickerPopoverController::setSelectedEventGrouping(
    const std::optional<CorvanEventGrouping> &grouping)
{
    // Setting an equal grouping again is silent; listeners hear real changes only.
    if (m_selectedEventGrouping == grouping)
        return;
    m_selectedEventGrouping = grouping;
    emit selectedEventGroupingChanged();
}
