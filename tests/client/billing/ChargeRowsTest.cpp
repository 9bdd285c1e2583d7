// Unsaved charge rows and their list on the server: rows made from
// products (through the editor's sheet), price-list items, packages read on
// the server and quote charges; their money against an independent model in
// whole cents; unit steps that stop at 0; stock units attached and detached;
// and the restock alert with its suppression.

#include "BillingScreensServerTest.h"
#include "FixedTaxRates.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "billing/screens/BillingChargeEditorPanelController.h"
#include "billing/screens/BillingChargeEditorViewController.h"
#include "billing/screens/BillingChargeEntryTableViewController.h"
#include "ui/Window.h"
#include "uilists/KRDataObjectObserver.h"
#include "uilists/KRTableView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>
#include <random>

namespace ChargeRowsTests {

using Row = BillingChargeEntryTableViewController_DataObject;

// How often a row announced a change of its values.
struct ChangeCount : KRDataObjectObserver
{
    // Observes the row from construction to destruction through a plain pointer it does not own,
    // so the row must outlive the counter. The tests hold the rows in shared pointers declared
    // before it.
    explicit ChangeCount(KRDataObject *row)
        : row(row)
    {
        row->addObserver(this);
    }
    ~ChangeCount() { row->removeObserver(this); }
    void dataObjectDidChange(KRDataObject *, Change change) override
    {
        // Other kinds of change are ignored, so the count stands for changed values alone.
        if (change == Change::DataResult)
            ++count;
    }
    KRDataObject *row;
    int count = 0;
};

// Every test starts with an empty list on screen, one product in the database, and office rates of
// 13 % and 5 %. The rates are a member and so stand before the list is created.
class ChargeRowsTest : public BillingScreensServerTest
{
protected:
    void SetUp() override
    {
        BillingScreensServerTest::SetUp();
        list.reset(create<BillingChargeEntryTableViewController>());
        list->view()->resize(760, 420);
        list->view()->show();
        // The patient and doctor are set before any row is added; the rows' transactions and names
        // are later checked against them.
        list->setChargePatientID(patientID);
        list->setChargeDoctorID(doctorID);
        productID = qint32(
            insert(QStringLiteral("INSERT INTO product (name, type) VALUES ('Crown', 1) RETURNING row_id")));
    }
    void TearDown() override
    {
        // The list is destroyed before the base takes down what it set up.
        list.reset();
        BillingScreensServerTest::TearDown();
    }

    // Builds an item of the fixture's product. A status of 1 switches a tax on and 0 switches it
    // off; the rate itself is not part of the item. Transaction type 2 is the one a row words as
    // "Fee: Item".
    CorvanPriceListItem item(const char *charge, int tax1, int tax2) const
    {
        CorvanPriceListItem made;
        made.productID = productID;
        made.unitCharge = Decimal::fromString(QString::fromLatin1(charge));
        made.tax1Status = tax1;
        made.tax2Status = tax2;
        made.transactionType = 2;
        return made;
    }
    // The row added latest, as new rows join at the end. The list must not be empty, since QList's
    // last() requires an element.
    std::shared_ptr<Row> last() const { return list->chargeRows().last(); }

