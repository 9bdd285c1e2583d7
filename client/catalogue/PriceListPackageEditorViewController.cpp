/*
 * Supplies the shared name editor with what is specific to packages: the two strings given to its
 * constructor, the query for one row, the way from a result row to a record, and the write of the
 * edited record.
 */
#include "catalogue/PriceListPackageEditorViewController.h"

PriceListPackageEditorViewController::PriceListPackageEditorViewController(QObject *parent)
    : CatalogueNameEditorOf(parent, QStringLiteral("PriceListPackageEditorViewController"),
                            QStringLiteral("priceListPackageName"))
{ }

PriceListPackageEditorViewController::~PriceListPackageEditorViewController() = default;

QDTypedQuery<CorvanPriceListPackageResult>
PriceListPackageEditorViewController::viewQuery(CorvanQueries &queries, const std::optional<qint32> &rowID)
{
    return queries.typedPriceListPackageWithRowID(rowID, false);
}

std::optional<CorvanPriceListPackage>
PriceListPackageEditorViewController::recordOf(const CorvanPriceListPackageResult &row)
{
    // The result is optional, so a row that carries no package yields none.
    return row.priceListPackage();
}

std::optional<CorvanPriceListPackage>
PriceListPackageEditorViewController::update(CorvanQueries &queries, const CorvanPriceListPackage &fetched,
                                             const CorvanPriceListPackage &edited, QDError *error)
{
    // Hands over both the record as fetched and the record as edited; failure details travel
    // through error.
    return queries.updateExistingPriceListPackage(fetched, edited, error);
}
