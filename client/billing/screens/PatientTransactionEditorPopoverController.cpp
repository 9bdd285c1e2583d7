/*
 * Wraps the transaction editor in a popover and passes the transaction through to it; the editor
 * is created with the popover and owned by it, so it is there for every call.
 */
#include "billing/screens/PatientTransactionEditorPopoverController.h"

#include "billing/screens/PatientTransactionEditorViewController.h"

PatientTransactionEditorPopoverController::PatientTransactionEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_editor = create<PatientTransactionEditorViewController>();
    m_editor->setParent(this);
    setPopoverViewController(m_editor);
}

PatientTransactionEditorPopoverController::~PatientTransactionEditorPopoverController()
{
    // Closing comes first, while the editor still exists. The editor is a child object, deleted
    // only in QObject's destructor, so the popover lets go of it here.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

std::optional<CorvanPatientTransaction>
PatientTransactionEditorPopoverController::currentPatientTransaction() const
{
    return m_editor->currentPatientTransaction();
}

void PatientTransactionEditorPopoverController::setCurrentPatientTransaction(
    const std::optional<CorvanPatientTransaction> &transaction)
{
    m_editor->setCurrentPatientTransaction(transaction);
}
