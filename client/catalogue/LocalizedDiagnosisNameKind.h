#pragma once

#include "access/CorvanLocalizedDiagnosisNameResult.h"
#include "catalogue/CatalogueLocalizedNameKind.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanLocalizedDiagnosisName.h"

class KRPopoverController;
class QObject;

// The names per language of a diagnosis.
struct LocalizedDiagnosisNameKind
    : CatalogueLocalizedNameKind<CorvanDiagnosis, CorvanLocalizedDiagnosisName,
                                 CorvanLocalizedDiagnosisNameResult,
                                 &CorvanQueries::typedLocalizedDiagnosisNameRowsWithDiagnosisID,
                                 &CorvanQueries::insertRowForLocalizedDiagnosisName,
                                 &CorvanQueries::updateExistingLocalizedDiagnosisName,
                                 &CorvanQueries::deleteRowForLocalizedDiagnosisName>
{
    static constexpr const char *selectOwnerTitleKey = "selectDiagnosisTitle";
    static constexpr const char *panelTitleKey = "localizedDiagnosisNamePanelTitle";

    static bool mayEdit();
    static void setOwnerID(Name &name, std::optional<qint32> ownerID) { name.diagnosisID = ownerID; }
    static KRPopoverController *makePicker(QObject *parent);
    static std::optional<Owner> pickedOwner(const KRPopoverController &picker);
};
