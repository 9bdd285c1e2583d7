#include "catalogue/LocalizedProductNameTableViewController.h"

LocalizedProductNameTableViewController::LocalizedProductNameTableViewController(QObject *parent)
    : LocalizedCatalogueNameListOf(parent)
{ }

LocalizedProductNameTableViewController::~LocalizedProductNameTableViewController() = default;
