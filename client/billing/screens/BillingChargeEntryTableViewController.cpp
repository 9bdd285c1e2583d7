/*
 * Turns products, price-list items, packages and quote charges into charge rows held in memory,
 * and keeps the total and the buttons in step with them. Each source becomes a row through newRow,
 * which stamps the patient and doctor set at that moment, so these must be set before rows are
 * added. Rows then enter the base table's item list through addDataObject or addDataObjects. Item
 * changes, selection changes and unit steps lead to rowsChanged, which redraws the total, sets the
 * buttons and emits grandTotalChanged. The editors and the inventory check run as sheets or
 * popovers whose callbacks finish the work later on the row they were opened for.
 */
#include "billing/screens/BillingChargeEntryTableViewController.h"

#include "access/CorvanQueries.h"
#include "billing/screens/BillingChargeEditorPanelController.h"
#include "billing/screens/BillingChargeEditorPopoverController.h"
#include "billing/screens/BillingChargeEditorViewController.h"
#include "billing/screens/BillingScreensHost.h"
#include "catalogue/BillingChargeInventoryCheckerPanelController.h"
#include "charges/ChargeListColumns.h"
#include "contacts/ContactListBar.h"
#include "money/MoneyCalculator.h"
#include "results/CorvanQuoteChargeRowsResult.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRTableView.h"
#include "uilists/ListActionRow.h"
#include "uistrings/KRDataToString.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using ChargeList = BillingChargeEntryTableViewController;

ChargeList::BillingChargeEntryTableViewController(QObject *parent)
    : KRTableViewController(parent)
{
    // Connected before the view is loaded: rowsChanged tests for its label and buttons, so rows
    // may be added to a list that has never been shown and grandTotalChanged still goes out.
    connect(this, &KRTableViewController::itemsChanged, this, &ChargeList::rowsChanged);
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            [this] { tableViewDeleteKeyPressed(); });
}

ChargeList::~BillingChargeEntryTableViewController() = default;

QString ChargeList::text(const char *key) const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

std::shared_ptr<KRDataObject> ChargeList::dataObjectInstance() const
{
    // Shares the list's product source like the rows from newRow, but carries no patient or
    // doctor.
    auto row = std::make_shared<ChargeRow>();
    row->setProductSource(m_products);
    return row;
}

std::shared_ptr<ChargeList::ChargeRow> ChargeList::cast(const std::shared_ptr<KRDataObject> &object)
{
    // Gives null for a null object or a row of another type; callers use that as their type check.
    // The result shares ownership with the argument.
    return std::dynamic_pointer_cast<ChargeRow>(object);
}

QList<std::shared_ptr<ChargeList::ChargeRow>> ChargeList::chargeRows() const
{
    // Built anew on each call, in list order, so callers may change the list while they walk the
    // result.
    QList<std::shared_ptr<ChargeRow>> rows;
    for (const std::shared_ptr<KRDataObject> &object : items())
        if (auto row = cast(object))
            rows << row;
    return rows;
}

void ChargeList::loadView()
{
    KRTableViewController::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("BillingChargeEntryTableViewController"));
    // Searched, not sorted: the rows keep the order they were added in.
    if (const ContactListBar::Bar bar = ContactListBar::install(this, false); bar.sortButton)
        bar.sortButton->hide();
    KRTableView *table = tableView();
    table->setWordWrap(true);
    // Two lines of money and units per row, with room above and below.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().lineSpacing() * 3 + 6);
    // A visit bills several charges: the window keeps three rows in view
    // whatever else it shows.
    table->setMinimumHeight(table->horizontalHeader()->sizeHint().height()
                            + 3 * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth());
    table->horizontalHeader()->setStretchLastSection(true);
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { showBillingChargeEditorPopover(tableView()); });

    ListActionRow footer(this, QMargins(6, 2, 6, 4));
    const ChargeListColumns::UnitButtons buttons = ChargeListColumns::addUnitButtons(footer);
    m_editButton = buttons.edit;
    m_stepDownButton = buttons.stepDown;
    m_stepUpButton = buttons.stepUp;
    m_inventoryButton = footer.addButton("checkInventoryButton");
    footer.addStretch();
    m_grandTotalLabel = new QLabel(root);
    m_grandTotalLabel->setObjectName(QStringLiteral("grandTotalLabel"));
    m_grandTotalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer.addWidget(m_grandTotalLabel);
    connect(m_editButton, &QPushButton::clicked, this,
            [this] { showBillingChargeEditorPopover(m_editButton); });
    connect(m_stepUpButton, &QPushButton::clicked, this,
            [this] { stepUnitsUpButtonPressed(m_stepUpButton); });
    connect(m_stepDownButton, &QPushButton::clicked, this,
            [this] { stepUnitsDownButtonPressed(m_stepDownButton); });
    connect(m_inventoryButton, &QPushButton::clicked, this, &ChargeList::showInventoryChecker);
    // The buttons depend on the only selected row, so a change of selection needs the same refresh
    // as a change of the rows.
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, &ChargeList::rowsChanged);
    // Sets the first total and button states, as no signal need have come since the widgets were
    // made.
    rowsChanged();
}

