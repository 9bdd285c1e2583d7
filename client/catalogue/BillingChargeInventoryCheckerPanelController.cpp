/*
 * Keeps two sets of stock units in step, those attached to a charge row and those still on offer,
 * and works out the explaining texts and the accept rule from their counts. Units enter the offer
 * through setInventoryItems, from a caller or from the query's answer, and cross over by the two
 * buttons or by direct calls. Every change to the row or the offer ends in chargeDidChange, which
 * refreshes the window and then signals. The row pointer is borrowed, never deleted here.
 */
#include "catalogue/BillingChargeInventoryCheckerPanelController.h"

#include "access/CorvanInventoryResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/InventoryCheckedCharge.h"
#include "catalogue/InventoryListTableViewController.h"
#include "support/QDError.h"
#include "ui/PlainLabels.h"
#include "ui/Window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QVBoxLayout>

BillingChargeInventoryCheckerPanelController::BillingChargeInventoryCheckerPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

BillingChargeInventoryCheckerPanelController::~BillingChargeInventoryCheckerPanelController() = default;

void BillingChargeInventoryCheckerPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("BillingChargeInventoryCheckerPanelController"));
    auto *layout = new QVBoxLayout(panel);
    m_detailLabel = boldLabel(panel);
    m_adjustmentLabel = plainLabel(panel);
    m_detailLabel->setWordWrap(true);
    m_adjustmentLabel->setWordWrap(true);
    layout->addWidget(m_detailLabel);
    layout->addWidget(m_adjustmentLabel);

    auto *lists = new QGridLayout;
    m_availableTitle = boldLabel(panel);
    m_attachedTitle = boldLabel(panel);
    m_available = create<InventoryListTableViewController>(this);
    m_attached = create<InventoryListTableViewController>(this);
    auto *buttons = new QVBoxLayout;
    m_addButton = new QPushButton(panel);
    m_removeButton = new QPushButton(panel);
    buttons->addStretch(1);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    lists->addWidget(m_availableTitle, 0, 0);
    lists->addWidget(m_attachedTitle, 0, 2);
    lists->addWidget(m_available->view(), 1, 0);
    lists->addLayout(buttons, 1, 1);
    lists->addWidget(m_attached->view(), 1, 2);
    layout->addLayout(lists, 1);
    // The selection is asked for once per click, before the first move; each successful move then
    // refills both lists through chargeDidChange while the loop goes on.
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        for (const CorvanInventory &unit : m_available->selectedCorvanInventory())
            addInventoryToDataObject(unit);
    });
    connect(m_removeButton, &QPushButton::clicked, this, [this] {
        for (const CorvanInventory &unit : m_attached->selectedCorvanInventory())
            removeInventoryFromDataObject(unit);
    });
    addSheetButtons(layout);
    panel->resize(720, 460);
    refreshTexts();
}

void BillingChargeInventoryCheckerPanelController::resetPanel()
{
    m_availableQuery = {};
    m_charge = nullptr;
    m_inventoryItems.clear();
    chargeDidChange();
}

// Only the row is swapped: the offer stays as it was until setInventoryItems or a query answer
// replaces it.
void BillingChargeInventoryCheckerPanelController::setChargeDataObject(InventoryCheckedCharge *charge)
{
    m_charge = charge;
    chargeDidChange();
}

// The texts and lists are refreshed before the signals go out, so a listener finds the window
// already showing the new state. Both signals are sent even when the values turn out the same.
void BillingChargeInventoryCheckerPanelController::chargeDidChange()
{
    refreshTexts();
    emit inventoryItemsChanged();
    emit canAcceptChanged();
}

void BillingChargeInventoryCheckerPanelController::setInventoryItems(const QList<CorvanInventory> &items)
{
    m_inventoryItems = items;
    chargeDidChange();
}

bool BillingChargeInventoryCheckerPanelController::loadAvailableInventoryForProductID(qint32 productID)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return false;
    // Every unit on hand, less those the row holds when the answer arrives:
    // units moved in the window since the read stay where the user put them.
    m_availableQuery = queries->typedAvailableInventoryWithExcludingRowIDs(std::nullopt, productID);
    m_availableQuery.onUpdate(this, [this](const auto &rows, const QDError &error) {
        // A failed run keeps the offer shown.
        if (!error.isNull())
            return;
        // Collected inside the callback, not before the read, so each answer is compared with the
        // row as it stands then. Without a row the set stays empty and every unit found is
        // offered.
        QSet<qint32> attached;
        if (m_charge)
            for (const CorvanInventory &unit : m_charge->currentInventory())
                if (unit.rowID)
                    attached.insert(*unit.rowID);
        QList<CorvanInventory> units;
        // A unit without a row ID cannot be matched against the attached ones, so it stays in the
        // offer; a result without a unit is skipped.
        for (const auto &row : rows)
            if (row->inventory() && !(row->inventory()->rowID && attached.contains(*row->inventory()->rowID)))
                units << *row->inventory();
        setInventoryItems(units);
    });
    // Started only after the callback is in place. True tells the caller that a read was begun,
    // not that any unit was found.
    m_availableQuery.start();
    return true;
}

