#include "chart/DiagnosisChecklistTableViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"

DiagnosisChecklistTableViewController::DiagnosisChecklistTableViewController(QObject *parent)
    : ChecklistOf(parent)
{ }

DiagnosisChecklistTableViewController::~DiagnosisChecklistTableViewController() = default;

std::shared_ptr<QDQuery> DiagnosisChecklistTableViewController::countQuery()
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return {};
    return personRowID() ? queries->allMetablobDiagnosisCountWithPersonRowID(personRowID())
                         : queries->allMetablobDiagnosisCount();
}