void ChargeList::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewController::setCurrentLanguageCode(languageCode);
    // Before the view is loaded there are no columns or buttons to name; only the base class takes
    // the language then.
    if (!tableView())
        return;
    ChargeListColumns::setColumns(*this, 140);
    if (m_editButton)
        m_editButton->setText(text("editLabel"));
    if (m_inventoryButton)
        m_inventoryButton->setText(text("officeInventoryToolbarLabel") + QStringLiteral("\u2026"));
    // The total's prefix is a localized word, so the label is written again and its width checked
    // against the new text.
    rowsChanged();
}

QList<Predicate> ChargeList::predicateTemplates() const
{
    static const QList<Predicate> templates =
        ContactListBar::searchTemplates({"self.productName", "self.multilineChargesString",
                                         "self.multilineUnitsAndTotalString", "self.multilineCommentString"});
    return templates;
}

void ChargeList::setChargePatientID(const std::optional<qint32> &patientID)
{
    // Read by newRow only: rows already in the list keep the patient they were made with. The
    // doctor below works the same way.
    m_patientID = patientID;
}

void ChargeList::setChargeDoctorID(const std::optional<qint32> &doctorID)
{
    m_doctorID = doctorID;
}

std::shared_ptr<ChargeList::ChargeRow> ChargeList::newRow() const
{
    auto row = std::make_shared<ChargeRow>();
    // The source is set here, before callers set a product ID, so that the row's product is looked
    // up through the query shared by the list.
    row->setProductSource(m_products);
    row->setPatientID(m_patientID);
    row->setDoctorID(m_doctorID);
    return row;
}

void ChargeList::addProduct(const CorvanProduct &product)
{
    // The row refers to its product by ID, so a product that has none cannot be billed and no
    // sheet opens.
    if (!product.rowID)
        return;
    std::shared_ptr<ChargeRow> row = newRow();
    row->setProductID(product.rowID);
    // Starting values for the editor: one unit at 0, with the product's fee type where one is
    // found. The user's entries replace them on acceptance.
    row->setUnitCharge(Decimal(0));
    row->setUnits(1);
    if (const std::optional<qint32> type = ChargeListColumns::feeTypeForProduct(product))
        row->setTransactionType(type);
    auto *panel = KRWindowController::sharedInstance<BillingChargeEditorPanelController>();
    panel->window();
    panel->loadWithValuesFromDataObject(*row);
    // The name is handed over straight from the product, so the sheet need not wait for the row's
    // own product lookup to show it.
    if (product.name && panel->billingChargeEditorViewController())
        panel->billingChargeEditorViewController()->setProductName(*product.name);
    // The answer comes after this method has returned. The guarded pointer covers a list destroyed
    // meanwhile, and the captured row lives until the callback is dropped; on code 0 it is simply
    // never added.
    QPointer<ChargeList> list(this);
    panel->runSheetForWindow(view() ? view()->window() : nullptr, [list, panel, row](int code) {
        if (!list || code == 0)
            return;
        // The edited values go into the row before it joins the list, so the total counts the
        // accepted price and units from the start.
        panel->loadValuesToDataObject(*row);
        list->addDataObject(row);
    });
}

std::shared_ptr<ChargeList::ChargeRow>
ChargeList::priceListItemRow(const CorvanPriceListItem &item, const std::optional<qint64> &units,
                             const std::optional<QString> &productName) const
{
    std::shared_ptr<ChargeRow> row = newRow();
    row->setComment(item.comment);
    row->setProductID(item.productID, productName);
    row->setUnitCharge(item.unitCharge);
    row->setTransactionType(item.transactionType);
    // An item stores a tax status, not a rate: the office's rate for that status is looked up now
    // and written to the row. Quote charges instead bring their own rates.
    row->setTax1Rate(ChargeListColumns::officeRateForTaxStatus(1, item.tax1Status));
    row->setTax2Rate(ChargeListColumns::officeRateForTaxStatus(2, item.tax2Status));
    // A package item of negative units counts none.
    row->setUnits(units ? std::max<qint64>(*units, 0) : 1);
    return row;
}

