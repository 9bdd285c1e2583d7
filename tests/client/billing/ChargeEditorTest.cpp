// The charge editor: a row's taxes loaded as switches with their rates and
// stored back, a switched-off tax leaving no rate, the missing unit charge,
// a typed total turned into the unit charge whose shown total is the one
// typed, a total nothing reaches refused with the unit charge kept, and the
// popover of a row in the list writing back into the row and the grand
// total.

#include "BillingScreensServerTest.h"
#include "FixedTaxRates.h"
#include "QtTestWaits.h"
#include "Screenshots.h"

#include "billing/screens/BillingChargeEditorPopoverController.h"
#include "billing/screens/BillingChargeEditorViewController.h"
#include "billing/screens/BillingChargeEntryTableViewController.h"
#include "uicontrols/KRPopUpButton.h"
#include "uiimages/CorvanColors.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace ChargeEditorTests {

using Row = BillingChargeEntryTableViewController_DataObject;

// A null pointer gives an empty optional and is not read as text, so a case may say "no amount"
// with it.
std::optional<Decimal> money(const char *text)
{
    return text ? Decimal::fromString(QString::fromLatin1(text)) : std::nullopt;
}

// Each test gets a fresh editor, already shown. The fixed office rates are a member, so they stand
// before SetUp creates the editor and are still there when TearDown lets it go.
class ChargeEditorTest : public BillingScreensServerTest
{
protected:
    void SetUp() override
    {
        BillingScreensServerTest::SetUp();
        editor.reset(create<BillingChargeEditorViewController>());
        editor->view()->show();
    }
    void TearDown() override
    {
        // The editor goes first, while what the base set up still stands.
        editor.reset();
        BillingScreensServerTest::TearDown();
    }
    // Stands in for a user's typing. setText emits neither textEdited nor editingFinished, so both
    // are emitted by hand, in the order a real edit gives them. Clearing the focus can emit
    // editingFinished once more.
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->setText(text);
        emit field->textEdited(text);
        emit field->editingFinished();
        field->clearFocus();
    }

    ScopedTaxRates rates {Decimal(15), Decimal(5)};
    std::unique_ptr<BillingChargeEditorViewController> editor;
};

// The row's own 13 % differs from the office's 15 %, so the test can tell which one the editor
// took. Tax 2 has no rate on the row, which is what switches it off.
TEST_F(ChargeEditorTest, taxesLoadAsSwitchesAndAnOffTaxLeavesNoRateOnTheRow)
{
    Row row;
    row.setUnitCharge(money("20.00"));
    row.setTax1Rate(Decimal(13));
    ASSERT_TRUE(row.setUnits(2));
    row.setTransactionType(30);
    row.setComment(QStringLiteral("left"));
    editor->loadWithValuesFromDataObject(row);
    EXPECT_TRUE(editor->needsTax1());
    EXPECT_EQ(editor->tax1Rate(), Decimal(13));
    // Off, showing the office's rate.
    EXPECT_FALSE(editor->needsTax2());
    EXPECT_EQ(editor->tax2Rate(), Decimal(5));
    EXPECT_EQ(editor->tax2RateField()->text(), QStringLiteral("5"));
    // The tax amount is that of one unit: 13 % of 20.00 is 2.60, though the row has 2 units. The
    // total then multiplies: 2 x (20.00 + 2.60) = 45.20.
    EXPECT_EQ(editor->tax1AmountString(), QStringLiteral("$2.60"));
    EXPECT_EQ(editor->tax2AmountString(), QString());
    EXPECT_EQ(editor->totalAmount(), money("45.20"));
    EXPECT_EQ(editor->transactionTypeButton()->selectedTag(), 30);

    Row stored;
    editor->loadValuesToDataObject(stored);
    EXPECT_EQ(stored.tax1Rate(), Decimal(13));
    // The 5 in the switched-off field is only shown; storing it would tax the row.
    EXPECT_FALSE(stored.tax2Rate().has_value());
    EXPECT_EQ(stored.units(), 2);
    EXPECT_EQ(stored.transactionType(), 30);
    EXPECT_EQ(stored.comment(), QStringLiteral("left"));

    // Tax 1 switched off: no rate, whatever rate the field shows.
    QTest::mouseClick(editor->tax1Switch(), Qt::LeftButton);
    EXPECT_FALSE(editor->needsTax1());
    // The same row is stored into again, and it still holds 13 from the first time. Storing must
    // therefore clear the rate, not merely skip it; the total falls to 2 x 20.00 = 40.00.
    editor->loadValuesToDataObject(stored);
    EXPECT_FALSE(stored.tax1Rate().has_value());
    EXPECT_EQ(stored.totalAmount(), money("40.00"));
    // A row without type selects the empty choice.
    Row untyped;
    untyped.setUnitCharge(money("1.00"));
    // The editor still holds type 30 from the first row, so loading has to reset the choice.
    editor->loadWithValuesFromDataObject(untyped);
    EXPECT_FALSE(editor->transactionType().has_value());
}

