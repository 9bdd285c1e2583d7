#include "catalogue/PriceListItemEditorPopoverController.h"

#include "catalogue/PriceListItemEditorViewController.h"

PriceListItemEditorPopoverController::PriceListItemEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_editor = create<PriceListItemEditorViewController>();
    m_editor->setParent(this);
    setPopoverViewController(m_editor);
}

PriceListItemEditorPopoverController::~PriceListItemEditorPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

void PriceListItemEditorPopoverController::setCurrentPriceListItem(const CorvanPriceListItem &item)
{
    m_editor->setCurrentPriceListItem(item);
}

void PriceListItemEditorPopoverController::setCurrentPriceListPackageItem(
    const CorvanPriceListPackageItem &packageItem)
{
    m_editor->setCurrentPriceListPackageItem(packageItem);
}
