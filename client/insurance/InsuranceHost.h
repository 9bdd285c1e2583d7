#pragma once

#include "documents/MergeEnvironment.h"
#include "records/CorvanStaff.h"
#include "ui/SharedHost.h"

class QObject;
class QUrl;
class QWidget;

// What the insurance screens need of the program above them: the staff
// editor, which lives with the program's users and rights, and the
// workstation's values a claim form printout merges. The shell installs it
// at start (setShared); until then no staff editor opens and printouts
// merge with empty values.
class InsuranceHost : public SharedHost<InsuranceHost>
{
public:
    virtual ~InsuranceHost();

    // The values of the staff editor a check may send the user to.
    enum class StaffValue { None, SocialSecurityNumber, EINumber, Npi };

    // Opens the staff editor on the staff member as a sheet on the window,
    // with the caret in the value's field.
    virtual void showStaffEditor(QWidget *window, const CorvanStaff &staff,
                                 StaffValue value = StaffValue::None)
    {
        Q_UNUSED(window);
        Q_UNUSED(staff);
        Q_UNUSED(value);
    }
    // Read on the main thread when a printout starts.
    virtual MergeEnvironment mergeEnvironment() const { return {}; }
    // Opens the page in the desktop's web browser; false when none took it.
    virtual bool openWebPage(const QUrl &page);
    // Opens the main window's toolbar customisation palette, where the user
    // takes items off the toolbar.
    virtual void customizeToolbar(QObject *sender) { Q_UNUSED(sender); }
};
