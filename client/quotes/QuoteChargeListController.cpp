/*
 * Builds new charge rows and adds up the rows of a quote's charge list. addProduct() lets the user
 * finish a row in a sheet first, while price-list items and packages become rows directly; these
 * paths end in the subclass's takeNewCharges(). Changes to the items or to what a search shows
 * lead to rowsChanged(), which rewrites the totals label and emits totalsChanged. The totals are
 * not stored but computed from the rows at each call.
 */
#include "quotes/QuoteChargeListController.h"

#include "charges/ChargeListColumns.h"
#include "money/MoneyCalculator.h"
#include "quotes/QuoteChargeEditorPanelController.h"
#include "quotes/QuoteChargeEditorPopoverController.h"
#include "quotes/QuoteChargeEditorViewController.h"
#include "quotes/QuoteChargeRow.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRTableView.h"
#include "uistrings/KRDataToString.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>

using List = QuoteChargeListController;

List::QuoteChargeListController(QObject *parent)
    : KRTableViewController(parent)
{
    connect(this, &KRTableViewController::itemsChanged, this, &List::rowsChanged);
    // The money totals run over all items but the duration over the visible ones, so a search
    // alone can change the label.
    connect(this, &KRTableViewController::visibleItemsChanged, this, &List::rowsChanged);
}

List::~QuoteChargeListController() = default;

QString List::text(const char *key) const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

std::shared_ptr<QuoteChargeRow> List::chargeRow(const std::shared_ptr<KRDataObject> &object)
{
    return std::dynamic_pointer_cast<QuoteChargeRow>(object);
}

void List::loadView()
{
    KRTableViewController::loadView();
    KRTableView *table = tableView();
    table->setWordWrap(true);
    // Three lines of money, units and comment per charge.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().lineSpacing() * 3 + 8);
    table->horizontalHeader()->setStretchLastSection(true);
    m_totalsLabel = new QLabel(view());
    m_totalsLabel->setObjectName(QStringLiteral("totalsLabel"));
    m_totalsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_totalsLabel->setTextFormat(Qt::RichText);
    m_totalsLabel->setContentsMargins(6, 2, 6, 4);
    if (auto *layout = qobject_cast<QBoxLayout *>(view()->layout()))
        layout->addWidget(m_totalsLabel);
    rowsChanged();
}

void List::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewController::setCurrentLanguageCode(languageCode);
    if (!tableView())
        return;
    ChargeListColumns::setColumns(*this, 150);
    rowsChanged();
}

QuoteChargeEditorPopoverController *List::ensureEditorPopover()
{
    if (!m_editorPopover)
        m_editorPopover = new QuoteChargeEditorPopoverController(this);
    return m_editorPopover;
}

std::shared_ptr<QuoteChargeRow> List::rowOfSender(QWidget *sender) const
{
    return chargeRow(ChargeListColumns::rowOfSender(*this, sender));
}

void List::addProduct(const CorvanProduct &product)
{
    if (!product.rowID || !canAddCharges())
        return;
    auto row = std::make_shared<EntryRow>();
    row->setProductID(product.rowID);
    // Starting values for the sheet: one unit at a charge of 0, with a duration of 0. The
    // transaction type stays unset when none is found for the product.
    row->setUnitCharge(Decimal(0));
    row->setUnits(1);
    row->setDuration(0);
    if (const std::optional<qint32> type = ChargeListColumns::feeTypeForProduct(product))
        row->setTransactionType(type);
    auto *panel = KRWindowController::sharedInstance<QuoteChargeEditorPanelController>();
    // The result is unused; the call is there to have the window before its editor is asked for,
    // as the editor is used below without a null check.
    panel->window();
    QuoteChargeEditorViewController *editor = panel->quoteChargeEditorViewController();
    editor->loadWithValuesFromChargeEntryDataObject(*row, grandTotal());
    editor->setProductRowID(product.rowID);
    // The callback keeps the new row alive while the sheet is open; with code 0 the row is dropped
    // without reaching the list.
    QPointer<List> list(this);
    panel->runSheetForWindow(view() ? view()->window() : nullptr,
                             [list, editor = QPointer(editor), row](int code) {
                                 if (!list || !editor || code == 0)
                                     return;
                                 editor->loadValuesToChargeEntryDataObject(*row);
                                 list->takeNewCharges({row});
                             });
}

