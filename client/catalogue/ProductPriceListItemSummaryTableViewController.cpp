/*
 * Lists the price-list items of one product, with buttons to show, edit and delete an item and to
 * put the product on another list. setCurrentProduct chooses the query that feeds the table. A
 * pressed button is first resolved to its item by itemForSender, and the item then goes to a
 * method that does the work without knowing the button's row. The two popovers are created at
 * first use and kept.
 */
#include "catalogue/ProductPriceListItemSummaryTableViewController.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueRowFilters.h"
#include "catalogue/PriceListItemEditorPopoverController.h"
#include "catalogue/PriceListItemPickerPopoverController.h"
#include "shortcuts/ShortcutListSupport.h"
#include "uilists/KRTableView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRect>

ProductPriceListItemSummaryTableViewController::ProductPriceListItemSummaryTableViewController(
    QObject *parent)
    : CatalogueSummaryListOf<PriceListItemTableViewController_DataObject>(parent)
{ }

ProductPriceListItemSummaryTableViewController::~ProductPriceListItemSummaryTableViewController() = default;

void ProductPriceListItemSummaryTableViewController::loadView()
{
    // The base class goes first: the view and table it makes are used by everything below.
    CatalogueSummaryListOf<PriceListItemTableViewController_DataObject>::loadView();
    view()->setObjectName(QStringLiteral("ProductPriceListItemSummaryTableViewController"));
    QHBoxLayout *bottom = loadSummaryControls({"showProductPriceListButton", "editProductPriceListItemButton",
                                               "deleteProductPriceListItemButton",
                                               [this](QWidget *sender) { showPriceListForMyRow(sender); },
                                               [this](QWidget *sender) { editPriceListItemForMyRow(sender); },
                                               [this](QWidget *sender) { deleteMyRow(sender); }});
    // The add button puts the product on a price list; its title says
    // whether the product is on one already.
    m_addButton = new QPushButton(view());
    m_addButton->setObjectName(QStringLiteral("addProductToPriceListButton"));
    if (bottom)
        bottom->addWidget(m_addButton);
    // The press is only announced, with the button as the place to anchor to; whoever listens puts
    // the product on the list.
    connect(m_addButton, &QPushButton::clicked, this, [this] { emit addToPriceListPressed(m_addButton); });
    KRTableView *table = tableView();
    table->setWordWrap(true);
    // Leaves room for three lines of wrapped text and 8 pixels more, since the charges take
    // several lines: a line spacing of 16 gives rows of 56.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().lineSpacing() * 3 + 8);
    // Both calls need the buttons made above: retitle writes on them unchecked, and updateButtons
    // returns early without the add button.
    retitle();
    updateButtons();
}

void ProductPriceListItemSummaryTableViewController::retitle()
{
    // Before the view is loaded there is nothing to title; loadView calls this again when there
    // is.
    if (!tableView())
        return;
    setColumns({{QStringLiteral("priceList"), ShortcutListSupport::text(this, "priceListLabel"),
                 QStringLiteral("priceListName")},
                {QStringLiteral("charges"), ShortcutListSupport::text(this, "unitChargeLabel"),
                 QStringLiteral("multilineChargesString")},
                {QStringLiteral("total"), ShortcutListSupport::text(this, "total"),
                 QStringLiteral("totalAmountString")}});
    // The widths are set after setColumns, which gives the header these sections. The last column
    // takes the space that is left.
    tableView()->horizontalHeader()->resizeSection(0, 150);
    tableView()->horizontalHeader()->resizeSection(1, 170);
    tableView()->horizontalHeader()->setStretchLastSection(true);
    tableView()->setPlaceholderText(ShortcutListSupport::text(this, "noItemsLabel"));
    m_showButton->setText(ShortcutListSupport::text(this, "showTitle"));
    m_editButton->setText(ShortcutListSupport::text(this, "editLabel"));
    m_addButton->setText(priceListButtonTitle());
    loadSortButton();
}

void ProductPriceListItemSummaryTableViewController::updateButtons()
{
    // A product can be set before the view is loaded; loadView then brings the buttons up to date
    // at its end.
    if (!m_addButton)
        return;
    // No button was pressed here, so the sender is null. The line buttons are on only when that
    // still yields an item with a row ID.
    enableLineButtons(itemForSender(nullptr).has_value());
    // "Add To Price List" while the product is on none, "Price List" once it
    // is on one; either way it puts the product on another list.
    m_addButton->setText(priceListButtonTitle());
    // The product must be stored, since an item refers to it by row ID. The permission is asked
    // with false in this refresh and with true in editPriceListItem, where a person has asked to
    // edit.
    m_addButton->setEnabled(m_currentProduct && m_currentProduct->rowID
                            && PriceListItemTableViewController::canEditOfficePriceList(false));
}

void ProductPriceListItemSummaryTableViewController::loadSortButton()
{
    // Lists are sorted by the unaccented name, not by the name the column shows.
    ShortcutListSupport::fillSortButton(
        this, m_sortButton,
        {{"priceListLabel", "unaccentedPriceListName", true}, {"rowIDLabel", "rowID", false}});
}

void ProductPriceListItemSummaryTableViewController::setCurrentProduct(
    const std::optional<CorvanProduct> &product)
{
    // Compared before m_currentProduct is overwritten; afterwards the two would be equal each
    // time.
    const bool changed = CatalogueRowFilters::isAnotherRow(product, m_currentProduct);
    m_currentProduct = product;
    CorvanQueries *queries = queriesInstance();
    // The query is set again even for the same product. No product, or one not stored yet, gets an
    // empty query, so the items of the previous one are not kept on show.
    if (queries && product && product->rowID)
        setViewQuery(queries->typedPriceListItemTableViewDataWithProductID(product->rowID));
    else
        setViewQuery(std::shared_ptr<QDQuery>());
    updateButtons();
    // Sent last, so that listeners find the new product, query and buttons in place.
    if (changed)
        emit currentProductChanged();
}

