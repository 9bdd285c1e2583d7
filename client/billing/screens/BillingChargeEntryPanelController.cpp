/*
 * Gathers charges for one patient, with an optional payment, and stores them together. Rows reach
 * m_list from the pickers or from a quote; changes to the list, staff member or date call
 * changed(), and showValues puts the current state on the controls. Accepting runs saveToDatabase,
 * which calls saveCharges and then, if a payment is selected, saveCashTransaction inside one outer
 * transaction scope; the quote is offered for deletion only after that has committed. The list
 * exists only once loadWindow has run, so resetPanel, setCurrentPerson and loadWithQuote call
 * window() first.
 */
#include "billing/screens/BillingChargeEntryPanelController.h"

#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "billing/screens/BillingChargeEntryTableViewController.h"
#include "billing/screens/BillingScreensHost.h"
#include "catalogue/PriceListItemPickerPopoverController.h"
#include "catalogue/PriceListPackagePickerPopoverController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "database/QDTransactionScope.h"
#include "media/KRMetablobManager.h"
#include "money/DecimalAdditions.h"
#include "records/CorvanInventory.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "ui/KRViewController.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uicontrols/KRPopUpButton.h"
#include "uicontrols/StaffPickerButton.h"

#include <QAction>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {
// One function shared by all panels, created at first use. Until setQuoteDeletion fills it, it is
// empty, and confirmAndDeleteQuote returns without asking.
BillingChargeEntryPanelController::QuoteDeletion &quoteDeletion()
{
    static BillingChargeEntryPanelController::QuoteDeletion deletion;
    return deletion;
}
} // namespace

void BillingChargeEntryPanelController::setQuoteDeletion(QuoteDeletion deletion)
{
    quoteDeletion() = std::move(deletion);
}

BillingChargeEntryPanelController::BillingChargeEntryPanelController(QObject *parent)
    : BillingEntryPanel(parent)
{ }

BillingChargeEntryPanelController::~BillingChargeEntryPanelController()
{
    // The list was created without naming this panel as its parent, so it is handed over for
    // deletion here.
    deleteEmbeddedViewController(m_list);
}

void BillingChargeEntryPanelController::setUp()
{
    if (!setUpOnce())
        return;
    resetPanel();
}

