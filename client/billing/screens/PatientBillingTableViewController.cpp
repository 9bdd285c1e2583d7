/*
 * Shows one patient's ledger as a table, with controls for entry, deletion, claims and printing.
 * The current person decides the query behind the rows, and changes of person, rows or selection
 * lead to updateButtons, which sets what is enabled. Entry actions reset a shared panel, give it
 * the patient or transaction, and run it as a sheet. Deletion checks rights, asks, and then
 * removes the rows in one database transaction. Printouts fix their data when started, and a
 * finished receipt finds its transaction again through a table guarded by a mutex.
 */
#include "billing/screens/PatientBillingTableViewController.h"

#include "access/CorvanQueries.h"
#include "billing/screens/BillingAdjustmentEntryPanelController.h"
#include "billing/screens/BillingChargeEntryPanelController.h"
#include "billing/screens/BillingPaymentEntryPanelController.h"
#include "billing/screens/BillingScreensHost.h"
#include "billing/screens/LedgerFileDropDataSource.h"
#include "billing/screens/LedgerPrintouts.h"
#include "billing/screens/ProductReimbursementPanelController.h"
#include "database/QDTransactionScope.h"
#include "media/KRMetablobManager.h"
#include "officefiles/MergedFileAttachment.h"
#include "officefiles/TemplatePrintout.h"
#include "support/QDError.h"
#include "support/Timestamp.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/MenuToolButton.h"
#include "uilists/KRTableView.h"
#include "uipreview/PreviewPanel.h"
#include "uistrings/KRDataToString.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QUrl>

// Receipts merged but not yet reported as finished, keyed by the path of the merged file. The
// merge closure inserts an entry and the finished handler takes it out. The mutex is needed
// because merges run in the background. The closures share ownership, so the table outlives the
// controller if a merge is still running.
struct PatientBillingTableViewController::MergedReceipts
{
    QMutex mutex;
    QHash<QString, CorvanPatientTransaction> byFile;
};

namespace {

// Built on first use and empty until setClaimEntryHook is called; while it is empty, updateButtons
// hides the claim button.
PatientBillingTableViewController::ClaimEntryHook &claimEntryHook()
{
    static PatientBillingTableViewController::ClaimEntryHook hook;
    return hook;
}

} // namespace

PatientBillingTableViewController::PatientBillingTableViewController(QObject *parent)
    : PatientTransactionTableViewController(parent)
{
    // Set in the constructor, so both already hold when the base's loadView runs.
    m_showsRunningBalance = true;
    m_showsComment = true;
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &PatientBillingTableViewController::updateButtons);
}

PatientBillingTableViewController::~PatientBillingTableViewController() = default;

