/*
 * Instantiates the row and list templates for event groupings and defines the controller's
 * constructor and destructor.
 */
#include "chart/LocalizedEventGroupingNameTableViewController.h"

#include "chart/LocalizedNameListOfImpl.h"

// Explicit instantiation emits the template members in this one source file, which includes the
// Impl header; users of the controller can then do with its own header.
template class LocalizedNameRowOf<LocalizedEventGroupingNameTableViewController_DataObject,
                                  LocalizedEventGroupingNameKind>;
template class LocalizedNameListOf<LocalizedEventGroupingNameKind,
                                   LocalizedEventGroupingNameTableViewController_DataObject>;

LocalizedEventGroupingNameTableViewController::LocalizedEventGroupingNameTableViewController(QObject *parent)
    : LocalizedNameListOf(parent)
{ }

LocalizedEventGroupingNameTableViewController::~LocalizedEventGroupingNameTableViewController() = default;