    ScopedTaxRates rates {Decimal(13), Decimal(5)};
    std::unique_ptr<BillingChargeEntryTableViewController> list;
    qint32 productID = 0;
};

TEST_F(ChargeRowsTest, aPriceListItemTakesTheOfficeRatesOfItsSwitchedOnTaxesWhenAdded)
{
    struct Case
    {
        int tax1, tax2;
        const char *charges; // the row's charges text
        const char *total;
    };
    // Each tax is rounded per unit before the units multiply it. 13 % of 10.05 is 1.3065, so 1.31,
    // and 5 % is 0.5025, so 0.50. The totals are 3 x 11.36 = 34.08, 3 x 11.86 = 35.58 and 3 x
    // 10.05 = 30.15.
    const Case cases[] = {
        {1, 0, "Unit Charge: $10.05\nTax1: $1.31", "Units: 3\nTotal: $34.08"},
        {1, 1, "Unit Charge: $10.05\nTax1: $1.31\nTax2: $0.50", "Units: 3\nTotal: $35.58"},
        {0, 0, "Unit Charge: $10.05", "Units: 3\nTotal: $30.15"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.charges);
        // The rows pile up in one list, so the grand total further down is the sum of all three
        // cases: 34.08 + 35.58 + 30.15 = 99.81.
        list->addPriceListItem(item("10.05", c.tax1, c.tax2), 3);
        const std::shared_ptr<Row> row = last();
        EXPECT_EQ(row->tax1Rate().has_value(), c.tax1 == 1);
        EXPECT_EQ(row->tax2Rate().has_value(), c.tax2 == 1);
        if (c.tax2 == 0) {
            EXPECT_FALSE(row->tax2AttrString().has_value());
        }
        EXPECT_EQ(row->multilineChargesString().value_or(QString()), QLatin1String(c.charges));
        EXPECT_EQ(row->multilineUnitsAndTotalString().value_or(QString()), QLatin1String(c.total));
    }
    // A later change of the office rate leaves the rows as they were.
    ScopedTaxRates later(Decimal(20), Decimal(0));
    // A row keeps the rate it was given when added. Were the rate read anew, this would be 20 and
    // the grand total would move with it.
    EXPECT_EQ(list->chargeRows().first()->tax1Rate(), Decimal(13));
    EXPECT_EQ(list->grandTotal(), Decimal::fromString(u"99.81"));
    // The row's transaction: the unit charge as amount, the unit taxes.
    const CorvanPatientTransaction transaction = list->chargeRows()[1]->transaction();
    EXPECT_EQ(transaction.patientID, patientID);
    EXPECT_EQ(transaction.doctorID, doctorID);
    // Amount and taxes are those of one unit and the units travel beside them, so whoever reads
    // the transaction has to multiply.
    EXPECT_EQ(transaction.amount, Decimal::fromString(u"10.05"));
    EXPECT_EQ(transaction.tax1, Decimal::fromString(u"1.31"));
    EXPECT_EQ(transaction.tax2, Decimal::fromString(u"0.50"));
    EXPECT_EQ(transaction.units, 3);
    // A tax that is off is an empty value here, not an amount of 0.
    EXPECT_FALSE(list->chargeRows()[0]->transaction().tax2.has_value());
}

TEST_F(ChargeRowsTest, aUnitTaxOfZeroShowsNoLineAndTheRowNamesItsProductAndType)
{
    // 0.03 at 13 % is 0.0039: a tax of 0.00, shown on no line.
    list->addPriceListItem(item("0.03", 1, 0));
    const std::shared_ptr<Row> row = last();
    // No count was passed to addPriceListItem, which then bills one unit.
    EXPECT_EQ(row->units(), 1);
    EXPECT_EQ(row->multilineChargesString(), QStringLiteral("Unit Charge: $0.03"));
    // The name comes from the database and may arrive later than the row, hence the wait.
    CORVAN_TRY_COMPARE(row->productNameString(), QStringLiteral("Crown"));
    EXPECT_FALSE(row->productNameIsMissing());
    // Without a comment: an empty line, then the type.
    EXPECT_EQ(row->multilineCommentString(), QStringLiteral("\nFee: Item"));
    row->setTransactionType(std::nullopt);
    EXPECT_EQ(row->multilineCommentString(), QStringLiteral("\nTransaction Type Unknown"));
    row->setComment(QStringLiteral("left molar"));
    // With a comment the type moves up to the first line and the comment takes the second; without
    // one the first line stays empty.
    EXPECT_EQ(row->multilineCommentString(), QStringLiteral("Transaction Type Unknown\nleft molar"));
    // Another workstation renames the product: the row follows.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE product SET name = 'Gold Crown' WHERE row_id = %1").arg(productID)));
    // The update went to the database past the list, so the row gets the new name only by
    // following the product.
    CORVAN_TRY_COMPARE(row->productNameString(), QStringLiteral("Gold Crown"));
    CORVAN_TRY_COMPARE(row->patientName(), QStringLiteral("Lind, Ada"));
    CORVAN_TRY_COMPARE(row->doctorName(), QStringLiteral("Dr Berg"));
}

TEST_F(ChargeRowsTest, aPackageIsReadOnTheServerWithItsUnits)
{
    const qint32 service = qint32(
        insert(QStringLiteral("INSERT INTO product (name, type) VALUES ('Cleaning', 2) RETURNING row_id")));
    const QString priceList = QString::number(
        insert(QStringLiteral("INSERT INTO price_list (name) VALUES ('Office') RETURNING row_id")));
    const QString package = QString::number(
        insert(QStringLiteral("INSERT INTO price_list_package (name) VALUES ('Visit') RETURNING row_id")));
    // Writes a price-list item and then the package item that points at it, as the second needs
    // the row ID of the first. The units are passed as text so that NULL can be written too. Each
    // arg() fills the lowest marker left, so the calls must follow the order of the markers.
    const auto addItem = [&](qint32 product, const char *charge, int tax1, const char *units) {
        const qint64 itemID =
            insert(QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id, "
                                  "unit_charge, tax1_status, tax2_status, transaction_type) "
                                  "VALUES (%1, %2, %3, %4, 0, 2) RETURNING row_id")
                       .arg(priceList)
                       .arg(product)
                       .arg(QLatin1String(charge))
                       .arg(tax1));
        insert(
            QStringLiteral("INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, "
                           "units) VALUES (%1, %2, %3) RETURNING row_id")
                .arg(package)
                .arg(itemID)
                .arg(QLatin1String(units)));
    };
    addItem(productID, "100.00", 1, "3");
    addItem(service, "40.00", 0, "NULL");
    CorvanPriceListPackage visit;
    visit.rowID = package.toInt();
    list->addPriceListItemsAssociatedWithPackage(visit);
    // Checked straight after the call, without a wait: the package is read before the call
    // returns.
    ASSERT_EQ(list->chargeRows().size(), 2);
    // Keyed by product, so the test does not depend on the order in which the server returns the
    // items.
    QMap<qint32, qint64> unitsByProduct;
    for (const std::shared_ptr<Row> &row : list->chargeRows())
        unitsByProduct.insert(*row->productID(), row->units());
    EXPECT_EQ(unitsByProduct.value(productID), 3);
    // An item without units in the package counts one.
    EXPECT_EQ(unitsByProduct.value(service), 1);
    // 3 x (100.00 + 13.00) + 40.00
    EXPECT_EQ(list->grandTotal(), Decimal::fromString(u"379.00"));
    // A package without a row ID adds nothing.
    list->addPriceListItemsAssociatedWithPackage(CorvanPriceListPackage());
    EXPECT_EQ(list->chargeRows().size(), 2);

