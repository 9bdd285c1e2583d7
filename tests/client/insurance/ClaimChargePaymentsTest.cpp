// What a payer paid on a claim charge, on the server: the paid amount
// shown positive and stored negative, the adjustment's direction, the
// balance, and the transfer of the balance into the patient's billing as a
// fee with zero taxes, after which the balance is 0.00; two workstations
// transferring one charge bill it once.

#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "insurance/InsuranceClaimChargePaymentEditorPopoverController.h"
#include "insurance/InsuranceClaimChargePaymentEditorViewController.h"
#include "insurance/USInsuranceChargeSummaryTableViewController.h"
#include "text/LocalizedStrings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// The parsed value is dereferenced unchecked, so pass only literals that parse as decimals.
Decimal money(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// Sets the payment editor against real rows: charge() and transferred() write the starting state
// by SQL, edit() loads a charge into the editor, and stored() and fees() read back what reached
// the tables. Each charge belongs to the one claim, and the claim to the one patient, that SetUp
// inserts.
class ClaimChargePayments : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The tests compare alert titles and the fee's comment with English text, so the language
        // is fixed before any of it is made.
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        patientID =
            number("INSERT INTO person (name_first, name_last) VALUES ('Pia', 'Payne') RETURNING row_id");
        claimID =
            number(QStringLiteral("INSERT INTO insurance_claim (patient_id) VALUES (%1) RETURNING row_id")
                       .arg(patientID));
        editor = create<InsuranceClaimChargePaymentEditorViewController>();
        follow(editor);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed SetUp. The editor is then still null and
        // deleting it does nothing.
        delete editor;
        ScreenTest::TearDown();
    }

    // Returns the first value of the result, here the ID from RETURNING. Text that is no number
    // becomes 0, so a failed insert shows up as row 0 and not as a failure at this point.
    qint32 number(const QString &sql) { return database().scalar(sql).toInt(); }
    qint32 number(const char *sql) { return number(QString::fromLatin1(sql)); }
    qint32 charge(const char *unit, int units, const char *paid, const char *adjustment)
    {
        // The amounts are pasted in without quotes, so that a null pointer can become SQL NULL and
        // "-150.00" a number. Give paid as the table holds it: negative for money received.
        return number(
            QStringLiteral("INSERT INTO insurance_claim_charge (insurance_claim_id, charge, days_units, "
                           "amount_paid, adjustment, service_start, service_end, service_place, "
                           "diagnosis_code_1, intervention_code) VALUES (%1, %2, %3, %4, %5, "
                           "'2026-03-02', '2026-03-02', '11', 'R05', '99213') RETURNING row_id")
                .arg(claimID)
                .arg(QLatin1String(unit))
                .arg(units)
                .arg(QLatin1String(paid ? paid : "NULL"), QLatin1String(adjustment ? adjustment : "NULL")));
    }
    // What was billed of the charge before, as another workstation's fee.
    void transferred(qint32 chargeID, const char *fee)
    {
        // The row gets no comment, and that is what keeps it out of fees() while it still lowers
        // the balance. A fee made by the editor's transfer has one.
        ASSERT_TRUE(
            database().exec(QStringLiteral("INSERT INTO patient_transaction (patient_id, amount, units, "
                                           "transaction_type, insurance_claim_charge_id) VALUES (%1, %2, 1, "
                                           "33, %3)")
                                .arg(patientID)
                                .arg(QLatin1String(fee))
                                .arg(chargeID)));
    }
    void edit(qint32 chargeID)
    {
        // Only the row ID is filled in; the editor gets the amounts from the server by itself,
        // hence the wait before a test touches its fields.
        CorvanInsuranceClaimCharge charge;
        charge.rowID = chargeID;
        editor->setCurrentInsuranceClaimCharge(charge);
        CORVAN_TRY_VERIFY(editor->editedInsuranceClaimCharge().has_value());
    }
    QString stored(qint32 chargeID)
    {
        // Gives paid and adjustment as one text, with "-" for NULL: "-80|-" is 80 paid and no
        // adjustment. The comparison is by text, so the decimals count too: a typed 80 is expected
        // as -80, not -80.00.
        return database().scalar(
            QStringLiteral(
                "SELECT coalesce(amount_paid::text, '-') || '|' || coalesce(adjustment::text, '-') "
                "FROM insurance_claim_charge WHERE row_id = %1")
                .arg(chargeID));
    }
    QString fees(qint32 chargeID)
    {
        // Lists the commented fees in the order of their IDs, joined by ";", or an empty text if
        // there are none. In SQL a NULL in any joined column makes that entry NULL and string_agg
        // drops it, so a fee whose taxes were NULL instead of 0 would be missing here.
        return database().scalar(
            QStringLiteral(
                "SELECT coalesce(string_agg(amount || '|' || tax1 || '|' || tax2 || '|' || units || '|' || "
                "transaction_type || '|' || patient_id || '|' || comment, ';' ORDER BY row_id), '') "
                "FROM patient_transaction WHERE insurance_claim_charge_id = %1 AND comment IS NOT NULL")
                .arg(chargeID));
    }

    // The claim's charge list, shown with its one charge.
    USInsuranceChargeSummaryTableViewController *chargeList()
    {
        // Insert the claim's one charge before calling this, since it waits for a list of exactly
        // one item. The caller deletes the returned controller.
        auto *summary = create<USInsuranceChargeSummaryTableViewController>();
        follow(summary);
        CorvanInsuranceClaim claim;
        claim.rowID = claimID;
        summary->setCurrentInsuranceClaim(claim);
        summary->view()->resize(600, 300);
        summary->view()->show();
        EXPECT_TRUE(CorvanTest::waitFor([summary] { return summary->items().size() == 1; }));
        return summary;
    }

    qint32 patientID = 0;
    qint32 claimID = 0;
    InsuranceClaimChargePaymentEditorViewController *editor = nullptr;
};

