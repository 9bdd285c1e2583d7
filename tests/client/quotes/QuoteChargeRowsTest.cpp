// The charges of a quote: their money and texts before and after they are
// stored (against a model in whole cents for random charges), the entry and
// stored lists with their totals, following another workstation, the
// summary of a quote's card, and the writes that are one change or none.

#include "FixedTaxRates.h"
#include "QtTestWaits.h"
#include "QuoteScreensServerTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "quotes/QuoteChargeEditorPanelController.h"
#include "quotes/QuoteChargeEditorPopoverController.h"
#include "quotes/QuoteChargeEditorViewController.h"
#include "quotes/QuoteChargeEntryTableViewController.h"
#include "quotes/QuoteChargeSummaryTableViewController.h"
#include "quotes/QuoteChargeTableViewController.h"
#include "quotes/QuoteChargeTableViewController_DataObject.h"
#include "results/CorvanQuoteChargeRowsResult.h"
#include "ui/Window.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <random>

namespace QuoteChargeRowsTests {

using EntryRow = QuoteChargeEntryTableViewController_DataObject;
using StoredRow = QuoteChargeTableViewController_DataObject;

// A null text stands for an amount that is not set, so the case tables can write nullptr where a
// charge has no rebate, rate or unit charge.
std::optional<Decimal> money(const char *text)
{
    return text ? Decimal::fromString(QString::fromLatin1(text)) : std::nullopt;
}

// Whole cents as money.
Decimal cents(qint64 amount)
{
    // Multiplying by the decimal 0.01 keeps the amount exact, with no binary fraction in between:
    // 20340 becomes 203.40.
    return Decimal(amount) * *Decimal::fromString(u"0.01");
}

// Holds one list of charges still being entered and one of charges already stored, both shown in
// views of a fixed size, so that tests can click on rows and read their positions. Nothing is
// loaded into either during the set-up; a test fills the entry list itself and points the stored
// list at a quote with showQuote.
class QuoteChargeRowsTest : public QuoteScreensServerTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the controllers are created on what it sets up;
        // TearDown runs the other way round, so neither list outlives it.
        QuoteScreensServerTest::SetUp();
        entries.reset(create<QuoteChargeEntryTableViewController>());
        entries->view()->resize(760, 420);
        entries->view()->show();
        stored.reset(create<QuoteChargeTableViewController>());
        stored->view()->resize(760, 420);
        stored->view()->show();
    }
    void TearDown() override
    {
        stored.reset();
        entries.reset();
        QuoteScreensServerTest::TearDown();
    }

    // The two tax arguments are on/off statuses, not percentages. The percentages come from the
    // rates member when the item is added: a status of 1 for the first tax ends up as a rate of 13
    // on the row. Passing std::nullopt as the duration makes an item without one, which is not the
    // same as a duration of 0.
    CorvanPriceListItem item(const char *unitCharge, int tax1, int tax2,
                             std::optional<qint32> duration = 30) const
    {
        CorvanPriceListItem made;
        made.productID = productID;
        made.unitCharge = money(unitCharge);
        made.tax1Status = tax1;
        made.tax2Status = tax2;
        made.transactionType = 2;
        made.toCollect = 1;
        made.duration = duration;
        return made;
    }
    // Only the row ID is filled in, since that is what the list needs to find the charges. They
    // arrive later, so a caller has to wait on stored->items() before it reads a row.
    void showQuote(qint32 quoteID)
    {
        CorvanQuote shown;
        shown.rowID = quoteID;
        stored->setCurrentQuote(shown);
    }
    // Built anew on each call in the order of items(), which a search or the shown sorting need
    // not share. The pointers are the list's own rows, so a test can keep one and check later that
    // the same object is still in use.
    QList<std::shared_ptr<StoredRow>> storedRows() const
    {
        QList<std::shared_ptr<StoredRow>> rows;
        for (const auto &object : stored->items())
            rows << std::dynamic_pointer_cast<StoredRow>(object);
        return rows;
    }

    // Fixes the office rates for the whole test, 13 for the first tax and 5 for the second, so
    // that expected totals can be written as plain numbers.
    ScopedTaxRates rates {Decimal(13), Decimal(5)};
    std::unique_ptr<QuoteChargeEntryTableViewController> entries;
    std::unique_ptr<QuoteChargeTableViewController> stored;
};

