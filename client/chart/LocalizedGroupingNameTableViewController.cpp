/*
 * Instantiates the row and list templates for groupings and defines the controller's constructor
 * and destructor.
 */
#include "chart/LocalizedGroupingNameTableViewController.h"

#include "chart/LocalizedNameListOfImpl.h"

// The template arguments must match the base classes named in the headers, or the members emitted
// here belong to a different type than the one used.
template class LocalizedNameRowOf<LocalizedGroupingNameTableViewController_DataObject,
                                  LocalizedGroupingNameKind>;
template class LocalizedNameListOf<LocalizedGroupingNameKind,
                                   LocalizedGroupingNameTableViewController_DataObject>;

LocalizedGroupingNameTableViewController::LocalizedGroupingNameTableViewController(QObject *parent)
    : LocalizedNameListOf(parent)
{ }

LocalizedGroupingNameTableViewController::~LocalizedGroupingNameTableViewController() = default;
