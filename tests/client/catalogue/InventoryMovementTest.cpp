// The stock movement list and entry sheet on the server: over several
// months each range's closing balance is the next range's opening balance
// and agrees with the units on hand; the presets follow the list's clock;
// a search empties the balances; the entry sheet stores one row per unit,
// all or none, and asks before very many.

#include "CatalogueServerTest.h"
#include "ManualClock.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "catalogue/InventoryEntryPanelController.h"
#include "catalogue/InventoryTableViewController.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

using CorvanTest::waitFor;

// The parsed result is dereferenced without a check, so the text has to be a valid number. It is
// meant for the literals in the tables below.
Decimal amount(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// Counts the list's new ranges: each one replaces the list's queries.
class RangeCountingInventoryList : public InventoryTableViewController
{
public:
    using InventoryTableViewController::InventoryTableViewController;
    // Tests set this back to 0 before the step they measure, so changes made while the list was
    // opened do not count.
    int rangeChanges = 0;

protected:
    void dateRangeDidChange() override
    {
        ++rangeChanges;
        // The base method still has to run, or the list would not act on its new range.
        InventoryTableViewController::dateRangeDidChange();
    }
};

class InventoryMovementTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        // Tables that refer to others are emptied before those they refer to: units before sales,
        // and product last of all.
        ASSERT_TRUE(database().exec("DELETE FROM inventory; DELETE FROM patient_transaction; "
                                    "DELETE FROM price_list_item; DELETE FROM localized_product_name; "
                                    "DELETE FROM metablob_product; DELETE FROM product"));
        // Kept for the SQL of the tests, which attach their units and sales to this one product.
        gauze = qint32(insert("INSERT INTO product (name, type) VALUES ('Gauze', 1) RETURNING row_id"));
    }
    void TearDown() override
    {
        // Destroys the list before the base fixture is torn down, rather than after it in the
        // member's destructor.
        list.reset();
        CatalogueServerTest::TearDown();
    }
    InventoryTableViewController *openList()
    {
        list.reset(create<RangeCountingInventoryList>());
        // The clock is set before the view is made and refreshed, so that a date they take from it
        // is the fixed one and not today's.
        list->setClock(&clock);
        list->view();
        follow(list.get());
        list->refreshInterface();
        return list.get();
    }
    // Waits for the rows of the range and both balances.
    bool settled(qsizetype rows)
    {
        // Both balances are tested for presence before they are dereferenced. The last condition
        // ties the four figures together: for February, 2 opening plus 12 entered less 12 closing
        // must equal the 2 removed. Figures that belong to different ranges would normally break
        // this, so the wait goes on until they match.
        return waitFor([&] {
            return list->items().size() == rows && list->openingBalance() && list->closingBalance()
                   && list->totalRemovedAmount()
                          == *list->openingBalance() + list->totalEnteredAmount() - *list->closingBalance();
        });
    }

    // Declared before the list, which is given its address. Members are destroyed in reverse
    // order, so the clock outlives the list.
    ManualClock clock {QDateTime(QDate(2026, 5, 20), QTime(10, 0))};
    qint32 gauze = 0;
    // Answers are queued with answerNext() before the step that raises the alert, and the alerts
    // shown can be read back afterwards.
    ScriptedAlertPresenter alerts;
    std::unique_ptr<RangeCountingInventoryList> list;
};