void ChargeList::addPriceListItem(const CorvanPriceListItem &item, const std::optional<qint64> &units)
{
    addDataObject(priceListItemRow(item, units));
}

void ChargeList::addCorvanPriceListItems(const QList<CorvanPriceListItem> &items)
{
    // Collected first and added in one call, so that a long selection causes one change of the
    // list rather than one per item.
    KRDataObjectList rows;
    for (const CorvanPriceListItem &item : items)
        rows << priceListItemRow(item, std::nullopt);
    addDataObjects(rows);
}

void ChargeList::addPriceListItemsAssociatedWithPackage(const CorvanPriceListPackage &package)
{
    if (!package.rowID)
        return;
    // No value means the package's items could not be read; the list is then left as it was,
    // without a partial package.
    const auto items = ChargeListColumns::itemsOfPackage(queriesInstance(), package);
    if (!items)
        return;
    KRDataObjectList rows;
    for (const ChargeListColumns::PackageItem &item : *items)
        rows << priceListItemRow(item.item, item.units, item.productName);
    addDataObjects(rows);
}

std::shared_ptr<ChargeList::ChargeRow> ChargeList::quoteChargeRow(const CorvanQuoteCharge &charge) const
{
    // A charge the office does not collect is not billed.
    if (charge.toCollect && !*charge.toCollect)
        return nullptr;
    // Only an explicit "do not collect" is skipped above; a charge whose flag is null is billed.
    std::shared_ptr<ChargeRow> row = newRow();
    row->setComment(charge.comment);
    row->setProductID(charge.productID);
    row->setTax1Rate(charge.tax1Rate);
    row->setTax2Rate(charge.tax2Rate);
    row->setTransactionType(charge.transactionType);
    // The rebate is taken off per unit: a unit charge of 100 with a rebate of 15 becomes 85, and 3
    // units then bill 255 before tax. Without a rebate the charge is kept as it is, and a rebate
    // without a charge leaves the charge null.
    row->setUnitCharge(charge.unitCharge && charge.unitRebate
                           ? std::optional(*charge.unitCharge - *charge.unitRebate)
                           : charge.unitCharge);
    // Null units count as 1, negative ones as 0: -2 gives 0, while 4 stays 4.
    row->setUnits(charge.units ? std::max<qint64>(*charge.units, 0) : 1);
    return row;
}

void ChargeList::addQuoteCharge(const CorvanQuoteCharge &charge)
{
    if (const std::shared_ptr<ChargeRow> row = quoteChargeRow(charge))
        addDataObject(row);
}

bool ChargeList::addQuoteChargesAssociatedWithQuote(const CorvanQuote &quote)
{
    // False means the quote has no ID, there are no queries or the read failed, and nothing was
    // added. A quote whose charges are all skipped, or that has none, still gives true.
    CorvanQueries *queries = queriesInstance();
    if (!quote.rowID || !queries)
        return false;
    QDError error;
    const auto rows = queries->typedQuoteChargeRowsWithQuoteID(quote.rowID).execute(&error);
    if (!rows)
        return false;
    KRDataObjectList charges;
    for (const auto &row : *rows)
        if (const std::shared_ptr<ChargeRow> charge = quoteChargeRow(row->quoteCharge))
            charges << charge;
    addDataObjects(charges);
    return true;
}

std::shared_ptr<ChargeList::ChargeRow> ChargeList::rowOfSender(QWidget *sender) const
{
    return cast(ChargeListColumns::rowOfSender(*this, sender));
}

void ChargeList::showBillingChargeEditorPopover(QWidget *sender)
{
    // The row is fixed when the popover opens; a later change of selection does not alter which
    // row receives the edits.
    const std::shared_ptr<ChargeRow> row = rowOfSender(sender);
    if (!row)
        return;
    if (!m_editorPopover)
        m_editorPopover = new BillingChargeEditorPopoverController(this);
    // One popover serves the whole list, so the row's values are loaded at each opening to replace
    // those of the row edited before.
    m_editorPopover->loadWithValuesFromDataObject(*row);
    QPointer<ChargeList> list(this);
    m_editorPopover->popInAttachedToCenterOfView(sender, [list, row](int code) {
        if (!list || code == 0)
            return;
        list->m_editorPopover->loadValuesToDataObject(*row);
        // Set again so that the grand total and every observer recompute.
        list->setItems(list->items());
    });
}