// Two different bases are at work. In the first case the total uses the charge after the rebate:
// 100.00 - 10.00 = 90.00, 13% of that is 11.70, and 101.70 x 2 units = 203.40. The tax line in the
// charges block is 13% of the full 100.00, so it reads 13.00, and the shown lines do not add up to
// the total.
TEST_F(QuoteChargeRowsTest, theRebateComesOffEachUnitBeforeTheTaxesWhileTheShownUnitTaxIsOnTheWholeCharge)
{
    struct Case
    {
        const char *unitCharge, *rebate, *tax1, *tax2;
        qint64 units;
        const char *charges; // the charges block
        const char *unitsAndTotal;
    };
    // In the case of 0.03 at 13%, the tax is 0.0039 and rounds to 0.00, so both its line and its
    // share of the total vanish. A missing unit charge still leaves its label in the block, with
    // nothing after it.
    const Case cases[] = {
        {"100.00", "10.00", "13", nullptr, 2, "Unit Charge: $100.00\nUnit Rebate: $10.00\nTax1: $13.00",
         "Units: 2\nTotal: $203.40"},
        // A rebate of exactly 0 is none.
        {"100.00", "0", "13", "5", 1, "Unit Charge: $100.00\nTax1: $13.00\nTax2: $5.00",
         "Units: 1\nTotal: $118.00"},
        // A rate of 0, or a tax that rounds to 0.00: no line, though the rate is set.
        {"10.00", nullptr, "0", nullptr, 1, "Unit Charge: $10.00", "Units: 1\nTotal: $10.00"},
        {"0.03", nullptr, "13", nullptr, 1, "Unit Charge: $0.03", "Units: 1\nTotal: $0.03"},
        // 0 units: a total of 0.
        {"50.00", nullptr, nullptr, nullptr, 0, "Unit Charge: $50.00", "Units: 0\nTotal: $0.00"},
        // No unit charge: a charge being entered totals 0.
        {nullptr, nullptr, "13", nullptr, 1, "Unit Charge: ", "Units: 1\nTotal: $0.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.charges);
        EntryRow row;
        row.setUnitCharge(money(c.unitCharge));
        row.setUnitRebate(money(c.rebate));
        row.setTax1Rate(money(c.tax1));
        row.setTax2Rate(money(c.tax2));
        // The setter reports whether it took the value; 0 has to be accepted here, as only
        // negative units are refused.
        ASSERT_TRUE(row.setUnits(c.units));
        EXPECT_EQ(row.multilineChargesString(), QString::fromLatin1(c.charges));
        EXPECT_EQ(row.multilineUnitsAndTotalString(), QString::fromLatin1(c.unitsAndTotal));
    }
    // Halves of a cent round away from zero, also below zero.
    EntryRow row;
    // 10% of 0.25 is 0.025, exactly half a cent, and becomes 0.03. Rounding halves to even would
    // give 0.02, and rounding halves upwards would turn -0.025 into -0.02.
    row.setUnitCharge(money("0.25"));
    row.setTax1Rate(money("10"));
    EXPECT_EQ(row.unitTax1Charge(), money("0.03"));
    row.setUnitCharge(money("-0.25"));
    EXPECT_EQ(row.unitTax1Charge(), money("-0.03"));
}

TEST_F(QuoteChargeRowsTest, randomChargesTotalAsAModelInWholeCentsDoes)
{
    // The model: net = charge - rebate in cents; each tax the net times the
    // whole-percent rate over 100, halves away from zero; (net + taxes) x units.
    const auto taxCents = [](qint64 net, qint64 rate) {
        // The product of cents and whole percents is in hundredths of a cent. Adding 50 before the
        // integer division rounds halves up, which is only right for a magnitude, so the sign is
        // taken off first and put back after. With net 25 and rate 10: 250 + 50 = 300, over 100
        // gives 3 cents.
        const qint64 scaled = net * rate;
        const qint64 magnitude = (std::abs(scaled) + 50) / 100;
        return scaled < 0 ? -magnitude : magnitude;
    };
    // The seed is fixed so that a failing charge comes up again on the next run. The engine's
    // numbers are set by the C++ standard but those of the distributions are not, so another
    // standard library may try other charges.
    std::mt19937 random(20261217);
    // A rate of -1 means that no rate is set, while 0 is a rate that is set and charges nothing.
    // The model counts both as 0 and so demands that the row does too.
    std::uniform_int_distribution<qint64> amounts(0, 250000), rate(-1, 25), units(0, 12);
    for (int i = 0; i < 500; ++i) {
        const qint64 charge = amounts(random);
        // About one charge in three may get a rebate. The remainder by charge + 1 keeps it between
        // 0 and the charge itself, so the net is never negative, and the + 1 also avoids a
        // division by zero when the charge is 0.
        const qint64 rebate = random() % 3 == 0 ? amounts(random) % (charge + 1) : 0;
        const qint64 rate1 = rate(random), rate2 = rate(random), count = units(random);
        EntryRow row;
        row.setUnitCharge(cents(charge));
        row.setUnitRebate(rebate ? std::optional(cents(rebate)) : std::nullopt);
        row.setTax1Rate(rate1 >= 0 ? std::optional(Decimal(rate1)) : std::nullopt);
        row.setTax2Rate(rate2 >= 0 ? std::optional(Decimal(rate2)) : std::nullopt);
        row.setUnits(count);
        const qint64 net = charge - rebate;
        const qint64 expected =
            (net + taxCents(net, std::max<qint64>(rate1, 0)) + taxCents(net, std::max<qint64>(rate2, 0)))
            * count;
        // The inputs are printed with a mismatch, because the loop has no other trace of which
        // charge failed, and the first failure ends the test.
        ASSERT_EQ(row.totalAmount(), cents(expected))
            << charge << " " << rebate << " " << rate1 << " " << rate2 << " " << count;
    }
}

TEST_F(QuoteChargeRowsTest, theEntryRowsUnitsStopAtZeroAndItsTextsNameWhatIsMissing)
{
    EntryRow row;
    ASSERT_TRUE(row.setUnits(1));
    // From 1, one step down reaches 0 and a second one changes nothing. A refused setUnits(-1)
    // also leaves the old value standing instead of clamping or clearing it.
    row.stepUnitsDown();
    EXPECT_EQ(row.units(), 0);
    EXPECT_FALSE(row.canStepUnitsDown());
    row.stepUnitsDown();
    EXPECT_EQ(row.units(), 0);
    EXPECT_FALSE(row.setUnits(-1));
    EXPECT_EQ(row.units(), 0);
    row.stepUnitsUp();
    EXPECT_EQ(row.units(), 1);
    // Nothing set: the comment block is aligned to the bottom.
    EXPECT_EQ(row.multilineCommentString(),
              QStringLiteral("\ncollection type not set\nTransaction Type Unknown"));
    // A collect flag of 0 is an answer, "office not to collect", and must not be read as the
    // missing flag above. The block keeps three lines either way: without a comment an empty line
    // is put at the top, with one the comment takes the last line.
    row.setToCollect(0);
    row.setTransactionType(1);
    row.setComment(QStringLiteral("upper left"));
    EXPECT_EQ(row.multilineCommentString(),
              QStringLiteral("office not to collect\nFee: Service\nupper left"));
    EXPECT_EQ(row.durationString(), QStringLiteral("duration not set"));
    row.setDuration(0);
    // A duration of 0 prints as minutes; only an unset one gets the "not set" text.
    EXPECT_EQ(row.durationString(), QStringLiteral("0min"));
    // No product: named so, drawn as missing.
    EXPECT_EQ(row.productName(), QStringLiteral("name not set"));
    EXPECT_TRUE(row.productNameIsMissing());
    // The record a caller stores: the values, no row ID, no quote.
    row.setUnitCharge(money("12.00"));
    const CorvanQuoteCharge record = row.quoteCharge();
    EXPECT_EQ(record.unitCharge, money("12.00"));
    EXPECT_EQ(record.units, 1);
    EXPECT_FALSE(record.rowID.has_value());
    EXPECT_FALSE(record.quoteID.has_value());
}

// Checks that changes written straight to the database reach the list by themselves, and that the
// list updates the rows it has instead of building new ones. Rows kept by pointer, such as first,
// are therefore read again after each change.
TEST_F(QuoteChargeRowsTest, storedChargesFollowAnotherWorkstationKeepingTheirRowsAndTotals)
{
    const qint32 quoteID = quote();
    // The values follow the column order of the fixture's charge helper. As the checks below read
    // them back, the first is the unit charge, the fifth the units, the sixth the duration in
    // minutes, the seventh the collect flag and the last the comment.
    const qint32 collected = charge(quoteID, QStringLiteral("50.00, NULL, NULL, NULL, 1, 20, 1, 2, NULL"));
    showQuote(quoteID);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(stored->items().size(), qsizetype(1), 15000);
    // Kept for the rest of the test: later checks compare against this very object and wait for
    // changes to show up in it.
    const std::shared_ptr<StoredRow> first = storedRows().first();
    CORVAN_TRY_COMPARE(first->productName(), QStringLiteral("Crown"));
    // Without a unit charge: no total and no collection-type line.
    const qint32 bare = charge(quoteID, QStringLiteral("NULL, NULL, NULL, NULL, 2, NULL, NULL, NULL, NULL"));
    charge(quoteID, QStringLiteral("30.00, NULL, NULL, NULL, 1, 10, 0, 1, 'refused'"));
    CORVAN_TRY_COMPARE(stored->items().size(), qsizetype(3));
    // Looks through the current rows each time and gives an empty pointer when no row has the ID,
    // so a comparison with it fails plainly rather than crashing.
    const auto rowOf = [&](qint32 rowID) {
        for (const auto &row : storedRows())
            if (row->rowID() == rowID)
                return row;
        return std::shared_ptr<StoredRow>();
    };
    // Compares the pointers, not the values: a list that replaced its rows when the two new
    // charges came in would show the same texts and still fail here. Replaced rows would cost
    // whatever else holds on to them, such as a selection.
    EXPECT_EQ(rowOf(collected), first);
    std::shared_ptr<StoredRow> bareRow;
    for (const auto &row : storedRows())
        if (row->rowID() == bare)
            bareRow = row;
    // Has to stop the test, since the next lines read through the pointer.
    ASSERT_TRUE(bareRow);
    // Unlike a charge being entered, which totals 0 without a unit charge, a stored one has no
    // total at all, and its block leaves the total line out.
    EXPECT_FALSE(bareRow->totalAmount().has_value());
    EXPECT_EQ(bareRow->multilineUnitsAndTotalString(), QStringLiteral("Units: 2"));
    EXPECT_FALSE(bareRow->totalAmountCollectionTypeString().has_value());
    EXPECT_EQ(bareRow->multilineCommentString(),
              QStringLiteral("\ncollection type not set\nTransaction Type Unknown"));
    // The CSV record: number, product, charge, taxes (none), units, duration, collection.
    EXPECT_EQ(
        first->csvFriendlyStringData(),
        QStringList({QStringLiteral("KR%1").arg(collected), QStringLiteral("Crown"),
                     QStringLiteral("Unit Charge: $50.00"), QString(), QString(), QStringLiteral("Units: 1"),
                     QStringLiteral("20min"), QStringLiteral("office to collect")}));
    EXPECT_EQ(first->multilineUnitsAndTotalString(), QStringLiteral("Units: 1\nTotal Charge: $50.00"));
    // 50.00 + 30.00; the charge without an amount adds nothing. Only the first is flagged for
    // collection, hence 50.00 below, and the durations 20 and 10 make 30 minutes, with the missing
    // one left out.
    EXPECT_EQ(stored->grandTotal(), money("80.00"));
    EXPECT_EQ(stored->grandTotalToCollect(), money("50.00"));
    EXPECT_EQ(stored->totalDurationAndGrandTotalString(), QStringLiteral("Duration: 30min    Total: $80.00"));
    // The product goes: the charge stays, without a name, drawn as missing.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE quote_charge SET product_id = NULL WHERE row_id = %1").arg(collected)));
    // Waits on the pointer kept from the start, so the new state has to arrive in the existing
    // row.
    CORVAN_TRY_VERIFY(!first->productName().has_value());
    EXPECT_TRUE(first->productNameIsMissing());
    EXPECT_EQ(rowOf(collected), first);
    // Changed elsewhere, a charge keeps its place, here and on the card.
    const auto shownIDs = [](const KRTableViewController &list) {
        QList<qint64> ids;
        for (const auto &row : list.visibleItems())
            ids << row->rowID().value_or(0);
        return ids;
    };
    QList<qint64> added;
    for (const auto &row : storedRows())
        added << row->rowID().value_or(0);
    // The expected order is by ascending row ID. The charge that has just been updated must stay
    // at its place in it and not move to the end.
    std::sort(added.begin(), added.end());
    EXPECT_EQ(shownIDs(*stored), added);
    std::unique_ptr<QuoteChargeSummaryTableViewController> summary(
        create<QuoteChargeSummaryTableViewController>());
    summary->view()->show();
    CorvanQuote shown;
    shown.rowID = quoteID;
    summary->setCurrentQuote(shown);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(shownIDs(*summary), added, 15000);
    Screenshots::saveLightAndDark(stored->view(), QStringLiteral("quote-charges"));
    // The summary's sort menu stands in its layout above the charges, not
    // over them.
    KRSortTypeAndOrderPopUpButton *sort = summary->sortButton();
    ASSERT_TRUE(sort);
    EXPECT_TRUE(sort->isVisible());
    // A layout answers -1 for a widget it does not manage, which is how a menu merely laid over
    // the view would be found out.
    EXPECT_GE(summary->view()->layout()->indexOf(sort), 0);
    EXPECT_FALSE(sort->geometry().intersects(summary->tableView()->geometry()));
    // The check for overlap alone would also pass with the menu below the table, so its position
    // above is tested as well.
    EXPECT_LE(sort->geometry().bottom(), summary->tableView()->geometry().top());
}

// Every case opens the sheet twice for the same product: cancelling must leave the entry list as
// it was, accepting must add exactly one row. The fee type comes from the product type, 2 giving 1
// and 1 giving 2, and a product without a type gives a charge without one.
TEST_F(QuoteChargeRowsTest, aProductBecomesAChargeOnlyWhenTheEditorsSheetIsAcceptedWithItsFeeType)
{
    struct Case
    {
        std::optional<qint32> productType;
        std::optional<qint32> feeType;
    };
    const Case cases[] = {{2, 1}, {1, 2}, {std::nullopt, std::nullopt}};
    // One shared panel serves all the cases, so what was typed in one would still be there in the
    // next unless opening the sheet resets it. That is why the unit charge of 0 and the single
    // unit are checked each time, after the case before has entered 12.50.
    auto *panel = KRWindowController::sharedInstance<QuoteChargeEditorPanelController>();
    QuoteChargeEditorViewController *editor = panel->quoteChargeEditorViewController();
    for (const Case &c : cases) {
        CorvanProduct product;
        product.rowID = productID;
        product.type = c.productType;
        // Rows pile up over the cases, so the count is compared with the one at the start of this
        // case and not with a fixed number.
        const qsizetype before = entries->chargeRows().size();
        entries->addProduct(product);
        CORVAN_TRY_VERIFY(panel->window()->isVisible());
        EXPECT_EQ(editor->unitCharge(), Decimal(0));
        EXPECT_EQ(editor->units(), 1);
        EXPECT_EQ(editor->transactionType(), c.feeType);
        CORVAN_TRY_COMPARE(editor->productName(), QStringLiteral("Crown"));
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!panel->window()->isVisible());
        EXPECT_EQ(entries->chargeRows().size(), before);
        entries->addProduct(product);
        CORVAN_TRY_VERIFY(panel->window()->isVisible());
        if (!c.productType)
            Screenshots::saveLightAndDark(panel->window(), QStringLiteral("quote-charge-editor-sheet"));
        // The sheet opens with a charge of 0, so the amount has to be entered before accepting;
        // finding 12.50 on the new row shows that it was made from the editor's values and not
        // from the product.
        editor->setUnitCharge(money("12.50"));
        QTest::mouseClick(editor->acceptButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!panel->window()->isVisible());
        ASSERT_EQ(entries->chargeRows().size(), before + 1);
        const std::shared_ptr<EntryRow> added = entries->chargeRows().last();
        EXPECT_EQ(added->unitCharge(), money("12.50"));
        EXPECT_EQ(added->transactionType(), c.feeType);
        // The editor loads no collect flag as collected; a duration of 0 is one.
        EXPECT_EQ(added->toCollect(), 1);
        EXPECT_EQ(added->duration(), 0);
    }
    // Three charges of 12.50, each to collect.
    EXPECT_EQ(entries->grandTotal(), money("37.50"));
    EXPECT_EQ(entries->grandTotalToCollect(), money("37.50"));
}

