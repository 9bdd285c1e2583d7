/*
 * Shows the stored charges of one quote and writes additions, edits and deletions directly to the
 * database. Setting the quote starts the query that supplies the rows, and the quote's row ID is
 * also what new charges are attached to. New charges are inserted together in one transaction, an
 * edit runs through the popover and is checked against the values first loaded, and deletions go
 * to the shared deletion functions. Set a quote with a row ID before adding charges, or they are
 * refused.
 */
#include "quotes/QuoteChargeTableViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "quotes/QuoteChargeDeletion.h"
#include "quotes/QuoteChargeEditorPopoverController.h"
#include "quotes/QuoteChargeEditorViewController.h"
#include "quotes/QuoteChargeTableViewController_DataObject.h"
#include "quotes/QuoteScreensHost.h"
#include "results/CorvanQuoteChargeRowsResult.h"
#include "support/QDError.h"
#include "uilists/KRTableView.h"

#include <QDebug>
#include <QPointer>

using StoredList = QuoteChargeTableViewController;

StoredList::QuoteChargeTableViewController(QObject *parent)
    : QuoteChargeListController(parent)
{
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            [this] { tableViewDeleteKeyPressed(); });
}

StoredList::~QuoteChargeTableViewController() = default;

// Every row of this list is made here as a StoredRow, which the casts in the other methods rely
// on.
std::shared_ptr<KRDataObject> StoredList::dataObjectInstance() const
{
    return std::make_shared<StoredRow>();
}

// The row class reads the ID from the result, so this list needs no knowledge of the result's
// type.
std::optional<std::optional<qint64>> StoredList::rowIDForResult(const QDResult &result) const
{
    return std::optional<std::optional<qint64>>(StoredRow::rowIDForResult(result));
}

void StoredList::loadView()
{
    QuoteChargeListController::loadView();
    view()->setObjectName(QStringLiteral("QuoteChargeTableViewController"));
    // In the order the charges were added: the query has none, and a charge
    // changed anywhere would come back last.
    setSortDescriptors({{QStringLiteral("rowID")}});
    // The row double-clicked, as the view found it under the pointer: the
    // list's selection may not have followed the first click yet.
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this, [this] {
        // A click that yields no stored row becomes a null pointer in the cast, and editCharge
        // ignores it.
        editCharge(std::dynamic_pointer_cast<StoredRow>(
                       dataObjectRepresentingTableRowAtIndex(tableView()->doubleClickedRow())),
                   tableView());
    });
}

void StoredList::setCurrentQuote(const std::optional<CorvanQuote> &quote)
{
    // Kept besides the query, because canAddCharges and takeNewCharges read the row ID from it.
    m_currentQuote = quote;
    setViewQuery(StoredRow::queryOfQuote(queriesInstance(), quote));
}

void StoredList::resetActiveQueries()
{
    QuoteChargeListController::resetActiveQueries();
    // Passes a copy, as setCurrentQuote assigns its argument to the very member it would otherwise
    // refer to.
    setCurrentQuote(std::optional<CorvanQuote>(m_currentQuote));
}

void StoredList::abortActiveQueries()
{
    QuoteChargeListController::abortActiveQueries();
    // Forgets the quote too, so canAddCharges is false from here on until a quote is set again.
    setCurrentQuote(std::nullopt);
}

// Rows without a loaded record are skipped, so the result can be shorter than the selection.
QList<CorvanQuoteCharge> StoredList::selectedQuoteCharges() const
{
    QList<CorvanQuoteCharge> charges;
    for (const std::shared_ptr<KRDataObject> &object : selectedDataObjects())
        if (const auto row = std::dynamic_pointer_cast<StoredRow>(object))
            if (const std::optional<CorvanQuoteCharge> charge = row->quoteCharge())
                charges << *charge;
    return charges;
}

std::optional<CorvanQuoteCharge> StoredList::onlySelectedQuote() const
{
    // No single selected row, or one of another class, leaves a null pointer and so gives no
    // charge.
    const auto row = std::dynamic_pointer_cast<StoredRow>(onlySelectedDataObject());
    return row ? row->quoteCharge() : std::nullopt;
}

// A quote without a row ID is not enough, since the ID is what links a charge to its quote.
bool StoredList::canAddCharges() const
{
    return m_currentQuote && m_currentQuote->rowID;
}

