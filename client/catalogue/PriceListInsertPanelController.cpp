#include "catalogue/PriceListInsertPanelController.h"

PriceListInsertPanelController::PriceListInsertPanelController(QObject *parent)
    : CatalogueNameInsertPanelOf(parent, QStringLiteral("PriceListInsertPanelController"),
                                 QStringLiteral("priceListName"), "defaultPriceListName")
{ }

PriceListInsertPanelController::~PriceListInsertPanelController() = default;

bool PriceListInsertPanelController::insert(CorvanQueries &queries, const CorvanPriceList &row,
                                            QDError *error)
{
    return queries.insertRowForPriceList(row, error).has_value();
}
