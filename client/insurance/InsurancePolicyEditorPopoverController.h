/*
 * Gives the policy editor a popover of its own and typed access to it.
 */
#pragma once

#include "insurance/InsuranceEditorPopoverController.h"
#include "insurance/InsurancePolicyEditorViewController.h"
#include "records/CorvanInsurancePolicy.h"

// The editor in a popover attached to a policy row.
class InsurancePolicyEditorPopoverController : public InsuranceEditorPopoverController
{
    Q_OBJECT

public:
    explicit InsurancePolicyEditorPopoverController(QObject *parent = nullptr);

    // Has no effect once the editor has gone, so set the policy while the popover still holds it.
    void setCurrentInsurancePolicy(const std::optional<CorvanInsurancePolicy> &policy);
    InsurancePolicyEditorViewController *popoverInsurancePolicyEditorViewController() const;
};
