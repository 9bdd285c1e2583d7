// Price-list items priced with the office's taxes, and packages whose
// totals count every item for its units, against the real server.

#include "QueriesTest.h"

#include "access/CorvanPriceListItemResult.h"
#include "access/CorvanPriceListPackageItemResult.h"
#include "results/CorvanAvailablePriceListItemCountResult.h"
#include "results/CorvanPriceListItemCountResult.h"
#include "results/CorvanPriceListItemSummariesAssociatedResult.h"
#include "results/CorvanPriceListItemTableViewDataResult.h"
#include "results/CorvanPriceListItemWithPriceListIDProductIDResult.h"
#include "results/CorvanPriceListPackageSummaryResult.h"
#include "results/CorvanSummarizedPriceListPackageDataResult.h"
#include "results/CorvanSummarizedPriceListPackageItemDataResult.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Loads one small price list with two taxes and two packages, then checks the amounts the server
// computes from it at three levels: single item, package item and whole package. The expected
// values build on each other, so the total charge of an item returns multiplied by units in its
// package row and summed in the package total. The data is inserted once for the suite and the
// tests only read it, so they can run in any order; a test that wrote rows would disturb the
// counts of the others.
class PriceListQueriesTest : public QueriesTest
{
protected:
    // A static method hides the one in the base class, so the base setup has to be called
    // explicitly, and before the inserts. The row IDs are fixed, overriding the generated ones,
    // because the tests name them directly. Item 23, on list 2, prices Brace a second time, which
    // lets the tests tell a filter by list from a filter by product.
    static void SetUpTestSuite()
    {
        QueriesTest::SetUpTestSuite();
        // Taxes of 5 % and 9.975 %. Items on list 1 ("Main"):
        //   20 Brace     10.00, both taxes      1.00 (0.50 + 0.9975)
        //   21 Gauze      0.10, tax 1 only      0.005 -> 0.01
        //   22 Visit     45.00, no tax
        // Package 30 ("Kit", group 40) holds 3 x item 20 and 1 x item 21;
        // package 31 holds nothing.
        exec("INSERT INTO float_default (name, default_value) VALUES ('tax1Rate', 5), ('tax2Rate', 9.975);"
             "INSERT INTO string_default (name, default_value) VALUES ('tax1Name', 'GST');"
             "INSERT INTO product (row_id, name, code) OVERRIDING SYSTEM VALUE VALUES"
             " (1, 'Brace', 'BR'), (2, 'Gauze', 'GZ'), (3, 'Visit', 'VI');"
             "INSERT INTO price_list (row_id, name) OVERRIDING SYSTEM VALUE VALUES (1, 'Main'), (2, 'Other');"
             "INSERT INTO price_list_item (row_id, price_list_id, product_id, unit_charge, tax1_status, "
             "tax2_status)"
             " OVERRIDING SYSTEM VALUE VALUES (20, 1, 1, 10.00, 1, 1), (21, 1, 2, 0.10, 1, 0),"
             " (22, 1, 3, 45.00, 0, 0), (23, 2, 1, 12.00, 0, 0);"
             "INSERT INTO price_list_package_group (row_id, name) OVERRIDING SYSTEM VALUE VALUES (40, "
             "'Ortho');"
             "INSERT INTO price_list_package (row_id, name, price_list_package_group_id) OVERRIDING SYSTEM "
             "VALUE"
             " VALUES (30, 'Kit', 40), (31, 'Empty', NULL);"
             "INSERT INTO price_list_package_item (row_id, price_list_package_id, price_list_item_id, units)"
             " OVERRIDING SYSTEM VALUE VALUES (35, 30, 20, 3), (36, 30, 21, 1);");
    }
};

