/*
 * Shows the package group picker in a popover, preselects a group on request and reports the group
 * selected in it.
 */
#include "catalogue/PriceListPackageGroupPickerPopoverController.h"

#include "catalogue/PriceListPackageGroupPickerViewController.h"
#include "catalogue/PriceListPackageGroupTableViewController.h"

PriceListPackageGroupPickerPopoverController::PriceListPackageGroupPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    // Created with the popover as parent and kept, so the picker and its list survive from one
    // showing to the next.
    m_picker = create<PriceListPackageGroupPickerViewController>(this);
    setPopoverViewController(m_picker);
}

PriceListPackageGroupPickerPopoverController::~PriceListPackageGroupPickerPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

std::optional<CorvanPriceListPackageGroup>
PriceListPackageGroupPickerPopoverController::selectedPriceListPackageGroup() const
{
    return m_picker->selectedPriceListPackageGroup();
}

void PriceListPackageGroupPickerPopoverController::selectItemWithRowID(std::optional<qint64> rowID)
{
    // The picker's list is null until its view is loaded, so the view is requested before the list
    // is handed on.
    m_picker->view();
    KRListPickerViewController::selectRowIDInList(m_picker->priceListPackageGroupTableViewController(),
                                                  rowID);
}
