#pragma once

#include "access/CorvanLocalizedProductNameResult.h"
#include "catalogue/CatalogueLocalizedNameKind.h"
#include "records/CorvanLocalizedProductName.h"
#include "records/CorvanProduct.h"

class KRPopoverController;
class QObject;

// The names per language of a product.
struct LocalizedProductNameKind
    : CatalogueLocalizedNameKind<CorvanProduct, CorvanLocalizedProductName, CorvanLocalizedProductNameResult,
                                 &CorvanQueries::typedLocalizedProductNameRowsWithProductID,
                                 &CorvanQueries::insertRowForLocalizedProductName,
                                 &CorvanQueries::updateExistingLocalizedProductName,
                                 &CorvanQueries::deleteRowForLocalizedProductName>
{
    static constexpr const char *selectOwnerTitleKey = "selectGoodsAndServicesTitle";
    static constexpr const char *panelTitleKey = "localizedProductNamePanelTitle";

    static bool mayEdit();
    static void setOwnerID(Name &name, std::optional<qint32> ownerID) { name.productID = ownerID; }
    static KRPopoverController *makePicker(QObject *parent);
    static std::optional<Owner> pickedOwner(const KRPopoverController &picker);
};
