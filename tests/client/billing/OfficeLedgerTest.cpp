// The office ledger on the server, with a second connection as another
// workstation: the rows of a range of days, what each filter shows and
// hides, the totals of the shown rows against SQL sums (receivables are
// billed less received), the running balance shown only while no row is
// hidden and restarting under a doctor filter, the CSV fields, a row added
// elsewhere joining without the others being made again, and the header's
// year stepper and money lines.

#include "BillingScreensServerTest.h"
#include "QtTestWaits.h"

#include "ManualClock.h"
#include "Screenshots.h"
#include "billing/screens/LedgerRowText.h"
#include "billing/screens/OfficeBillingTableViewController.h"
#include "billing/screens/OfficeBillingViewController.h"
#include "billing/screens/OfficeInventoryViewController.h"
#include "catalogue/InventoryTableViewController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "support/Decimal.h"
#include "uilists/KRDataObjectObserver.h"
#include "uilists/KRListPickerViewController.h"
#include "uilists/KRTableView.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QHash>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace OfficeLedgerTests {

using Row = OfficeBillingTableViewController_DataObject;

// What a row tells its observers.
struct HeardChanges : KRDataObjectObserver
{
    // Kept in the order heard, repeats included, so a test can ask afterwards whether one kind of
    // change came at all.
    QList<Change> changes;
    void dataObjectDidChange(KRDataObject *, Change change) override { changes << change; }
};

// Dereferences the parsed value unchecked, so the text has to be a decimal number.
Decimal money(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// Holds one ledger over May 2024 with four rows in it and a fifth just past its end. By date the
// four are fee, payment, other and adjustment, and their running balance goes 33.90, -16.10, 3.90,
// -6.10. The tests below take their expected numbers from these rows, so changing one here moves
// figures in several of them.
class OfficeLedgerTest : public BillingScreensServerTest
{
protected:
    // The order matters: the base is set up first, the rows go in next and the list is made last,
    // so that a test begins with May's four rows loaded.
    void SetUp() override
    {
        BillingScreensServerTest::SetUp();
        // The person comes first because its generated row_id becomes the staff row's too; the
        // filters and the other doctor's fee use this one number.
        otherDoctorID = qint32(insert(QStringLiteral(
            "INSERT INTO person (name_first, name_last) VALUES ('Cy', 'Dahl') RETURNING row_id")));
        ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active, "
                                                   "is_doctor) VALUES (%1, 'cy', 'Dr Dahl', true, true)")
                                        .arg(otherDoctorID)));
        productID = qint32(insert(
            QStringLiteral("INSERT INTO product (name, type) VALUES ('Scaling', 2) RETURNING row_id")));
        // May 2024: a fee of three units with tax 1, a payment, a negative
        // adjustment and the other doctor's fee; June: a fee outside.
        fee = transaction(QStringLiteral("'2024-05-02 09:00', 10.00, 1.30, 0, 3, 1, %1, 'Scaling', NULL, "
                                         "'first visit'")
                              .arg(productID));
        // Stored with a negative amount: money received lowers the balance, and the ledger gives
        // it as 50.00 received.
        payment =
            transaction(QStringLiteral("'2024-05-03 10:00', -50.00, 0, 0, 1, 6, NULL, NULL, NULL, NULL"));
        // At 23:30 on the range's last day, so it would drop out if the end were taken as the
        // midnight that begins that day.
        adjustment =
            transaction(QStringLiteral("'2024-05-31 23:30', -10.00, 0, 0, 1, 5, NULL, NULL, NULL, NULL"));
        // The first instant after May: an end that took in the following midnight would bring this
        // row in and make five.
        transaction(QStringLiteral("'2024-06-01 00:00', 99.00, 0, 0, 1, 1, NULL, NULL, NULL, NULL"));
        // Inserted in full since the values passed to the helper name no doctor. Its date puts it
        // third in the list, between the payment and the adjustment.
        other = qint32(insert(
            QStringLiteral(
                "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, units, "
                "transaction_type) VALUES (%1, %2, '2024-05-10', 20.00, 0, 0, 1, 1) RETURNING row_id")
                .arg(patientID)
                .arg(otherDoctorID)));
        list.reset(create<OfficeBillingTableViewController>());
        list->view();
        list->setStartDate(QDateTime(QDate(2024, 5, 1), QTime(15, 0)));
        list->setEndDate(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
        // Without this wait row() could return null to a test that dereferences it at once.
        CORVAN_TRY_COMPARE(list->items().size(), 4);
    }
    void TearDown() override
    {
        // The list goes while what the base set up is still there.
        list.reset();
        BillingScreensServerTest::TearDown();
    }

    // The records a picker hands over, with the names given.
    static CorvanStaff staff(qint32 rowID, const std::optional<QString> &label,
                             const std::optional<QString> &userName = std::nullopt)
    {
        // The ID is a stored one, while label and user name are the caller's and may differ from
        // the stored row; the button test relies on that.
        CorvanStaff member;
        member.rowID = rowID;
        member.label = label;
        member.userName = userName;
        return member;
    }
    CorvanProduct scaling(const QString &name) const
    {
        CorvanProduct product;
        product.rowID = productID;
        product.name = name;
        return product;
    }

    // Looks through the loaded items, whether or not a filter hides them, and gives null for an ID
    // that isn't loaded. Tests that dereference the result do so for SetUp's rows or for a row
    // they have waited for.
    std::shared_ptr<Row> row(qint32 id) const
    {
        for (const auto &object : list->items())
            if (object->rowID() == id)
                return OfficeBillingTableViewController::cast(object);
        return nullptr;
    }
    // In the order shown, so comparing the result with a list checks the sorting too. A row
    // without an ID becomes -1, which equals none of the fixture's IDs.
    QList<qint64> shownIDs() const
    {
        QList<qint64> ids;
        for (const auto &object : list->controllerArrangedObjects())
            ids << object->rowID().value_or(-1);
        return ids;
    }
    // The SQL sum over the rows whose IDs are given.
    Decimal sqlSum(const QString &expression, const QList<qint64> &ids)
    {
        // An empty IN () is a syntax error in PostgreSQL, so a sum over no rows is answered here.
        if (ids.isEmpty())
            return Decimal(0);
        QStringList texts;
        for (qint64 id : ids)
            texts << QString::number(id);
        // A result that can't be read becomes -999, a value no case expects, so a failed query
        // can't pass as a sum of zero.
        return Decimal::fromString(
                   database().scalar(
                       QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM patient_transaction WHERE "
                                      "row_id IN (%2)")
                           .arg(expression, texts.join(QLatin1Char(',')))))
            .value_or(Decimal(-999));
    }

    std::unique_ptr<OfficeBillingTableViewController> list;
    qint32 otherDoctorID = 0;
    qint32 productID = 0;
    qint32 fee = 0;
    qint32 payment = 0;
    qint32 adjustment = 0;
    qint32 other = 0;
};

