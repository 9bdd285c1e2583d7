#pragma once

#include "catalogue/InventoryRowOf.h"
#include "results/CorvanInventoryListTableViewDataResult.h"

// One row of the short list of given units (chosen by row ID): the same
// texts as the inventory screen's rows, without balances.
class InventoryListTableViewController_DataObject
    : public InventoryRowOf<InventoryListTableViewController_DataObject,
                            CorvanInventoryListTableViewDataResult>
{
public:
    const CorvanInventoryListTableViewDataResult *inventoryListDataResult() const { return result(); }

    // The purchase price and the sale's amount as money texts.
    std::optional<AttributedString> stockPriceString() const { return stockPriceMoney(); }
    std::optional<AttributedString> salePriceString() const { return salePriceMoney(); }

    // Record number, product.
    std::optional<QStringList> csvFriendlyStringData() const override;
    QVariant valueForKey(const QString &key) const override;
};
