#pragma once

#include "interchange/InterchangeHost.h"

class ShellInterchangeHost : public InterchangeHost
{
public:
    // Merging charts is for administrators; exporting contact data follows
    // the contact screens' rule for exports.
    bool mayMergeCharts() const override;
    bool mayExportContactData() const override;
};
