// The new-quote sheet and the charge editor: the expiry counted from the
// reset, what the sheet needs before it may be accepted, the quote and its
// charges stored as one change, the empty-catalogue alerts, the billing
// rule for products, and the editor's loading, writing back and typed
// totals.

#include "FixedTaxRates.h"
#include "QtTestWaits.h"
#include "QuoteScreensServerTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "quotes/QuoteChargeEditorViewController.h"
#include "quotes/QuoteChargeEntryTableViewController.h"
#include "quotes/QuoteEntryPanelController.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace QuoteEntryPanelTests {

using EntryRow = QuoteChargeEntryTableViewController_DataObject;

// A null text gives no value at all, so a nullptr in the case tables below means "absent", which
// the editor treats differently from zero.
std::optional<Decimal> money(const char *text)
{
    return text ? Decimal::fromString(QString::fromLatin1(text)) : std::nullopt;
}

// The panel under test is a shared instance that outlives each test. Everything the fixture hangs
// on it, such as the clock, the parent window and an open sheet, has to be undone in TearDown.
class QuoteEntryPanelTest : public QuoteScreensServerTest
{
protected:
    void SetUp() override
    {
        QuoteScreensServerTest::SetUp();
        parent = std::make_unique<QWidget>();
        parent->resize(900, 700);
        parent->show();
        panel = KRWindowController::sharedInstance<QuoteEntryPanelController>();
        follow(panel);
        // Expiry is counted from this clock. Reading `now` through `this` keeps the expected dates
        // fixed and lets a test move the time after SetUp.
        panel->setClock([this] { return now; });
    }
    void TearDown() override
    {
        // A sheet left open by a failed test is closed first, while its parent window and the
        // `codes` list that its callback writes to still exist.
        if (panel->window()->isVisible())
            panel->closeWithCode(0);
        // The clock set in SetUp captures this fixture, so the shared panel must not keep it once
        // the fixture is destroyed.
        panel->setClock([] { return QDateTime::currentDateTime(); });
        parent.reset();
        QuoteScreensServerTest::TearDown();
    }

    // Opens the sheet for the patient, as the patient's quote list does.
    void open(qint32 personID)
    {
        // The reset starts the expiry afresh from `now`, so every opened sheet begins its count at
        // that moment.
        panel->resetPanel();
        CorvanPerson person;
        person.rowID = personID;
        // Only the fixture's patient is given a doctor. Any other person opens the sheet without
        // one, which leaves the staff member to be chosen.
        person.doctorID = personID == patientID ? std::optional(doctorID) : std::nullopt;
        panel->setCurrentPerson(person);
        panel->runSheetForWindow(parent.get(), [this](int code) { codes << code; });
        CORVAN_TRY_VERIFY(panel->window()->isVisible());
    }
    // Tax 1 is on and tax 2 off for each item, so with the rates below a stored charge carries 13
    // as its tax 1 rate.
    CorvanPriceListItem item(const char *unitCharge, const char *comment) const
    {
        CorvanPriceListItem made;
        made.productID = productID;
        made.unitCharge = money(unitCharge);
        made.tax1Status = 1;
        made.tax2Status = 0;
        made.transactionType = 2;
        made.toCollect = 1;
        made.duration = 15;
        made.comment = QString::fromLatin1(comment);
        return made;
    }
    QuoteChargeEntryTableViewController *list() const { return panel->quoteChargeEntryTableViewController(); }

    ScopedTaxRates rates {Decimal(13), Decimal(5)};
    // The odd time of day matters: an expiry that dropped or rounded the time would fail the
    // comparison.
    QDateTime now {QDate(2026, 3, 1), QTime(9, 15, 30)};
    std::unique_ptr<QWidget> parent;
    QuoteEntryPanelController *panel = nullptr;
    // Close codes in the order the sheets ended: 1 after an accepted quote, 0 after any other
    // close made here. An attempt that leaves the sheet open adds nothing.
    QList<int> codes;
};