std::optional<QString> BillingChargeInventoryCheckerPanelController::chargeDetailString() const
{
    if (!m_charge)
        return std::nullopt;
    const std::optional<QString> name = m_charge->productName();
    const qint64 units = m_charge->units();
    if (!name || units == 0)
        return std::nullopt;
    return *name + QLatin1Char('\n') + text("units") + QLatin1String(": ") + QString::number(units);
}

std::optional<QString> BillingChargeInventoryCheckerPanelController::inventoryAdjustmentString() const
{
    if (!m_charge)
        return std::nullopt;
    // Signed on purpose of the third line below: 3 billed with 1 attached gives 2 and asks for
    // units to be added, 3 with 4 gives -1 and asks for removal, 3 with 3 gives 0 and reports the
    // number as fine.
    const qint64 required = m_charge->units() - m_charge->currentInventory().size();
    const qsizetype available = m_inventoryItems.size();
    QStringList lines;
    lines << (required == 1 ? text("singleInventoryRequirementChargeAlert")
                            : text("inventoryRequirementChargeAlert")
                                  .replace(QLatin1String("%@"), QString::number(required)));
    lines << (available == 1 ? text("inventoryHasOneAvailableItemAlert")
                             : text("inventoryHasAvailableItemsAlert")
                                   .replace(QLatin1String("%@"), QString::number(available)));
    lines << (required < 0   ? text("scanItemsToRemoveThemFromTheEntryLabel")
              : required > 0 ? text("scanItemsToAddThemToTheEntryLabel")
                             : text("numberOfInventoryItemsIsFine"));
    return lines.join(QLatin1Char('\n'));
}

bool BillingChargeInventoryCheckerPanelController::canAccept() const
{
    if (!m_charge)
        return false;
    // With 3 billed: 4 attached is refused whatever the offer, 3 is accepted, and 2 is accepted
    // only while the offer is empty.
    const qint64 units = m_charge->units();
    const qint64 attached = m_charge->currentInventory().size();
    if (attached > units)
        return false;
    return m_inventoryItems.isEmpty() || attached == units;
}

bool BillingChargeInventoryCheckerPanelController::addInventoryToDataObject(const CorvanInventory &inventory)
{
    // The row decides first, so a refusal leaves the offer untouched and sends no signal.
    if (!m_charge || !m_charge->addInventory(inventory))
        return false;
    // A unit that was never on offer is still attached; the loop then finds nothing to take out.
    // It stops at the first match, since removing an entry shifts those after it.
    for (qsizetype i = 0; i < m_inventoryItems.size(); ++i)
        if (m_inventoryItems[i].rowID == inventory.rowID) {
            m_inventoryItems.removeAt(i);
            break;
        }
    chargeDidChange();
    return true;
}

bool BillingChargeInventoryCheckerPanelController::removeInventoryFromDataObject(
    const CorvanInventory &inventory)
{
    // The row finds its unit by row ID, so a unit without one is turned down before the row is
    // asked.
    if (!m_charge || !inventory.rowID || !m_charge->removeInventoryWithRowID(*inventory.rowID))
        return false;
    // Appended at the end as the caller passed it, not put back at its former place in the offer.
    m_inventoryItems.append(inventory);
    chargeDidChange();
    return true;
}

void BillingChargeInventoryCheckerPanelController::refreshTexts()
{
    // The detail label stands for all the widgets used below, which loadWindow creates before its
    // own call here. Until then changes only reach the members, and that call shows them.
    if (!m_detailLabel)
        return;
    m_detailLabel->setText(chargeDetailString().value_or(QString()));
    m_adjustmentLabel->setText(inventoryAdjustmentString().value_or(QString()));
    m_available->setCurrentCorvanInventory(m_inventoryItems);
    m_attached->setCurrentCorvanInventory(m_charge ? m_charge->currentInventory() : QList<CorvanInventory>());
}

void BillingChargeInventoryCheckerPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("billingInventoryCheckerTitle"));
    // The titles and buttons get their words only here, as loadWindow creates them blank; this one
    // check covers all four because they are made together.
    if (m_availableTitle) {
        m_availableTitle->setText(text("availableLabel"));
        m_attachedTitle->setText(text("units"));
        m_addButton->setText(text("add"));
        m_removeButton->setText(text("removeLabel"));
    }
    refreshTexts();
}
