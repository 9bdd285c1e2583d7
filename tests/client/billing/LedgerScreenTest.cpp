// A patient's ledger screen on the server: it follows the patient, opens
// the entry windows on his ledger, and deletes rows for good only whole: a
// fee with all its reimbursements in either order, their attachment links
// and stock units with them, nothing when one row cannot go, nothing
// without the right.

#include "BillingScreensServerTest.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "billing/screens/PatientBillingTableViewController.h"
#include "billing/screens/PatientBillingViewController.h"
#include "billing/screens/ProductReimbursementPanelController.h"
#include "billing/screens/TransactionAttachmentViewController.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace LedgerScreenTests {

// Every test starts from the same three rows of one patient: a fee of 3 units at 40, a
// reimbursement of 40 that points at it, and a payment of 20. The fee also has one attachment link
// and one stock unit, so a deletion can be checked for what it takes along and what it sets free.
// SetUp returns only when the screen shows all three rows.
class LedgerScreenTest : public BillingScreensServerTest
{
protected:
    void SetUp() override
    {
        BillingScreensServerTest::SetUp();
        productID = qint32(
            insert(QStringLiteral("INSERT INTO product (name, type) VALUES ('Crown', 1) RETURNING row_id")));
        fee = transaction(
            QStringLiteral("'2026-01-05', 40, 0, 0, 3, 2, %1, 'Crown', NULL, NULL").arg(productID));
        // The ninth value ties this row to the fee, which must therefore be inserted first.
        reimbursement =
            transaction(QStringLiteral("'2026-01-06', -40, 0, 0, 1, 4, NULL, NULL, %1, NULL").arg(fee));
        payment = transaction(QStringLiteral("'2026-01-07', -20, 0, 0, 1, 9, NULL, NULL, NULL, NULL"));
        // The fee's attachment and the stock unit it sold.
        const qint64 media = insert(QStringLiteral("INSERT INTO metablob DEFAULT VALUES RETURNING row_id"));
        EXPECT_TRUE(database().exec(QStringLiteral("INSERT INTO patient_transaction_attachment (metablob_id, "
                                                   "patient_transaction_id) VALUES (%1, %2)")
                                        .arg(media)
                                        .arg(fee)));
        // The id is kept because a later round sells the same unit again.
        unit = insert(
            QStringLiteral("INSERT INTO inventory (product_id, patient_transaction_id) VALUES (%1, %2) "
                           "RETURNING row_id")
                .arg(productID)
                .arg(fee));
        screen.reset(create<PatientBillingViewController>());
        follow(screen.get());
        // The reimbursement window is shared: an earlier test may have made
        // it on its own source.
        follow(KRWindowController::sharedInstance<ProductReimbursementPanelController>());
        // The view is really shown: in Qt, isVisible() on a button inside it stays false until its
        // window is shown, and the tests also click in it.
        screen->view()->resize(1100, 640);
        screen->view()->show();
        // The id alone is enough for the ledger to find the patient's rows.
        CorvanPerson patient;
        patient.rowID = patientID;
        screen->setCurrentPerson(patient);
        // Without this wait a test could select or read rows that have not arrived yet.
        CORVAN_TRY_COMPARE(ledger()->items().size(), qsizetype(3));
    }
    void TearDown() override
    {
        // The screen goes before the base fixture, the reverse of SetUp.
        screen.reset();
        BillingScreensServerTest::TearDown();
    }
    // Belongs to the screen, so the pointer is good only while the screen lives.
    PatientBillingTableViewController *ledger() const { return screen->patientBillingTableViewController(); }
    // Returns a copy of the transaction as the ledger holds it now. The copy does not follow later
    // changes, so tests that wait for a new value call this again.
    CorvanPatientTransaction row(qint32 id) const
    {
        for (const auto &object : ledger()->items())
            if (object->rowID() == id)
                return *PatientBillingTableViewController::cast(object)->patientTransaction();
        // ADD_FAILURE works in a function that returns a value, where the fatal gtest macros do
        // not compile. The test goes on with an empty transaction.
        ADD_FAILURE() << "no row " << id;
        return {};
    }
    // Sums up the database in one text: the ids in ascending order, the number of attachment
    // links, the number of stock units tied to no transaction. With rows 1, 2 and 3 from SetUp it
    // reads "1,2,3 1 0". The tables are counted whole, not by patient, so one comparison notices
    // any stray row or link.
    QString remaining()
    {
        return database().scalar(QStringLiteral(
            "SELECT concat_ws(' ', (SELECT string_agg(row_id::text, ',' ORDER BY row_id) FROM "
            "patient_transaction), (SELECT count(*) FROM patient_transaction_attachment), (SELECT "
            "count(*) FROM inventory WHERE patient_transaction_id IS NULL))"));
    }
    // Joins the ids in the order given. remaining() sorts by id, so callers must pass them in the
    // order of their insertion.
    QString ids(std::initializer_list<qint32> list)
    {
        QStringList texts;
        for (qint32 id : list)
            texts << QString::number(id);
        return texts.join(QLatin1Char(','));
    }

