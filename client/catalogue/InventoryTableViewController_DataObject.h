#pragma once

#include "catalogue/InventoryRowOf.h"
#include "results/CorvanInventoryTableViewDataResult.h"
#include "support/Decimal.h"

// One row of the inventory screen: a unit entered within the screen's dates,
// with the stock value before it (set by the screen as it walks its rows
// in date order) and after it.
class InventoryTableViewController_DataObject
    : public InventoryRowOf<InventoryTableViewController_DataObject, CorvanInventoryTableViewDataResult>
{
public:
    const CorvanInventoryTableViewDataResult *inventoryDataResult() const { return result(); }

    std::optional<AttributedString> stockPriceAttrString() const { return stockPriceMoney(); }
    std::optional<QString> stockPriceString() const;
    std::optional<AttributedString> salePriceAttrString() const { return salePriceMoney(); }
    std::optional<QString> salePriceString() const;

    // The stock value before this unit; none when the screen shows no
    // balances.
    const std::optional<Decimal> &previousBalance() const { return m_previousBalance; }
    void setPreviousBalance(const std::optional<Decimal> &balance) { m_previousBalance = balance; }
    // "Previous Balance: <amount>"; none without a previous balance.
    std::optional<AttributedString> previousBalanceAttrString() const;
    // The previous balance plus the unit's purchase price, exactly; none
    // when either is missing.
    std::optional<Decimal> newBalance() const;
    // "New Balance: <amount>"; none without a new balance.
    std::optional<AttributedString> newBalanceAttrString() const;

    // Record number, date, product, stock price, supplier, removed by and
    // on, patient, transaction number, sale price.
    std::optional<QStringList> csvFriendlyStringData() const override;
    QVariant valueForKey(const QString &key) const override;

private:
    std::optional<Decimal> m_previousBalance;
};