    // The rows name their products as they arrive, from the same read (no
    // turn of the event loop has passed); then they follow the list's one
    // product query: another workstation renames one product, and only the
    // row that shows it is drawn again.
    std::shared_ptr<Row> crown, cleaning;
    // Sorts the two rows by product, again without relying on their order.
    for (const std::shared_ptr<Row> &row : list->chargeRows())
        (*row->productID() == productID ? crown : cleaning) = row;
    // A plain comparison on purpose: a waiting one would run the event loop and hide a name that
    // arrived late.
    EXPECT_EQ(crown->productNameString(), QStringLiteral("Crown"));
    EXPECT_EQ(cleaning->productNameString(), QStringLiteral("Cleaning"));
    // The patient and doctor, which every row follows, have arrived too.
    for (const std::shared_ptr<Row> &row : {crown, cleaning}) {
        // These names may take a turn of the event loop, so they are waited for. That also keeps
        // their arrival out of the counts taken below.
        CORVAN_TRY_COMPARE(row->patientName(), QStringLiteral("Lind, Ada"));
        CORVAN_TRY_COMPARE(row->doctorName(), QStringLiteral("Dr Berg"));
    }
    {
        // One follower of the patient tells each row of the patient.
        ChangeCount crownTold(crown.get()), cleaningTold(cleaning.get());
        ASSERT_TRUE(database().exec(
            QStringLiteral("UPDATE person SET name_last = 'Lindqvist' WHERE row_id = %1").arg(patientID)));
        // Both rows must be told, but how often is left open. The inner block ends the two
        // counters before new ones are made.
        CORVAN_TRY_VERIFY(crownTold.count > 0 && cleaningTold.count > 0);
        EXPECT_EQ(crown->patientName(), QStringLiteral("Lindqvist, Ada"));
    }
    // Fresh counters start at 0, after the patient's change has been seen, so they count what the
    // product's change causes.
    ChangeCount crownChanges(crown.get()), cleaningChanges(cleaning.get());
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE product SET name = 'Scaling' WHERE row_id = %1").arg(service)));
    CORVAN_TRY_COMPARE(cleaning->productNameString(), QStringLiteral("Scaling"));
    // Exactly one change for the renamed product's row and none for the other; telling every row
    // of every product change would break the second count.
    EXPECT_EQ(cleaningChanges.count, 1);
    EXPECT_EQ(crownChanges.count, 0);
    EXPECT_EQ(crown->productNameString(), QStringLiteral("Crown"));
    // A row of the same product made later reads the answer at hand.
    list->addPriceListItem(item("1.00", 0, 0));
    // Read without a wait: the new row takes the name from the answer the list already holds.
    EXPECT_EQ(last()->productNameString(), QStringLiteral("Crown"));
    list->selectFirstRow();
    Screenshots::saveLightAndDark(list->view(), QStringLiteral("billing-charge-rows"));
}

