#include "catalogue/LocalizedProductNameKind.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "catalogue/ProductTableViewController.h"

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