// The prices are 1, 2, 4, 8, 16 and 32, so each sum can come from one set of units only. A wrong
// balance therefore tells which unit was miscounted.
TEST_F(InventoryMovementTest, EachMonthsClosingBalanceIsTheNextMonthsOpeningAndTheUnitsOnHand)
{
    // January to April: units entered, some sold the same month, one sold
    // in a later month.
    ASSERT_TRUE(database().exec(
        // The server stamps date_created itself; the fill is held off to
        // date the units in the past.
        QStringLiteral(
            "ALTER TABLE inventory DISABLE TRIGGER fill_server_columns;"
            "INSERT INTO patient_transaction (row_id, product_id, date, amount, units) OVERRIDING SYSTEM "
            "VALUE "
            "VALUES (180, %1, '2026-01-20 09:00', 9, 1), (181, %1, '2026-02-01 00:00', 9, 1),"
            " (182, %1, '2026-03-31 23:59', 9, 1), (183, %1, '2026-04-02 12:00', 9, 1);"
            "INSERT INTO inventory (product_id, barcode, purchase_price, date_created, "
            "patient_transaction_id) VALUES"
            " (%1, 'G', 1.00, '2026-01-05 08:00', 180), (%1, 'G', 2.00, '2026-01-31 23:59', 181),"
            " (%1, 'G', 4.00, '2026-02-10 10:00', 182), (%1, 'G', 8.00, '2026-02-28 18:00', NULL),"
            " (%1, 'G', 16.00, '2026-03-15 10:00', 183), (%1, 'G', 32.00, '2026-04-01 07:00', NULL);"
            "ALTER TABLE inventory ENABLE TRIGGER fill_server_columns")
            .arg(gauze)));
    openList();
    const struct
    {
        // Rows counts the units entered in the month, not those sold in it: March has one row
        // although a unit of 4.00 also leaves. Its figures are 12 opening, plus 16 entered, less 4
        // removed, giving 24. The times sit at the edges on purpose: the unit of 2.00 enters on 31
        // January at 23:59 and is sold on 1 February at 00:00, so it is still in January's closing
        // balance.
        int month;
        qsizetype rows;
        const char *opening, *entered, *removed, *closing;
    } months[] = {
        {1, 2, "0", "3", "1", "2"},     {2, 2, "2", "12", "2", "12"}, {3, 1, "12", "16", "4", "24"},
        {4, 1, "24", "32", "16", "40"}, {5, 0, "40", "0", "0", "40"},
    };
    // Empty in the first pass, since January has no month before it to compare with.
    std::optional<Decimal> previousClosing;
    for (const auto &m : months) {
        SCOPED_TRACE(m.month);
        list->setStartDate(QDateTime(QDate(2026, m.month, 1), QTime(0, 0)));
        // One month on and one day back gives the last day of the month, 28 February for month 2.
        // The time is midnight, yet units entered late that day still belong to the range, so the
        // end date stands for the whole day.
        list->setEndDate(QDateTime(QDate(2026, m.month, 1).addMonths(1).addDays(-1), QTime(0, 0)));
        // Both balances of this range have arrived (a balance not yet read
        // counts as 0).
        ASSERT_TRUE(waitFor([&] {
            // Start and end are set one after the other, so answers for the range in between may
            // come first. Waiting for the exact amounts passes over them.
            return list->items().size() == m.rows && list->openingBalance() == amount(m.opening)
                   && list->closingBalance() == amount(m.closing);
        }));
        EXPECT_EQ(list->openingBalance(), amount(m.opening));
        EXPECT_EQ(list->totalEnteredAmount(), amount(m.entered));
        EXPECT_EQ(list->totalRemovedAmount(), amount(m.removed));
        EXPECT_EQ(list->closingBalance(), amount(m.closing));
        if (previousClosing) {
            EXPECT_EQ(list->openingBalance(), previousClosing);
        }
        previousClosing = list->closingBalance();
    }
    // The last closing balance is the value of the units on hand.
    EXPECT_EQ(
        database().scalar("SELECT sum(purchase_price) FROM inventory WHERE patient_transaction_id IS NULL"),
        "40.00");

    // The running balance adds every row from the opening balance, oldest
    // first; a search that hides a row empties every balance.
    list->setStartDate(QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
    list->setEndDate(QDateTime(QDate(2026, 2, 28), QTime(0, 0)));
    ASSERT_TRUE(settled(2));
    // The rows and the new range's opening balance come in separate answers.
    const auto balances = [&] {
        // The amounts are sorted so that the order of the table's rows does not matter. A row
        // without a balance yet counts as 0, which fails the comparison and lets it try again.
        QList<Decimal> shown;
        for (const auto &row : list->controllerArrangedObjects())
            shown << list->cast(row)->newBalance().value_or(Decimal());
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    // From the opening 2, the unit of 4.00 gives 6 and the one of 8.00 gives 14. This is more than
    // the closing 12 because the running balance leaves out the 2 removed in February.
    EXPECT_EVENTUALLY_EQ(balances(), (QList<Decimal> {amount("6"), amount("14")}));
    // Matches just the unit of 8.00, so one of February's two rows is hidden.
    list->setPredicateSearchString(QStringLiteral("8.00"));
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 1; }));
    EXPECT_TRUE(list->hasCulledDataSet());
    EXPECT_EQ(list->openingBalance(), std::nullopt);
    EXPECT_EQ(list->closingBalance(), std::nullopt);
    EXPECT_EQ(list->cast(list->controllerArrangedObjects().first())->previousBalance(), std::nullopt);
    // The entered total is not emptied by the search but covers the rows still shown: 8 instead of
    // 12.
    EXPECT_EQ(list->totalEnteredAmount(), amount("8"));
    list->setPredicateSearchString(QString());
    // Clearing the search brings back both rows and, with them, both balances.
    ASSERT_TRUE(settled(2));
    list->view()->resize(900, 360);
    list->view()->show();
    Screenshots::saveLightAndDark(list->view(), QStringLiteral("catalogue-inventory-movements"));
    list->view()->hide();
}

