#pragma once

#include "ui/KRWindowController.h"

#include <functional>
#include <memory>

class CorvanQueries;
class PriceListItemPickerPopoverController;
class PriceListPackagePickerPopoverController;
class ProductPickerPopoverController;
class QBoxLayout;
class QDQuery;
class QPushButton;
class QuoteChargeListController;

// What a quote's sheets share to add charges: a row of three buttons, each
// opening its picker popover (made on first use for the sheet and kept) to
// add a product (through the charge editor's sheet), a price-list item or a
// package's items to the sheet's charge list. Without the right to change
// billing only products on no price list are offered, and with none of
// those the product button goes (and an open product picker closes).
class QuoteChargeAddingSheet : public KRWindowController
{
    Q_OBJECT

public:
    using KRWindowController::KRWindowController;
    ~QuoteChargeAddingSheet() override;

    bool showOnlyProductsNotOnPriceList() const;

    virtual void showProductPickerPopover(QWidget *sender);
    virtual void showProductPriceListPickerPopover(QWidget *sender);
    virtual void showPackagePickerPopover(QWidget *sender);

    QPushButton *productButton() const { return m_productButton; }
    QPushButton *priceListItemButton() const { return m_priceListItemButton; }
    QPushButton *packageButton() const { return m_packageButton; }
    ProductPickerPopoverController *productPicker() const { return m_productPicker; }
    PriceListItemPickerPopoverController *priceListItemPicker() const { return m_itemPicker; }
    PriceListPackagePickerPopoverController *packagePicker() const { return m_packagePicker; }

protected:
    // The list the picked charges go to; none before the window is built.
    virtual QuoteChargeListController *chargeList() const = 0;
    // Whether a picker may open now (beside a sender and a list).
    virtual bool mayAddCharges() const { return true; }

    // The three buttons in a row of the layout, wired to their pickers.
    void addChargeButtons(QBoxLayout *layout);
    // Their titles in the current language.
    void setChargeButtonTitles();

    // Follows made in place of held (made's results reach changed, held's no
    // longer); nothing is followed without made.
    void followQuery(std::shared_ptr<QDQuery> &held, std::shared_ptr<QDQuery> made,
                     std::function<void()> changed);
    // Follows the count of products on no price list for the billing rule,
    // applying it at once and after every change, then calling changed.
    void followBillingRule(CorvanQueries *queries, std::function<void()> changed = {});
    void applyBillingRule();
    // The field of the last row of the query's results; 0 without one.
    static qint64 firstCount(const std::shared_ptr<QDQuery> &query, const char *field);

private:
    // The list a picker opened at the sender adds to; none when no picker
    // may open.
    QuoteChargeListController *listToAddTo(QWidget *sender) const;

    std::shared_ptr<QDQuery> m_productNotOnPriceListCountQuery;
    QPushButton *m_productButton = nullptr;
    QPushButton *m_priceListItemButton = nullptr;
    QPushButton *m_packageButton = nullptr;
    ProductPickerPopoverController *m_productPicker = nullptr;
    PriceListItemPickerPopoverController *m_itemPicker = nullptr;
    PriceListPackagePickerPopoverController *m_packagePicker = nullptr;
};
