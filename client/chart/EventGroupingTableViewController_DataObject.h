/*
 * Puts event grouping names on a row whose work is done by the GroupingRowOf base, which receives
 * this class and the kind as template arguments.
 */
#pragma once

#include "chart/EventGroupingKind.h"
#include "chart/GroupingRowOf.h"

// A row of the history grouping list.
class EventGroupingTableViewController_DataObject
    : public GroupingRowOf<EventGroupingTableViewController_DataObject, EventGroupingKind>
{
public:
    const CorvanSummarizedEventGroupingDataResult *summarizedEventGroupingDataResult() const
    {
        return result();
    }
    std::optional<CorvanEventGrouping> eventGrouping() const { return groupingRecord(); }
    QString localizedEventGroupingString() const { return localizedNamesString(); }
    std::optional<QString> unaccentedLocalizedEventGroupingString() const
    {
        return unaccentedLocalizedNamesString();
    }

    // These strings spell the two getters above letter for letter, so renaming a getter means
    // looking at its key too.
    static constexpr const char LocalizedNamesKey[] = "localizedEventGroupingString";
    static constexpr const char UnaccentedLocalizedNamesKey[] = "unaccentedLocalizedEventGroupingString";
};
