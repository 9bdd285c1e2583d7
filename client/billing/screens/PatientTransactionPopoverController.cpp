/*
 * Shows one transaction in a popover: the constructor builds the viewer and makes it the content,
 * and the setter hands each transaction on to it.
 */
#include "billing/screens/PatientTransactionPopoverController.h"

#include "billing/screens/PatientTransactionViewController.h"

PatientTransactionPopoverController::PatientTransactionPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_viewer = create<PatientTransactionViewController>();
    m_viewer->setParent(this);
    setPopoverViewController(m_viewer);
}

PatientTransactionPopoverController::~PatientTransactionPopoverController()
{
    // Closed and detached in this body because the viewer, a QObject child, is destroyed only
    // later, in the base destructor.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

void PatientTransactionPopoverController::setCurrentTransaction(
    const std::optional<CorvanPatientTransaction> &transaction)
{
    m_current = transaction;
    m_viewer->setCurrentTransaction(transaction);
}
