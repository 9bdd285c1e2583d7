#pragma once

#include "catalogue/LocalizedCatalogueNameRowOf.h"
#include "catalogue/LocalizedNameKinds.h"

// One name of a product in one language.
class LocalizedProductNameTableViewController_DataObject
    : public LocalizedCatalogueNameRowOf<LocalizedProductNameTableViewController_DataObject,
                                         LocalizedProductNameKind>
{
public:
    const CorvanLocalizedProductNameResult *localizedProductNameResult() const { return result(); }
    std::optional<CorvanLocalizedProductName> localizedProductName() const { return localizedNameRecord(); }
};