void PatientBillingTableViewController::loadView()
{
    PatientTransactionTableViewController::loadView();
    // The delete key takes the same path as the button, including the check of rights and the
    // question.
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            &PatientBillingTableViewController::deleteSelectedTransaction);

    // The entry buttons on the bar's left, the search field on its right.
    const auto button = [this](const char *name, void (PatientBillingTableViewController::*action)()) {
        // The view is the parent and so deletes the button. The action is a member pointer, called
        // on this controller.
        auto *made = new QPushButton(view());
        made->setObjectName(QString::fromLatin1(name));
        connect(made, &QPushButton::clicked, this, action);
        return made;
    };
    using L = PatientBillingTableViewController;
    m_chargesButton = button("enterChargesButton", &L::showChargeEntryPanel);
    m_paymentButton = new QToolButton(view());
    m_paymentButton->setObjectName(QStringLiteral("enterPaymentButton"));
    m_paymentButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_paymentButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *entries = new QMenu(m_paymentButton);
    // The entries are made without text; setCurrentLanguageCode gives them their titles.
    m_paymentAction = entries->addAction(QString(), this, &L::showPaymentEntryPanel);
    m_creditAction = entries->addAction(QString(), this, &L::showCreditEntryPanel);
    m_cashReimbursementAction = entries->addAction(QString(), this, &L::showCashReimbursementPanel);
    m_adjustmentAction = entries->addAction(QString(), this, &L::showAdjustmentEntryPanel);
    m_paymentButton->setMenu(entries);
    // A click on the main part of the button runs this action, while the arrow opens the menu with
    // all four entries. Qt also takes the button's text from the default action, which is why only
    // the action is given a title later.
    m_paymentButton->setDefaultAction(m_paymentAction);
    m_productReimbursementButton = button("reimburseProductButton", &L::showProductReimbursementPanel);
    m_deleteButton = button("deleteButton", &L::deleteSelectedTransaction);
    m_claimButton =
        button("copyToInsuranceButton",
               &L::copySelectedPatientTransactionsWithPositiveReceivablesToInsuranceClaimEntryPanel);
    // The claim button's visibility depends on this module, so a change of it has to run
    // updateButtons again.
    BillingScreensHost::shared().observeUSInsuranceModule(this, [this] { updateButtons(); });
    // The print button: the receipt and the invoice templates, each a
    // submenu filled from the office's templates of its kind, and last the
    // export of the rows shown.
    m_printoutButton = new MenuToolButton(view());
    m_printoutButton->setObjectName(QStringLiteral("printoutButton"));
    m_printoutMenu = new QMenu(m_printoutButton);
    m_printoutButton->setMenu(m_printoutMenu);
    m_transactionMenu = m_printoutMenu->addMenu(QString());
    m_transactionMenu->setObjectName(QStringLiteral("transactionMenu"));
    m_invoiceMenu = m_printoutMenu->addMenu(QString());
    m_invoiceMenu->setObjectName(QStringLiteral("invoiceMenu"));
    m_printoutMenu->addSeparator();
    m_exportAction = m_printoutMenu->addAction(QString(), this, [this] { exportCSVFile(); });
    m_exportAction->setObjectName(QStringLiteral("exportAction"));
    m_transactionPrintout =
        create<TemplatePrintout>(OfficeFilesTemplatesManager::TransactionTemplates, m_transactionMenu, this);
    m_invoicePrintout =
        create<TemplatePrintout>(OfficeFilesTemplatesManager::InvoiceTemplates, m_invoiceMenu, this);
    // Each printout merges what was selected at the click; several
    // receipts may be merging at once, each remembered with its file.
    m_mergedReceipts = std::make_shared<MergedReceipts>();
    m_transactionPrintout->setSnapshot([this] { return transactionPrintoutMerge(); });
    m_transactionPrintout->setFinished([this](const QString &merged) {
        std::optional<CorvanPatientTransaction> transaction;
        {
            // The block ends the lock before printoutFinished is emitted. A receiver may take its
            // time or start another merge, and that merge needs the same mutex to record its file.
            const QMutexLocker locked(&m_mergedReceipts->mutex);
            // take() on an unknown path would return a default transaction, which would then be
            // offered as a real one. A failed merge gives an empty path, has no entry here and so
            // leads to no offer.
            if (m_mergedReceipts->byFile.contains(merged))
                transaction = m_mergedReceipts->byFile.take(merged);
        }
        emit printoutFinished(merged);
        if (transaction)
            offerToSaveMergedReceipt(merged, *transaction);
    });
    m_invoicePrintout->setSnapshot(
        [this] { return LedgerPrintouts::invoice(invoicePatientTransactions(), queriesInstance()); });
    m_invoicePrintout->setFinished([this](const QString &merged) {
        emit printoutFinished(merged);
        // An empty path means that no file was made. Listeners are told in either case, but only a
        // real file is opened. Unlike a receipt, an invoice is not offered as an attachment, since
        // it can cover many transactions.
        if (!merged.isEmpty())
            PreviewPanel::openMadeDocumentWithDefaultApplication(QUrl::fromLocalFile(merged));
    });
    for (TemplatePrintout *printout : {m_transactionPrintout, m_invoicePrintout}) {
        // Both printouts report through the one signal; listeners read the combined state from
        // isProcessingPrintout.
        connect(printout, &TemplatePrintout::processingChanged, this,
                &PatientBillingTableViewController::isProcessingPrintoutChanged);
        // A rebuilt menu gets its enabled state set again from the current rows and selection.
        connect(printout, &TemplatePrintout::menuRebuilt, this,
                &PatientBillingTableViewController::updateButtons);
    }
    // Files dropped on a row become attachments of its transaction; the
    // comment is edited in its cell (a click on a selected row's comment,
    // or the edit key), as in the office ledger.
    LedgerFileDropDataSource::acceptDropsOn(this);
    // The cast matches the type made by createDataSource. The key path tells the source which
    // column holds the comment.
    if (auto *source = qobject_cast<LedgerFileDropDataSource *>(dataSource()))
        source->setCommentColumnKeyPath(QStringLiteral("commentString"));
    tableView()->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    if (m_bar.searchField) {
        m_bar.searchField->setMaximumWidth(240);
        ContactListBar::putControlsFirst(m_bar,
                                         {m_chargesButton, m_paymentButton, m_productReimbursementButton,
                                          m_deleteButton, m_claimButton, m_printoutButton});
    }
    // Gives the controls their first state, without waiting for a selection or a change of rows.
    updateButtons();
}

void PatientBillingTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    PatientTransactionTableViewController::setCurrentLanguageCode(languageCode);
    // The language can be set before the view is loaded. loadView makes all the controls together,
    // so testing one button is enough for them all.
    if (!m_chargesButton || !sharedLocalizedStrings())
        return;
    // Added to the titles of actions that lead to a further panel.
    const QString more = QStringLiteral("\u2026");
    m_chargesButton->setText(text("enterChargesTitle") + more);
    m_paymentAction->setText(text("enterPaymentTitle") + more);
    m_creditAction->setText(text("enterCreditTitle") + more);
    m_cashReimbursementAction->setText(text("enterReimbursementAmountTitle") + more);
    m_adjustmentAction->setText(text("enterAdjustmentTitle") + more);
    m_productReimbursementButton->setText(text("reimburseProductTitle") + more);
    m_deleteButton->setText(text("deleteString"));
    m_claimButton->setText(text("copyToInsuranceTitle") + more);
    m_exportAction->setText(text("exportTableDataMenuItemTitle"));
    m_printoutButton->setText(text("printTitle"));
    // The submenus are titled like the template folders; a label without a translation is shown as
    // it stands.
    const auto folderTitle = [&](const char *label) {
        return KRDataToString::localizedLabelForOfficeFileNodeLabel(QString::fromLatin1(label), languageCode)
            .value_or(QString::fromLatin1(label));
    };
    m_transactionMenu->setTitle(folderTitle("$Transaction_Templates$"));
    m_invoiceMenu->setTitle(folderTitle("$Invoice_Templates$"));
}

void PatientBillingTableViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // Stored first, because followRows and updateButtons both read m_person.
    m_person = person;
    followRows();
    updateButtons();
}

void PatientBillingTableViewController::followRows()
{
    CorvanQueries *queries = queriesInstance();
    // A person without a row ID has no ledger to look up and is treated like no person at all: the
    // table gets an empty query instead of keeping the previous patient's rows.
    if (!queries || !m_person || !m_person->rowID)
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
    else
        setViewQuery(queries->typedPatientBillingTableViewDataWithPatientID(m_person->rowID));
}

void PatientBillingTableViewController::resetPanel()
{
    // Forgotten before the base resets, so a rowsChanged during that reset already finds no
    // patient and disables the entry buttons.
    m_person.reset();
    PatientTransactionTableViewController::resetPanel();
    updateButtons();
}

void PatientBillingTableViewController::rowsChanged()
{
    PatientTransactionTableViewController::rowsChanged();
    updateButtons();
}

