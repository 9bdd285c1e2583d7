#pragma once

#include "catalogue/LocalizedDiagnosisNameTableViewController.h"
#include "chart/LocalizedNamePanelOf.h"

// The window of the names of one diagnosis in further languages. The
// diagnosis list takes the shared instance, sets the diagnosis on its list and
// runs it as a sheet on its own window.
class LocalizedDiagnosisNamePanelController
    : public LocalizedNamePanelOf<LocalizedDiagnosisNameTableViewController>
{
    Q_OBJECT

public:
    explicit LocalizedDiagnosisNamePanelController(QObject *parent = nullptr);
    ~LocalizedDiagnosisNamePanelController() override;

    LocalizedDiagnosisNameTableViewController *localizedDiagnosisNameTableViewController() const
    {
        return nameList();
    }
};
