// The inventory check of one charge row: its texts and when it may be
// accepted, as a table over units billed, attached and on hand; moving
// units both ways; the units on hand it offers come from the server.

#include "CatalogueServerTest.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "catalogue/BillingChargeInventoryCheckerPanelController.h"
#include "catalogue/InventoryCheckedCharge.h"
#include "catalogue/InventoryListTableViewController.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"

#include <QPushButton>

#include <algorithm>

namespace {

using CorvanTest::waitFor;

// A charge row as small as the check needs: it takes units of its own
// product once each.
class TestCharge : public InventoryCheckedCharge
{
public:
    qint64 units() const override { return billed; }
    std::optional<QString> productName() const override { return name; }
    QList<CorvanInventory> currentInventory() const override { return attached; }
    bool addInventory(const CorvanInventory &inventory) override
    {
        // The product is compared before the duplicates, and the list changes only after both
        // checks pass. A refused unit therefore leaves the row exactly as it was.
        if (inventory.productID != productID)
            return false;
        for (const CorvanInventory &unit : attached)
            if (unit.rowID == inventory.rowID)
                return false;
        attached << inventory;
        return true;
    }
    bool removeInventoryWithRowID(qint32 rowID) override
    {
        // removeIf returns how many units it took out, so a row ID that is not attached gives 0
        // and the answer is false.
        return attached.removeIf([rowID](const CorvanInventory &unit) { return unit.rowID == rowID; }) > 0;
    }

    // The fields are public so that a test can set up and read the row directly. The default
    // product 7 is also the default of unit(), so a plain unit(n) fits a fresh row.
    qint64 billed = 0;
    std::optional<QString> name = QStringLiteral("Gauze");
    std::optional<qint32> productID = 7;
    QList<CorvanInventory> attached;
};

// Sets just the two fields that TestCharge compares. Passing another product, as in unit(9, 8),
// makes a unit that a default row refuses.
CorvanInventory unit(qint32 rowID, qint32 productID = 7)
{
    CorvanInventory record;
    record.rowID = rowID;
    record.productID = productID;
    return record;
}

// Row IDs run upwards from first: units(100, 3) gives 100, 101 and 102. A count of 0 gives an
// empty list.
QList<CorvanInventory> units(qint32 first, int count)
{
    QList<CorvanInventory> list;
    for (int i = 0; i < count; ++i)
        list << unit(first + i);
    return list;
}

class InventoryCheckTest : public CatalogueServerTest
{
protected:
    void TearDown() override
    {
        // The panel is destroyed while the base fixture is still set up. Left to the member's own
        // destructor, it would go only after the base TearDown had run.
        panel.reset();
        CatalogueServerTest::TearDown();
    }
    BillingChargeInventoryCheckerPanelController *makePanel()
    {
        // The fixture owns the panel and the caller borrows the pointer. It is valid until the
        // next makePanel() or TearDown().
        panel.reset(create<BillingChargeInventoryCheckerPanelController>());
        panel->window();
        follow(panel.get());
        return panel.get();
    }
    std::unique_ptr<BillingChargeInventoryCheckerPanelController> panel;
};

// Runs each case through one shared panel, with the offer set by hand, so no server answer is
// involved in the expected texts.
TEST_F(InventoryCheckTest, TextsAndAcceptanceFollowUnitsBilledAttachedAndOnHand)
{
    const QString add = "Scan more items to add them to the entry";
    const QString remove = "Scan items again to remove them from the entry";
    const QString fine = "The number of inventory items is fine";
    const struct
    {
        // The required number is billed minus attached, so 3 billed and 1 attached require 2. Its
        // sign picks the instruction: above zero asks for more scans, zero is fine, below zero
        // asks for removal. Acceptance needs a difference of zero, or a positive one with nothing
        // on hand: {2, 0, 0} is accepted although its text still asks for more, while {2, 1, 1} is
        // not. Only exactly 1 takes the singular "item"; 0 and -1 take the plural.
        qint64 billed;
        int attached, onHand;
        QString requirement, availability, instruction;
        bool canAccept;
    } cases[] = {
        {3, 1, 2, "The current entry requires 2 inventory items.", "The inventory has 2 available items", add,
         false},
        {3, 3, 0, "The current entry requires 0 inventory items.", "The inventory has 0 available items",
         fine, true},
        {2, 1, 1, "The current entry requires 1 inventory item.", "The inventory has 1 available item", add,
         false},
        // Too many attached: never accepted, whatever is on hand.
        {1, 2, 0, "The current entry requires -1 inventory items.", "The inventory has 0 available items",
         remove, false},
        {1, 2, 3, "The current entry requires -1 inventory items.", "The inventory has 3 available items",
         remove, false},
        // Nothing left on hand to attach.
        {2, 0, 0, "The current entry requires 2 inventory items.", "The inventory has 0 available items", add,
         true},
        {0, 0, 4, "The current entry requires 0 inventory items.", "The inventory has 4 available items",
         fine, true},
    };
    BillingChargeInventoryCheckerPanelController *check = makePanel();
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 billed, %2 attached, %3 on hand")
                         .arg(c.billed)
                         .arg(c.attached)
                         .arg(c.onHand)
                         .toStdString());
        TestCharge charge;
        charge.billed = c.billed;
        // Attached units count from 100 and offered ones from 200, so no unit is in both lists at
        // once.
        charge.attached = units(100, c.attached);
        check->setChargeDataObject(&charge);
        check->setInventoryItems(units(200, c.onHand));
        EXPECT_EQ(check->inventoryAdjustmentString(),
                  QStringList({c.requirement, c.availability, c.instruction}).join('\n'));
        EXPECT_EQ(check->canAccept(), c.canAccept);
        EXPECT_EQ(check->acceptButton()->isEnabled(), c.canAccept);
        // A row that bills 0 units has no detail text even though it has a name, as the last case
        // shows.
        EXPECT_EQ(check->chargeDetailString(),
                  c.billed ? std::optional(QStringLiteral("Gauze\nUnits: %1").arg(c.billed)) : std::nullopt);
        // The panel works on the row through a pointer, and the row is a local of this loop. It
        // must be let go before the iteration ends and the row is destroyed.
        check->resetPanel();
    }
    // Without a row: no texts, no acceptance.
    EXPECT_EQ(check->chargeDetailString(), std::nullopt);
    EXPECT_EQ(check->inventoryAdjustmentString(), std::nullopt);
    EXPECT_FALSE(check->canAccept());
    TestCharge unnamed;
    // Two units are billed so that the absent name alone accounts for the absent text; with 0
    // units it would be absent anyway.
    unnamed.billed = 2;
    unnamed.name.reset();
    check->setChargeDataObject(&unnamed);
    EXPECT_EQ(check->chargeDetailString(), std::nullopt);
    check->resetPanel();
}

