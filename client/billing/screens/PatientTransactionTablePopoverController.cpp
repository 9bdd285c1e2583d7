/*
 * Shows several transactions in a popover: the constructor builds the list, lets the popover be
 * resized and installs the list as content, and the setter passes the rows on.
 */
#include "billing/screens/PatientTransactionTablePopoverController.h"

#include "billing/screens/PatientTransactionTableViewController.h"

PatientTransactionTablePopoverController::PatientTransactionTablePopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_list = create<PatientTransactionTableViewController>();
    m_list->setParent(this);
    setCanResizeWidth(true);
    setCanResizeHeight(true);
    setPopoverViewController(m_list);
}

PatientTransactionTablePopoverController::~PatientTransactionTablePopoverController()
{
    // Done while the list still exists; as a QObject child it goes in the base destructor.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

void PatientTransactionTablePopoverController::setCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions)
{
    m_transactions = transactions;
    m_list->setCorvanPatientTransactions(transactions);
}