    // Set by SetUp; the deletion test gives fee and reimbursement new values when it builds a
    // second pair.
    qint32 productID = 0, fee = 0, reimbursement = 0, payment = 0;
    qint64 unit = 0;
    std::unique_ptr<PatientBillingViewController> screen;
};

// Both rows go in one call, so the order in which the caller lists them must not matter, although
// the database refuses the fee while a reimbursement still points at it.
TEST_F(LedgerScreenTest, aFeeGoesForGoodOnlyWithItsReimbursementsInEitherOrderWithItsLinksAndUnits)
{
    Screenshots::saveLightAndDark(screen->view(), QStringLiteral("billing-patient-ledger"));
    // The fee alone: the database keeps it while its reimbursement stays,
    // and the deletion problem is said.
    {
        // The answers are queued before the call that raises the alerts, one for each alert
        // expected: the confirmation, then the problem.
        ScriptedAlertPresenter alerts;
        alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Delete
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        EXPECT_FALSE(ledger()->confirmAndPermanentlyDeleteCorvanPatientTransactions({row(fee)}));
        // Fatal, because the next line reads the second alert.
        ASSERT_EQ(alerts.alerts().size(), 2);
        EXPECT_EQ(alerts.alerts()[1].messageText, QStringLiteral("File Deletion Problem"));
    }
    // All three rows are there, the link is still in place and no unit was set free: the refused
    // deletion left nothing half done.
    EXPECT_EQ(remaining(), ids({fee, reimbursement, payment}) + QStringLiteral(" 1 0"));
    struct Case
    {
        const char *order;
        bool feeFirst;
    };
    // The first round deletes the pair that SetUp made, so the second has to build its own before
    // it can delete in the other order.
    for (const Case &c : {Case {"fee first", true}, Case {"reimbursement first", false}}) {
        SCOPED_TRACE(c.order);
        if (!c.feeFirst) {
            // A fee and its reimbursement like the first, with their link
            // and unit.
            fee = transaction(
                QStringLiteral("'2026-02-05', 40, 0, 0, 3, 2, %1, 'Crown', NULL, NULL").arg(productID));
            reimbursement =
                transaction(QStringLiteral("'2026-02-06', -40, 0, 0, 1, 4, NULL, NULL, %1, NULL").arg(fee));
            const qint64 media =
                insert(QStringLiteral("INSERT INTO metablob DEFAULT VALUES RETURNING row_id"));
            ASSERT_TRUE(
                database().exec(QStringLiteral("INSERT INTO patient_transaction_attachment (metablob_id, "
                                               "patient_transaction_id) VALUES (%1, %2)")
                                    .arg(media)
                                    .arg(fee)));
            // The first round set this unit free. Selling it again, instead of adding another,
            // keeps the expected end the same in both rounds: one free unit.
            ASSERT_TRUE(database().exec(
                QStringLiteral("UPDATE inventory SET patient_transaction_id = %1 WHERE row_id = %2")
                    .arg(fee)
                    .arg(unit)));
            // The payment and the new pair make three again; row() below needs them loaded.
            CORVAN_TRY_COMPARE(ledger()->items().size(), qsizetype(3));
        }
        // Copied before the deletion, while the ledger still has the rows.
        const CorvanPatientTransaction feeRow = row(fee);
        const CorvanPatientTransaction reimbursementRow = row(reimbursement);
        // This entry does not ask for confirmation, so no alert answers are queued, unlike for the
        // confirming one above.
        EXPECT_TRUE(ledger()->permanentlyDeleteCorvanPatientTransactions(
            c.feeFirst ? QList<CorvanPatientTransaction> {feeRow, reimbursementRow}
                       : QList<CorvanPatientTransaction> {reimbursementRow, feeRow}));
        // The payment is left, no link, and one free unit: the stock unit itself is kept and only
        // loses its transaction.
        EXPECT_EQ(remaining(), ids({payment}) + QStringLiteral(" 0 1"));
        CORVAN_TRY_COMPARE(ledger()->items().size(), qsizetype(1));
    }
}

