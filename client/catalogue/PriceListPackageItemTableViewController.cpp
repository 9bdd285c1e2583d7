/*
 * Lists the items of one package and carries out the writes on them: adding price-list items,
 * raising units, copying, moving and deleting. setCurrentPriceListPackage() picks the package and
 * replaces the view query, whose rows feed the selection, the buttons and the grand total. A drop
 * runs through dropData() and dropItemsIntoPriceListPackage() to insertCorvanPriceListItems(). The
 * writing methods ask PriceListWrites for permitted queries, open a transaction scope and commit
 * it as their last step, so a step that fails returns before the commit.
 */
#include "catalogue/PriceListPackageItemTableViewController.h"

#include "access/CorvanPriceListPackageItemResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/CatalogueSortChoices.h"
#include "catalogue/PriceListItemEditorPopoverController.h"
#include "catalogue/PriceListItemPasteboard.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListPackageItemEditorPopoverController.h"
#include "catalogue/PriceListPanelController.h"
#include "catalogue/PriceListText.h"
#include "catalogue/PriceListWrites.h"
#include "contacts/ContactListBar.h"
#include "database/QDTransactionScope.h"
#include "results/CorvanSummarizedPriceListPackageItemDataResult.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/ListActionRow.h"
#include "uilists/RowDropDataSourceOf.h"
#include "uilists/TitledColumns.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The package's items as stored, in row order.
std::optional<QList<CorvanPriceListPackageItem>>
priceListPackageItemsOf(CorvanQueries &queries, const CorvanPriceListPackage &package, QDError *error)
{
    // Reads the rows once instead of following them, so a transfer works on a fixed list.
    const auto rows =
        queries.typedSummarizedPriceListPackageItemDataWithPriceListPackageID(package.rowID).execute(error);
    if (!rows)
        return std::nullopt;
    QList<CorvanPriceListPackageItem> items;
    // Rows without an item ID are left out; the sort and a later move both rely on the ID.
    for (const auto &row : *rows)
        if (row->priceListPackageItem.rowID)
            items << row->priceListPackageItem;
    // A fixed order makes a copy insert its new rows in the order of the source rows.
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.rowID < b.rowID; });
    return items;
}

} // namespace

PriceListPackageItemTableViewController::PriceListPackageItemTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
{ }

// Price-list items dropped between the rows join the package shown (a drop
// on a row is refused).
KRDataSourceArrayController *PriceListPackageItemTableViewController::createDataSource()
{
    // Accepts the price-list item type only; package items themselves are not taken by this drop.
    return new RowDropDataSourceOf<PriceListPackageItemTableViewController>(
        this, PriceListItemPasteboard::PriceListItemArrayType,
        RowDropDataSourceOf<PriceListPackageItemTableViewController>::Where::BetweenRows);
}

PriceListPackageItemTableViewController::~PriceListPackageItemTableViewController() = default;

void PriceListPackageItemTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    view()->setObjectName(QStringLiteral("PriceListPackageItemTableViewController"));
    m_sortButton = ContactListBar::install(this, false).sortButton;
    tableView()->setWordWrap(true);
    // Row heights follow their content, as the charges and units columns can hold several lines.
    tableView()->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableView()->horizontalHeader()->setStretchLastSection(true);
    // Listeners hear of the new selection before the buttons are brought into line with it.
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, [this] {
        emit selectedPriceListPackageItemChanged();
        updateButtons();
    });
    // The package's grand total over the rows shown, under the list (also in
    // a picker).
    ListActionRow total(this, QMargins(6, 4, 10, 0));
    total.addStretch();
    m_grandTotalLabel = new QLabel(view());
    m_grandTotalLabel->setObjectName(QStringLiteral("packageGrandTotal"));
    m_grandTotalLabel->setTextFormat(Qt::PlainText);
    total.addWidget(m_grandTotalLabel);
    // The total sums the visible rows, so it is worked out again whenever the rows, their
    // filtering or their arrangement may have changed.
    for (auto signal : {&KRTableViewController::visibleItemsChanged, &KRTableViewController::itemsChanged,
                        &KRTableViewController::controllerArrangedObjectsChanged,
                        &KRTableViewController::selectedDataObjectsChanged})
        connect(this, signal, this, &PriceListPackageItemTableViewController::updateGrandTotal);
    // The row actions under the list (a picker's list only picks).
    ListActionRow actions(this, QMargins(6, 4, 6, 6));
    m_addButton = actions.addButton("addPriceListPackageItemButton");
    m_unitsButton = actions.addButton("editPriceListPackageItemUnitsButton");
    m_itemButton = actions.addButton("editPackagePriceListItemButton");
    actions.addStretch();
    m_deleteButton = actions.addButton("deletePriceListPackageItemButton");
    connect(m_addButton, &QPushButton::clicked, this,
            &PriceListPackageItemTableViewController::showPriceListPanel);
    connect(m_unitsButton, &QPushButton::clicked, this,
            [this] { showPriceListPackageItemEditorPopover(m_unitsButton); });
    connect(m_itemButton, &QPushButton::clicked, this,
            [this] { showPriceListItemEditorPopover(m_itemButton); });
    connect(m_deleteButton, &QPushButton::clicked, this,
            &PriceListPackageItemTableViewController::deleteSelectedPriceListPackageItem);
    // The key and the double click do not pass through the buttons, so they check for themselves
    // that the list is one for editing. Without this a picker's list could delete items.
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this, [this] {
        if (showAddButton())
            deleteSelectedPriceListPackageItem();
    });
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this, [this] {
        if (showAddButton())
            showPriceListPackageItemEditorPopover(m_unitsButton);
    });
    KRTableView *table = tableView();
    table->setAcceptDrops(true);
    // Rows can be dropped here but not dragged out.
    table->setDragDropMode(QAbstractItemView::DropOnly);
    table->setDropIndicatorShown(true);
    updateButtons();
}

void PriceListPackageItemTableViewController::updateButtons()
{
    // setCurrentPriceListPackage() can call this before loadView() has made the buttons.
    if (!m_addButton)
        return;
    const bool editing = showAddButton();
    const bool may = PriceListItemTableViewController::canEditOfficePriceList(false);
    const auto item = selectedPriceListPackageItem();
    for (QPushButton *b : {m_addButton, m_unitsButton, m_itemButton, m_deleteButton})
        b->setVisible(editing);
    // Adding needs a stored package but no selected row, unlike the other three actions.
    m_addButton->setEnabled(may && m_currentPriceListPackage && m_currentPriceListPackage->rowID);
    m_unitsButton->setEnabled(may && item.has_value());
    // The price-list item editor needs a package item that refers to a price-list item; the units
    // button does without that.
    m_itemButton->setEnabled(may && item && item->priceListItemID);
    m_deleteButton->setEnabled(may && item.has_value());
}

void PriceListPackageItemTableViewController::setCurrentPriceListPackage(
    const std::optional<CorvanPriceListPackage> &package)
{
    // Kept even when no query can be made, so that a later refresh can ask for the same package
    // again.
    m_currentPriceListPackage = package;
    CorvanQueries *queries = queriesInstance();
    // Only the chosen package's items are asked for, not every package item
    // narrowed afterwards.
    if (queries && m_currentPriceListPackage && m_currentPriceListPackage->rowID)
        setViewQuery(queries->typedSummarizedPriceListPackageItemDataWithPriceListPackageID(
            *m_currentPriceListPackage->rowID));
    else
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
    // The add button depends on the package, and a change of package need not change the
    // selection.
    updateButtons();
}

std::optional<CorvanPriceListPackageItem>
PriceListPackageItemTableViewController::selectedPriceListPackageItem() const
{
    // No selection, or a row object of another type, gives no item.
    const auto row = cast(selectedDataObject());
    return row ? row->corvanPriceListPackageItem() : std::nullopt;
}

void PriceListPackageItemTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    // Setting the same package again builds a new query on the current data layer.
    setCurrentPriceListPackage(m_currentPriceListPackage);
}

void PriceListPackageItemTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    // The chosen package survives the reset; only its query is made anew.
    setCurrentPriceListPackage(m_currentPriceListPackage);
}

