/*
 * Supplies the product check list with its count query, either for one person or across all of
 * them.
 */
#include "chart/ProductChecklistTableViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"

ProductChecklistTableViewController::ProductChecklistTableViewController(QObject *parent)
    : ChecklistOf(parent)
{ }

ProductChecklistTableViewController::~ProductChecklistTableViewController() = default;

std::shared_ptr<QDQuery> ProductChecklistTableViewController::countQuery()
{
    // Without a queries instance the result is an empty pointer, so callers must test it before
    // use.
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return {};
    // A person row ID that tests false selects the unrestricted count.
    return personRowID() ? queries->allMetablobProductCountWithPersonRowID(personRowID())
                         : queries->allMetablobProductCount();
}
