#pragma once

#include "access/CorvanLocalizedEventGroupingNameResult.h"
#include "access/CorvanLocalizedGroupingNameResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanEventGrouping.h"
#include "records/CorvanGrouping.h"
#include "records/CorvanLocalizedEventGroupingName.h"
#include "records/CorvanLocalizedGroupingName.h"

#include <optional>

class CorvanQueries;
class KRPopoverController;
class QDError;
class QObject;

// Whether a new per-language name of a grouping is proposed as a machine
// translation of the grouping's name. Grouping names can reveal a patient's
// condition, so the name leaves the office only when the office has turned
// this on; otherwise the untranslated name is proposed. The program reads
// the office's setting (ChartHost); until it is installed, it is off.
namespace GroupingNameTranslation {
bool officeAllowsTranslation();
} // namespace GroupingNameTranslation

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