void PriceListPackageItemTableViewController::loadSortButton()
{
    CatalogueSortChoices::fill(
        this, m_sortButton,
        {{"nameLabel", "unaccentedProductName", CatalogueSortChoices::ByName}, {"rowIDLabel", "rowID"}});
}

void PriceListPackageItemTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    // When the titles could not be set, the rest is left alone as well.
    if (!setTitledColumns(this, strings, languageCode,
                          {{"product", "productLabel", "productName"},
                           {"charges", "unitChargeLabel", "multilineChargesString"},
                           {"units", "units", "multilineUnitsAndTotalString"}}))
        return;
    const auto text = strings->textsIn(languageCode);
    // Each column at least as wide as its title, which is centred and
    // would otherwise be cut at both ends ("Goods/Service").
    QHeaderView *header = tableView()->horizontalHeader();
    // The larger of the two wins: a title needing 96 pixels gives 96, one needing 60 gives 85. The
    // last column has no width here because it stretches.
    tableView()->setColumnWidth(0, std::max(85, header->sectionSizeHint(0)));
    tableView()->setColumnWidth(1, std::max(115, header->sectionSizeHint(1)));
    tableView()->setPlaceholderText(text("noItemsLabel"));
    // The four buttons are made together in loadView(), so checking one covers them all.
    if (m_addButton) {
        m_addButton->setText(text("addNewPriceListPackageItemTitle"));
        m_unitsButton->setText(text("units"));
        m_itemButton->setText(text("editLabel"));
        m_deleteButton->setText(text("deleteString"));
    }
    loadSortButton();
    // The label's prefix is text in the current language, so it is rebuilt even though the sum is
    // the same.
    updateGrandTotal();
}

void PriceListPackageItemTableViewController::updateGrandTotal()
{
    if (!m_grandTotalLabel)
        return;
    // No total, as in an empty list, clears the label instead of showing a zero amount.
    const std::optional<Decimal> total = grandTotalForCurrentPriceListPackage();
    m_grandTotalLabel->setText(
        total
            ? KRDataToString::sharedInstance()
                  .moneyStringWithPrefix(PriceListText::text("grandTotalLabel") + QStringLiteral(": "), total)
                  .string()
            : QString());
}

QList<Predicate> PriceListPackageItemTableViewController::predicateTemplates() const
{
    // Built on the first call and shared by all lists of this class.
    static const QList<Predicate> templates =
        ContactListBar::searchTemplates({"self.productName", "self.priceListName",
                                         "self.multilineCommentString", "self.multilineChargesString"});
    return templates;
}

// Writes.

bool PriceListPackageItemTableViewController::insertCorvanPriceListItems(
    const QList<CorvanPriceListItem> &items, const std::optional<CorvanPriceListPackage> &package,
    QDError *error)
{
    // Nothing to insert, or no stored package, returns false without filling in the error.
    if (items.isEmpty() || !package || !package->rowID)
        return false;
    CorvanQueries *queries = PriceListWrites::permittedQueries(queriesInstance(), error);
    if (!queries)
        return false;
    // One scope spans all items, and the commit comes after the last, so a failure halfway returns
    // with nothing committed by this scope.
    QDTransactionScope scope(*queries);
    // Serves as the template for each added row: only the package is set, and the item's ID is
    // filled in on a copy.
    CorvanPriceListPackageItem prepared;
    prepared.priceListPackageID = package->rowID;
    for (const CorvanPriceListItem &item : items) {
        // An item that was never stored cannot be referred to, and it ends the whole insert rather
        // than being skipped.
        if (!item.rowID)
            return PriceListWrites::failed(error);
        // Asked anew for each item within the transaction, so an item named twice in the list
        // finds the row its first mention inserted and raises that one.
        const auto held =
            queries->typedPriceListPackageItemsWithPriceListItemID(item.rowID, package->rowID).execute(error);
        if (!held)
            return PriceListWrites::failed(error);
        // An item the package already holds gets one more unit instead of a second row. Should
        // several rows hold it, each is raised.
        if (!held->isEmpty()) {
            for (const auto &row : *held)
                if (!incrementUnitsForPriceListPackageItem(row->priceListPackageItem(), error))
                    return false;
            continue;
        }
        CorvanPriceListPackageItem added = prepared;
        added.priceListItemID = item.rowID;
        // The units are left to the column's default.
        if (!queries->insertRowForPriceListPackageItem(added, error))
            return PriceListWrites::failed(error);
    }
    return scope.commit(error) || PriceListWrites::failed(error);
}

