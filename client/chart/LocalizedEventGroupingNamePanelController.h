/*
 * Binds the shared panel template to the list of event grouping names. The panel's behaviour comes
 * from LocalizedNamePanelOf; this class adds Q_OBJECT, which Qt's moc does not support on a class
 * template, and a typed accessor.
 */
#pragma once

#include "chart/LocalizedEventGroupingNameTableViewController.h"
#include "chart/LocalizedNamePanelOf.h"

// The window of the per-language names of one event grouping.
class LocalizedEventGroupingNamePanelController
    : public LocalizedNamePanelOf<LocalizedEventGroupingNameTableViewController>
{
    Q_OBJECT

public:
    explicit LocalizedEventGroupingNamePanelController(QObject *parent = nullptr);
    ~LocalizedEventGroupingNamePanelController() override;

    LocalizedEventGroupingNameTableViewController *localizedEventGroupingNameTableViewController() const
    {
        return nameList();
    }
};
