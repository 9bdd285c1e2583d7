#pragma once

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

private:
    ProductPickerViewController *m_picker = nullptr;
};
