/*
 * Decides whether the logged-in staff member may act on contacts and words the refusal.
 * checkAndAlert goes through may, which hands freshly read rights to allows, where the rule itself
 * sits; the refusal text is looked up only after a no.
 */
#include "contacts/ContactPermissions.h"

#include "contacts/ContactsHost.h"
#include "text/LocalizedStrings.h"
#include "ui/PermissionRefusal.h"

#include <QApplication>

namespace ContactPermissions {

namespace {

QString refusalText(LocalizedStrings &strings, Action action)
{
    switch (action) {
    case Action::Create:
        return strings.invalidPermissionsToCreateNewPatientCharts();
    case Action::Edit:
    case Action::DragOut:
        return strings.invalidPermissionsToAccessThisModule();
    case Action::Delete:
        return strings.invalidPermissionsToDeleteContacts();
    case Action::Export:
        break;
    }
    return strings.invalidPermissionsToExportFiles();
}

} // namespace

Rights currentRights()
{
    return ContactsHost::shared().rights();
}

bool allows(const Rights &rights, Action action)
{
    // Tested first, so a superuser flag without a login still gets a no.
    if (!rights.loggedIn)
        return false;
    switch (action) {
    case Action::Create:
    case Action::Edit:
    case Action::DragOut:
        return rights.superuser || rights.patientCharts;
    case Action::Delete:
    case Action::Export:
        // Leaves only the superuser test: with loggedIn and patientCharts set but not superuser,
        // Edit is allowed and Delete refused.
        break;
    }
    return rights.superuser;
}

bool may(Action action)
{
    return allows(currentRights(), action);
}

bool checkAndAlert(Action action)
{
    if (may(action))
        return true;
    refuseWithoutPermission(refusalText(*LocalizedStrings::sharedInstance(), action));
    return false;
}

} // namespace ContactPermissions
