#pragma once

class CorvanPerson;

// The shared chart service: merges one patient chart into another.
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

private:
    KRChartManager() = default;
};
