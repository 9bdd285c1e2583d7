#pragma once

#include "chart/MetablobLinkTableViewController.h"
#include "chart/MetablobProductTableView_DataObject.h"

// Made once, with the list's code (MetablobLinkTableViewController.cpp).
extern template class MetablobLinkTableViewController<MetablobProductTableView_DataObject>;

// The products attached to one media item.
class MetablobProductTableViewController
    : public MetablobLinkTableViewController<MetablobProductTableView_DataObject>
{
    Q_OBJECT

public:
    using MetablobLinkTableViewController::MetablobLinkTableViewController;
};
