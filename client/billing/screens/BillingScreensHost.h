#pragma once

#include "ui/SharedHost.h"

// What the billing screens need of the program above them: the logged-in
// staff member's billing rights, asked inside every write at the moment it
// is made. The shell installs it at start (setShared); until then nobody
// has any right, so nothing is written on a guess.
class BillingScreensHost : public SharedHost<BillingScreensHost>
{
public:
    struct Rights
    {
        bool superuser = false;
        // Change a stored ledger row's money, date, doctor or comment.
        bool deleteBillingRows = false;
        // Tick a ledger row as checked.
        bool accessOfficeBillingView = false;
        // Edit the charges of a visit before they are saved.
        bool modifyBilling = false;
    };

    virtual ~BillingScreensHost();

    virtual Rights rights() const { return {}; }
};
