// The rows of the inventory lists on the server: a unit is in stock exactly
// while no charge is linked to it, the rule the named queries count by; the
// sale's texts, the balances and the fallbacks of a unit's texts.

#include "CatalogueServerTest.h"
#include "access/CorvanQueries.h"
#include "catalogue/InventoryListTableViewController_DataObject.h"
#include "catalogue/InventoryTableViewController_DataObject.h"
#include "database/QDQuery.h"
#include "results/CorvanAvailableInventoryCountResult.h"
#include "uistrings/KRDataToString.h"

#include <QDate>

namespace {

// Each test begins with no products, units or charges. The helpers run the named queries through
// source() and wrap each result in the row class asked for, so a wrong query and a wrong reading
// of its result both show up in the same checks.
class InventoryRowsTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        // Rows that carry another row's id go first: inventory holds both patient_transaction_id
        // and product_id, so it is emptied before those two tables. In the other order a foreign
        // key could refuse the delete. A failed assertion here also keeps the test body from
        // running.
        ASSERT_TRUE(database().exec("DELETE FROM inventory; DELETE FROM patient_transaction; "
                                    "DELETE FROM localized_product_name; DELETE FROM price_list_item; "
                                    "DELETE FROM metablob_product; DELETE FROM product"));
    }

    // Row needs a default constructor and setDataResult(). A failed query is reported with its
    // error text and gives an empty list, so callers check the size before they index.
    template<class Row> QList<std::shared_ptr<Row>> rowsOf(const std::shared_ptr<QDQuery> &query)
    {
        QDError error;
        const std::optional<QDResultList> results = query->executeWithDefaultSessionUsingError(&error);
        // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns a list.
        EXPECT_TRUE(results) << error.toString().toStdString();
        QList<std::shared_ptr<Row>> rows;
        for (const auto &result : results.value_or(QDResultList())) {
            auto row = std::make_shared<Row>();
            row->setDataResult(result);
            rows.append(row);
        }
        return rows;
    }

    // Today is both the first and the last day of the span. The test inserts its units without
    // naming a date and expects to find every one of them here.
    QList<std::shared_ptr<InventoryTableViewController_DataObject>> todaysUnits()
    {
        const QDate today = QDate::currentDate();
        return rowsOf<InventoryTableViewController_DataObject>(
            source().queriesInstance()->inventoryTableViewDataWithEndDate(today, today));
    }

    // Gives -1 when the query fails, does not return exactly one row, or returns no number. No
    // real count can be -1, so a failure is not mistaken for an empty stock.
    qint64 availableCount()
    {
        QDError error;
        const std::optional<QDResultList> results =
            source().queriesInstance()->availableInventoryCount()->executeWithDefaultSessionUsingError(
                &error);
        if (!results || results->size() != 1)
            return -1;
        // The cast is unchecked: it relies on this named query producing this result class.
        return static_cast<const CorvanAvailableInventoryCountResult &>(*results->first())
            .available.value_or(-1);
    }

    // Expected amounts go through the same formatter as the rows, so the checks compare the amount
    // and do not fix a currency sign or number format.
    static QString money(const char *amount)
    {
        return KRDataToString::sharedInstance()
            .moneyStringWithPrefix(QString(), Decimal::fromString(QString::fromLatin1(amount)))
            .string();
    }
};

