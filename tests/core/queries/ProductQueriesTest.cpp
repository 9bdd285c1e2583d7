// Products, their media links and inventory units against the real server:
// which products a price list lacks, one meaning of a unit in stock, the
// localized names of a product and the duplicate checks.

#include "QueriesTest.h"

#include "access/CorvanInventoryResult.h"
#include "access/CorvanProductResult.h"
#include "results/CorvanAllMetablobProductCountResult.h"
#include "results/CorvanAvailableInventoryCountResult.h"
#include "results/CorvanInventoryListTableViewDataResult.h"
#include "results/CorvanInventoryTableViewDataResult.h"
#include "results/CorvanInventoryTableViewOpeningBalanceResult.h"
#include "results/CorvanMetablobProductPickerTableViewDataResult.h"
#include "results/CorvanProductCountResult.h"
#include "results/CorvanProductNotOnPriceListCountResult.h"
#include "results/CorvanSummarizedProductDataResult.h"

#include <QDate>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Reduces query results to sets of row IDs, so the tests compare which rows a query finds and not
// their order; a missing ID enters the set as -1. The caller passes the function that reads the
// ID, because plain records and joined rows keep it in different places. Three products and two
// price lists are loaded once for the suite and shared by the tests. Tests that add inventory,
// charges or media links delete them at their end, since the stock and balance checks count
// whatever is in those tables.
template<class R, class Key> QSet<qint32> keySet(const QList<std::shared_ptr<R>> &rows, Key key)
{
    QSet<qint32> out;
    for (const std::shared_ptr<R> &row : rows)
        out.insert(key(*row).value_or(-1));
    return out;
}

class ProductQueriesTest : public QueriesTest
{
protected:
    // Hides the base setup, which therefore has to be called explicitly before the inserts. The
    // item without a product is there on purpose: its null product is the hard case for queries
    // that look for products a list lacks.
    static void SetUpTestSuite()
    {
        QueriesTest::SetUpTestSuite();
        // Products 1 Brace, 2 Gauze, 3 Crème; list 1 prices Brace and holds
        // an item without product; list 2 is empty.
        exec("INSERT INTO product (row_id, name, code) OVERRIDING SYSTEM VALUE VALUES"
             " (1, 'Brace', 'BR-1'), (2, 'Gauze', 'GZ'), (3, 'Crème', 'CR');"
             "INSERT INTO price_list (row_id, name) OVERRIDING SYSTEM VALUE VALUES (1, 'Main'), (2, 'Empty');"
             "INSERT INTO price_list_item (price_list_id, product_id, unit_charge) VALUES (1, 1, 10.00), (1, "
             "NULL, 1.00);");
    }
};

// In SQL, a NOT IN over values that include a null is never true, so a query written that way
// would find no product missing from list 1. The expected result, products 2 and 3, holds only if
// the null is kept out of the comparison.
TEST_F(ProductQueriesTest, aListLacksTheProductsItDoesNotPriceEvenWithAnItemWithoutProduct)
{
    // For results that wrap a single record; joined rows need a function of their own, as in the
    // summarized query below.
    const auto byRow = [](const auto &r) { return r.record()->rowID; };
    EXPECT_EQ(keySet(rows<CorvanProductResult>(queries().productRowsWithProductNotInPriceList(1)), byRow),
              (QSet<qint32> {2, 3}));
    EXPECT_EQ(keySet(rows<CorvanSummarizedProductDataResult>(
                         queries().summarizedProductDataWithProductNotInPriceList(1)),
                     [](const auto &r) { return r.product.rowID; }),
              (QSet<qint32> {2, 3}));
    // An empty list lacks every product.
    EXPECT_EQ(keySet(rows<CorvanProductResult>(queries().productRowsWithProductNotInPriceList(2)), byRow),
              (QSet<qint32> {1, 2, 3}));
    // Without a list given, a product counts as missing when no list prices it. Brace is on list
    // 1, so Gauze and Crème remain, and the count below must agree.
    EXPECT_EQ(keySet(rows<CorvanProductResult>(queries().productNotOnPriceList()), byRow),
              (QSet<qint32> {2, 3}));
    EXPECT_EQ(
        rows<CorvanProductNotOnPriceListCountResult>(queries().productNotOnPriceListCount()).value(0)->count,
        2);
}

