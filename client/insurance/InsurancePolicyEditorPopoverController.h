#pragma once

#include "insurance/InsurancePolicyEditorViewController.h"
#include "records/CorvanInsurancePolicy.h"
#include "ui/KRPopoverController.h"

// The editor in a popover attached to a policy row.
class InsurancePolicyEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit InsurancePolicyEditorPopoverController(QObject *parent = nullptr);
    ~InsurancePolicyEditorPopoverController() override;

    void setCurrentInsurancePolicy(const std::optional<CorvanInsurancePolicy> &policy);
    InsurancePolicyEditorViewController *popoverInsurancePolicyEditorViewController() const;
};
