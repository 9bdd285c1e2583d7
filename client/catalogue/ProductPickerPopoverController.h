#pragma once

#include "records/CorvanPriceList.h"
#include "records/CorvanProduct.h"
#include "ui/KRPopoverController.h"

#include <optional>

class ProductPickerViewController;

// The product picker in a resizable popover that does not close by itself;
// completion 1 after an accept, 0 after cancel.
class ProductPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit ProductPickerPopoverController(QObject *parent = nullptr);
    ~ProductPickerPopoverController() override;

    ProductPickerViewController *productPickerViewController() const { return m_picker; }
    std::optional<CorvanProduct> selectedProduct() const;

    // The price list whose products the picker leaves out: it offers only
    // the products that list does not price yet. None offers every product.
    const std::optional<CorvanPriceList> &currentPriceList() const { return m_currentPriceList; }
    void setCurrentPriceList(const std::optional<CorvanPriceList> &priceList);

private:
    ProductPickerViewController *m_picker = nullptr;
    std::optional<CorvanPriceList> m_currentPriceList;
};
