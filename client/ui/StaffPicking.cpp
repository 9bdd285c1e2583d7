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
    host.pickStaff(anchor, selectedRowID, options, std::move(chosen));
    return true;
}

} // namespace StaffPicking
