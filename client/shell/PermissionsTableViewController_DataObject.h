#pragma once

#include "results/CorvanPermissionsTableDataResult.h"
#include "uilists/KRDataObject.h"

#include <QImage>
#include <QString>
#include <QVariant>

#include <optional>

class CorvanPermission;
class CorvanStaff;
class CorvanStaffPermission;
class QDError;

// One permission of one staff member in the permission list: the
// permission, the staff member and his grant of it (none when he does not
// hold it). Changing the value grants or withdraws the permission at once.
class PermissionsTableViewController_DataObject
    : public KRDataObjectOf<PermissionsTableViewController_DataObject, CorvanPermissionsTableDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanPermissionsTableDataResult &result);

    const CorvanPermission *permission() const;
    const CorvanStaff *staff() const;
    // The grant; null when the staff member does not hold the permission.
    const CorvanStaffPermission *staffPermission() const;

    QImage permissionIcon() const;
    // The permission's name in the current language; "name not set" for a
    // tag without one.
    QString permissionNameString() const;
    std::optional<QString> unaccentedPermissionNameString() const;
    // May the logged-in user change this row: he is a superuser and the row
    // is not his own.
    bool canEditPermission() const;
    // 1 when held, 0 otherwise.
    int hasPermissionValue() const;
    // Grants (1) or withdraws (0) the permission; nothing for a value it
    // already has or any other value. The write is refused, with nothing
    // sent, when canEditPermission does not hold; the server refuses it for
    // anybody who is no superuser. False with the reason when it failed.
    bool setHasPermissionValue(const QVariant &value, QDError *error = nullptr);

    QVariant valueForKey(const QString &key) const override;
};
