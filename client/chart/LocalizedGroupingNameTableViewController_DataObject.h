/*
 * Row type of the grouping name list: it hands its own type to LocalizedNameRowOf and offers the
 * base's result and record under specific names.
 */
#pragma once

#include "chart/LocalizedGroupingNameKind.h"
#include "chart/LocalizedNameRowOf.h"

// One name of a media grouping in one language.
class LocalizedGroupingNameTableViewController_DataObject
    : public LocalizedNameRowOf<LocalizedGroupingNameTableViewController_DataObject,
                                LocalizedGroupingNameKind>
{
public:
    const CorvanLocalizedGroupingNameResult *localizedGroupingNameResult() const { return result(); }
    std::optional<CorvanLocalizedGroupingName> localizedGroupingName() const { return localizedNameRecord(); }
};
