/*
 * Lists the stock units of a date range and keeps a running balance with totals beside them. A
 * change of range starts three queries: the rows, the balance at the start and the balance after
 * the end. They arrive independently, and each arrival, like each new sort or filter, leads to
 * assignRunningBalances, which recomputes the balance of the shown rows and the totals line.
 * Balances describe the whole range, so they are withheld while a search hides rows.
 */
#include "catalogue/InventoryTableViewController.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueSortChoices.h"
#include "catalogue/InventoryEntryPanelController.h"
#include "catalogue/PriceListText.h"
#include "contacts/ContactListBar.h"
#include "results/CorvanEarliestInventoryDateResult.h"
#include "results/CorvanInventoryTableViewOpeningBalanceResult.h"
#include "results/CorvanLatestInventoryDateResult.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/TitledColumns.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace DateAdditions;

InventoryTableViewController::InventoryTableViewController(QObject *parent)
    : DateRangeListOf(parent)
{ }

InventoryTableViewController::~InventoryTableViewController() = default;

// The base class goes first because the controls are added to its view. The language is applied
// after the controls exist, and the opening range is set last, as setting it can already start
// queries that write to them.
void InventoryTableViewController::loadView()
{
    DateRangeListOf::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("InventoryTableViewController"));
    m_sortButton = ContactListBar::install(this, false).sortButton;
    // Null when the root has a layout of another kind; the range bar and the totals are then not
    // inserted into it.
    auto *layout = qobject_cast<QVBoxLayout *>(root->layout());

    // The range: presets, the two dates, a year back and ahead, and the
    // entry sheet.
    auto *range = new QHBoxLayout;
    range->setContentsMargins(6, 4, 6, 0);
    m_presets =
        DateRangePresets::makeButton(root, QStringLiteral("inventoryPresets"), DateRangePresets::Today, this,
                                     [this](DateRangePresets::Preset preset) { applyPreset(preset); });
    m_startEdit = new QDateEdit(root);
    m_endEdit = new QDateEdit(root);
    for (QDateEdit *edit : {m_startEdit, m_endEdit}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    }
    m_backButton = new QPushButton(QStringLiteral("\u25c0"), root);
    m_aheadButton = new QPushButton(QStringLiteral("\u25b6"), root);
    m_addButton = new QPushButton(QStringLiteral("+"), root);
    m_addButton->setObjectName(QStringLiteral("inventoryEntry"));
    for (QPushButton *button : {m_backButton, m_aheadButton, m_addButton})
        button->setFixedWidth(32);
    range->addWidget(m_presets);
    range->addWidget(m_startEdit);
    range->addWidget(m_endEdit);
    range->addWidget(m_backButton);
    range->addWidget(m_aheadButton);
    range->addStretch(1);
    range->addWidget(m_addButton);
    if (layout)
        layout->insertLayout(0, range);
    m_totals = new QLabel(root);
    m_totals->setTextFormat(Qt::PlainText);
    m_totals->setContentsMargins(8, 2, 8, 4);
    if (layout)
        layout->addWidget(m_totals);
    tableView()->horizontalHeader()->setStretchLastSection(true);

    // editingFinished also fires when the field merely loses focus. Comparing with the current
    // range keeps that from reloading the list.
    connect(m_startEdit, &QDateEdit::editingFinished, this, [this] {
        if (m_startEdit->date() != startDate().date())
            setStartDate(QDateTime(m_startEdit->date(), QTime(0, 0)));
    });
    connect(m_endEdit, &QDateEdit::editingFinished, this, [this] {
        if (m_endEdit->date() != endDate().date())
            setEndDate(QDateTime(m_endEdit->date(), QTime(0, 0)));
    });
    connect(m_backButton, &QPushButton::clicked, this, &InventoryTableViewController::stepBackOneYear);
    connect(m_aheadButton, &QPushButton::clicked, this, &InventoryTableViewController::stepAheadOneYear);
    connect(m_addButton, &QPushButton::clicked, this, &InventoryTableViewController::showInventoryEntryPanel);
    // Sorting, filtering and newly loaded rows change which rows are shown, so the balances are
    // worked out again each time.
    connect(this, &KRTableViewController::controllerArrangedObjectsChanged, this,
            &InventoryTableViewController::assignRunningBalances);
    setCurrentLanguageCode(currentLanguageCode());
    if (!startDate().isValid() || !endDate().isValid()) {
        // The list opens on this month, and the preset menu says so.
        m_presets->setCurrentIndex(DateRangePresets::ThisMonth);
        setToThisMonth();
    }
}

void InventoryTableViewController::dateRangeDidChange()
{
    updateQueries();
}

