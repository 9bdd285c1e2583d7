#include "chart/GroupingPickerPopoverController.h"

#include "chart/GroupingTableViewController.h"
#include "ui/ConnectionAware.h"

namespace {

// Installs a grouping list as the picker's content, without its add and
// localisation buttons.
template<class List> List *newPickerList()
{
    List *list = create<List>();
    list->setShowAddButton(false);
    list->setShowLocalizationButton(false);
    list->view()->resize(300, 340);
    return list;
}

} // namespace

EventGroupingPickerPopoverController::EventGroupingPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    EventGroupingTableViewController *list = newPickerList<EventGroupingTableViewController>();
    list->setParent(this);
    setPopoverViewController(list);
}

EventGroupingPickerPopoverController::~EventGroupingPickerPopoverController()
{
    closeWithReturnCode(Cancel);
    QObject::disconnect(m_binding);
    setPopoverViewController(nullptr);
}

void EventGroupingPickerPopoverController::setPopoverViewController(MobileViewController *controller)
{
    QObject::disconnect(m_binding);
    QObject::disconnect(m_doubleClick);
    KRPopoverController::setPopoverViewController(controller);
    EventGroupingTableViewController *list = eventGroupingTableViewController();
    if (!list)
        return;
    m_binding = connect(list, &EventGroupingTableViewController::selectedEventGroupingChanged, this,
                        [this, list] { setSelectedEventGrouping(list->selectedEventGrouping()); });
    m_doubleClick =
        connect(list, &KRTableViewController::controllerTableViewDoubleClicked, this,
                [this](KRTableViewController *sender) { controllerTableViewDoubleClicked(sender); });
    setSelectedEventGrouping(list->selectedEventGrouping());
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
    GroupingTableViewController *list = newPickerList<GroupingTableViewController>();
    list->setParent(this);
    setPopoverViewController(list);
}

GroupingPickerPopoverController::~GroupingPickerPopoverController()
{
    closeWithReturnCode(Cancel);
    QObject::disconnect(m_binding);
    setPopoverViewController(nullptr);
}

void GroupingPickerPopoverController::setPopoverViewController(MobileViewController *controller)
{
    QObject::disconnect(m_binding);
    QObject::disconnect(m_doubleClick);
    KRPopoverController::setPopoverViewController(controller);
    GroupingTableViewController *list = groupingTableViewController();
    if (!list)
        return;
    m_binding = connect(list, &GroupingTableViewController::selectedGroupingChanged, this,
                        [this, list] { setSelectedGrouping(list->selectedGrouping()); });
    m_doubleClick =
        connect(list, &KRTableViewController::controllerTableViewDoubleClicked, this,
                [this](KRTableViewController *sender) { controllerTableViewDoubleClicked(sender); });
    setSelectedGrouping(list->selectedGrouping());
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