TEST_F(ClaimChargePayments, paidAmountsAndAdjustmentsKeepTheirSignsAndMakeTheBalance)
{
    // One charge and what is done to it. The expected balance is unit times units, plus the signed
    // paid amount and adjustment, minus what was transferred before. The worked example gives
    // 200.00 - 150.00 - 10.00 - 20.00 = 20.00.
    struct Case
    {
        const char *name;
        const char *unit;
        int units;
        const char *storedPaid, *storedAdjustment, *before; // as read
        const char *enteredPaid; // typed; none leaves it
        // The direction to choose: 1 raises what is owed and -1 lowers it.
        qint64 type; // 0 leaves it
        const char *balance, *stored;
        // False only for a balance of 0.00. An overpaid charge, at -20.00, can still be
        // transferred.
        bool canTransfer;
    } cases[] = {
        {"80 paid on 100", "100.00", 1, nullptr, nullptr, nullptr, "80", 0, "20.00", "-80|-", true},
        {"typed with a decimal comma", "100.00", 1, nullptr, nullptr, nullptr, "80,50", 0, "19.50",
         "-80.50|-", true},
        {"a letter typed in the amount", "100.00", 1, nullptr, nullptr, nullptr, "80a", 0, "20.00", "-80|-",
         true},
        {"a lowering adjustment raised", "100.00", 1, "-50.00", "-15.00", nullptr, nullptr, 1, "65.00",
         "-50.00|15.00", true},
        {"the worked example", "100.00", 2, "-150.00", "-10.00", "20.00", nullptr, 0, "20.00",
         "-150.00|-10.00", true},
        {"paid in full", "100.00", 1, nullptr, nullptr, nullptr, "100", 0, "0.00", "-100|-", false},
        {"overpaid", "100.00", 1, "-120.00", nullptr, nullptr, nullptr, 0, "-20.00", "-120.00|-", true},
    };
    ScriptedAlertPresenter alerts;
    // The cases share one editor and one claim, but each gets a charge of its own, so no amount
    // saved by one case is read by the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 chargeID = charge(c.unit, c.units, c.storedPaid, c.storedAdjustment);
        if (c.before)
            transferred(chargeID, c.before);
        edit(chargeID);
        // A stored -15.00 must come up as direction -1 and a positive 15.00: the editor keeps sign
        // and amount apart.
        if (c.storedAdjustment && QByteArray(c.storedAdjustment).startsWith('-')) {
            EXPECT_EQ(editor->adjustmentReceivableType(), -1);
            EXPECT_EQ(editor->adjustment(), money(c.storedAdjustment) * Decimal(-1));
        }
        // The field may already hold the stored amount, so it is emptied first. Real key presses
        // go through the field's own input handling, which the decimal comma and the stray letter
        // are there to try.
        if (c.enteredPaid) {
            editor->amountPaidField()->clear();
            QTest::keyClicks(editor->amountPaidField(), QString::fromLatin1(c.enteredPaid));
        }
        // Only the direction changes and the amount stays: -15.00 turns into 15.00, and the
        // balance goes from 35.00 to 65.00.
        if (c.type)
            editor->setAdjustmentReceivableType(c.type);
        CORVAN_TRY_COMPARE(editor->balance(), std::optional<Decimal>(money(c.balance)));
        EXPECT_EQ(editor->canTransferBalance(), c.canTransfer);
        EXPECT_EQ(editor->transferButton()->isEnabled(), c.canTransfer);
        ASSERT_TRUE(editor->saveChangesToDatabase());
        EXPECT_EQ(stored(chargeID), QString::fromLatin1(c.stored));
    }
}

