#pragma once

#include "records/CorvanInventory.h"

#include <QList>
#include <QString>

#include <optional>

// What the inventory check needs of one unsaved charge row: its units and
// product, and the stock units attached to it. The billing screens' charge
// row implements it; the check lives here, below billing, and sees the row
// only through this.
class InventoryCheckedCharge
{
public:
    virtual ~InventoryCheckedCharge() = default;

    // The charge's units; 0 when none are entered.
    virtual qint64 units() const = 0;
    // The billed product's name in the current language; none without one.
    virtual std::optional<QString> productName() const = 0;
    // The stock units attached to the row, in the order they were attached.
    virtual QList<CorvanInventory> currentInventory() const = 0;
    // Attaches a unit; false (and nothing changes) when a unit with its row
    // ID is already attached or the unit is not of the charge's product.
    virtual bool addInventory(const CorvanInventory &inventory) = 0;
    // Detaches the units with this row ID; false when none was attached.
    virtual bool removeInventoryWithRowID(qint32 rowID) = 0;
};