// The rule is read in three ways that must agree: isInStock() on the rows, the named count query
// and a plain count on the table. Five units start as 3 in stock and 2 sold; linking one more
// leaves 2 in stock.
TEST_F(InventoryRowsTest, AUnitIsInStockWhileNoChargeIsLinkedAsTheQueriesCount)
{
    const qint64 product = insert("INSERT INTO product (name, type) VALUES ('Implant', 1) RETURNING row_id");
    const qint64 supplier = insert(
        "INSERT INTO supplier (name_last, name_first, name_company) VALUES ('Dent', 'Ola', 'Supply Co') "
        "RETURNING row_id");
    const qint64 patient =
        insert("INSERT INTO person (name_last, name_first) VALUES ('Berg', 'Ann') RETURNING row_id");
    const qint64 doctor = insert("INSERT INTO person (name_last) VALUES ('Kim') RETURNING row_id");
    // The staff row takes the row_id of the person above. The charge's doctor_id therefore leads
    // to the label "Dr Kim", the text expected from removedByString().
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO staff (row_id, user_name, label) VALUES (%1, 'kim', 'Dr Kim')")
            .arg(doctor)));
    const qint64 charge =
        insert(QStringLiteral("INSERT INTO patient_transaction (patient_id, doctor_id, amount, "
                              "date) VALUES (%1, %2, 25.00, localtimestamp) RETURNING row_id")
                   .arg(patient)
                   .arg(doctor));
    // Three units in stock (one without a price), two sold by the charge.
    for (const char *values : {"10.00, NULL", "5.50, NULL", "NULL, NULL", "12.00, %3", "12.00, %3"})
        insert(QStringLiteral("INSERT INTO inventory (product_id, supplier_id, purchase_price, "
                              "patient_transaction_id) VALUES (%1, %2, %4) RETURNING row_id")
                   .arg(product)
                   .arg(supplier)
                   .arg(QString::fromLatin1(values).replace(QStringLiteral("%3"), QString::number(charge))));

    QList<std::shared_ptr<InventoryTableViewController_DataObject>> units = todaysUnits();
    // Fatal, because begin() + 2 further down needs at least two units.
    ASSERT_EQ(units.size(), 5);
    // Generic, so that it counts the rows of both row classes used in this test.
    const auto inStock = [](const auto &rows) {
        return std::count_if(rows.begin(), rows.end(), [](const auto &row) { return row->isInStock(); });
    };
    EXPECT_EQ(inStock(units), 3);
    EXPECT_EQ(availableCount(), 3);
    // Read straight from the table, so an error shared by the named query and the row class would
    // still be noticed.
    EXPECT_EQ(database().scalar("SELECT count(*) FROM inventory WHERE patient_transaction_id IS NULL"), "3");

    // What each kind of unit shows.
    for (const auto &unit : units) {
        SCOPED_TRACE(unit->rowID().value_or(0));
        EXPECT_EQ(unit->productNameString(), "Implant");
        EXPECT_EQ(unit->supplierNameString(), "Dent, Ola  (Supply Co)");
        EXPECT_EQ(unit->dateString(), KRDataToString::mediumStyleDateStringForDate(
                                          QDateTime::currentDateTime(), QStringLiteral("en")));
        // A unit in stock has a dash as its transaction number but no value at all for the other
        // sale texts, which is different from an empty string.
        if (unit->isInStock()) {
            EXPECT_EQ(unit->transactionNumberString(), "-");
            EXPECT_FALSE(unit->removedByString());
            EXPECT_FALSE(unit->removedOnString());
            EXPECT_FALSE(unit->patientNameString());
            EXPECT_FALSE(unit->salePriceString());
        } else {
            EXPECT_EQ(unit->transactionNumberString(), QString::number(charge));
            EXPECT_EQ(unit->removedByString(), "Dr Kim");
            EXPECT_EQ(unit->removedOnString(), unit->dateString());
            EXPECT_EQ(unit->patientNameString(), "Berg, Ann");
            // The sale price is the charge's amount and the stock price the unit's own purchase
            // price. The two differ, 25.00 and 12.00, so a mix-up cannot pass.
            EXPECT_EQ(unit->salePriceString(), money("25.00"));
            EXPECT_EQ(unit->stockPriceString(), money("12.00"));
        }
    }

    // The short list of given units reads the same rule.
    QStringList ids;
    for (const auto &unit : units)
        ids << QString::number(*unit->rowID());
    // mid(2) drops the first two of the five ids, and the other three are passed as one braced
    // list such as "{3,4,5}".
    const auto listed = rowsOf<InventoryListTableViewController_DataObject>(
        source().queriesInstance()->inventoryListTableViewDataWithInventoryRowIDs(
            QStringLiteral("{%1}").arg(ids.mid(2).join(QLatin1Char(',')))));
    ASSERT_EQ(listed.size(), 3);
    // The expected number is counted from the same three units, so it holds in whatever order the
    // first query listed them.
    EXPECT_EQ(inStock(listed), std::count_if(units.begin() + 2, units.end(),
                                             [](const auto &row) { return row->isInStock(); }));
    for (const auto &unit : listed)
        EXPECT_EQ(unit->csvFriendlyStringData(),
                  QStringList({*unit->prefixedRowIDString(), QStringLiteral("Implant")}));

    // Another workstation links a unit to the charge: both counts follow.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE inventory SET patient_transaction_id = %1 WHERE row_id = "
                       "(SELECT min(row_id) FROM inventory WHERE patient_transaction_id IS NULL)")
            .arg(charge)));
    // Fetched again, since the rows in hand were built from results read before the update.
    units = todaysUnits();
    EXPECT_EQ(inStock(units), 2);
    EXPECT_EQ(availableCount(), 2);
}

