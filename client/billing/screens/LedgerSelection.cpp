/*
 * Reads transactions from the selected rows of a ledger list and opens the transaction editor on
 * one of them. All three functions go through transactionOf, which turns a missing object into no
 * transaction.
 */
#include "billing/screens/LedgerSelection.h"

#include "billing/screens/PatientBillingTableViewController_DataObject.h"
#include "billing/screens/PatientTransactionEditorPopoverController.h"
#include "uilists/KRTableViewController.h"

#include <memory>

namespace {

using LedgerRow = PatientBillingTableViewController_DataObject;

std::optional<CorvanPatientTransaction> transactionOf(const std::shared_ptr<KRDataObject> &object)
{
    // The cast is unchecked and relies on the list holding rows of this class alone.
    return object ? std::static_pointer_cast<LedgerRow>(object)->patientTransaction() : std::nullopt;
}

} // namespace

namespace LedgerSelection {

QList<CorvanPatientTransaction> selectedTransactions(const KRTableViewController &list)
{
    QList<CorvanPatientTransaction> selected;
    // Rows without a transaction are skipped, so the result can be shorter than the selection.
    for (const std::shared_ptr<KRDataObject> &object : list.selectedDataObjects())
        if (const auto transaction = transactionOf(object))
            selected << *transaction;
    return selected;
}

std::optional<CorvanPatientTransaction> onlySelectedTransaction(const KRTableViewController &list)
{
    return transactionOf(list.onlySelectedDataObject());
}

void showEditorPopover(KRTableViewController &list, PatientTransactionEditorPopoverController *&slot,
                       QWidget *sender)
{
    if (!sender)
        return;
    std::shared_ptr<KRDataObject> object = list.dataObjectRepresentingTableRowViewOrSubview(sender);
    if (!object)
        object = list.onlySelectedDataObject();
    // The selection stands in only when sender lies in no row; a row found without a transaction
    // ends here, whatever is selected.
    const std::optional<CorvanPatientTransaction> transaction = transactionOf(object);
    if (!transaction)
        return;
    // slot is a reference to the caller's pointer, so later calls reuse the same popover.
    if (!slot)
        slot = new PatientTransactionEditorPopoverController(&list);
    // Set on every call before showing, since a reused popover was last given another call's
    // transaction.
    slot->setCurrentPatientTransaction(*transaction);
    slot->popInAttachedToCenterOfView(sender);
}

} // namespace LedgerSelection