// The date fields are updated first, so they follow the range even when no query can run.
void InventoryTableViewController::updateQueries()
{
    showDates();
    CorvanQueries *queries = queriesInstance();
    if (!queries || !startDate().isValid() || !endDate().isValid()) {
        setViewQuery(std::shared_ptr<QDQuery>());
        // Dropping both balance queries keeps the figures of an earlier range from being shown.
        // balancesChanged is emitted by hand here, since no update will arrive to cause it.
        m_openingBalanceQuery = {};
        m_closingBalanceQuery = {};
        emit balancesChanged();
        return;
    }
    const QDate start = startDate().date();
    const QDate end = endDate().date();
    // The end date is the first argument and the start date the second.
    setViewQuery(queries->typedInventoryTableViewDataWithEndDate(end, start));
    const auto balancesArrived = [this](const auto &, const QDError &) { assignRunningBalances(); };
    m_openingBalanceQuery = queries->typedInventoryTableViewOpeningBalanceWithDate(start);
    m_openingBalanceQuery.onUpdate(this, balancesArrived);
    m_openingBalanceQuery.start();
    // The closing balance is the opening balance of the day after the range. For 1 to 31 March it
    // is asked for 1 April, so everything that happened on 31 March counts.
    m_closingBalanceQuery = queries->typedInventoryTableViewOpeningBalanceWithDate(end.addDays(1));
    m_closingBalanceQuery.onUpdate(this, balancesArrived);
    m_closingBalanceQuery.start();
}

// The queries object is fetched afresh, so the date bounds and the list both move to the current
// one. Without one, the bounds follow two empty queries.
void InventoryTableViewController::refreshInterface()
{
    DateRangeListOf::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    if (queries)
        m_dateBounds.follow(queries->typedEarliestInventoryDate(), queries->typedLatestInventoryDate());
    else
        m_dateBounds.follow({}, {});
    updateQueries();
}

void InventoryTableViewController::resetPanel()
{
    DateRangeListOf::resetPanel();
    refreshInterface();
}

std::optional<QDateTime> InventoryTableViewController::earliestInventoryDate() const
{
    return m_dateBounds.earliest();
}

std::optional<QDateTime> InventoryTableViewController::latestInventoryDate() const
{
    return m_dateBounds.latest();
}

// Compares the number of shown rows with the number loaded; a difference means a filter is hiding
// some.
bool InventoryTableViewController::hasCulledDataSet() const
{
    return controllerArrangedObjects().size() != items().size();
}

// None means the balance does not apply, because rows are hidden. Zero means there is no figure:
// the query has no rows yet, returned none, or its last row holds no balance.
std::optional<Decimal> InventoryTableViewController::balanceOf(
    const QDTypedQuery<CorvanInventoryTableViewOpeningBalanceResult> &query) const
{
    if (hasCulledDataSet())
        return std::nullopt;
    const auto rows = query.rows();
    if (!rows || rows->isEmpty() || !rows->last()->openingBalance)
        return Decimal();
    return *rows->last()->openingBalance;
}

std::optional<Decimal> InventoryTableViewController::openingBalance() const
{
    return balanceOf(m_openingBalanceQuery);
}

std::optional<Decimal> InventoryTableViewController::closingBalance() const
{
    return balanceOf(m_closingBalanceQuery);
}

// Sums the purchase prices of the shown rows, so a search narrows it. A unit without a price adds
// nothing.
Decimal InventoryTableViewController::totalEnteredAmount() const
{
    Decimal total;
    for (const auto &row : controllerArrangedObjects())
        if (const auto unit = cast(row)->inventory())
            total += unit->purchasePrice.value_or(Decimal());
    return total;
}

// While no row is hidden, the total follows from the balances: with 500 at the start, 200 entered
// and 550 at the end, 500 + 200 - 550 = 150 was removed.
Decimal InventoryTableViewController::totalRemovedAmount() const
{
    // Every row shown: what left stock within the range, units entered
    // before it included, is what the balances say went.
    if (!hasCulledDataSet())
        if (const auto opening = openingBalance(), closing = closingBalance(); opening && closing)
            return *opening + totalEnteredAmount() - *closing;
    // With rows hidden, the total is the purchase price, not the sale price, of the shown units
    // that are linked to a transaction.
    Decimal total;
    for (const auto &row : controllerArrangedObjects()) {
        const auto &unit = *cast(row);
        if (!unit.isInStock())
            total += unit.inventory()->purchasePrice.value_or(Decimal());
    }
    return total;
}

