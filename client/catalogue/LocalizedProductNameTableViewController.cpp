#include "catalogue/LocalizedProductNameTableViewController.h"

#include "chart/LocalizedNameListOfImpl.h"

template class LocalizedNameRowOf<LocalizedProductNameTableViewController_DataObject,
                                  LocalizedProductNameKind>;
template class LocalizedNameListOf<LocalizedProductNameKind,
                                   LocalizedProductNameTableViewController_DataObject>;

LocalizedProductNameTableViewController::LocalizedProductNameTableViewController(QObject *parent)
    : LocalizedNameListOf(parent)
{ }

LocalizedProductNameTableViewController::~LocalizedProductNameTableViewController() = default;
