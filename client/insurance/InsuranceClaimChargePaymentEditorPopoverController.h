#pragma once

#include "records/CorvanInsuranceClaimCharge.h"
#include "ui/KRPopoverController.h"

#include <optional>

class InsuranceClaimChargePaymentEditorViewController;

// The payment editor in a popover attached to its charge; only accepting or
// cancelling closes it.
class InsuranceClaimChargePaymentEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit InsuranceClaimChargePaymentEditorPopoverController(QObject *parent = nullptr);
    ~InsuranceClaimChargePaymentEditorPopoverController() override;

    void setCurrentInsuranceClaimCharge(const std::optional<CorvanInsuranceClaimCharge> &charge);
    InsuranceClaimChargePaymentEditorViewController *
    popoverInsuranceClaimChargePaymentEditorViewController() const;
};