TEST_F(PriceListQueriesTest, itemsCarryTheOfficeTaxesRoundedToTheCent)
{
    // A map by row ID makes the comparison independent of the order in which the query returns the
    // items.
    QMap<qint32, std::shared_ptr<CorvanPriceListItemTableViewDataResult>> items;
    for (const auto &item :
         rows<CorvanPriceListItemTableViewDataResult>(queries().priceListItemTableViewDataWithPriceListID(1)))
        items.insert(item->priceListItem.rowID.value_or(-1), item);
    // Item 23 must be absent, as it belongs to list 2. The test stops on a mismatch because the
    // loop below dereferences the entry for each expected ID.
    ASSERT_EQ(items.keys(), (QList<qint32> {20, 21, 22}));

    struct Expected
    {
        qint32 rowID;
        Decimal tax1, tax2, totalCharge;
    };
    // Each tax is taken on the bare charge and rounded by itself. For item 20, 9.975 % of 10.00 is
    // 0.9975, so 1.00; taken on 10.50, with the first tax included, it would come to 1.05. The
    // total then adds the rounded parts: 10.00 + 0.50 + 1.00 = 11.50.
    for (const Expected &e : {Expected {20, dec("0.50"), dec("1.00"), dec("11.50")},
                              Expected {21, dec("0.01"), dec("0.00"), dec("0.11")}, // half a cent rounds up
                              Expected {22, dec("0.00"), dec("0.00"), dec("45.00")}}) {
        SCOPED_TRACE(e.rowID);
        const CorvanPriceListItemTableViewDataResult &item = *items.value(e.rowID);
        EXPECT_EQ(item.tax1, e.tax1);
        EXPECT_EQ(item.tax2, e.tax2);
        EXPECT_EQ(item.totalCharge, e.totalCharge);
        EXPECT_EQ(item.priceListItemRowID, e.rowID);
        EXPECT_EQ(item.tax1Name, QStringLiteral("GST"));
        // The setup stores a name for the first tax only, so the second one shows the text "Tax2".
        EXPECT_EQ(item.tax2Name, QStringLiteral("Tax2"));
        EXPECT_EQ(item.tax1Rate, dec("5"));
        EXPECT_EQ(item.priceList.name, QStringLiteral("Main"));
    }
    EXPECT_EQ(items[20]->product.name, QStringLiteral("Brace"));

    // The whole list is ordered by product; one item by its row ID.
    const auto all = rows<CorvanPriceListItemTableViewDataResult>(queries().priceListItemTableViewData());
    // Items from both lists: 20, 21 and 22 from list 1 and 23 from list 2.
    ASSERT_EQ(all.size(), 4);
    // Neighbours may be equal, since items 20 and 23 share product 1. By row ID the products would
    // run 1, 2, 3, 1 and the last pair would fail.
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_LE(*all[i - 1]->priceListItem.productID, *all[i]->priceListItem.productID);
    // Brace is priced on both lists, as items 20 and 23.
    EXPECT_EQ(
        rows<CorvanPriceListItemTableViewDataResult>(queries().priceListItemTableViewDataWithProductID(1))
            .size(),
        2);

    // The list comes first and the product second. With the two swapped, the query would find
    // Gauze on "Main" instead of Brace on "Other".
    const auto named =
        rows<CorvanPriceListItemWithPriceListIDProductIDResult>(queries().priceListItemWithPriceListID(2, 1));
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named[0]->priceListName, QStringLiteral("Other"));
    EXPECT_EQ(named[0]->productName, QStringLiteral("Brace"));
}

