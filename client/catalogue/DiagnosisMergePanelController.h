#pragma once

#include "catalogue/CatalogueMergePanelOf.h"
#include "catalogue/DiagnosisPickerPopoverController.h"
#include "chart/DiagnosisChecklistTableViewController.h"
#include "records/CorvanDiagnosis.h"

#include <QList>
#include <QPointer>

#include <optional>

class CorvanQueries;
class QDError;

// The window in which duplicate diagnoses are merged: the diagnoses ticked
// in the check list are merged into the master diagnosis picked with the
// master button. Merge (after a confirmation) moves every media item's tag
// of each ticked diagnosis onto the master, and the names per language the
// master lacks, then deletes the ticked diagnoses: all of it in one
// transaction, or nothing. Only a superuser merges. The window keeps its
// ticks and master between merges; the check list follows the database.
class DiagnosisMergePanelController
    : public CatalogueMergePanelOf<DiagnosisMergePanelController, CorvanDiagnosis,
                                   DiagnosisChecklistTableViewController, DiagnosisPickerPopoverController>
{
    Q_OBJECT

public:
    explicit DiagnosisMergePanelController(QObject *parent = nullptr);
    ~DiagnosisMergePanelController() override;

    const std::optional<CorvanDiagnosis> &masterDiagnosis() const { return masterRecord(); }
    void setMasterDiagnosis(const std::optional<CorvanDiagnosis> &diagnosis) { setMasterRecord(diagnosis); }
    // "Select Diagnosis" without a master; else its name, its code or "name
    // not set".
    QString masterDiagnosisButtonTitle() const { return masterButtonTitle(); }

    // Shows the diagnosis picker on the sender; an accepted choice becomes
    // the master.
    void showMasterDiagnosisPopover(QWidget *sender) { showMasterPopover(sender); }

    // Merges every diagnosis of the list into the master in one transaction
    // (a savepoint inside a caller's): true only when all were merged and
    // the work stands. With checkPermissions, a user who is not a superuser
    // is refused once, before anything is written. Refusals are reported.
    bool mergeCorvanDiagnoses(const QList<CorvanDiagnosis> &diagnoses, const CorvanDiagnosis &master,
                              bool checkPermissions)
    {
        return mergeRecords(diagnoses, master, checkPermissions);
    }
    bool mergeDiagnosis(const CorvanDiagnosis &diagnosis, const CorvanDiagnosis &master,
                        bool checkPermissions)
    {
        return mergeRecords({diagnosis}, master, checkPermissions);
    }

    DiagnosisChecklistTableViewController *diagnosisChecklistTableViewController() const
    {
        return checklist();
    }
    DiagnosisPickerPopoverController *diagnosisPicker() const { return picker(); }

signals:
    void masterDiagnosisChanged();

protected:
    const char *mergeTitleKey() const override { return "diagnosisMergeTitle"; }
    const char *selectMasterKey() const override { return "selectDiagnosisTitle"; }

private:
    friend CatalogueMergePanelOf;

    static QList<CorvanDiagnosis> ticked(const DiagnosisChecklistTableViewController &checklist)
    {
        return checklist.selectedCorvanDiagnosisArray();
    }
    static void untickAll(DiagnosisChecklistTableViewController &checklist) { checklist.deselectAll(); }
    static std::optional<CorvanDiagnosis> picked(const DiagnosisPickerPopoverController &picker)
    {
        return picker.selectedDiagnosis();
    }
    static constexpr auto tickedSignal =
        &DiagnosisChecklistTableViewController::selectedCorvanDiagnosisArrayChanged;
    void masterRecordChanged() { emit masterDiagnosisChanged(); }
    // One diagnosis's part of a merge, on the open transaction; false at
    // the first refused step, with its reason.
    bool moveRecord(CorvanQueries &queries, const CorvanDiagnosis &diagnosis, const CorvanDiagnosis &master,
                    QDError &error);
};