TEST_F(ChargeRowsTest, aQuoteGivesItsChargesToCollectWithTheRebateNetted)
{
    const QString quote = QString::number(
        insert(QStringLiteral("INSERT INTO quote (patient_id) VALUES (%1) RETURNING row_id").arg(patientID)));
    // The text fills the columns from transaction_type to to_collect in the order of the INSERT,
    // so it holds seven values: type, unit charge, rebate, units, the two rates and to_collect.
    const auto charge = [&](const char *values) {
        insert(
            QStringLiteral("INSERT INTO quote_charge (quote_id, product_id, transaction_type, unit_charge, "
                           "unit_rebate, units, tax1_rate, tax2_rate, to_collect) VALUES (%1, %2, %3) "
                           "RETURNING row_id")
                .arg(quote)
                .arg(productID)
                .arg(QLatin1String(values)));
    };
    // The rebate comes off the unit charge before tax: 100.00 - 15.00 = 85.00, 10 % of it is 8.50,
    // and 3 x 93.50 = 280.50. Its to_collect is NULL, which counts as to be collected.
    charge("2, 100.00, 15.00, 3, 10, NULL, NULL");
    // A to_collect of 0 keeps this charge out, so two of the three become rows.
    charge("2, 50.00, NULL, NULL, NULL, NULL, 0");
    charge("1, 20.00, NULL, 2, NULL, NULL, 1");
    CorvanQuote stored;
    stored.rowID = quote.toInt();
    ASSERT_TRUE(list->addQuoteChargesAssociatedWithQuote(stored));
    ASSERT_EQ(list->chargeRows().size(), 2);
    std::shared_ptr<Row> rebated, plainRow;
    // The units, 3 and 2, tell the rows apart whatever order they come in.
    for (const std::shared_ptr<Row> &row : list->chargeRows())
        (row->units() == 3 ? rebated : plainRow) = row;
    // Were both rows to land in one variable, the other would be null and the checks below would
    // read through it.
    ASSERT_TRUE(rebated && plainRow);
    EXPECT_EQ(rebated->unitCharge(), Decimal::fromString(u"85.00"));
    // The quote's own rate, not the office's.
    EXPECT_EQ(rebated->tax1Rate(), Decimal(10));
    EXPECT_FALSE(rebated->tax2Rate().has_value());
    EXPECT_EQ(rebated->totalAmount(), Decimal::fromString(u"280.50"));
    EXPECT_EQ(plainRow->unitCharge(), Decimal::fromString(u"20.00"));
    // A quote without a row ID gives nothing.
    EXPECT_FALSE(list->addQuoteChargesAssociatedWithQuote(CorvanQuote()));
}

