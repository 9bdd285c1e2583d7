#pragma once

#include "catalogue/LocalizedDiagnosisNameKind.h"
#include "chart/LocalizedNameRowOf.h"

// One name of a diagnosis in one language.
class LocalizedDiagnosisNameTableViewController_DataObject
    : public LocalizedNameRowOf<LocalizedDiagnosisNameTableViewController_DataObject,
                                LocalizedDiagnosisNameKind>
{
public:
    const CorvanLocalizedDiagnosisNameResult *localizedDiagnosisNameResult() const { return result(); }
    std::optional<CorvanLocalizedDiagnosisName> localizedDiagnosisName() const
    {
        return localizedNameRecord();
    }
};
