#pragma once

class PriceListItemPickerPopoverController;
class PriceListPackagePickerPopoverController;
class ProductPickerPopoverController;
class QBoxLayout;
class QObject;
class QPushButton;
class QWidget;
class QuoteChargeListController;

// The three ways a quote's sheets add charges: a product (through the charge
// editor's sheet), a price-list item, or a package's items, each chosen in
// its picker popover, made on first use for the sheet and kept, the chosen
// charges going to the sheet's list. The sheets decide when each is offered.
namespace QuoteChargePickers {

struct Buttons
{
    QPushButton *product = nullptr;
    QPushButton *priceListItem = nullptr;
    QPushButton *package = nullptr;
};

// The three buttons in a row of the layout.
Buttons addButtons(QBoxLayout *layout, QWidget *parent);
// Their titles in the current language.
void setButtonTitles(const Buttons &buttons);

void pickProduct(ProductPickerPopoverController *&picker, QObject *owner, QWidget *sender,
                 QuoteChargeListController *list, bool onlyProductsNotOnPriceList);
void pickPriceListItem(PriceListItemPickerPopoverController *&picker, QObject *owner, QWidget *sender,
                       QuoteChargeListController *list);
void pickPackage(PriceListPackagePickerPopoverController *&picker, QObject *owner, QWidget *sender,
                 QuoteChargeListController *list);

} // namespace QuoteChargePickers