TEST_F(ClaimChargePayments, aTransferBillsTheBalanceOnceWithZeroTaxes)
{
    // The worked example: 100.00 x 2, paid 150.00, lowered by 10.00, 20.00
    // transferred before.
    const qint32 chargeID = charge("100.00", 2, "-150.00", "-10.00");
    // This fee already counts against the charge: 200.00 - 150.00 - 10.00 leaves 40.00, and 20.00
    // of that has been billed.
    transferred(chargeID, "20.00");
    edit(chargeID);
    CORVAN_TRY_COMPARE(editor->balance(), std::optional<Decimal>(money("20.00")));
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // cancel: nothing happens
    editor->saveAndTransferBalanceToPatientBilling();
    EXPECT_EQ(fees(chargeID), QString());
    // The second button is the one that transfers.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    editor->saveAndTransferBalanceToPatientBilling();
    // One question for each call; the transfer that went through raised no further alert.
    EXPECT_EQ(alerts.alerts().size(), 2);
    // The whole balance is billed as 1 unit of 20.00, although the charge itself has 2 units.
    EXPECT_EQ(fees(chargeID),
              QStringLiteral("20.00|0|0|1|33|%1|Transferred Charge KR%2 From Insurance Claim KR%3")
                  .arg(patientID)
                  .arg(chargeID)
                  .arg(claimID));
    // The new fee counts at once: 40.00 less two fees of 20.00 is 0.00, which also switches the
    // transfer off.
    CORVAN_TRY_COMPARE(editor->balance(), std::optional<Decimal>(money("0.00")));
    EXPECT_FALSE(editor->canTransferBalance());

    // A raising adjustment leaves 15.00 to bill. Another workstation
    // transfers it and holds its lock while this one starts: this one
    // waits, saves its adjustment, reads the balance 0 and bills nothing.
    editor->setAdjustment(money("5.00"));
    // The amount is given without a sign and the direction makes it +5.00: 200.00 - 150.00 + 5.00
    // - 40.00 = 15.00.
    editor->setAdjustmentReceivableType(1);
    CORVAN_TRY_COMPARE(editor->balance(), std::optional<Decimal>(money("15.00")));
    // This must be a second connection, because a row lock never holds up the session that owns
    // it.
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected());
    // The transaction is left open on purpose. Until its COMMIT the charge row stays locked and
    // the fee of 15 is invisible to this workstation, whose editor therefore still shows 15.00.
    ASSERT_TRUE(other.exec(
        QStringLiteral("BEGIN; SELECT 1 FROM insurance_claim_charge WHERE row_id = %1 FOR UPDATE; "
                       "INSERT INTO patient_transaction (patient_id, amount, tax1, tax2, units, "
                       "transaction_type, insurance_claim_charge_id, comment) VALUES (%2, 15, 0, 0, "
                       "1, 33, %1, 'elsewhere')")
            .arg(chargeID)
            .arg(patientID)));
    // The COMMIT needs a thread of its own: the call below blocks this one while it waits for the
    // lock, and nothing else would release it. The pause gives that call time to reach the lock
    // first.
    std::thread commit([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other.exec(QStringLiteral("COMMIT"));
    });
    const bool saved = editor->saveChangesToDatabaseAndTransferBalanceToPatientBilling();
    // Join before any check that could leave the test, since destroying a running std::thread ends
    // the program.
    commit.join();
    // Finding nothing left to bill counts as success, because the adjustment was saved.
    EXPECT_TRUE(saved);
    // The fees are 20.00 from the start, 20.00 from this editor and 15 from the other workstation.
    // Billing the last balance twice would give 4|70.00. This count takes in fees without a
    // comment, unlike fees().
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT count(*) || '|' || sum(amount) FROM patient_transaction WHERE "
                                 "insurance_claim_charge_id = %1")
                      .arg(chargeID)),
              QStringLiteral("3|55.00"));
    CORVAN_TRY_COMPARE(editor->balance(), std::optional<Decimal>(money("0.00")));
}

