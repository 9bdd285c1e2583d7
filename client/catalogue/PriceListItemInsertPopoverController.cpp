/*
 * Runs a two-step popover by swapping its content between a price-list picker and the new item's
 * form. Both controllers exist from construction, so the form can be given a product while the
 * picker is still shown. Accepting in the picker hands its list to the form and swaps the content,
 * and other accepts go to the base class.
 */
#include "catalogue/PriceListItemInsertPopoverController.h"

#include "catalogue/PriceListItemInsertViewController.h"
#include "catalogue/PriceListPickerViewController.h"
// The price-list list holds the item list it copies through.
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListTableViewController.h"
#include "ui/ResizingPopover.h"

PriceListItemInsertPopoverController::PriceListItemInsertPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_picker = create<PriceListPickerViewController>(this);
    // An item belongs to a price list: the first step has no "none".
    m_picker->setCanSelectNilValue(false);
    m_form = create<PriceListItemInsertViewController>(this);
    resetPopover();
}

// The popover is closed and its content let go in this body, while the members still exist and
// before the base destructors run.
PriceListItemInsertPopoverController::~PriceListItemInsertPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

// The form loses its product and typed values as well as its list, so a caller must set the
// product and the hidden lists after this call.
void PriceListItemInsertPopoverController::resetPopover()
{
    setPriceListsToHide({});
    showContent(m_picker);
    m_form->resetPanelWithPriceList(std::nullopt);
}

void PriceListItemInsertPopoverController::setSecondStep()
{
    showContent(m_form);
}

bool PriceListItemInsertPopoverController::isOnSecondStep() const
{
    return popoverViewController() == m_form;
}

void PriceListItemInsertPopoverController::showContent(MobileViewController *content)
{
    if (popoverViewController() == content)
        return;
    setPopoverViewController(content);
    // Before there is a popover, only the content controller is recorded.
    if (ResizingPopover *shown = popover()) {
        shown->setContentWidget(content->view());
        shown->adjustSize();
    }
}

void PriceListItemInsertPopoverController::acceptPressed(KRViewController *sender)
{
    if (sender != m_picker || popoverViewController() != m_picker) {
        KRPopoverController::acceptPressed(sender);
        return;
    }
    const std::optional<CorvanPriceList> priceList = m_picker->selectedPriceList();
    // Without a selected, stored price list the picker stays up, because the item would have no
    // list ID to refer to.
    if (!priceList || !priceList->rowID)
        return;
    // The form gets its list first, so its title already names the list when it appears.
    m_form->setCurrentPriceList(priceList);
    setSecondStep();
}

std::optional<CorvanPriceList> PriceListItemInsertPopoverController::currentPriceList() const
{
    return m_form->currentPriceList();
}

void PriceListItemInsertPopoverController::setCurrentPriceList(
    const std::optional<CorvanPriceList> &priceList)
{
    m_form->setCurrentPriceList(priceList);
}

std::optional<CorvanProduct> PriceListItemInsertPopoverController::currentProduct() const
{
    return m_form->currentProduct();
}

void PriceListItemInsertPopoverController::setCurrentProduct(const std::optional<CorvanProduct> &product)
{
    m_form->setCurrentProduct(product);
}

QList<CorvanPriceList> PriceListItemInsertPopoverController::priceListsToHide() const
{
    return m_priceListsToHide;
}

void PriceListItemInsertPopoverController::setPriceListsToHide(const QList<CorvanPriceList> &priceLists)
{
    m_priceListsToHide = priceLists;
    // Called only to load the picker's view before its table is used.
    m_picker->view();
    m_picker->priceListTableViewController()->setPriceListsToHide(priceLists);
}

// This is the picker's selection. It becomes currentPriceList() only when the picker is accepted.
std::optional<CorvanPriceList> PriceListItemInsertPopoverController::selectedPriceList() const
{
    return m_picker->selectedPriceList();
}
