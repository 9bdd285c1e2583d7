#pragma once

#include "chart/MetablobDiagnosisTableView_DataObject.h"
#include "chart/MetablobLinkTableViewController.h"

// Made once, with the list's code (MetablobLinkTableViewController.cpp).
extern template class MetablobLinkTableViewController<MetablobDiagnosisTableView_DataObject>;

// The diagnoses attached to one media item.
class MetablobDiagnosisTableViewController
    : public MetablobLinkTableViewController<MetablobDiagnosisTableView_DataObject>
{
    Q_OBJECT

public:
    using MetablobLinkTableViewController::MetablobLinkTableViewController;
};