// The trigger raises an error for type 9 alone. For other rows it returns OLD, which lets their
// deletion go on; a BEFORE DELETE trigger that returned NULL would skip the row silently.
TEST_F(LedgerScreenTest, aRowThatCannotGoKeepsEveryRowOfTheDeletion)
{
    // The server refuses to delete the payment, the second of three.
    ASSERT_TRUE(database().exec(
        QStringLiteral("CREATE FUNCTION keep_payments() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF OLD.transaction_type = 9 THEN RAISE EXCEPTION 'kept'; END IF; RETURN OLD; END $$; "
                       "CREATE TRIGGER keep_payments BEFORE DELETE ON patient_transaction FOR EACH ROW "
                       "EXECUTE FUNCTION keep_payments()")));
    const QString before = remaining();
    // The payment stands in the middle, so one row comes before the refusal and one after it.
    ledger()->selectItemsWithRowIDs({reimbursement, payment, fee}, false);
    ASSERT_EQ(ledger()->selectedPatientTransactions().size(), 3);
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Delete
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // A real click, so the path from the button through the confirmation to the problem alert is
    // covered as a whole.
    QTest::mouseClick(ledger()->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("Irreversible File Deletion"));
    EXPECT_EQ(alerts.alerts()[1].messageText, QStringLiteral("File Deletion Problem"));
    // The reimbursement could have gone by itself, so an unchanged text means that its deletion
    // was undone or never kept.
    EXPECT_EQ(remaining(), before);
}

// The first part has the right and says no; the second loses the right and is stopped before any
// question is put.
TEST_F(LedgerScreenTest, withoutTheRightNothingIsDeletedAndCancelDeletesNothing)
{
    const QString before = remaining();
    ledger()->selectItemsWithRowIDs({payment}, false);
    {
        // The block ends this presenter before the next one is made, so the alerts counted below
        // belong to the second attempt only.
        ScriptedAlertPresenter alerts;
        alerts.answerNext(AlertPresenter::FirstButtonReturn); // Cancel
        ledger()->deleteSelectedTransaction();
        EXPECT_EQ(remaining(), before);
    }
    // Changed with the screen open, so the right has to be looked up when the deletion is tried.
    host.granted.deleteBillingRows = false;
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    ledger()->deleteSelectedTransaction();
    // A single alert: the refusal takes the place of the confirmation and does not follow it.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Invalid Permissions"));
    // The entry without confirmation refuses as well, so a caller cannot get around the right by
    // skipping the question.
    EXPECT_FALSE(ledger()->permanentlyDeleteCorvanPatientTransactions({row(payment)}));
    EXPECT_EQ(remaining(), before);
}

