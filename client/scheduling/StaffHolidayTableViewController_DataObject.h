#pragma once

#include "results/CorvanStaffHolidayTableViewDataResult.h"
#include "uilists/KRDataObject.h"

#include <QColor>

#include <optional>

// One staff member in the calendar's availability list of a date: the
// member's name (drawn de-emphasised for an inactive member), whether he
// works that date, and his colour well. Turning availability off stores a
// staff_holiday row for the member and the date, after a warning when he
// has appointments that date (StaffAvailability); turning it on deletes
// it. A write the server refuses is only logged: the check box shows the
// stored state again as the row re-reads its result and the list's live
// query runs again.
class StaffHolidayTableViewController_DataObject
    : public KRDataObjectOf<StaffHolidayTableViewController_DataObject, CorvanStaffHolidayTableViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanStaffHolidayTableViewDataResult &result)
    {
        return result.staff.rowID;
    }

    const CorvanStaffHolidayTableViewDataResult *staffHolidayTableViewDataResult() const { return result(); }
    std::optional<CorvanStaff> corvanStaff() const;
    // The member's holiday row of the date; none when he works that day.
    std::optional<CorvanStaffHoliday> corvanStaffHoliday() const;

    // The member's label, "name not set" without one; and without accents.
    QString nameString() const;
    std::optional<QString> unaccentedNameString() const;

    // Whether the member works the date (no holiday row).
    bool isAvailable() const;
    // Makes the member available or not (none counts as not), asking first
    // when he has appointments that date; the row re-reads its result in
    // every case.
    void setAvailability(std::optional<bool> available);

    // The member's colour (none: a transparent well); setting it writes the
    // staff row at once, guarded by the values read, and reports nothing.
    std::optional<QColor> staffColor() const;
    void setStaffColor(const std::optional<QColor> &color);
    // None (the list's own) for an active member; the de-emphasised colour
    // for an inactive one.
    std::optional<QColor> staffLabelColor() const;

    // nameString, unaccentedNameString, isAvailable and availability; other
    // keys as the base reads them.
    QVariant valueForKey(const QString &key) const override;
    // Record number, name.
    std::optional<QStringList> csvFriendlyStringData() const override;
};
