#include "insurance/InsuranceCompanyStaffEditorPopoverController.h"

#include "insurance/InsuranceCompanyStaffEditorViewController.h"

#include "ui/ConnectionAware.h"

InsuranceCompanyStaffEditorPopoverController::InsuranceCompanyStaffEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    auto *editor = create<InsuranceCompanyStaffEditorViewController>();
    editor->setParent(this);
    setPopoverViewController(editor);
}

InsuranceCompanyStaffEditorPopoverController::~InsuranceCompanyStaffEditorPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

void InsuranceCompanyStaffEditorPopoverController::setCurrentInsuranceCompanyStaff(
    const std::optional<CorvanInsuranceCompanyStaff> &identifiers)
{
    if (InsuranceCompanyStaffEditorViewController *editor =
            popoverInsuranceCompanyStaffEditorViewController())
        editor->setCurrentInsuranceCompanyStaff(identifiers);
}

InsuranceCompanyStaffEditorViewController *
InsuranceCompanyStaffEditorPopoverController::popoverInsuranceCompanyStaffEditorViewController() const
{
    return qobject_cast<InsuranceCompanyStaffEditorViewController *>(popoverViewController());
}