// Reimbursing takes exactly one selected row, deleting takes one or more. What kind of row it is
// does not matter to the reimbursement button.
TEST_F(LedgerScreenTest, theButtonsFollowThePatientAndTheSelection)
{
    EXPECT_TRUE(ledger()->chargesButton()->isEnabled());
    EXPECT_TRUE(ledger()->paymentButton()->isEnabled());
    struct Case
    {
        const char *selected;
        QList<qint64> rows;
        bool reimbursable;
        bool deletable;
    };
    const Case cases[] = {
        {"nothing", {}, false, false},
        {"the fee", {fee}, true, true},
        {"the payment", {payment}, true, true},
        {"two rows", {fee, payment}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected);
        ledger()->selectItemsWithRowIDs(c.rows, false);
        EXPECT_EQ(ledger()->productReimbursementButton()->isEnabled(), c.reimbursable);
        EXPECT_EQ(ledger()->deleteButton()->isEnabled(), c.deletable);
    }
    {
        // A row without a product: the reimbursement window says so.
        ScriptedAlertPresenter alerts;
        // Queued before the click, since the alert may come up while the click is handled.
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        ledger()->selectItemsWithRowIDs({payment}, false);
        ledger()->productReimbursementButton()->click();
        CORVAN_TRY_COMPARE(alerts.alerts().size(), qsizetype(1));
        EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Transaction Has No Product"));
    }
    // Only charges go to a claim.
    ledger()->selectItemsWithRowIDs({fee, payment, reimbursement}, false);
    // Of the three rows only the fee has a positive amount; -20 and -40 are left out.
    const QList<CorvanPatientTransaction> charges =
        ledger()->selectedPatientTransactionsWithPositiveReceivables();
    ASSERT_EQ(charges.size(), 1);
    EXPECT_EQ(charges.first().rowID, fee);
    // The attachments follow the one selected row.
    ledger()->selectItemsWithRowIDs({fee}, false);
    EXPECT_EQ(screen->transactionAttachmentViewController()->currentPatientTransaction()->rowID, fee);
    // The export of the rows shown is the printout menu's last item.
    const QList<QAction *> printouts = ledger()->printoutButton()->menu()->actions();
    // Fatal, because last() on an empty list is not allowed.
    ASSERT_FALSE(printouts.isEmpty());
    EXPECT_EQ(printouts.last(), ledger()->exportAction());
    EXPECT_EQ(printouts.last()->text(), QStringLiteral("Export Table Data"));
    EXPECT_TRUE(printouts.last()->isEnabled());
    // Without a patient there is nothing to enter a charge for and nothing to export, so the
    // buttons have to follow the rows out.
    screen->setCurrentPerson(std::nullopt);
    CORVAN_TRY_VERIFY(ledger()->items().isEmpty());
    EXPECT_FALSE(ledger()->chargesButton()->isEnabled());
    EXPECT_FALSE(ledger()->exportAction()->isEnabled());
}