TEST_F(ChargeRowsTest, aProductBecomesARowOnlyWhenItsEditorSheetIsAccepted)
{
    struct Case
    {
        std::optional<qint32> type;
        std::optional<qint32> feeType;
    };
    // The product's type decides the transaction type the editor proposes: 2 gives 1, 1 gives 2,
    // and a product without type gives none.
    const Case cases[] = {{2, 1}, {1, 2}, {std::nullopt, std::nullopt}};
    // The panel is shared, so every round meets the same editor. Its unit charge must be back at 0
    // and its units at 1 each time, even after 12.50 was accepted in the round before.
    auto *panel = KRWindowController::sharedInstance<BillingChargeEditorPanelController>();
    for (const Case &c : cases) {
        CorvanProduct product;
        product.rowID = productID;
        product.name = QStringLiteral("Crown");
        product.type = c.type;
        // Cancelled: nothing joins.
        const qsizetype before = list->chargeRows().size();
        list->addProduct(product);
        // addProduct only opens the sheet; the list stays as it is until the sheet is answered.
        CORVAN_TRY_VERIFY(panel->window()->isVisible());
        BillingChargeEditorViewController *editor = panel->billingChargeEditorViewController();
        EXPECT_EQ(editor->productName(), QStringLiteral("Crown"));
        EXPECT_EQ(editor->unitCharge(), Decimal(0));
        EXPECT_EQ(editor->units(), 1);
        EXPECT_EQ(editor->transactionType(), c.feeType);
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!panel->window()->isVisible());
        // Compared with the count taken before, as rows accepted in earlier rounds are still in
        // the list.
        EXPECT_EQ(list->chargeRows().size(), before);
        // Accepted with a unit charge typed: the row joins with it.
        list->addProduct(product);
        CORVAN_TRY_VERIFY(panel->window()->isVisible());
        if (!c.type)
            Screenshots::saveLightAndDark(panel->window(), QStringLiteral("billing-charge-editor-sheet"));
        // setText alone does not emit textEdited, the signal of a user's edit, so it is emitted by
        // hand on the next line.
        editor->unitChargeField()->setText(QStringLiteral("12.50"));
        emit editor->unitChargeField()->textEdited(editor->unitChargeField()->text());
        QTest::mouseClick(editor->acceptButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!panel->window()->isVisible());
        ASSERT_EQ(list->chargeRows().size(), before + 1);
        EXPECT_EQ(last()->unitCharge(), Decimal::fromString(u"12.50"));
        EXPECT_EQ(last()->transactionType(), c.feeType);
        EXPECT_EQ(last()->units(), 1);
    }
}