// The clock stands at 20 May 2026, and every expected range without stock is counted from that
// day.
TEST_F(InventoryMovementTest, PresetsAndYearStepsFollowTheListsClock)
{
    openList();
    const struct
    {
        // The cases are pointers to methods and run in the order listed, on one list. The order
        // matters for the last two: stepping back starts from the 2026 left by the all-years case
        // and gives 2025, and stepping ahead returns from there to 2026.
        void (InventoryTableViewController::*preset)();
        QDate start, end;
    } cases[] = {
        {&InventoryTableViewController::setToToday, QDate(2026, 5, 20), QDate(2026, 5, 20)},
        {&InventoryTableViewController::setToThisMonth, QDate(2026, 5, 1), QDate(2026, 5, 31)},
        {&InventoryTableViewController::setToLastMonth, QDate(2026, 4, 1), QDate(2026, 4, 30)},
        {&InventoryTableViewController::setToPastSixMonths, QDate(2025, 11, 20), QDate(2026, 5, 20)},
        {&InventoryTableViewController::setToPastTwelveMonths, QDate(2025, 5, 20), QDate(2026, 5, 20)},
        {&InventoryTableViewController::setToThisYear, QDate(2026, 1, 1), QDate(2026, 12, 31)},
        {&InventoryTableViewController::setToLastYear, QDate(2025, 1, 1), QDate(2025, 12, 31)},
        // No stock at all: all years is this year.
        {&InventoryTableViewController::setToAllYears, QDate(2026, 1, 1), QDate(2026, 12, 31)},
        {&InventoryTableViewController::stepBackOneYear, QDate(2025, 1, 1), QDate(2025, 12, 31)},
        {&InventoryTableViewController::stepAheadOneYear, QDate(2026, 1, 1), QDate(2026, 12, 31)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        // Set back for each case, so that the check for exactly one change covers this preset
        // alone.
        list->rangeChanges = 0;
        (list.get()->*c.preset)();
        EXPECT_EQ(list->startDate().date(), c.start);
        EXPECT_EQ(list->endDate().date(), c.end);
        // Both ends at once: the queries run for the new range only.
        EXPECT_EQ(list->rangeChanges, 1);
    }
    // With stock, all years starts at the earliest unit.
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "ALTER TABLE inventory DISABLE TRIGGER fill_server_columns;"
            "INSERT INTO inventory (product_id, barcode, purchase_price, date_created) VALUES "
            "(%1, 'G', 1, '2023-03-04 10:00'); ALTER TABLE inventory ENABLE TRIGGER fill_server_columns")
            .arg(gauze)));
    // The earliest date is read from the server and is empty until it arrives. Choosing all years
    // before that would still give the current year, as in the table above.
    ASSERT_TRUE(waitFor([&] { return list->earliestInventoryDate().has_value(); }));
    list->setToAllYears();
    // The range starts on the day of the unit itself, not on 1 January of its year.
    EXPECT_EQ(list->startDate().date(), QDate(2023, 3, 4));
}

