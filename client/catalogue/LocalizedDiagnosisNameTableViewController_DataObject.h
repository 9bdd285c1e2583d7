#pragma once

#include "catalogue/LocalizedCatalogueNameRowOf.h"
#include "catalogue/LocalizedNameKinds.h"

// One name of a diagnosis in one language.
class LocalizedDiagnosisNameTableViewController_DataObject
    : public LocalizedCatalogueNameRowOf<LocalizedDiagnosisNameTableViewController_DataObject,
                                         LocalizedDiagnosisNameKind>
{
public:
    const CorvanLocalizedDiagnosisNameResult *localizedDiagnosisNameResult() const { return result(); }
    std::optional<CorvanLocalizedDiagnosisName> localizedDiagnosisName() const
    {
        return localizedNameRecord();
    }
};
