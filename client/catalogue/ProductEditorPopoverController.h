#pragma once

#include "records/CorvanProduct.h"
#include "ui/KRPopoverController.h"

#include <optional>

class ProductEditorViewController;

// The product editor in a popover that stays open until its OK or Cancel.
class ProductEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit ProductEditorPopoverController(QObject *parent = nullptr);
    ~ProductEditorPopoverController() override;

    std::optional<CorvanProduct> currentProduct() const;
    void setCurrentProduct(const std::optional<CorvanProduct> &product);
    ProductEditorViewController *popoverProductEditorViewController() const { return m_editor; }

private:
    ProductEditorViewController *m_editor = nullptr;
};
