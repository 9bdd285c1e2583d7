#include "ui/StaffPicking.h"

namespace StaffPicking {

namespace {
Picker &installed()
{
    static Picker picker;
    return picker;
}
} // namespace

void setPicker(Picker picker)
{
    installed() = std::move(picker);
}

bool hasPicker()
{
    return bool(installed());
}

bool pick(QWidget *anchor, std::optional<qint64> selectedRowID, Options options, Chosen chosen)
{
    if (!anchor || !installed())
        return false;
    installed()(anchor, selectedRowID, options, std::move(chosen));
    return true;
}

} // namespace StaffPicking
