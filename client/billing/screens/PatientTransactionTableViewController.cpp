/*
 * Shows a given set of transactions as live ledger rows. Only the row IDs of the given
 * transactions are used: followRows() turns them into a query, and the rows shown come from its
 * result. When the items or the arranged rows change, rowsChanged() updates the reimbursement
 * tracking and decides whether running balances may be seen. A click in the reimbursement column
 * looks through the loaded rows and opens a popover with one transaction or a list of several.
 */
#include "billing/screens/PatientTransactionTableViewController.h"

#include "access/CorvanQueries.h"
#include "billing/screens/LedgerSelection.h"
#include "billing/screens/PatientTransactionEditorPopoverController.h"
#include "billing/screens/PatientTransactionPopoverController.h"
#include "billing/screens/PatientTransactionTablePopoverController.h"
#include "billing/screens/ReimbursedLedgerRows.h"
#include "contacts/ContactListBar.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRTableView.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLineEdit>

#include <algorithm>

PatientTransactionTableViewController::PatientTransactionTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
    , m_reimbursed(new ReimbursedLedgerRows(this))
{
    // Both signals end in the virtual rowsChanged(), called through a lambda so that a subclass's
    // override runs.
    connect(this, &KRTableViewController::itemsChanged, this, [this] { rowsChanged(); });
    connect(this, &KRTableViewController::controllerArrangedObjectsChanged, this, [this] { rowsChanged(); });
}

PatientTransactionTableViewController::~PatientTransactionTableViewController() = default;

void PatientTransactionTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    // metaObject() is virtual, so a subclass with its own Q_OBJECT gets its own class name here.
    view()->setObjectName(QString::fromLatin1(metaObject()->className()));
    // Searched, never sorted: the rows keep the ledger's order.
    m_bar = ContactListBar::install(this, false);
    if (m_bar.sortButton)
        m_bar.sortButton->hide();
    // The rows in the order their running balance adds them up: the
    // query itself gives them in no order.
    setSortDescriptors({{QStringLiteral("dateSortKey")}, {QStringLiteral("rowID")}});
    KRTableView *table = tableView();
    table->setWordWrap(true);
    // Five lines: the transaction's number above its "Created On ... By:"
    // line, which wraps to three in its column, and the charges with both
    // taxes and the units.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().lineSpacing() * 5 + 10);
    // The last column takes the space left over, which is why setCurrentLanguageCode() gives it no
    // width.
    table->horizontalHeader()->setStretchLastSection(true);
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { showPatientTransactionEditorPopover(tableView()); });
    // The column is recognised by its key path because its position varies: index 5 without the
    // running balance column, 6 with it.
    connect(table, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (columns().value(index.column()).keyPath == QStringLiteral("reimburseString"))
            showReimbursementPopover(index.row());
    });

    if (m_bar.searchField)
        m_bar.searchField->setMaximumWidth(280);
}

QString PatientTransactionTableViewController::text(const char *key) const
{
    // Without the shared strings the key itself is returned.
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(QString::fromLatin1(key), currentLanguageCode())
                   : QString::fromLatin1(key);
}

void PatientTransactionTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    // Column titles need the strings and widths need the table, so until both exist only the base
    // class takes the language.
    if (!sharedLocalizedStrings() || !tableView())
        return;
    QList<KRTableColumn> columns {
        {QStringLiteral("date"), text("dateLabel"), QStringLiteral("dateString")},
        {QStringLiteral("type"), text("transactionTypeLabel"), QStringLiteral("transactionTypeString")},
        {QStringLiteral("product"), text("productLabel"), QStringLiteral("productString")},
        {QStringLiteral("charges"), text("unitChargeLabel"), QStringLiteral("multilineChargesStringValue")},
        {QStringLiteral("total"), text("total"), QStringLiteral("multilineTotalStringValue")}};
    // Widths go by position and stay one short of the columns, as the last one stretches: seven
    // columns get six widths.
    QList<int> widths {105, 135, 140, 145, 115};
    if (m_showsRunningBalance) {
        columns << KRTableColumn {QStringLiteral("balance"), text("balance"),
                                  QStringLiteral("standardRunningBalanceAttrString")};
        // The whole list is replaced, not extended, since the type and product columns also give
        // up room: 135 becomes 130 and 140 becomes 120.
        widths = {105, 130, 120, 145, 115, 95};
    }
    columns << KRTableColumn {QStringLiteral("reimbursement"), text("reimbursedTitle"),
                              QStringLiteral("reimburseString")}
            << KRTableColumn {QStringLiteral("creation"), text("transaction"),
                              QStringLiteral("transactionCreationString")};
    widths << (m_showsRunningBalance ? 140 : 150);
    if (m_showsComment) {
        columns << KRTableColumn {QStringLiteral("comment"), text("commentLabel"),
                                  QStringLiteral("commentString")};
        // By position this width falls to the creation column, which is no longer last; the
        // comment column stretches instead.
        widths << 150;
    }
    setColumns(columns);
    for (int i = 0; i < widths.size(); ++i)
        tableView()->setColumnWidth(i, widths[i]);
}

