// The transaction editor and viewer on the server, with a second connection
// as another workstation: the row's sign kept whatever is typed, a typed
// total turned into the unit amount with the taxes kept, money stored to
// the cent, units never below 0, a refused total that leaves the unit
// amount and says why, the other workstation's change kept where the user
// typed nothing, and the right checked at the save.

#include "BillingScreensServerTest.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "billing/screens/PatientTransactionEditorViewController.h"
#include "billing/screens/PatientTransactionViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <memory>

namespace {

// A test stores a row, opens it in the editor by its row ID, types into the fields or calls the
// setters, saves, and reads the columns back with stored(). The verdict on a save therefore comes
// from the table and not from what the editor still shows.
class TransactionEditorTest : public BillingScreensServerTest
{
protected:
    void SetUp() override
    {
        BillingScreensServerTest::SetUp();
        editor.reset(create<PatientTransactionEditorViewController>());
        // The returned view is not used here. It is asked for so that the fields the tests type
        // into exist, and it is not shown, which matters for checks of visibility.
        editor->view();
    }
    void TearDown() override
    {
        // The editor was created on the base fixture, so it has to go before that fixture is torn
        // down.
        editor.reset();
        BillingScreensServerTest::TearDown();
    }

    // Hands over nothing but the row ID, so amounts, units and comment have to come from the
    // server. Edits made before the wait ends would have no edited transaction to land in.
    void open(qint32 id)
    {
        CorvanPatientTransaction only;
        only.rowID = id;
        editor->setCurrentPatientTransaction(only);
        CORVAN_TRY_VERIFY(editor->editedPatientTransaction().has_value());
    }
    void type(QLineEdit *field, const QString &text)
    {
        // QLineEdit::setText() does not emit editingFinished(), the signal a person causes by
        // leaving the field, so it is emitted by hand.
        field->setText(text);
        emit field->editingFinished();
    }
    // The columns go into the statement as SQL text, so a caller can pass an expression. Several
    // values are joined with || because one scalar comes back.
    QString stored(qint32 id, const char *columns)
    {
        return database().scalar(QStringLiteral("SELECT %1 FROM patient_transaction WHERE row_id = %2")
                                     .arg(QLatin1String(columns))
                                     .arg(id));
    }