TEST_F(QuoteEntryPanelTest, theSheetMayBeAcceptedOnlyWithPatientStaffExpiryAndACharge)
{
    // Thirty-day months from the moment of the reset, at its time of day.
    struct Case
    {
        qint64 months;
        QDateTime expiry;
    };
    // Three months are 90 days, so 1 March gives 30 May and not 1 June; one month gives 31 March.
    // Zero months expire at the moment of the reset itself.
    const Case cases[] = {{3, QDateTime(QDate(2026, 5, 30), QTime(9, 15, 30))},
                          {1, QDateTime(QDate(2026, 3, 31), QTime(9, 15, 30))},
                          {0, QDateTime(QDate(2026, 3, 1), QTime(9, 15, 30))}};
    for (const Case &c : cases) {
        host.months = c.months;
        panel->resetPanel();
        EXPECT_EQ(panel->expiryDate(), c.expiry) << c.months;
    }
    // The loop ends on zero months, so the setting goes back to three before a sheet is opened.
    host.months = 3;
    const auto colour = [](QLabel *label) { return label->palette().color(QPalette::WindowText); };
    EXPECT_EQ(colour(panel->patientLabel()), CorvanColors::corvanLabelMissingEssentialDataColor());
    // A patient without a doctor: no staff member, its label marked missing.
    const qint32 other = qint32(insert(
        QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Cy', 'Moe') RETURNING row_id")));
    open(other);
    // The wait matters because "Select Staff" could also be showing just because the person has
    // not arrived yet.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(panel->fetchedPerson().has_value(), 15000);
    EXPECT_EQ(panel->staffButtonTitle(), QStringLiteral("Select Staff"));
    EXPECT_NE(colour(panel->patientLabel()), CorvanColors::corvanLabelMissingEssentialDataColor());
    EXPECT_EQ(panel->patientLabel()->text(), QStringLiteral("Patient:"));
    EXPECT_EQ(panel->staffLabel()->palette().color(QPalette::WindowText),
              CorvanColors::corvanLabelMissingEssentialDataColor());
    EXPECT_EQ(panel->expiryDateString().left(9), QStringLiteral("Expires: "));
    // Patient, expiry and charge are now all present, so the refusal below comes from the missing
    // staff member alone.
    list()->addPriceListItem(item("10.00", "a"));
    EXPECT_FALSE(panel->canAccept());
    panel->closeWithCode(0);
    // The patient's doctor is the staff member; a charge makes it acceptable.
    open(patientID);
    // The charge entered for the previous patient must not carry over into this one's sheet.
    EXPECT_TRUE(list()->items().isEmpty());
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(panel->staffButtonTitle(), QStringLiteral("Dr Berg"), 15000);
    // With the doctor filled in, the charge is the one thing still missing. Checking before the
    // name arrives would prove nothing about charges.
    EXPECT_FALSE(panel->canAccept());
    EXPECT_FALSE(panel->acceptButton()->isEnabled());
    list()->addPriceListItem(item("10.00", "a"));
    CORVAN_TRY_VERIFY(panel->canAccept());
    CORVAN_TRY_VERIFY(panel->acceptButton()->isEnabled());
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("quote-entry-panel"));
}

TEST_F(QuoteEntryPanelTest, acceptingStoresTheQuoteAndItsChargesAsOneChangeOrNothing)
{
    open(patientID);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(panel->staffButtonTitle(), QStringLiteral("Dr Berg"), 15000);
    list()->addPriceListItem(item("100.00", "first"));
    // The second argument is the number of units, which shows up as 2 in the stored row; the first
    // charge leaves it out and is stored with 1.
    list()->addPriceListItem(item("20.00", "refused"), 2);
    panel->commentField()->setText(QStringLiteral("upper arch"));
    // QLineEdit::setText does not emit textEdited, which is kept for typing by the user, so the
    // signal is sent by hand to let the panel take up the comment.
    emit panel->commentField()->textEdited(panel->commentField()->text());
    CORVAN_TRY_VERIFY(panel->canAccept());
    // A failure at the second charge leaves no quote; the sheet keeps it all.
    refuseChargesCommented("INSERT");
    QTest::mouseClick(panel->acceptButton(), Qt::LeftButton);
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(list()->items().size(), 2);
    EXPECT_EQ(panel->comment(), QStringLiteral("upper arch"));
    // The quote and the first charge belong to the same change as the refused one, so zero rows in
    // both tables show that the whole change was rolled back.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote_charge")), 0);
    // With the trigger gone, the second click stores what the sheet kept, and nothing is entered
    // again.
    ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER refuse_charge ON quote_charge")));
    QTest::mouseClick(panel->acceptButton(), Qt::LeftButton);
    CORVAN_TRY_VERIFY(!panel->window()->isVisible());
    // A single code shows that the failed attempt did not report an end to the caller.
    EXPECT_EQ(codes, QList<int>({1}));
    EXPECT_TRUE(list()->items().isEmpty());
    // The expiry is stored as a plain date: 90 days from 1 March 2026, without the time of day.
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT patient_id || '/' || staff_id || '/' || expires || '/' || "
                                         "comment FROM quote")),
        QStringLiteral("%1/%2/2026-05-30/upper arch").arg(patientID).arg(doctorID));
    // Joining with || gives null as soon as one part is null, and string_agg skips nulls. A charge
    // stored without units or a tax 1 rate would therefore vanish from the text and fail the
    // comparison.
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT string_agg(comment || ':' || units || ':' || unit_charge || "
                                         "':' || tax1_rate, ',' ORDER BY comment) FROM quote_charge WHERE "
                                         "quote_id = (SELECT row_id FROM quote)")),
        QStringLiteral("first:1:100.00:13,refused:2:20.00:13"));
}

