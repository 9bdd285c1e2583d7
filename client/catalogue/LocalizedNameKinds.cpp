#include "catalogue/LocalizedNameKinds.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/DiagnosisPickerPopoverController.h"
#include "catalogue/DiagnosisTableViewController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "catalogue/ProductTableViewController.h"

// Diagnoses.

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

// Products.

bool LocalizedProductNameKind::mayEdit()
{
    return CatalogueHost::shared().rights().editOfficeProduct;
}

QDTypedQuery<CorvanLocalizedProductNameResult> LocalizedProductNameKind::namesQuery(CorvanQueries &queries,
                                                                                    qint32 ownerID)
{
    return queries.typedLocalizedProductNameRowsWithProductID(ownerID);
}

std::optional<CorvanLocalizedProductName> LocalizedProductNameKind::insert(CorvanQueries &queries,
                                                                           const Name &name, QDError *error)
{
    return queries.insertRowForLocalizedProductName(name, error);
}

std::optional<CorvanLocalizedProductName>
LocalizedProductNameKind::update(CorvanQueries &queries, const Name &old, const Name &changed, QDError *error)
{
    return queries.updateExistingLocalizedProductName(old, changed, error);
}

bool LocalizedProductNameKind::deleteRow(CorvanQueries &queries, const Name &name, QDError *error)
{
    return queries.deleteRowForLocalizedProductName(name, error);
}

KRPopoverController *LocalizedProductNameKind::makePicker(QObject *parent)
{
    auto *picker = new ProductPickerPopoverController(parent);
    if (ProductPickerViewController *content = picker->productPickerViewController())
        if (ProductTableViewController *list = content->productTableViewController()) {
            list->setShowLocalizationButton(false);
            list->setShowLocalizationString(false);
        }
    return picker;
}

std::optional<CorvanProduct> LocalizedProductNameKind::pickedOwner(const KRPopoverController &picker)
{
    const auto *productPicker = qobject_cast<const ProductPickerPopoverController *>(&picker);
    return productPicker ? productPicker->selectedProduct() : std::nullopt;
}