// Works out every state afresh from the person, the selection and the rows, so it can be called at
// any time and as often as needed. New conditions for a control belong here, not at the places
// that change the data.
void PatientBillingTableViewController::updateButtons()
{
    // The selection signal is connected in the constructor and a person can be set early, so calls
    // may come before the buttons exist.
    if (!m_chargesButton)
        return;
    const bool patient = m_person && m_person->rowID;
    m_chargesButton->setEnabled(patient);
    m_paymentButton->setEnabled(patient);
    for (QAction *each : {m_paymentAction, m_creditAction, m_cashReimbursementAction, m_adjustmentAction})
        each->setEnabled(patient);
    const std::shared_ptr<KRDataObject> only = onlySelectedDataObject();
    // One row at a time; the reimbursement window itself says when a row
    // has no product or nothing left to reimburse.
    m_productReimbursementButton->setEnabled(bool(only));
    // Several rows may be deleted together, unlike the reimbursement above.
    m_deleteButton->setEnabled(!selectedDataObjects().isEmpty());
    // Claims are made only by the US insurance module, of charges alone.
    m_claimButton->setVisible(claimEntryHook() && BillingScreensHost::shared().usInsuranceModuleEnabled());
    // One suitable row is enough. With rows of 50 and -20 selected the button is enabled, and only
    // the row of 50 is passed on.
    m_claimButton->setEnabled(!selectedPatientTransactionsWithPositiveReceivables().isEmpty());
    m_exportAction->setEnabled(!controllerArrangedObjects().isEmpty());
    // A receipt needs exactly one suitable row selected, while an invoice needs only that the
    // table shows rows.
    m_transactionMenu->setEnabled(canMergeTransactionFile());
    m_invoiceMenu->setEnabled(canMergeInvoiceFile());
}

KRDataSourceArrayController *PatientBillingTableViewController::createDataSource()
{
    return new LedgerFileDropDataSource(this);
}

std::optional<CorvanPatientTransaction>
PatientBillingTableViewController::onlySelectedPatientTransactionWithNegativeReceivable() const
{
    const std::optional<CorvanPatientTransaction> only = onlySelectedPatientTransaction();
    // Zero counts as well: a single selected row of -40 or 0 is returned, while a row of 40, a row
    // without an amount, or a selection of several rows gives nothing.
    if (only && only->amount && *only->amount <= Decimal())
        return only;
    return std::nullopt;
}

bool PatientBillingTableViewController::canMergeTransactionFile() const
{
    return onlySelectedPatientTransactionWithNegativeReceivable().has_value();
}

bool PatientBillingTableViewController::canMergeInvoiceFile() const
{
    return !controllerArrangedObjects().isEmpty();
}

QList<CorvanPatientTransaction> PatientBillingTableViewController::invoicePatientTransactions() const
{
    // A selection limits the invoice to its rows; with nothing selected, the rows shown are all
    // used.
    QList<CorvanPatientTransaction> transactions = selectedPatientTransactions();
    if (!transactions.isEmpty())
        return transactions;
    // Rows that carry no transaction are skipped, so the result can be empty even when the table
    // is not.
    for (const std::shared_ptr<KRDataObject> &object : controllerArrangedObjects())
        if (const auto transaction = cast(object)->patientTransaction())
            transactions << *transaction;
    return transactions;
}

bool PatientBillingTableViewController::isProcessingPrintout() const
{
    // Both pointers are null until loadView has run, which counts as not processing.
    return (m_transactionPrintout && m_transactionPrintout->isProcessing())
           || (m_invoicePrintout && m_invoicePrintout->isProcessing());
}