bool StoredList::takeNewCharges(const QList<std::shared_ptr<EntryRow>> &rows)
{
    CorvanQueries *queries = queriesInstance();
    // canAddCharges comes first because the loop below reads the quote's row ID without checking
    // again.
    if (!canAddCharges() || !queries || !QuoteScreensHost::shared().mayDeleteQuotes()) {
        QuoteChargeDeletion::runExecutionError();
        return false;
    }
    // A package's charges are one change: all of them or none.
    QDTransactionScope scope(*queries);
    for (const std::shared_ptr<EntryRow> &row : rows) {
        // The quote is filled in on a copy, so the entry row itself stays as it was entered.
        CorvanQuoteCharge charge = row->quoteCharge();
        charge.quoteID = m_currentQuote->rowID;
        // If the second of three inserts fails, the first is undone, the third is not tried and
        // the result is false. The rollback comes before the error is reported, so the transaction
        // is over by then.
        if (!queries->insertRowForQuoteCharge(charge)) {
            scope.rollback();
            QuoteChargeDeletion::runExecutionError();
            return false;
        }
    }
    // The inserts count only once the commit succeeds, so a failed commit is reported like a
    // failed insert.
    if (!scope.commit()) {
        QuoteChargeDeletion::runExecutionError();
        return false;
    }
    return true;
}

// Edits the row the sender belongs to, whatever the selection is.
void StoredList::showQuoteChargeEditorPopover(QWidget *sender)
{
    editCharge(std::dynamic_pointer_cast<StoredRow>(rowOfSender(sender)), sender);
}

void StoredList::editCharge(const std::shared_ptr<StoredRow> &row, QWidget *sender)
{
    const std::optional<CorvanQuoteCharge> loaded = row ? row->quoteCharge() : std::nullopt;
    // Without a row ID there is no stored record to update, so the popover is not opened.
    if (!loaded || !loaded->rowID || !QuoteScreensHost::shared().mayModifyBilling())
        return;
    QuoteChargeEditorPopoverController *popover = ensureEditorPopover();
    QuoteChargeEditorViewController *editor = popover->popoverQuoteChargeEditorViewController();
    if (!editor)
        return;
    // Loaded before each opening, so the editor starts from this charge and not from the one
    // edited before.
    editor->loadWithValuesFromQuoteCharge(*loaded, grandTotal());
    QPointer<StoredList> list(this);
    // The callback can run after the list or the editor is gone, so both are held by QPointer. The
    // loaded charge is copied in, because the row may be refreshed while the popover is open.
    popover->popInAttachedToCenterOfView(sender, [list, editor = QPointer(editor), loaded](int code) {
        if (!list || !editor || code == 0)
            return;
        // Starts from the loaded values, so fields the editor does not write keep what was stored.
        CorvanQuoteCharge edited = *loaded;
        editor->loadValuesToQuoteCharge(edited);
        CorvanQueries *queries = list->queriesInstance();
        // Guarded by the values loaded: a charge changed elsewhere while the
        // popover was open is refused, not overwritten.
        if (!queries || !QuoteScreensHost::shared().mayModifyBilling()
            || !queries->updateExistingQuoteCharge(*loaded, edited))
            QuoteChargeDeletion::runExecutionError();
    });
}

// Acts on the row of the sender, while the delete key below acts on the whole selection.
void StoredList::deleteMyRow(QWidget *sender)
{
    QuoteChargeDeletion::confirmAndDeleteChargeOfRowView(queriesInstance(), *this, sender,
                                                         "QuoteChargeTableViewController");
}

void StoredList::tableViewDeleteKeyPressed()
{
    confirmAndPermanentlyDeleteCorvanQuoteCharges(selectedQuoteCharges());
}

bool StoredList::confirmAndPermanentlyDeleteCorvanQuoteCharges(const QList<CorvanQuoteCharge> &charges)
{
    return QuoteChargeDeletion::confirmAndPermanentlyDeleteCorvanQuoteCharges(queriesInstance(), charges);
}

bool StoredList::permanentlyDeleteCorvanQuoteCharges(const QList<CorvanQuoteCharge> &charges)
{
    return QuoteChargeDeletion::permanentlyDeleteCorvanQuoteCharges(queriesInstance(), charges);
}
