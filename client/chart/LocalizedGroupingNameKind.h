/*
 * Tells the shared list template how to handle the names of a grouping. Reading and writing rows
 * comes from the base, which calls the CorvanQueries members listed as its template arguments;
 * what differs per owner is added here as static members, so no object is needed.
 */
#pragma once

#include "access/CorvanLocalizedGroupingNameResult.h"
#include "chart/GroupingNameTranslation.h"
#include "chart/LocalizedNameKindOf.h"
#include "records/CorvanGrouping.h"
#include "records/CorvanLocalizedGroupingName.h"

#include <optional>

class KRPopoverController;
class QObject;

// The names per language of a grouping, as LocalizedEventGroupingNameKind
// has them for an event grouping.
struct LocalizedGroupingNameKind
    : LocalizedNameKindOf<CorvanGrouping, CorvanLocalizedGroupingName, CorvanLocalizedGroupingNameResult,
                          &CorvanQueries::typedLocalizedGroupingNameRowsWithGroupingID,
                          &CorvanQueries::insertRowForLocalizedGroupingName,
                          &CorvanQueries::updateExistingLocalizedGroupingName,
                          &CorvanQueries::deleteRowForLocalizedGroupingName>
{
    // LocalizedEventGroupingNameKind uses this same key, so changing the text behind it changes
    // the title in both lists; the panel title keys are separate.
    static constexpr const char *selectOwnerTitleKey = "selectGroupingTitle";
    static constexpr const char *panelTitleKey = "localizedGroupingNamePanelTitle";

    static bool mayEdit() { return true; }
    static bool mayTranslate() { return GroupingNameTranslation::officeAllowsTranslation(); }
    // Assigns the optional as it comes, so an empty ownerID leaves the name without a grouping.
    static void setOwnerID(Name &name, std::optional<qint32> ownerID) { name.groupingID = ownerID; }
    static KRPopoverController *makePicker(QObject *parent);
    static std::optional<Owner> pickedOwner(const KRPopoverController &picker);
};
