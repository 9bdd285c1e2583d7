#include "billing/screens/PatientBillingTableViewController.h"

#include "access/CorvanQueries.h"
#include "billing/screens/BillingAdjustmentEntryPanelController.h"
#include "billing/screens/BillingChargeEntryPanelController.h"
#include "billing/screens/BillingPaymentEntryPanelController.h"
#include "billing/screens/BillingScreensHost.h"
#include "billing/screens/PatientTransactionEditorPopoverController.h"
#include "billing/screens/PatientTransactionPopoverController.h"
#include "billing/screens/PatientTransactionTablePopoverController.h"
#include "billing/screens/ProductReimbursementPanelController.h"
#include "billing/screens/ReimbursedLedgerRows.h"
#include "contacts/ContactListBar.h"
#include "database/QDSession_ParamObjectValue.h"
#include "database/QDTransactionScope.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRTableView.h"

#include <QBoxLayout>
#include <QDebug>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

namespace {

constexpr quint32 Int4Oid = 23;

// What goes with a row deleted for good: its attachment links, and the
// stock units it sold go back on hand.
const QString DeleteAttachmentLinksSQL =
    QStringLiteral("DELETE FROM patient_transaction_attachment WHERE patient_transaction_id = $1");
const QString RestockUnitsSQL =
    QStringLiteral("UPDATE inventory SET patient_transaction_id = NULL WHERE patient_transaction_id = $1");

PatientBillingTableViewController::ClaimEntryHook &claimEntryHook()
{
    static PatientBillingTableViewController::ClaimEntryHook hook;
    return hook;
}

} // namespace

PatientBillingTableViewController::PatientBillingTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
    , m_reimbursed(new ReimbursedLedgerRows(this))
{
    connect(this, &KRTableViewController::itemsChanged, this,
            &PatientBillingTableViewController::rowsChanged);
    connect(this, &KRTableViewController::controllerArrangedObjectsChanged, this,
            &PatientBillingTableViewController::rowsChanged);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &PatientBillingTableViewController::updateButtons);
}

PatientBillingTableViewController::~PatientBillingTableViewController() = default;

void PatientBillingTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    view()->setObjectName(QStringLiteral("PatientBillingTableViewController"));
    const ContactListBar::Bar bar = ContactListBar::install(this, false);
    if (bar.sortButton)
        bar.sortButton->hide();
    // The ledger's order is the running balance's: by date, then row.
    setSortDescriptors({{QStringLiteral("date")}, {QStringLiteral("rowID")}});
    KRTableView *table = tableView();
    table->setWordWrap(true);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().lineSpacing() * 5 + 10);
    table->horizontalHeader()->setStretchLastSection(true);
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { showPatientTransactionEditorPopover(tableView()); });
    connect(table, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (columns().value(index.column()).keyPath == QStringLiteral("reimburseString"))
            showReimbursementPopover(index.row());
    });
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            &PatientBillingTableViewController::deleteSelectedTransaction);

    // The entry buttons on the bar's left, the search field on its right.
    const auto button = [this](const char *name, void (PatientBillingTableViewController::*action)()) {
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
    m_paymentAction = entries->addAction(QString(), this, &L::showPaymentEntryPanel);
    m_creditAction = entries->addAction(QString(), this, &L::showCreditEntryPanel);
    m_cashReimbursementAction = entries->addAction(QString(), this, &L::showCashReimbursementPanel);
    m_adjustmentAction = entries->addAction(QString(), this, &L::showAdjustmentEntryPanel);
    m_paymentButton->setMenu(entries);
    m_paymentButton->setDefaultAction(m_paymentAction);
    m_productReimbursementButton = button("reimburseProductButton", &L::showProductReimbursementPanel);
    m_deleteButton = button("deleteButton", &L::deleteSelectedTransaction);
    m_exportButton = new QPushButton(view());
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    connect(m_exportButton, &QPushButton::clicked, this, [this] { exportCSVFile(); });
    if (bar.searchField) {
        bar.searchField->setMaximumWidth(240);
        if (auto *barLayout = qobject_cast<QBoxLayout *>(bar.searchField->parentWidget()->layout())) {
            int at = 0;
            for (QWidget *each :
                 {static_cast<QWidget *>(m_chargesButton), static_cast<QWidget *>(m_paymentButton),
                  static_cast<QWidget *>(m_productReimbursementButton),
                  static_cast<QWidget *>(m_deleteButton), static_cast<QWidget *>(m_exportButton)})
                barLayout->insertWidget(at++, each);
            barLayout->insertStretch(at, 1);
        }
    }
    updateButtons();
}