// The balances a unit shows once the inventory screen has given it the
// stock value before it: with an opening balance of 100.00 and units of
// 10.00 and 5.50, the first shows 100.00 and 110.00, the second 110.00 and
// 115.50; a missing value on either side shows no balance.
TEST_F(InventoryRowsTest, BalancesAddThePurchasePriceExactly)
{
    struct Case
    {
        std::optional<QString> previous, price, expected;
    };
    // 0.1 + 0.2 is the case for exactness: in binary floating point the sum is not equal to 0.3.
    // The last two cases lack the price and the previous balance in turn.
    const QList<Case> cases = {
        {QStringLiteral("100.00"), QStringLiteral("10.00"), QStringLiteral("110.00")},
        {QStringLiteral("110.00"), QStringLiteral("5.50"), QStringLiteral("115.50")},
        {QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.3")},
        {QStringLiteral("100.00"), std::nullopt, std::nullopt},
        {std::nullopt, QStringLiteral("10.00"), std::nullopt},
    };
    const auto decimal = [](const std::optional<QString> &text) {
        return text ? Decimal::fromString(*text) : std::nullopt;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.previous.value_or("none").toStdString() + " + "
                     + c.price.value_or("none").toStdString());
        CorvanInventoryTableViewDataResult result;
        result.inventory.rowID = 7;
        result.inventory.purchasePrice = decimal(c.price);
        InventoryTableViewController_DataObject row;
        row.setDataResult(std::make_shared<CorvanInventoryTableViewDataResult>(result));
        row.setPreviousBalance(decimal(c.previous));
        // Both sides are optionals, so a missing price or previous balance passes only when
        // newBalance() has no value; zero would fail.
        EXPECT_EQ(row.newBalance(), decimal(c.expected));
        const auto text = [](const std::optional<AttributedString> &money) {
            return money ? std::optional<QString>(money->string()) : std::nullopt;
        };
        // This text depends on the previous balance alone. With 100.00 and no price it is still
        // shown, and only the new balance is absent.
        EXPECT_EQ(text(row.previousBalanceAttrString()),
                  c.previous ? std::optional<QString>("Previous Balance: " + money(qPrintable(*c.previous)))
                             : std::nullopt);
        EXPECT_EQ(text(row.newBalanceAttrString()),
                  c.expected ? std::optional<QString>("New Balance: " + money(qPrintable(*c.expected)))
                             : std::nullopt);
        EXPECT_EQ(row.stockPriceString(),
                  c.price ? std::optional<QString>(money(qPrintable(*c.price))) : std::nullopt);
    }
}

TEST_F(InventoryRowsTest, AUnitsTextsFallBackWhereItLacksAValue)
{
    CorvanInventoryTableViewDataResult bare;
    bare.inventory.rowID = 7;
    InventoryTableViewController_DataObject row;
    row.setDataResult(std::make_shared<CorvanInventoryTableViewDataResult>(bare));
    EXPECT_EQ(row.dateString(), "Date Unknown");
    EXPECT_EQ(row.transactionNumberString(), "-");
    // Never modified: the record number alone.
    EXPECT_EQ(row.modifiedString(), "KR7");
    // All ten columns are present even for a bare unit; missing texts become empty strings, so
    // later columns keep their places.
    EXPECT_EQ(row.csvFriendlyStringData(),
              QStringList({"KR7", "Date Unknown", "", "", "", "", "", "", "-", ""}));

    // Modified by a user name no staff member has: the date only.
    CorvanInventoryTableViewDataResult modified = bare;
    const QDateTime when(QDate(2026, 3, 4), QTime(9, 30));
    modified.inventory.dateModified = Timestamp::fromDateTime(when);
    modified.inventory.modifiedBy = QStringLiteral("nobody-here");
    // The same row is given a second result, which must replace everything it showed for the
    // first.
    row.setDataResult(std::make_shared<CorvanInventoryTableViewDataResult>(modified));
    EXPECT_EQ(row.modifiedString(),
              "KR7  Modified On: "
                  + KRDataToString::mediumStyleDateAndTimeStringForDate(when, QStringLiteral("en")));

    // A row of another class's result is refused and keeps its own.
    InventoryListTableViewController_DataObject listRow;
    listRow.setDataResult(std::make_shared<CorvanInventoryTableViewDataResult>(modified));
    EXPECT_FALSE(listRow.inventory());
    // Without an inventory record a row is not in stock, although no charge is linked to it
    // either.
    EXPECT_FALSE(listRow.isInStock());
}

} // namespace
