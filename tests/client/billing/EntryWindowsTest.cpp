// The windows that enter money on a patient's ledger, on the server: charges
// with a payment in one transaction (a failure injected at the second of
// three charges writes nothing), stock units linked only while on hand,
// payments, credits, money reimbursements and adjustments with their signs,
// and product reimbursements that never take back more than a fee has,
// even when another workstation reimburses it first. After every flow the
// patient's balance query equals the sum of his rows.

#include "BillingScreensServerTest.h"
#include "FixedTaxRates.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "billing/screens/BillingAdjustmentEntryPanelController.h"
#include "billing/screens/BillingChargeEntryPanelController.h"
#include "billing/screens/BillingChargeEntryTableViewController.h"
#include "billing/screens/BillingPaymentEntryPanelController.h"
#include "billing/screens/PatientBillingTableViewController.h"
#include "billing/screens/ProductReimbursementPanelController.h"
#include "records/CorvanInventory.h"
#include "ui/Window.h"
#include "uicontrols/StaffPickerButton.h"
#include "uiimages/CorvanColors.h"
#include "uilists/KRTableView.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>

namespace EntryWindowsTests {

Decimal money(const char *text)
{
    // The parse result is dereferenced unchecked, so the text must be a literal that Decimal can
    // read, such as "120" or "-2.50".
    return *Decimal::fromString(QString::fromLatin1(text));
}

// Whether the title of a window's field shows the missing-data colour.
bool titleMarked(QWidget *field)
{
    // A window may hold several form layouts, and labelForField() gives null for a field that is
    // not in the layout asked. The search therefore goes on to the next form until one has a
    // QLabel as the field's title.
    for (QFormLayout *form : field->window()->findChildren<QFormLayout *>())
        if (const auto *title = qobject_cast<QLabel *>(form->labelForField(field)))
            return title->palette().color(QPalette::WindowText)
                   == CorvanColors::corvanLabelMissingEssentialDataColor();
    // A field without a title fails the test here. The plain false that follows would otherwise
    // satisfy a check that the title is not marked.
    ADD_FAILURE() << "no title for " << field->objectName().toStdString();
    return false;
}

// The ground the entry window tests share: a patient with a doctor and one product to sell, the
// records handed to the windows, and two ways to look at what was stored. ledger() shows the exact
// rows, and expectLedgerAddsUp() checks the rules that hold whatever the rows are.
class EntryWindowsTest : public BillingScreensServerTest
{
protected:
    void SetUp() override
    {
        BillingScreensServerTest::SetUp();
        // The patient's row gets the same doctor that patient() carries in memory, so a window
        // finds the same doctor whether it takes him from the record it is given or from the
        // server.
        ASSERT_TRUE(database().exec(QStringLiteral("UPDATE person SET doctor_id = %1 WHERE row_id = %2")
                                        .arg(doctorID)
                                        .arg(patientID)));
        productID = qint32(
            insert(QStringLiteral("INSERT INTO product (name, type) VALUES ('Crown', 1) RETURNING row_id")));
    }

    // Holds the two IDs alone. Whatever else a window shows of the patient has to be read from the
    // server, which is why several tests wait after handing this over.
    CorvanPerson patient() const
    {
        CorvanPerson person;
        person.rowID = patientID;
        person.doctorID = doctorID;
        return person;
    }
    // A price list entry for the fixture's product at the given unit price. With both tax statuses
    // at 0 the stored taxes are 0.00: item("30") entered with 2 units ends as the ledger line "2
    // 30.00 0.00 0.00 2".
    CorvanPriceListItem item(const char *charge) const
    {
        CorvanPriceListItem made;
        made.productID = productID;
        made.unitCharge = money(charge);
        made.tax1Status = 0;
        made.tax2Status = 0;
        made.transactionType = 2;
        return made;
    }
    // The patient's rows as "type amount tax1 tax2 units" lines, by row ID.
    QString ledger()
    {
        // Amounts and taxes are per unit and rounded to cents, so the text does not depend on the
        // scale the server stores. Rows come in the order they were inserted, which lets a test
        // look at the newest ones with endsWith() and prove that nothing was written by comparing
        // two calls.
        return database().scalar(
            QStringLiteral(
                "SELECT string_agg(concat_ws(' ', transaction_type, round(amount, 2), round(tax1, 2), "
                "round(tax2, 2), units), "
                "E'\\n' ORDER BY row_id) FROM patient_transaction WHERE patient_id = %1")
                .arg(patientID));
    }
    // What every flow leaves true: the balance query equals the rows' sum
    // in cents, and no fee is reimbursed past its units.
    void expectLedgerAddsUp()
    {
        // The left side rounds each row to cents before adding, the right side adds unrounded, so
        // a stored fraction of a cent makes them differ. Both multiply by units: 3 units at 45.20
        // less 1 unit at 45.20 give 90.40. COALESCE turns the NULL sum of a patient without rows
        // into 0.
        EXPECT_EQ(
            database().scalar(
                QStringLiteral(
                    "SELECT (SELECT COALESCE(SUM(round((amount + tax1 + tax2) * units, 2)), 0) FROM "
                    "patient_transaction WHERE patient_id = %1) = (SELECT COALESCE(total_balance, 0) FROM "
                    "(SELECT SUM((amount + tax1 + tax2) * units) AS total_balance FROM patient_transaction "
                    "WHERE patient_id = %1) b)")
                    .arg(patientID)),
            QStringLiteral("t"));
        // Looks at the whole table and not just at this patient. Reimbursement rows carry positive
        // units, so a fee of 3 units with reimbursements of 1 and 2 passes (3 < 3 is false), while
        // one more unit would be counted (3 < 4). A row that nothing reimburses is compared with
        // 0.
        EXPECT_EQ(
            database().scalar(QStringLiteral(
                "SELECT count(*) FROM patient_transaction f WHERE f.units < (SELECT COALESCE(SUM(r.units), "
                "0) FROM patient_transaction r WHERE r.reimburses_id = f.row_id)")),
            QStringLiteral("0"));
    }
    qint32 productID = 0;
};

// --- Charges -----------------------------------------------------------------------------------------

class ChargeEntryTest : public EntryWindowsTest
{
protected:
    // Leaves each test with a shown, empty charge window whose patient is set and whose staff
    // member has been read. Without that last wait canAccept() could still be false for a reason
    // the test is not about.
    void SetUp() override
    {
        EntryWindowsTest::SetUp();
        panel.reset(create<BillingChargeEntryPanelController>());
        follow(panel.get());
        panel->window()->show();
        panel->resetPanel();
        panel->setCurrentPerson(patient());
        // The charges are entered once the patient's doctor is read.
        CORVAN_TRY_VERIFY(panel->currentStaff().has_value());
    }
    void TearDown() override
    {
        // The panel is a member and would otherwise live until the fixture is destroyed, which is
        // after TearDown(). It has to go before the base class takes down what it works on.
        panel.reset();
        EntryWindowsTest::TearDown();
    }
    BillingChargeEntryTableViewController *list() const
    {
        return panel->billingChargeEntryTableViewController();
    }