void BillingChargeEntryPanelController::loadWindow()
{
    QVBoxLayout *layout = buildFrame(QStringLiteral("BillingChargeEntryPanelController"));
    QWidget *panel = window();

    QFormLayout *top = newForm();
    m_staffButton = newStaffButton("staffButton", false,
                                   [this](const std::optional<qint32> &id) { setCurrentStaffID(id); });
    // The charges wait until the chosen staff member's row is read.
    connect(m_staffButton, &StaffPickerButton::currentStaffChanged, this,
            &BillingChargeEntryPanelController::changed);
    m_dateButton = newDateButton("datePickerButton", [this](const QDateTime &date) { setDate(date); });
    m_titles = addTitledRows(top, {m_staffButton, m_dateButton});
    layout->addLayout(top);

    // The adding buttons; their context menu shows or hides the product
    // button.
    auto *addingRow = new QWidget(panel);
    addingRow->setObjectName(QStringLiteral("addingButtons"));
    addingRow->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_toggleProductButtonAction = new QAction(addingRow);
    m_toggleProductButtonAction->setCheckable(true);
    addingRow->addAction(m_toggleProductButtonAction);
    // Connected to triggered and not to toggled: showValues calls setChecked on this action, which
    // emits toggled, and that would flip the choice each time the values are shown.
    connect(m_toggleProductButtonAction, &QAction::triggered, this,
            &BillingChargeEntryPanelController::toggleProductButton);
    auto *adding = new QHBoxLayout(addingRow);
    adding->setContentsMargins(0, 0, 0, 0);
    m_productButton = new QPushButton(panel);
    m_productButton->setObjectName(QStringLiteral("addProductButton"));
    m_priceListItemButton = new QPushButton(panel);
    m_priceListItemButton->setObjectName(QStringLiteral("addPriceListItemButton"));
    m_packageButton = new QPushButton(panel);
    m_packageButton->setObjectName(QStringLiteral("addPackageButton"));
    adding->addWidget(m_priceListItemButton);
    adding->addWidget(m_packageButton);
    adding->addWidget(m_productButton);
    m_scanButton = new QPushButton(panel);
    m_scanButton->setObjectName(QStringLiteral("scanProductButton"));
    adding->addWidget(m_scanButton);
    adding->addStretch(1);
    layout->addWidget(addingRow);
    m_list = create<BillingChargeEntryTableViewController>();
    layout->addWidget(m_list->view(), 1);

    // The payment received with the charges: any amount above zero, the
    // ledger turns its sign.
    QFormLayout *cash = newForm();
    // Appended after the staff and date titles; setCurrentLanguageCode passes its six texts in
    // this order. The total's label is kept apart in m_totalChargesTitle.
    m_titles += addTitledRows(cash, newCashFields());
    m_totalChargesTitle = new QLabel(panel);
    m_totalChargesLabel = new QLabel(panel);
    m_totalChargesLabel->setObjectName(QStringLiteral("totalChargesLabel"));
    cash->addRow(m_totalChargesTitle, m_totalChargesLabel);
    addBalanceRows(cash);
    layout->addLayout(cash);
    addSheetButtons(
        frameLayout(),
        [this] {
            // The panel closes with 1 only after a successful save; a refused or failed one leaves
            // it open with its rows.
            if (canAccept() && saveToDatabase())
                closeWithCode(1);
        },
        "ok", "cancel",
        [this] {
            // Thrown-away charges that carry stock units: the units go back.
            if (m_list)
                m_list->triggerSuppressableRestockAlertForAllDataObjects();
            closeWithCode(0);
        });

    connect(m_productButton, &QPushButton::clicked, this,
            &BillingChargeEntryPanelController::showProductPickerPopover);
    connect(m_priceListItemButton, &QPushButton::clicked, this,
            &BillingChargeEntryPanelController::showProductPriceListPickerPopover);
    connect(m_packageButton, &QPushButton::clicked, this,
            &BillingChargeEntryPanelController::showPackagePickerPopover);
    connect(m_scanButton, &QPushButton::clicked, this,
            &BillingChargeEntryPanelController::showProductScannerPanel);
    // Both signals are needed: a row with a zero charge may leave the grand total as it was, yet
    // canEnterCharges depends on whether the list has rows.
    connect(m_list, &BillingChargeEntryTableViewController::grandTotalChanged, this,
            &BillingChargeEntryPanelController::changed);
    connect(m_list, &KRTableViewController::itemsChanged, this, &BillingChargeEntryPanelController::changed);
    panel->resize(820, 640);
}

void BillingChargeEntryPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    BillingEntryPanel::setCurrentLanguageCode(languageCode);
    // No titles means that loadWindow has not run, and the buttons below are still null.
    if (m_titles.isEmpty())
        return;
    setTitleTexts(m_titles, {"staffLabel", "dateLabel", "paymentTitle", "transactionTypeLabel", "amountLabel",
                             "commentLabel"});
    m_totalChargesTitle->setText(text("totalChargesTitle"));
    m_productButton->setText(text("productLabel") + QStringLiteral("\u2026"));
    m_priceListItemButton->setText(text("priceListItemLabel") + QStringLiteral("\u2026"));
    m_packageButton->setText(text("packageLabel") + QStringLiteral("\u2026"));
    m_scanButton->setText(text("scanProductTitle") + QStringLiteral("\u2026"));
    m_toggleProductButtonAction->setText(text("productLabel"));
    window()->setWindowTitle(text("enterChargesTitle"));
    showValues();
}

void BillingChargeEntryPanelController::refreshInterface()
{
    BillingEntryPanel::refreshInterface();
    startCountQueries();
    // The quote stays the same; setting it again starts its attachment query afresh.
    setCurrentQuote(m_quote);
}