// Copies a price-list item into a new row. For the units, none gives 1, 3 gives 3, and both 0 and
// -2 give 0.
std::shared_ptr<List::EntryRow> List::newPriceListItemRow(const CorvanPriceListItem &item,
                                                          const std::optional<qint64> &units,
                                                          const std::optional<QString> &productName) const
{
    auto row = std::make_shared<EntryRow>();
    row->setComment(item.comment);
    row->setProductID(item.productID, productName);
    row->setUnitCharge(item.unitCharge);
    row->setTransactionType(item.transactionType);
    row->setToCollect(item.toCollect);
    row->setDuration(item.duration);
    // The item carries a tax status but the row a rate, so the status is turned into a rate here,
    // once for each of the two taxes.
    row->setTax1Rate(ChargeListColumns::officeRateForTaxStatus(1, item.tax1Status));
    row->setTax2Rate(ChargeListColumns::officeRateForTaxStatus(2, item.tax2Status));
    // A package item of negative units counts none.
    row->setUnits(units ? std::max<qint64>(*units, 0) : 1);
    return row;
}

void List::addPriceListItem(const CorvanPriceListItem &item, const std::optional<qint64> &units)
{
    if (!canAddCharges())
        return;
    takeNewCharges({newPriceListItemRow(item, units)});
}

void List::addCorvanPriceListItems(const QList<CorvanPriceListItem> &items)
{
    for (const CorvanPriceListItem &item : items)
        addPriceListItem(item);
}

bool List::addPriceListItemsAssociatedWithPackage(const CorvanPriceListPackage &package)
{
    if (!package.rowID || !canAddCharges())
        return false;
    // None means the items could not be read; an empty list is a success that adds nothing. The
    // value returned tells of the read, not of whether takeNewCharges() kept the rows.
    const auto items = ChargeListColumns::itemsOfPackage(queriesInstance(), package);
    if (!items)
        return false;
    QList<std::shared_ptr<EntryRow>> rows;
    for (const ChargeListColumns::PackageItem &item : *items)
        rows << newPriceListItemRow(item.item, item.units, item.productName);
    if (!rows.isEmpty())
        takeNewCharges(rows);
    return true;
}

// A row without a total amount counts as 0: rows of 40, none and 2.50 make 42.50.
Decimal List::grandTotal() const
{
    Decimal sum(0);
    for (const std::shared_ptr<KRDataObject> &object : items())
        if (const auto row = chargeRow(object))
            sum = sum + row->totalAmount().value_or(Decimal(0));
    return sum;
}

AttributedString List::grandTotalAttrString() const
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {text(grandTotalPrefixKey())}), grandTotal());
}

// A part of grandTotal(), not an amount on top of it: the same sum, limited to the rows to
// collect.
Decimal List::grandTotalToCollect() const
{
    Decimal sum(0);
    for (const std::shared_ptr<KRDataObject> &object : items())
        if (const auto row = chargeRow(object); row && row->isToCollect())
            sum = sum + row->totalAmount().value_or(Decimal(0));
    return sum;
}

AttributedString List::grandTotalToCollectAttrString() const
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {text("officeToCollect")}),
        grandTotalToCollect());
}

// None and 0 differ: no visible row gives none, visible rows without durations give 0. Rows of 30,
// none and 45 minutes give 75.
std::optional<qint64> List::totalDuration() const
{
    if (visibleItems().isEmpty())
        return std::nullopt;
    qint64 minutes = 0;
    for (const std::shared_ptr<KRDataObject> &object : visibleItems())
        if (const auto row = chargeRow(object))
            minutes += row->values().duration.value_or(0);
    return minutes;
}

std::optional<QString> List::totalDurationString() const
{
    const std::optional<qint64> minutes = totalDuration();
    if (!minutes)
        return std::nullopt;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return PlaceholderFormatter::format(
        QStringLiteral("%@: %@"), {text("durationLabel"), KRDataToString::stringFromDurationInMinutes(
                                                              minutes, false, strings->currentLanguageCode())
                                                              .value_or(QString())});
}

// The plain-text counterpart of the label, without the amount to collect. With no row shown it is
// the grand total alone.
std::optional<QString> List::totalDurationAndGrandTotalString() const
{
    const std::optional<QString> duration = totalDurationString();
    const QString total = grandTotalAttrString().string();
    return duration ? *duration + QStringLiteral("    ") + total : total;
}

// Subclasses also call this after changing a row in place, since an edit or a step leaves the list
// of items itself the same.
void List::rowsChanged()
{
    if (m_totalsLabel) {
        AttributedString shown;
        if (const std::optional<QString> duration = totalDurationString())
            shown.append(*duration + QStringLiteral("    "));
        shown.append(grandTotalToCollectAttrString());
        shown.append(QStringLiteral("    "));
        shown.append(grandTotalAttrString());
        m_totalsLabel->setText(shown.toHtml());
    }
    // Emitted with or without a label; when there is one it is set first, so listeners find it
    // current.
    emit totalsChanged();
}
