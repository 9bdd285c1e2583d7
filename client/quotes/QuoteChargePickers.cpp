/*
 * Builds the row of three add buttons and opens the popover behind each of them. The three pick
 * functions take the same path: create the popover if the caller has none yet, show it at the
 * sender, and when it closes pass the selected record to the charge list. No state is kept here,
 * so the buttons and the popover pointers live with the caller.
 */
#include "quotes/QuoteChargePickers.h"

#include "catalogue/PriceListItemPickerPopoverController.h"
#include "catalogue/PriceListPackagePickerPopoverController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "quotes/QuoteChargeListController.h"
#include "quotes/QuoteText.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace QuoteChargePickers {

Buttons addButtons(QBoxLayout *layout, QWidget *parent)
{
    // The buttons stay without text until setButtonTitles is called.
    auto *adding = new QHBoxLayout;
    Buttons buttons;
    buttons.product = new QPushButton(parent);
    buttons.product->setObjectName(QStringLiteral("addProductButton"));
    buttons.priceListItem = new QPushButton(parent);
    buttons.priceListItem->setObjectName(QStringLiteral("addPriceListItemButton"));
    buttons.package = new QPushButton(parent);
    buttons.package->setObjectName(QStringLiteral("addPackageButton"));
    adding->addWidget(buttons.product);
    adding->addWidget(buttons.priceListItem);
    adding->addWidget(buttons.package);
    adding->addStretch(1);
    layout->addLayout(adding);
    return buttons;
}

// The pointers must come from addButtons, as a default Buttons holds nulls. Call this again after
// a language change, since the texts are fixed once set.
void setButtonTitles(const Buttons &buttons)
{
    buttons.product->setText(QuoteText::text("productLabel") + QStringLiteral("\u2026"));
    buttons.priceListItem->setText(QuoteText::text("priceListItemLabel") + QStringLiteral("\u2026"));
    buttons.package->setText(QuoteText::text("packageLabel") + QStringLiteral("\u2026"));
}

void pickProduct(ProductPickerPopoverController *&picker, QObject *owner, QWidget *sender,
                 QuoteChargeListController *list, bool onlyProductsNotOnPriceList)
{
    // picker refers to the caller's own pointer: it must start as null, and it keeps the new
    // popover for the next call.
    if (!picker)
        picker = new ProductPickerPopoverController(owner);
    // Set at every opening, because a kept popover would otherwise still have the flag of the call
    // before.
    if (ProductPickerViewController *products = picker->productPickerViewController())
        products->setShowOnlyProductsNotOnPriceList(onlyProductsNotOnPriceList);
    // The callback holds a copy of the pointer, so it does not depend on the reference parameter
    // after this function has returned.
    ProductPickerPopoverController *shown = picker;
    picker->popInAttachedToCenterOfView(sender, [shown, list = QPointer(list)](int code) {
        // A code of 0, no selection or a list destroyed in the meantime each end the pick without
        // adding anything.
        if (const std::optional<CorvanProduct> product = shown->selectedProduct();
            code != 0 && product && list)
            list->addProduct(*product);
    });
}

void pickPriceListItem(PriceListItemPickerPopoverController *&picker, QObject *owner, QWidget *sender,
                       QuoteChargeListController *list)
{
    if (!picker)
        picker = new PriceListItemPickerPopoverController(owner);
    PriceListItemPickerPopoverController *shown = picker;
    picker->popInAttachedToCenterOfView(sender, [shown, list = QPointer(list)](int code) {
        if (const std::optional<CorvanPriceListItem> item = shown->selectedPriceListItem();
            code != 0 && item && list)
            list->addPriceListItem(*item);
    });
}

void pickPackage(PriceListPackagePickerPopoverController *&picker, QObject *owner, QWidget *sender,
                 QuoteChargeListController *list)
{
    if (!picker)
        picker = new PriceListPackagePickerPopoverController(owner);
    PriceListPackagePickerPopoverController *shown = picker;
    picker->popInAttachedToCenterOfView(sender, [shown, list = QPointer(list)](int code) {
        // The package goes to the list in one call rather than item by item.
        if (const std::optional<CorvanPriceListPackage> package = shown->selectedPriceListPackage();
            code != 0 && package && list)
            list->addPriceListItemsAssociatedWithPackage(*package);
    });
}

} // namespace QuoteChargePickers
