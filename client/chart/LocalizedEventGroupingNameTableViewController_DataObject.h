/*
 * Row type of the event grouping name list: it passes itself to LocalizedNameRowOf as a template
 * argument, so the base knows the concrete row type, and renames two base accessors.
 */
#pragma once

#include "chart/LocalizedEventGroupingNameKind.h"
#include "chart/LocalizedNameRowOf.h"

// One name of an event grouping in one language.
class LocalizedEventGroupingNameTableViewController_DataObject
    : public LocalizedNameRowOf<LocalizedEventGroupingNameTableViewController_DataObject,
                                LocalizedEventGroupingNameKind>
{
public:
    const CorvanLocalizedEventGroupingNameResult *localizedEventGroupingNameResult() const
    {
        return result();
    }
    // Returned by value, so assigning to the fields of the result leaves the row as it is.
    std::optional<CorvanLocalizedEventGroupingName> localizedEventGroupingName() const
    {
        return localizedNameRecord();
    }
};