// Reads the selection now and returns a function that does the merge later. That function holds
// copies of the transaction and of the shared pointer to the table, and nothing of this
// controller, so a new selection does not change which receipt is made. The result is empty when
// no suitable row is selected.
TemplatePrintout::Merge PatientBillingTableViewController::transactionPrintoutMerge() const
{
    const std::optional<CorvanPatientTransaction> receipt =
        onlySelectedPatientTransactionWithNegativeReceivable();
    TemplatePrintout::Merge merge =
        receipt ? LedgerPrintouts::receipt(*receipt, queriesInstance()) : TemplatePrintout::Merge();
    // The merge can only be set when there is a receipt, so this test also covers the dereference
    // of receipt below.
    if (!merge)
        return {};
    return [merge, transaction = *receipt, receipts = m_mergedReceipts](const QString &templatePath,
                                                                        const QString &languageCode) {
        const QString merged = merge(templatePath, languageCode);
        // Recorded before the path is returned, so the entry is in place by the time the finished
        // handler looks for it. A failed merge records nothing.
        if (!merged.isEmpty()) {
            const QMutexLocker locked(&receipts->mutex);
            receipts->byFile.insert(merged, transaction);
        }
        return merged;
    };
}

void PatientBillingTableViewController::generateTransactionPrintoutWithFile(const QUrl &file,
                                                                            const QString &languageCode)
{
    // Starts the merge for a given template file without going through the menu. The selection is
    // still read at this moment, through the same function that the menu uses.
    if (m_transactionPrintout)
        m_transactionPrintout->mergeInBackground(file, languageCode, transactionPrintoutMerge());
}

void PatientBillingTableViewController::generateInvoicePrintoutWithFile(const QUrl &file,
                                                                        const QString &languageCode)
{
    // The transactions are gathered before the background work starts, so later changes in the
    // table do not reach this invoice.
    if (m_invoicePrintout)
        m_invoicePrintout->mergeInBackground(
            file, languageCode, LedgerPrintouts::invoice(invoicePatientTransactions(), queriesInstance()));
}

void PatientBillingTableViewController::offerToSaveMergedReceipt(const QString &mergedPath,
                                                                 const CorvanPatientTransaction &transaction)
{
    // The window is passed as a function, so it is looked up when it is wanted and not now. The
    // path and the transaction are copied into the import step, which therefore does not depend on
    // the row still being selected.
    MergedFileAttachment::offerToSave(
        mergedPath, this, [this] { return sheetWindow(); },
        [mergedPath, transaction] {
            KRMetablobManager::sharedInstance().importAttachmentFile(QUrl::fromLocalFile(mergedPath),
                                                                     transaction, false, {});
        });
}

void PatientBillingTableViewController::saveMergedReceipt(const QString &mergedPath,
                                                          const CorvanPatientTransaction &transaction)
{
    // The import step is the same as in offerToSaveMergedReceipt; only the call that leads up to
    // it differs.
    MergedFileAttachment::saveWhenClosed(
        mergedPath, this, [this] { return sheetWindow(); },
        [mergedPath, transaction] {
            KRMetablobManager::sharedInstance().importAttachmentFile(QUrl::fromLocalFile(mergedPath),
                                                                     transaction, false, {});
        });
}

QList<CorvanPatientTransaction>
PatientBillingTableViewController::selectedPatientTransactionsWithPositiveReceivables() const
{
    QList<CorvanPatientTransaction> selected;
    // Missing and zero amounts are left out along with negative ones. The order of the selection
    // is kept.
    for (const CorvanPatientTransaction &transaction : selectedPatientTransactions())
        if (transaction.amount && *transaction.amount > Decimal())
            selected << transaction;
    return selected;
}

QWidget *PatientBillingTableViewController::sheetWindow() const
{
    // Null before there is a view; otherwise the top-level window, to which the sheets are
    // attached.
    return view() ? view()->window() : nullptr;
}

void PatientBillingTableViewController::showChargeEntryPanel()
{
    if (!m_person || !m_person->rowID)
        return;
    auto *panel = KRWindowController::sharedInstance<BillingChargeEntryPanelController>();
    // The panel is shared and may still hold the last entry, so it is reset first. The patient is
    // set after that, or the reset could clear it again.
    panel->resetPanel();
    panel->setCurrentPerson(m_person);
    panel->runModalSheetForWindow(sheetWindow());
}