TEST_F(ChargeRowsTest, unitsStepButStopAtZeroAndAreNeverNegative)
{
    list->addPriceListItem(item("10.00", 0, 0), 1);
    const std::shared_ptr<Row> row = last();
    list->selectFirstRow();
    QTest::mouseClick(list->stepDownButton(), Qt::LeftButton);
    EXPECT_EQ(row->units(), 0);
    // A click on a disabled button does nothing, so the press at 0 is made by calling the handler
    // itself.
    EXPECT_FALSE(list->stepDownButton()->isEnabled());
    // Pressed at 0: still 0, but the press is counted.
    list->stepUnitsDownButtonPressed(list->stepDownButton());
    EXPECT_EQ(row->units(), 0);
    // The click from 1 to 0 counts, and so does the press that changed nothing.
    EXPECT_EQ(list->unitsStepCount(), 2u);
    EXPECT_EQ(list->grandTotal(), Decimal(0));
    QTest::mouseClick(list->stepUpButton(), Qt::LeftButton);
    QTest::mouseClick(list->stepUpButton(), Qt::LeftButton);
    EXPECT_EQ(row->units(), 2);
    EXPECT_EQ(list->grandTotal(), Decimal(20));
    // The total's label: plain text, but for a total below 0, whose amount
    // is drawn red.
    EXPECT_EQ(list->grandTotalLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(list->grandTotalLabel()->text(), QStringLiteral("Total: $20.00"));
    auto credit = std::make_shared<Row>();
    // A negative unit charge is allowed, unlike negative units. It brings the grand total to 20.00
    // - 50.00 = -30.00, which turns the label to rich text.
    credit->setUnitCharge(Decimal(-50));
    ASSERT_TRUE(credit->setUnits(1));
    ASSERT_TRUE(list->addDataObject(credit));
    EXPECT_EQ(list->grandTotalLabel()->textFormat(), Qt::RichText);
    EXPECT_TRUE(list->grandTotalLabel()->text().contains(QStringLiteral("color:#ff3b30")));
    list->removeDataObject(credit);
    // Back above 0, the label has to drop the colour again.
    EXPECT_EQ(list->grandTotalLabel()->text(), QStringLiteral("Total: $20.00"));
    // setUnits refuses a negative count and keeps the old one, while a price-list item added with
    // -4 still becomes a row, at 0 units.
    EXPECT_FALSE(row->setUnits(-1));
    EXPECT_EQ(row->units(), 2);
    // A package item stored with negative units bills none.
    list->addPriceListItem(item("10.00", 0, 0), -4);
    EXPECT_EQ(last()->units(), 0);
}

// An office that names its taxes as the test says.
struct NamedTaxesHost : ScriptedBillingScreensHost
{
    // Tax 1 has its own name; any other number gets the second one.
    QString taxName(int tax) const override { return tax == 1 ? tax1 : tax2; }
    QString tax1, tax2;
};

TEST_F(ChargeRowsTest, aRowsCellsFollowItsValuesTheLanguageAndTheOfficesTaxNames)
{
    list->addPriceListItem(item("10.05", 1, 1), 3);
    const QAbstractItemModel *model = list->tableView()->model();
    // Reads row 0 through the table's model, so the checks see the text the table would draw.
    // Column 1 holds the charges and column 2 the units and total.
    const auto cell = [model](int column) { return model->data(model->index(0, column)).toString(); };
    EXPECT_EQ(cell(1), QStringLiteral("Unit Charge: $10.05\nTax1: $1.31\nTax2: $0.50"));
    EXPECT_EQ(cell(2), QStringLiteral("Units: 3\nTotal: $35.58"));
    // A step up: the cell and the grand total follow the drawn ones.
    list->selectFirstRow();
    QTest::mouseClick(list->stepUpButton(), Qt::LeftButton);
    EXPECT_EQ(cell(1), QStringLiteral("Unit Charge: $10.05\nTax1: $1.31\nTax2: $0.50"));
    // 4 x (10.05 + 1.31 + 0.50) = 47.44; the charges in column 1 are per unit and do not move.
    EXPECT_EQ(cell(2), QStringLiteral("Units: 4\nTotal: $47.44"));
    EXPECT_EQ(list->grandTotal(), Decimal::fromString(u"47.44"));
    EXPECT_EQ(list->grandTotalLabel()->text(), QStringLiteral("Total: $47.44"));

    // The office renames its taxes: the charges say so when drawn next.
    NamedTaxesHost named;
    // Takes over what the fixture's host grants, so the two hosts differ here in their tax names.
    named.granted = host.granted;
    named.tax1 = QStringLiteral("GST");
    named.tax2 = QStringLiteral("PST");
    // The shared host is now a local of this test, so the fixture's host must be set again before
    // the local goes out of scope.
    BillingScreensHost::setShared(&named);
    // No value of the row has changed, so a cell text kept from the earlier drawing would still
    // show the old names.
    EXPECT_EQ(cell(1), QStringLiteral("Unit Charge: $10.05\nGST: $1.31\nPST: $0.50"));
    BillingScreensHost::setShared(&host);

    // Another language: every cell as a row made in it shows its values.
    const QStringList english {cell(0), cell(1), cell(2), cell(3)};
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("fr"));
    // The same charge, taxes and units as row 0 now has after its step, but made in French: row 1
    // is the pattern row 0 must match in each column.
    list->addPriceListItem(item("10.05", 1, 1), 4);
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(cell(column), model->data(model->index(1, column)).toString());
    }
    // Shows that the language had an effect; otherwise the comparison above would pass with both
    // rows in English.
    EXPECT_NE(cell(2), english[2]);
    // The language belongs to a shared instance, so it is set back for the tests that follow.
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(cell(1), english[1]);
}