// The cases run on one list: apply a filter, wait for its rows, compare the totals with the
// figures written here and with SQL over the shown IDs, then clear the filter. The written figures
// guard against a wrong SQL text, and the SQL against a total taken over rows that aren't shown.
TEST_F(OfficeLedgerTest, eachFilterShowsItsRowsWithTotalsThatAddUpAndBalancesOnlyWhileNothingIsHidden)
{
    struct Case
    {
        const char *what;
        std::function<void(OfficeBillingTableViewController &)> filter;
        QList<int> shown; // indexes into ids
        // False where loaded rows are hidden: a balance running down a list with gaps wouldn't
        // follow from the rows in view.
        bool balancesShown;
        // Text and not a double, so that money() takes the cents exactly.
        const char *billed;
        const char *received;
    };
    const CorvanStaff otherDoctor = staff(otherDoctorID, QStringLiteral("Dr Dahl"));
    const CorvanProduct product = scaling(QStringLiteral("Scaling"));
    // Has the ID of the doctor three of these rows belong to, yet no row is expected: who created
    // a row and whose row it is are separate filters.
    const CorvanStaff creator = staff(doctorID, {}, QStringLiteral("nobody-wrote-these"));
    // Receivables follow from the two figures: with no filter 43.90 - 50.00 = -6.10, for the
    // product 33.90 - 0, for payments alone 0 - 50.00 = -50.00.
    const Case cases[] = {
        // 3 x 10.00 + 3 x 1.30 + 20.00 - 10.00 billed; the payment received.
        {"none", [](OfficeBillingTableViewController &) {}, {0, 1, 2, 3}, true, "43.90", "50.00"},
        {"product",
         [&](OfficeBillingTableViewController &l) { l.setCurrentProduct(product); },
         {0},
         false,
         "33.90",
         "0"},
        {"type: payment",
         [](OfficeBillingTableViewController &l) { l.setTransactionType(6); },
         {1},
         false,
         "0",
         "50.00"},
        {"type: adjustment lowers billed",
         [](OfficeBillingTableViewController &l) { l.setTransactionType(5); },
         {3},
         false,
         "-10.00",
         "0"},
        {"creator",
         [&](OfficeBillingTableViewController &l) { l.setCreatedByStaff(creator); },
         {},
         false,
         "0",
         "0"},
        {"search matching every row",
         [](OfficeBillingTableViewController &l) { l.setPredicateSearchString(QStringLiteral("Lind")); },
         {0, 1, 2, 3},
         true,
         "43.90",
         "50.00"},
        {"search of a comment",
         [](OfficeBillingTableViewController &l) {
             // These words stand in the fee's comment alone. The search before it looks for the
             // patient's name, which every row has, so it hides none and the balances stay.
             l.setPredicateSearchString(QStringLiteral("first visit"));
         },
         {0},
         false,
         "33.90",
         "0"},
        // The doctor filter is the server's: the balance restarts.
        {"doctor",
         [&](OfficeBillingTableViewController &l) { l.setCurrentStaff(otherDoctor); },
         {2},
         true,
         "20.00",
         "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.filter(*list);
        // By date, as the list shows them: index 2 is the other doctor's fee and 3 the adjustment,
        // though SetUp inserts them the other way round.
        const qint32 ids[] = {fee, payment, other, adjustment};
        QList<qint64> expected;
        for (int index : c.shown)
            expected << ids[index];
        // Waited for first, because the totals below are read once, without waiting, and belong to
        // this filter only when its rows show.
        CORVAN_TRY_COMPARE(shownIDs(), expected);
        EXPECT_EQ(list->totalBilled(), money(c.billed));
        EXPECT_EQ(list->totalReceived(), money(c.received));
        // A negative amount counts as billed only for types 4 and 5, so the adjustment's -10.00
        // lowers the sum while the payment's -50.00 adds 0. Taxes are per unit: the fee's 1.30 x 3
        // = 3.90.
        EXPECT_EQ(list->totalBilled(),
                  sqlSum(QStringLiteral("CASE WHEN amount >= 0 OR transaction_type IN (4, 5) "
                                        "THEN amount ELSE 0 END * units + (tax1 + tax2) * units"),
                         shownIDs()));
        EXPECT_EQ(list->totalReceivables(), list->totalBilled() - list->totalReceived());
        // The same figure by a second path, the signed amounts of every type: 33.90 - 50.00 +
        // 20.00 - 10.00 = -6.10 with no filter.
        EXPECT_EQ(list->totalReceivables(),
                  sqlSum(QStringLiteral("(amount + tax1 + tax2) * units"), shownIDs()));
        // Culled means that loaded rows are hidden. The doctor case shows one row and still isn't
        // culled, since the server then sends that doctor's rows alone.
        EXPECT_EQ(list->hasCulledDataSet(), !c.balancesShown);
        for (const auto &object : list->controllerArrangedObjects()) {
            const auto shown = OfficeBillingTableViewController::cast(object);
            // Compares two truths, so it fails both for a balance shown beside hidden rows and for
            // a dash in a complete list.
            EXPECT_EQ(shown->officeRunningBalanceStringValue() == QStringLiteral("-"), !c.balancesShown);
        }
        // While every row shows, the last balance is the sum of them all.
        if (c.balancesShown && !expected.isEmpty()) {
            // The doctor case gives 20.00 here: the balance starts at that doctor's first row and
            // not from the 33.90 and -50.00 that come before it in the full list.
            EXPECT_EQ(OfficeBillingTableViewController::cast(list->controllerArrangedObjects().last())
                          ->runningBalance(),
                      list->totalReceivables());
        }
        list->resetPredicate();
        // The creator filter is cleared by its own call. The next case has to start from the full
        // four rows, or a leftover filter would narrow its result.
        list->setCreatedByStaff(std::nullopt);
        CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 4);
    }
}