void BillingChargeEntryPanelController::startCountQueries()
{
    CorvanQueries *queries = queriesInstance();
    if (!queries) {
        // With empty queries inventoryHasItems is false, and the product button depends on the
        // user's rights alone unless it was toggled.
        m_inventoryQuery = {};
        m_productCountQuery = {};
        return;
    }
    m_inventoryQuery = queries->typedAvailableInventoryCount();
    // The handler is attached before start, so the first result cannot slip past it.
    m_inventoryQuery.onUpdate(this, [this](const auto &, const QDError &) { changed(); });
    m_inventoryQuery.start();
    m_productCountQuery = queries->typedProductNotOnPriceListCount();
    m_productCountQuery.onUpdate(this, [this](const auto &, const QDError &) {
        // The rule holds again over the toggle.
        m_productButtonToggled.reset();
        // Code 0 makes the picker's completion add nothing. The toggle has just been cleared, so
        // the rule alone decides whether the picker may stay open.
        if (!showsProductButton() && m_productPicker)
            m_productPicker->closeWithReturnCode(0);
        changed();
    });
    m_productCountQuery.start();
}

void BillingChargeEntryPanelController::resetPanel()
{
    BillingEntryPanel::resetPanel();
    window();
    clearCharges();
    m_date = QDateTime::currentDateTime();
    m_quote.reset();
    m_quoteMetablobQuery = {};
    resetCash();
    {
        QScopedValueRollback<bool> showing(m_showing, true);
        cashTypeButton()->loadPaymentTransactionTypeItems();
    }
    // Queries already running are kept through a reset; only a panel that has none starts them.
    if (m_inventoryQuery.isNull())
        startCountQueries();
    changed();
}

void BillingChargeEntryPanelController::clearCharges()
{
    if (!m_list)
        return;
    // Walks a copy, since each removal changes the list's own items. The qualified call runs the
    // base class's removal, so anything the charge list adds to removing a row is left out, both
    // on a reset and after a save.
    for (const std::shared_ptr<KRDataObject> &row : KRDataObjectList(m_list->items()))
        m_list->KRTableViewController::removeDataObject(row);
}

void BillingChargeEntryPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // The list is used below without a null check, so the window has to be loaded first.
    window();
    // The patient's doctor becomes the staff member. No person, or one without a doctor, clears
    // the choice, and the list's doctor with it.
    setCurrentStaffID(person ? person->doctorID : std::nullopt);
    m_list->setChargePatientID(person ? person->rowID : std::nullopt);
    BillingEntryPanel::setCurrentPerson(person);
}

std::optional<qint32> BillingChargeEntryPanelController::currentStaffID() const
{
    return m_staffID;
}

std::optional<CorvanStaff> BillingChargeEntryPanelController::currentStaff() const
{
    // The button may still hold the row of an earlier choice. If m_staffID is 7 while the button's
    // row is 4, there is no current staff member yet, and the charges cannot be saved until row 7
    // is there.
    if (!m_staffButton || !m_staffID || m_staffButton->currentStaffRowID() != qint64(*m_staffID))
        return std::nullopt;
    const std::optional<CorvanStaff> staff = m_staffButton->currentStaff();
    return staff && staff->rowID ? staff : std::nullopt;
}

void BillingChargeEntryPanelController::setCurrentStaffID(const std::optional<qint32> &staffID)
{
    m_staffID = staffID;
    // The list keeps its own copy of the doctor's ID, so it has to be told of each change.
    if (m_list)
        m_list->setChargeDoctorID(staffID);
    changed();
}

QDateTime BillingChargeEntryPanelController::date() const
{
    return m_date;
}

void BillingChargeEntryPanelController::setDate(const QDateTime &date)
{
    m_date = date;
    changed();
}

void BillingChargeEntryPanelController::setCurrentQuote(const std::optional<CorvanQuote> &quote)
{
    m_quote = quote;
    CorvanQueries *queries = queriesInstance();
    if (queries && quote && quote->rowID) {
        m_quoteMetablobQuery = queries->typedQuoteAttachmentMetablobsWithQuoteID(quote->rowID);
        m_quoteMetablobQuery.start();
    } else {
        // Without a quote that has a row ID the query is emptied, so the attachments of an earlier
        // quote cannot end up on these charges.
        m_quoteMetablobQuery = {};
    }
}