QString PatientBillingTableViewController::text(const char *key) const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(QString::fromLatin1(key), currentLanguageCode())
                   : QString::fromLatin1(key);
}

void PatientBillingTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    if (!tableView() || !sharedLocalizedStrings())
        return;
    setColumns(
        {{QStringLiteral("date"), text("dateLabel"), QStringLiteral("dateString")},
         {QStringLiteral("type"), text("transactionTypeLabel"), QStringLiteral("transactionTypeString")},
         {QStringLiteral("product"), text("productLabel"), QStringLiteral("productString")},
         {QStringLiteral("charges"), text("unitChargeLabel"), QStringLiteral("multilineChargesStringValue")},
         {QStringLiteral("total"), text("total"), QStringLiteral("multilineTotalStringValue")},
         {QStringLiteral("balance"), text("balance"), QStringLiteral("standardRunningBalanceAttrString")},
         {QStringLiteral("reimbursement"), text("reimbursedTitle"), QStringLiteral("reimburseString")},
         {QStringLiteral("creation"), text("transaction"), QStringLiteral("transactionCreationString")}});
    const int widths[] = {105, 130, 120, 145, 115, 95, 140};
    for (int i = 0; i < 7; ++i)
        tableView()->setColumnWidth(i, widths[i]);
    const QString more = QStringLiteral("\u2026");
    m_chargesButton->setText(text("enterChargesTitle") + more);
    m_paymentAction->setText(text("enterPaymentTitle") + more);
    m_creditAction->setText(text("enterCreditTitle") + more);
    m_cashReimbursementAction->setText(text("enterReimbursementAmountTitle") + more);
    m_adjustmentAction->setText(text("enterAdjustmentTitle") + more);
    m_productReimbursementButton->setText(text("reimburseProductTitle") + more);
    m_deleteButton->setText(text("deleteString"));
    m_exportButton->setText(text("exportTableDataMenuItemTitle"));
}

void PatientBillingTableViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_person = person;
    CorvanQueries *queries = queriesInstance();
    if (!queries || !person || !person->rowID)
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
    else
        setViewQuery(queries->typedPatientBillingTableViewDataWithPatientID(person->rowID));
    updateButtons();
}

void PatientBillingTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    setCurrentPerson(m_person);
}

void PatientBillingTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    setCurrentPerson(std::nullopt);
}

bool PatientBillingTableViewController::hasCulledDataSet() const
{
    return controllerArrangedObjects().size() != items().size();
}

void PatientBillingTableViewController::rowsChanged()
{
    m_reimbursed->follow(items(), queriesInstance());
    // A running balance is shown only while every row is.
    const bool culled = hasCulledDataSet();
    for (const std::shared_ptr<KRDataObject> &object : items())
        cast(object)->setHideRunningBalance(culled);
    updateButtons();
}

void PatientBillingTableViewController::updateButtons()
{
    if (!m_chargesButton)
        return;
    const bool patient = m_person && m_person->rowID;
    m_chargesButton->setEnabled(patient);
    m_paymentButton->setEnabled(patient);
    for (QAction *each : {m_paymentAction, m_creditAction, m_cashReimbursementAction, m_adjustmentAction})
        each->setEnabled(patient);
    const std::shared_ptr<KRDataObject> only = onlySelectedDataObject();
    m_productReimbursementButton->setEnabled(only && cast(only)->canReimburseProduct());
    m_deleteButton->setEnabled(!selectedDataObjects().isEmpty());
    m_exportButton->setEnabled(!controllerArrangedObjects().isEmpty());
}

