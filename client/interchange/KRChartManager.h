#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CorvanPerson;
class PatientEventTableViewController;
struct ChartExportResult;

// The shared chart service: merges one patient chart into another, and
// exports charts to folders. The export side stands on the chart,
// scheduling and billing screens, which stand above this folder: it is
// defined with them, in client/chartexport (KRChartManager_Export.cpp).
class KRChartManager
{
public:
    static KRChartManager &sharedInstance();

    // Whether the logged-in staff member may merge charts (administrators
    // only), as the program's permission model answers now
    // (InterchangeHost); until the program installs that, nobody may.
    static bool mayMergeCharts();

    // Moves everything that refers to the merged person onto the kept person
    // and deletes the merged person, in one transaction on the published
    // data layer (main thread):
    //  - refused (with its alert) without the permission when asked to
    //    check it, for the same chart twice, for a staff member's chart and
    //    for the office chart; false without an alert for a person without
    //    row ID;
    //  - both person rows are locked first (FOR UPDATE), so that no row for
    //    the merged chart arrives while the merge runs: another workstation
    //    that writes one waits and then fails, the merged person being gone;
    //  - the merged person must still be as read (another workstation's
    //    change refuses the merge);
    //  - every row of the tables that refer to a person (appointments,
    //    recalls, groupings, claims, policies, office files, history, media,
    //    billing, contact details, guarantors, quotes, referrers, reminders)
    //    is moved through its table's guarded update;
    //  - clinical fields of the merged person that the kept person lacks or
    //    holds otherwise (allergies, medications, history notes, chart and
    //    insurance numbers) are appended to the kept person's;
    //  - the merged person's row is deleted.
    // Any failure undoes the whole merge before the failure alert shows
    // (inside the caller's transaction only the merge's own work, through a
    // savepoint). True when the merge stands (committed when the merge began
    // the transaction).
    bool mergePerson(const CorvanPerson &mergedPerson, const CorvanPerson &keptPerson, bool checkPermissions);

    // Deleting a chart is not offered: changes nothing, answers false.
    bool deletePerson(const CorvanPerson &person, bool checkPermissions);

    // --- Chart export (client/chartexport) --------------------------------

    // The path when it names a folder; none (with a log line) otherwise.
    static std::optional<QString> validateDirectory(const std::optional<QString> &path);

    // Exports the person's chart into a new chart folder in the folder
    // (main thread). False, with nothing written and no completion: for a
    // person without row ID, a folder that is not one, while another chart
    // is under way, and, when asked to check, without chart access (the
    // "Invalid Permissions" alert, then the beep). Otherwise true: the
    // records and documents are written on a worker thread from values taken
    // now, then the history PDF is made; the completion follows on the main
    // thread with what could not be written. Setting the flag stops the
    // writing before the next document (a history PDF under way is still
    // written).
    using ChartExportCompletion = std::function<void(const ChartExportResult &result)>;
    bool startExportingChartForCorvanPerson(const CorvanPerson &person, const QString &directory,
                                            bool checkPermissions,
                                            std::shared_ptr<std::atomic_bool> cancelled,
                                            ChartExportCompletion completion);
    bool isExportingChart() const { return m_exportingChart; }
    // The history list the export reads and prints a chart's history
    // through; never shown. Made on first use, kept for the process.
    PatientEventTableViewController *patientEventTableViewController();

private:
    KRChartManager() = default;

    PatientEventTableViewController *m_patientEventTableViewController = nullptr;
    bool m_exportingChart = false;
};
