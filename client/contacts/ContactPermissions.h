#pragma once

class QWidget;

// Who may change the office's contacts, asked where the change is written
// (the panels and lists that insert, update, delete or export contacts), not
// only where a button is shown.
//
// The one rule: an action on contacts needs the right that guards what it
// can lose or leak.
// - Creating and editing a contact (any of the five kinds, with its phones,
//   addresses, e-mail addresses and websites) changes patient charts: it
//   needs access to the patient charts (administrators have it).
// - Dragging contacts out of a contact list as vCards needs the same
//   access, as dropping vCards in does.
// - Deleting a contact is for good (there is no trash for contacts) and
//   exporting one takes patient data out of the practice: both need an
//   administrator.
// Without a logged-in staff member nothing is allowed.
//
// The rights are the logged-in staff member's, as the program's permission
// model reads them, asked through ContactsHost. Until the program installs
// that, nobody has any right, so a screen never writes on a guess.
namespace ContactPermissions {

enum class Action { Create, Edit, Delete, Export, DragOut };

struct Rights
{
    bool loggedIn = false;
    bool superuser = false;
    bool patientCharts = false;
};

// The logged-in staff member's rights, asked at the moment of the action.
Rights currentRights();

// Whether the rights allow the action, by the rule above.
bool allows(const Rights &rights, Action action);
// The same for the logged-in staff member.
bool may(Action action);
// The same, and when refused the user is told which right is missing (the
// "Invalid Permissions" alert, application-modal) and hears a beep.
bool checkAndAlert(Action action);

} // namespace ContactPermissions
