/*
 * Ties the generic check list row to products by giving the base the result type, the record type
 * and the result member that holds the record.
 */
#pragma once

#include "chart/ChecklistRowOf.h"
#include "records/CorvanProduct.h"
#include "results/CorvanAllMetablobProductCountResult.h"

// A row of the product check list.
class ProductChecklistTableView_DataObject
    : public ChecklistRowOf<ProductChecklistTableView_DataObject, CorvanAllMetablobProductCountResult,
                            CorvanProduct, &CorvanAllMetablobProductCountResult::product>
{
public:
    // Must stay equal to the text that valueForKey compares, or lookups by this key end up in the
    // base class.
    static constexpr QLatin1String NameKey {"productNameString"};
    static constexpr QLatin1String UnaccentedNameKey {"unaccentedProductNameString"};
    std::optional<CorvanProduct> product() const { return entry(); }
    std::optional<QString> productNameString() const { return entryName(); }
};
