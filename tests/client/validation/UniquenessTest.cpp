// The rules that count rows on the server: names and codes of diagnoses and
// products (compared ignoring case, accents and surrounding blanks), a
// product once per price list, an item once per package; a stored record is
// never its own duplicate, and a count that cannot be had reads as one.

#include "ScreenTest.h"
#include "ValidationExpectations.h"

#include "records/CorvanDiagnosis.h"
#include "records/CorvanPriceListItem.h"
#include "records/CorvanPriceListPackageItem.h"
#include "records/CorvanProduct.h"

#include <gtest/gtest.h>

namespace {

using namespace ValidationExpectations;

// Rows are written straight through database(), past the client's validation, while the rules
// under test reach the server through source(), so the fixture needs both.
class UniquenessTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        QString error;
        // A fatal failure here keeps the test body from running, so no case is judged without a
        // connection. That matters because a lost connection reads as a duplicate and would make
        // the duplicate cases pass for the wrong reason.
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
    }

    // Takes a single INSERT without a closing semicolon, since the RETURNING clause is appended to
    // it. An empty answer is recorded as a failure but does not stop the test, which then goes on
    // with row ID 0.
    int insert(const QString &sql)
    {
        const QString rowID = database().scalar(sql + QStringLiteral(" RETURNING row_id"));
        EXPECT_FALSE(rowID.isEmpty()) << sql.toStdString();
        return rowID.toInt();
    }
};

TEST_F(UniquenessTest, diagnosesAndProductsHaveUniqueNamesAndCodes)
{
    const int caries = insert("INSERT INTO diagnosis (name, code) VALUES ('Caries', 'K02')");
    // This row has no code, so the blank-code case below meets a stored diagnosis that lacks one
    // too.
    insert("INSERT INTO diagnosis (name) VALUES ('Gingivitis')");
    const int creme = insert("INSERT INTO product (name, code, type) VALUES ('Crème', 'CR-1', 1)");

    // Each case lays its changes over the base values, so empty changes validate Abscess as it
    // stands. The case with a blank name and code K02 breaks two rules and expects the name's
    // message, which pins the order of the checks.
    expectCases<CorvanDiagnosis>(
        {{"name", "Abscess"}},
        {
            {"a new name without a code", {}, {}},
            {"a blank code, as another diagnosis has none", {{"code", "  "}}, {}},
            {"another case", {{"name", "CARIES"}}, duplicate(L::nameLabel)},
            {"a code in another case", {{"code", "k02"}}, duplicate(L::codeLabel)},
            {"a blank name before a taken code", {{"name", " "}, {"code", "K02"}}, invalid(L::nameLabel)},
            {"the stored one under its own name and code",
             {{"rowID", caries}, {"name", "Caries"}, {"code", "K02"}},
             {}},
        });
    // "  CREME " and the stored "Crème" both come down to "creme", so they collide. Types 0, 3 and
    // null are refused while 1 and the base value 2 pass, which marks both ends of the range.
    expectCases<CorvanProduct>(
        {{"name", "Crown"}, {"type", 2}},
        {
            {"a new name", {}, {}},
            {"without accent, in capitals, with blanks around",
             {{"name", "  CREME "}},
             duplicate(L::nameLabel)},
            {"a taken code with blanks around", {{"code", " cr-1 "}}, duplicate(L::codeLabel)},
            {"an empty code", {{"code", ""}}, {}},
            {"type 0", {{"type", 0}}, invalid(L::productTypeLabel)},
            {"type 3", {{"type", 3}}, invalid(L::productTypeLabel)},
            {"no type", {{"type", null}}, invalid(L::productTypeLabel)},
            {"type 1", {{"type", 1}}, {}},
            {"the stored one under its own name and code",
             {{"rowID", creme}, {"name", "Crème"}, {"code", "CR-1"}},
             {}},
        });
}

TEST_F(UniquenessTest, aProductOncePerPriceListAndAnItemOncePerPackage)
{
    const int product = insert("INSERT INTO product (name, type) VALUES ('Sealant', 2)");
    const int office = insert("INSERT INTO price_list (name) VALUES ('Office')");
    const int seniors = insert("INSERT INTO price_list (name) VALUES ('Seniors')");
    const int item =
        insert(QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id) VALUES (%1, %2)")
                   .arg(office)
                   .arg(product));
    // The same product under a second price list gives another item ID, which the package cases
    // use as an item the package does not hold.
    const int otherItem =
        insert(QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id) VALUES (%1, %2)")
                   .arg(seniors)
                   .arg(product));
    const int package = insert("INSERT INTO price_list_package (name) VALUES ('Cleaning')");
    const int entry = insert(
        QStringLiteral("INSERT INTO price_list_package_item (price_list_item_id, price_list_package_id) "
                       "VALUES (%1, %2)")
            .arg(item)
            .arg(package));

    // The Staff list is inserted while the case table is being built, before the first case runs.
    // It holds no items, so its pair with the product is new.
    expectCases<CorvanPriceListItem>(
        {{"priceListID", office}, {"productID", product}},
        {
            {"a product the price list holds", {}, duplicate(L::productLabel)},
            {"the stored item, without a unit charge", {{"rowID", item}, {"unitCharge", null}}, {}},
            {"the same product in another price list",
             {{"priceListID", insert("INSERT INTO price_list (name) VALUES ('Staff')")}},
             {}},
        });
    // The base pair is the stored entry itself, so only the entry's own rowID lets it pass. A null
    // package must give the invalid message and not the one for an item already held.
    expectCases<CorvanPriceListPackageItem>(
        {{"priceListItemID", item}, {"priceListPackageID", package}},
        {
            {"an item the package holds", {}, text(L::thisItemIsAlreadyInThisPriceListPackage)},
            {"the stored entry", {{"rowID", entry}}, {}},
            {"another item", {{"priceListItemID", otherItem}}, {}},
            {"no package: counted as none, then refused",
             {{"priceListPackageID", null}},
             invalid(L::priceListPackageLabel)},
        });
}

TEST_F(UniquenessTest, aCountThatCannotBeHadReadsAsADuplicate)
{
    // No row bears this name, so a duplicate message can come only from a count that failed.
    const QVariantMap fresh {{"name", "Unheard Of"}, {"type", 1}};
    // The statement fails: its table is away.
    ASSERT_TRUE(database().exec("ALTER TABLE product RENAME TO product_away"));
    expectCases<CorvanProduct>(fresh, {{"a failed count", {}, duplicate(L::nameLabel)}});
    // The table must get its name back before the next case, which passes the same values to show
    // that the missing table alone caused the refusal.
    ASSERT_TRUE(database().exec("ALTER TABLE product_away RENAME TO product"));
    expectCases<CorvanProduct>(fresh, {{"counted again", {}, {}}});

    // The client is not connected.
    source().loseConnection();
    expectCases<CorvanProduct>(fresh, {{"no data layer", {}, duplicate(L::nameLabel)}});
    // The diagnosis table was never renamed, so here the lost connection is the only cause.
    expectCases<CorvanDiagnosis>({{"name", "Unheard Of"}}, {{"no data layer", {}, duplicate(L::nameLabel)}});
}

} // namespace