void BillingChargeEntryPanelController::loadWithQuote(const std::optional<CorvanQuote> &quote)
{
    if (!quote)
        return;
    window();
    // The reset has to come before the rest: it clears the charges and m_quote, which are then
    // filled from the quote.
    resetPanel();
    setCurrentQuote(quote);
    CorvanPerson patient;
    patient.rowID = quote->patientID;
    // The quote's staff member only: none from the patient.
    BillingEntryPanel::setCurrentPerson(patient);
    // Calling the base's setCurrentPerson passes over this class's override, which would have
    // given the list its patient; so that is done here.
    m_list->setChargePatientID(quote->patientID);
    setCurrentStaffID(quote->staffID);
    // Comes last, when the list already knows the patient and the staff member.
    m_list->addQuoteChargesAssociatedWithQuote(*quote);
}

QList<CorvanMetablob> BillingChargeEntryPanelController::quoteAttachments() const
{
    QList<CorvanMetablob> attachments;
    if (const auto rows = m_quoteMetablobQuery.rows())
        for (const auto &row : *rows)
            if (row->metablob())
                attachments << *row->metablob();
    return attachments;
}

Decimal BillingChargeEntryPanelController::totalCharges() const
{
    return m_list ? m_list->grandTotal() : Decimal();
}

Decimal BillingChargeEntryPanelController::futureBalance() const
{
    // The payment is held as typed, so it is subtracted here. A balance of 100 with charges of 40
    // and a selected payment of 25 gives 115; with the payment not selected it gives 140.
    return currentBalance() + totalCharges() - (m_cash.selected ? m_cash.amount : Decimal());
}

bool BillingChargeEntryPanelController::canEnterCharges() const
{
    return fetchedPerson() && currentStaff() && m_date.isValid() && m_list && !m_list->items().isEmpty();
}

bool BillingChargeEntryPanelController::canEnterCashTransaction() const
{
    const CorvanPerson *person = fetchedPerson();
    return person && person->rowID && currentStaff() && m_date.isValid() && cashValuesComplete();
}

bool BillingChargeEntryPanelController::canAccept() const
{
    // An unselected payment does not count, so incomplete cash fields hold nothing up until it is
    // selected.
    return canEnterCharges() && (!m_cash.selected || canEnterCashTransaction());
}

bool BillingChargeEntryPanelController::showOnlyProductsNotOnPriceList() const
{
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    // Either right is enough to offer the whole catalogue; a user with neither gets only products
    // that are not on the price list.
    return !(rights.superuser || rights.modifyBilling);
}

bool BillingChargeEntryPanelController::showsProductButton() const
{
    if (!showOnlyProductsNotOnPriceList())
        return true;
    const auto rows = m_productCountQuery.rows();
    // Until the count has arrived the button stays hidden for users under the restriction; a
    // missing count is taken as 0.
    return rows && !rows->isEmpty() && rows->first()->count.value_or(0) > 0;
}

bool BillingChargeEntryPanelController::productButtonShown() const
{
    // The user's toggle wins over the rule until the next product count update clears it.
    return m_productButtonToggled.value_or(showsProductButton());
}

void BillingChargeEntryPanelController::toggleProductButton()
{
    // Flips what is shown at the moment, not the stored toggle: with no toggle yet and the rule
    // showing the button, the first use stores false and hides it.
    m_productButtonToggled = !productButtonShown();
    changed();
}

void BillingChargeEntryPanelController::showProductScannerPanel()
{
    AlertPresenter::shared().runModal(
        {text("underConstructionTitle"), text("barcodeScannerAPIRequiredAlert"), {}});
}

bool BillingChargeEntryPanelController::inventoryHasItems() const
{
    const auto rows = m_inventoryQuery.rows();
    return rows && !rows->isEmpty() && rows->last()->available.value_or(0) > 0;
}

void BillingChargeEntryPanelController::showProductPickerPopover()
{
    if (!m_productPicker)
        m_productPicker = new ProductPickerPopoverController(this);
    // The picker is kept between openings, so the filter is set each time from the rights as they
    // are now.
    m_productPicker->productPickerViewController()->setShowOnlyProductsNotOnPriceList(
        showOnlyProductsNotOnPriceList());
    m_productPicker->popInAttachedToCenterOfView(m_productButton, [this](int code) {
        // A selection alone is not enough: the picker can hold one and still close with another
        // code, so both are tested.
        if (const std::optional<CorvanProduct> product = m_productPicker->selectedProduct();
            code == 1 && product)
            m_list->addProduct(*product);
    });
}

