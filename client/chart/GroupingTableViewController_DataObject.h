/*
 * Gives the generic grouping row its media-specific accessor names and the two string keys that
 * its valueForKey() compares against.
 */
#pragma once

#include "chart/GroupingRowOf.h"
#include "media/MediaGroupingKind.h"

// A row of the media grouping list.
class GroupingTableViewController_DataObject
    : public GroupingRowOf<GroupingTableViewController_DataObject, MediaGroupingKind>
{
public:
    const CorvanSummarizedGroupingDataResult *summarizedGroupingDataResult() const { return result(); }
    std::optional<CorvanGrouping> grouping() const { return groupingRecord(); }
    QString localizedGroupingString() const { return localizedNamesString(); }
    std::optional<QString> unaccentedLocalizedGroupingString() const
    {
        return unaccentedLocalizedNamesString();
    }

    // Looked up by text, so a column or filter using this key must spell it identically.
    static constexpr const char LocalizedNamesKey[] = "localizedGroupingString";
    static constexpr const char UnaccentedLocalizedNamesKey[] = "unaccentedLocalizedGroupingString";
};
