/*
 * Hosts one package name editor in a popover and passes the current package through to it.
 */
#include "catalogue/PriceListPackageEditorPopoverController.h"

#include "catalogue/PriceListPackageEditorViewController.h"

PriceListPackageEditorPopoverController::PriceListPackageEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    // Created here and not on first showing, so the accessors below can use m_editor without a
    // null check.
    m_editor = create<PriceListPackageEditorViewController>();
    m_editor->setParent(this);
    setPopoverViewController(m_editor);
}

PriceListPackageEditorPopoverController::~PriceListPackageEditorPopoverController()
{
    // The editor is a child object, deleted only after this body, so closing and detaching still
    // find it alive.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

std::optional<CorvanPriceListPackage> PriceListPackageEditorPopoverController::currentPriceListPackage() const
{
    return m_editor->currentPriceListPackage();
}

void PriceListPackageEditorPopoverController::setCurrentPriceListPackage(
    const std::optional<CorvanPriceListPackage> &package)
{
    m_editor->setCurrentPriceListPackage(package);
}