QList<CorvanPatientTransaction> PatientBillingTableViewController::selectedPatientTransactions() const
{
    QList<CorvanPatientTransaction> selected;
    for (const std::shared_ptr<KRDataObject> &object : selectedDataObjects())
        if (const auto transaction = cast(object)->patientTransaction())
            selected << *transaction;
    return selected;
}

std::optional<CorvanPatientTransaction>
PatientBillingTableViewController::onlySelectedPatientTransaction() const
{
    const std::shared_ptr<KRDataObject> only = onlySelectedDataObject();
    return only ? cast(only)->patientTransaction() : std::nullopt;
}

QList<CorvanPatientTransaction>
PatientBillingTableViewController::selectedPatientTransactionsWithPositiveReceivables() const
{
    QList<CorvanPatientTransaction> selected;
    for (const CorvanPatientTransaction &transaction : selectedPatientTransactions())
        if (transaction.amount && *transaction.amount > Decimal())
            selected << transaction;
    return selected;
}

QWidget *PatientBillingTableViewController::sheetWindow() const
{
    return view() ? view()->window() : nullptr;
}

void PatientBillingTableViewController::showChargeEntryPanel()
{
    if (!m_person || !m_person->rowID)
        return;
    auto *panel = KRWindowController::sharedInstance<BillingChargeEntryPanelController>();
    panel->resetPanel();
    panel->setCurrentPerson(m_person);
    panel->runModalSheetForWindow(sheetWindow());
}

namespace {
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
    if (!m_person || !m_person->rowID)
        return;
    auto *panel = KRWindowController::sharedInstance<BillingAdjustmentEntryPanelController>();
    panel->resetPanel();
    panel->setCurrentPerson(m_person);
    panel->runModalSheetForWindow(sheetWindow());
}

void PatientBillingTableViewController::showProductReimbursementPanel()
{
    const std::optional<CorvanPatientTransaction> transaction = onlySelectedPatientTransaction();
    if (!transaction)
        return;
    auto *panel = KRWindowController::sharedInstance<ProductReimbursementPanelController>();
    panel->resetPanel();
    panel->setCurrentTransaction(transaction);
    panel->runModalSheetForWindow(sheetWindow());
}

void PatientBillingTableViewController::showPatientTransactionEditorPopover(QWidget *sender)
{
    if (!sender)
        return;
    std::shared_ptr<KRDataObject> object = dataObjectRepresentingTableRowViewOrSubview(sender);
    if (!object)
        object = onlySelectedDataObject();
    const std::optional<CorvanPatientTransaction> transaction =
        object ? cast(object)->patientTransaction() : std::nullopt;
    if (!transaction)
        return;
    if (!m_editorPopover)
        m_editorPopover = new PatientTransactionEditorPopoverController(this);
    m_editorPopover->setCurrentPatientTransaction(*transaction);
    m_editorPopover->popInAttachedToCenterOfView(sender);
}

void PatientBillingTableViewController::showReimbursementPopover(int tableRow)
{
    const std::shared_ptr<KRDataObject> object = dataObjectRepresentingTableRowAtIndex(tableRow);
    const std::optional<CorvanPatientTransaction> transaction =
        object ? cast(object)->patientTransaction() : std::nullopt;
    if (!transaction || !transaction->rowID || !tableView())
        return;
    QList<CorvanPatientTransaction> shown;
    if (transaction->reimbursesID) {
        CorvanPatientTransaction reimbursed;
        reimbursed.rowID = transaction->reimbursesID;
        shown << reimbursed;
    } else {
        for (const std::shared_ptr<KRDataObject> &each : items())
            if (const auto other = cast(each)->patientTransaction();
                other && other->reimbursesID == transaction->rowID)
                shown << *other;
    }
    const QRect rect = tableView()->visualRect(tableView()->model()->index(tableRow, 0));
    if (shown.size() == 1) {
        if (!m_transactionPopover)
            m_transactionPopover = new PatientTransactionPopoverController(this);
        m_transactionPopover->setCurrentTransaction(shown.first());
        m_transactionPopover->popInAttachedRelativeToRect(rect, tableView()->viewport());
    } else if (shown.size() > 1) {
        if (!m_tablePopover)
            m_tablePopover = new PatientTransactionTablePopoverController(this);
        m_tablePopover->setCorvanPatientTransactions(shown);
        m_tablePopover->popInAttachedRelativeToRect(rect, tableView()->viewport());
    }
}

