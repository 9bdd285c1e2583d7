#pragma once

#include "billing/screens/PatientBillingTableViewController_DataObject.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPerson.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QList>

#include <functional>

class PatientTransactionEditorPopoverController;
class PatientTransactionPopoverController;
class PatientTransactionTablePopoverController;
class QAction;
class QPushButton;
class QToolButton;
class ReimbursedLedgerRows;

// A patient's ledger: every transaction in date order with its money, total
// and running balance (shown only while no search hides a row), live. From
// it the user opens the windows that enter charges, payments, credits,
// money reimbursements, adjustments and product reimbursements, edits a row
// in a popover, follows reimbursements, exports the rows as CSV and deletes
// rows for good.
//
// A deletion for good removes the rows' attachment links and puts their
// stock units back, in one transaction: all rows go or none. A fee goes only
// together with every reimbursement of it, whatever order they were
// selected in; a fee whose reimbursements would stay is refused with the
// reason.
class PatientBillingTableViewController
    : public KRTableViewControllerOf<PatientBillingTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit PatientBillingTableViewController(QObject *parent = nullptr);
    ~PatientBillingTableViewController() override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_person; }
    // Follows the patient's ledger; none, or a person without a row ID,
    // leaves the list empty.
    void setCurrentPerson(const std::optional<CorvanPerson> &person);

    // A search hides rows (so no running balance is shown).
    bool hasCulledDataSet() const;
    QList<CorvanPatientTransaction> selectedPatientTransactions() const;
    std::optional<CorvanPatientTransaction> onlySelectedPatientTransaction() const;
    QList<CorvanPatientTransaction> selectedPatientTransactionsWithPositiveReceivables() const;

    // The entry windows, as sheets on the list's window.
    void showChargeEntryPanel();
    void showPaymentEntryPanel();
    void showCreditEntryPanel();
    void showCashReimbursementPanel();
    void showAdjustmentEntryPanel();
    void showProductReimbursementPanel();

    // The edit button of a row (sender, a view inside it).
    void showPatientTransactionEditorPopover(QWidget *sender);
    PatientTransactionEditorPopoverController *editorPopover() const { return m_editorPopover; }
    // The reimbursement link of the row at the table's row.
    void showReimbursementPopover(int tableRow);
    PatientTransactionPopoverController *transactionPopover() const { return m_transactionPopover; }
    PatientTransactionTablePopoverController *transactionTablePopover() const { return m_tablePopover; }

    // Asks, then deletes the selected rows for good (the delete key too).
    void deleteSelectedTransaction();
    bool
    confirmAndPermanentlyDeleteCorvanPatientTransactions(const QList<CorvanPatientTransaction> &transactions);
    // The deletion itself, in one transaction; false (nothing deleted, with
    // the reason in *refusal when the rows themselves forbid it) on failure.
    bool permanentlyDeleteCorvanPatientTransactions(const QList<CorvanPatientTransaction> &transactions,
                                                    QString *refusal = nullptr);

    // Copies the selected charges into a new insurance claim, through the
    // insurance screens' hook; nothing without one or without a charge.
    using ClaimEntryHook = std::function<void(const QList<CorvanPatientTransaction> &, QWidget *window)>;
    static void setClaimEntryHook(ClaimEntryHook hook);
    void copySelectedPatientTransactionsWithPositiveReceivablesToInsuranceClaimEntryPanel();

    QPushButton *chargesButton() const { return m_chargesButton; }
    // Enter Payment, its menu offering the credit, the money reimbursement
    // and the adjustment.
    QToolButton *paymentButton() const { return m_paymentButton; }
    QAction *paymentAction() const { return m_paymentAction; }
    QAction *creditAction() const { return m_creditAction; }
    QAction *cashReimbursementAction() const { return m_cashReimbursementAction; }
    QAction *adjustmentAction() const { return m_adjustmentAction; }
    QPushButton *productReimbursementButton() const { return m_productReimbursementButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *exportButton() const { return m_exportButton; }
    ReimbursedLedgerRows *reimbursedRows() const { return m_reimbursed; }

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override { }
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

protected:
    void loadView() override;

private:
    void rowsChanged();
    void updateButtons();
    QWidget *sheetWindow() const;
    QString text(const char *key) const;

    std::optional<CorvanPerson> m_person;
    PatientTransactionEditorPopoverController *m_editorPopover = nullptr;
    PatientTransactionPopoverController *m_transactionPopover = nullptr;
    PatientTransactionTablePopoverController *m_tablePopover = nullptr;
    ReimbursedLedgerRows *m_reimbursed = nullptr;
    QPushButton *m_chargesButton = nullptr;
    QToolButton *m_paymentButton = nullptr;
    QAction *m_paymentAction = nullptr;
    QAction *m_creditAction = nullptr;
    QAction *m_cashReimbursementAction = nullptr;
    QAction *m_adjustmentAction = nullptr;
    QPushButton *m_productReimbursementButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_exportButton = nullptr;
};
