#pragma once

#include "billing/screens/PatientBillingTableViewController_DataObject.h"
#include "contacts/ContactListBar.h"
#include "records/CorvanPatientTransaction.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QList>

class PatientTransactionEditorPopoverController;
class PatientTransactionPopoverController;
class PatientTransactionTablePopoverController;
class ReimbursedLedgerRows;

// A given set of transactions as ledger rows, in the ledger query's order,
// live: searched through the row texts, never sorted otherwise. A selected
// row's edit button opens the transaction editor; a click in the
// reimbursement column follows the reimbursement. The patient's ledger is
// this list over all of a patient's rows.
class PatientTransactionTableViewController
    : public KRTableViewControllerOf<PatientBillingTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit PatientTransactionTableViewController(QObject *parent = nullptr);
    ~PatientTransactionTableViewController() override;

    const QList<CorvanPatientTransaction> &corvanPatientTransactions() const { return m_transactions; }
    void setCorvanPatientTransactions(const QList<CorvanPatientTransaction> &transactions);

    // A search hides rows (so no running balance is shown).
    bool hasCulledDataSet() const;
    QList<CorvanPatientTransaction> selectedPatientTransactions() const;
    std::optional<CorvanPatientTransaction> onlySelectedPatientTransaction() const;

    // The edit button of a row (sender, a view inside it).
    void showPatientTransactionEditorPopover(QWidget *sender);
    PatientTransactionEditorPopoverController *editorPopover() const { return m_editorPopover; }
    // The reimbursement link of the row at the table's row (a click in its
    // reimbursement column): a reimbursement opens the row it reimburses, a
    // reimbursed row its one reimbursement, or its several in a list.
    void showReimbursementPopover(int tableRow);
    PatientTransactionPopoverController *transactionPopover() const { return m_transactionPopover; }
    PatientTransactionTablePopoverController *transactionTablePopover() const { return m_tablePopover; }
    ReimbursedLedgerRows *reimbursedRows() const { return m_reimbursed; }

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override { }
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

protected:
    void loadView() override;
    // Starts the query of the rows the list shows.
    virtual void followRows();
    // The rows or the search changed.
    virtual void rowsChanged();
    QString text(const char *key) const;

    // The bar above the table, once the view is loaded.
    ContactListBar::Bar m_bar;
    // A running balance column (a list of all of one patient's rows).
    bool m_showsRunningBalance = false;
    // The patient's ledger shows, and edits in place, each row's comment.
    bool m_showsComment = false;

private:
    QList<CorvanPatientTransaction> m_transactions;
    PatientTransactionEditorPopoverController *m_editorPopover = nullptr;
    PatientTransactionPopoverController *m_transactionPopover = nullptr;
    PatientTransactionTablePopoverController *m_tablePopover = nullptr;
    ReimbursedLedgerRows *m_reimbursed = nullptr;
};