void ProductPriceListItemSummaryTableViewController::setCorvanPriceListItemTableViewDataResults(
    const Results &results)
{
    handInResults(results, m_results);
}

QString ProductPriceListItemSummaryTableViewController::priceListButtonTitle() const
{
    // No visible line means the product is on no list yet, so the title offers to add it; from one
    // line on it reads as the price list label.
    return ShortcutListSupport::text(this,
                                     visibleItems().isEmpty() ? "addToPriceListTitle" : "priceListLabel");
}

QList<CorvanPriceList> ProductPriceListItemSummaryTableViewController::priceLists() const
{
    QList<CorvanPriceList> lists;
    // Follows the order of the table and passes over lines without a price list. A list is named
    // once for each of its lines, so it can occur twice.
    for (const std::shared_ptr<KRDataObject> &object : controllerArrangedObjects())
        if (const std::optional<CorvanPriceList> priceList = cast(object)->priceList())
            lists << *priceList;
    return lists;
}

std::optional<CorvanPriceListItem>
ProductPriceListItemSummaryTableViewController::itemForSender(QWidget *sender) const
{
    const auto line = lineForSender(sender);
    const std::optional<CorvanPriceListItem> item = line ? line->corvanPriceListItem() : std::nullopt;
    // An item without a row ID counts as none, so callers can use the row ID of what they get.
    return item && item->rowID ? item : std::nullopt;
}

void ProductPriceListItemSummaryTableViewController::showPriceListForMyRow(QWidget *sender)
{
    const std::optional<CorvanPriceListItem> item = itemForSender(sender);
    // The sender is needed as well as the item, because the popover is anchored to it.
    if (sender && item)
        showPriceListItem(*item, sender, sender->rect());
}

void ProductPriceListItemSummaryTableViewController::showPriceListItem(const CorvanPriceListItem &item,
                                                                       QWidget *view, const QRect &anchor)
{
    // Both IDs are read unchecked below, and the popover needs a view to attach to.
    if (!view || !item.rowID || !item.priceListID)
        return;
    // Created once as a child of this controller and then reused, so both selections are set
    // afresh on each call.
    if (!m_itemPicker)
        m_itemPicker = new PriceListItemPickerPopoverController(this);
    m_itemPicker->selectPriceListWithRowID(*item.priceListID);
    m_itemPicker->selectPriceListItemWithRowID(*item.rowID);
    // Only shown: nothing chosen in it is applied.
    m_itemPicker->popInAttachedRelativeToRect(anchor, view, [](int) {});
}

void ProductPriceListItemSummaryTableViewController::editPriceListItemForMyRow(QWidget *sender)
{
    const std::optional<CorvanPriceListItem> item = itemForSender(sender);
    if (sender && item)
        editPriceListItem(*item, sender, sender->rect());
}

void ProductPriceListItemSummaryTableViewController::editPriceListItem(const CorvanPriceListItem &item,
                                                                       QWidget *view, const QRect &anchor)
{
    // The permission is checked here rather than in the button's handler, so a direct call passes
    // through it too.
    if (!view || !item.rowID || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    if (!m_editorPopover)
        m_editorPopover = new PriceListItemEditorPopoverController(this);
    // Set before the popover opens; the reused editor would otherwise still hold the item of the
    // last call.
    m_editorPopover->setCurrentPriceListItem(item);
    m_editorPopover->popInAttachedRelativeToRect(anchor, view);
}

void ProductPriceListItemSummaryTableViewController::deleteMyRow(QWidget *sender)
{
    const std::optional<CorvanPriceListItem> item = itemForSender(sender);
    // Unlike show and edit, a delete that finds no item is logged. The sender may be null, so its
    // name is read only if there is one.
    if (!item) {
        qWarning("Corvan Developer Alert: PriceListItemTableViewController cannot find the dataObject and "
                 "priceListItem corresponding to the subview %s. Will abort from code 'deleteMyRow:'",
                 sender ? qPrintable(sender->objectName()) : "(none)");
        return;
    }
    confirmAndPermanentlyDeleteCorvanPriceListItems({*item});
}

bool ProductPriceListItemSummaryTableViewController::confirmAndPermanentlyDeleteCorvanPriceListItems(
    const QList<CorvanPriceListItem> &items)
{
    // With nothing to delete, no question is asked and the answer is false.
    if (items.isEmpty())
        return false;
    // items is captured by reference, so the function passed here must be run before
    // confirmAndDelete returns and must not be kept for later.
    return confirmAndDelete(
        [this, &items](QDError *error) { return permanentlyDeleteCorvanPriceListItems(items, error); });
}

// Asks nothing: the question belongs to confirmAndPermanentlyDeleteCorvanPriceListItems, and a
// direct call deletes at once.
bool ProductPriceListItemSummaryTableViewController::permanentlyDeleteCorvanPriceListItems(
    const QList<CorvanPriceListItem> &items, QDError *error)
{
    return deleteInOneTransaction(
        items, error, [](CorvanQueries &queries, const CorvanPriceListItem &item, QDError *failure) {
            // Only success or failure is handed back for each item; the reason for a failure
            // travels in failure.
            return bool(queries.deleteRowForPriceListItem(item, failure));
        });
}
