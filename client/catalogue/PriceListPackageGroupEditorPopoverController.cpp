/*
 * Hosts one package group name editor in a popover and passes the current group through to it.
 */
#include "catalogue/PriceListPackageGroupEditorPopoverController.h"

#include "catalogue/PriceListPackageGroupEditorViewController.h"

PriceListPackageGroupEditorPopoverController::PriceListPackageGroupEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    // Made once and kept for the popover's whole life, so setting another group reuses the same
    // editor and needs no null check.
    m_editor = create<PriceListPackageGroupEditorViewController>();
    m_editor->setParent(this);
    setPopoverViewController(m_editor);
}

PriceListPackageGroupEditorPopoverController::~PriceListPackageGroupEditorPopoverController()
{
    // Closes with Cancel and lets go of the content view controller before the child objects are
    // deleted, while the editor still exists.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

std::optional<CorvanPriceListPackageGroup>
PriceListPackageGroupEditorPopoverController::currentPriceListPackageGroup() const
{
    return m_editor->currentPriceListPackageGroup();
}

void PriceListPackageGroupEditorPopoverController::setCurrentPriceListPackageGroup(
    const std::optional<CorvanPriceListPackageGroup> &group)
{
    m_editor->setCurrentPriceListPackageGroup(group);
}