// The two figures follow different sets of rows: the totals count every entered charge, the
// duration only those the search leaves visible. A change that makes both use the same set breaks
// one of them.
TEST_F(QuoteChargeRowsTest, theEntrySearchHidesRowsFromTheDurationButNotFromTheTotals)
{
    // An empty list has a total of 0 but no duration text at all, which differs from the "0min" of
    // a list whose rows have no duration.
    EXPECT_EQ(entries->grandTotal(), Decimal(0));
    EXPECT_FALSE(entries->totalDurationString().has_value());
    // Taxes at the office rates of the switched-on statuses, when added.
    entries->addPriceListItem(item("100.00", 1, 0, 45));
    CorvanPriceListItem other = item("20.00", 0, 1, std::nullopt);
    other.comment = QStringLiteral("whitening");
    other.toCollect = 0;
    // The second argument is the number of units, here 2; the call above leaves it out and gets 1.
    entries->addPriceListItem(other, 2);
    ASSERT_EQ(entries->chargeRows().size(), 2);
    EXPECT_EQ(entries->chargeRows()[0]->tax1Rate(), Decimal(13));
    EXPECT_FALSE(entries->chargeRows()[0]->tax2Rate().has_value());
    EXPECT_EQ(entries->chargeRows()[1]->tax2Rate(), Decimal(5));
    // 113.00 + 2 x 21.00
    EXPECT_EQ(entries->grandTotal(), money("155.00"));
    EXPECT_EQ(entries->grandTotalToCollect(), money("113.00"));
    EXPECT_EQ(entries->totalDurationString(), QStringLiteral("Duration: 45min"));
    entries->setPredicateSearchString(QStringLiteral("whiten"));
    CORVAN_TRY_COMPARE(entries->visibleItems().size(), qsizetype(1));
    EXPECT_EQ(entries->grandTotal(), money("155.00"));
    // The one row left visible has no duration, so the sum is 0 minutes, and the text stays
    // because there is a row to sum.
    EXPECT_EQ(entries->totalDurationString(), QStringLiteral("Duration: 0min"));
    // A search of blanks only counts as no search and brings both rows back.
    entries->setPredicateSearchString(QStringLiteral("   "));
    CORVAN_TRY_COMPARE(entries->visibleItems().size(), qsizetype(2));
    // The delete key takes the selected row at once: nothing was stored.
    entries->selectFirstRow();
    entries->tableViewDeleteKeyPressed();
    ASSERT_EQ(entries->chargeRows().size(), 1);
    EXPECT_EQ(entries->chargeRows().first()->comment(), QStringLiteral("whitening"));
    // Nothing on the entry list writes to the database, neither adding nor deleting, which is why
    // the delete key needs no confirmation here.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote_charge")), 0);
    Screenshots::saveLightAndDark(entries->view(), QStringLiteral("quote-charge-entries"));
}