// A transfer whose fee is refused, at its insert or at COMMIT (a deferred
// check answers the COMMIT with a rollback), stores neither the fee nor the
// payment typed with it, and says so; so does a payment saved alone.
TEST_F(ClaimChargePayments, aRefusedTransferStoresNothingAndSaysSo)
{
    // The text ends in a semicolon so that a CREATE TRIGGER can follow in the same exec. OR
    // REPLACE is needed because the function is created again for each refusal, while only the
    // triggers are dropped.
    const char *refuse = "CREATE OR REPLACE FUNCTION payment_test_refuse() RETURNS trigger LANGUAGE plpgsql "
                         "AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$; ";
    // The two cases differ in when the server says no. In the second one the INSERT itself
    // succeeds, so a transfer that looked only at that answer and not at the COMMIT's would report
    // success.
    const struct
    {
        const char *name;
        const char *trigger;
    } cases[] = {
        {"the fee refused", "CREATE TRIGGER payment_test_refuse BEFORE INSERT ON patient_transaction "
                            "FOR EACH ROW EXECUTE FUNCTION payment_test_refuse()"},
        {"the commit answered with a rollback",
         "CREATE CONSTRAINT TRIGGER payment_test_refuse AFTER INSERT ON patient_transaction "
         "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION payment_test_refuse()"},
    };
    ScriptedAlertPresenter alerts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 chargeID = charge("100.00", 1, "-60.00", nullptr);
        edit(chargeID);
        editor->amountPaidField()->clear();
        QTest::keyClicks(editor->amountPaidField(), QStringLiteral("70"));
        // Seeing 30.00 proves that the typed 70 was taken. The -60.00 found afterwards is then a
        // payment rolled back and not one that never registered.
        CORVAN_TRY_COMPARE(editor->balance(), std::optional<Decimal>(money("30.00")));
        ASSERT_TRUE(database().exec(QString::fromLatin1(refuse) + QString::fromLatin1(c.trigger)));
        // One presenter serves all the cases, so new alerts are counted from here.
        const qsizetype alertsBefore = alerts.alerts().size();
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        EXPECT_FALSE(editor->saveChangesToDatabaseAndTransferBalanceToPatientBilling());
        // The trigger is dropped before the results are checked, so the next case can create its
        // own under the same name.
        ASSERT_TRUE(
            database().exec(QStringLiteral("DROP TRIGGER payment_test_refuse ON patient_transaction")));
        EXPECT_EQ(stored(chargeID), QStringLiteral("-60.00|-"));
        EXPECT_EQ(fees(chargeID), QString());
        // Exactly one alert, the error: this call transfers without asking first.
        ASSERT_EQ(alerts.alerts().size(), alertsBefore + 1);
        EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Execution Error"));
    }

    // The charge deleted on another workstation before its list caught up:
    // the transfer says it failed.
    {
        const qint32 goneID = charge("100.00", 1, "-60.00", nullptr);
        edit(goneID);
        // The editor goes on holding the charge it loaded. In PostgreSQL neither an UPDATE nor a
        // SELECT FOR UPDATE that finds no row is an error, so the missing row has to be noticed
        // from the result.
        ASSERT_TRUE(database().exec(
            QStringLiteral("DELETE FROM insurance_claim_charge WHERE row_id = %1").arg(goneID)));
        const qsizetype alertsBefore = alerts.alerts().size();
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        EXPECT_FALSE(editor->saveChangesToDatabaseAndTransferBalanceToPatientBilling());
        EXPECT_EQ(fees(goneID), QString());
        ASSERT_EQ(alerts.alerts().size(), alertsBefore + 1);
        EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Execution Error"));
    }

    // A payment saved alone and refused at COMMIT is not taken for saved.
    const qint32 chargeID = charge("100.00", 1, "-60.00", nullptr);
    edit(chargeID);
    editor->amountPaidField()->clear();
    QTest::keyClicks(editor->amountPaidField(), QStringLiteral("75"));
    CORVAN_TRY_COMPARE(editor->balance(), std::optional<Decimal>(money("25.00")));
    // This trigger sits on the charge and not on the fee, since a payment saved alone writes no
    // fee. Being deferred, it lets the UPDATE pass and refuses only at COMMIT.
    ASSERT_TRUE(
        database().exec(QString::fromLatin1(refuse)
                        + QStringLiteral("CREATE CONSTRAINT TRIGGER payment_test_refuse AFTER UPDATE ON "
                                         "insurance_claim_charge DEFERRABLE INITIALLY DEFERRED FOR EACH "
                                         "ROW EXECUTE FUNCTION payment_test_refuse()")));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(editor->saveChangesToDatabase());
    ASSERT_TRUE(
        database().exec(QStringLiteral("DROP TRIGGER payment_test_refuse ON insurance_claim_charge")));
    EXPECT_EQ(stored(chargeID), QStringLiteral("-60.00|-"));
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Execution Error"));
}

