#include "chart/GroupingPickerPopoverController.h"

#include "chart/EventGroupingTableViewController.h"
#include "chart/GroupingTableViewController.h"
#include "ui/ConnectionAware.h"

namespace {

// A new grouping list for a picker, without its add and localisation
// buttons, owned by the picker.
template<class List> List *newPickerList(QObject *picker)
{
    List *list = create<List>();
    list->setParent(picker);
    list->setShowAddButton(false);
    list->setShowLocalizationButton(false);
    list->view()->resize(300, 340);
    return list;
}

// What both pickers do when their content changes: the old content's ties
// go; a grouping list as content ties the picker's choice to the list's
// selection, and a double click in it accepts. list is the content as a
// grouping list (null for other content); choose stores a choice.
template<class List, class Choose>
void tieToList(KRPopoverController *picker, List *list, QMetaObject::Connection &selection,
               QMetaObject::Connection &doubleClick, void (List::*selectionChanged)(), Choose choose)
{
    if (!list)
        return;
    selection = QObject::connect(list, selectionChanged, picker, [list, choose] { choose(list); });
    doubleClick = QObject::connect(
        list, &KRTableViewController::controllerTableViewDoubleClicked, picker,
        [picker](KRTableViewController *sender) { picker->controllerTableViewDoubleClicked(sender); });
    choose(list);
}

} // namespace

EventGroupingPickerPopoverController::EventGroupingPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    setPopoverViewController(newPickerList<EventGroupingTableViewController>(this));
}

EventGroupingPickerPopoverController::~EventGroupingPickerPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

void EventGroupingPickerPopoverController::setPopoverViewController(MobileViewController *controller)
{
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
    if (m_selectedEventGrouping == grouping)
        return;
    m_selectedEventGrouping = grouping;
    emit selectedEventGroupingChanged();
}

GroupingPickerPopoverController::GroupingPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    setPopoverViewController(newPickerList<GroupingTableViewController>(this));
}

GroupingPickerPopoverController::~GroupingPickerPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

void GroupingPickerPopoverController::setPopoverViewController(MobileViewController *controller)
{
    QObject::disconnect(m_binding);
    QObject::disconnect(m_doubleClick);
    KRPopoverController::setPopoverViewController(controller);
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
    if (m_selectedGrouping == grouping)
        return;
    m_selectedGrouping = grouping;
    emit selectedGroupingChanged();
}