// Follows each button's text through four states: the chosen record's name, the stored name once
// it is read, the new name after a change in the table, and a fixed text when the name is NULL.
// The second half opens the picker under different filters.
TEST_F(OfficeLedgerTest, theFilterButtonsNameTheStoredRecordsAndTheProductPickerOpensOnTheFilteredProduct)
{
    // Each filter chosen from a record whose name is out of date, as a
    // picker kept from earlier holds it; another workstation then renames
    // the stored row and clears its name.
    const CorvanStaff doctor = staff(otherDoctorID, QStringLiteral("Dr Old"));
    const CorvanProduct product = scaling(QStringLiteral("Old name"));
    // Uses the fixture's first doctor, stored as Dr Berg, because the doctor case has by then set
    // the other doctor's label to NULL.
    const CorvanStaff creator = staff(doctorID, QStringLiteral("Dr Old"), QStringLiteral("bo"));
    const struct
    {
        const char *what;
        std::function<void()> choose;
        QPushButton *button;
        const char *table;
        qint32 rowID;
        const char *column;
        // The button's whole text at each stage, in the order the loop meets them; the creator's
        // carries a prefix that the stored label lacks.
        QString held, stored, renamed, unnamed;
    } cases[] = {
        {"doctor", [&] { list->setCurrentStaff(doctor); }, list->staffButton(), "staff", otherDoctorID,
         "label", QStringLiteral("Dr Old"), QStringLiteral("Dr Dahl"), QStringLiteral("Dr C. Dahl"),
         QStringLiteral("name not set")},
        {"product", [&] { list->setCurrentProduct(product); }, list->productButton(), "product", productID,
         "name", QStringLiteral("Old name"), QStringLiteral("Scaling"), QStringLiteral("Deep scaling"),
         QStringLiteral("name not set")},
        {"creator", [&] { list->setCreatedByStaff(creator); }, list->createdByButton(), "staff", doctorID,
         "label", QStringLiteral("Created By: Dr Old"), QStringLiteral("Created By: Dr Berg"),
         QStringLiteral("Created By: Dr B. Berg"), QStringLiteral("Created By: name not set")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The check that follows doesn't wait: the held name has to be on the button as soon as
        // the filter is chosen.
        c.choose();
        // Until its row is read, the button names the record chosen.
        EXPECT_EQ(c.button->text(), c.held);
        CORVAN_TRY_COMPARE(c.button->text(), c.stored);
        // The value goes into the statement as SQL text, so callers quote a name themselves or
        // pass NULL bare. A failed ASSERT leaves only this lambda; the loop goes on, and the next
        // wait then reports the button's old text.
        const auto rename = [&](const QString &value) {
            ASSERT_TRUE(database().exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE row_id = %4")
                                            .arg(QLatin1String(c.table), QLatin1String(c.column), value)
                                            .arg(c.rowID)));
        };
        // Takes the part after the last separator: "Created By: Dr B. Berg" is stored as 'Dr B.
        // Berg', while "Deep scaling" has no separator and is stored whole.
        rename(QStringLiteral("'%1'").arg(c.renamed.section(QStringLiteral(": "), -1)));
        CORVAN_TRY_COMPARE(c.button->text(), c.renamed);
        rename(QStringLiteral("NULL"));
        // The filter stays set although the name is gone, so the button says that and doesn't go
        // back to its unfiltered caption.
        CORVAN_TRY_COMPARE(c.button->text(), c.unnamed);
    }
    list->resetPredicate();
    EXPECT_EQ(list->staffButton()->text(), QStringLiteral("Select Staff"));
    EXPECT_EQ(list->productButton()->text(), QStringLiteral("Select Goods/Service"));
    list->setCreatedByStaff(std::nullopt);
    EXPECT_EQ(list->createdByButton()->text(), QStringLiteral("Created By"));

    // The product picker opens on the product filtered by, and on none
    // once the filter is cleared.
    list->view()->show();
    // The product comes twice with none in between, so the last pass shows that a picker opened
    // without a selection takes one up again.
    for (const std::optional<CorvanProduct> &chosen :
         {std::optional<CorvanProduct>(product), std::optional<CorvanProduct>(),
          std::optional<CorvanProduct>(product)}) {
        list->setCurrentProduct(chosen);
        list->showProductPickerPopover(list->productButton());
        ProductPickerPopoverController *picker = list->productPickerPopover();
        ASSERT_NE(picker, nullptr);
        CORVAN_TRY_VERIFY(picker->productPickerViewController()->view()->isVisible());
        // Compares optional IDs, so no selection and no filter meet as nullopt on both sides.
        // Names are left out, since the held one is out of date.
        CORVAN_TRY_COMPARE(picker->selectedProduct() ? picker->selectedProduct()->rowID : std::nullopt,
                           chosen ? chosen->rowID : std::nullopt);
        picker->productPickerViewController()->cancelButton()->click();
        // The picker has to be gone before the next pass, or its wait for a visible picker would
        // be met by the old one.
        CORVAN_TRY_VERIFY(!picker->productPickerViewController()->view()->isVisible());
        // Cancelling keeps the filter.
        EXPECT_EQ(list->currentProduct() ? list->currentProduct()->rowID : std::nullopt,
                  chosen ? chosen->rowID : std::nullopt);
    }
}