TEST_F(QuoteChargeRowsTest, aRebateIsOfferedOnTheSelectedChargeWithoutOneToAUserWhoMayChangeCharges)
{
    entries->addPriceListItem(item("100.00", 1, 0));
    QPushButton *rebate = entries->rebateButton();
    // isVisibleTo tells whether the button would show when its view does, so the answer does not
    // depend on the state of the window around it.
    EXPECT_FALSE(rebate->isVisibleTo(entries->view())) << "nothing selected";
    entries->selectFirstRow();
    CORVAN_TRY_VERIFY(rebate->isVisibleTo(entries->view()));
    EXPECT_EQ(rebate->text(), QStringLiteral("Add Rebate"));
    // The editor opens at the rebate; the accepted rebate takes the button.
    QTest::mouseClick(rebate, Qt::LeftButton);
    QuoteChargeEditorViewController *editor =
        entries->editorPopover()->popoverQuoteChargeEditorViewController();
    CORVAN_TRY_VERIFY(editor->view()->isVisible());
    // The focus shows that the editor was opened for the rebate; opened for the charge in general
    // it need not start in this field.
    CORVAN_TRY_VERIFY(editor->unitRebateField()->hasFocus());
    editor->setUnitRebate(money("10.00"));
    QTest::mouseClick(editor->acceptButton(), Qt::LeftButton);
    CORVAN_TRY_COMPARE(entries->chargeRows().first()->unitRebate(), money("10.00"));
    CORVAN_TRY_VERIFY(!rebate->isVisibleTo(entries->view()));
    // A rebate of 0 is none.
    entries->chargeRows().first()->setUnitRebate(Decimal(0));
    // The rebate was set on the row directly, not through the editor. Clearing the selection and
    // selecting again makes the list decide afresh whether to offer the button; the same is done
    // after the permission is withdrawn below.
    entries->selectItemsWithRowIDs({}, false);
    entries->selectFirstRow();
    CORVAN_TRY_VERIFY(rebate->isVisibleTo(entries->view()));
    host.granted.modifyBilling = false;
    entries->selectItemsWithRowIDs({}, false);
    entries->selectFirstRow();
    CORVAN_TRY_VERIFY(!rebate->isVisibleTo(entries->view()));
}

