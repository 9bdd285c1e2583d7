#include "catalogue/PriceListWrites.h"

#include "catalogue/CatalogueAlerts.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListText.h"

namespace PriceListWrites {

bool failed(QDError *error, const char *key)
{
    return CatalogueAlerts::failWithReason(error, PriceListText::text(key));
}

void reportFailure(const QDError &error)
{
    CatalogueAlerts::showExecutionError(error, PriceListText::text);
}

CorvanQueries *permittedQueries(CorvanQueries *queries, QDError *error)
{
    if (!queries) {
        failed(error);
        return nullptr;
    }
    if (!PriceListItemTableViewController::canEditOfficePriceList(false)) {
        failed(error, "invalidPermissionsToModifyPriceLists");
        return nullptr;
    }
    return queries;
}

} // namespace PriceListWrites