    // Declared before the panel so that the rates are set before a panel exists and outlive it.
    // They are not zero, so the untaxed totals expected below come from the items' tax status and
    // not from missing rates.
    ScopedTaxRates rates {Decimal(13), Decimal(5)};
    std::unique_ptr<BillingChargeEntryPanelController> panel;
};

TEST_F(ChargeEntryTest, aChargeSavedBeforeItsProductArrivedKeepsTheProductsName)
{
    // The values are, in order: date, amount, tax 1, tax 2, units, transaction type, product,
    // product name as sold, the row this one reimburses, and a last column left NULL throughout
    // these tests. The call returns the new row's ID.
    transaction(QStringLiteral("'2026-01-05', 120, 0, 0, 1, 2, NULL, NULL, NULL, NULL"));
    // This wait runs the event loop, so it must come before the charge is added. Placed after it,
    // the wait could let the product query answer and the case under test would be gone.
    CORVAN_TRY_COMPARE(panel->currentBalance(), money("120"));
    list()->addPriceListItem(item("30"), 1);
    // No turn of the event loop: the row's product query has not answered.
    ASSERT_FALSE(list()->chargeRows().first()->product().has_value());
    // The item brought just a product ID, so the name has to be found while saving.
    ASSERT_TRUE(panel->saveToDatabase());
    // The filter on the product leaves out the 120.00 row, which has none. string_agg skips NULLs,
    // so a charge stored without its name would not give "Crown".
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT string_agg(product_original_name, ',') FROM "
                                         "patient_transaction WHERE patient_id = %1 AND product_id = %2")
                              .arg(patientID)
                              .arg(productID)),
        QStringLiteral("Crown"));
}

TEST_F(ChargeEntryTest, threeChargesShowAtOnceAtTheWindowsOpeningSize)
{
    for (const char *charge : {"30", "40", "50"})
        list()->addPriceListItem(item(charge), 1);
    ASSERT_EQ(list()->chargeRows().size(), 3);
    QWidget *window = panel->window();
    // The smallest size the layout asks for, though not below a minimum set on the window itself.
    // This makes the check independent of how large the window happened to be shown.
    window->resize(window->minimumSizeHint().expandedTo(window->minimumSize()));
    // Lets the resize reach the layout before the table is measured.
    QApplication::processEvents();
    KRTableView *table = list()->tableView();
    CORVAN_TRY_VERIFY(table->isVisible());
    // Row 2 is the third charge. Its top within the viewport plus its height is where the rows
    // end: with rows 24 pixels high that would be 48 + 24 = 72, and the viewport must be at least
    // that tall for the charge to show without scrolling.
    EXPECT_LE(table->rowViewportPosition(2) + table->rowHeight(2), table->viewport()->height())
        << "rows end at " << table->rowViewportPosition(2) + table->rowHeight(2) << " in "
        << table->viewport()->height();
    Screenshots::save(window, QStringLiteral("BillingChargeEntryPanel_threeCharges"));
}

TEST_F(ChargeEntryTest, theChargesAndThePaymentAreStoredTogetherWithTheBalanceTheyLeave)
{
    transaction(QStringLiteral("'2026-01-05', 120, 0, 0, 1, 2, NULL, NULL, NULL, NULL"));
    CORVAN_TRY_COMPARE(panel->currentBalance(), money("120"));
    list()->addPriceListItem(item("30"), 2);
    list()->addPriceListItem(item("20"), 1);
    // 2 units at 30 and 1 at 20 make 80, and on top of the 120 already owed the balance would
    // become 200.
    EXPECT_EQ(panel->totalCharges(), money("80"));
    EXPECT_EQ(panel->futureBalance(), money("200"));
    ASSERT_TRUE(panel->canAccept());

    // The payment: a switch, a type and an amount above zero. A typed minus
    // would be stored as a payment that raises the balance.
    panel->setAllowCashTransaction(true);
    // Switching the payment on makes it part of what must be complete. Without a type the charges
    // alone, accepted a moment ago, can no longer be saved.
    EXPECT_FALSE(panel->canAccept());
    panel->setCashTransactionType(9);
    struct Case
    {
        const char *typed;
        bool accepted;
        const char *future;
    };
    // The future balance follows the typed amount even while it is refused: 200 - 0 = 200, 200 -
    // (-50) = 250, 200 - 50 = 150. The accepted case must stay last, because the save after the
    // loop stores the 50 it leaves in the window.
    for (const Case &c : {Case {"0", false, "200"}, Case {"-50", false, "250"}, Case {"50", true, "150"}}) {
        SCOPED_TRACE(c.typed);
        panel->cashAmountField()->setText(QLatin1String(c.typed));
        // QLineEdit emits textEdited for the user's typing and not for setText(), so the signal is
        // sent by hand for the panel to take the text as an edit.
        emit panel->cashAmountField()->textEdited(QLatin1String(c.typed));
        EXPECT_EQ(panel->canAccept(), c.accepted);
        EXPECT_EQ(titleMarked(panel->cashAmountField()), !c.accepted);
        EXPECT_EQ(panel->futureBalance(), money(c.future));
        // The save has to refuse by itself and not rely on a disabled button. Had one of these
        // attempts written something, the ledger compared below would have more than its four
        // rows.
        if (!c.accepted) {
            EXPECT_FALSE(panel->saveToDatabase());
        }
    }
    EXPECT_EQ(panel->futureBalance(), money("150"));
    panel->setDate(QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("billing-charge-entry"));

    ASSERT_TRUE(panel->saveToDatabase());
    // The first line is the row that was there before. The payment typed as 50 is stored as -50.00
    // since it lowers what the patient owes: 120 + 60 + 20 - 50 = 150.
    EXPECT_EQ(ledger(),
              QStringLiteral(
                  "2 120.00 0.00 0.00 1\n2 30.00 0.00 0.00 2\n2 20.00 0.00 0.00 1\n9 -50.00 0.00 0.00 1"));
    // The charges carry the chosen date and the product's name as sold; the
    // payment is dated now, without product.
    EXPECT_EQ(database().scalar(
                  QStringLiteral(
                      "SELECT string_agg(concat_ws(' ', date::date, product_original_name, product_id IS "
                      "NULL), ',' "
                      "ORDER BY row_id) FROM patient_transaction WHERE patient_id = %1 AND row_id > (SELECT "
                      "min(row_id) FROM patient_transaction WHERE patient_id = %1) AND transaction_type = 2")
                      .arg(patientID)),
              QStringLiteral("2026-03-02 Crown f,2026-03-02 Crown f"));
    // Type 9 occurs once in the ledger, so the query gives a single row. The date is compared on
    // the server, with its own current_date, and must not be the 2 March chosen for the charges.
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT date::date = current_date AND product_id IS NULL FROM "
                                               "patient_transaction WHERE transaction_type = 9")),
              QStringLiteral("t"));
    EXPECT_TRUE(list()->items().isEmpty());
    // The balance is read again from the server, so it is waited for. What was the future balance
    // before the save has become the current one.
    CORVAN_TRY_COMPARE(panel->currentBalance(), money("150"));
    expectLedgerAddsUp();
}

