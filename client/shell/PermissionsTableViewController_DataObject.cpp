/*
 * Answers for one row of the permission list and writes its changes to the database. The reading
 * methods look into the row's CorvanPermissionsTableDataResult and return null, 0 or a fallback
 * while there is none. setHasPermissionValue sends an insert or a delete through CorvanQueries
 * after canEditPermission has agreed, and leaves the held result as it is, so hasPermissionValue
 * follows when the row gets a new result.
 */
#include "shell/PermissionsTableViewController_DataObject.h"

#include "access/CorvanQueries.h"
#include "records/CorvanPermission.h"
#include "records/CorvanStaff.h"
#include "records/CorvanStaffPermission.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

// The permission's row id identifies the row, not the grant's, so a row keeps its identity when
// the permission is granted or withdrawn.
std::optional<qint64>
PermissionsTableViewController_DataObject::rowIDForResult(const CorvanPermissionsTableDataResult &result)
{
    if (!result.permission.rowID)
        return std::nullopt;
    return *result.permission.rowID;
}

const CorvanPermission *PermissionsTableViewController_DataObject::permission() const
{
    return result() ? &result()->permission : nullptr;
}

const CorvanStaff *PermissionsTableViewController_DataObject::staff() const
{
    return result() ? &result()->staff : nullptr;
}

// The result holds a staffPermission value even when nothing is granted; its staffID tells the two
// cases apart.
const CorvanStaffPermission *PermissionsTableViewController_DataObject::staffPermission() const
{
    return result() && result()->staffPermission.staffID ? &result()->staffPermission : nullptr;
}

QImage PermissionsTableViewController_DataObject::permissionIcon() const
{
    const CorvanPermission *held = permission();
    return KRPermissionsManager::iconForType(held && held->tag ? quint32(*held->tag) : 0);
}

QString PermissionsTableViewController_DataObject::permissionNameString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (const CorvanPermission *held = permission()) {
        const std::optional<QString> name = KRDataToString::typeStringForPermission(
            *held, strings ? strings->currentLanguageCode() : QString());
        if (name && !name->isEmpty())
            return *name;
    }
    return strings ? strings->nameNotSet() : QStringLiteral("name not set");
}

std::optional<QString> PermissionsTableViewController_DataObject::unaccentedPermissionNameString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(permissionNameString());
}

// Both row ids must be known before they are compared. A superuser with row id 5 may change the
// row of staff member 7, but not that of staff member 5.
bool PermissionsTableViewController_DataObject::canEditPermission() const
{
    const std::optional<CorvanStaff> user = KRUserDefaultsManager::sharedInstance()->currentUserStaff();
    const CorvanStaff *member = staff();
    return user && user->rowID && member && member->rowID
           && KRPermissionsManager::sharedInstance()->hasSuperuserPermissions()
           && *user->rowID != *member->rowID;
}

int PermissionsTableViewController_DataObject::hasPermissionValue() const
{
    return staffPermission() ? 1 : 0;
}

// An invalid value counts as 0 and so withdraws a held permission. A value such as 2, or 1 on a
// permission already held, returns true without a query.
bool PermissionsTableViewController_DataObject::setHasPermissionValue(const QVariant &value, QDError *error)
{
    const int wanted = value.isValid() ? value.toInt() : 0;
    if ((wanted != 0 && wanted != 1) || wanted == hasPermissionValue())
        return true;
    // The list is disabled for whoever may not change it; asked again here,
    // at the write, so that no other way into this row gets around it.
    if (!canEditPermission()) {
        if (error)
            *error = QDError(
                CorvanQueries::ErrorDomain, CorvanQueries::StatementFailed,
                QStringLiteral("only an administrator may change another staff member's permissions"));
        return false;
    }
    CorvanQueries *queries = queriesInstance();
    if (!queries) {
        if (error)
            *error = QDError(CorvanQueries::ErrorDomain, CorvanQueries::NotConnected,
                             QStringLiteral("not connected"));
        return false;
    }
    // The pointers need no test here: canEditPermission has found the staff member, which means
    // there is a result and so a permission.
    if (wanted == 1) {
        CorvanStaffPermission grant;
        grant.staffID = staff()->rowID;
        grant.permissionID = permission()->rowID;
        return queries->insertRowForStaffPermission(grant, error).has_value();
    }
    // Reached with 0 wanted and 1 held, so the grant exists and can be dereferenced.
    return queries->deleteRowForStaffPermission(*staffPermission(), error);
}

// A missing unaccented name becomes an invalid QVariant; keys not known here go to the base class.
QVariant PermissionsTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("permissionNameString"))
        return permissionNameString();
    if (key == QLatin1String("unaccentedPermissionNameString")) {
        const std::optional<QString> name = unaccentedPermissionNameString();
        return name ? QVariant(*name) : QVariant();
    }
    if (key == QLatin1String("hasPermissionValue"))
        return hasPermissionValue();
    if (key == QLatin1String("canEditPermission"))
        return canEditPermission();
    return KRDataObject::valueForKey(key);
}