TEST_F(QuoteChargeRowsTest, aDoubleClickEditsTheChargeClickedNotTheOneSelectedBefore)
{
    entries->addPriceListItem(item("10.00", 0, 0));
    entries->addPriceListItem(item("20.00", 0, 0));
    const qint32 quoteID = quote();
    charge(quoteID, QStringLiteral("10.00, NULL, NULL, NULL, 1, 5, 1, 2, NULL"));
    charge(quoteID, QStringLiteral("20.00, NULL, NULL, NULL, 1, 5, 1, 2, NULL"));
    showQuote(quoteID);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(stored->visibleItems().size(), qsizetype(2), 15000);
    // Both lists are driven through their common base class, so the entered and the stored charges
    // are held to the same behaviour. The charges are the same in both: 10.00 in the first row,
    // 20.00 in the second.
    for (QuoteChargeListController *list : {static_cast<QuoteChargeListController *>(entries.get()),
                                            static_cast<QuoteChargeListController *>(stored.get())}) {
        SCOPED_TRACE(list->view()->objectName().toStdString());
        // The first row is selected, and the wait makes sure of it, so that an editor opened on
        // the old selection would show 10.00 and be caught.
        list->selectFirstRow();
        CORVAN_TRY_VERIFY(list->onlySelectedDataObject() != nullptr);
        KRTableView *table = list->tableView();
        // visualRect is in the coordinates of the viewport, so the click has to be sent to the
        // viewport and not to the table.
        const QRect second = table->visualRect(table->model()->index(1, 0));
        // The second press of a double click, before the list's selection has
        // followed the first.
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        QuoteChargeEditorPopoverController *popover = list->editorPopover();
        ASSERT_TRUE(popover);
        QuoteChargeEditorViewController *editor = popover->popoverQuoteChargeEditorViewController();
        CORVAN_TRY_VERIFY(editor->view()->isVisible());
        EXPECT_EQ(editor->unitCharge(), money("20.00"));
        popover->closeWithReturnCode(0);
        // The popover has to be gone before the next list gets its turn.
        CORVAN_TRY_VERIFY(!editor->view()->isVisible());
    }
}