// Drives the panel's two move methods, which ask the row first and change the offer only if the
// row agrees. The row's own list and the panel's offer are checked side by side after the moves.
TEST_F(InventoryCheckTest, UnitsMoveBetweenTheOfferAndTheRowOnlyWhenTheRowTakesThem)
{
    BillingChargeInventoryCheckerPanelController *check = makePanel();
    TestCharge charge;
    // Three billed and one attached leave two to add, which units 2 and 3 of the offer can fill.
    charge.billed = 3;
    charge.attached = {unit(1)};
    check->setChargeDataObject(&charge);
    check->setInventoryItems({unit(2), unit(3), unit(9, 8)});

    // Already attached, or of another product: refused, nothing moves.
    EXPECT_FALSE(check->addInventoryToDataObject(unit(1)));
    // Unit 9 is in the offer, but its product 8 does not match the row's 7. The refusal must leave
    // it in the offer, hence still 3 items there.
    EXPECT_FALSE(check->addInventoryToDataObject(unit(9, 8)));
    EXPECT_EQ(check->inventoryItems().size(), 3);
    EXPECT_EQ(charge.attached.size(), 1);

    EXPECT_TRUE(check->addInventoryToDataObject(unit(2)));
    EXPECT_TRUE(check->addInventoryToDataObject(unit(3)));
    EXPECT_EQ(charge.attached.size(), 3);
    // This has to stop the test on failure, because first() on the next line needs a list that is
    // not empty.
    ASSERT_EQ(check->inventoryItems().size(), 1);
    EXPECT_EQ(check->inventoryItems().first().rowID, 9);
    // The row now holds 3 of 3 units. Unit 9 still being on offer does not stand in the way.
    EXPECT_TRUE(check->canAccept());

    // Back into the offer; a unit the row does not hold is refused.
    EXPECT_TRUE(check->removeInventoryFromDataObject(unit(1)));
    EXPECT_FALSE(check->removeInventoryFromDataObject(unit(1)));
    // The offer is now units 9 and 1. Unit 1 was attached from the start and had never been on
    // offer, yet it goes there once removed.
    EXPECT_EQ(check->inventoryItems().size(), 2);
    EXPECT_EQ(charge.attached.size(), 2);
    // Two of 3 units are attached and the offer is not empty, so the row falls short again.
    EXPECT_FALSE(check->canAccept());
    check->resetPanel();
}

