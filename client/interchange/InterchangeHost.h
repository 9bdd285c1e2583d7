#pragma once

#include "ui/SharedHost.h"

// What the chart merge and the contact export need of the program above
// them: whether the logged-in staff member may merge charts
// (administrators only) and may export contact data of all patients (the
// contact screens' rule for exports). The shell implements it and installs
// it at start (setShared); until then nobody may do either.
class InterchangeHost : public SharedHost<InterchangeHost>
{
public:
    virtual ~InterchangeHost();

    // Both are asked at the moment of the change, so a change of user
    // counts at once.
    virtual bool mayMergeCharts() const { return false; }
    virtual bool mayExportContactData() const { return false; }
};
