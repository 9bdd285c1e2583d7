/*
 * Implements the two kinds of grouping names on top of the data layer, the host and the picker
 * popovers. Row operations go straight to CorvanQueries and hand its result and error back
 * unchanged. The picker functions work as a pair: makePicker returns a concrete popover as its
 * base type, and pickedOwner casts it back to read the selection. Nothing is stored here between
 * calls.
 */
#include "chart/LocalizedGroupingNameKinds.h"

#include "access/CorvanQueries.h"
#include "chart/ChartHost.h"
#include "chart/EventGroupingTableViewController.h"
#include "chart/GroupingPickerPopoverController.h"
#include "chart/GroupingTableViewController.h"

// Translation switch.

namespace GroupingNameTranslation {
// Asks the host each time instead of remembering the answer, so both kinds follow whatever the
// host reports at that moment.
bool officeAllowsTranslation()
{
    return ChartHost::shared().officeAllowsGroupingNameTranslation();
}
} // namespace GroupingNameTranslation

// Kinds.

QDTypedQuery<CorvanLocalizedEventGroupingNameResult>
LocalizedEventGroupingNameKind::namesQuery(CorvanQueries &queries, qint32 ownerID)
{
    return queries.typedLocalizedEventGroupingNameRowsWithEventGroupingID(ownerID);
}
std::optional<CorvanLocalizedEventGroupingName>
LocalizedEventGroupingNameKind::insert(CorvanQueries &queries, const Name &name, QDError *error)
{
    return queries.insertRowForLocalizedEventGroupingName(name, error);
}
// Takes the record as it was and as it should become; the order matters, and since both have the
// same type the compiler will not notice a swap.
std::optional<CorvanLocalizedEventGroupingName> LocalizedEventGroupingNameKind::update(CorvanQueries &queries,
                                                                                       const Name &old,
                                                                                       const Name &changed,
                                                                                       QDError *error)
{
    return queries.updateExistingLocalizedEventGroupingName(old, changed, error);
}
// A delete has no record to give back, so the outcome is a bool, where insert and update return an
// optional record.
bool LocalizedEventGroupingNameKind::deleteRow(CorvanQueries &queries, const Name &name, QDError *error)
{
    return queries.deleteRowForLocalizedEventGroupingName(name, error);
}
KRPopoverController *LocalizedEventGroupingNameKind::makePicker(QObject *parent)
{
    // Created with the given parent, which deletes it under Qt's ownership rules; with a null
    // parent the caller has to delete it.
    auto *picker = new EventGroupingPickerPopoverController(parent);
    // The popover may return no list; the picker is then returned without these settings.
    if (EventGroupingTableViewController *list = picker->eventGroupingTableViewController()) {
        // Here the list serves to choose a grouping, so its own localization button and text are
        // turned off.
        list->setShowLocalizationButton(false);
        list->setShowLocalizationString(false);
    }
    return picker;
}
std::optional<CorvanEventGrouping>
LocalizedEventGroupingNameKind::pickedOwner(const KRPopoverController &picker)
{
    // The cast gives null when the picker is of another type, and the result is then the same
    // nullopt as for no owner.
    const auto *groupings = qobject_cast<const EventGroupingPickerPopoverController *>(&picker);
    return groupings ? groupings->selectedEventGrouping() : std::nullopt;
}

QDTypedQuery<CorvanLocalizedGroupingNameResult> LocalizedGroupingNameKind::namesQuery(CorvanQueries &queries,
                                                                                      qint32 ownerID)
{
    return queries.typedLocalizedGroupingNameRowsWithGroupingID(ownerID);
}
std::optional<CorvanLocalizedGroupingName> LocalizedGroupingNameKind::insert(CorvanQueries &queries,
                                                                             const Name &name, QDError *error)
{
    return queries.insertRowForLocalizedGroupingName(name, error);
}
// As for event groupings, the old record comes first and the changed one second.
std::optional<CorvanLocalizedGroupingName> LocalizedGroupingNameKind::update(CorvanQueries &queries,
                                                                             const Name &old,
                                                                             const Name &changed,
                                                                             QDError *error)
{
    return queries.updateExistingLocalizedGroupingName(old, changed, error);
}
bool LocalizedGroupingNameKind::deleteRow(CorvanQueries &queries, const Name &name, QDError *error)
{
    return queries.deleteRowForLocalizedGroupingName(name, error);
}
KRPopoverController *LocalizedGroupingNameKind::makePicker(QObject *parent)
{
    auto *picker = new GroupingPickerPopoverController(parent);
    // The same setup as for event groupings, on the other list type: a change to how the picker
    // looks has to be made in both functions.
    if (GroupingTableViewController *list = picker->groupingTableViewController()) {
        list->setShowLocalizationButton(false);
        list->setShowLocalizationString(false);
    }
    return picker;
}
std::optional<CorvanGrouping> LocalizedGroupingNameKind::pickedOwner(const KRPopoverController &picker)
{
    // Must name the type that makePicker creates; with any unrelated type the cast yields null and
    // no choice would ever be reported.
    const auto *groupings = qobject_cast<const GroupingPickerPopoverController *>(&picker);
    return groupings ? groupings->selectedGrouping() : std::nullopt;
}
