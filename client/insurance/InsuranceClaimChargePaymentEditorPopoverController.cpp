#include "insurance/InsuranceClaimChargePaymentEditorPopoverController.h"

#include "insurance/InsuranceClaimChargePaymentEditorViewController.h"

#include "ui/ConnectionAware.h"

InsuranceClaimChargePaymentEditorPopoverController::InsuranceClaimChargePaymentEditorPopoverController(
    QObject *parent)
    : KRPopoverController(parent)
{
    auto *editor = create<InsuranceClaimChargePaymentEditorViewController>();
    editor->setParent(this);
    setPopoverViewController(editor);
}

InsuranceClaimChargePaymentEditorPopoverController::~InsuranceClaimChargePaymentEditorPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

void InsuranceClaimChargePaymentEditorPopoverController::setCurrentInsuranceClaimCharge(
    const std::optional<CorvanInsuranceClaimCharge> &charge)
{
    if (InsuranceClaimChargePaymentEditorViewController *editor =
            popoverInsuranceClaimChargePaymentEditorViewController())
        editor->setCurrentInsuranceClaimCharge(charge);
}

InsuranceClaimChargePaymentEditorViewController *
InsuranceClaimChargePaymentEditorPopoverController::popoverInsuranceClaimChargePaymentEditorViewController()
    const
{
    return qobject_cast<InsuranceClaimChargePaymentEditorViewController *>(popoverViewController());
}
