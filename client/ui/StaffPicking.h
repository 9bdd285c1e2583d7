#pragma once

#include "records/CorvanStaff.h"

#include <QRect>

#include <functional>
#include <optional>

class QWidget;

// The program's staff picker, lent to screens below the shell that let the
// user choose a staff member (a doctor for imported patients, the doctor
// filter of the patient list). The picker itself lives in the shell, which
// answers it through this folder's host (UiHost); until the shell installs
// that, screens offer no choice.
namespace StaffPicking {

struct Options
{
    bool onlyActiveStaff = false;
    bool onlyDoctors = false;
    // The picker's none row (no staff member) and cancel row.
    bool canSelectNilValue = true;
    bool canCancelValue = true;
    // Where in the anchor the picker points (a cell of a table); empty: at
    // the anchor's centre.
    QRect rect;
};
using Chosen = std::function<void(const std::optional<CorvanStaff> &staff)>;

bool hasPicker();
// Shows the picker at the anchor with the current choice selected; chosen
// runs when the user accepts (none: no staff member), not when they cancel.
// False, doing nothing, without a picker or an anchor.
bool pick(QWidget *anchor, std::optional<qint64> selectedRowID, Options options, Chosen chosen);
// The picker of active staff members with the current one selected, as the
// panels that propose a doctor for what they file offer it.
bool pickActive(QWidget *anchor, const std::optional<CorvanStaff> &current, Chosen chosen);
// The same with the current choice told by its row ID (none: none selected).
bool pickActive(QWidget *anchor, std::optional<qint64> selectedRowID, Chosen chosen);

} // namespace StaffPicking
