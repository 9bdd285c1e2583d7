#pragma once

#include "access/CorvanLocalizedProductNameResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanLocalizedProductName.h"
#include "records/CorvanProduct.h"

#include <optional>

class CorvanQueries;
class KRPopoverController;
class QDError;
class QObject;

// The names per language of a product, as LocalizedDiagnosisNameKind
// has them for a diagnosis.
struct LocalizedProductNameKind
{
    using Owner = CorvanProduct;
    using Name = CorvanLocalizedProductName;
    using NameResult = CorvanLocalizedProductNameResult;
    static constexpr const char *selectOwnerTitleKey = "selectGoodsAndServicesTitle";
    static constexpr const char *panelTitleKey = "localizedProductNamePanelTitle";

    static bool mayEdit();
    static bool mayTranslate() { return true; }
    static QDTypedQuery<NameResult> namesQuery(CorvanQueries &queries, qint32 ownerID);
    static std::optional<Name> insert(CorvanQueries &queries, const Name &name, QDError *error);
    static std::optional<Name> update(CorvanQueries &queries, const Name &old, const Name &changed,
                                      QDError *error);
    static bool deleteRow(CorvanQueries &queries, const Name &name, QDError *error);
    static void setOwnerID(Name &name, std::optional<qint32> ownerID) { name.productID = ownerID; }
    static KRPopoverController *makePicker(QObject *parent);
    static std::optional<Owner> pickedOwner(const KRPopoverController &picker);
};