// Each range is set with 18:00 on its first day and 06:00 on its last, times that would cut off
// rows if they counted.
TEST_F(OfficeLedgerTest, rangesOfDaysIncludeBothEndsWhateverTheTimeOfDay)
{
    struct Case
    {
        QDate start;
        QDate end;
        int rows;
    };
    // For 2 to 3 May the fee at 09:00 lies before the start's 18:00 and the payment at 10:00 after
    // the end's 06:00, and both are expected. The last range takes in 1 June and with it the fifth
    // row.
    const Case cases[] = {
        {QDate(2024, 5, 31), QDate(2024, 5, 31), 1}, // the adjustment at 23:30
        {QDate(2024, 5, 2), QDate(2024, 5, 3), 2},
        {QDate(2024, 6, 1), QDate(2024, 5, 1), 0}, // start after end
        {QDate(2024, 5, 1), QDate(2024, 6, 1), 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString() + " "
                     + c.end.toString(Qt::ISODate).toStdString());
        // The ends are set one after the other, so the list passes through ranges that belong to
        // no case, such as 2 to 31 May; the wait on the count lets it settle.
        list->setStartDate(QDateTime(c.start, QTime(18, 0)));
        list->setEndDate(QDateTime(c.end, QTime(6, 0)));
        CORVAN_TRY_COMPARE(list->items().size(), c.rows);
        // A start after the end makes an empty range and isn't turned round: swapped, these two
        // days would give five rows.
        if (c.rows == 0) {
            EXPECT_EQ(list->totalReceivables(), Decimal(0));
        }
    }
}

