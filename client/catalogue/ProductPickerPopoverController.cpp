/*
 * Puts the product picker into a resizable popover and passes the selection and the price list
 * through to it. The picker is created in the constructor, so the other methods use it unchecked.
 */
#include "catalogue/ProductPickerPopoverController.h"

#include "catalogue/ProductPickerViewController.h"

ProductPickerPopoverController::ProductPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_picker = create<ProductPickerViewController>(this);
    setCanResizeWidth(true);
    setCanResizeHeight(true);
    setPopoverViewController(m_picker);
}

ProductPickerPopoverController::~ProductPickerPopoverController()
{
    // Closed as cancelled first, while the picker is still attached, and only then detached.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

std::optional<CorvanProduct> ProductPickerPopoverController::selectedProduct() const
{
    return m_picker->selectedProduct();
}

void ProductPickerPopoverController::setCurrentPriceList(const std::optional<CorvanPriceList> &priceList)
{
    m_currentPriceList = priceList;
    m_picker->setPriceListIDToIgnore(priceList ? priceList->rowID : std::nullopt);
}
