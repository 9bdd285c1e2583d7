/*
 * Specialises the shared name insert sheet for package groups: the constructor passes the names it
 * works with, and insert writes the finished record.
 */
#include "catalogue/PriceListPackageGroupInsertPanelController.h"

PriceListPackageGroupInsertPanelController::PriceListPackageGroupInsertPanelController(QObject *parent)
    : CatalogueNameInsertPanelOf(parent, QStringLiteral("PriceListPackageGroupInsertPanelController"),
                                 QStringLiteral("priceListPackageGroupName"),
                                 "defaultPriceListPackageGroupName")
{ }

PriceListPackageGroupInsertPanelController::~PriceListPackageGroupInsertPanelController() = default;

bool PriceListPackageGroupInsertPanelController::insert(CorvanQueries &queries,
                                                        const CorvanPriceListPackageGroup &row,
                                                        QDError *error)
{
    // The caller learns only whether a row was inserted; the value the query returns is dropped,
    // and a failure is described through error.
    return queries.insertRowForPriceListPackageGroup(row, error).has_value();
}