TEST_F(ChargeRowsTest, rowTotalsAgreeWithAModelInWholeCents)
{
    // The model: amounts and rates as integers (cents, hundredths of a
    // percent), each unit tax rounded half away from zero.
    const auto roundedDivision = [](qint64 numerator, qint64 denominator) {
        // Integer division drops the remainder, so half the divisor is added first, and negatives
        // are mirrored. For 10.05 at 13 %: 1005 x 1300 = 1306500, plus 5000, divided by 10000 is
        // 131 cents.
        const qint64 half = denominator / 2;
        return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
    };
    // Goes through text such as "1005e-2", so no floating-point value comes between. It serves
    // rates as well: 1300 becomes 13.00.
    const auto cents = [](qint64 value) {
        return Decimal::fromString(QString::number(value) + QStringLiteral("e-2")).value();
    };
    // The seed is fixed, so a failing row comes up again on the next run with the same standard
    // library.
    std::mt19937 random(6705);
    // Charges run to 5000.00, rates to 25.00 % and units to 40. Each range starts at 0, so free
    // items, zero rates and rows without units can turn up too.
    std::uniform_int_distribution<qint64> charge(0, 500000), rate(0, 2500), units(0, 40);
    std::bernoulli_distribution taxed(0.7);
    qint64 grand = 0;
    for (int i = 0; i < 300; ++i) {
        const qint64 c = charge(random), n = units(random);
        // -1: the tax is not charged on this row.
        const qint64 r1 = taxed(random) ? rate(random) : -1;
        const qint64 r2 = taxed(random) ? rate(random) : -1;
        auto row = std::make_shared<Row>();
        row->setUnitCharge(cents(c));
        // A rate of 0 is passed on as 0, not as a missing rate: the tax is charged and amounts to
        // 0.00, and the checks below tell the two apart.
        row->setTax1Rate(r1 >= 0 ? std::optional(cents(r1)) : std::nullopt);
        row->setTax2Rate(r2 >= 0 ? std::optional(cents(r2)) : std::nullopt);
        ASSERT_TRUE(row->setUnits(n));
        ASSERT_TRUE(list->addDataObject(row));
        // Cents times hundredths of a percent is 10000 times too large, hence the divisor. The
        // largest product, 500000 x 2500, fits a qint64 with ease.
        const qint64 t1 = r1 >= 0 ? roundedDivision(c * r1, 10000) : 0;
        const qint64 t2 = r2 >= 0 ? roundedDivision(c * r2, 10000) : 0;
        // Rounding comes before the units multiply. Three units of 2.95 at 15 % carry 3 x 0.44 =
        // 1.32 in tax, while rounding the tax on 8.85 would give 1.33.
        const qint64 total = (c + t1 + t2) * n;
        grand += total;
        ASSERT_EQ(row->totalAmount(), cents(total)) << c << " " << n;
        ASSERT_EQ(row->unitTax1Charge(), r1 >= 0 ? std::optional(cents(t1)) : std::nullopt);
        ASSERT_EQ(row->transaction().tax2, r2 >= 0 ? std::optional(cents(t2)) : std::nullopt);
    }
    // The list's sum must equal the sum of the rounded row totals, with no rounding of its own.
    EXPECT_EQ(list->grandTotal(), cents(grand));
}