TEST_F(QuoteEntryPanelTest, anEmptyCatalogueIsSaidAndOnlyWithoutPriceListItemsClosesTheSheetForThePriceLists)
{
    open(patientID);
    ScriptedAlertPresenter alerts;
    // Items but no package items: told, and the sheet stays.
    const QString priceList = QString::number(
        insert(QStringLiteral("INSERT INTO price_list (name) VALUES ('Office') RETURNING row_id")));
    insert(QStringLiteral(
               "INSERT INTO price_list_item (price_list_id, product_id, unit_charge) VALUES (%1, %2, 5) "
               "RETURNING row_id")
               .arg(priceList)
               .arg(productID));
    // The item is inserted after the sheet opened, so the click has to wait until the panel knows
    // of it; the package alert is expected only while price list items exist.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(panel->hasPriceListItems(), 15000);
    // The answer is queued before the click, because the alert is raised and answered while the
    // click is being handled.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    QTest::mouseClick(panel->packageButton(), Qt::LeftButton);
    // This has to stop the test on failure, since last() must not be called on an empty list.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Price List Packages Are Empty"));
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(priceListPanelsShown, 0);
    // No items at all: told, the sheet goes and the price lists open.
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM price_list_item")));
    CORVAN_TRY_VERIFY(!panel->hasPriceListItems());
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    QTest::mouseClick(panel->priceListItemButton(), Qt::LeftButton);
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Price Lists Are Empty"));
    EXPECT_EQ(alerts.alerts().last().informativeText,
              QStringLiteral(
                  "The price lists are empty. You should should set them up in order to use this feature."));
    CORVAN_TRY_VERIFY(!panel->window()->isVisible());
    EXPECT_EQ(codes, QList<int>({0}));
    EXPECT_EQ(priceListPanelsShown, 1);
}

TEST_F(QuoteEntryPanelTest, withoutTheBillingRightTheProductButtonGoesWhenEveryProductIsOnAPriceList)
{
    // The right is withdrawn before the sheet opens, so the button's first state already follows
    // the rule.
    host.granted.modifyBilling = false;
    open(patientID);
    // The one product is on no price list.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(panel->productButton()->isVisibleTo(panel->window()), 15000);
    const QString priceList = QString::number(
        insert(QStringLiteral("INSERT INTO price_list (name) VALUES ('Office') RETURNING row_id")));
    insert(QStringLiteral(
               "INSERT INTO price_list_item (price_list_id, product_id, unit_charge) VALUES (%1, %2, 5) "
               "RETURNING row_id")
               .arg(priceList)
               .arg(productID));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!panel->productButton()->isVisibleTo(panel->window()), 15000);
    EXPECT_TRUE(panel->priceListItemButton()->isVisibleTo(panel->window()));
}

class QuoteChargeEditorTest : public QuoteScreensServerTest
{
protected:
    void SetUp() override
    {
        QuoteScreensServerTest::SetUp();
        // Unlike the shared panel, the editor is created anew for each test and owned here.
        editor.reset(create<QuoteChargeEditorViewController>());
    }
    void TearDown() override
    {
        // The editor goes before the base fixture takes down what it was created with.
        editor.reset();
        QuoteScreensServerTest::TearDown();
    }

    ScopedTaxRates rates {Decimal(13), Decimal(5)};
    std::unique_ptr<QuoteChargeEditorViewController> editor;
};