// Puts one sold and one unsold unit side by side and reads the cells as the table shows them.
// Person 802 is also staff with a label of their own, so the doctor's column must show "Dr Kim"
// and not the person's name.
TEST_F(InventoryMovementTest, ASoldUnitShowsItsChargeItsDoctorAndItsPatient)
{
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES"
            " (801, 'Ann', 'Berg'), (802, 'Lee', 'Kim');"
            "INSERT INTO staff (row_id, label) VALUES (802, 'Dr Kim');"
            "INSERT INTO patient_transaction (row_id, patient_id, doctor_id, product_id, date, amount, units)"
            " OVERRIDING SYSTEM VALUE VALUES (190, 801, 802, %1, '2026-05-12 09:00', 7.25, 1);"
            "ALTER TABLE inventory DISABLE TRIGGER fill_server_columns;"
            "INSERT INTO inventory (product_id, barcode, purchase_price, date_created, "
            "patient_transaction_id)"
            " VALUES (%1, 'G', 1.00, '2026-05-04 08:00', 190), (%1, 'G', 1.00, '2026-05-05 08:00', NULL);"
            "ALTER TABLE inventory ENABLE TRIGGER fill_server_columns")
            .arg(gauze)));
    openList();
    // Both units were entered in May, on the 4th and the 5th, so this range lists the two of them.
    list->setStartDate(QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    list->setEndDate(QDateTime(QDate(2026, 5, 31), QTime(0, 0)));
    // The result is dropped on purpose: if the wait runs out, the next line fails and reports the
    // number of rows actually there.
    waitFor([&] { return list->items().size() == 2; });
    ASSERT_EQ(list->items().size(), 2);
    ASSERT_TRUE(settled(2));
    QAbstractItemModel *model = list->tableView()->model();
    // Finds the column by its header and the row by whether the unit is sold, so neither column
    // order nor sorting matters. It relies on the model's rows being in the same order as
    // controllerArrangedObjects(). A header that is not found gives "<no column>", which fails the
    // comparisons with an expected text.
    const auto shown = [&](const QString &header, bool sold) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal).toString() != header)
                continue;
            for (int row = 0; row < model->rowCount(); ++row) {
                const auto unit = list->cast(list->controllerArrangedObjects().at(row));
                // A sold unit is one not in stock, so the two flags differ exactly when the row is
                // the wanted one.
                if (unit->isInStock() != sold)
                    return model->index(row, column).data().toString();
            }
        }
        return QStringLiteral("<no column>");
    };
    // Every column names the sale of the sold unit, and nothing of one in
    // stock.
    const struct
    {
        const char *header, *sold;
    } columns[] = {{"Removed By", "Dr Kim"}, {"Patient", "Berg, Ann"}, {"Transaction", "190"}};
    for (const auto &c : columns) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(shown(QString::fromLatin1(c.header), true), QString::fromLatin1(c.sold));
        EXPECT_NE(shown(QString::fromLatin1(c.header), false), QString::fromLatin1(c.sold));
    }
    // Looks only for the digits, so the way the amount is formatted around them is left open.
    EXPECT_TRUE(shown(QStringLiteral("Sale Price"), true).contains(QStringLiteral("7.25")));
    EXPECT_FALSE(shown(QStringLiteral("Removed On"), true).isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("Removed On"), false).isEmpty());
}

TEST_F(InventoryMovementTest, TheScanButtonShowsTheBarcodeAndOnlySaysNoReaderIsThere)
{
    // The sheet is a shared instance that outlives the test and is not owned by the fixture. It is
    // reset at both ends, so that input from one test does not reach another.
    auto *sheet = KRWindowController::sharedInstance<InventoryEntryPanelController>();
    follow(sheet);
    sheet->resetPanel();
    EXPECT_EQ(sheet->scanBarcodeButton()->text(), "Scan Barcode");
    // Types real key events into the field, as a user would, and the button's text has to follow.
    QTest::keyClicks(sheet->barcodeField(), QStringLiteral("G-9"));
    EXPECT_EQ(sheet->scanBarcodeButton()->text(), "G-9");
    // The answer has to be waiting before the click, since the click is what raises the alert.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    sheet->scanBarcodeButton()->click();
    // Stops the test if no alert came up, because last() needs a list that is not empty.
    ASSERT_FALSE(alerts.alerts().isEmpty());
    EXPECT_EQ(alerts.alerts().last().messageText, "Under Construction");
    EXPECT_EQ(alerts.alerts().last().informativeText, "This function is currently under development");
    // The click leaves the typed barcode alone, and the count that follows shows that no unit was
    // stored either.
    EXPECT_EQ(sheet->barcodeField()->text(), "G-9");
    EXPECT_EQ(database().scalar("SELECT count(*) FROM inventory"), "0");
    sheet->resetPanel();
    EXPECT_EQ(sheet->scanBarcodeButton()->text(), "Scan Barcode");
}

