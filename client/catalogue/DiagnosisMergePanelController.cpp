/*
 * Carries one duplicate diagnosis over to the master, on the transaction the caller holds open.
 * Tags are moved first, then names, and the duplicate's own row is deleted last, once its tags and
 * names have been dealt with. A failed step returns false at once, and the writes before it are
 * left for the transaction to undo.
 */
#include "catalogue/DiagnosisMergePanelController.h"

#include "access/CorvanLocalizedDiagnosisNameResult.h"
#include "access/CorvanMetablobDiagnosisResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/DiagnosisPickerPopoverController.h"
#include "chart/DiagnosisChecklistTableViewController.h"
#include "support/QDError.h"

DiagnosisMergePanelController::DiagnosisMergePanelController(QObject *parent)
    : CatalogueMergePanelOf(parent)
{ }

DiagnosisMergePanelController::~DiagnosisMergePanelController() = default;

// Both records need a row ID, as the queries below dereference it.
bool DiagnosisMergePanelController::moveRecord(CorvanQueries &queries, const CorvanDiagnosis &diagnosis,
                                               const CorvanDiagnosis &master, QDError &error)
{
    // The master's tags and names, read inside the transaction.
    const auto tags = queries.typedMetablobDiagnosisWithDiagnosisID(*diagnosis.rowID).execute(&error);
    // The master is read only after the first read succeeded, so a failure there keeps its own
    // reason in error.
    const auto masterTags =
        tags ? queries.typedMetablobDiagnosisWithDiagnosisID(*master.rowID).execute(&error) : std::nullopt;
    if (!tags || !masterTags)
        return false;
    // Generic because it serves two record types, tags and names; it changes the copy in memory,
    // and the update callbacks write it.
    const auto pointAtMaster = [&](auto &record) { record.diagnosisID = master.rowID; };
    if (!CatalogueMerge::moveTags(
            *tags, *masterTags, [](const auto &row) { return row.metablobDiagnosis(); }, pointAtMaster,
            [&](const auto &from, const auto &to) {
                return bool(queries.updateExistingMetablobDiagnosis(from, to, &error));
            },
            [&](const auto &tag) { return bool(queries.deleteRowForMetablobDiagnosis(tag, &error)); },
            "diagnosis"))
        return false;

    const auto names =
        queries.typedLocalizedDiagnosisNameRowsWithDiagnosisID(*diagnosis.rowID).execute(&error);
    const auto masterNames =
        names ? queries.typedLocalizedDiagnosisNameRowsWithDiagnosisID(*master.rowID).execute(&error)
              : std::nullopt;
    // No delete callback is passed here, unlike for the tags. If the duplicate has names in two
    // languages and the master already has one of them, only the other moves.
    if (!names || !masterNames
        || !CatalogueMerge::moveNamesTheMasterLacks(
            *names, *masterNames, [](const auto &row) { return row.localizedDiagnosisName(); }, pointAtMaster,
            [&](const auto &from, const auto &to) {
                return bool(queries.updateExistingLocalizedDiagnosisName(from, to, &error));
            }))
        return false;

    if (!queries.deleteRowForDiagnosis(diagnosis, &error)) {
        qWarning("Corvan Developer Alert: could not delete the diagnosis row %d",
                 diagnosis.rowID.value_or(0));
        return false;
    }
    return true;
}