TEST_F(ProductQueriesTest, localizedNamesAreListedInLanguageOrder)
{
    // Inserted out of language order, and with a null Spanish name, which must be skipped instead
    // of leaving a line or turning the whole text null.
    exec("INSERT INTO localized_product_name (product_id, language_code, localized_name) VALUES"
         " (2, 'fr', 'Gaze'), (2, 'de', 'Mull'), (2, 'es', NULL);");
    const auto products = rows<CorvanSummarizedProductDataResult>(queries().summarizedProductData());
    ASSERT_EQ(products.size(), 3);
    // Products without localized names must still be listed, with a null text and not an empty
    // one.
    for (const auto &p : products)
        EXPECT_EQ(p->localizedProductString, p->product.rowID == 2
                                                 ? std::optional(QStringLiteral("de: Mull\r\nfr: Gaze"))
                                                 : std::nullopt);
}

TEST_F(ProductQueriesTest, duplicateCodesAndNamesIgnoreCaseAccentsAndSurroundingSpaces)
{
    struct Case
    {
        qint32 notRowID;
        const char *code;
        const char *name;
        qint64 count;
    };
    // In the first case, " br-1 " matches the code BR-1 and " CREME " the name Crème, and the row
    // ID 0 leaves out no product. In the second, Brace is left out of its own check, so saving it
    // unchanged finds no duplicate. The third shows that the beginning of a code or name isn't a
    // match.
    for (const Case &c :
         {Case {0, " br-1 ", " CREME ", 1}, Case {1, "BR-1", "Brace", 0}, Case {0, "BR", "Brac", 0}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(rows<CorvanProductCountResult>(
                      queries().productCountWithNotRowIDProductCode(c.notRowID, QString::fromUtf8(c.code)))
                      .value(0)
                      ->productCount,
                  c.count);
        EXPECT_EQ(rows<CorvanProductCountResult>(
                      queries().productCountWithNotRowIDProductName(c.notRowID, QString::fromUtf8(c.name)))
                      .value(0)
                      ->productCount,
                  c.count);
    }
    // Looking up a product by its code follows the same loose comparison as the duplicate check.
    EXPECT_EQ(rows<CorvanProductResult>(queries().productWithCode(QStringLiteral(" br-1"))).size(), 1);
}

TEST_F(ProductQueriesTest, aUnitIsInStockUntilAChargeSellsItWhereverStockIsCounted)
{
    // Four units of Gauze: 70 and 71 in stock, 72 sold to Ada for 4.00, 73
    // in stock but carrying a removal date; one unit of Brace (74), sold.
    exec("INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES (5, 'Ada', "
         "'Byron');"
         "INSERT INTO staff (row_id, label) VALUES (5, 'Ada B.');"
         "INSERT INTO supplier (row_id, name_company) OVERRIDING SYSTEM VALUE VALUES (8, 'Medico');"
         "INSERT INTO patient_transaction (row_id, patient_id, doctor_id, product_id, date, amount, units)"
         " OVERRIDING SYSTEM VALUE VALUES (90, 5, 5, 2, '2026-03-02 10:00', 4.00, 1),"
         " (91, 5, NULL, 1, '2026-03-02 10:00', 9.00, 1);"
         "INSERT INTO inventory (row_id, product_id, supplier_id, barcode, purchase_price, "
         "patient_transaction_id,"
         " date_removed) OVERRIDING SYSTEM VALUE VALUES"
         " (70, 2, 8, 'G1', 1.50, NULL, NULL), (71, 2, 8, 'G1', 1.50, NULL, NULL),"
         " (72, 2, 8, 'G1', 1.50, 90, NULL), (73, 2, NULL, 'G2', 1.75, NULL, '2026-03-05'),"
         " (74, 1, NULL, 'B1', 6.00, 91, NULL);");
    const auto byRow = [](const auto &r) { return r.record()->rowID; };
    const auto byUnit = [](const auto &r) { return r.inventory.rowID; };
    // Units 70, 71 and 73. The link to a charge decides, so the removal date of 73 doesn't take it
    // out of stock.
    EXPECT_EQ(
        rows<CorvanAvailableInventoryCountResult>(queries().availableInventoryCount()).value(0)->available,
        3);
    EXPECT_EQ(keySet(rows<CorvanInventoryResult>(queries().availableInventoryWithProductID(2)), byRow),
              (QSet<qint32> {70, 71, 73}));
    // Unit 72 has this barcode as well but is sold, and 73 carries another one.
    EXPECT_EQ(
        keySet(rows<CorvanInventoryResult>(queries().availableInventoryWithBarcode(QStringLiteral("G1"))),
               byRow),
        (QSet<qint32> {70, 71}));
    // All units of the product, sold ones included.
    EXPECT_EQ(keySet(rows<CorvanInventoryResult>(queries().inventoryRowsWithProductID(2)), byRow),
              (QSet<qint32> {70, 71, 72, 73}));

    // The excluding list leaves out every listed unit; an empty list none.
    struct Case
    {
        // Without a value, the query gets a null list. A plain SQL comparison with a null list is
        // neither true nor false and would drop every unit, so the query has to treat this case
        // apart.
        std::optional<QString> list;
        QSet<qint32> expected;
    };
    // The stock of Gauze is 70, 71 and 73; each case takes its list away from that, down to
    // nothing in the third.
    for (const Case &c : {Case {QStringLiteral("{70}"), {71, 73}}, Case {QStringLiteral("{70,71}"), {73}},
                          Case {QStringLiteral("{70,71,73}"), {}}, Case {std::nullopt, {70, 71, 73}}}) {
        SCOPED_TRACE(c.list.value_or(QStringLiteral("NULL")).toStdString());
        EXPECT_EQ(
            keySet(rows<CorvanInventoryResult>(queries().availableInventoryWithExcludingRowIDs(c.list, 2)),
                   byRow),
            c.expected);
    }

    // The view rows bring the sale, its doctor and patient, and the supplier.
    const QDate today = QDate::currentDate();
    // The end date is the first argument and the start date the second. The units were stamped
    // with today's date on insert, so a range of one day finds them all, also the two whose sale
    // is dated differently.
    const auto view =
        rows<CorvanInventoryTableViewDataResult>(queries().inventoryTableViewDataWithEndDate(today, today));
    ASSERT_EQ(keySet(view, byUnit), (QSet<qint32> {70, 71, 72, 73, 74}));
    for (const auto &unit : view) {
        // Only unit 72 has a charge, a doctor, a patient and a supplier, so the joined columns are
        // checked on it alone.
        if (unit->inventory.rowID != 72)
            continue;
        EXPECT_EQ(unit->patientTransaction.amount, dec("4.00"));
        EXPECT_EQ(unit->staff.label, QStringLiteral("Ada B."));
        EXPECT_EQ(unit->person.nameLast, QStringLiteral("Byron"));
        EXPECT_EQ(unit->supplier.nameCompany, QStringLiteral("Medico"));
        EXPECT_EQ(unit->product.name, QStringLiteral("Gauze"));
    }
    // Unit 74 has neither a supplier nor a doctor on its charge and must still be listed, so
    // missing links can't cost a row.
    EXPECT_EQ(keySet(rows<CorvanInventoryListTableViewDataResult>(
                         queries().inventoryListTableViewDataWithInventoryRowIDs(QStringLiteral("{72,74}"))),
                     byUnit),
              (QSet<qint32> {72, 74}));

    // Entered today: nothing before today; before tomorrow, the units on
    // hand (72 and 74 were sold, on an earlier date).
    EXPECT_EQ(rows<CorvanInventoryTableViewOpeningBalanceResult>(
                  queries().inventoryTableViewOpeningBalanceWithDate(today))
                  .value(0)
                  ->openingBalance,
              std::nullopt);
    // 1.50 + 1.50 + 1.75 = 4.75 for units 70, 71 and 73. Before that, with no unit to sum, the
    // balance is null and not zero.
    EXPECT_EQ(rows<CorvanInventoryTableViewOpeningBalanceResult>(
                  queries().inventoryTableViewOpeningBalanceWithDate(today.addDays(1)))
                  .value(0)
                  ->openingBalance,
              dec("4.75"));
    // Units point to the charges that sold them, so they are deleted first. The next test sums the
    // stock of the same product and needs both tables empty.
    exec("DELETE FROM inventory; DELETE FROM patient_transaction;");
}

TEST_F(ProductQueriesTest, eachMonthsClosingBalanceIsTheNextMonthsOpeningBalance)
{
    // Units of Gauze entered and sold from January to April: a unit is on
    // hand from its entry until the date of the charge that sold it. (The
    // server stamps date_created itself; the fill is held off to date the
    // units in the past.)
    exec("ALTER TABLE inventory DISABLE TRIGGER fill_server_columns;"
         "INSERT INTO patient_transaction (row_id, product_id, date, amount, units) OVERRIDING SYSTEM VALUE "
         "VALUES (80, 2, '2026-01-20 09:00', 9, 1), (81, 2, '2026-02-01 00:00', 9, 1),"
         " (82, 2, '2026-03-31 23:59', 9, 1), (83, 2, '2026-04-02 12:00', 9, 1);"
         "INSERT INTO inventory (row_id, product_id, barcode, purchase_price, date_created, "
         "patient_transaction_id) OVERRIDING SYSTEM VALUE VALUES"
         " (60, 2, 'G', 1.00, '2026-01-05 08:00', 80), (61, 2, 'G', 2.00, '2026-01-31 23:59', 81),"
         " (62, 2, 'G', 4.00, '2026-02-10 10:00', 82), (63, 2, 'G', 8.00, '2026-02-28 18:00', NULL),"
         " (64, 2, 'G', 16.00, '2026-03-15 10:00', 83), (65, 2, 'G', 32.00, '2026-04-01 07:00', NULL);"
         "ALTER TABLE inventory ENABLE TRIGGER fill_server_columns;");
    // The balance is null when no unit was on hand, as before January, and is read as 0 here so
    // the months can be added up. The purchase prices are powers of two, so each sum stands for
    // one set of units: 24 can only be 8 + 16, units 63 and 64.
    const auto opening = [](const QDate &date) {
        return rows<CorvanInventoryTableViewOpeningBalanceResult>(
                   queries().inventoryTableViewOpeningBalanceWithDate(date))
            .value(0)
            ->openingBalance.value_or(dec("0"));
    };
    struct Month
    {
        QDate first;
        const char *opening, *entered, *removed;
    };
    // January: 1 + 2 entered, 1 sold on the 20th (60). February: 4 + 8
    // entered, 2 sold on the 1st (61). March: 16 entered, 4 sold on the
    // 31st (62). April: 32 entered, 16 sold on the 2nd (64).
    const Month months[] = {
        {QDate(2026, 1, 1), "0", "3", "1"},
        {QDate(2026, 2, 1), "2", "12", "2"},
        {QDate(2026, 3, 1), "12", "16", "4"},
        {QDate(2026, 4, 1), "24", "32", "16"},
    };
    // The opening balance counts what happened before the first day. Unit 61, sold on 1 February
    // at 00:00, is still in February's opening balance of 2, while unit 62, sold on 31 March at
    // 23:59, is gone from April's.
    for (const Month &month : months) {
        SCOPED_TRACE(month.first.toString(Qt::ISODate).toStdString());
        // One month on and one day back gives the last day for any month length, such as 28
        // February.
        const QDate last = month.first.addMonths(1).addDays(-1);
        EXPECT_EQ(opening(month.first), dec(month.opening));
        Decimal entered = dec("0");
        // The last day counts in full: unit 61, entered on 31 January at 23:59, belongs to
        // January's 1 + 2 = 3.
        for (const auto &unit : rows<CorvanInventoryTableViewDataResult>(
                 queries().inventoryTableViewDataWithEndDate(last, month.first)))
            entered = entered + unit->inventory.purchasePrice.value_or(dec("0"));
        EXPECT_EQ(entered, dec(month.entered));
        // The closing balance is the next day's opening balance.
        EXPECT_EQ(opening(last.addDays(1)), dec(month.opening) + entered - dec(month.removed));
    }
    // After the last sale, the balance is the value of the units on hand.
    EXPECT_EQ(opening(QDate(2026, 5, 1)), dec("40"));
    // The same value by another route: the stock query looks at no dates, only at which units are
    // unsold. These are 63 and 65, worth 8 + 32 = 40.
    Decimal onHand = dec("0");
    for (const auto &unit : rows<CorvanInventoryResult>(queries().availableInventoryWithProductID(2)))
        onHand = onHand + unit->inventory()->purchasePrice.value_or(dec("0"));
    EXPECT_EQ(onHand, dec("40"));
    // Removes units and charges again, units first because they refer to the charges.
    exec("DELETE FROM inventory; DELETE FROM patient_transaction;");
}

TEST_F(ProductQueriesTest, mediaLinksAreCountedPerProduct)
{
    // Brace is linked to item 100 twice and to 101 once, Gauze to 101 once, and Crème to nothing.
    exec("INSERT INTO metablob (row_id) OVERRIDING SYSTEM VALUE VALUES (100), (101);"
         "INSERT INTO metablob_product (metablob_id, product_id) VALUES (100, 1), (100, 1), (101, 1), (101, "
         "2);");
    // Links are counted, not distinct media items, so the repeated link makes 3 for Brace. A
    // product without links shows 0 instead of null.
    for (const auto &p : rows<CorvanAllMetablobProductCountResult>(queries().allMetablobProductCount()))
        EXPECT_EQ(p->count, p->product.rowID == 1 ? 3 : p->product.rowID == 2 ? 1 : 0);
    // The selection concerns item 100 alone, but the usage count covers the links of all media
    // items: Gauze isn't selected here and still counts 1 through item 101.
    for (const auto &p : rows<CorvanMetablobProductPickerTableViewDataResult>(
             queries().metablobProductPickerTableViewDataWithMetablobID(100))) {
        EXPECT_EQ(p->isSelected, p->product.rowID == 1);
        EXPECT_EQ(p->countUsed, p->product.rowID == 1 ? 3 : p->product.rowID == 2 ? 1 : 0);
    }
    // The links refer to the media items and go first.
    exec("DELETE FROM metablob_product; DELETE FROM metablob;");
}

} // namespace