TEST_F(ChargeEntryTest, aFailureAtTheSecondOfThreeChargesWritesNothingAndKeepsTheWindowFilled)
{
    const qint32 unit = qint32(insert(
        QStringLiteral("INSERT INTO inventory (product_id) VALUES (%1) RETURNING row_id").arg(productID)));
    // The server refuses the second charge (the one of 2 units).
    ASSERT_TRUE(database().exec(QStringLiteral(
        "CREATE FUNCTION refuse_second_charge() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.units = 2 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$; "
        "CREATE TRIGGER refuse_second_charge BEFORE INSERT ON patient_transaction FOR EACH ROW "
        "EXECUTE FUNCTION refuse_second_charge()")));
    // Taken before anything is entered, so the comparison after the failed save covers all that
    // the window could have written.
    const QString before = ledger();
    list()->addPriceListItem(item("10"), 1);
    // Of the three charges this is the one with 2 units and so the one the trigger refuses. The
    // 10.00 charge gets past the trigger, so its absence afterwards shows that the transaction was
    // rolled back.
    list()->addPriceListItem(item("20"), 2);
    list()->addPriceListItem(item("30"), 3);
    CorvanInventory stock;
    stock.rowID = unit;
    stock.productID = productID;
    // The unit belongs to the first charge, the one the server accepts. Its link to that charge
    // must be undone together with the row, or the unit would count as sold without a sale.
    ASSERT_TRUE(list()->chargeRows().first()->addInventory(stock));
    panel->setAllowCashTransaction(true);
    panel->setCashTransactionType(9);
    panel->setCashAmount(money("5"));

    ScriptedAlertPresenter alerts;
    // The answer is queued before the save because the alert comes up inside the call, and the
    // save waits for a button.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(panel->saveToDatabase());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(ledger(), before);
    // The unit is on hand again: NULL in patient_transaction_id is what marks it as not sold.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT patient_transaction_id IS NULL FROM inventory WHERE row_id = %1")
                      .arg(unit)),
              QStringLiteral("t"));
    // The entries survive the failure, so the user can try again without typing them anew. The
    // save further down uses exactly these rows.
    EXPECT_EQ(list()->chargeRows().size(), 3);
    EXPECT_TRUE(panel->canAccept());
    // Without the refusal the same window saves, the unit leaving stock with
    // its charge.
    ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER refuse_second_charge ON patient_transaction")));
    ASSERT_TRUE(panel->saveToDatabase());
    // The join follows the unit to its charge. 10.00 is the amount of the first charge, the one
    // the unit was added to, so the link went to the right one of the three.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT round(t.amount, 2) FROM inventory i JOIN patient_transaction t ON "
                                 "t.row_id = i.patient_transaction_id WHERE i.row_id = %1")
                      .arg(unit)),
              QStringLiteral("10.00"));
    expectLedgerAddsUp();
}

TEST_F(ChargeEntryTest, aStockUnitSoldElsewhereMeanwhileIsNotSoldAgain)
{
    const qint32 unit = qint32(insert(
        QStringLiteral("INSERT INTO inventory (product_id) VALUES (%1) RETURNING row_id").arg(productID)));
    list()->addPriceListItem(item("10"), 1);
    CorvanInventory stock;
    stock.rowID = unit;
    stock.productID = productID;
    // The unit is still on hand here, so the window accepts it. It is sold elsewhere after this
    // step, which leaves the save as the place where that must be noticed.
    ASSERT_TRUE(list()->chargeRows().first()->addInventory(stock));
    // Stands for the other workstation's sale: a charge of its own, which the unit is then linked
    // to directly in the database.
    const qint32 elsewhere =
        transaction(QStringLiteral("'2026-01-05', 10, 0, 0, 1, 2, NULL, NULL, NULL, NULL"));
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE inventory SET patient_transaction_id = %1 WHERE row_id = %2")
                            .arg(elsewhere)
                            .arg(unit)));
    // Read after the other sale is in, so that the sale's row is part of both sides and a
    // difference could come only from this window's save.
    const QString before = ledger();

    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(panel->saveToDatabase());
    EXPECT_EQ(ledger(), before);
    // Besides writing no charge, the refused save must not have moved the unit over to itself.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT patient_transaction_id FROM inventory WHERE row_id = %1").arg(unit)),
              QString::number(elsewhere));
}

TEST_F(ChargeEntryTest, theRightToEnterChargesIsAskedAtTheSave)
{
    list()->addPriceListItem(item("10"), 1);
    // Taken away after the charge was entered, so the entry itself went through and the refusal
    // can come from nothing but the save.
    host.granted.accessPatientBillingView = false;
    const QString before = ledger();
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(panel->saveToDatabase());
    EXPECT_EQ(ledger(), before);
    EXPECT_EQ(list()->chargeRows().size(), 1);
}

TEST_F(ChargeEntryTest, theProductButtonTogglesUntilTheProductCountChangesAndTheScannerSaysThereIsNone)
{
    QPushButton *product = panel->productButton();
    QAction *toggle = panel->toggleProductButtonAction();
    // isHidden() tells whether the button itself was hidden, while isVisible() would also depend
    // on the window around it. The action's tick and the button have to change together, in both
    // directions.
    ASSERT_FALSE(product->isHidden());
    EXPECT_TRUE(toggle->isChecked());
    // Overrides by hand what the count of products decided. This lasts until the count changes, as
    // the insert below makes it do.
    toggle->trigger();
    EXPECT_TRUE(product->isHidden());
    EXPECT_FALSE(toggle->isChecked());
    // The rule holds again once another workstation changes the count of
    // products in no price list.
    insert(QStringLiteral("INSERT INTO product (name, type) VALUES ('Veneer', 1) RETURNING row_id"));
    CORVAN_TRY_VERIFY(!product->isHidden());
    EXPECT_TRUE(toggle->isChecked());

    // The scanner is offered while stock is on hand.
    insert(QStringLiteral("INSERT INTO inventory (product_id) VALUES (%1) RETURNING row_id").arg(productID));
    CORVAN_TRY_VERIFY(panel->scanButton()->isEnabled());
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // click() does nothing on a disabled button, so the wait for the button to be enabled has to
    // come first, or no alert would appear.
    panel->scanButton()->click();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Under Construction"));
    EXPECT_EQ(
        alerts.alerts().first().informativeText,
        QStringLiteral("This functionality requires an barcode scanner API, which we are waiting for."));
    EXPECT_TRUE(list()->items().isEmpty());
}

