#pragma once

#include "InstalledHost.h"
#include "ui/UiHost.h"

// The patient-chart right as the lists ask for it, granted or refused for
// the lifetime of the object.
class ChartAccess : public InstalledHost<UiHost>
{
public:
    explicit ChartAccess(bool allowed)
        : m_allowed(allowed)
    { }
    bool canAccessPatientCharts() const override { return m_allowed; }

private:
    bool m_allowed;
};
