#pragma once

#include "insurance/InsuranceHost.h"

// The staff editor the insurance screens open from their checks, and what
// their claim form printouts read.
class ShellInsuranceHost : public InsuranceHost
{
public:
    void showStaffEditor(QWidget *window, const CorvanStaff &staff) override;
    MergeEnvironment mergeEnvironment() const override;
};