    std::unique_ptr<PatientTransactionEditorViewController> editor;
};

TEST_F(TransactionEditorTest, theStoredSignWinsAndMoneyIsStoredToTheCent)
{
    // The sign of the stored amount decides the outcome: -50.00 is shown as 50.00, and both 40.00
    // and -40.00 typed over it end as -40.00. A stored 0.00 counts as positive, and 12.345 is
    // rounded up to 12.35.
    struct Case
    {
        const char *amount; // stored before
        const char *typed;
        const char *shown; // unit amount shown before typing
        const char *receivable;
        const char *after; // stored after the save
    };
    const Case cases[] = {
        {"-50.00", "40.00", "50.00", "Negative Receivable", "-40.00"},
        {"-50.00", "-40.00", "50.00", "Negative Receivable", "-40.00"},
        {"25.00", "-30.00", "25.00", "Positive Receivable", "30.00"},
        {"0.00", "12.345", "0.00", "Positive Receivable", "12.35"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // A new row for every case, so the sign saved by one case cannot influence the next.
        const qint32 id = transaction(QStringLiteral("'2024-05-02', %1, 0, 0, 1, 6, NULL, NULL, NULL, NULL")
                                          .arg(QLatin1String(c.amount)));
        open(id);
        EXPECT_EQ(editor->unitAmount()->toString(), QLatin1String(c.shown));
        EXPECT_EQ(editor->receivableTypeString(), QLatin1String(c.receivable));
        // The field takes two decimals; the setter rounds whatever reaches it.
        editor->setUnitAmount(Decimal::fromString(QString::fromLatin1(c.typed)));
        ASSERT_TRUE(editor->saveChangesToDatabase());
        EXPECT_EQ(stored(id, "amount"), QLatin1String(c.after));
    }
}

TEST_F(TransactionEditorTest, aTypedTotalBecomesTheUnitAmountAndATotalOverNoUnitsIsRefused)
{
    const qint32 id =
        transaction(QStringLiteral("'2024-05-01', 10.00, 1.30, 0, 3, 1, NULL, NULL, NULL, NULL"));
    open(id);
    // (10.00 + 1.30) * 3 units = 33.90.
    EXPECT_EQ(editor->totalCharge()->toString(), QStringLiteral("33.90"));
    type(editor->totalField(), QStringLiteral("45.00"));
    // 45.00 / 3 = 15.00 for one unit, less the tax of 1.30, leaves 13.70. The tax is subtracted,
    // not scaled.
    EXPECT_EQ(editor->unitAmount()->toString(), QStringLiteral("13.70"));
    EXPECT_EQ(editor->unitTax1()->toString(), QStringLiteral("1.30"));
    EXPECT_EQ(editor->totalField()->text(), QStringLiteral("45.00"));

    // A total that no cent amount gives shows what the stored cents give.
    type(editor->totalField(), QStringLiteral("10.00"));
    // 10.00 / 3 - 1.30 = 2.0333, kept as 2.03. Back through the units this gives (2.03 + 1.30) * 3
    // = 9.99, which replaces the typed text.
    EXPECT_EQ(editor->unitAmount()->toString(), QStringLiteral("2.03"));
    EXPECT_EQ(editor->totalField()->text(), QStringLiteral("9.99"));

    // Units stop at 0 and a negative count is refused.
    editor->unitsField()->stepDown();
    // Set straight to 0 so that the next step down starts at the lower bound.
    editor->unitsField()->setValue(0);
    editor->unitsField()->stepDown();
    EXPECT_EQ(editor->unitsField()->value(), 0);
    EXPECT_EQ(editor->editedPatientTransaction()->units, 0);
    EXPECT_FALSE(editor->setUnits(-1));
    EXPECT_EQ(editor->editedPatientTransaction()->units, 0);

    // Over 0 units no unit amount gives a total: it stays and says why.
    EXPECT_FALSE(editor->setTotalCharge(Decimal::fromString(QStringLiteral("5.00"))));
    EXPECT_EQ(editor->unitAmount()->toString(), QStringLiteral("2.03"));
    EXPECT_FALSE(editor->refusalText().isEmpty());
    // isVisibleTo() is asked because the editor's view was not shown: isVisible() would be false
    // whatever the label's own state.
    EXPECT_TRUE(editor->refusalLabel()->isVisibleTo(editor->view()));

    // The refused total does not block the save. The row takes the last accepted amount together
    // with the 0 units.
    ASSERT_TRUE(editor->saveChangesToDatabase());
    EXPECT_EQ(stored(id, "amount || '/' || tax1 || '/' || units"), QStringLiteral("2.03/1.30/0"));
}

TEST_F(TransactionEditorTest, aCommentChangedElsewhereIsKeptAndTheTypedAmountWritten)
{
    const qint32 id =
        transaction(QStringLiteral("'2024-05-01', 10.00, 0, 0, 1, 1, NULL, NULL, NULL, 'first'"));
    open(id);
    // Typed before the other change is made, so the editor holds an unsaved amount when the new
    // comment arrives.
    type(editor->unitAmountField(), QStringLiteral("15.00"));
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE patient_transaction SET comment = 'theirs' WHERE row_id = %1").arg(id)));
    // Nothing here tells the editor to reload; it has to notice the update by itself. The fetched
    // row changes, and the edited one takes over the comment while its amount stays at 15.00.
    CORVAN_TRY_VERIFY(editor->fetchedPatientTransaction()->comment == QStringLiteral("theirs"));
    EXPECT_EQ(editor->editedPatientTransaction()->comment, QStringLiteral("theirs"));
    EXPECT_EQ(editor->unitAmount()->toString(), QStringLiteral("15.00"));
    ASSERT_TRUE(editor->saveChangesToDatabase());
    EXPECT_EQ(stored(id, "amount || '/' || comment"), QStringLiteral("15.00/theirs"));
}

TEST_F(TransactionEditorTest, aSaveWithoutChangeOrWithoutTheRightWritesNothing)
{
    const qint32 id =
        transaction(QStringLiteral("'2024-05-01', 10.00, 0, 0, 1, 1, NULL, NULL, NULL, 'first'"));
    open(id);
    // The modification stamp would give away a write that leaves the values equal. coalesce()
    // turns a missing stamp into '-', so there is a definite text to compare.
    const QString modified = stored(id, "coalesce(date_modified::text, '-')");
    EXPECT_TRUE(editor->saveChangesToDatabase());
    EXPECT_EQ(stored(id, "coalesce(date_modified::text, '-')"), modified);

    ScriptedAlertPresenter alerts;
    // The answer is queued before the save, because the alert comes up while
    // saveChangesToDatabase() is still running.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    type(editor->unitAmountField(), QStringLiteral("11.00"));
    // The right is taken away after the row was opened and the amount typed, so a check made at
    // opening alone would let this save through.
    host.granted = {};
    EXPECT_FALSE(editor->saveChangesToDatabase());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(stored(id, "amount"), QStringLiteral("10.00"));
}

TEST_F(TransactionEditorTest, theViewerShowsTheWholeRowFromItsRowIDAlone)
{
    const qint32 id =
        transaction(QStringLiteral("'2024-05-01', 10.00, 1.30, 0, 3, 1, NULL, 'Crown', NULL, 'note'"));
    std::unique_ptr<PatientTransactionViewController> viewer(create<PatientTransactionViewController>());
    viewer->view();
    // A transaction without a row ID names no row, so the viewer must have no data object before
    // the real row is set.
    viewer->setCurrentTransaction(CorvanPatientTransaction());
    EXPECT_FALSE(viewer->dataObject());
    CorvanPatientTransaction only;
    only.rowID = id;
    viewer->setCurrentTransaction(only);
    CORVAN_TRY_VERIFY(viewer->dataObject() != nullptr);
    // Neither product nor doctor was in the struct handed over, so both texts show that the row
    // was read from the server.
    EXPECT_EQ(viewer->label(QStringLiteral("productString"))->text(), QStringLiteral("Crown"));
    EXPECT_EQ(viewer->label(QStringLiteral("doctorLabel"))->text(), QStringLiteral("Dr Berg"));
    EXPECT_TRUE(
        viewer->label(QStringLiteral("multilineTotalStringValue"))->text().contains(QStringLiteral("33.90")));

    viewer->view()->resize(360, 260);
    Screenshots::saveLightAndDark(viewer->view(), QStringLiteral("billing-transaction-viewer"));
    // The editor opens the same row, so both pairs of pictures show the same transaction.
    open(id);
    editor->view()->adjustSize();
    Screenshots::saveLightAndDark(editor->view(), QStringLiteral("billing-transaction-editor"));
}

} // namespace
