/*
 * Tells the shared list template how to handle the names of an event grouping. The base turns the
 * CorvanQueries members given as template arguments into query, insert, update and delete; the
 * struct adds titles, rights, the owner column and the picker. Everything is static, so the kind
 * is used as a type and holds no state.
 */
#pragma once

#include "access/CorvanLocalizedEventGroupingNameResult.h"
#include "chart/GroupingNameTranslation.h"
#include "chart/LocalizedNameKindOf.h"
#include "records/CorvanEventGrouping.h"
#include "records/CorvanLocalizedEventGroupingName.h"

#include <optional>

// Forward declarations are enough here, since the picker and the parent appear only as pointers or
// references.
class KRPopoverController;
class QObject;

// The two kinds of per-language grouping names: their records and writes
// (see LocalizedNameListOf.h). Anyone who may open a grouping list may
// name its groupings.
struct LocalizedEventGroupingNameKind
    : LocalizedNameKindOf<CorvanEventGrouping, CorvanLocalizedEventGroupingName,
                          CorvanLocalizedEventGroupingNameResult,
                          &CorvanQueries::typedLocalizedEventGroupingNameRowsWithEventGroupingID,
                          &CorvanQueries::insertRowForLocalizedEventGroupingName,
                          &CorvanQueries::updateExistingLocalizedEventGroupingName,
                          &CorvanQueries::deleteRowForLocalizedEventGroupingName>
{
    static constexpr const char *selectOwnerTitleKey = "selectGroupingTitle";
    static constexpr const char *panelTitleKey = "localizedEventGroupingNamePanelTitle";

    static bool mayEdit() { return true; }
    // Evaluated at each call, with no copy of the setting kept in the kind.
    static bool mayTranslate() { return GroupingNameTranslation::officeAllowsTranslation(); }
    // The link column has a different name in each kind of name record, so shared code sets it
    // through this function.
    static void setOwnerID(Name &name, std::optional<qint32> ownerID) { name.eventGroupingID = ownerID; }
    static KRPopoverController *makePicker(QObject *parent);
    static std::optional<Owner> pickedOwner(const KRPopoverController &picker);
};
