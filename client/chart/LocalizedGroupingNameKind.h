#pragma once

#include "access/CorvanLocalizedGroupingNameResult.h"
#include "chart/GroupingNameTranslation.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanGrouping.h"
#include "records/CorvanLocalizedGroupingName.h"

#include <optional>

class CorvanQueries;
class KRPopoverController;
class QDError;
class QObject;

// The names per language of a grouping, as LocalizedEventGroupingNameKind
// has them for an event grouping.
struct LocalizedGroupingNameKind
{
    using Owner = CorvanGrouping;
    using Name = CorvanLocalizedGroupingName;
    using NameResult = CorvanLocalizedGroupingNameResult;
    static constexpr const char *selectOwnerTitleKey = "selectGroupingTitle";
    static constexpr const char *panelTitleKey = "localizedGroupingNamePanelTitle";

    static bool mayEdit() { return true; }
    static bool mayTranslate() { return GroupingNameTranslation::officeAllowsTranslation(); }
    static QDTypedQuery<NameResult> namesQuery(CorvanQueries &queries, qint32 ownerID);
    static std::optional<Name> insert(CorvanQueries &queries, const Name &name, QDError *error);
    static std::optional<Name> update(CorvanQueries &queries, const Name &old, const Name &changed,
                                      QDError *error);
    static bool deleteRow(CorvanQueries &queries, const Name &name, QDError *error);
    static void setOwnerID(Name &name, std::optional<qint32> ownerID) { name.groupingID = ownerID; }
    static KRPopoverController *makePicker(QObject *parent);
    static std::optional<Owner> pickedOwner(const KRPopoverController &picker);
};
