#include "catalogue/LocalizedDiagnosisNameKind.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/DiagnosisPickerPopoverController.h"
#include "catalogue/DiagnosisTableViewController.h"

bool LocalizedDiagnosisNameKind::mayEdit()
{
    return CatalogueHost::shared().rights().editOfficeDiagnosis;
}

KRPopoverController *LocalizedDiagnosisNameKind::makePicker(QObject *parent)
{
    auto *picker = new DiagnosisPickerPopoverController(parent);
    if (DiagnosisTableViewController *list = picker->diagnosisTableViewController()) {
        list->setShowLocalizationButton(false);
        list->setShowLocalizationString(false);
    }
    return picker;
}

std::optional<CorvanDiagnosis> LocalizedDiagnosisNameKind::pickedOwner(const KRPopoverController &picker)
{
    const auto *diagnosisPicker = qobject_cast<const DiagnosisPickerPopoverController *>(&picker);
    return diagnosisPicker ? diagnosisPicker->selectedDiagnosis() : std::nullopt;
}
