/*
 * Hosts a package picker in a popover resizable both ways and forwards selection reads and writes
 * to it, keeping no copy of the selection itself.
 */
#include "catalogue/PriceListPackagePickerPopoverController.h"

#include "catalogue/PriceListPackageBrowserPickerViewController.h"

PriceListPackagePickerPopoverController::PriceListPackagePickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_picker = create<PriceListPackageBrowserPickerViewController>(this);
    setCanResizeWidth(true);
    setCanResizeHeight(true);
    setPopoverViewController(m_picker);
}

PriceListPackagePickerPopoverController::~PriceListPackagePickerPopoverController()
{
    // Ends the popover with the Cancel code while the picker is still its content, then detaches
    // the picker, all before the base class destructor runs.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

std::optional<CorvanPriceListPackage>
PriceListPackagePickerPopoverController::selectedPriceListPackage() const
{
    return m_picker->selectedPriceListPackage();
}

std::optional<CorvanPriceListPackageItem>
PriceListPackagePickerPopoverController::selectedPriceListPackageItem() const
{
    return m_picker->selectedPriceListPackageItem();
}

void PriceListPackagePickerPopoverController::selectPriceListPackageWithRowID(std::optional<qint64> rowID)
{
    m_picker->selectPriceListPackageWithRowID(rowID);
}

void PriceListPackagePickerPopoverController::selectPriceListPackageItemWithRowID(std::optional<qint64> rowID)
{
    m_picker->selectPriceListPackageItemWithRowID(rowID);
}