void BillingChargeEntryPanelController::showProductPriceListPickerPopover()
{
    if (!m_itemPicker)
        m_itemPicker = new PriceListItemPickerPopoverController(this);
    m_itemPicker->popInAttachedToCenterOfView(m_priceListItemButton, [this](int code) {
        if (const std::optional<CorvanPriceListItem> item = m_itemPicker->selectedPriceListItem();
            code == 1 && item)
            m_list->addPriceListItem(*item);
    });
}

void BillingChargeEntryPanelController::showPackagePickerPopover()
{
    if (!m_packagePicker)
        m_packagePicker = new PriceListPackagePickerPopoverController(this);
    m_packagePicker->popInAttachedToCenterOfView(m_packageButton, [this](int code) {
        if (const std::optional<CorvanPriceListPackage> package = m_packagePicker->selectedPriceListPackage();
            code == 1 && package)
            m_list->addPriceListItemsAssociatedWithPackage(*package);
    });
}

// Needs a fetched person and a current staff member, both used below without a check;
// saveToDatabase makes sure of them through canAccept. Each failure returns before the commit, so
// a charge that fails part way leaves this scope uncommitted, with the charges before it.
bool BillingChargeEntryPanelController::saveCharges()
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return false;
    QDTransactionScope scope(*queries);
    if (!scope.isActive())
        return false;
    // Read once and copied to each charge: a quote with 2 attachments and 3 charges makes three
    // copy calls, each with both attachments.
    const QList<CorvanMetablob> attachments = quoteAttachments();
    const std::optional<qint32> patientID = fetchedPerson()->rowID;
    const std::optional<qint32> staffID = currentStaff()->rowID;
    const Timestamp date = Timestamp::fromDateTime(m_date);
    QDError error;
    for (const std::shared_ptr<BillingChargeEntryTableViewController::ChargeRow> &row :
         m_list->chargeRows()) {
        // Works on a copy, so the list's row is not altered and is still there as entered if the
        // save fails.
        CorvanPatientTransaction charge = row->transaction();
        charge.date = date;
        charge.patientID = patientID;
        charge.doctorID = staffID;
        // The name the product had when it was sold, whatever it is called
        // later.
        // A row's product arrives through its live query; a row saved
        // before it arrived reads it here.
        std::optional<CorvanProduct> product = row->product();
        // A charge without a product ID is not looked up. If the read finds nothing, the charge is
        // still inserted, with the productOriginalName it already had.
        if (!product && charge.productID) {
            const auto read = queries->typedProductWithRowID(*charge.productID, false).execute(&error);
            if (read && !read->isEmpty())
                product = read->first()->product();
        }
        if (product)
            charge.productOriginalName = product->name;
        const std::optional<CorvanPatientTransaction> inserted =
            queries->insertRowForPatientTransaction(charge, &error);
        // The new row's ID is required, since the stock units below are linked to the charge by
        // it.
        if (!inserted || !inserted->rowID) {
            qWarning().noquote() << "Could not insert a charge:" << error.description();
            return false;
        }
        if (!attachments.isEmpty()
            && !KRMetablobManager::sharedInstance().copyCorvanMetablobs(attachments, *inserted)) {
            qWarning().noquote() << "Could not copy the quote's attachments to a charge";
            return false;
        }
        // Each stock unit leaves stock with the charge: only a unit still
        // on hand (the guarded update finds it as it was read, unlinked),
        // so no unit is sold twice.
        for (const CorvanInventory &unit : row->currentInventory()) {
            if (unit.patientTransactionID) {
                qWarning().noquote() << "A stock unit attached to a charge was already sold";
                return false;
            }
            // Two versions are needed: unit as it was read, for the guard to compare with, and
            // sold with the charge's ID.
            CorvanInventory sold = unit;
            sold.patientTransactionID = inserted->rowID;
            if (!queries->updateExistingInventory(unit, sold, &error)) {
                qWarning().noquote() << "Could not link a stock unit to its charge:" << error.description();
                return false;
            }
        }
    }
    // Commits the scope opened in this method; saveToDatabase holds another around it and commits
    // that one only after the payment is stored too.
    return scope.commit(&error);
}