TEST_F(ChargeRowsTest, stockUnitsAttachOnceAndThrowingRowsAwayAsksToRestock)
{
    const auto unit = [&](qint32 id) {
        CorvanInventory made;
        made.rowID = id;
        made.productID = productID;
        return made;
    };
    list->addPriceListItem(item("10.00", 0, 0), 2);
    const std::shared_ptr<Row> two = last();
    list->addPriceListItem(item("10.00", 0, 0), 3);
    const std::shared_ptr<Row> three = last();
    // A unit is known by its row ID: the same ID is refused the second time, and so is a unit of
    // another product.
    EXPECT_TRUE(two->addInventory(unit(1)));
    EXPECT_FALSE(two->addInventory(unit(1)));
    CorvanInventory otherProduct = unit(9);
    otherProduct.productID = productID + 1000;
    EXPECT_FALSE(two->addInventory(otherProduct));
    EXPECT_TRUE(two->addInventory(unit(2)));
    // Removing a unit the row does not hold reports false; the count of 5 below is the 2 and 3
    // units attached.
    EXPECT_FALSE(two->removeInventoryWithRowID(7));
    for (qint32 id : {3, 4, 5})
        EXPECT_TRUE(three->addInventory(unit(id)));
    EXPECT_EQ(list->currentInventory().size(), 5);

    // One alert per row thrown away; ticking the box in the first spares
    // the second, and the choice is kept.
    ScriptedAlertPresenter alerts;
    // One answer is scripted for two rows; its second argument ticks the box that stops further
    // alerts.
    alerts.answerNext(AlertPresenter::FirstButtonReturn, true);
    // Clears the selection, so the delete key that follows has nothing to throw away and asks
    // nothing.
    list->selectItemsWithRowIDs({}, false);
    list->tableViewDeleteKeyPressed();
    EXPECT_EQ(list->chargeRows().size(), 2);
    list->tableView()->selectAll();
    ASSERT_EQ(list->selectedDataObjects().size(), 2);
    list->tableViewDeleteKeyPressed();
    EXPECT_TRUE(list->chargeRows().isEmpty());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Inventory Needs Restock"));
    // The 2 is the count of the first row's own units, not of the 5 in the list.
    EXPECT_EQ(alerts.alerts().first().informativeText,
              QStringLiteral("The charge you are deleting has 2 inventory items. You will need to rescan "
                             "them back into the inventory."));
    EXPECT_TRUE(host.restockAlertSuppressed());
}

TEST_F(ChargeRowsTest, eachRowThrownAwayAsksOnceUntilTheUserSaysNoMore)
{
    list->addPriceListItem(item("10.00", 0, 0), 1);
    CorvanInventory unit;
    unit.rowID = 1;
    // The unit's product ID is left unset here, and the row still takes it.
    ASSERT_TRUE(last()->addInventory(unit));
    list->addPriceListItem(item("10.00", 0, 0), 1);
    unit.rowID = 2;
    ASSERT_TRUE(last()->addInventory(unit));
    ScriptedAlertPresenter alerts;
    // Both answers leave the box unticked, so the second row asks again and the host's setting
    // stays off.
    alerts.answerNext(AlertPresenter::FirstButtonReturn, false);
    alerts.answerNext(AlertPresenter::FirstButtonReturn, false);
    for (const std::shared_ptr<Row> &row : list->chargeRows())
        list->removeDataObject(row);
    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_FALSE(host.restockAlertSuppressed());
    // Suppressed: rows with units go without a word.
    host.setRestockAlertSuppressed(true);
    list->addPriceListItem(item("10.00", 0, 0), 1);
    ASSERT_TRUE(last()->addInventory(unit));
    list->removeDataObject(last());
    // Still the two alerts from before: the host's setting alone silences the third row, and the
    // row is removed all the same.
    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_TRUE(list->chargeRows().isEmpty());
}

} // namespace ChargeRowsTests
