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