TEST_F(QuoteChargeEditorTest, loadingFillsWhatTheSourceLacksAndWritingBackLeavesTheProduct)
{
    // A stored charge without units, collect flag or taxes.
    CorvanQuoteCharge stored;
    stored.rowID = 7;
    stored.productID = productID;
    stored.unitCharge = money("100.00");
    // The second argument is the quote's total before editing, this charge included. Missing units
    // count as 1 and a missing collect flag as true, while the absent transaction type stays
    // absent.
    editor->loadWithValuesFromQuoteCharge(stored, money("250.00"));
    EXPECT_EQ(editor->units(), 1);
    EXPECT_EQ(editor->toCollect(), true);
    EXPECT_FALSE(editor->needsTax1());
    // The rates are offered even though neither tax is switched on; they do not count until
    // needsTax1 or its counterpart is set.
    EXPECT_EQ(editor->tax1Rate(), Decimal(13));
    EXPECT_EQ(editor->tax2Rate(), Decimal(5));
    EXPECT_EQ(editor->transactionType(), std::nullopt);
    CORVAN_TRY_COMPARE(editor->productName(), QStringLiteral("Crown"));
    // No duration: not acceptable, its label marked.
    EXPECT_FALSE(editor->canAccept());
    EXPECT_EQ(editor->durationLabel()->palette().color(QPalette::WindowText),
              CorvanColors::corvanLabelMissingEssentialDataColor());
    // Zero is a valid duration; what blocks acceptance is a missing one.
    editor->setDuration(0);
    EXPECT_TRUE(editor->canAccept());
    // Switching tax 1 on takes the rate shown; the rebate comes off first.
    editor->setNeedsTax1(true);
    editor->setUnitRebate(money("10.00"));
    editor->setUnits(2);
    // The amount shown equals 13% of one full unit charge of 100.00. The total below does apply
    // rebate and units: (100.00 - 10.00) x 2 x 1.13 = 203.40.
    EXPECT_EQ(editor->tax1AmountString(), QStringLiteral("$13.00"));
    EXPECT_EQ(editor->totalAmount(), money("203.40"));
    // The quote's total: 250.00 - 100.00 (at loading) + 203.40.
    EXPECT_EQ(editor->editedQuoteTotal(), money("353.40"));
    CorvanQuoteCharge written = stored;
    // A product different from the loaded one shows that writing back leaves the target's product
    // as it finds it.
    written.productID = productID + 1;
    editor->loadValuesToQuoteCharge(written);
    EXPECT_EQ(written.productID, productID + 1);
    EXPECT_EQ(written.tax1Rate, Decimal(13));
    // Tax 2 was shown at 5 but not switched on, so no rate is written for it.
    EXPECT_FALSE(written.tax2Rate.has_value());
    EXPECT_EQ(written.units, 2);
    EXPECT_EQ(written.toCollect, 1);
    EXPECT_EQ(written.duration, 0);
    EXPECT_FALSE(written.transactionType.has_value());
    // A charge being entered keeps its units, 0 included.
    EntryRow row;
    row.setUnitCharge(money("5.00"));
    ASSERT_TRUE(row.setUnits(0));
    editor->loadWithValuesFromChargeEntryDataObject(row, Decimal(0));
    EXPECT_EQ(editor->units(), 0);
}

TEST_F(QuoteChargeEditorTest, aTypedTotalFindsItsUnitChargeOrIsRefusedWithTheUnitChargeKept)
{
    struct Case
    {
        const char *rebate, *tax1, *tax2;
        qint64 units;
        const char *typed;
        const char *unitCharge; // none: refused
    };
    // The unit charge is worked back from the total. First row: 203.40 / 2 / 1.13 = 90.00, plus
    // the rebate of 10.00 gives 100.00. Second row: 9.99 / 3 / 1.13 = 2.946..., kept to the cent
    // as 2.95.
    const Case cases[] = {
        {"10.00", "13", nullptr, 2, "203.40", "100.00"},
        {nullptr, "13", nullptr, 3, "9.99", "2.95"},
        {nullptr, nullptr, nullptr, 4, "10.00", "2.50"},
        // 0 units reach no total but 0.
        {nullptr, "13", nullptr, 0, "10.00", nullptr},
        // Rates that cancel the charge reach nothing.
        {nullptr, "13", "-113", 1, "10.00", nullptr},
        {nullptr, "-150", nullptr, 1, "10.00", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        CorvanQuoteCharge source;
        // No row expects 1.00 as its result, so finding it afterwards proves that a refused total
        // left the unit charge alone.
        source.unitCharge = money("1.00");
        source.unitRebate = money(c.rebate);
        source.tax1Rate = money(c.tax1);
        source.tax2Rate = money(c.tax2);
        source.units = qint32(c.units);
        source.duration = 10;
        editor->loadWithValuesFromQuoteCharge(source, std::nullopt);
        // The two taxes add up rather than compound: 13 and -113 make -100%, a factor of zero that
        // no charge can overcome. With -150 the factor is -0.5, and 10.00 would need a charge of
        // -20.00, which is refused too.
        const bool found = editor->setTotalAmount(money(c.typed));
        EXPECT_EQ(found, c.unitCharge != nullptr);
        if (c.unitCharge) {
            EXPECT_EQ(editor->unitCharge(), money(c.unitCharge));
            // Only the unit charge is solved for; the rebate stays as loaded.
            EXPECT_EQ(editor->unitRebate(), money(c.rebate));
            EXPECT_TRUE(editor->refusalText().isEmpty());
        } else {
            EXPECT_EQ(editor->unitCharge(), money("1.00"));
            EXPECT_FALSE(editor->refusalText().isEmpty());
        }
    }
    // A cleared total clears the unit charge.
    EXPECT_TRUE(editor->setTotalAmount(std::nullopt));
    EXPECT_FALSE(editor->unitCharge().has_value());
    // The last source loaded has a duration of 10, so a missing duration is not what blocks
    // acceptance here.
    EXPECT_FALSE(editor->canAccept());
}

} // namespace QuoteEntryPanelTests
