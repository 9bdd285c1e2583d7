/*
 * Supplies the shared name editor with what is specific to package groups. viewQuery finds the
 * group's row, recordOf takes the record out of that row, and update writes the edited record
 * against the one fetched.
 */
#include "catalogue/PriceListPackageGroupEditorViewController.h"

PriceListPackageGroupEditorViewController::PriceListPackageGroupEditorViewController(QObject *parent)
    : CatalogueNameEditorOf(parent, QStringLiteral("PriceListPackageGroupEditorViewController"),
                            QStringLiteral("priceListPackageGroupName"))
{ }

PriceListPackageGroupEditorViewController::~PriceListPackageGroupEditorViewController() = default;

QDTypedQuery<CorvanPriceListPackageGroupResult>
PriceListPackageGroupEditorViewController::viewQuery(CorvanQueries &queries,
                                                     const std::optional<qint32> &rowID)
{
    // The row ID is passed on as it is, none included; this function makes no special case of it.
    return queries.typedPriceListPackageGroupWithRowID(rowID, false);
}

std::optional<CorvanPriceListPackageGroup>
PriceListPackageGroupEditorViewController::recordOf(const CorvanPriceListPackageGroupResult &row)
{
    // May be empty, which the optional result passes on to the caller.
    return row.priceListPackageGroup();
}

std::optional<CorvanPriceListPackageGroup>
PriceListPackageGroupEditorViewController::update(CorvanQueries &queries,
                                                  const CorvanPriceListPackageGroup &fetched,
                                                  const CorvanPriceListPackageGroup &edited, QDError *error)
{
    // The optional result and error come straight from the query layer; nothing is checked or
    // changed on the way.
    return queries.updateExistingPriceListPackageGroup(fetched, edited, error);
}