TEST_F(ChargeEntryTest, theChargesWaitForTheStaffMembersRowAndItsTitleForThePatient)
{
    // With a valid charge in the list, canAccept() depends on the staff member alone for the rest
    // of the test.
    list()->addPriceListItem(item("30"), 1);
    ASSERT_TRUE(panel->canAccept());
    // Another staff member: chosen, but not read yet, nobody enters charges.
    const qint32 other = qint32(insert(QStringLiteral(
        "INSERT INTO person (name_first, name_last) VALUES ('Oz', 'Other') RETURNING row_id")));
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active, "
                                               "is_doctor) VALUES (%1, 'oz', 'Dr Other', true, true)")
                                    .arg(other)));
    panel->setCurrentStaffID(other);
    // Checked straight after the ID is set, before the event loop runs, so the staff row cannot
    // have arrived yet. An ID alone is not enough to enter charges under.
    EXPECT_FALSE(panel->canAccept());
    EXPECT_FALSE(panel->canEnterCharges());
    CORVAN_TRY_VERIFY(panel->canAccept());
    // The text is the label of the staff row, "Dr Other", and not the person's name, Oz Other.
    EXPECT_EQ(panel->staffButton()->text(), QStringLiteral("Dr Other"));
    // Without a patient read the staff button has no title.
    panel->setCurrentPerson(std::nullopt);
    CORVAN_TRY_COMPARE(panel->staffButton()->text(), QString());
    // The charge is still listed and the staff member was read, yet without a patient there is no
    // ledger to put it on.
    EXPECT_FALSE(panel->canAccept());
}

TEST_F(ChargeEntryTest, theScannerIsOfferedOnlyWhileStockIsOnHand)
{
    // SetUp() leaves no stock, so the button has to settle as disabled first. This makes the later
    // change to enabled the effect of the insert.
    CORVAN_TRY_VERIFY(!panel->scanButton()->isEnabled());
    const qint64 unit = insert(
        QStringLiteral("INSERT INTO inventory (product_id) VALUES (%1) RETURNING row_id").arg(productID));
    CORVAN_TRY_VERIFY(panel->scanButton()->isEnabled());
    // Stock that goes away has to be noticed as well as stock that arrives. The row is deleted
    // behind the window's back, as another workstation would do it.
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM inventory WHERE row_id = %1").arg(unit)));
    CORVAN_TRY_VERIFY(!panel->scanButton()->isEnabled());
}

TEST_F(ChargeEntryTest, aQuotesChargesTakeItsAttachmentsAndTheQuoteGoesOnlyWhenTheUserSaysSo)
{
    // The quote screens' deletion, as they install it.
    QList<qint32> deletedQuotes;
    // The deletion belongs to the panel's class and not to one panel, and this one captures the
    // test's locals by reference. It must be taken out again before they go out of scope. The rows
    // that point to the quote go before the quote, and && stops at the first statement that fails.
    BillingChargeEntryPanelController::setQuoteDeletion([&](const CorvanQuote &quote) {
        deletedQuotes << *quote.rowID;
        return database().exec(
                   QStringLiteral("DELETE FROM quote_charge WHERE quote_id = %1").arg(*quote.rowID))
               && database().exec(
                   QStringLiteral("DELETE FROM quote_attachment WHERE quote_id = %1").arg(*quote.rowID))
               && database().exec(QStringLiteral("DELETE FROM quote WHERE row_id = %1").arg(*quote.rowID));
    });
    struct Case
    {
        const char *answer;
        // FirstButtonReturn deletes the quote, and one more than that, the second button, keeps
        // it.
        int response;
        const char *quotesLeft;
    };
    // Both cases end with one quote but for different reasons. The first keeps its quote, so 1 is
    // left. The second adds another, which makes 2, and deletes it, which leaves the first one's.
    // The expected counts hold in this order only.
    for (const Case &c : {Case {"kept", AlertPresenter::FirstButtonReturn + 1, "1"},
                          Case {"deleted", AlertPresenter::FirstButtonReturn, "1"}}) {
        SCOPED_TRACE(c.answer);
        CorvanQuote quote;
        quote.rowID = qint32(insert(QStringLiteral("INSERT INTO quote (patient_id, staff_id) VALUES (%1, %2) "
                                                   "RETURNING row_id")
                                        .arg(patientID)
                                        .arg(doctorID)));
        quote.patientID = patientID;
        quote.staffID = doctorID;
        // Each text fills two columns at once, the unit charge and the units: "50.00, 2" is 2
        // units at 50.00.
        for (const char *charge : {"100.00, 1", "50.00, 2", "20.00, 3"})
            insert(QStringLiteral(
                       "INSERT INTO quote_charge (quote_id, product_id, transaction_type, unit_charge, "
                       "units, to_collect) VALUES (%1, %2, 2, %3, 1) RETURNING row_id")
                       .arg(*quote.rowID)
                       .arg(productID)
                       .arg(QLatin1String(charge)));
        for (int i = 0; i < 2; ++i) {
            const qint64 media =
                insert(QStringLiteral("INSERT INTO metablob DEFAULT VALUES RETURNING row_id"));
            insert(QStringLiteral(
                       "INSERT INTO quote_attachment (quote_id, metablob_id) VALUES (%1, %2) RETURNING "
                       "row_id")
                       .arg(*quote.rowID)
                       .arg(media));
        }
        panel->loadWithQuote(quote);
        // The staff member comes with the quote and is set at once, like the three charges checked
        // next. The attachments need a query and are waited for.
        EXPECT_EQ(panel->currentStaffID(), doctorID);
        ASSERT_EQ(list()->chargeRows().size(), 3);
        CORVAN_TRY_COMPARE(panel->quoteAttachments().size(), qsizetype(2));
        // A payment is added so that the save also writes a row that must get no attachments.
        panel->setAllowCashTransaction(true);
        panel->setCashTransactionType(9);
        panel->setCashAmount(money("10"));
        CORVAN_TRY_VERIFY(panel->canAccept());
        ScriptedAlertPresenter alerts;
        alerts.answerNext(c.response);
        ASSERT_TRUE(panel->saveToDatabase());
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Quote Transferred To Billing"));
        // Each charge has the two attachments; the payment none.
        EXPECT_EQ(database().scalar(
                      QStringLiteral(
                          "SELECT string_agg(concat_ws(':', t.transaction_type, (SELECT count(*) FROM "
                          "patient_transaction_attachment a WHERE a.patient_transaction_id = t.row_id)), "
                          "' ' ORDER BY t.row_id) FROM patient_transaction t WHERE t.patient_id = %1")
                          .arg(patientID)),
                  QStringLiteral("2:2 2:2 2:2 9:0"));
        EXPECT_EQ(database().scalar(QStringLiteral("SELECT count(*) FROM quote")),
                  QLatin1String(c.quotesLeft));
        // The panel lets go of the quote after either answer, so a later save in this window is no
        // longer tied to it.
        EXPECT_TRUE(panel->currentQuote() == std::nullopt);
        // The links go before the rows they point to. The ledger has to be empty for the next
        // case, because its expected text lists every row the patient has.
        ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM patient_transaction_attachment")));
        ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM patient_transaction")));
        panel->setCurrentPerson(patient());
    }
    // Only the second answer may reach the deletion. A call for the kept quote would make this 2.
    EXPECT_EQ(deletedQuotes.size(), 1);
    // An empty function takes the place of the lambda, whose captured list ends with this test.
    BillingChargeEntryPanelController::setQuoteDeletion({});
}

// --- Payments, credits, money reimbursements and adjustments -------------------------------------------

