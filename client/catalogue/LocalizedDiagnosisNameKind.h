#pragma once

#include "access/CorvanLocalizedDiagnosisNameResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanLocalizedDiagnosisName.h"

#include <optional>

class CorvanQueries;
class KRPopoverController;
class QDError;
class QObject;

// What the lists of names per language need to know of their owner, a
// diagnosis or a product (see chart/LocalizedNameListOf.h): its records and
// writes, the right that lets the user change its names (asked at the
// moment of each write), the title of the owner button without an owner,
// and the picker that chooses another owner (the owner's list without its
// own names per language). Their names are always proposed translated.
struct LocalizedDiagnosisNameKind
{
    using Owner = CorvanDiagnosis;
    using Name = CorvanLocalizedDiagnosisName;
    using NameResult = CorvanLocalizedDiagnosisNameResult;
    static constexpr const char *selectOwnerTitleKey = "selectDiagnosisTitle";
    static constexpr const char *panelTitleKey = "localizedDiagnosisNamePanelTitle";

    static bool mayEdit();
    static bool mayTranslate() { return true; }
    static QDTypedQuery<NameResult> namesQuery(CorvanQueries &queries, qint32 ownerID);
    static std::optional<Name> insert(CorvanQueries &queries, const Name &name, QDError *error);
    static std::optional<Name> update(CorvanQueries &queries, const Name &old, const Name &changed,
                                      QDError *error);
    static bool deleteRow(CorvanQueries &queries, const Name &name, QDError *error);
    static void setOwnerID(Name &name, std::optional<qint32> ownerID) { name.diagnosisID = ownerID; }
    static KRPopoverController *makePicker(QObject *parent);
    static std::optional<Owner> pickedOwner(const KRPopoverController &picker);
};
