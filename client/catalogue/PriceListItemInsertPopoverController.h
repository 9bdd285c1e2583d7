#pragma once

#include "records/CorvanPriceList.h"
#include "records/CorvanProduct.h"
#include "ui/KRPopoverController.h"

#include <QList>

#include <optional>

class PriceListItemInsertViewController;
class PriceListPickerViewController;

// Adds a product to a price list in two steps: a double click on a price
// list in the picker (which offers no "none") brings up the new item's form
// for that list in the picker's place. The form's Accept saves and closes
// with 1; either step's cancel closes with 0.
class PriceListItemInsertPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit PriceListItemInsertPopoverController(QObject *parent = nullptr);
    ~PriceListItemInsertPopoverController() override;

    // Back to the first step: no hidden lists, the picker shown, the form
    // cleared of its list.
    void resetPopover();
    // The form takes the place of the picker.
    void setSecondStep();
    bool isOnSecondStep() const;

    std::optional<CorvanPriceList> currentPriceList() const;
    void setCurrentPriceList(const std::optional<CorvanPriceList> &priceList);
    std::optional<CorvanProduct> currentProduct() const;
    void setCurrentProduct(const std::optional<CorvanProduct> &product);
    // Price lists the picker does not offer.
    QList<CorvanPriceList> priceListsToHide() const;
    void setPriceListsToHide(const QList<CorvanPriceList> &priceLists);
    std::optional<CorvanPriceList> selectedPriceList() const;

    PriceListPickerViewController *priceListPickerViewController() const { return m_picker; }
    PriceListItemInsertViewController *priceListItemInsertViewController() const { return m_form; }

    // The picker's accept (a double click on a price list) is the first
    // step's end, not the popover's.
    void acceptPressed(KRViewController *sender) override;

private:
    void showContent(MobileViewController *content);

    PriceListPickerViewController *m_picker = nullptr;
    PriceListItemInsertViewController *m_form = nullptr;
    QList<CorvanPriceList> m_priceListsToHide;
};