TEST_F(EntryWindowsTest, eachPaymentModeStoresTheTypedAmountWithItsSign)
{
    std::unique_ptr<BillingPaymentEntryPanelController> panel(create<BillingPaymentEntryPanelController>());
    follow(panel.get());
    panel->window()->show();
    transaction(QStringLiteral("'2026-01-05', 120, 0, 0, 1, 2, NULL, NULL, NULL, NULL"));
    struct Case
    {
        int mode;
        // The type a mode fills in by itself. Empty means that the user has to choose one.
        std::optional<qint32> presetType;
        qint32 type;
        const char *typed;
        const char *future;
        const char *stored;
        const char *heading;
    };
    // The rows stay in the ledger from case to case, so each future balance builds on the one
    // before: 120 - 50 = 70, 70 - 25 = 45, 45 + 20 = 65. Payments and credits are stored negative,
    // money paid back positive, though all three are typed without a sign.
    const Case cases[] = {
        {1, std::nullopt, 8, "50", "70.00", "8 -50.00 0.00 0.00 1", "Enter Payment"},
        {2, 50, 50, "25", "45.00", "50 -25.00 0.00 0.00 1", "Enter Credit"},
        {3, std::nullopt, 83, "20", "65.00", "83 20.00 0.00 0.00 1", "Enter Reimbursement Amount"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        panel->setCurrentPaymentEntryPanelMode(c.mode);
        panel->setCurrentPerson(patient());
        EXPECT_EQ(panel->paymentModeMessage(), QLatin1String(c.heading));
        EXPECT_EQ(panel->currentTransaction().transactionType, c.presetType);
        EXPECT_EQ(panel->currentTransaction().doctorID, doctorID);
        // Set in each case, also where the mode already chose it, so that from here on the amount
        // alone decides whether the entry is accepted.
        panel->setTransactionType(c.type);
        // Zero, blank and negative amounts are refused and marked: the mode
        // gives the sign, so -50.00 would be stored as the opposite of its
        // type (a payment that raises the balance).
        for (const char *refused : {"0", "", "-50.00"}) {
            SCOPED_TRACE(refused);
            panel->amountField()->setText(QLatin1String(refused));
            emit panel->amountField()->textEdited(QLatin1String(refused));
            EXPECT_FALSE(panel->canAccept());
            EXPECT_TRUE(titleMarked(panel->amountField()));
            EXPECT_FALSE(panel->saveToDatabase());
        }
        // The last refused text is still in the field. Without clearing it the keys would be added
        // to it, and "50" would turn "-50.00" into "-50.0050".
        panel->amountField()->clear();
        // Real key presses this time, so the amount passes through whatever limits the field puts
        // on typing, which setText() would bypass.
        QTest::keyClicks(panel->amountField(), QLatin1String(c.typed));
        ASSERT_TRUE(panel->canAccept());
        EXPECT_FALSE(titleMarked(panel->amountField()));
        // The future balance needs the current one, and that comes from a query made when the
        // patient was set, so it may lag behind the typed amount.
        CORVAN_TRY_COMPARE(panel->futureBalance(), money(c.future));
        if (c.type == 8)
            Screenshots::saveLightAndDark(panel->window(), QStringLiteral("billing-payment-entry"));
        ASSERT_TRUE(panel->saveToDatabase());
        EXPECT_TRUE(ledger().endsWith(QLatin1String(c.stored))) << ledger().toStdString();
        // The future balance is the current one plus the signed entry, so taking the entry off
        // again must lead back to it: a payment of 50 on 120.00 gives 70.00, and 70.00 - (-50.00)
        // is 120.00.
        CORVAN_TRY_COMPARE(panel->currentBalance(), panel->futureBalance() - *panel->amountAsReceivable());
    }
    expectLedgerAddsUp();
}

TEST_F(EntryWindowsTest, aPaymentWaitsUntilTheCardHasReadThePatient)
{
    std::unique_ptr<BillingPaymentEntryPanelController> panel(create<BillingPaymentEntryPanelController>());
    follow(panel.get());
    panel->window()->show();
    panel->setCurrentPaymentEntryPanelMode(BillingPaymentEntryPanelController::PaymentMode);
    // The mark is looked for on the label that shows the person, which is not the title of a form
    // field, so titleMarked() does not serve here.
    const auto marked = [&] {
        return panel->personLabel()->palette().color(QPalette::WindowText)
               == CorvanColors::corvanLabelMissingEssentialDataColor();
    };
    CorvanPerson nobody = patient();
    // An ID without a row behind it. The type and amount set next are complete, so what keeps the
    // payment back is that no patient could be read.
    nobody.rowID = patientID + 1000;
    panel->setCurrentPerson(nobody);
    panel->setTransactionType(9);
    panel->setAmount(money("10"));
    EXPECT_FALSE(panel->canAccept());
    EXPECT_TRUE(marked());
    // Changing the patient keeps the type and amount already entered: nothing is set again before
    // the panel accepts.
    panel->setCurrentPerson(patient());
    CORVAN_TRY_VERIFY(panel->canAccept());
    EXPECT_FALSE(marked());
}

// Each window the ledger's buttons open, with how it is opened.
struct LedgerEntryWindow
{
    const char *what;
    std::function<void()> open;
    // A shared controller, not owned here and still there after the test. Two entries of windows()
    // may point to the same one.
    KRWindowController *panel;
};

class LedgerEntryWindowsTest : public EntryWindowsTest
{
protected:
    void SetUp() override
    {
        EntryWindowsTest::SetUp();
        // A fee with a product, selected: the product reimbursement opens.
        fee = transaction(
            QStringLiteral("'2026-01-05', 120, 0, 0, 1, 2, %1, 'Crown', NULL, NULL").arg(productID));
        ledger.reset(create<PatientBillingTableViewController>());
        follow(ledger.get());
        // The windows are shared: earlier tests may have made them on their
        // own sources.
        for (const LedgerEntryWindow &each : windows())
            follow(each.panel);
    }
    void TearDown() override
    {
        // Ends the ledger alone. The entry windows it opened are shared instances and are not
        // destroyed here.
        ledger.reset();
        EntryWindowsTest::TearDown();
    }
    // Not part of SetUp(), so that a test can first size, place and show the ledger's window. The
    // fee can be selected only after its row is in the list, hence the wait for the one row.
    void showLedger()
    {
        ledger->setCurrentPerson(patient());
        CORVAN_TRY_COMPARE(ledger->items().size(), qsizetype(1));
        ledger->selectItemsWithRowIDs({fee}, false);
    }
    // The lambdas keep a plain pointer to the ledger, so the list is usable only while the ledger
    // exists, and SetUp() has to create the ledger before it calls this. Payment and money
    // reimbursement use the same window in different modes, so one must be closed before the other
    // is opened.
    QList<LedgerEntryWindow> windows()
    {
        PatientBillingTableViewController *l = ledger.get();
        return {
            {"charges", [l] { l->chargesButton()->click(); },
             KRWindowController::sharedInstance<BillingChargeEntryPanelController>()},
            {"payment", [l] { l->paymentAction()->trigger(); },
             KRWindowController::sharedInstance<BillingPaymentEntryPanelController>()},
            {"money reimbursement", [l] { l->cashReimbursementAction()->trigger(); },
             KRWindowController::sharedInstance<BillingPaymentEntryPanelController>()},
            {"adjustment", [l] { l->adjustmentAction()->trigger(); },
             KRWindowController::sharedInstance<BillingAdjustmentEntryPanelController>()},
            {"product reimbursement", [l] { l->productReimbursementButton()->click(); },
             KRWindowController::sharedInstance<ProductReimbursementPanelController>()},
        };
    }
    qint32 fee = 0;
    std::unique_ptr<PatientBillingTableViewController> ledger;
};

TEST_F(LedgerEntryWindowsTest, eachEntryWindowOfTheLedgerOpensCentredOverTheLedgersWindow)
{
    QWidget *host = ledger->view();
    host->resize(760, 420);
    host->move(30, 70);
    host->show();
    showLedger();
    // Opened twice: the second opening is placed afresh too.
    for (int round = 0; round < 2; ++round)
        for (const LedgerEntryWindow &c : windows()) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(round));
            c.open();
            QWidget *window = c.panel->window();
            CORVAN_TRY_VERIFY(window->isVisible());
            // The frame includes the title bar and borders. geometry() would leave them out, and a
            // title bar above the screen's edge would go unnoticed.
            const QRect frame = window->frameGeometry();
            const QRect parent = host->frameGeometry();
            const QRect screen = host->screen()->availableGeometry();
            // Its title bar on the screen, and on each axis centred on the
            // ledger's window, moved inside the screen where it would reach
            // past its edge.
            EXPECT_GE(frame.top(), screen.top());
            EXPECT_GE(frame.left(), screen.left());
            // Works on one axis, so the same rule serves for left with width and for top with
            // height.
            const auto placed = [](int start, int length, int parentCentre, int screenStart,
                                   int screenLength) {
                // On a screen from 0 to 1024 a window 600 wide over a centre at 400 starts at 100.
                // Over a centre at 200 it would start at -100 and is moved to 0; over one at 900
                // it would start at 600 and is moved to 424. The outer max() wins for a window
                // longer than the screen, which then starts at the screen's edge. Up to 45 pixels
                // of difference are accepted.
                const int centred = std::max(
                    screenStart, std::min(parentCentre - length / 2, screenStart + screenLength - length));
                return std::abs(start - centred) <= 45;
            };
            EXPECT_TRUE(
                placed(frame.left(), frame.width(), parent.center().x(), screen.left(), screen.width()))
                << frame.left() << " " << frame.width() << " over " << parent.center().x();
            EXPECT_TRUE(
                placed(frame.top(), frame.height(), parent.center().y(), screen.top(), screen.height()))
                << frame.top() << " " << frame.height() << " over " << parent.center().y();
            // Being the ledger's child is checked apart from the place, since a window could be
            // centred correctly and still belong to another one.
            EXPECT_EQ(window->parentWidget(), host);
            c.panel->closeWithCode(0);
            // The window must really be gone before the next one is opened, because the next entry
            // may use the same window and would otherwise find it visible already.
            CORVAN_TRY_VERIFY(!window->isVisible());
        }
}