void InventoryTableViewController::assignRunningBalances()
{
    // Walk the shown rows from the oldest to the newest, whatever the sort.
    KRDataObjectList rows = controllerArrangedObjects();
    // The sort works on a local copy of the list, so the order on screen is untouched. Units of
    // the same date are ordered by row ID, which gives them the same balances on each run.
    std::stable_sort(rows.begin(), rows.end(), [this](const auto &a, const auto &b) {
        const auto &left = *cast(a);
        const auto &right = *cast(b);
        if (left.date() != right.date())
            return left.date() < right.date();
        return left.rowID().value_or(0) < right.rowID().value_or(0);
    });
    // Each row starts from the balance the row before it ended with, and the first from the
    // opening balance. While rows are hidden the start is none.
    std::optional<Decimal> balance = openingBalance();
    for (const auto &row : rows) {
        auto &unit = *cast(row);
        unit.setPreviousBalance(balance);
        balance = unit.newBalance();
    }
    // The row objects were changed in place, so the table has to be told to show their new
    // balances.
    if (dataSource())
        dataSource()->allRowsChanged({});
    // The label is null until loadView has run, and queries may report before that. A missing
    // balance is shown as "-", which sets it apart from an amount of zero.
    if (m_totals) {
        const KRDataToString &strings = KRDataToString::sharedInstance();
        const auto text = [this](const char *key) { return PriceListText::text(key) + QLatin1String(": "); };
        const auto amount = [&strings](const std::optional<Decimal> &value) {
            return value ? strings.moneyStringWithPrefix(QString(), value).string() : QStringLiteral("-");
        };
        m_totals->setText(QStringList({text("openingBalanceTitle") + amount(openingBalance()),
                                       text("totalEnteredTitle") + amount(totalEnteredAmount()),
                                       text("totalRemovedTitle") + amount(totalRemovedAmount()),
                                       text("closingBalanceTitle") + amount(closingBalance())})
                              .join(QStringLiteral("   ")));
    }
    emit balancesChanged();
}

QList<CorvanInventory> InventoryTableViewController::selectedCorvanInventory() const
{
    QList<CorvanInventory> units;
    for (const auto &row : selectedDataObjects())
        if (const auto unit = cast(row)->inventory())
            units << *unit;
    return units;
}

std::optional<CorvanInventory> InventoryTableViewController::onlySelectedInventory() const
{
    const QList<CorvanInventory> units = selectedCorvanInventory();
    return units.size() == 1 ? std::optional(units.first()) : std::nullopt;
}

// The panel is shared and keeps its last entry. Its window is loaded just once, so the explicit
// reset is what gives each opening an empty sheet.
void InventoryTableViewController::showInventoryEntryPanel()
{
    auto *panel = KRWindowController::sharedInstance<InventoryEntryPanelController>();
    panel->window();
    panel->resetPanel();
    panel->runModalSheetForWindow(view()->window());
}

// Does nothing until the fields exist. Their signals are blocked while the range is written to
// them, so the update is not mistaken for an edit.
void InventoryTableViewController::showDates()
{
    if (!m_startEdit)
        return;
    const QSignalBlocker startBlocker(m_startEdit);
    const QSignalBlocker endBlocker(m_endEdit);
    m_startEdit->setDate(startDate().date());
    m_endEdit->setDate(endDate().date());
}

void InventoryTableViewController::loadSortButton()
{
    CatalogueSortChoices::fill(this, m_sortButton, {{"dateLabel", "date"}, {"rowIDLabel", "rowID"}});
    // The list keeps the order of its choices (oldest first, the running
    // balance's order) without offering the button itself.
    if (m_sortButton)
        m_sortButton->hide();
}

// Runs the balances at the end because the titles in the totals line are translated texts. If
// setTitledColumns returns false, the presets, sort choices and totals are left as they are.
void InventoryTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    DateRangeListOf::setCurrentLanguageCode(languageCode);
    if (!setTitledColumns(this, sharedLocalizedStrings(), languageCode,
                          {{"date", "dateLabel", "dateString"},
                           {"product", "productLabel", "productNameString"},
                           {"stockPrice", "stockPriceLabel", "stockPriceString"},
                           {"supplier", "supplierLabel", "supplierNameString"},
                           {"removedOn", "removedOnHeaderTitle", "removedOnString"},
                           {"removedBy", "removedByHeaderTitle", "removedByString"},
                           {"patient", "patientLabel", "patientNameString"},
                           {"transaction", "transactionHeaderTitle", "transactionNumberString"},
                           {"salePrice", "salePriceHeaderTitle", "salePriceString"},
                           {"balance", "newBalance", "newBalanceAttrString"}}))
        return;
    DateRangePresets::retitle(m_presets, languageCode);
    loadSortButton();
    assignRunningBalances();
}

QList<Predicate> InventoryTableViewController::predicateTemplates() const
{
    // The comment can be searched although it has no column; its key is answered by valueForKey in
    // the shared row class. The patient's name and the running balance have columns but are not
    // searched.
    static const QList<Predicate> templates = ContactListBar::searchTemplates(
        {"self.dateString", "self.productNameString", "self.stockPriceString", "self.supplierNameString",
         "self.transactionNumberString", "self.removedByString", "self.removedOnString",
         "self.salePriceString", "self.inventory.comment"});
    return templates;
}