TEST_F(ClaimChargePayments, theChargeListOpensTheEditorOnItsSelectedCharge)
{
    // The charge is 85.00 x 2 = 170.00, so the 100 typed below leaves the 70.00 that the label
    // must show.
    const qint32 chargeID = charge("85.00", 2, nullptr, nullptr);
    ScriptedAlertPresenter alerts;
    USInsuranceChargeSummaryTableViewController *summary = chargeList();
    // Nothing is selected yet, so there is no charge to open the editor on.
    EXPECT_FALSE(summary->paymentButton()->isEnabled());
    summary->selectItemsWithRowIDs({chargeID}, false);
    CORVAN_TRY_VERIFY(summary->paymentButton()->isEnabled());
    summary->paymentButton()->click();
    InsuranceClaimChargePaymentEditorPopoverController *popover = summary->paymentEditorPopoverController();
    ASSERT_NE(popover, nullptr);
    InsuranceClaimChargePaymentEditorViewController *shown =
        popover->popoverInsuranceClaimChargePaymentEditorViewController();
    CORVAN_TRY_VERIFY(shown->editedInsuranceClaimCharge().has_value());
    // No clear() is needed first, as this charge has no payment stored.
    QTest::keyClicks(shown->amountPaidField(), QStringLiteral("100"));
    CORVAN_TRY_VERIFY(shown->balanceLabel()->text().contains(QStringLiteral("70.00")));
    Screenshots::saveLightAndDark(shown->view()->window(), QStringLiteral("ClaimChargePayment"));
    shown->acceptButton()->click();
    // Read without waiting: the save has finished by the time the click returns.
    EXPECT_EQ(stored(chargeID), QStringLiteral("-100|-"));
    // The list is not a member of the fixture, so the test deletes it while the connection is
    // still up.
    delete summary;
}

