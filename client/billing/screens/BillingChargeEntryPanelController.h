#pragma once

#include "access/CorvanMetablobResult.h"
#include "billing/screens/BillingChargeEntryTableViewController.h"
#include "billing/screens/BillingEntryPanel.h"
#include "records/CorvanQuote.h"
#include "records/CorvanStaff.h"
#include "results/CorvanAvailableInventoryCountResult.h"
#include "results/CorvanProductNotOnPriceListCountResult.h"

#include <QPointer>

#include <functional>

class DatePickerButton;
class KRPopUpButton;
class PriceListItemPickerPopoverController;
class PriceListPackagePickerPopoverController;
class ProductPickerPopoverController;
class QAction;
class QLabel;
class QPushButton;
class StaffPickerButton;

// The sheet in which the user bills one patient: charges from products,
// price-list items, packages or a quote's charges, their date and staff
// member, and optionally a payment received at once. Accept writes every
// charge and the payment in one transaction, with the stock units attached
// to each charge linked to it and, for a quote's charges, the quote's
// attachments copied to each charge: all of it or nothing. A stock unit is
// linked only while it is still on hand, so no unit is sold twice.
//
// Each charge keeps the product's name as sold. After a save from a quote
// the user is offered to delete the quote (by the quote screens). One shared instance; every close
// empties it (the patient and staff member stay).
class BillingChargeEntryPanelController : public BillingEntryPanel
{
    Q_OBJECT

public:
    explicit BillingChargeEntryPanelController(QObject *parent = nullptr);
    ~BillingChargeEntryPanelController() override;

    void setUp() override;
    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // The patient; his own doctor becomes the staff member.
    void setCurrentPerson(const std::optional<CorvanPerson> &person) override;
    std::optional<qint32> currentStaffID() const;
    void setCurrentStaffID(const std::optional<qint32> &staffID);
    // The chosen staff member's row, once read: what the charges are
    // entered with.
    std::optional<CorvanStaff> currentStaff() const;
    QDateTime date() const;
    void setDate(const QDateTime &date);

    const std::optional<CorvanQuote> &currentQuote() const { return m_quote; }
    void setCurrentQuote(const std::optional<CorvanQuote> &quote);
    // Fills the window from a quote: its patient, its staff member and its
    // charges to collect. What the quote screens open the window with.
    void loadWithQuote(const std::optional<CorvanQuote> &quote);
    // The attachments of the quote, as last read.
    QList<CorvanMetablob> quoteAttachments() const;

    bool cashTransactionSelected() const { return cashSelected(); }
    void setAllowCashTransaction(bool allow) { setCashSelected(allow); }

    Decimal totalCharges() const;
    Decimal futureBalance() const override;
    bool canEnterCharges() const;
    bool canEnterCashTransaction() const;
    bool canAccept() const override;
    // The product button: shown to users who may change billing, and to
    // others while some product stands in no price list (the picker then
    // lists only those).
    bool showsProductButton() const;
    bool showOnlyProductsNotOnPriceList() const;
    bool inventoryHasItems() const;

    // The whole save; true when everything is stored.
    bool saveToDatabase() override;
    // Offers to delete the quote the charges came from, through the quote
    // screens' deletion (a quote's charges and attachments are theirs);
    // without one installed nothing is offered.
    void confirmAndDeleteQuote(const std::optional<CorvanQuote> &quote);
    using QuoteDeletion = std::function<bool(const CorvanQuote &quote)>;
    static void setQuoteDeletion(QuoteDeletion deletion);

    // Shows the product button when hidden and hides it when shown, until
    // the count of products in no price list changes.
    void toggleProductButton();
    // There is no barcode scanner to read from: says so.
    void showProductScannerPanel();
    bool productButtonShown() const;

    void showProductPickerPopover();
    void showProductPriceListPickerPopover();
    void showPackagePickerPopover();

    BillingChargeEntryTableViewController *billingChargeEntryTableViewController() const { return m_list; }
    StaffPickerButton *staffButton() const { return m_staffButton; }
    DatePickerButton *datePickerButton() const { return m_dateButton; }
    QPushButton *productButton() const { return m_productButton; }
    QPushButton *priceListItemButton() const { return m_priceListItemButton; }
    QPushButton *packageButton() const { return m_packageButton; }
    QPushButton *scanButton() const { return m_scanButton; }
    QAction *toggleProductButtonAction() const { return m_toggleProductButtonAction; }
    KRPopUpButton *transactionTypeButton() const { return cashTypeButton(); }
    QLabel *totalChargesLabel() const { return m_totalChargesLabel; }
    ProductPickerPopoverController *productPicker() const { return m_productPicker; }
    PriceListItemPickerPopoverController *priceListItemPicker() const { return m_itemPicker; }
    PriceListPackagePickerPopoverController *packagePicker() const { return m_packagePicker; }

protected:
    void loadWindow() override;
    void showValues() override;

private:
    bool saveCharges();
    std::optional<CorvanPatientTransaction> saveCashTransaction();
    void clearCharges();
    void startCountQueries();

    std::optional<CorvanQuote> m_quote;
    QDTypedQuery<CorvanMetablobResult> m_quoteMetablobQuery;
    QDTypedQuery<CorvanAvailableInventoryCountResult> m_inventoryQuery;
    QDTypedQuery<CorvanProductNotOnPriceListCountResult> m_productCountQuery;
    std::optional<qint32> m_staffID;
    QDateTime m_date;

    QPointer<BillingChargeEntryTableViewController> m_list;
    QList<QLabel *> m_titles;
    StaffPickerButton *m_staffButton = nullptr;
    DatePickerButton *m_dateButton = nullptr;
    QPushButton *m_productButton = nullptr;
    QPushButton *m_priceListItemButton = nullptr;
    QPushButton *m_packageButton = nullptr;
    QPushButton *m_scanButton = nullptr;
    QAction *m_toggleProductButtonAction = nullptr;
    // What the toggle made of the product button, over its rule.
    std::optional<bool> m_productButtonToggled;
    QLabel *m_totalChargesTitle = nullptr;
    QLabel *m_totalChargesLabel = nullptr;
    ProductPickerPopoverController *m_productPicker = nullptr;
    PriceListItemPickerPopoverController *m_itemPicker = nullptr;
    PriceListPackagePickerPopoverController *m_packagePicker = nullptr;
};