std::optional<CorvanPatientTransaction> BillingChargeEntryPanelController::saveCashTransaction()
{
    if (!canEnterCashTransaction())
        return std::nullopt;
    // Received money lowers the balance.
    return insertEntry(cashEntry(fetchedPerson()->rowID, currentStaff()->rowID,
                                 m_cash.amount * DecimalAdditions::corvanNegativeOne()),
                       "payment");
}

bool BillingChargeEntryPanelController::saveToDatabase()
{
    if (!canAccept())
        return false;
    if (!mayEnterTransactions())
        return refuse();
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return refuse();
    bool saved = false;
    {
        // The block ends the scope before refuse() or the quote's alert is reached, so no
        // transaction scope is held open while the user reads a message.
        QDTransactionScope scope(*queries);
        QDError error;
        saved = scope.isActive() && saveCharges();
        if (saved && m_cash.selected) {
            const std::optional<CorvanPatientTransaction> payment = saveCashTransaction();
            saved = payment && payment->rowID;
        }
        // Reached with saved true only if the charges, and the payment when selected, were stored;
        // otherwise the commit is skipped.
        saved = saved && scope.commit(&error);
        // Only the commit writes to this error, so the message is not logged for a charge that
        // failed earlier; saveCharges logs those itself.
        if (!saved && !error.isNull())
            qWarning().noquote() << "The charges were not committed:" << error.description();
    }
    if (!saved)
        return refuse();
    // A separate copy, so the quote asked about stays the same while the alert is up, whatever
    // happens to m_quote.
    const std::optional<CorvanQuote> quote = m_quote;
    confirmAndDeleteQuote(quote);
    setCurrentQuote(std::nullopt);
    // The stored rows leave the list, so accepting again cannot enter them twice: canEnterCharges
    // is false for an empty list.
    clearCharges();
    return true;
}

void BillingChargeEntryPanelController::confirmAndDeleteQuote(const std::optional<CorvanQuote> &quote)
{
    if (!quote || !quote->rowID || !quoteDeletion())
        return;
    const int answer = AlertPresenter::shared().runModal(
        {text("quoteTransferredToBillingTitle"),
         PlaceholderFormatter::format(text("deleteTransferredQuoteAlert"), {QString::number(*quote->rowID)}),
         {text("deleteString"), text("cancel")}});
    // Buttons are numbered in the order listed, from FirstButtonReturn: delete is the first,
    // cancel the one after it.
    if (answer == AlertPresenter::FirstButtonReturn + 1)
        return;
    // The charges stay saved whatever becomes of the quote.
    if (!quoteDeletion()(*quote))
        AlertPresenter::shared().runModal(
            {text("fileDeletionProblem"), text("fileDeletionProblemAlert"), {}});
}

void BillingChargeEntryPanelController::showValues()
{
    BillingEntryPanel::showValues();
    if (m_titles.isEmpty())
        return;
    showCash();
    // Marks the updates below as the panel's own and not the user's; the former value comes back
    // on return.
    QScopedValueRollback<bool> showing(m_showing, true);
    showStaff(m_staffButton, m_staffID);
    // No staff title while the patient is not read.
    m_staffButton->setShowsTitle(fetchedPerson() != nullptr);
    m_staffButton->setEnabled(fetchedPerson() != nullptr);
    // Products are scanned off the shelves: only while stock is on hand.
    m_scanButton->setEnabled(inventoryHasItems());
    m_dateButton->setDateValue(m_date);
    // The button and the menu's check mark take the same answer, so they cannot disagree, whether
    // it came from the rule or the toggle.
    m_productButton->setVisible(productButtonShown());
    m_toggleProductButtonAction->setChecked(productButtonShown());
    // Adding needs a patient with a row ID; until then the three buttons stay disabled.
    const bool patient = fetchedPerson() && fetchedPerson()->rowID;
    for (QPushButton *button : {m_productButton, m_priceListItemButton, m_packageButton})
        button->setEnabled(patient);
    m_totalChargesLabel->setText(moneyText(totalCharges()));
    // Tests the staff member's row and not just the ID, so the mark stays until that row is read,
    // in step with canEnterCharges.
    markMissing(m_staffButton, !currentStaff());
}
