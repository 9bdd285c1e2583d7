#pragma once

#include "records/CorvanProduct.h"
#include "support/Decimal.h"

#include <optional>

class KRTableViewController;

// What the lists of charges being entered agree on: their four columns
// (product, charges, units and total, comment) and the values a new charge
// starts from.
namespace ChargeListColumns {

// Sets the four columns in the current language; the units-and-total
// column is totalWidth wide.
void setColumns(KRTableViewController &list, int totalWidth);
// A service is charged as "Fee: Service", anything else as "Fee: Item";
// none for a product without a type.
std::optional<qint32> feeTypeForProduct(const CorvanProduct &product);
// The office's rate at the moment an item is added, for a tax the item
// charges (a later change of the office rate leaves the charge as it is);
// none for a tax it does not.
std::optional<Decimal> officeRateForTaxStatus(int tax, const std::optional<qint32> &status);

} // namespace ChargeListColumns