// Uses real rows on the server to show which units are left out of the offer, then attaches one
// through the window's own list and button.
TEST_F(InventoryCheckTest, TheOfferIsTheProductsUnitsOnHandButThoseTheRowHolds)
{
    ASSERT_TRUE(
        database().exec("DELETE FROM inventory; DELETE FROM patient_transaction; DELETE FROM product"));
    const qint32 product =
        qint32(insert("INSERT INTO product (name, type) VALUES ('Gauze', 1) RETURNING row_id"));
    const qint32 other =
        qint32(insert("INSERT INTO product (name, type) VALUES ('Brace', 1) RETURNING row_id"));
    // The sale's row ID is needed before the units are inserted, because one unit is marked as
    // sold by pointing at it.
    const qint64 sale = insert(QStringLiteral("INSERT INTO patient_transaction (product_id, amount, units) "
                                              "VALUES (%1, 4, 1) RETURNING row_id")
                                   .arg(product));
    // Four units of the product, one of them sold; one of another product.
    QList<qint32> ids;
    // Each text fills two columns, the product and the sale. By index, 0 to 2 are unsold, 3 is
    // sold and 4 belongs to the other product.
    for (const QString &values :
         {QStringLiteral("%1, NULL").arg(product), QStringLiteral("%1, NULL").arg(product),
          QStringLiteral("%1, NULL").arg(product), QStringLiteral("%1, %2").arg(product).arg(sale),
          QStringLiteral("%1, NULL").arg(other)})
        ids << qint32(
            insert(QStringLiteral("INSERT INTO inventory (product_id, patient_transaction_id, barcode, "
                                  "purchase_price) VALUES (%1, 'G', 1.5) RETURNING row_id")
                       .arg(values)));

    BillingChargeInventoryCheckerPanelController *check = makePanel();
    TestCharge charge;
    charge.billed = 2;
    // The row must carry the product ID the server gave out, since addInventory() compares it with
    // that of each unit.
    charge.productID = product;
    charge.attached = {unit(ids[0], product)};
    check->setChargeDataObject(&charge);
    // Empty lists say so, as every list does.
    EXPECT_EQ(check->availableInventoryList()->tableView()->placeholderText(), QStringLiteral("None Found"));
    EXPECT_EQ(check->attachedInventoryList()->tableView()->placeholderText(), QStringLiteral("None Found"));
    // The read does not hold up the click that opens the window: the offer
    // arrives with the answer.
    ASSERT_TRUE(check->loadAvailableInventoryForProductID(product));
    // Sorted, because the order in which the units arrive is not part of what is tested. The
    // expected lists are therefore written in rising row ID order.
    const auto offered = [&] {
        QList<qint32> rowIDs;
        for (const CorvanInventory &each : check->inventoryItems())
            rowIDs << each.rowID.value_or(0);
        std::sort(rowIDs.begin(), rowIDs.end());
        return rowIDs;
    };
    // Unit 0 is missing because the row holds it, 3 because it is sold and 4 because it is another
    // product.
    CORVAN_TRY_COMPARE(offered(), (QList<qint32> {ids[1], ids[2]}));
    // Sections 0 to 1 are the first two lines; the instruction line is cut off. Two billed less
    // one attached gives the 1.
    EXPECT_EQ(check->inventoryAdjustmentString()->section('\n', 0, 1),
              "The current entry requires 1 inventory item.\nThe inventory has 2 available items");

    // Both lists show their units from the server.
    ASSERT_TRUE(
        waitFor([&] { return check->availableInventoryList()->controllerArrangedObjects().size() == 2; }));
    ASSERT_TRUE(
        waitFor([&] { return check->attachedInventoryList()->controllerArrangedObjects().size() == 1; }));
    // The unit can be selected only once its row is in the list, which is why both lists are
    // waited for first.
    check->availableInventoryList()->selectItemsWithRowIDs({ids[1]}, false);
    // Attaches the selected unit, which brings the row to 2 of 2.
    check->addButton()->click();
    EXPECT_TRUE(check->canAccept());
    // A unit entered elsewhere joins the offer; the one just attached stays
    // on the row.
    const qint32 entered = qint32(insert(QStringLiteral("INSERT INTO inventory (product_id, barcode) VALUES "
                                                        "(%1, 'G') RETURNING row_id")
                                             .arg(product)));
    // No second load is requested here: the offer picks up the new unit by itself. Unit 1 has left
    // it because the row now holds it.
    CORVAN_TRY_COMPARE(offered(), (QList<qint32> {ids[2], entered}));
    EXPECT_TRUE(check->canAccept());
    ASSERT_TRUE(
        waitFor([&] { return check->attachedInventoryList()->controllerArrangedObjects().size() == 2; }));
    check->window()->show();
    Screenshots::saveLightAndDark(check->window(), QStringLiteral("catalogue-inventory-check"));
    check->window()->hide();
    // The charge is a local while the panel lives on until TearDown(), so the panel must let go of
    // it here.
    check->resetPanel();
}

} // namespace
