#include "chart/LocalizedGroupingNameKind.h"

#include "access/CorvanQueries.h"
#include "chart/GroupingPickerPopoverController.h"
#include "chart/GroupingTableViewController.h"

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
    if (GroupingTableViewController *list = picker->groupingTableViewController()) {
        list->setShowLocalizationButton(false);
        list->setShowLocalizationString(false);
    }
    return picker;
}

std::optional<CorvanGrouping> LocalizedGroupingNameKind::pickedOwner(const KRPopoverController &picker)
{
    const auto *groupings = qobject_cast<const GroupingPickerPopoverController *>(&picker);
    return groupings ? groupings->selectedGrouping() : std::nullopt;
}
