#pragma once

#include "billing/screens/PatientTransactionTableViewController.h"
#include "records/CorvanPerson.h"

#include <QList>

#include <functional>
#include <memory>

class QAction;
class QUrl;
class QMenu;
class TemplatePrintout;
class QPushButton;
class QToolButton;

// A patient's ledger: every transaction in date order with its money, total
// and running balance (shown only while no search hides a row), live. From
// it the user opens the windows that enter charges, payments, credits,
// money reimbursements, adjustments and product reimbursements, edits a row
// in a popover, follows reimbursements, exports the rows as CSV and deletes
// rows for good.
//
// Its print button offers the receipt of the one selected payment or credit
// (saved back as an attachment of it once edited) and the invoice of the
// selected rows, or of all shown rows when none is selected. Files dropped
// on a row are attached to its transaction.
//
// A deletion for good removes the rows' attachment links and puts their
// stock units back, in one transaction: all rows go or none. A fee goes only
// together with every reimbursement of it, whatever order they were
// selected in; a fee whose reimbursements would stay is refused with the
// reason.
class PatientBillingTableViewController : public PatientTransactionTableViewController
{
    Q_OBJECT

public:
    explicit PatientBillingTableViewController(QObject *parent = nullptr);
    ~PatientBillingTableViewController() override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_person; }
    // Follows the patient's ledger; none, or a person without a row ID,
    // leaves the list empty.
    void setCurrentPerson(const std::optional<CorvanPerson> &person);

    QList<CorvanPatientTransaction> selectedPatientTransactionsWithPositiveReceivables() const;
    // The one selected row when it is a payment, a credit or another row
    // whose amount is not above zero.
    std::optional<CorvanPatientTransaction> onlySelectedPatientTransactionWithNegativeReceivable() const;
    bool canMergeTransactionFile() const;
    bool canMergeInvoiceFile() const;
    // What an invoice holds: the selected rows, else every shown row.
    QList<CorvanPatientTransaction> invoicePatientTransactions() const;
    bool isProcessingPrintout() const;
    // The printouts with a template file at hand, over what is selected now
    // (what choosing a template in the print menu runs once its file is
    // here); nothing without a template file or without rows to print.
    void generateTransactionPrintoutWithFile(const QUrl &file, const QString &languageCode);
    void generateInvoicePrintoutWithFile(const QUrl &file, const QString &languageCode);
    // The receipt merged for the transaction: asks whether to keep it, and
    // imports the edited file as the transaction's attachment once the word
    // processor has closed it.
    void offerToSaveMergedReceipt(const QString &mergedPath, const CorvanPatientTransaction &transaction);
    void saveMergedReceipt(const QString &mergedPath, const CorvanPatientTransaction &transaction);

    // The entry windows, as sheets on the list's window.
    void showChargeEntryPanel();
    void showPaymentEntryPanel();
    void showCreditEntryPanel();
    void showCashReimbursementPanel();
    void showAdjustmentEntryPanel();
    void showProductReimbursementPanel();

    // Asks, then deletes the selected rows for good (the delete key too).
    void deleteSelectedTransaction();
    bool
    confirmAndPermanentlyDeleteCorvanPatientTransactions(const QList<CorvanPatientTransaction> &transactions);
    // The deletion itself, in one transaction; false (nothing deleted) on
    // failure.
    bool permanentlyDeleteCorvanPatientTransactions(const QList<CorvanPatientTransaction> &transactions);

    // Selects the latest shown row alone (by date, then by row ID, whatever
    // order the rows are shown in) and scrolls to it; nothing without rows.
    void selectLatestRow();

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
    // Copy To Insurance: shown while the US insurance module is on, enabled
    // while the selection holds a charge.
    QPushButton *claimButton() const { return m_claimButton; }
    // The printout menu's last item: the rows shown as a CSV file.
    QAction *exportAction() const { return m_exportAction; }
    QToolButton *printoutButton() const { return m_printoutButton; }
    QMenu *transactionMenu() const { return m_transactionMenu; }
    QMenu *invoiceMenu() const { return m_invoiceMenu; }
    TemplatePrintout *transactionPrintout() const { return m_transactionPrintout; }
    TemplatePrintout *invoicePrintout() const { return m_invoicePrintout; }

    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void isProcessingPrintoutChanged();
    // A printout's merged file, once it is made (empty: none was).
    void printoutFinished(const QString &mergedPath);

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    void followRows() override;
    void rowsChanged() override;

private:
    void updateButtons();
    std::function<QString(const QString &, const QString &)> transactionPrintoutMerge() const;
    QWidget *sheetWindow() const;

    std::optional<CorvanPerson> m_person;
    QPushButton *m_chargesButton = nullptr;
    QToolButton *m_paymentButton = nullptr;
    QAction *m_paymentAction = nullptr;
    QAction *m_creditAction = nullptr;
    QAction *m_cashReimbursementAction = nullptr;
    QAction *m_adjustmentAction = nullptr;
    QPushButton *m_productReimbursementButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_claimButton = nullptr;
    QAction *m_exportAction = nullptr;
    QToolButton *m_printoutButton = nullptr;
    QMenu *m_printoutMenu = nullptr;
    QMenu *m_transactionMenu = nullptr;
    QMenu *m_invoiceMenu = nullptr;
    TemplatePrintout *m_transactionPrintout = nullptr;
    TemplatePrintout *m_invoicePrintout = nullptr;
    // Which transaction each merged receipt is of, written by the merges'
    // threads.
    struct MergedReceipts;
    std::shared_ptr<MergedReceipts> m_mergedReceipts;
};