// Only the two dates are checked, straight after each preset; the rows in the ranges play no part.
TEST_F(OfficeLedgerTest, quickRangesFollowTheClock)
{
    ManualClock clock(QDateTime(QDate(2026, 12, 13), QTime(15, 20)));
    list->setClock(&clock);
    struct Case
    {
        void (OfficeBillingTableViewController::*preset)();
        QDate start;
        QDate end;
    };
    // This month and this year stop at today. Last year stops on the same day a year before, while
    // last month runs to its own last day, the 30th. All years run from the earliest transaction,
    // the fee of 2 May 2024, to the end of the current year.
    const Case cases[] = {
        {&OfficeBillingTableViewController::setToToday, QDate(2026, 12, 13), QDate(2026, 12, 13)},
        {&OfficeBillingTableViewController::setToThisMonth, QDate(2026, 12, 1), QDate(2026, 12, 13)},
        {&OfficeBillingTableViewController::setToLastMonth, QDate(2026, 11, 1), QDate(2026, 11, 30)},
        {&OfficeBillingTableViewController::setToThisYear, QDate(2026, 1, 1), QDate(2026, 12, 13)},
        {&OfficeBillingTableViewController::setToLastYear, QDate(2025, 1, 1), QDate(2025, 12, 13)},
        {&OfficeBillingTableViewController::setToAllYears, QDate(2024, 5, 2), QDate(2026, 12, 31)},
    };
    // The preset for all years takes its start from this date, so it has to be there before the
    // loop.
    CORVAN_TRY_VERIFY(list->earliestPatientTransactionDate().has_value());
    for (const Case &c : cases) {
        (list.get()->*c.preset)();
        EXPECT_EQ(list->startDate().date(), c.start);
        EXPECT_EQ(list->endDate().date(), c.end);
    }
    // The clock ends with this function while the list lives on until TearDown, so the list has to
    // let go of it first.
    list->setClock(nullptr);
}

TEST_F(OfficeLedgerTest, csvFieldsAreTheColumnsWithZeroTaxesAsADashAndMissingAmountsEmpty)
{
    // The fields come from texts the rows cache, so the test waits until every row has them
    // current.
    CORVAN_TRY_VERIFY(std::all_of(list->items().cbegin(), list->items().cend(), [](const auto &object) {
        return OfficeBillingTableViewController::cast(object)->hasCurrentCachedTexts();
    }));
    EXPECT_FALSE(list->isProcessingData());
    const QStringList feeFields = *row(fee)->csvFriendlyStringData();
    const QStringList paymentFields = *row(payment)->csvFriendlyStringData();
    // ASSERT and not EXPECT, as the checks below index up to 11.
    ASSERT_EQ(feeFields.size(), 12);
    ASSERT_EQ(paymentFields.size(), 12);
    EXPECT_EQ(feeFields[0], QStringLiteral("KR%1").arg(fee));
    EXPECT_EQ(feeFields[2], QStringLiteral("Dr Berg"));
    EXPECT_EQ(feeFields[3], QStringLiteral("Lind, Ada"));
    EXPECT_EQ(feeFields[5], QStringLiteral("Scaling"));
    EXPECT_TRUE(feeFields[6].isEmpty()); // nothing received
    // Per unit and not times three, like the tax in the next field.
    EXPECT_TRUE(feeFields[7].contains(QStringLiteral("10.00")));
    EXPECT_TRUE(feeFields[8].contains(QStringLiteral("1.30")));
    EXPECT_EQ(feeFields[9], QStringLiteral("-"));
    EXPECT_EQ(feeFields[10], QStringLiteral("3"));
    EXPECT_EQ(feeFields[11], QStringLiteral("first visit"));
    // Stored as -50.00 but given as an amount received; the billed field stays empty and doesn't
    // show the negative.
    EXPECT_TRUE(paymentFields[6].contains(QStringLiteral("50.00")));
    EXPECT_TRUE(paymentFields[7].isEmpty());
    EXPECT_EQ(paymentFields[8], QStringLiteral("-"));
    // Searching the amounts reads the cached texts.
    list->setPredicateSearchString(QStringLiteral("1.30"));
    // Only the fee has this text, as its tax for one unit.
    CORVAN_TRY_COMPARE(shownIDs(), QList<qint64>({fee}));
}