namespace {
// Payments, credits and cash reimbursements use one panel and differ only in the mode. The mode is
// set after the reset and before the person, so the panel already knows its kind of entry when the
// patient arrives.
void showPaymentPanel(const std::optional<CorvanPerson> &person, int mode, QWidget *window)
{
    if (!person || !person->rowID)
        return;
    auto *panel = KRWindowController::sharedInstance<BillingPaymentEntryPanelController>();
    panel->resetPanel();
    panel->setCurrentPaymentEntryPanelMode(mode);
    panel->setCurrentPerson(person);
    panel->runModalSheetForWindow(window);
}
} // namespace

void PatientBillingTableViewController::showPaymentEntryPanel()
{
    showPaymentPanel(m_person, BillingPaymentEntryPanelController::PaymentMode, sheetWindow());
}

void PatientBillingTableViewController::showCreditEntryPanel()
{
    showPaymentPanel(m_person, BillingPaymentEntryPanelController::CreditMode, sheetWindow());
}

void PatientBillingTableViewController::showCashReimbursementPanel()
{
    showPaymentPanel(m_person, BillingPaymentEntryPanelController::MoneyReimbursementMode, sheetWindow());
}

void PatientBillingTableViewController::showAdjustmentEntryPanel()
{
    // Tested here too, since the method can be called without going through the menu entry that
    // updateButtons disables.
    if (!m_person || !m_person->rowID)
        return;
    auto *panel = KRWindowController::sharedInstance<BillingAdjustmentEntryPanelController>();
    panel->resetPanel();
    panel->setCurrentPerson(m_person);
    panel->runModalSheetForWindow(sheetWindow());
}

void PatientBillingTableViewController::showProductReimbursementPanel()
{
    // The panel works on one transaction, so no selection or several selected rows end here. The
    // patient is not passed separately.
    const std::optional<CorvanPatientTransaction> transaction = onlySelectedPatientTransaction();
    if (!transaction)
        return;
    auto *panel = KRWindowController::sharedInstance<ProductReimbursementPanelController>();
    panel->resetPanel();
    panel->setCurrentTransaction(transaction);
    panel->runModalSheetForWindow(sheetWindow());
}

void PatientBillingTableViewController::deleteSelectedTransaction()
{
    // The selection is read once and the same list goes through the question and the deletion, so
    // the rows deleted are those chosen when the command was given.
    const QList<CorvanPatientTransaction> selected = selectedPatientTransactions();
    if (!selected.isEmpty())
        confirmAndPermanentlyDeleteCorvanPatientTransactions(selected);
}

// Returns true only when the rows are gone. Missing rights, a cancelled question and a failed
// deletion all return false; missing rights and failure also show an alert, while cancelling is
// silent.
bool PatientBillingTableViewController::confirmAndPermanentlyDeleteCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions)
{
    if (transactions.isEmpty())
        return false;
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    if (!(rights.superuser || rights.deleteBillingRows)) {
        AlertPresenter::shared().runModal(
            {text("invalidPermissionsTitle"), text("invalidPermissionsToDeletePatientTransactions"), {}});
        return false;
    }
    const int answer = AlertPresenter::shared().runModal({text("irreversibleFileDeletion"),
                                                          text("irreversibleFileDeletionAlert"),
                                                          {text("cancel"), text("deleteString")}});
    // The first button is the first title in the list above, Cancel. Changing the order of those
    // titles means changing this test as well.
    if (answer == AlertPresenter::FirstButtonReturn)
        return false;
    if (permanentlyDeleteCorvanPatientTransactions(transactions))
        return true;
    AlertPresenter::shared().runModal({text("fileDeletionProblem"), text("fileDeletionProblemAlert"), {}});
    return false;
}

