/*
 * Puts the units editor into a popover and passes the package item straight through to it, keeping
 * no copy of its own.
 */
#include "catalogue/PriceListPackageItemEditorPopoverController.h"

#include "catalogue/PriceListPackageItemEditorViewController.h"

PriceListPackageItemEditorPopoverController::PriceListPackageItemEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_editor = create<PriceListPackageItemEditorViewController>();
    m_editor->setParent(this);
    setPopoverViewController(m_editor);
}

PriceListPackageItemEditorPopoverController::~PriceListPackageItemEditorPopoverController()
{
    // Closed and detached here because the editor is a child object: QObject deletes children only
    // after this destructor body, so the popover lets go while the editor still exists.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

std::optional<CorvanPriceListPackageItem>
PriceListPackageItemEditorPopoverController::currentPriceListPackageItem() const
{
    return m_editor->currentPriceListPackageItem();
}

void PriceListPackageItemEditorPopoverController::setCurrentPriceListPackageItem(
    const std::optional<CorvanPriceListPackageItem> &item)
{
    m_editor->setCurrentPriceListPackageItem(item);
}
