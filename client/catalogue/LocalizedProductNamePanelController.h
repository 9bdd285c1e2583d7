#pragma once

#include "catalogue/LocalizedProductNameTableViewController.h"
#include "chart/LocalizedNamePanelOf.h"

// The window of the names of one product in further languages. The
// product list takes the shared instance, sets the product on its list and
// runs it as a sheet on its own window.
class LocalizedProductNamePanelController
    : public LocalizedNamePanelOf<LocalizedProductNameTableViewController>
{
    Q_OBJECT

public:
    explicit LocalizedProductNamePanelController(QObject *parent = nullptr);
    ~LocalizedProductNamePanelController() override;

    LocalizedProductNameTableViewController *localizedProductNameTableViewController() const
    {
        return nameList();
    }
};