void PatientTransactionTableViewController::setCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions)
{
    m_transactions = transactions;
    followRows();
}

void PatientTransactionTableViewController::followRows()
{
    QList<qint32> ids;
    // Transactions without a row ID can't be queried and are left out.
    for (const CorvanPatientTransaction &transaction : std::as_const(m_transactions))
        if (transaction.rowID)
            ids << *transaction.rowID;
    CorvanQueries *queries = queriesInstance();
    // With nothing to ask for, a null query replaces the one set for the earlier transactions.
    if (ids.isEmpty() || !queries) {
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
        return;
    }
    QStringList texts;
    for (qint32 id : std::as_const(ids))
        texts << QString::number(id);
    // The IDs travel as one text argument: 12 and 40 give {12,40}.
    setViewQuery(queries->typedPatientBillingTableViewDataWithPatientTransactionIDs(
        QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}')));
}

QList<CorvanPatientTransaction> PatientTransactionTableViewController::selectedPatientTransactions() const
{
    return LedgerSelection::selectedTransactions(*this);
}

std::optional<CorvanPatientTransaction>
PatientTransactionTableViewController::onlySelectedPatientTransaction() const
{
    return LedgerSelection::onlySelectedTransaction(*this);
}

void PatientTransactionTableViewController::showPatientTransactionEditorPopover(QWidget *sender)
{
    LedgerSelection::showEditorPopover(*this, m_editorPopover, sender);
}

void PatientTransactionTableViewController::showReimbursementPopover(int tableRow)
{
    const std::shared_ptr<KRDataObject> object = dataObjectRepresentingTableRowAtIndex(tableRow);
    const std::optional<CorvanPatientTransaction> transaction =
        object ? cast(object)->patientTransaction() : std::nullopt;
    // The row ID check also protects the comparison below: two empty optionals are equal, so a row
    // without an ID would match every row that reimburses nothing.
    if (!transaction || !transaction->rowID || !tableView())
        return;
    QList<CorvanPatientTransaction> shown;
    // A reimbursement points at its row by ID alone, so a transaction holding just that ID is
    // passed on; the row need not be in this list.
    if (transaction->reimbursesID) {
        CorvanPatientTransaction reimbursed;
        reimbursed.rowID = transaction->reimbursesID;
        shown << reimbursed;
    } else {
        // Goes through items(), not the arranged rows, so reimbursements hidden by a search are
        // found too. If rows 9 and 12 reimburse row 7, a click on row 7 opens the list; if only
        // row 9 does, the single popover; if none does, nothing opens.
        for (const std::shared_ptr<KRDataObject> &each : items())
            if (const auto other = cast(each)->patientTransaction();
                other && other->reimbursesID == transaction->rowID)
                shown << *other;
    }
    // visualRect() gives viewport coordinates, so the viewport has to be the anchor.
    QWidget *anchor = tableView()->viewport();
    if (shown.size() == 1) {
        // Created at the first use and then reused; this controller is the parent.
        if (!m_transactionPopover)
            m_transactionPopover = new PatientTransactionPopoverController(this);
        m_transactionPopover->setCurrentTransaction(shown.first());
        m_transactionPopover->popInAttachedRelativeToRect(
            tableView()->visualRect(tableView()->model()->index(tableRow, 0)), anchor);
    } else if (shown.size() > 1) {
        if (!m_tablePopover)
            m_tablePopover = new PatientTransactionTablePopoverController(this);
        m_tablePopover->setCorvanPatientTransactions(shown);
        m_tablePopover->popInAttachedRelativeToRect(
            tableView()->visualRect(tableView()->model()->index(tableRow, 0)), anchor);
    }
}

void PatientTransactionTableViewController::rowsChanged()
{
    // Given all items, so a search does not narrow what is tracked.
    m_reimbursed->follow(items(), queriesInstance());
    // A running balance is shown only while every row is.
    const bool culled = hasCulledDataSet();
    // Set on every row each time, in both directions, so the balances come back once the search is
    // cleared.
    for (const std::shared_ptr<KRDataObject> &object : items())
        cast(object)->setHideRunningBalance(culled);
}

bool PatientTransactionTableViewController::hasCulledDataSet() const
{
    // Comparing counts is enough, since sorting keeps the number of rows: 12 items with 5 arranged
    // is culled, while an empty list, 0 and 0, is not.
    return controllerArrangedObjects().size() != items().size();
}

void PatientTransactionTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    // Builds the query again from the transactions last set.
    followRows();
}

void PatientTransactionTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    // Cleared before followRows(), which then finds no IDs and drops the query.
    m_transactions.clear();
    followRows();
}

QList<Predicate> PatientTransactionTableViewController::predicateTemplates() const
{
    // Built once and shared by all instances. The comment is searched even where its column is not
    // shown; the running balance is not searched.
    static const QList<Predicate> templates = ContactListBar::searchTemplates(
        {"self.dateString", "self.doctorLabel", "self.transactionTypeString", "self.productString",
         "self.reimburseString", "self.patientTransaction.comment", "self.transactionCreationString",
         "self.multilineChargesStringValue", "self.multilineTotalStringValue"});
    return templates;
}
