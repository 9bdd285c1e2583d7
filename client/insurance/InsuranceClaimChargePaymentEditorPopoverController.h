#pragma once

#include "insurance/InsuranceEditorPopoverController.h"
#include "records/CorvanInsuranceClaimCharge.h"

#include <optional>

class InsuranceClaimChargePaymentEditorViewController;

// The payment editor in a popover attached to its charge; only accepting or
// cancelling closes it.
class InsuranceClaimChargePaymentEditorPopoverController : public InsuranceEditorPopoverController
{
    Q_OBJECT

public:
    explicit InsuranceClaimChargePaymentEditorPopoverController(QObject *parent = nullptr);

    void setCurrentInsuranceClaimCharge(const std::optional<CorvanInsuranceClaimCharge> &charge);
    InsuranceClaimChargePaymentEditorViewController *
    popoverInsuranceClaimChargePaymentEditorViewController() const;
};
