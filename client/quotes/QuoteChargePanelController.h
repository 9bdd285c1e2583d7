#pragma once

#include "quotes/QuoteChargeTableViewController.h"
#include "records/CorvanQuote.h"
#include "ui/KRWindowController.h"

#include <QPointer>

#include <memory>
#include <optional>

class PriceListItemPickerPopoverController;
class PriceListPackagePickerPopoverController;
class ProductPickerPopoverController;
class QDQuery;
class QLabel;
class QPushButton;

// The sheet in which the charges of a stored quote are reviewed and
// changed: its number and its charge list, with the product, price-list
// item and package pickers. It stores nothing itself: the list writes every
// addition and edit at once, so closing the sheet either way changes
// nothing further.
class QuoteChargePanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit QuoteChargePanelController(QObject *parent = nullptr);
    ~QuoteChargePanelController() override;

    const std::optional<CorvanQuote> &currentQuote() const { return m_currentQuote; }
    // Only the quote's row ID counts; the number follows its row.
    void setCurrentQuote(const std::optional<CorvanQuote> &quote);
    // The quote as last read; none once it is gone.
    std::optional<CorvanQuote> fetchedQuote() const;
    // "Quote: 57 ", or "Quote Number unknown".
    QString quoteNumberString() const;
    bool showOnlyProductsNotOnPriceList() const;

    void showProductPickerPopover(QWidget *sender);
    void showProductPriceListPickerPopover(QWidget *sender);
    void showPackagePickerPopover(QWidget *sender);

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QuoteChargeTableViewController *quoteChargeTableViewController() const { return m_list; }
    QLabel *quoteNumberLabel() const { return m_numberLabel; }
    QPushButton *productButton() const { return m_productButton; }
    QPushButton *priceListItemButton() const { return m_priceListItemButton; }
    QPushButton *packageButton() const { return m_packageButton; }

protected:
    void loadWindow() override;

private:
    void applyBillingRule();
    void updateInterface();
    bool quoteStillExists() const;

    std::optional<CorvanQuote> m_currentQuote;
    std::shared_ptr<QDQuery> m_viewQuery;
    std::shared_ptr<QDQuery> m_productNotOnPriceListCountQuery;
    QPointer<QuoteChargeTableViewController> m_list;
    QLabel *m_numberLabel = nullptr;
    QPushButton *m_productButton = nullptr;
    QPushButton *m_priceListItemButton = nullptr;
    QPushButton *m_packageButton = nullptr;
    ProductPickerPopoverController *m_productPicker = nullptr;
    PriceListItemPickerPopoverController *m_itemPicker = nullptr;
    PriceListPackagePickerPopoverController *m_packagePicker = nullptr;
};
