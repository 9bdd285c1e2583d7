#pragma once

#include "database/QDTypedQuery.h"
#include "records/CorvanInventory.h"
#include "ui/KRWindowController.h"

#include <QList>
#include <QString>

#include <optional>

class CorvanInventoryResult;
class InventoryCheckedCharge;
class InventoryListTableViewController;
class QLabel;
class QPushButton;

// The window that matches one unsaved charge row to units of stock: it says
// how many units the charge still needs (or holds too many), how many units
// on hand it offers, and moves units between its list of units on hand and
// the row. It may be accepted once the row holds as many units as it bills,
// or when no unit on hand is left to attach. The charge entry owns the row
// and tells the window when the row's units change (chargeDidChange).
class BillingChargeInventoryCheckerPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit BillingChargeInventoryCheckerPanelController(QObject *parent = nullptr);
    ~BillingChargeInventoryCheckerPanelController() override;

    // No row, no units on hand. Also run after every close.
    void resetPanel() override;

    // The row under check (the caller keeps it alive while the window shows
    // it); none clears it.
    InventoryCheckedCharge *chargeDataObject() const { return m_charge; }
    void setChargeDataObject(InventoryCheckedCharge *charge);
    // The row's units or attached units changed outside the window.
    void chargeDidChange();

    // The units on hand the window offers, not attached to the row.
    const QList<CorvanInventory> &inventoryItems() const { return m_inventoryItems; }
    void setInventoryItems(const QList<CorvanInventory> &items);
    // Offers the product's units on hand but those attached to the row,
    // following the database: the offer arrives when the read answers and
    // changes when units are entered or sold elsewhere. False (and the offer
    // unchanged) without a connection.
    bool loadAvailableInventoryForProductID(qint32 productID);

    // The product's name and "Units: n" on two lines; none without a row,
    // without a product name or with no units.
    std::optional<QString> chargeDetailString() const;
    // What is required, what is on hand and what to do, on three lines;
    // none without a row.
    std::optional<QString> inventoryAdjustmentString() const;
    // A row that holds no more units than it bills, and holds as many or
    // has none on hand left to take.
    bool canAccept() const override;

    // Moves a unit from the offer onto the row; false (nothing changes)
    // when the row refused it.
    bool addInventoryToDataObject(const CorvanInventory &inventory);
    // Moves the row's units with the unit's row ID back into the offer;
    // false when the row held none.
    bool removeInventoryFromDataObject(const CorvanInventory &inventory);

    InventoryListTableViewController *availableInventoryList() const { return m_available; }
    InventoryListTableViewController *attachedInventoryList() const { return m_attached; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *removeButton() const { return m_removeButton; }
    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void inventoryItemsChanged();

protected:
    void loadWindow() override;

private:
    void refreshTexts();

    InventoryCheckedCharge *m_charge = nullptr;
    QList<CorvanInventory> m_inventoryItems;
    QDTypedQuery<CorvanInventoryResult> m_availableQuery;
    InventoryListTableViewController *m_available = nullptr;
    InventoryListTableViewController *m_attached = nullptr;
    QLabel *m_detailLabel = nullptr;
    QLabel *m_adjustmentLabel = nullptr;
    QLabel *m_availableTitle = nullptr;
    QLabel *m_attachedTitle = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_removeButton = nullptr;
};
