#include "catalogue/LocalizedDiagnosisNameTableViewController.h"

LocalizedDiagnosisNameTableViewController::LocalizedDiagnosisNameTableViewController(QObject *parent)
    : LocalizedCatalogueNameListOf(parent)
{ }

LocalizedDiagnosisNameTableViewController::~LocalizedDiagnosisNameTableViewController() = default;