void PatientBillingTableViewController::deleteSelectedTransaction()
{
    const QList<CorvanPatientTransaction> selected = selectedPatientTransactions();
    if (!selected.isEmpty())
        confirmAndPermanentlyDeleteCorvanPatientTransactions(selected);
}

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
    if (answer == AlertPresenter::FirstButtonReturn)
        return false;
    QString refusal;
    if (permanentlyDeleteCorvanPatientTransactions(transactions, &refusal))
        return true;
    AlertPresenter::shared().runModal(
        {text("fileDeletionProblem"), refusal.isEmpty() ? text("fileDeletionProblemAlert") : refusal, {}});
    return false;
}

bool PatientBillingTableViewController::permanentlyDeleteCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions, QString *refusal)
{
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    CorvanQueries *queries = queriesInstance();
    if (!(rights.superuser || rights.deleteBillingRows) || !queries)
        return false;
    QSet<qint32> deleted;
    for (const CorvanPatientTransaction &transaction : transactions)
        if (transaction.rowID)
            deleted.insert(*transaction.rowID);
    // A fee goes only with all its reimbursements, which go first, whatever
    // the order of the selection.
    QList<CorvanPatientTransaction> ordered;
    for (const CorvanPatientTransaction &transaction : transactions)
        if (transaction.reimbursesID && deleted.contains(*transaction.reimbursesID))
            ordered << transaction;
    for (const CorvanPatientTransaction &transaction : transactions)
        if (!(transaction.reimbursesID && deleted.contains(*transaction.reimbursesID)))
            ordered << transaction;
    for (const std::shared_ptr<KRDataObject> &object : items()) {
        const std::optional<CorvanPatientTransaction> other = cast(object)->patientTransaction();
        if (other && other->reimbursesID && deleted.contains(*other->reimbursesID) && other->rowID
            && !deleted.contains(*other->rowID)) {
            if (refusal)
                *refusal = PlaceholderFormatter::format(text("reimbursedTransactionDeletionAlert"),
                                                        {QString::number(*other->reimbursesID)});
            return false;
        }
    }
    QDTransactionScope scope(*queries);
    if (!scope.isActive())
        return false;
    QDError error;
    for (const CorvanPatientTransaction &transaction : std::as_const(ordered)) {
        const QList<QDSession_ParamObjectValue> row {
            QDSession_ParamObjectValue::paramObjectValueWithObjectValue(*transaction.rowID, Int4Oid)};
        if (!queries->executeCommandSQL(DeleteAttachmentLinksSQL, row)
            || !queries->executeCommandSQL(RestockUnitsSQL, row)
            || !queries->deleteRowForPatientTransaction(transaction, &error)) {
            qWarning().noquote() << "Could not delete a ledger row:" << error.description();
            return false;
        }
    }
    return scope.commit(&error);
}

void PatientBillingTableViewController::setClaimEntryHook(ClaimEntryHook hook)
{
    claimEntryHook() = std::move(hook);
}

void PatientBillingTableViewController::
    copySelectedPatientTransactionsWithPositiveReceivablesToInsuranceClaimEntryPanel()
{
    const QList<CorvanPatientTransaction> charges = selectedPatientTransactionsWithPositiveReceivables();
    if (!charges.isEmpty() && claimEntryHook())
        claimEntryHook()(charges, sheetWindow());
}

QList<Predicate> PatientBillingTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates = ContactListBar::searchTemplates(
        {"self.dateString", "self.doctorLabel", "self.transactionTypeString", "self.productString",
         "self.reimburseString", "self.patientTransaction.comment", "self.multilineChargesStringValue",
         "self.multilineTotalStringValue", "self.transactionCreationString"});
    return templates;
}
