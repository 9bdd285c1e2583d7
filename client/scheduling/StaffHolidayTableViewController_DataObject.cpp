/*
 * Presents one staff member's availability on one date, read from a joined result of staff record,
 * date and holiday row. The getters derive their values from that result at each call and keep no
 * copy. Changes go out through StaffAvailability and ColorWells rather than into the result, so a
 * new state shows only when the list delivers a new result.
 */
#include "scheduling/StaffHolidayTableViewController_DataObject.h"

#include "scheduling/ColorWells.h"
#include "scheduling/ScheduleTimePicking.h"
#include "scheduling/StaffAvailability.h"

#include "uistrings/CorvanStringAdditions.h"

std::optional<CorvanStaff> StaffHolidayTableViewController_DataObject::corvanStaff() const
{
    return result() ? std::optional<CorvanStaff>(result()->staff) : std::nullopt;
}

std::optional<CorvanStaffHoliday> StaffHolidayTableViewController_DataObject::corvanStaffHoliday() const
{
    // The result has a staffHoliday member whether or not a row is stored; its date being set is
    // what marks a real holiday.
    return result() && result()->staffHoliday.date ? std::optional<CorvanStaffHoliday>(result()->staffHoliday)
                                                   : std::nullopt;
}

QString StaffHolidayTableViewController_DataObject::nameString() const
{
    const std::optional<CorvanStaff> staff = corvanStaff();
    return staff && staff->label ? *staff->label : ScheduleTimePicking::scheduleText("nameNotSet");
}

std::optional<QString> StaffHolidayTableViewController_DataObject::unaccentedNameString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(nameString());
}

bool StaffHolidayTableViewController_DataObject::isAvailable() const
{
    // A row object without a result has no holiday either and therefore reads as available.
    return !corvanStaffHoliday();
}

void StaffHolidayTableViewController_DataObject::setAvailability(std::optional<bool> available)
{
    const bool wanted = available.value_or(false);
    const CorvanStaffHolidayTableViewDataResult *shown = result();
    CorvanQueries *queries = queriesInstance();
    // Asking for the state already shown does nothing, which also spares the user the appointment
    // warning. The return value is not needed, since the row is re-read below whether the write
    // succeeded, failed or was cancelled.
    if (shown && shown->date && shown->staff.rowID && queries && wanted != isAvailable())
        StaffAvailability::setAvailable(*queries, *shown->staff.rowID, *shown->date, wanted);
    // The check box reads the row again; the list's live query brings the
    // stored state.
    setDataResult(dataResult());
}

std::optional<QColor> StaffHolidayTableViewController_DataObject::staffColor() const
{
    return ColorWells::colorOf(corvanStaff());
}

void StaffHolidayTableViewController_DataObject::setStaffColor(const std::optional<QColor> &color)
{
    ColorWells::storeStaffColor(*this, corvanStaff(), color);
}

std::optional<QColor> StaffHolidayTableViewController_DataObject::staffLabelColor() const
{
    return ColorWells::staffLabelColor(corvanStaff());
}

QVariant StaffHolidayTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("nameString"))
        return nameString();
    if (key == QLatin1String("unaccentedNameString"))
        return unaccentedNameString().value_or(QString());
    // Both keys give the same value: isAvailable matches the getter's name, availability the
    // setter's.
    if (key == QLatin1String("isAvailable") || key == QLatin1String("availability"))
        return isAvailable();
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> StaffHolidayTableViewController_DataObject::csvFriendlyStringData() const
{
    // A row without a number gives an empty first cell, so the name stays in the second column.
    return QStringList {prefixedRowIDString().value_or(QString()), nameString()};
}
