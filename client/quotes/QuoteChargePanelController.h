#pragma once

#include "quotes/QuoteChargeAddingSheet.h"
#include "quotes/QuoteChargeTableViewController.h"
#include "records/CorvanQuote.h"

#include <QPointer>

#include <memory>
#include <optional>

class QDQuery;
class QLabel;

// The sheet in which the charges of a stored quote are reviewed and
// changed: its number and its charge list, with the product, price-list
// item and package pickers. It stores nothing itself: the list writes every
// addition and edit at once, so closing the sheet either way changes
// nothing further.
class QuoteChargePanelController : public QuoteChargeAddingSheet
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

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QuoteChargeTableViewController *quoteChargeTableViewController() const { return m_list; }
    QLabel *quoteNumberLabel() const { return m_numberLabel; }

protected:
    void loadWindow() override;
    QuoteChargeListController *chargeList() const override;
    // Charges are added only to a quote that still exists.
    bool mayAddCharges() const override;

private:
    void updateInterface();
    bool quoteStillExists() const;

    std::optional<CorvanQuote> m_currentQuote;
    std::shared_ptr<QDQuery> m_viewQuery;
    QPointer<QuoteChargeTableViewController> m_list;
    QLabel *m_numberLabel = nullptr;
};
