#include "chart/LocalizedEventGroupingNameKind.h"

#include "access/CorvanQueries.h"
#include "chart/EventGroupingPickerPopoverController.h"
#include "chart/EventGroupingTableViewController.h"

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

std::optional<CorvanLocalizedEventGroupingName> LocalizedEventGroupingNameKind::update(CorvanQueries &queries,
                                                                                       const Name &old,
                                                                                       const Name &changed,
                                                                                       QDError *error)
{
    return queries.updateExistingLocalizedEventGroupingName(old, changed, error);
}

bool LocalizedEventGroupingNameKind::deleteRow(CorvanQueries &queries, const Name &name, QDError *error)
{
    return queries.deleteRowForLocalizedEventGroupingName(name, error);
}

KRPopoverController *LocalizedEventGroupingNameKind::makePicker(QObject *parent)
{
    auto *picker = new EventGroupingPickerPopoverController(parent);
    if (EventGroupingTableViewController *list = picker->eventGroupingTableViewController()) {
        list->setShowLocalizationButton(false);
        list->setShowLocalizationString(false);
    }
    return picker;
}

std::optional<CorvanEventGrouping>
LocalizedEventGroupingNameKind::pickedOwner(const KRPopoverController &picker)
{
    const auto *groupings = qobject_cast<const EventGroupingPickerPopoverController *>(&picker);
    return groupings ? groupings->selectedEventGrouping() : std::nullopt;
}