// The package goes first to the entry list, where nothing is stored, and then to a stored quote,
// where the charges are written together. The same package serves both, so any difference comes
// from the list.
TEST_F(QuoteChargeRowsTest, aPackagesChargesGoInTheServersOrderWithTheirUnitsAndToAStoredQuoteAllOrNone)
{
    const QString priceList = QString::number(
        insert(QStringLiteral("INSERT INTO price_list (name) VALUES ('Office') RETURNING row_id")));
    const qint32 package = qint32(
        insert(QStringLiteral("INSERT INTO price_list_package (name) VALUES ('Visit') RETURNING row_id")));
    // One product per item: a price list names a product once.
    const auto addItem = [&](const char *charge, const char *units, const char *comment) {
        // The comment is also the product's name, which lets the loop further down check a row's
        // product name against its own comment.
        const qint64 product =
            insert(QStringLiteral("INSERT INTO product (name, type) VALUES ('%1', 1) RETURNING row_id")
                       .arg(QLatin1String(comment)));
        const qint64 itemID =
            insert(QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id, "
                                  "unit_charge, tax1_status, tax2_status, transaction_type, "
                                  "comment) VALUES (%1, %2, %3, 0, 0, 2, '%4') RETURNING row_id")
                       .arg(priceList)
                       .arg(product)
                       .arg(QLatin1String(charge))
                       .arg(QLatin1String(comment)));
        insert(
            QStringLiteral("INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, "
                           "units) VALUES (%1, %2, %3) RETURNING row_id")
                .arg(package)
                .arg(itemID)
                .arg(QLatin1String(units)));
    };
    addItem("10.00", "3", "first");
    // An item without units in the package becomes a charge of one unit, as the map of units below
    // expects.
    addItem("20.00", "NULL", "refused");
    addItem("30.00", "2", "third");
    CorvanPriceListPackage visit;
    visit.rowID = package;
    // An empty package is read all the same.
    CorvanPriceListPackage empty;
    empty.rowID = qint32(
        insert(QStringLiteral("INSERT INTO price_list_package (name) VALUES ('None') RETURNING row_id")));
    // True means that the package could be read, not that charges were added: the list stays empty
    // after this call.
    EXPECT_TRUE(entries->addPriceListItemsAssociatedWithPackage(empty));
    EXPECT_TRUE(entries->chargeRows().isEmpty());
    ASSERT_TRUE(entries->addPriceListItemsAssociatedWithPackage(visit));
    ASSERT_EQ(entries->chargeRows().size(), 3);
    // Keyed by comment, so each charge is matched with its units wherever it stands in the list.
    QMap<QString, qint64> unitsByComment;
    for (const auto &row : entries->chargeRows()) {
        unitsByComment.insert(row->comment().value_or(QString()), row->units());
        // Named by the same read, before their products' queries answer.
        EXPECT_EQ(row->productName(), row->comment());
    }
    EXPECT_EQ(unitsByComment, (QMap<QString, qint64> {{QStringLiteral("first"), 3},
                                                      {QStringLiteral("refused"), 1},
                                                      {QStringLiteral("third"), 2}}));
    // The product's own query follows a rename elsewhere.
    std::shared_ptr<QuoteChargeEntryTableViewController_DataObject> third;
    for (const auto &row : entries->chargeRows())
        if (row->comment() == QStringLiteral("third"))
            third = row;
    ASSERT_TRUE(third);
    ASSERT_TRUE(database().exec(QStringLiteral("UPDATE product SET name = 'renamed' WHERE name = 'third'")));
    // The entered charge itself is not stored anywhere, yet its row still follows the product's
    // name in the database.
    CORVAN_TRY_COMPARE(third->productName(), std::optional<QString>(QStringLiteral("renamed")));
    // Without a quote the stored list adds nothing.
    EXPECT_FALSE(stored->addPriceListItemsAssociatedWithPackage(visit));
    // To a stored quote: one failure leaves none of the package's charges.
    const qint32 quoteID = quote();
    showQuote(quoteID);
    refuseChargesCommented("INSERT");
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The call returns true although the write failed, so its result does not tell whether the
    // charges were stored. The alert and the count of 0 do: the charges that could have been
    // written are gone with the refused one.
    EXPECT_TRUE(stored->addPriceListItemsAssociatedWithPackage(visit));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote_charge")), 0);
    ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER refuse_charge ON quote_charge")));
    // With the trigger gone the same call stores all three, so it was the refusal and not the
    // package that kept them out before.
    EXPECT_TRUE(stored->addPriceListItemsAssociatedWithPackage(visit));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote_charge WHERE quote_id = %1").arg(quoteID)), 3);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(stored->items().size(), qsizetype(3), 15000);
}