// Inserts a row without telling the list, then follows what has to change, the later balance, and
// what has to stay: the row objects, their other texts and the balances being shown.
TEST_F(OfficeLedgerTest, anotherWorkstationsRowJoinsAndTheOthersKeepTheirRowObjects)
{
    // Held for the whole test, so the old object stays alive and a new one can't pass the identity
    // check below by reusing its address.
    const std::shared_ptr<Row> before = row(fee);
    // The adjustment is last by date, so its balance takes in any row added before it. It stands
    // at -6.10 now.
    const QString balanceBefore = row(adjustment)->officeRunningBalanceStringValue();
    const std::optional<Decimal> balanceValueBefore = row(adjustment)->runningBalance();
    const QString receivedBefore = row(adjustment)->officeAmountReceivedStringValue();
    ASSERT_TRUE(balanceValueBefore.has_value());
    HeardChanges heard;
    before->addObserver(&heard);
    // Two units of 5.00 without tax, 10.00 in all, dated after the fee and before the adjustment:
    // the fee's balance stays and the adjustment's moves.
    const qint32 added =
        transaction(QStringLiteral("'2024-05-20', 5.00, 0, 0, 2, 1, NULL, NULL, NULL, NULL"));
    CORVAN_TRY_VERIFY(row(added) != nullptr);
    EXPECT_EQ(row(fee), before);
    // Every row stayed shown, so no running balance was hidden on the way:
    // a list that asked before the new rows were arranged counted one more
    // row than it showed and hid every balance for a moment.
    CORVAN_TRY_VERIFY(!list->isArranging());
    // Taken off once the arranging is done, so that a change sent on the way is still heard, and
    // before heard goes out of scope.
    before->removeObserver(&heard);
    EXPECT_FALSE(heard.changes.contains(KRDataObjectObserver::Change::UnsortedValues));
    EXPECT_FALSE(before->hideRunningBalance());
    // Over the five rows now shown, -6.10 + 10.00 = 3.90.
    EXPECT_EQ(list->totalReceivables(), sqlSum(QStringLiteral("(amount + tax1 + tax2) * units"), shownIDs()));
    // A later row moved its running balance alone (by the new 10.00): its
    // texts, made from those it had, show the new balance.
    CORVAN_TRY_VERIFY(row(adjustment)->officeRunningBalanceStringValue() != balanceBefore);
    ASSERT_TRUE(row(adjustment)->runningBalance().has_value());
    EXPECT_EQ(*row(adjustment)->runningBalance(),
              *balanceValueBefore + Decimal::fromString(u"10.00").value());
    // The expected text comes from the formatter itself, so this checks that the text goes with
    // the new value, not how money is written.
    EXPECT_EQ(row(adjustment)->officeRunningBalanceStringValue(),
              LedgerRowText::money(QString(), *row(adjustment)->runningBalance()).string());
    EXPECT_EQ(row(adjustment)->officeAmountReceivedStringValue(), receivedBefore);
    // The comment is written in place; the row follows.
    ASSERT_TRUE(row(added)->setOfficeCommentString(QStringLiteral("by phone")));
    CORVAN_TRY_COMPARE(row(added)->officeCommentString(), std::optional<QString>(QStringLiteral("by phone")));
}

