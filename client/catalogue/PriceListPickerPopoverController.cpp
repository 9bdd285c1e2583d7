/*
 * Puts the price-list picker into a popover and passes selection requests through to it. The
 * picker exists from the constructor on, but its list only once its view is loaded.
 */
#include "catalogue/PriceListPickerPopoverController.h"

#include "catalogue/PriceListPickerViewController.h"
// The price-list list holds the item list it copies through.
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListTableViewController.h"

PriceListPickerPopoverController::PriceListPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_picker = create<PriceListPickerViewController>(this);
    setPopoverViewController(m_picker);
}

// Cancels while the picker is still attached, then detaches it before the base class is destroyed.
PriceListPickerPopoverController::~PriceListPickerPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

std::optional<CorvanPriceList> PriceListPickerPopoverController::selectedPriceList() const
{
    return m_picker->selectedPriceList();
}

void PriceListPickerPopoverController::selectItemWithRowID(std::optional<qint64> rowID)
{
    // Creates the list if need be; until then priceListTableViewController() is null.
    m_picker->view();
    KRListPickerViewController::selectRowIDInList(m_picker->priceListTableViewController(), rowID);
}
