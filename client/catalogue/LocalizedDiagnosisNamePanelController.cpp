#include "catalogue/LocalizedDiagnosisNamePanelController.h"

LocalizedDiagnosisNamePanelController::LocalizedDiagnosisNamePanelController(QObject *parent)
    : LocalizedNamePanelOf(parent)
{ }

LocalizedDiagnosisNamePanelController::~LocalizedDiagnosisNamePanelController() = default;
