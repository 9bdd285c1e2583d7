#pragma once

#include "InstalledHost.h"
#include "interchange/InterchangeHost.h"

// Who may merge charts and export contact data, as a test answers it for
// the lifetime of the object (nobody until set).
struct InterchangeTestHost : InstalledHost<InterchangeHost>
{
    bool mayMergeCharts() const override { return mergeCharts; }
    bool mayExportContactData() const override { return exportContactData; }

    bool mergeCharts = false;
    bool exportContactData = false;
};