bool PriceListPackageItemTableViewController::incrementUnitsForPriceListPackageItem(
    const std::optional<CorvanPriceListPackageItem> &item, QDError *error)
{
    // No item means nothing to raise and counts as success, so the loop in
    // insertCorvanPriceListItems() goes on; an item without a row ID counts as a failure.
    if (!item)
        return true;
    if (!item->rowID)
        return false;
    CorvanQueries *queries = PriceListWrites::permittedQueries(queriesInstance(), error);
    if (!queries)
        return false;
    // Opens a scope of its own, also when insertCorvanPriceListItems() calls it within another, so
    // the method works alone too.
    QDTransactionScope scope(*queries);
    // The row as it stands once locked: a raise made meanwhile on another
    // workstation is counted, not overwritten.
    QDError readError;
    // The read and the update share this scope, so that the lock covers both.
    const std::optional<CorvanPriceListPackageItem> locked =
        CorvanQueryAdditions(*queries).priceListPackageItemsWithRowID(item->rowID, true, &readError);
    // Covers a failed read as well as a row that is gone; the read's own error is handed to the
    // caller.
    if (!locked) {
        if (error)
            *error = readError;
        return PriceListWrites::failed(error);
    }
    CorvanPriceListPackageItem raised = *locked;
    // Missing units count as 0: none becomes 1, and 4 becomes 5.
    raised.units = locked->units.value_or(0) + 1;
    // The locked row is passed as the old state, not the caller's item, which may be out of date.
    if (!queries->updateExistingPriceListPackageItem(*locked, raised, error))
        return PriceListWrites::failed(error);
    return scope.commit(error) || PriceListWrites::failed(error);
}

bool PriceListPackageItemTableViewController::transferCorvanPriceListPackageItems(
    const QList<CorvanPriceListPackageItem> &items, const CorvanPriceListPackage &target, int transferType,
    QDError *error)
{
    if (!target.rowID)
        return false;
    // An empty list is a success here, whereas deletePriceListPackageItems() returns false for
    // one.
    if (items.isEmpty())
        return true;
    CorvanQueries *queries = PriceListWrites::permittedQueries(queriesInstance(), error);
    if (!queries)
        return false;
    // Items already in the target are left out. With target 9 and items from packages 9 and 4,
    // only the one from 4 goes on; if none is left, the method succeeds without changing a row.
    QList<CorvanPriceListPackageItem> incoming;
    for (const CorvanPriceListPackageItem &item : items)
        if (item.priceListPackageID != target.rowID)
            incoming << item;
    // Clearing the target's old rows and writing the new ones share this scope, so the target is
    // not left with the first half only.
    QDTransactionScope scope(*queries);
    if (!incoming.isEmpty()) {
        // Items that refer to no price-list item add no ID here, but are still transferred below.
        QStringList ids;
        for (const CorvanPriceListPackageItem &item : incoming)
            if (item.priceListItemID)
                ids << QString::number(*item.priceListItemID);
        // Finds the target's rows for the same price-list items, which the incoming ones replace.
        // The IDs 12 and 15 are sent as {12,15}. If the target holds item 12 with 3 units and a
        // move brings it with 5, the target ends with 5, not 8.
        const auto replaced =
            queries
                ->typedPriceListPackageItemRowsWithPriceListItemIDs(
                    QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}'), target.rowID)
                .execute(error);
        if (!replaced)
            return PriceListWrites::failed(error, "commandCouldNotBeCompletedBecauseOfNoConnection");
        QList<CorvanPriceListPackageItem> gone;
        for (const auto &row : *replaced)
            if (const auto record = row->priceListPackageItem())
                gone << *record;
        // The check for an empty list is needed: deletePriceListPackageItems() returns false for
        // one, which would end a transfer that has nothing to replace.
        if (!gone.isEmpty() && !deletePriceListPackageItems(gone, error))
            return false;
    }
    for (const CorvanPriceListPackageItem &item : incoming) {
        // The copy differs from the item only in its package, so the units travel along; the item
        // itself stays unchanged as the old state for a move.
        CorvanPriceListPackageItem copy = item;
        copy.priceListPackageID = target.rowID;
        // Stays empty for a transfer type that is neither copy nor move, which then fails below.
        std::optional<CorvanPriceListPackageItem> stored;
        if (transferType == CopyTransfer) {
            // A copy is written as a new row, so the source package keeps its own.
            stored = queries->insertRowForPriceListPackageItem(PriceListWrites::asNewRow(copy), error);
        } else if (transferType == MoveTransfer) {
            // Guarded by the item as read: a row changed since is not moved.
            stored = queries->updateExistingPriceListPackageItem(item, copy, error);
        }
        // The first item that cannot be written ends the transfer before the commit.
        if (!stored)
            return PriceListWrites::failed(error);
    }
    return scope.commit(error) || PriceListWrites::failed(error);
}

