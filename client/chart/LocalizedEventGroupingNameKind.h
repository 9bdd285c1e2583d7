#pragma once

#include "access/CorvanLocalizedEventGroupingNameResult.h"
#include "chart/GroupingNameTranslation.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanEventGrouping.h"
#include "records/CorvanLocalizedEventGroupingName.h"

#include <optional>

class CorvanQueries;
class KRPopoverController;
class QDError;
class QObject;

// The two kinds of per-language grouping names: their records and writes
// (see LocalizedNameListOf.h). Anyone who may open a grouping list may
// name its groupings.
struct LocalizedEventGroupingNameKind
{
    using Owner = CorvanEventGrouping;
    using Name = CorvanLocalizedEventGroupingName;
    using NameResult = CorvanLocalizedEventGroupingNameResult;
    static constexpr const char *selectOwnerTitleKey = "selectGroupingTitle";
    static constexpr const char *panelTitleKey = "localizedEventGroupingNamePanelTitle";

    static bool mayEdit() { return true; }
    static bool mayTranslate() { return GroupingNameTranslation::officeAllowsTranslation(); }
    static QDTypedQuery<NameResult> namesQuery(CorvanQueries &queries, qint32 ownerID);
    static std::optional<Name> insert(CorvanQueries &queries, const Name &name, QDError *error);
    static std::optional<Name> update(CorvanQueries &queries, const Name &old, const Name &changed,
                                      QDError *error);
    static bool deleteRow(CorvanQueries &queries, const Name &name, QDError *error);
    static void setOwnerID(Name &name, std::optional<qint32> ownerID) { name.eventGroupingID = ownerID; }
    static KRPopoverController *makePicker(QObject *parent);
    static std::optional<Owner> pickedOwner(const KRPopoverController &picker);
};
