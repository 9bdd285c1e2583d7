#pragma once

#include "access/CorvanStaffResult.h"
#include "scheduling/ColorRowOf.h"

#include <QColor>

#include <optional>

class StaffColorTableViewController_DataObject
    : public ColorRowOf<StaffColorTableViewController_DataObject, CorvanStaffResult>
{
public:
    // The keys of the shown name and of its unaccented form.
    static constexpr char DisplayKey[] = "labelString";
    static constexpr char UnaccentedKey[] = "unaccentedLabelString";

    const CorvanStaffResult *staffResult() const { return result(); }
    std::optional<CorvanStaff> staff() const { return colorRecord(); }
    // The label, "name not set" without one.
    QString labelString() const { return displayString(); }
    QString displayString() const override;
    // The secondary label colour for an inactive staff member; none
    // otherwise (the list's own).
    std::optional<QColor> staffLabelColor() const;
    // isActive: whether the staff member is active; other keys as the base
    // reads them.
    QVariant valueForKey(const QString &key) const override;

protected:
    void update(const CorvanStaff &old, const CorvanStaff &colored) const override;
};
