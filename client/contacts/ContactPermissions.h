#pragma once

#include <functional>

// Who may change contacts: one rule for every screen that creates, edits,
// exports or deletes a contact of the five kinds or one of its detail rows,
// asked where the write happens (not only by hiding a button).
//
//   Create, Edit, Export   the patient-chart permission (a superuser, or the
//                          grant "can access the Patient Chart"): these
//                          read or change what a chart shows, and an office
//                          gives that grant to the staff who keep charts
//   Delete                 a superuser only: contacts are deleted for good
//
// Which staff member has which grant is the shell's to say (the logged-in
// staff member's permission model); until it installs its check, nobody may.
namespace ContactPermissions {

enum class Action { Create, Edit, Export, Delete };

// The two levels of the rule, as the permission model answers them.
struct Check
{
    std::function<bool()> canAccessPatientCharts;
    std::function<bool()> hasSuperuserPermissions;
};

// Installed by the program once it knows the logged-in staff member; an
// empty check (or a missing half) refuses.
void setCheck(Check check);
bool isAllowed(Action action);
// Whether the action is allowed; when not, the alert "Invalid Permissions"
// with the action's text is shown (AlertPresenter) and the answer is false.
bool checkOrAlert(Action action);

} // namespace ContactPermissions