// Over a ledger that fills the screen, each window fits the screen's
// available area whole, with its OK button in view inside it, and so it
// does in a smaller area (an office's 1024 by 700 screen, and less): the
// form scrolls, nothing in it is squeezed below the height it needs.
TEST_F(LedgerEntryWindowsTest, eachEntryWindowOfTheLedgerFitsASmallScreenWithItsButtonsInView)
{
    QWidget *host = ledger->view();
    const QRect screen = host->screen()->availableGeometry();
    // Leaves no room beside the ledger, so a window cannot owe its fit to a small parent.
    host->setGeometry(screen);
    host->show();
    showLedger();
    for (const LedgerEntryWindow &c : windows()) {
        c.open();
        // The cast is not checked at run time. Every window listed in windows() has to derive from
        // BillingEntryPanel, and one added there must do so too.
        auto *panel = static_cast<BillingEntryPanel *>(c.panel);
        QWidget *window = panel->window();
        CORVAN_TRY_VERIFY(window->isVisible());
        // First as it opened on the screen, then fitted to smaller areas.
        for (const QRect &area : {screen, QRect(0, 0, 1024, 700), QRect(0, 24, 800, 560)}) {
            SCOPED_TRACE(std::string(c.what) + " in " + std::to_string(area.width()) + "x"
                         + std::to_string(area.height()));
            // The area equal to the screen is skipped, so that the first pass judges the size the
            // window chose when it opened.
            if (area != screen)
                panel->fitToScreen(area);
            // Nothing in it squeezed below the height it needs, once what it
            // reads has arrived and the form is laid out again: what does not
            // fit scrolls.
            const auto squeezed = [window] {
                // Collects names instead of a yes or no, so that a failure shows which widgets are
                // too low.
                QStringList names;
                for (QWidget *child : window->findChildren<QWidget *>())
                    if (child->isVisibleTo(window) && !child->inherits("QAbstractScrollArea")
                        && !child->objectName().startsWith(QLatin1String("qt_"))
                        && child->height()
                               < std::min(child->minimumSizeHint().height(), child->maximumHeight()))
                        names << QString::fromLatin1(child->metaObject()->className()) + QLatin1Char(' ')
                                     + child->objectName();
                return names;
            };
            CORVAN_TRY_COMPARE(squeezed(), QStringList());
            const QRect frame = window->frameGeometry();
            EXPECT_TRUE(area.contains(frame))
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            QPushButton *ok = panel->acceptButton();
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(ok->isVisible());
            // The button is checked twice, in the window's coordinates here and in the screen's
            // next. The first finds a button cut off by its own window, the second one that lies
            // outside the area.
            EXPECT_TRUE(window->rect().contains(QRect(ok->mapTo(window, QPoint(0, 0)), ok->size())));
            EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
            // The form's end can be scrolled to.
            QScrollArea *scroll = panel->formScrollArea();
            // What is visible at once plus how far the bar can move is the height that can be
            // reached: a viewport of 400 with a maximum of 150 shows 550 in all. If the form needs
            // more than that, its last fields are out of reach.
            EXPECT_GE(scroll->viewport()->height() + scroll->verticalScrollBar()->maximum(),
                      scroll->widget()->minimumSizeHint().height());
        }
        // Taken after the loop, so the picture shows the window at the smallest of the areas.
        Screenshots::save(window,
                          QStringLiteral("LedgerEntryWindow_small_%1")
                              .arg(QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('_'))));
        c.panel->closeWithCode(0);
        CORVAN_TRY_VERIFY(!window->isVisible());
    }
}