bool PatientBillingTableViewController::permanentlyDeleteCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions)
{
    // The rights are checked again because this method can be called directly, without the
    // question.
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    CorvanQueries *queries = queriesInstance();
    if (!(rights.superuser || rights.deleteBillingRows) || !queries)
        return false;
    QSet<qint32> deleted;
    // A transaction without a row ID is not in the database, so no reimbursement can point to it.
    for (const CorvanPatientTransaction &transaction : transactions)
        if (transaction.rowID)
            deleted.insert(*transaction.rowID);
    // Only the ledger rows are deleted: the database takes their attachment
    // links along, puts the stock units they sold back on hand, and refuses
    // to delete a fee while a reimbursement of it stays. It refuses at once,
    // row by row, so the reimbursements of the fees chosen go first,
    // whatever the order of the selection (reimbursements come after their
    // fee in the ledger).
    QList<CorvanPatientTransaction> ordered;
    // For example, take fee 10, reimbursement 11 of fee 10, and payment 12, selected in that
    // order: this pass picks 11 and the next adds 10 and 12. If fee 10 is not selected, 11 needs
    // no priority and is left to the second pass.
    for (const CorvanPatientTransaction &transaction : transactions)
        if (transaction.reimbursesID && deleted.contains(*transaction.reimbursesID))
            ordered << transaction;
    // The exact opposite of the test above, so each transaction enters the list once, and each
    // group keeps the order of the selection.
    for (const CorvanPatientTransaction &transaction : transactions)
        if (!(transaction.reimbursesID && deleted.contains(*transaction.reimbursesID)))
            ordered << transaction;
    // The deletions belong together: a return before commit leaves the scope uncommitted, so a
    // refusal at the third row does not leave the first two deleted.
    QDTransactionScope scope(*queries);
    if (!scope.isActive())
        return false;
    QDError error;
    for (const CorvanPatientTransaction &transaction : std::as_const(ordered)) {
        if (!queries->deleteRowForPatientTransaction(transaction, &error)) {
            qWarning().noquote() << "Could not delete a ledger row:" << error.description();
            return false;
        }
    }
    // The commit can fail too, so its result decides what the caller is told.
    return scope.commit(&error);
}

void PatientBillingTableViewController::selectLatestRow()
{
    std::shared_ptr<KRDataObject> latest;
    // Compares by date first and then by row ID, whatever the sorting of the table. Of two rows
    // with the same date and the IDs 7 and 9, row 9 wins. An empty optional is less than any
    // value, so a row without a date is chosen only when no row has one.
    std::pair<std::optional<Timestamp>, qint64> latestKey;
    for (const std::shared_ptr<KRDataObject> &object : controllerArrangedObjects()) {
        const std::optional<CorvanPatientTransaction> transaction = cast(object)->patientTransaction();
        // A row without an ID could not be selected by ID below, so it is passed over.
        if (!transaction || !transaction->rowID)
            continue;
        const std::pair<std::optional<Timestamp>, qint64> key {transaction->date, *transaction->rowID};
        // The first usable row is taken without comparing, since latestKey holds nothing
        // meaningful yet.
        if (!latest || latestKey < key) {
            latest = object;
            latestKey = key;
        }
    }
    if (!latest)
        return;
    // The second part of the key is the row ID of the row found.
    selectItemsWithRowIDs({latestKey.second}, false);
    scrollToDataObject(latest, true);
}

void PatientBillingTableViewController::setClaimEntryHook(ClaimEntryHook hook)
{
    // Replaces the hook for all ledgers at once. Open screens are not told; they show or hide
    // their claim button at their next updateButtons.
    claimEntryHook() = std::move(hook);
}

void PatientBillingTableViewController::
    copySelectedPatientTransactionsWithPositiveReceivablesToInsuranceClaimEntryPanel()
{
    const QList<CorvanPatientTransaction> charges = selectedPatientTransactionsWithPositiveReceivables();
    // The hook is tested again here, since the method can be reached without the button. The hook
    // gets only the charges, not the whole selection, and the window to open its panel on.
    if (!charges.isEmpty() && claimEntryHook())
        claimEntryHook()(charges, sheetWindow());
}
