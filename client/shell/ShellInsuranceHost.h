#pragma once

#include "insurance/InsuranceHost.h"

class CorvanAppDelegate;

// The staff editor the insurance screens open from their checks, what their
// claim form printouts read, and the main window's toolbar palette their
// toolbar offer opens.
class ShellInsuranceHost : public InsuranceHost
{
public:
    explicit ShellInsuranceHost(CorvanAppDelegate &delegate);

    void showStaffEditor(QWidget *window, const CorvanStaff &staff, StaffValue value) override;
    MergeEnvironment mergeEnvironment() const override;
    void customizeToolbar(QObject *sender) override;

private:
    CorvanAppDelegate &m_delegate;
};
