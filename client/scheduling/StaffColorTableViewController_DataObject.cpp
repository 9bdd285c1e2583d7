/*
 * Supplies one row of the staff colour list with its shown name, label colour and isActive value,
 * and passes a changed colour on to the database queries.
 */
#include "scheduling/StaffColorTableViewController_DataObject.h"

#include "access/CorvanQueries.h"
#include "scheduling/ColorWells.h"
#include "shortcuts/ShortcutListSupport.h"

QString StaffColorTableViewController_DataObject::displayString() const
{
    const std::optional<CorvanStaff> record = staff();
    return record && record->label ? *record->label : ShortcutListSupport::text(*this, "nameNotSet");
}

std::optional<QColor> StaffColorTableViewController_DataObject::staffLabelColor() const
{
    return ColorWells::staffLabelColor(staff());
}

QVariant StaffColorTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("isActive")) {
        const std::optional<CorvanStaff> record = staff();
        // An unset flag or a missing record gives an invalid QVariant, which is distinct from
        // false.
        return record && record->isActive ? QVariant(*record->isActive) : QVariant();
    }
    return ColorRowOf::valueForKey(key);
}

void StaffColorTableViewController_DataObject::update(const CorvanStaff &old,
                                                      const CorvanStaff &colored) const
{
    // The record as it was read goes along with the coloured one. Without a queries object nothing
    // is written and nothing is reported.
    if (CorvanQueries *queries = queriesInstance())
        queries->updateExistingStaff(old, colored);
}
