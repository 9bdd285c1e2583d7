/*
 * Puts the price-list browser picker into a popover and passes each selection call straight on to
 * it, keeping no selection of its own.
 */
#include "catalogue/PriceListItemPickerPopoverController.h"

#include "catalogue/PriceListBrowserPickerViewController.h"

PriceListItemPickerPopoverController::PriceListItemPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    // Made here once, so the forwarding methods use it without a null check.
    m_picker = create<PriceListBrowserPickerViewController>(this);
    setCanResizeWidth(true);
    setCanResizeHeight(true);
    setPopoverViewController(m_picker);
}

PriceListItemPickerPopoverController::~PriceListItemPickerPopoverController()
{
    // Closing comes first, while the picker is still in place, so that an open popover ends as
    // cancelled; only then is the picker detached.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

std::optional<CorvanPriceList> PriceListItemPickerPopoverController::selectedPriceList() const
{
    return m_picker->selectedPriceList();
}

std::optional<CorvanPriceListItem> PriceListItemPickerPopoverController::selectedPriceListItem() const
{
    return m_picker->selectedPriceListItem();
}

void PriceListItemPickerPopoverController::selectPriceListWithRowID(std::optional<qint64> rowID)
{
    m_picker->selectPriceListWithRowID(rowID);
}

void PriceListItemPickerPopoverController::selectPriceListItemWithRowID(std::optional<qint64> rowID)
{
    m_picker->selectPriceListItemWithRowID(rowID);
}