TEST_F(EntryWindowsTest, anAdjustmentTakesItsDirectionFromTheRadioPair)
{
    std::unique_ptr<BillingAdjustmentEntryPanelController> panel(
        create<BillingAdjustmentEntryPanelController>());
    follow(panel.get());
    panel->window()->show();
    transaction(QStringLiteral("'2026-01-05', 100, 0, 0, 1, 2, NULL, NULL, NULL, NULL"));
    struct Case
    {
        bool positive;
        const char *future;
        const char *stored;
    };
    // The entry is 10 + 1.30 + 0.50 = 11.80, so a balance of 100 becomes 88.20 or 111.80. The
    // direction turns the amount and both taxes alike, which is why all three are negative in the
    // first row.
    for (const Case &c :
         {Case {false, "88.20", "5 -10.00 -1.30 -0.50 1"}, Case {true, "111.80", "5 10.00 1.30 0.50 1"}}) {
        SCOPED_TRACE(c.positive);
        panel->resetPanel();
        panel->setCurrentPerson(patient());
        // The negative case runs first, so in the second round this also shows that a reset brings
        // the direction back to positive.
        EXPECT_TRUE(panel->isPositiveReceivable());
        EXPECT_EQ(panel->currentTransaction().transactionType, 5);
        panel->setAmount(money("10"));
        panel->setTax1(money("1.30"));
        panel->setTax2(money("0.50"));
        // The direction is chosen after the amounts are entered, so it must apply to what is
        // already in the fields.
        QTest::mouseClick(c.positive ? panel->positiveReceivableButton() : panel->negativeReceivableButton(),
                          Qt::LeftButton);
        EXPECT_EQ(panel->isPositiveReceivable(), c.positive);
        CORVAN_TRY_COMPARE(panel->currentBalance(), money("100"));
        // Compared as text, so the two decimals count as well as the value.
        EXPECT_EQ(panel->futureBalance().toString(), QLatin1String(c.future));
        if (!c.positive)
            Screenshots::saveLightAndDark(panel->window(), QStringLiteral("billing-adjustment-entry"));
        ASSERT_TRUE(panel->saveToDatabase());
        EXPECT_TRUE(ledger().endsWith(QLatin1String(c.stored))) << ledger().toStdString();
        // Both cases count from 100, so the adjustment just stored is removed before the next one.
        ASSERT_TRUE(
            database().exec(QStringLiteral("DELETE FROM patient_transaction WHERE transaction_type = 5")));
    }
    // The fields take a minus sign, as typed (the radio pair turns it with
    // the rest).
    panel->resetPanel();
    panel->setCurrentPerson(patient());
    for (QLineEdit *field : {panel->amountField(), panel->tax1Field(), panel->tax2Field()}) {
        field->clear();
        QTest::keyClicks(field, QStringLiteral("-2.50"));
    }
    // The direction is the positive one left by the reset, so the typed minus comes through
    // unchanged.
    EXPECT_EQ(panel->currentTransaction().amount, money("-2.50"));
    EXPECT_EQ(panel->currentTransaction().tax1, money("-2.50"));
    EXPECT_EQ(panel->currentTransaction().tax2, money("-2.50"));
    // A cleared tax cannot be saved; zero amounts can.
    panel->resetPanel();
    panel->setCurrentPerson(patient());
    // A cleared field is no value at all and differs from zero, which is set next and accepted.
    // The amount is not touched after the reset, so a zero amount is accepted here too, unlike in
    // the payment window.
    panel->setTax1(std::nullopt);
    EXPECT_FALSE(panel->canAccept());
    panel->setTax1(Decimal());
    EXPECT_TRUE(panel->canAccept());
    ASSERT_TRUE(panel->saveToDatabase());
    // An adjustment of nothing is still written as a row.
    EXPECT_TRUE(ledger().endsWith(QLatin1String("5 0.00 0.00 0.00 1"))) << ledger().toStdString();
    expectLedgerAddsUp();
}

// --- Product reimbursements --------------------------------------------------------------------------------

class ReimbursementTest : public EntryWindowsTest
{
protected:
    void SetUp() override
    {
        EntryWindowsTest::SetUp();
        // A fee of 3 units at 40.00 with a tax 1 of 5.20, 1 unit reimbursed.
        fee = transaction(
            QStringLiteral("'2026-01-05', 40, 5.20, 0, 3, 2, %1, 'Crown', NULL, NULL").arg(productID));
        // A reimbursement is a row of type 4 with the fee's unit amounts negated, its units
        // positive and the fee's ID in the reimburses column. One of the 3 units is taken back, so
        // 2 remain.
        transaction(QStringLiteral("'2026-01-06', -40, -5.20, 0, 1, 4, NULL, NULL, %1, NULL").arg(fee));
        panel.reset(create<ProductReimbursementPanelController>());
        follow(panel.get());
        panel->window()->show();
        // The panel gets IDs without amounts or units. It has to read the fee and what was
        // reimbursed before, and the wait below ends when it proposes the 2 units left.
        CorvanPatientTransaction given;
        given.rowID = fee;
        given.patientID = patientID;
        given.doctorID = doctorID;
        panel->setCurrentTransaction(given);
        CORVAN_TRY_COMPARE(panel->selectedUnits(), 2);
    }
    void TearDown() override
    {
        panel.reset();
        EntryWindowsTest::TearDown();
    }
    qint32 fee = 0;
    std::unique_ptr<ProductReimbursementPanelController> panel;
};

TEST_F(ReimbursementTest, theRemainingUnitsAreProposedAndTheCashFollowsThemUntilTyped)
{
    EXPECT_EQ(panel->maxUnits(), 2);
    // 2 units at -(40.00 + 5.20).
    EXPECT_EQ(panel->selectedAmount(), money("-90.40"));
    EXPECT_TRUE(
        panel->commentString().value_or(QString()).startsWith(QLatin1String("Reimburses Transaction: ")));
    // 3 units of 45.20 less the one taken back.
    CORVAN_TRY_COMPARE(panel->currentBalance(), money("90.40"));
    // 90.40 owed less the 90.40 taken back leaves nothing.
    EXPECT_EQ(panel->futureBalance(), Decimal());
    // The units stay within what remains.
    panel->setSelectedUnits(5);
    EXPECT_EQ(panel->selectedUnits(), 2);
    panel->setSelectedUnits(1);
    // The cash amount follows the units while the user has not entered one: 1 unit is 45.20.
    EXPECT_EQ(panel->cashAmount(), money("45.20"));
    panel->setAllowCashReimbursement(true);
    EXPECT_FALSE(panel->canAccept()); // no type yet
    panel->setCashTransactionType(83);
    // From here the cash amount counts as entered by hand, so the change to 2 units must not
    // replace the 30 with 90.40.
    panel->setCashAmount(money("30"));
    panel->setSelectedUnits(2);
    EXPECT_EQ(panel->cashAmount(), money("30"));
    panel->setCashAmount(money("0"));
    EXPECT_FALSE(panel->canAccept());
    panel->setCashAmount(money("90.40"));
    ASSERT_TRUE(panel->canAccept());
    // The two parts cancel out: the reimbursement lowers the balance by 90.40 and the money paid
    // back raises it by the same, so it stays at 90.40.
    EXPECT_EQ(panel->futureBalance(), money("90.40"));
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("billing-product-reimbursement"));
    ASSERT_TRUE(panel->saveToDatabase());
    // The reimbursement is written before the cash row, and its amounts are per unit with the 2 in
    // the units column.
    EXPECT_TRUE(ledger().endsWith(QStringLiteral("4 -40.00 -5.20 0.00 2\n83 90.40 0.00 0.00 1")))
        << ledger().toStdString();
    // Counting back from the newest row, OFFSET 1 passes over the cash row and lands on the
    // reimbursement, which has to point to the fee.
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT reimburses_id FROM patient_transaction ORDER BY row_id DESC "
                                         "OFFSET 1 LIMIT 1")),
        QString::number(fee));
    expectLedgerAddsUp();
}

