/*
 * Binds the shared panel template to the list of grouping names. The class itself adds Q_OBJECT,
 * which moc needs on a concrete class, and an accessor that returns the template's list under a
 * specific name.
 */
#pragma once

#include "chart/LocalizedGroupingNameTableViewController.h"
#include "chart/LocalizedNamePanelOf.h"

// The window of the per-language names of one media grouping.
class LocalizedGroupingNamePanelController
    : public LocalizedNamePanelOf<LocalizedGroupingNameTableViewController>
{
    Q_OBJECT

public:
    explicit LocalizedGroupingNamePanelController(QObject *parent = nullptr);
    ~LocalizedGroupingNamePanelController() override;

    LocalizedGroupingNameTableViewController *localizedGroupingNameTableViewController() const
    {
        return nameList();
    }
};