// Goes from the conditions for accepting, through a successful save, to three saves that must
// store nothing. The first save leaves 3 rows, and each later count is compared with that 3.
TEST_F(InventoryMovementTest, TheEntrySheetStoresOneRowPerUnitAllOrNone)
{
    auto *sheet = KRWindowController::sharedInstance<InventoryEntryPanelController>();
    follow(sheet);
    sheet->resetPanel();
    EXPECT_FALSE(sheet->canAccept());
    EXPECT_EQ(sheet->productButton()->text(), "Select Goods/Service");
    CorvanProduct product;
    product.rowID = gauze;
    product.name = QStringLiteral("Gauze");
    sheet->setProduct(product);
    // A product alone is not enough; the barcode is still empty.
    EXPECT_FALSE(sheet->canAccept());
    sheet->barcodeField()->setText(QString());
    // Blanks do not count as a barcode, so the sheet still cannot be accepted.
    QTest::keyClicks(sheet->barcodeField(), QStringLiteral("  "));
    EXPECT_FALSE(sheet->canAccept());
    // The keys are added after the two blanks, so the field holds "  G-17". The stored barcode is
    // checked as G-17 below, which means the blanks are dropped on the way.
    QTest::keyClicks(sheet->barcodeField(), QStringLiteral("G-17"));
    EXPECT_TRUE(sheet->canAccept());
    sheet->priceField()->setText(QStringLiteral("2.50"));
    // Whole units of at least 1.
    sheet->unitsField()->setValue(0);
    // The 0 is raised to the lowest allowed value instead of being kept or refused.
    EXPECT_EQ(sheet->units(), 1);
    sheet->unitsField()->setValue(3);
    Screenshots::saveLightAndDark(sheet->window(), QStringLiteral("catalogue-inventory-entry"));
    ASSERT_TRUE(sheet->saveToDatabase());
    // Packs four facts into one text: 3 rows, 3 different row IDs, the barcode and the price. The
    // cast to two decimals gives the price a fixed form, so that it can be compared as text.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT count(*) || ':' || count(DISTINCT row_id) || ':' || "
                                 "min(barcode) || ':' || max(purchase_price)::numeric(10, 2) FROM inventory "
                                 "WHERE product_id = %1")
                      .arg(gauze)),
              "3:3:G-17:2.50");

    // Very many: asked first; Cancel stores nothing.
    sheet->setUnits(InventoryEntryPanelController::ManyUnits + 1);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(sheet->saveToDatabase());
    EXPECT_EQ(alerts.alerts().last().messageText, "Many Units");
    EXPECT_EQ(database().scalar("SELECT count(*) FROM inventory"), "3");

    // A refusal at the fifth unit stores none of them.
    ASSERT_TRUE(database().exec(
        "CREATE OR REPLACE FUNCTION inventory_test_refuse() RETURNS trigger AS $$ BEGIN "
        "IF (SELECT count(*) FROM inventory) >= 7 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
        "LANGUAGE plpgsql; CREATE TRIGGER inventory_test BEFORE INSERT ON inventory FOR EACH ROW EXECUTE "
        "FUNCTION inventory_test_refuse()"));
    // Three rows are there already, so the trigger finds 3, 4, 5 and 6 rows for the first four
    // units and lets them in. At the fifth it finds 7 and refuses. With six units asked for, the
    // failure falls in the middle of the save.
    sheet->setUnits(6);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(sheet->saveToDatabase());
    EXPECT_EQ(alerts.alerts().last().messageText, "Execution Error");
    // Back at 3 and not 7: the four units that had got in were undone together with the refused
    // one.
    EXPECT_EQ(database().scalar("SELECT count(*) FROM inventory"), "3");
    // Removed before the next save, so that the trigger has no part in the refusal of the price.
    ASSERT_TRUE(database().exec("DROP TRIGGER inventory_test ON inventory"));

    // A price that is no amount is refused, not read as 0.
    sheet->setUnits(1);
    sheet->priceField()->setText(QStringLiteral("two"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(sheet->saveToDatabase());
    EXPECT_EQ(alerts.alerts().last().messageText, "The value for 'Stock Price' is invalid.");
    EXPECT_EQ(database().scalar("SELECT count(*) FROM inventory"), "3");
    // Clears the invalid price and the product from the shared sheet for whoever uses it next.
    sheet->resetPanel();
}

} // namespace
