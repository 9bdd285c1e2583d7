#include "catalogue/LocalizedDiagnosisNameKind.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/DiagnosisPickerPopoverController.h"
#include "catalogue/DiagnosisTableViewController.h"

bool LocalizedDiagnosisNameKind::mayEdit()
{
    return CatalogueHost::shared().rights().editOfficeDiagnosis;
}

QDTypedQuery<CorvanLocalizedDiagnosisNameResult>
LocalizedDiagnosisNameKind::namesQuery(CorvanQueries &queries, qint32 ownerID)
{
    return queries.typedLocalizedDiagnosisNameRowsWithDiagnosisID(ownerID);
}

std::optional<CorvanLocalizedDiagnosisName>
LocalizedDiagnosisNameKind::insert(CorvanQueries &queries, const Name &name, QDError *error)
{
    return queries.insertRowForLocalizedDiagnosisName(name, error);
}

std::optional<CorvanLocalizedDiagnosisName> LocalizedDiagnosisNameKind::update(CorvanQueries &queries,
                                                                               const Name &old,
                                                                               const Name &changed,
                                                                               QDError *error)
{
    return queries.updateExistingLocalizedDiagnosisName(old, changed, error);
}

bool LocalizedDiagnosisNameKind::deleteRow(CorvanQueries &queries, const Name &name, QDError *error)
{
    return queries.deleteRowForLocalizedDiagnosisName(name, error);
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
