#pragma once

#include "uilists/KRTableViewController.h"

// The patient-chart right as the lists ask for it, granted or refused for
// the lifetime of the object.
class ChartAccess
{
public:
    explicit ChartAccess(bool allowed)
    {
        KRTableViewController::setPatientChartAccessCheck([allowed] { return allowed; });
    }
    ~ChartAccess() { KRTableViewController::setPatientChartAccessCheck(nullptr); }
    ChartAccess(const ChartAccess &) = delete;
    ChartAccess &operator=(const ChartAccess &) = delete;
};
