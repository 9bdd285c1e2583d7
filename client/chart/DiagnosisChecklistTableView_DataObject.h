#pragma once

#include "chart/ChecklistRowOf.h"
#include "records/CorvanDiagnosis.h"
#include "results/CorvanAllMetablobDiagnosisCountResult.h"

// A row of the diagnosis check list.
class DiagnosisChecklistTableView_DataObject
    : public ChecklistRowOf<DiagnosisChecklistTableView_DataObject, CorvanAllMetablobDiagnosisCountResult,
                            CorvanDiagnosis, &CorvanAllMetablobDiagnosisCountResult::diagnosis>
{
public:
    static constexpr QLatin1String NameKey {"diagnosisNameString"};
    static constexpr QLatin1String UnaccentedNameKey {"unaccentedDiagnosisNameString"};
    std::optional<CorvanDiagnosis> diagnosis() const { return entry(); }
    std::optional<QString> diagnosisNameString() const { return entryName(); }
};
