#pragma once

#include "ui/SharedHost.h"

#include <QString>

#include <functional>

class QObject;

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
        // Enter charges, payments, credits and adjustments on a patient's
        // ledger (the patient billing screen's right).
        bool accessPatientBillingView = false;
        // Take back units of a billed product.
        bool reimburseBillingRows = false;
    };

    virtual ~BillingScreensHost();

    virtual Rights rights() const { return {}; }

    // The office's names of the two taxes (tax 1 or 2); the catalogue's
    // texts until the shell answers.
    virtual QString taxName(int tax) const;
    // The user's choice not to be told again that thrown-away charges carry
    // stock units to scan back; off until the shell answers.
    virtual bool restockAlertSuppressed() const { return m_restockAlertSuppressed; }
    virtual void setRestockAlertSuppressed(bool suppressed) { m_restockAlertSuppressed = suppressed; }

    // Whether the office's US insurance module is on: the ledger offers its
    // charges to a claim only then. Off until the shell answers.
    virtual bool usInsuranceModuleEnabled() const { return false; }
    // Calls changed, while context lives, whenever the module may have been
    // switched (here or on another workstation); nothing until the shell
    // answers.
    virtual void observeUSInsuranceModule(QObject * /*context*/, std::function<void()> /*changed*/) const { }

private:
    bool m_restockAlertSuppressed = false;
};
