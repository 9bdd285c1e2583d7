/*
 * Declares a popover around one transaction list that is created with it; the setter keeps the
 * given transactions for the getter and hands the same ones to the list.
 */
#pragma once

#include "records/CorvanPatientTransaction.h"
#include "ui/KRPopoverController.h"

#include <QList>

class PatientTransactionTableViewController;

// A set of transactions as ledger rows in a popover.
class PatientTransactionTablePopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit PatientTransactionTablePopoverController(QObject *parent = nullptr);
    ~PatientTransactionTablePopoverController() override;

    const QList<CorvanPatientTransaction> &corvanPatientTransactions() const { return m_transactions; }
    void setCorvanPatientTransactions(const QList<CorvanPatientTransaction> &transactions);
    PatientTransactionTableViewController *patientTransactionTableViewController() const { return m_list; }

private:
    // As last given to the setter; the list's live rows do not change it.
    QList<CorvanPatientTransaction> m_transactions;
    // Set in the constructor and owned through its QObject parent.
    PatientTransactionTableViewController *m_list = nullptr;
};
