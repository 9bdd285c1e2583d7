#pragma once

#include "results/CorvanStaffListTableViewDataResult.h"
#include "uilists/KRDataObject.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class CorvanPerson;
class CorvanStaff;

// One staff member in every staff list (the staff screen, the permission
// editor's list, the staff picker): the staff row with its person and
// whether it holds the administrator permission. Every value is read from
// the row of the list's own query; the row keeps no state of its own.
class StaffListTableViewController_DataObject
    : public KRDataObjectOf<StaffListTableViewController_DataObject, CorvanStaffListTableViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanStaffListTableViewDataResult &result);

    // Null without a result; the person also when the staff row has none.
    const CorvanStaff *staff() const;
    const CorvanPerson *person() const;
    const CorvanPerson *contact() const { return person(); }

    // The doctor flag as stored: true, false or none.
    std::optional<bool> isDoctor() const;
    // True only when the flag is set and true.
    bool isActive() const;
    bool isInactive() const { return !isActive(); }
    // The label, else the login name, else "name not set"; none without a
    // staff row.
    std::optional<QString> labelString() const;
    std::optional<QString> unaccentedLabel() const;
    std::optional<QString> usernameString() const;
    bool isAdministrator() const;
    // Invalid for an active staff member; the inactive colour otherwise.
    QColor staffLabelColor() const;
    // "king_template" for an administrator when the image exists, else
    // "vCard_image".
    QString staffImageName() const;
    QImage staffImage() const;

    // Record number, label, "Inactive" when inactive, "Doctor" for a doctor;
    // an empty field for each value that does not apply.
    std::optional<QStringList> csvFriendlyStringData() const override;

    // The values above by name, for the list's columns, sort and filter.
    QVariant valueForKey(const QString &key) const override;
};
