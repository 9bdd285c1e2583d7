/*
 * Wraps the payment editor in a popover: the constructor creates the editor and hands it to the
 * base class, and a charge set here goes straight on to it.
 */
#include "insurance/InsuranceClaimChargePaymentEditorPopoverController.h"

#include "insurance/InsuranceClaimChargePaymentEditorViewController.h"

#include "ui/ConnectionAware.h"

InsuranceClaimChargePaymentEditorPopoverController::InsuranceClaimChargePaymentEditorPopoverController(
    QObject *parent)
    : InsuranceEditorPopoverController(create<InsuranceClaimChargePaymentEditorViewController>(), parent)
{ }

void InsuranceClaimChargePaymentEditorPopoverController::setCurrentInsuranceClaimCharge(
    const std::optional<CorvanInsuranceClaimCharge> &charge)
{
    // If no editor comes back, the charge is dropped, not kept for later.
    if (InsuranceClaimChargePaymentEditorViewController *editor =
            popoverInsuranceClaimChargePaymentEditorViewController())
        editor->setCurrentInsuranceClaimCharge(charge);
}

InsuranceClaimChargePaymentEditorViewController *
InsuranceClaimChargePaymentEditorPopoverController::popoverInsuranceClaimChargePaymentEditorViewController()
    const
{
    return editorAs<InsuranceClaimChargePaymentEditorViewController>();
}