// Copy To Insurance: offered while the US insurance module is on, also when
// it is switched with the ledger on screen; it takes the selected charges
// alone to the claim entry.
TEST_F(LedgerScreenTest, copyToInsuranceSendsTheSelectedChargesWhileTheModuleIsOn)
{
    // One inner list for each call of the hook, so the final comparison also shows how often it
    // was called.
    QList<QList<qint32>> sent;
    PatientBillingTableViewController::setClaimEntryHook(
        [&sent](const QList<CorvanPatientTransaction> &charges, QWidget *) {
            QList<qint32> ids;
            for (const CorvanPatientTransaction &each : charges)
                ids << each.rowID.value_or(0);
            sent << ids;
        });
    // The hook is static and holds a reference to sent, so it must be gone before sent is. The
    // guard is declared later and so is destroyed first, also when an ASSERT leaves the test
    // early.
    const auto unhook = qScopeGuard([] { PatientBillingTableViewController::setClaimEntryHook({}); });
    QPushButton *claim = ledger()->claimButton();
    ASSERT_TRUE(claim);
    // A selection that could be sent, so that only the module can be what hides the button.
    ledger()->selectItemsWithRowIDs({fee, payment}, false);
    EXPECT_FALSE(claim->isVisible()) << "the module is off";
    // Switched while the ledger is showing; the button has to appear without the screen being made
    // again.
    host.setUSInsurance(true);
    EXPECT_TRUE(claim->isVisible());
    EXPECT_EQ(claim->text(), QStringLiteral("Copy To Insurance\u2026"));
    struct Case
    {
        const char *selected;
        QList<qint64> rows;
        bool enabled;
    };
    // The last case matters beyond the loop: it leaves the fee and the payment selected for the
    // click that follows.
    for (const Case &c : {Case {"nothing", {}, false}, Case {"the payment", {payment}, false},
                          Case {"the reimbursement", {reimbursement}, false},
                          Case {"the fee and the payment", {fee, payment}, true}}) {
        SCOPED_TRACE(c.selected);
        ledger()->selectItemsWithRowIDs(c.rows, false);
        EXPECT_EQ(claim->isEnabled(), c.enabled);
    }
    QTest::mouseClick(claim, Qt::LeftButton);
    // One call with the fee alone: the payment was selected too but is not a charge.
    EXPECT_EQ(sent, (QList<QList<qint32>> {{fee}}));
    Screenshots::saveLightAndDark(screen->view(), QStringLiteral("billing-ledger-claim"));
    host.setUSInsurance(false);
    EXPECT_FALSE(claim->isVisible());
}

// Follows a comment both ways through the table model: a change in the database reaches the cell,
// and an edit in the cell reaches the database.
TEST_F(LedgerScreenTest, aPaymentsCommentShowsInTheLedgerAndIsEditedInItsCell)
{
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE patient_transaction SET comment = 'by phone' WHERE row_id = %1")
            .arg(payment)));
    QAbstractItemModel *model = ledger()->dataSource();
    // The column is found by its key path, so moving columns does not break the test; -1 stays if
    // there is none.
    int column = -1;
    for (int c = 0; c < ledger()->columns().size(); ++c)
        if (ledger()->columns()[c].keyPath == QStringLiteral("commentString"))
            column = c;
    ASSERT_GE(column, 0) << "the ledger has no comment column";
    // The row is found by id in the same way, since its place depends on how the table is sorted.
    int at = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (ledger()->dataObjectRepresentingTableRowAtIndex(r)->rowID() == payment)
            at = r;
    ASSERT_GE(at, 0);
    const QModelIndex cell = model->index(at, column);
    CORVAN_TRY_COMPARE(model->data(cell, Qt::DisplayRole).toString(), QStringLiteral("by phone"));
    EXPECT_TRUE(model->flags(cell) & Qt::ItemIsEditable);
    // Being editable belongs to the comment cell and not to the whole row; the first column stands
    // for the others.
    EXPECT_FALSE(model->flags(model->index(at, 0)) & Qt::ItemIsEditable);
    // True means that the edit was written. The database is read right after it without waiting,
    // so the write has to be finished when setData() returns.
    ASSERT_TRUE(model->setData(cell, QStringLiteral("paid at the desk"), Qt::EditRole));
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT comment FROM patient_transaction WHERE row_id = %1").arg(payment)),
              QVariant(QStringLiteral("paid at the desk")));
    // The ledger's own copy may follow a little later, hence the wait; row() makes a new copy at
    // each try.
    CORVAN_TRY_COMPARE(row(payment).comment, std::optional<QString>(QStringLiteral("paid at the desk")));
}

} // namespace LedgerScreenTests
