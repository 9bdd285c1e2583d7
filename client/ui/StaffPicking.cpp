/*
 * Passes requests for a staff choice on to the shared UiHost, both pickActive forms ending in
 * pick.
 */
#include "ui/StaffPicking.h"

#include "ui/UiHost.h"

namespace StaffPicking {

bool hasPicker()
{
    return UiHost::shared().canPickStaff();
}

bool pick(QWidget *anchor, std::optional<qint64> selectedRowID, Options options, Chosen chosen)
{
    UiHost &host = UiHost::shared();
    if (!anchor || !host.canPickStaff())
        return false;
    // The callback is handed on only here, so after a false return it never runs.
    host.pickStaff(anchor, selectedRowID, options, std::move(chosen));
    return true;
}

bool pickActive(QWidget *anchor, const std::optional<CorvanStaff> &current, Chosen chosen)
{
    // A current staff member without a row ID counts like none: nothing is preselected.
    return pickActive(anchor,
                      current && current->rowID ? std::optional<qint64>(*current->rowID) : std::nullopt,
                      std::move(chosen));
}

bool pickActive(QWidget *anchor, std::optional<qint64> selectedRowID, Chosen chosen)
{
    Options options;
    options.onlyActiveStaff = true;
    return pick(anchor, selectedRowID, options, std::move(chosen));
}

} // namespace StaffPicking