// Edits through the item model, then checks the places the text has to reach: the database, the
// row object and the search.
TEST_F(OfficeLedgerTest, theCommentCellIsEditedInPlaceAndSearchedAtOnce)
{
    QAbstractItemModel *model = list->dataSource();
    int column = -1;
    // Found by key path, so the test still holds when columns are moved or added.
    for (int c = 0; c < list->columns().size(); ++c)
        if (list->columns()[c].keyPath == QStringLiteral("officeCommentString"))
            column = c;
    ASSERT_GE(column, 0);
    // The model's rows are the shown ones in their order, so a position in shownIDs() serves as a
    // model row.
    const int at = int(shownIDs().indexOf(fee));
    ASSERT_GE(at, 0);
    const QModelIndex cell = model->index(at, column);
    EXPECT_TRUE(model->flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(at, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(model->data(cell, Qt::EditRole).toString(), QStringLiteral("first visit"));
    ASSERT_TRUE(model->setData(cell, QStringLiteral("Second visit"), Qt::EditRole));
    // Read without waiting: the comment is stored by the time setData returns true. The row object
    // may take it up later and is waited for.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT comment FROM patient_transaction WHERE row_id = %1").arg(fee)),
              QVariant(QStringLiteral("Second visit")));
    CORVAN_TRY_COMPARE(row(fee)->officeCommentString(),
                       std::optional<QString>(QStringLiteral("Second visit")));
    // The row's new comment is what the search reads, in any case.
    list->setPredicateSearchString(QStringLiteral("SECOND V"));
    CORVAN_TRY_COMPARE(shownIDs(), QList<qint64>({fee}));
    list->setPredicateSearchString(QStringLiteral("first visit"));
    // The old words were in this one comment, so a search still reading the old text would show
    // the fee here.
    CORVAN_TRY_COMPARE(shownIDs(), QList<qint64>());
}

// The office brings a ledger of its own, apart from the fixture's list, so the range is set again
// here.
TEST_F(OfficeLedgerTest, theYearStepperMovesTheRangeByWholeYearsWithinItsBounds)
{
    std::unique_ptr<OfficeBillingViewController> office(create<OfficeBillingViewController>());
    OfficeBillingTableViewController *ledger = office->officeBillingTableViewController();
    ledger->setStartDate(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    ledger->setEndDate(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
    struct Step
    {
        QPushButton *(OfficeSummaryViewController::*button)() const;
        int clicks;
        int startYear;
    };
    // From 2024, two clicks ahead reach 2026 and one back gives 2025, so the stepper ends one
    // above its start.
    const Step steps[] = {
        {&OfficeSummaryViewController::stepAheadButton, 2, 2026},
        {&OfficeSummaryViewController::stepBackButton, 1, 2025},
    };
    for (const Step &step : steps)
        for (int i = 0; i < step.clicks; ++i)
            QTest::mouseClick((office.get()->*step.button)(), Qt::LeftButton);
    // Both ends move together and keep their month and day.
    EXPECT_EQ(ledger->startDate().date(), QDate(2025, 5, 1));
    EXPECT_EQ(ledger->endDate().date(), QDate(2025, 5, 31));
    EXPECT_EQ(office->yearStepperValue(), OfficeSummaryViewController::YearStepperStart + 1);
    // At its bound the stepper stops and steps nothing.
    office->setYearStepperValue(OfficeSummaryViewController::YearStepperMaximum + 5);
    // The value just set was past the maximum, so the stepper stands at its bound; the larger
    // value that follows must leave the start date where it is.
    const QDate atBound = ledger->startDate().date();
    office->setYearStepperValue(OfficeSummaryViewController::YearStepperMaximum + 9);
    EXPECT_EQ(ledger->startDate().date(), atBound);
    EXPECT_FALSE(office->stepAheadButton()->isEnabled());

    // Back on May 2024, the money lines are the ledger's totals.
    ledger->setStartDate(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    ledger->setEndDate(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
    CORVAN_TRY_COMPARE(ledger->items().size(), 4);
    // The size is checked first because the lines may be made later than the rows, and [0] on an
    // empty list is out of bounds.
    CORVAN_TRY_VERIFY(office->moneyLineTexts().size() == 4
                      && office->moneyLineTexts()[0].contains(QStringLiteral("43.90")));
    const QStringList lines = office->moneyLineTexts();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Total Billed: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("50.00")));
    EXPECT_TRUE(lines[2].startsWith(host.taxName(1) + QStringLiteral(" Sum: "))) << lines[2].toStdString();
    // The fee's 1.30 for each of three units; no other row in the range has tax.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("3.90")));
    EXPECT_EQ(office->startDateButton()->text(), office->startDateString());
    EXPECT_TRUE(office->startDateString().contains(QStringLiteral("2024")));
    office->view()->resize(1200, 640);
    office->view()->show();
    ledger->selectItemsWithRowIDs({fee}, false);
    CORVAN_TRY_VERIFY(ledger->onlySelectedPatientTransaction().has_value());
    Screenshots::saveLightAndDark(office->view(), QStringLiteral("office-billing"));
}

// An office whose tax names a test changes.
struct RenamedTaxesHost : ScriptedBillingScreensHost
{
    QString taxName(int tax) const override { return tax == 1 ? tax1 : tax2; }
    // Read afresh at each call, so a test can change the names while a screen is up.
    QString tax1 = QStringLiteral("GST"), tax2 = QStringLiteral("PST");
};

// Puts a host of its own in place before the office is made, since the first titles have to come
// from it.
TEST_F(OfficeLedgerTest, aRenamedTaxRetitlesItsColumnAndItsSumAtOnce)
{
    RenamedTaxesHost named;
    // Copied so that the office is made with the same rights as under the fixture's host.
    named.granted = host.granted;
    BillingScreensHost::setShared(&named);
    std::unique_ptr<OfficeBillingViewController> office(create<OfficeBillingViewController>());
    QAbstractItemModel *model = office->officeBillingTableViewController()->tableView()->model();
    // Asks the model anew at each call; a list taken once would keep the old titles.
    const auto titles = [&] {
        QStringList shown;
        for (int column = 0; column < model->columnCount(); ++column)
            shown << model->headerData(column, Qt::Horizontal).toString();
        return shown;
    };
    ASSERT_TRUE(titles().contains(QStringLiteral("GST")));
    named.tax1 = QStringLiteral("HST");
    named.tax2 = QStringLiteral("QST");
    // Changing the two fields notifies nobody, so the office has to be told.
    office->taxNamesChanged();
    EXPECT_TRUE(titles().contains(QStringLiteral("HST")) && titles().contains(QStringLiteral("QST")))
        << titles().join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(titles().contains(QStringLiteral("GST")));
    CORVAN_TRY_VERIFY(office->moneyLineTexts().join(QLatin1Char('|')).contains(QStringLiteral("HST Sum: ")));
    // The other host is local, so the shared pointer has to leave it before the function ends.
    BillingScreensHost::setShared(&host);
}

TEST_F(OfficeLedgerTest, theMoneyColumnsOfARowSayTheyAreForOneUnitBesideItsTotal)
{
    // The fee of three units of 10.00 with 1.30 tax: 10.00 per unit under a
    // title that says so, beside its units and its total; no column is
    // titled like the sums under the list.
    QAbstractItemModel *model = list->tableView()->model();
    QHash<QString, int> at;
    for (int c = 0; c < list->columns().size(); ++c)
        at.insert(list->columns()[c].keyPath, c);
    // The default of -1 marks a path that no column has; value()'s own default of 0 couldn't be
    // told from the first column.
    const int billed = at.value(QStringLiteral("officeAmountBilledStringValue"), -1);
    const int received = at.value(QStringLiteral("officeAmountReceivedStringValue"), -1);
    ASSERT_GE(billed, 0);
    ASSERT_GE(received, 0);
    EXPECT_EQ(model->headerData(billed, Qt::Horizontal).toString(), QStringLiteral("Billed per Unit"));
    EXPECT_EQ(model->headerData(received, Qt::Horizontal).toString(), QStringLiteral("Received per Unit"));
    // Goes through every column, not just these two, since a sum's title anywhere in the header
    // could be mistaken for the line below the list.
    for (int c = 0; c < model->columnCount(); ++c)
        for (const char *sum : {"Total Billed", "Total Received"})
            EXPECT_NE(model->headerData(c, Qt::Horizontal).toString(), QLatin1String(sum));
    EXPECT_EQ(row(fee)->officeAmountBilledStringValue(), QStringLiteral("$10.00"));
    EXPECT_EQ(row(fee)->officeUnitsStringValue(), QStringLiteral("3"));
    // Tax and units are both in it: (10.00 + 1.30) x 3.
    EXPECT_EQ(row(fee)->officeTotalChargeStringValue(), QStringLiteral("$33.90"));
}

TEST_F(OfficeLedgerTest, theInventoryViewHidesItsBalancesWhileASearchHidesUnits)
{
    // No date is given for the two units, and the preset for this month is expected to take in
    // both.
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO inventory (product_id, purchase_price) VALUES (%1, 2.00), (%1, 3.00)")
            .arg(productID)));
    std::unique_ptr<OfficeInventoryViewController> office(create<OfficeInventoryViewController>());
    InventoryTableViewController *stock = office->inventoryTableViewController();
    office->applyPreset(OfficeSummaryViewController::ThisMonth);
    CORVAN_TRY_COMPARE(stock->items().size(), 2);
    // The two prices, 2.00 + 3.00. value() gives an empty string while the lines aren't there yet,
    // where [] would be out of bounds.
    CORVAN_TRY_VERIFY(office->moneyLineTexts().value(2).contains(QStringLiteral("5.00")));
    EXPECT_NE(office->moneyLineTexts()[0], QStringLiteral("-"));
    stock->setPredicateSearchString(QStringLiteral("no such unit"));
    CORVAN_TRY_VERIFY(office->moneyLineTexts().value(0) == QStringLiteral("-"));
    EXPECT_EQ(office->moneyLineTexts()[1], QStringLiteral("-"));
    // Read from the list and not written as a date, since no fixed clock is set here and the
    // preset follows the current day.
    const QDate start = stock->startDate().date();
    QTest::mouseClick(office->stepBackButton(), Qt::LeftButton);
    EXPECT_EQ(stock->startDate().date(), start.addYears(-1));
    office->view()->resize(1100, 560);
    office->view()->show();
    Screenshots::saveLightAndDark(office->view(), QStringLiteral("office-inventory"));
}

} // namespace OfficeLedgerTests
