/*
 * Declares a popover with one fixed viewer as its content; the transaction given to the setter is
 * kept here for the getter and also passed to the viewer.
 */
#pragma once

#include "records/CorvanPatientTransaction.h"
#include "ui/KRPopoverController.h"

#include <optional>

class PatientTransactionViewController;

// One transaction's ledger row in a popover that closes on a click outside.
class PatientTransactionPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit PatientTransactionPopoverController(QObject *parent = nullptr);
    ~PatientTransactionPopoverController() override;

    const std::optional<CorvanPatientTransaction> &currentTransaction() const { return m_current; }
    void setCurrentTransaction(const std::optional<CorvanPatientTransaction> &transaction);
    PatientTransactionViewController *patientTransactionViewController() const { return m_viewer; }

private:
    // Empty until the setter runs, and again whenever it is given no transaction.
    std::optional<CorvanPatientTransaction> m_current;
    // Set in the constructor and owned through its QObject parent.
    PatientTransactionViewController *m_viewer = nullptr;
};
