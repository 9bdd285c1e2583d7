#pragma once

#include "ui/SharedHost.h"
#include "ui/StaffPicking.h"

#include <QtGlobal>

#include <optional>

class KRViewController;
class QWidget;

// What the lists and controls of this folder need of the program above
// them: whether the logged-in staff member may open patient charts (lists
// export patient data only then), the staff picker and the language list of
// the language popover. The shell implements it and installs it at start
// (setShared); until then the defaults answer as if there were no program
// around the screens: no chart access, no staff picker, no language list.
class UiHost : public SharedHost<UiHost>
{
public:
    virtual ~UiHost();

    // Asked at the moment of an export, so a change of user counts at once.
    virtual bool canAccessPatientCharts() const { return false; }

    // Whether a staff picker can be shown at all.
    virtual bool canPickStaff() const { return false; }
    // Shows the picker at the anchor with the current choice selected;
    // chosen runs when the user accepts (none: no staff member), not when
    // they cancel.
    virtual void pickStaff(QWidget *anchor, std::optional<qint64> selectedRowID,
                           StaffPicking::Options options, StaffPicking::Chosen chosen)
    {
        Q_UNUSED(anchor);
        Q_UNUSED(selectedRowID);
        Q_UNUSED(options);
        Q_UNUSED(chosen);
    }

    // A new language list for the language popover: a view controller that
    // is also a LanguagePickerContent, owned by the caller; null: none.
    virtual KRViewController *makeLanguagePicker() { return nullptr; }
};
