#pragma once

#include "records/CorvanPatientTransaction.h"

#include <QList>

#include <optional>

class KRTableViewController;
class PatientTransactionEditorPopoverController;
class QWidget;

// The transactions of the rows a ledger list (a patient's ledger, the office
// ledger) has selected, and its edit button's editor popover. Every row of
// such a list is a PatientBillingTableViewController_DataObject.
namespace LedgerSelection {

QList<CorvanPatientTransaction> selectedTransactions(const KRTableViewController &list);
// None unless exactly one row is selected.
std::optional<CorvanPatientTransaction> onlySelectedTransaction(const KRTableViewController &list);

// The transaction editor popover at sender (a view inside a row, or any view
// of the list) on the transaction of sender's row, else of the one selected
// row; nothing without either. The popover is made in slot, as the list's
// child, on first use.
void showEditorPopover(KRTableViewController &list, PatientTransactionEditorPopoverController *&slot,
                       QWidget *sender);

} // namespace LedgerSelection
