#include "catalogue/ProductEditorPopoverController.h"

#include "catalogue/ProductEditorViewController.h"

ProductEditorPopoverController::ProductEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_editor = create<ProductEditorViewController>();
    m_editor->setParent(this);
    setPopoverViewController(m_editor);
}

ProductEditorPopoverController::~ProductEditorPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

std::optional<CorvanProduct> ProductEditorPopoverController::currentProduct() const
{
    return m_editor->currentProduct();
}

void ProductEditorPopoverController::setCurrentProduct(const std::optional<CorvanProduct> &product)
{
    m_editor->setCurrentProduct(product);
}
