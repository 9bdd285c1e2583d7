/*
 * Puts the identifier row editor into a popover: the constructor creates the editor and hands it
 * to the base class, and a row set here goes straight on to that editor, so no copy of the row is
 * kept in this class.
 */
#include "insurance/InsuranceCompanyStaffEditorPopoverController.h"

#include "insurance/InsuranceCompanyStaffEditorViewController.h"

#include "ui/ConnectionAware.h"

InsuranceCompanyStaffEditorPopoverController::InsuranceCompanyStaffEditorPopoverController(QObject *parent)
    : InsuranceEditorPopoverController(create<InsuranceCompanyStaffEditorViewController>(), parent)
{ }

void InsuranceCompanyStaffEditorPopoverController::setCurrentInsuranceCompanyStaff(
    const std::optional<CorvanInsuranceCompanyStaff> &identifiers)
{
    // Without an editor of this type the call does nothing, and the row is not remembered for
    // later.
    if (InsuranceCompanyStaffEditorViewController *editor =
            popoverInsuranceCompanyStaffEditorViewController())
        editor->setCurrentInsuranceCompanyStaff(identifiers);
}

InsuranceCompanyStaffEditorViewController *
InsuranceCompanyStaffEditorPopoverController::popoverInsuranceCompanyStaffEditorViewController() const
{
    return editorAs<InsuranceCompanyStaffEditorViewController>();
}