bool PriceListPackageItemTableViewController::copyItemsFromPriceListPackage(
    const CorvanPriceListPackage &source, const CorvanPriceListPackage &target, QDError *error)
{
    return transferItemsFromPriceListPackage(source, target, CopyTransfer, error);
}

bool PriceListPackageItemTableViewController::moveItemsFromPriceListPackage(
    const CorvanPriceListPackage &source, const CorvanPriceListPackage &target, QDError *error)
{
    return transferItemsFromPriceListPackage(source, target, MoveTransfer, error);
}

bool PriceListPackageItemTableViewController::transferItemsFromPriceListPackage(
    const CorvanPriceListPackage &source, const CorvanPriceListPackage &target, int transferType,
    QDError *error)
{
    // Both packages must be stored: the source's ID selects the rows, the target's is written into
    // them.
    if (!source.rowID || !target.rowID)
        return false;
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return PriceListWrites::failed(error);
    // The items are read before the transfer opens its transaction, and the permission is checked
    // there, not here.
    const std::optional<QList<CorvanPriceListPackageItem>> items =
        priceListPackageItemsOf(*queries, source, error);
    if (!items)
        return PriceListWrites::failed(error, "commandCouldNotBeCompletedBecauseOfNoConnection");
    // An empty source gives an empty list and so succeeds, as does a package transferred onto
    // itself, whose items are all left out.
    return transferCorvanPriceListPackageItems(*items, target, transferType, error);
}

bool PriceListPackageItemTableViewController::deletePriceListPackageItems(
    const QList<CorvanPriceListPackageItem> &items, QDError *error)
{
    if (items.isEmpty())
        return false;
    CorvanQueries *queries = PriceListWrites::permittedQueries(queriesInstance(), error);
    if (!queries)
        return false;
    // Several items are deleted under one commit. transferCorvanPriceListPackageItems() calls this
    // inside its own scope.
    QDTransactionScope scope(*queries);
    for (const CorvanPriceListPackageItem &item : items)
        if (!queries->deleteRowForPriceListPackageItem(item, error))
            return PriceListWrites::failed(error);
    return scope.commit(error) || PriceListWrites::failed(error);
}