TEST_F(QuoteChargeRowsTest, deletingStoredChargesAsksTheRightAndTakesAllOrNone)
{
    const qint32 quoteID = quote();
    charge(quoteID, QStringLiteral("10.00, NULL, NULL, NULL, 1, 5, 1, 2, 'kept'"));
    charge(quoteID, QStringLiteral("20.00, NULL, NULL, NULL, 1, 5, 1, 2, 'refused'"));
    showQuote(quoteID);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(stored->items().size(), qsizetype(2), 15000);
    // Copies of the records, taken before anything is deleted, so every attempt below is made with
    // the same two charges.
    QList<CorvanQuoteCharge> both;
    for (const auto &row : storedRows())
        both << *row->quoteCharge();
    refuseChargesCommented("DELETE");
    struct Case
    {
        bool mayDelete;
        QList<int> answers; // the scripted answers, in order
        QStringList titles; // the alerts shown
    };
    // The cases run up to the point where the deletion stops: without the right there is no
    // question at all, on Cancel there is the question only, and after confirming there is the
    // question and then the failure. The titles have to match exactly, so an extra alert fails
    // too.
    const Case cases[] = {
        {false, {AlertPresenter::FirstButtonReturn}, {QStringLiteral("Invalid Permissions")}},
        // Cancel is the first button.
        {true, {AlertPresenter::FirstButtonReturn}, {QStringLiteral("Irreversible File Deletion")}},
        {true,
         {AlertPresenter::FirstButtonReturn + 1, AlertPresenter::FirstButtonReturn},
         {QStringLiteral("Irreversible File Deletion"), QStringLiteral("File Deletion Problem")}},
    };
    for (const Case &c : cases) {
        host.granted.accessPatientQuoteView = c.mayDelete;
        ScriptedAlertPresenter alerts;
        for (int answer : c.answers)
            alerts.answerNext(answer);
        EXPECT_FALSE(stored->confirmAndPermanentlyDeleteCorvanQuoteCharges(both));
        QStringList shown;
        for (const auto &alert : alerts.alerts())
            shown << alert.messageText;
        EXPECT_EQ(shown, c.titles);
        // Still 2 after the last case as well: the charge that could have been deleted has to stay
        // when the other one is refused.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote_charge")), 2);
    }
    ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER refuse_charge ON quote_charge")));
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    EXPECT_TRUE(stored->confirmAndPermanentlyDeleteCorvanQuoteCharges(both));
    // The list is not told to remove the rows; the test waits until it has followed the database.
    CORVAN_TRY_VERIFY(stored->items().isEmpty());
}

TEST_F(QuoteChargeRowsTest, aRowsDeleteButtonDeletesItsOwnChargeOnlyOnceConfirmed)
{
    const qint32 quoteID = quote();
    charge(quoteID, QStringLiteral("10.00, NULL, NULL, NULL, 1, 5, 1, 2, 'one'"));
    charge(quoteID, QStringLiteral("20.00, NULL, NULL, NULL, 1, 5, 1, 2, 'two'"));
    showQuote(quoteID);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(stored->items().size(), qsizetype(2), 15000);
    host.granted.accessPatientQuoteView = true;
    KRTableView *table = stored->tableView();
    // Goes from a row of the table to the row ID of the charge behind it, so the test depends on
    // what is shown at that place and not on the order in which the charges were inserted.
    const auto rowCharge = [&](int row) {
        return std::dynamic_pointer_cast<StoredRow>(stored->dataObjectRepresentingTableRowAtIndex(row))
            ->quoteCharge()
            ->rowID;
    };
    // Both IDs are read before anything is deleted, since the row numbers shift afterwards.
    const auto kept = rowCharge(0), deleted = rowCharge(1);
    // A button drawn in the second row, and one outside the table.
    QWidget button(table->viewport());
    // The list finds the charge from where the sender lies in the table. Being a child of the
    // viewport and covering the second row, this widget stands for that row; the one without a
    // parent stands for none.
    button.setGeometry(table->visualRect(table->model()->index(1, 0)));
    QWidget elsewhere;
    ScriptedAlertPresenter alerts;
    stored->deleteMyRow(nullptr);
    stored->deleteMyRow(&elsewhere);
    EXPECT_TRUE(alerts.alerts().isEmpty()) << "a sender of no row deletes nothing and asks nothing";
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Cancel
    stored->deleteMyRow(&button);
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote_charge")), 2);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    stored->deleteMyRow(&button);
    // Read without waiting: the deletion is in the database by the time deleteMyRow returns.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote_charge WHERE row_id = %1").arg(*deleted)), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote_charge WHERE row_id = %1").arg(*kept)), 1);
}

