#include "catalogue/LocalizedDiagnosisNameTableViewController.h"

#include "chart/LocalizedNameListOfImpl.h"

template class LocalizedNameRowOf<LocalizedDiagnosisNameTableViewController_DataObject,
                                  LocalizedDiagnosisNameKind>;
template class LocalizedNameListOf<LocalizedDiagnosisNameKind,
                                   LocalizedDiagnosisNameTableViewController_DataObject>;

LocalizedDiagnosisNameTableViewController::LocalizedDiagnosisNameTableViewController(QObject *parent)
    : LocalizedNameListOf(parent)
{ }

LocalizedDiagnosisNameTableViewController::~LocalizedDiagnosisNameTableViewController() = default;
