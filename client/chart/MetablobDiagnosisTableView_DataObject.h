/*
 * Describes a diagnosis row by naming the result's link and entry members to MetablobLinkRowOf,
 * which does the reading.
 */
#pragma once

#include "chart/MetablobLinkRowOf.h"
#include "records/CorvanMetablobDiagnosis.h"
#include "results/CorvanMetablobDiagnosisTableViewDataResult.h"

// A diagnosis of one media item (the link row and its diagnosis).
class MetablobDiagnosisTableView_DataObject
    : public MetablobLinkRowOf<MetablobDiagnosisTableView_DataObject,
                               CorvanMetablobDiagnosisTableViewDataResult, CorvanMetablobDiagnosis,
                               &CorvanMetablobDiagnosisTableViewDataResult::metablobDiagnosis,
                               &CorvanMetablobDiagnosisTableViewDataResult::diagnosis>
{
public:
    // The base class answers this key with the name, and the list uses the same key for its
    // column, sorting and search, so they change together.
    static constexpr QLatin1String NameKey {"diagnosisNameString"};
    std::optional<CorvanMetablobDiagnosis> metablobDiagnosis() const { return link(); }
    std::optional<QString> diagnosisNameString() const { return entryName(); }
};