void ChargeList::stepUnitsUpButtonPressed(QWidget *sender)
{
    if (const std::shared_ptr<ChargeRow> row = rowOfSender(sender)) {
        // The step changes the row in place and the item list stays the same, so rowsChanged is
        // called by hand to renew the total and the step-down button.
        row->stepUnitsUp();
        ++m_unitsStepCount;
        rowsChanged();
    }
}

void ChargeList::stepUnitsDownButtonPressed(QWidget *sender)
{
    if (const std::shared_ptr<ChargeRow> row = rowOfSender(sender)) {
        row->stepUnitsDown();
        // Counted also when the units were already 0.
        ++m_unitsStepCount;
        rowsChanged();
    }
}

void ChargeList::tableViewDeleteKeyPressed()
{
    // Works on a copy, because each removal changes the list and with it the selection. Rows go
    // one at a time: three rows with stock units give three alerts unless the user turns them off
    // on the way.
    const KRDataObjectList selected = selectedDataObjects();
    for (const std::shared_ptr<KRDataObject> &object : selected)
        removeDataObject(object);
}

bool ChargeList::addDataObject(const std::shared_ptr<KRDataObject> &object)
{
    // The type is checked first, so only charge rows reach the base class; a refusal there also
    // gives false and skips the layout.
    if (!cast(object) || !clearInventoryWithDataObject(object)
        || !KRTableViewController::addDataObject(object))
        return false;
    settleTable();
    return true;
}

void ChargeList::addDataObjects(const KRDataObjectList &objects)
{
    // Rows are compared by pointer against a growing copy, so repeats within the same call are
    // dropped too: a list of A given A, B, B ends as A, B.
    KRDataObjectList rows = items();
    const qsizetype before = rows.size();
    for (const std::shared_ptr<KRDataObject> &object : objects)
        if (cast(object) && !rows.contains(object) && clearInventoryWithDataObject(object))
            rows << object;
    // Nothing was accepted, so the items are not set again and no observer hears of a change.
    if (rows.size() == before)
        return;
    setItems(rows);
    settleTable();
}

void ChargeList::removeDataObject(const std::shared_ptr<KRDataObject> &object)
{
    if (!object || !items().contains(object))
        return;
    // The alert only informs: whatever the user answers, the row is removed next. The membership
    // test above keeps a row that is not in the list from raising it.
    triggerSuppressableRestockAlertForInventoryFromDataObjects({object});
    KRTableViewController::removeDataObject(object);
    settleTable();
}

void ChargeList::triggerSuppressableRestockAlertForInventoryFromDataObjects(const KRDataObjectList &objects)
{
    // Counts units, not rows: one row holding 2 and another holding 3 give a single alert that
    // names 5. Rows without stock units raise none.
    qsizetype units = 0;
    for (const std::shared_ptr<KRDataObject> &object : objects)
        if (const auto row = cast(object))
            units += row->currentInventory().size();
    BillingScreensHost &host = BillingScreensHost::shared();
    if (units == 0 || host.restockAlertSuppressed())
        return;
    AlertPresenter::Alert alert;
    alert.messageText = text("inventoryNeedsRestockTitle");
    alert.informativeText = PlaceholderFormatter::format(text("chargeCancellationInventoryRestockItemsAlert"),
                                                         {QString::number(units)});
    const AlertPresenter::Answer answer =
        AlertPresenter::shared().runModalWithCheckBox(alert, text("doNotShowThisMessageAgainAlert"));
    // Only a ticked box is stored; the setting sits in the shared host, so it holds beyond this
    // list.
    if (answer.suppressionButtonChecked)
        host.setRestockAlertSuppressed(true);
}

void ChargeList::triggerSuppressableRestockAlertForAllDataObjects()
{
    // One alert with the sum for the whole list, unlike deleting the rows one by one. It removes
    // nothing itself.
    triggerSuppressableRestockAlertForInventoryFromDataObjects(items());
}

bool ChargeList::clearInventoryWithDataObject(const std::shared_ptr<KRDataObject> &)
{
    // Where a check of the row's stock units would go; none is asked for.
    return true;
}

