/*
 * Feeds the colour list with all location rows. The base class refreshes first, then the view
 * query is set anew; without a queries object a null query is passed instead.
 */
#include "scheduling/LocationColorTableViewController.h"

#include "access/CorvanQueries.h"

LocationColorTableViewController::LocationColorTableViewController(QObject *parent)
    : ColorListOf<LocationColorTableViewController_DataObject>(parent)
{ }

LocationColorTableViewController::~LocationColorTableViewController() = default;

void LocationColorTableViewController::refreshInterface()
{
    ColorListOf<LocationColorTableViewController_DataObject>::refreshInterface();
    if (CorvanQueries *queries = queriesInstance())
        setViewQuery(queries->typedAllLocationRows());
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}