TEST_F(PriceListQueriesTest, packageTotalsCountEveryItemForItsUnits)
{
    // 3 x (10.00 + 0.50 + 1.00) + 1 x (0.10 + 0.01): the charge, tax and
    // grand totals all count units, so they add up.
    QMap<qint32, std::shared_ptr<CorvanSummarizedPriceListPackageDataResult>> packages;
    for (const auto &p :
         rows<CorvanSummarizedPriceListPackageDataResult>(queries().summarizedPriceListPackageData()))
        packages.insert(p->priceListPackage.rowID.value_or(-1), p);
    // The package without items must be listed too, so the query can't drop packages that have
    // nothing to sum.
    ASSERT_EQ(packages.keys(), (QList<qint32> {30, 31}));
    const CorvanSummarizedPriceListPackageDataResult &kit = *packages[30];
    EXPECT_EQ(kit.unitChargeTotal, dec("30.10"));
    // 3 x 0.50 + 1 x 0.01 = 1.51.
    EXPECT_EQ(kit.tax1Total, dec("1.51"));
    // The tax is rounded per item before the units multiply it: 3 x 1.00 = 3.00. Multiplying first
    // would give 3 x 0.9975 = 2.9925, so 2.99, and the grand total would no longer match the item
    // rows.
    EXPECT_EQ(kit.tax2Total, dec("3.00"));
    EXPECT_EQ(kit.grandTotal, dec("34.61"));
    EXPECT_EQ(*kit.unitChargeTotal + *kit.tax1Total + *kit.tax2Total, *kit.grandTotal);
    EXPECT_EQ(kit.priceListPackageRowID, 30);
    EXPECT_EQ(kit.priceListPackageGroup.name, QStringLiteral("Ortho"));

    // A package without items has null totals.
    EXPECT_EQ(packages[31]->grandTotal, std::nullopt);
    // Null, not zero: a caller that adds these totals up has to handle the missing value.
    EXPECT_EQ(packages[31]->unitChargeTotal, std::nullopt);

    // The queries for a single package have to agree with the list of all packages on the same
    // amounts.
    const auto one = rows<CorvanSummarizedPriceListPackageDataResult>(
        queries().summarizedPriceListPackageDataWithRowID(30));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0]->grandTotal, dec("34.61"));
    const auto summary =
        rows<CorvanPriceListPackageSummaryResult>(queries().priceListPackageSummaryWithRowID(30));
    ASSERT_EQ(summary.size(), 1);
    EXPECT_EQ(summary[0]->tax1Total, dec("1.51"));

    // Each package item: its priced item, units x total charge, its package.
    QMap<qint32, std::shared_ptr<CorvanSummarizedPriceListPackageItemDataResult>> items;
    for (const auto &i : rows<CorvanSummarizedPriceListPackageItemDataResult>(
             queries().summarizedPriceListPackageItemDataWithPriceListPackageID(30)))
        items.insert(i->priceListPackageItem.rowID.value_or(-1), i);
    ASSERT_EQ(items.keys(), (QList<qint32> {35, 36}));
    // 3 x 11.50 = 34.50; with the 0.11 of the other package item this gives the 34.61 of the whole
    // package.
    EXPECT_EQ(items[35]->grandTotal, dec("34.50"));
    EXPECT_EQ(items[35]->totalCharge, dec("11.50"));
    EXPECT_EQ(items[35]->priceListPackage.name, QStringLiteral("Kit"));
    EXPECT_EQ(items[35]->product.name, QStringLiteral("Brace"));
    EXPECT_EQ(items[35]->priceListItemRowID, 20);
    EXPECT_EQ(items[36]->grandTotal, dec("0.11"));
    // Looked up from the other side: item 21 is part of one package item only, row 36.
    EXPECT_EQ(rows<CorvanSummarizedPriceListPackageItemDataResult>(
                  queries().summarizedPriceListPackageItemDataWithPriceListItemID(21))
                  .size(),
              1);

    const auto associated = rows<CorvanPriceListItemSummariesAssociatedResult>(
        queries().priceListItemSummariesAssociatedWithPriceListPackageID(30));
    ASSERT_EQ(associated.size(), 2);
    // Item 20 is in the package three times and item 21 once; the units belong to the package
    // item, not to the priced item.
    for (const auto &a : associated)
        EXPECT_EQ(a->priceListPackageItem.units, a->priceListItem.rowID == 20 ? 3 : 1);
}

TEST_F(PriceListQueriesTest, countsAndRowsFindWhatTheyAreAskedFor)
{
    // Counts the items that price product 1 on list 1, apart from the given row. No item has ID 0,
    // so item 20 is counted; item 23 prices the same product but on another list.
    EXPECT_EQ(rows<CorvanPriceListItemCountResult>(queries().priceListItemCountWithNotRowID(0, 1, 1))
                  .value(0)
                  ->productCount,
              1);
    // With item 20 itself left out, nothing else on that list prices the product. This is what an
    // edit of an existing item needs, so that it isn't taken for its own duplicate.
    EXPECT_EQ(rows<CorvanPriceListItemCountResult>(queries().priceListItemCountWithNotRowID(20, 1, 1))
                  .value(0)
                  ->productCount,
              0);
    EXPECT_EQ(rows<CorvanAvailablePriceListItemCountResult>(queries().availablePriceListItemCount())
                  .value(0)
                  ->available,
              4);
    // Products 1 and 3 are items 20 and 22 on this list. Product 9 doesn't exist and is passed
    // over without an error.
    EXPECT_EQ(rows<CorvanPriceListItemResult>(
                  queries().priceListItemRowsWithPriceListID(1, QStringLiteral("{1,3,9}")))
                  .size(),
              2);
    // Item 22 is in no package, so only package items 35 and 36 are found.
    EXPECT_EQ(rows<CorvanPriceListPackageItemResult>(
                  queries().priceListPackageItemRowsWithPriceListItemIDs(QStringLiteral("{20,21,22}"), 30))
                  .size(),
              2);
}

} // namespace