Decimal ChargeList::grandTotal() const
{
    // Summed afresh from the rows at each call, so no stored total can fall behind an edit; an
    // empty list gives 0.
    Decimal sum(0);
    for (const std::shared_ptr<ChargeRow> &row : chargeRows())
        sum = sum + row->totalAmount();
    return sum;
}

AttributedString ChargeList::grandTotalString() const
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {text("total")}), grandTotal());
}

QList<CorvanInventory> ChargeList::currentInventory() const
{
    QList<CorvanInventory> units;
    for (const std::shared_ptr<ChargeRow> &row : chargeRows())
        units << row->currentInventory();
    return units;
}

void ChargeList::showInventoryChecker()
{
    // Needs exactly one selected row with a product. A set m_checkedRow means the check is already
    // open, and a second start would hand its shared window another row.
    const std::shared_ptr<ChargeRow> row = cast(onlySelectedDataObject());
    if (!row || !row->productID() || m_checkedRow)
        return;
    auto *checker = KRWindowController::sharedInstance<BillingChargeInventoryCheckerPanelController>();
    checker->window();
    // The window is shared between uses, so it is emptied before it is given this row; resetting
    // later would undo what is set below.
    checker->resetPanel();
    checker->setChargeDataObject(row.get());
    // A failed read leaves nothing on offer; the window still shows what the
    // row holds and lets units go back.
    checker->loadAvailableInventoryForProductID(*row->productID());
    // The checker holds only a raw pointer to the row. This reference keeps the row alive even if
    // it leaves the list, and also disables the inventory button until the sheet ends.
    m_checkedRow = row;
    rowsChanged();
    checker->runSheetForWindow(view()->window(), [this](int) {
        // Ends the hold on the row first, so that the refresh after it can enable the button
        // again; units attached or returned in the sheet are then shown as well.
        m_checkedRow.reset();
        rowsChanged();
    });
}

void ChargeList::settleTable()
{
    // Rows added while the table shows are laid out before they are drawn.
    if (KRTableView *table = tableView(); table && table->isVisible())
        table->layOutRowsNow();
}

void ChargeList::rowsChanged()
{
    if (m_grandTotalLabel) {
        const AttributedString total = grandTotalString();
        // Rich text only for a total in a colour of its own (below 0): a
        // plain label is drawn without a text document to parse and lay out
        // again on every change of the rows.
        const bool plain =
            std::all_of(total.runs().cbegin(), total.runs().cend(),
                        [](const AttributedString::Run &run) { return run.format.propertyCount() == 0; });
        m_grandTotalLabel->setTextFormat(plain ? Qt::PlainText : Qt::RichText);
        // The label is sized by hand (rich text does not widen a label by
        // itself) and fixed, with room for a few digits more than the
        // widest total so far: a new total then redraws the label alone
        // instead of laying the whole window out again, as each added row
        // and unit step would.
        const QFontMetrics metrics = m_grandTotalLabel->fontMetrics();
        // Example: a text 80 wide needs 92; if the spare digits measure 45, the label is fixed at
        // 137 and is not resized until a text is wider than 125. It does not shrink when the total
        // falls.
        const int needed = metrics.horizontalAdvance(total.string()) + 12;
        if (m_grandTotalLabel->minimumWidth() < needed)
            m_grandTotalLabel->setFixedSize(
                needed + metrics.horizontalAdvance(QStringLiteral("000,000")),
                std::max(m_grandTotalLabel->sizeHint().height(), metrics.height()));
        m_grandTotalLabel->setText(plain ? total.string() : total.toHtml());
    }
    const std::shared_ptr<ChargeRow> only = cast(onlySelectedDataObject());
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    // This right governs the money editor only; stepping units and checking inventory depend on
    // the selected row alone.
    const bool canEdit = rights.superuser || rights.modifyBilling;
    // One test covers four buttons, since loadView makes them together before it calls this
    // method.
    if (m_editButton) {
        m_editButton->setEnabled(only && canEdit);
        m_stepUpButton->setEnabled(bool(only));
        m_stepDownButton->setEnabled(only && only->canStepUnitsDown());
        m_inventoryButton->setEnabled(only && only->productID().has_value() && !m_checkedRow);
    }
    // Sent on every refresh, also when only the selection changed and the total is the same, so
    // receivers must not take it as proof of a new amount.
    emit grandTotalChanged();
}