TEST_F(ReimbursementTest, aNegativeCashAmountIsRefusedAsZeroIs)
{
    // Money paid back raises the balance; -5.00 would be money taken under a
    // reimbursement's type.
    const QString before = ledger();
    panel->setSelectedUnits(1);
    panel->setAllowCashReimbursement(true);
    panel->setCashTransactionType(83);
    panel->cashAmountField()->setText(QStringLiteral("-5.00"));
    emit panel->cashAmountField()->textEdited(QStringLiteral("-5.00"));
    // The amount is kept as typed and refused, not turned into 5 or dropped, so the field and the
    // panel agree on what is wrong.
    EXPECT_EQ(panel->cashAmount(), money("-5"));
    EXPECT_FALSE(panel->canAccept());
    EXPECT_TRUE(titleMarked(panel->cashAmountField()));
    EXPECT_FALSE(panel->saveToDatabase());
    EXPECT_EQ(ledger(), before);
    // The correction alone clears the mark and lets the save through. Units and type are still
    // those chosen before.
    panel->cashAmountField()->setText(QStringLiteral("5.00"));
    emit panel->cashAmountField()->textEdited(QStringLiteral("5.00"));
    EXPECT_FALSE(titleMarked(panel->cashAmountField()));
    ASSERT_TRUE(panel->saveToDatabase());
    EXPECT_TRUE(ledger().endsWith(QStringLiteral("4 -40.00 -5.20 0.00 1\n83 5.00 0.00 0.00 1")))
        << ledger().toStdString();
    expectLedgerAddsUp();
}

TEST_F(ReimbursementTest, aWorkstationThatReimbursedTheLastUnitsFirstWinsAndTheOtherIsTold)
{
    // Another workstation takes back the two units left, and this window
    // has not heard of it yet: its save locks the fee, counts again and
    // refuses.
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, units, "
            "transaction_type, reimburses_id) VALUES (%1, %2, now(), -40, -5.20, 0, 2, 4, %3)")
            .arg(patientID)
            .arg(doctorID)
            .arg(fee)));
    // Taken with the other workstation's row already in it, so the comparison shows whether this
    // save added anything.
    const QString before = ledger();
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The same alert again when the window hears of it and closes.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(panel->saveToDatabase());
    // At least one, because the second alert may already have come up by the time save returns.
    ASSERT_GE(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Transaction Fully Reimbursed"));
    EXPECT_EQ(ledger(), before);
    // The count made during the save replaces the proposed 2: 3 units less 1 less 2 leaves none.
    EXPECT_EQ(panel->selectedUnits(), 0);
    // The window then hears of it, says so and closes.
    CORVAN_TRY_COMPARE(alerts.alerts().size(), qsizetype(2));
    EXPECT_EQ(alerts.alerts()[1].messageText, QStringLiteral("Transaction Fully Reimbursed"));
    expectLedgerAddsUp();
}

TEST_F(ReimbursementTest, aWorkstationThatReimbursedSomeUnitsFirstLeavesTheRestToTake)
{
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, units, "
            "transaction_type, reimburses_id) VALUES (%1, %2, now(), -40, -5.20, 0, 1, 4, %3)")
            .arg(patientID)
            .arg(doctorID)
            .arg(fee)));
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // 2 units are still selected while just 1 is left. The save does not store the smaller number
    // by itself but refuses and lowers the selection, so the user sees the change before saving
    // again.
    EXPECT_FALSE(panel->saveToDatabase());
    EXPECT_EQ(panel->selectedUnits(), 1);
    // Saved again, the one left is taken back.
    ASSERT_TRUE(panel->saveToDatabase());
    // 1 from SetUp(), 1 from the other workstation and 1 from this window make up the fee's 3
    // units.
    EXPECT_EQ(
        database().scalar(
            QStringLiteral("SELECT sum(units) FROM patient_transaction WHERE reimburses_id = %1").arg(fee)),
        QStringLiteral("3"));
    expectLedgerAddsUp();
}

TEST_F(ReimbursementTest, withoutTheRightNothingIsReimbursedAndAFailedCashRowTakesTheReimbursementWithIt)
{
    const QString before = ledger();
    host.granted.reimburseBillingRows = false;
    {
        // Kept in a block of its own, so that this presenter is gone before the second one is made
        // for the other failure.
        ScriptedAlertPresenter alerts;
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        EXPECT_FALSE(panel->saveToDatabase());
        EXPECT_EQ(ledger(), before);
    }
    host.granted.reimburseBillingRows = true;
    // Refuses rows of type 83 alone. The reimbursement of type 4 gets past the trigger, so if it
    // is missing afterwards the failure of the cash row took it along.
    ASSERT_TRUE(database().exec(QStringLiteral(
        "CREATE FUNCTION refuse_cash() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.transaction_type = 83 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$; "
        "CREATE TRIGGER refuse_cash BEFORE INSERT ON patient_transaction FOR EACH ROW "
        "EXECUTE FUNCTION refuse_cash()")));
    // No cash amount is set, since it follows the 2 selected units and is above zero. The entry is
    // complete, and the server is what refuses it.
    panel->setAllowCashReimbursement(true);
    panel->setCashTransactionType(83);
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(panel->saveToDatabase());
    EXPECT_EQ(ledger(), before);
}

TEST_F(EntryWindowsTest, aFeeWithoutProductIsRefusedWithItsReason)
{
    // A payment serves as the row without product: both its product ID and its product name are
    // NULL.
    const qint32 payment =
        transaction(QStringLiteral("'2026-01-05', -20, 0, 0, 1, 9, NULL, NULL, NULL, NULL"));
    std::unique_ptr<ProductReimbursementPanelController> panel(create<ProductReimbursementPanelController>());
    follow(panel.get());
    // Made before the transaction is handed over, so that its answer is ready whenever the alert
    // comes up.
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    CorvanPatientTransaction given;
    given.rowID = payment;
    given.patientID = patientID;
    panel->setCurrentTransaction(given);
    // The IDs handed over do not tell that the product is missing. That is known once the row has
    // been read, so the alert is waited for.
    CORVAN_TRY_COMPARE(alerts.alerts().size(), qsizetype(1));
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Transaction Has No Product"));
    EXPECT_EQ(alerts.alerts().first().informativeText,
              QStringLiteral("Transaction %1 has no product associated with it. Reimbursements require an "
                             "associated product.")
                  .arg(payment));
    EXPECT_FALSE(panel->canAccept());
}

} // namespace EntryWindowsTests
