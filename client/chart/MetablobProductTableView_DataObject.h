/*
 * Describes a product row by telling the shared link row template which result type to read and
 * which of its members hold the link and the product.
 */
#pragma once

#include "chart/MetablobLinkRowOf.h"
#include "records/CorvanMetablobProduct.h"
#include "results/CorvanMetablobProductTableViewDataResult.h"

// A product of one media item (the link row and its product).
class MetablobProductTableView_DataObject
    : public MetablobLinkRowOf<MetablobProductTableView_DataObject, CorvanMetablobProductTableViewDataResult,
                               CorvanMetablobProduct,
                               &CorvanMetablobProductTableViewDataResult::metablobProduct,
                               &CorvanMetablobProductTableViewDataResult::product>
{
public:
    // Must stay the same text as the key that valueForKey compares with, or the name is not found.
    static constexpr QLatin1String NameKey {"productNameString"};
    std::optional<CorvanMetablobProduct> metablobProduct() const { return link(); }
    std::optional<QString> productNameString() const { return entryName(); }
};
