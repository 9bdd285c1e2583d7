#pragma once

#include "catalogue/LocalizedProductNameKind.h"
#include "chart/LocalizedNameRowOf.h"

// One name of a product in one language.
class LocalizedProductNameTableViewController_DataObject
    : public LocalizedNameRowOf<LocalizedProductNameTableViewController_DataObject, LocalizedProductNameKind>
{
public:
    const CorvanLocalizedProductNameResult *localizedProductNameResult() const { return result(); }
    std::optional<CorvanLocalizedProductName> localizedProductName() const { return localizedNameRecord(); }
};