TEST_F(QuoteChargeRowsTest, aStoredChargeChangedElsewhereWhileItsPopoverIsOpenIsRefusedNotOverwritten)
{
    const qint32 quoteID = quote();
    // The fifth value, the units, is left NULL on purpose; the totals below turn on it.
    const qint32 chargeID = charge(quoteID, QStringLiteral("10.00, NULL, NULL, NULL, NULL, 5, 1, 2, NULL"));
    showQuote(quoteID);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(stored->items().size(), qsizetype(1), 15000);
    stored->selectFirstRow();
    CORVAN_TRY_VERIFY(stored->onlySelectedQuote().has_value());
    stored->showQuoteChargeEditorPopover(stored->tableView());
    QuoteChargeEditorPopoverController *popover = stored->editorPopover();
    ASSERT_TRUE(popover);
    QuoteChargeEditorViewController *editor = popover->popoverQuoteChargeEditorViewController();
    CORVAN_TRY_VERIFY(editor->view()->isVisible());
    // A stored charge without units is edited as one unit, though it counts
    // none in the quote's total.
    EXPECT_EQ(editor->units(), 1);
    EXPECT_EQ(stored->grandTotal(), Decimal(0));
    EXPECT_EQ(editor->editedQuoteTotalString(), QStringLiteral("Quote: $0.00"));
    Screenshots::saveLightAndDark(editor->view()->window(), QStringLiteral("quote-charge-editor-popover"));
    editor->setUnitCharge(money("15.00"));
    // The edited total is the stored total plus the difference the edit makes, with the charge
    // counted as one unit before and after: 0.00 + (15.00 - 10.00) = 5.00. It is not 15.00,
    // because the starting point is the quote's stored total, in which this charge counts for
    // nothing.
    EXPECT_EQ(editor->editedQuoteTotal(), money("5.00"));
    // Another workstation changes the unit charge meanwhile: refused.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE quote_charge SET unit_charge = 12.00 WHERE row_id = %1").arg(chargeID)));
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    QTest::mouseClick(editor->acceptButton(), Qt::LeftButton);
    // The refusal is told by an alert, and the value of the other workstation has to survive it,
    // in the database and then in the list.
    CORVAN_TRY_COMPARE(alerts.alerts().size(), qsizetype(1));
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT unit_charge FROM quote_charge")),
              QStringLiteral("12.00"));
    // Waiting for 12.00 matters for the next step: the popover is opened again on the row's
    // values, and only an edit that starts from the stored ones is accepted.
    CORVAN_TRY_COMPARE(storedRows().first()->values().unitCharge, money("12.00"));
    // Edited again on what is stored now: written.
    stored->showQuoteChargeEditorPopover(stored->tableView());
    CORVAN_TRY_VERIFY(editor->view()->isVisible());
    editor->setUnitCharge(money("15.00"));
    QTest::mouseClick(editor->acceptButton(), Qt::LeftButton);
    CORVAN_TRY_COMPARE(storedRows().first()->values().unitCharge, money("15.00"));
    // Accepting also writes the one unit the editor showed, where NULL was stored before. With the
    // units still NULL the whole joined text would be NULL, so this checks both columns at once.
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT unit_charge || '/' || units FROM quote_charge")),
              QStringLiteral("15.00/1"));
}

// The card's list is never given a quote here. It shows just the results handed to it, which lets
// several cards be filled without each running its own query.
TEST_F(QuoteChargeRowsTest, theCardsSummaryTotalsItsChargesFromResultsItIsHanded)
{
    std::unique_ptr<QuoteChargeSummaryTableViewController> summary(
        create<QuoteChargeSummaryTableViewController>());
    EXPECT_EQ(summary->chargesButtonTitle(), QStringLiteral("Add Charge"));
    EXPECT_EQ(summary->totalAmount(), Decimal(0));
    EXPECT_FALSE(summary->totalDurationString().has_value());
    EXPECT_EQ(summary->visibleDataString(), QString());
    const qint32 quoteID = quote();
    charge(quoteID, QStringLiteral("50.00, NULL, NULL, NULL, 1, NULL, 1, 2, NULL"));
    charge(quoteID, QStringLiteral("30.00, NULL, NULL, NULL, 1, NULL, 0, 2, NULL"));
    QDError error;
    // The test runs the typed query once by hand and passes on its results, so no waiting is
    // needed before the rows are read.
    const auto query = source().queriesInstance()->typedQuoteChargeRowsWithQuoteID(quoteID).query();
    ASSERT_TRUE(query);
    const std::optional<QDResultList> rows = query->executeWithAvailableSessionUsingError(&error);
    ASSERT_TRUE(rows) << error.description().toStdString();
    summary->setCorvanQuoteChargeRowsResults(*rows);
    ASSERT_EQ(summary->items().size(), 2);
    EXPECT_EQ(summary->chargesButtonTitle(), QStringLiteral("Charges"));
    EXPECT_EQ(summary->totalAmount(), money("80.00"));
    EXPECT_EQ(summary->totalAmountToCollect(), money("50.00"));
    EXPECT_EQ(summary->totalAmountString(), QStringLiteral("Total: $80.00"));
    // Both charges lack a duration, which sums to 0 minutes; without any charges, as above, there
    // is no text.
    EXPECT_EQ(summary->totalDurationString(), QStringLiteral("Duration: 0min"));
    EXPECT_EQ(summary->visibleDataString(),
              QStringLiteral("Crown\nCrown\noffice to collect: $50.00\noffice not to collect: $30.00"));
    // A charge gone from the results: its row goes, the other stays itself.
    const std::shared_ptr<KRDataObject> kept = summary->items().first();
    QDResultList fewer;
    // Keeps only the result that belongs to the first row. An empty entry is passed over before it
    // is read.
    for (const auto &result : *rows)
        if (result.get() != nullptr && StoredRow::rowIDForResult(*result) == kept->rowID())
            fewer << result;
    summary->setCorvanQuoteChargeRowsResults(fewer);
    ASSERT_EQ(summary->items().size(), 1);
    // The same object has to remain, not an equal one: handing in a new list of results updates
    // the rows by their ID and removes only those no longer named.
    EXPECT_EQ(summary->items().first(), kept);
}

} // namespace QuoteChargeRowsTests