// The popover holds the keyboard and the mouse while it is open: the
// Transfer question and a refused save's alert are answered with the
// popover out of the way, which comes back after a Cancel or a failure and
// stays closed after a transfer.
class AlertsSeeingPopover : public ScriptedAlertPresenter
{
public:
    // One entry for each alert, in the order they came: whether the popover was on screen at that
    // moment.
    QList<bool> popoverShown;
    // Set this before the first alert can come, because calling an empty std::function throws.
    std::function<bool()> shown;

protected:
    int answer(const Alert &alert) override
    {
        // Noted before the answer is given, that is, while the alert is still open.
        popoverShown << shown();
        return ScriptedAlertPresenter::answer(alert);
    }
};

TEST_F(ClaimChargePayments, theAlertsOfThePaymentPopoverAreAnsweredWithThePopoverAside)
{
    const qint32 chargeID = charge("85.00", 1, nullptr, nullptr);
    AlertsSeeingPopover alerts;
    USInsuranceChargeSummaryTableViewController *summary = chargeList();
    summary->selectItemsWithRowIDs({chargeID}, false);
    CORVAN_TRY_VERIFY(summary->paymentButton()->isEnabled());
    summary->paymentButton()->click();
    InsuranceClaimChargePaymentEditorViewController *shown =
        summary->paymentEditorPopoverController()->popoverInsuranceClaimChargePaymentEditorViewController();
    CORVAN_TRY_VERIFY(shown->editedInsuranceClaimCharge().has_value() && shown->view()->isVisible());
    // The window around the editor's view is the popover itself, and it is its visibility that the
    // alerts record.
    QWidget *popover = shown->view()->window();
    alerts.shown = [popover] { return popover->isVisible(); };
    QTest::keyClicks(shown->amountPaidField(), QStringLiteral("60"));
    CORVAN_TRY_VERIFY(shown->transferButton()->isEnabled());

    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Cancel
    shown->transferButton()->click();
    // Checked without waiting: by the time the click returns, the question has been answered and
    // the popover put back.
    EXPECT_TRUE(popover->isVisible());

    // A save the server refuses: its alert, then the popover again.
    ASSERT_TRUE(database().exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION payment_test_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'refused'; END $$; CREATE TRIGGER payment_test_refuse BEFORE UPDATE ON "
        "insurance_claim_charge FOR EACH ROW EXECUTE FUNCTION payment_test_refuse()")));
    // The refused save raises a single alert, and this answers it.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    shown->acceptButton()->click();
    // The transfer below saves the payment too, so with the trigger still in place it would be
    // refused as well.
    ASSERT_TRUE(
        database().exec(QStringLiteral("DROP TRIGGER payment_test_refuse ON insurance_claim_charge")));
    EXPECT_TRUE(popover->isVisible());

    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Transfer
    shown->transferButton()->click();
    // Three alerts in all, the cancelled question, the refused save and the accepted question,
    // each with the popover hidden. The finished transfer adds none.
    EXPECT_EQ(alerts.popoverShown, QList<bool>({false, false, false}));
    // The refused save stored nothing, so this -60 was written by the transfer, together with the
    // fee.
    EXPECT_EQ(stored(chargeID), QStringLiteral("-60|-"));
    EXPECT_NE(fees(chargeID), QString());
    // After a transfer the popover may take a moment to close, so this one is polled.
    CORVAN_TRY_VERIFY(!shown->view()->isVisible());
    delete summary;
}

} // namespace