void PriceListPackageItemTableViewController::deleteSelectedPriceListPackageItem()
{
    // A copy taken before the question, so the item deleted is the one that was selected when the
    // user was asked, even if the live list changes meanwhile.
    const std::optional<CorvanPriceListPackageItem> item = selectedPriceListPackageItem();
    // Checked again here because the Delete key reaches this method without regard to the delete
    // button being disabled.
    if (!item || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    if (!CatalogueAlerts::confirmWithOK(PriceListText::text, "deletePriceListPackageItemTitle",
                                        "deletePriceListPackageItemConfirmation"))
        return;
    QDError error;
    if (!deletePriceListPackageItems({*item}, &error))
        PriceListWrites::reportFailure(error);
}

void PriceListPackageItemTableViewController::showPriceListPackageItemEditorPopover(QWidget *sender)
{
    const std::optional<CorvanPriceListPackageItem> item = selectedPriceListPackageItem();
    if (!sender || !item || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    // Made on first use and kept for later calls; this controller owns it as its parent.
    if (!m_unitsEditor)
        m_unitsEditor = new PriceListPackageItemEditorPopoverController(this);
    // Set before the popover opens, so the editor starts with the selected item.
    m_unitsEditor->setCurrentPriceListPackageItem(*item);
    m_unitsEditor->popInAttachedToCenterOfView(sender);
}

void PriceListPackageItemTableViewController::showPriceListItemEditorPopover(QWidget *sender)
{
    const std::optional<CorvanPriceListPackageItem> item = selectedPriceListPackageItem();
    // Beyond a selection, this editor needs the item to refer to a price-list item, the same
    // condition that enables its button.
    if (!sender || !item || !item->priceListItemID
        || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    if (!m_itemEditor)
        m_itemEditor = new PriceListItemEditorPopoverController(this);
    // The editor is given the package item, not just the ID of the price-list item it refers to.
    m_itemEditor->setCurrentPriceListPackageItem(*item);
    m_itemEditor->popInAttachedToCenterOfView(sender);
}

void PriceListPackageItemTableViewController::showPriceListPanel()
{
    // Adding happens by dragging: this only opens the shared price-list panel, and the items come
    // in through dropData().
    KRWindowController::sharedInstance<PriceListPanelController>()->showWindow();
    CatalogueHost &host = CatalogueHost::shared();
    // The panel opens either way; only the hint is left out once the user has ticked its check
    // box.
    if (host.dragFromPriceListAlertSuppressed())
        return;
    AlertPresenter::Alert alert;
    alert.messageText = PriceListText::text("addNewItemFromPriceListTitle");
    alert.informativeText = PriceListText::text("dragNewItemFromPriceListInformativeText");
    alert.style = AlertPresenter::Style::Informational;
    if (AlertPresenter::shared()
            .runModalWithCheckBox(alert, PriceListText::text("doNotShowThisMessageAgainAlert"))
            .suppressionButtonChecked)
        host.setDragFromPriceListAlertSuppressed(true);
}

std::optional<Decimal> PriceListPackageItemTableViewController::grandTotalForCurrentPriceListPackage() const
{
    // An empty list has no total at all, which differs from a total of 0.
    if (visibleItems().isEmpty())
        return std::nullopt;
    // Rows without a total of their own are passed over: 12.50, none and 7.50 give 20.00. If no
    // row has one, the result is 0.
    Decimal total(0);
    for (const std::shared_ptr<KRDataObject> &object : visibleItems())
        if (const auto row = cast(object))
            if (const std::optional<Decimal> rowTotal = row->grandTotal())
                total = total + *rowTotal;
    return total;
}

bool PriceListPackageItemTableViewController::canDropData(const QMimeData *data, int) const
{
    // The row position is ignored, since where an item is dropped has no bearing on how it is
    // stored.
    return showAddButton() && m_currentPriceListPackage && m_currentPriceListPackage->rowID
           && PriceListItemTableViewController::canEditOfficePriceList(false)
           && PriceListItemPasteboard::hasItems(data);
}

bool PriceListPackageItemTableViewController::dropData(const QMimeData *data, int)
{
    // The drop always goes to the package shown.
    return dropItemsIntoPriceListPackage(data, m_currentPriceListPackage);
}

bool PriceListPackageItemTableViewController::dropItemsIntoPriceListPackage(
    const QMimeData *data, const std::optional<CorvanPriceListPackage> &package)
{
    // Asked at the drop itself as well, because this method takes any package and can be called
    // without canDropData().
    if (!PriceListItemTableViewController::canEditOfficePriceList(true))
        return false;
    if (!package || !package->rowID)
        return false;
    // Data that holds no readable items is turned down without an alert.
    const std::optional<QList<CorvanPriceListItem>> items = PriceListItemPasteboard::items(data);
    if (!items)
        return false;
    QDError error;
    if (insertCorvanPriceListItems(*items, package, &error))
        return true;
    // Only a failed insert is reported; the earlier exits leave this method before an error
    // exists.
    PriceListWrites::reportFailure(error);
    return false;
}
