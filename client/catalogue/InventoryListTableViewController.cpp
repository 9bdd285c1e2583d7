/*
 * Shows a given set of stock units as a table, fetched by row ID instead of by date or search. The
 * units handed in are kept, their row IDs are joined into one query argument, and the result
 * becomes the view's query. A refresh repeats this with the kept units, while a reset repeats it
 * with an empty list. Selected rows are turned back into inventory records for the callers.
 */
#include "catalogue/InventoryListTableViewController.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueSortChoices.h"
#include "contacts/ContactListBar.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/TitledColumns.h"

#include <QHeaderView>
#include <QStringList>

InventoryListTableViewController::InventoryListTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
{ }

InventoryListTableViewController::~InventoryListTableViewController() = default;

// The base class goes first, since the lines below work on its view and table. The sort button is
// kept for loadSortButton to fill.
void InventoryListTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    view()->setObjectName(QStringLiteral("InventoryListTableViewController"));
    m_sortButton = ContactListBar::install(this, false).sortButton;
    tableView()->horizontalHeader()->setStretchLastSection(true);
}

// Units without a row ID are left out of the query but stay in m_inventory. Units with the IDs 12
// and 15 give the argument {12,15}.
void InventoryListTableViewController::setCurrentCorvanInventory(const QList<CorvanInventory> &inventory)
{
    m_inventory = inventory;
    QStringList rowIDs;
    for (const CorvanInventory &unit : m_inventory)
        if (unit.rowID)
            rowIDs << QString::number(*unit.rowID);
    CorvanQueries *queries = queriesInstance();
    // Setting a null query empties the view, so rows of an earlier set do not linger.
    if (rowIDs.isEmpty() || !queries) {
        setViewQuery(std::shared_ptr<QDQuery>());
        return;
    }
    // Row IDs are numbers written here, never text from outside.
    setViewQuery(queries->typedInventoryListTableViewDataWithInventoryRowIDs(
        QLatin1Char('{') + rowIDs.join(QLatin1Char(',')) + QLatin1Char('}')));
}

// Rows that carry no result have no unit and are skipped, so the list can be shorter than the
// selection.
QList<CorvanInventory> InventoryListTableViewController::selectedCorvanInventory() const
{
    QList<CorvanInventory> units;
    for (const auto &row : selectedDataObjects())
        if (const auto unit = cast(row)->inventory())
            units << *unit;
    return units;
}

// None for an empty selection and also for two or more units; the first is not picked from
// several.
std::optional<CorvanInventory> InventoryListTableViewController::onlySelectedInventory() const
{
    const QList<CorvanInventory> units = selectedCorvanInventory();
    return units.size() == 1 ? std::optional(units.first()) : std::nullopt;
}

void InventoryListTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    // Passes the member to its own setter. The self-assignment there is harmless, and the query is
    // built anew from the current queries object.
    setCurrentCorvanInventory(m_inventory);
}

void InventoryListTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    setCurrentCorvanInventory({});
}

void InventoryListTableViewController::loadSortButton()
{
    CatalogueSortChoices::fill(this, m_sortButton, {{"rowIDLabel", "rowID"}});
}

// If setTitledColumns returns false, the placeholder and the sort choices are left as they are.
void InventoryListTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!setTitledColumns(this, strings, languageCode,
                          {{"rowID", "rowIDLabel", "prefixedRowIDString"},
                           {"product", "productLabel", "productNameString"},
                           {"stockPrice", "stockPriceLabel", "stockPriceString"},
                           {"date", "dateLabel", "dateString"}}))
        return;
    const auto label = strings->textsIn(languageCode);
    tableView()->setPlaceholderText(label("noneFound"));
    loadSortButton();
}

QList<Predicate> InventoryListTableViewController::predicateTemplates() const
{
    // Built on the first call and shared by later calls.
    static const QList<Predicate> templates =
        ContactListBar::searchTemplates({"self.prefixedRowIDString", "self.productNameString"});
    return templates;
}