// A fresh row has no unit charge at all, which is not the same as a charge of 0. The missing value
// disables accepting and colours the label, while the total still reads as 0.
TEST_F(ChargeEditorTest, withoutAUnitChargeNothingCanBeAccepted)
{
    Row row;
    editor->loadWithValuesFromDataObject(row);
    EXPECT_FALSE(editor->canAccept());
    EXPECT_FALSE(editor->acceptButton()->isEnabled());
    EXPECT_EQ(editor->unitChargeLabel()->palette().color(QPalette::WindowText),
              CorvanColors::corvanLabelMissingEssentialDataColor());
    EXPECT_EQ(editor->tax1AmountString(), QString());
    EXPECT_EQ(editor->totalAmount(), Decimal(0));
    type(editor->unitChargeField(), QStringLiteral("3.50"));
    EXPECT_TRUE(editor->acceptButton()->isEnabled());
    EXPECT_NE(editor->unitChargeLabel()->palette().color(QPalette::WindowText),
              CorvanColors::corvanLabelMissingEssentialDataColor());
}

TEST_F(ChargeEditorTest, aTypedTotalIsTheTotalShownWheneverAUnitChargeGivesIt)
{
    struct Case
    {
        bool tax1, tax2;
        qint64 units;
        const char *typed;
        const char *unitCharge; // found
        const char *shown; // the total field afterwards
    };
    // The second case is 100.00 + 15.00 + 5.00 for one unit. In the last, 3 x 3.33 = 9.99 falls
    // short of 10.00 and 3 x 3.34 = 10.02 passes it, so 3.34 is taken.
    const Case cases[] = {
        // 2.95 x 3 taxed per unit at 15 %: 3 x (2.95 + 0.44) = 10.17.
        {true, false, 3, "10.17", "2.95", "10.17"},
        {true, true, 1, "120.00", "100.00", "120.00"},
        {false, false, 4, "10.00", "2.50", "10.00"},
        // No unit charge gives 10.00 over 3 units: the first past it.
        {false, false, 3, "10.00", "3.34", "10.02"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Row row;
        // No case expects a unit charge of 1, so a match shows that the typed total replaced the
        // loaded value.
        row.setUnitCharge(Decimal(1));
        row.setTax1Rate(c.tax1 ? std::optional(Decimal(15)) : std::nullopt);
        row.setTax2Rate(c.tax2 ? std::optional(Decimal(5)) : std::nullopt);
        ASSERT_TRUE(row.setUnits(c.units));
        editor->loadWithValuesFromDataObject(row);
        type(editor->totalField(), QLatin1String(c.typed));
        EXPECT_EQ(editor->unitCharge(), money(c.unitCharge));
        // The total field is written again from the unit charge found, which is why 10.00 may turn
        // into 10.02. Such a near miss is not refused.
        EXPECT_EQ(editor->totalField()->text(), QLatin1String(c.shown));
        EXPECT_EQ(editor->unitChargeField()->text(), QLatin1String(c.unitCharge));
        EXPECT_TRUE(editor->refusalText().isEmpty());
    }
}

TEST_F(ChargeEditorTest, aTotalNothingReachesKeepsTheUnitChargeAndSaysWhy)
{
    Row row;
    row.setUnitCharge(money("7.00"));
    editor->loadWithValuesFromDataObject(row);
    // The fresh row has 0 units, so every unit charge gives a total of 0.00 and 5.00 cannot be
    // reached.
    ASSERT_EQ(editor->units(), 0);
    type(editor->totalField(), QStringLiteral("5.00"));
    EXPECT_EQ(editor->unitCharge(), money("7.00"));
    EXPECT_EQ(editor->totalField()->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(editor->refusalText().isEmpty());
    EXPECT_TRUE(editor->refusalLabel()->isVisible());
    // Units are a count: the field stops at 0 and a negative is refused.
    editor->unitsField()->stepDown();
    EXPECT_EQ(editor->units(), 0);
    // A refused count returns false and leaves the units as they were.
    EXPECT_FALSE(editor->setUnits(-2));
    EXPECT_EQ(editor->units(), 0);
    // A blank total searches nothing.
    editor->setUnits(1);
    type(editor->totalField(), QString());
    EXPECT_EQ(editor->unitCharge(), money("7.00"));
    // The blank field is filled again from the unit charge that was kept: 1 x 7.00, untaxed.
    EXPECT_EQ(editor->totalField()->text(), QStringLiteral("7.00"));
}

TEST_F(ChargeEditorTest, thePopoverOfARowWritesBackIntoTheRowAndTheGrandTotal)
{
    std::unique_ptr<BillingChargeEntryTableViewController> list(
        create<BillingChargeEntryTableViewController>());
    list->view()->resize(700, 400);
    list->view()->show();
    CorvanPriceListItem item;
    item.unitCharge = money("10.00");
    // Status 1 gives the row the office's 15 %, status 0 gives it no rate: 2 x (10.00 + 1.50) =
    // 23.00.
    item.tax1Status = 1;
    item.tax2Status = 0;
    list->addPriceListItem(item, 2);
    list->selectFirstRow();
    ASSERT_EQ(list->grandTotal(), money("23.00"));
    list->showBillingChargeEditorPopover(list->editButton());
    ASSERT_NE(list->editorPopover(), nullptr);
    // This pointer is used for the second opening too, so the popover has to keep one view
    // controller for both.
    BillingChargeEditorViewController *shown =
        list->editorPopover()->popoverBillingChargeEditorViewController();
    CORVAN_TRY_VERIFY(shown->view()->isVisible());
    EXPECT_EQ(shown->units(), 2);
    Screenshots::saveLightAndDark(shown->view()->window(), QStringLiteral("billing-charge-editor"));
    shown->unitsField()->setValue(3);
    // The row had no tax 2 rate, so switching it on brings in the office's 5 %.
    QTest::mouseClick(shown->tax2Switch(), Qt::LeftButton);
    QTest::mouseClick(shown->acceptButton(), Qt::LeftButton);
    // The row is read only once the popover has closed.
    CORVAN_TRY_VERIFY(!shown->view()->isVisible());
    const auto row = list->chargeRows().first();
    EXPECT_EQ(row->units(), 3);
    EXPECT_EQ(row->tax2Rate(), Decimal(5));
    // 3 x (10.00 + 1.50 + 0.50)
    EXPECT_EQ(list->grandTotal(), money("36.00"));
    // Cancelled: the row stays as it was.
    list->showBillingChargeEditorPopover(list->editButton());
    CORVAN_TRY_VERIFY(shown->view()->isVisible());
    shown->unitsField()->setValue(9);
    QTest::mouseClick(shown->cancelButton(), Qt::LeftButton);
    CORVAN_TRY_VERIFY(!shown->view()->isVisible());
    EXPECT_EQ(row->units(), 3);
}

} // namespace ChargeEditorTests
