// Ledger rows on the server, with a second connection as another
// workstation: what each kind of row shows as billed, received and taxed,
// whether it can still be reimbursed, the product a reimbursement names
// (read for the whole list in one query), the running balance against the
// patient's balance, and the comment and checked mark written in place,
// each guarded by its own column only.

#include "BillingScreensServerTest.h"
#include "QtTestWaits.h"

#include "access/CorvanQueries.h"
#include "billing/screens/PatientBillingTableViewController_DataObject.h"
#include "billing/screens/PatientTransactionPopoverController.h"
#include "billing/screens/PatientTransactionTablePopoverController.h"
#include "billing/screens/PatientTransactionTableViewController.h"
#include "billing/screens/ReimbursedLedgerRows.h"

#include <algorithm>
#include <memory>

namespace {

using Row = PatientBillingTableViewController_DataObject;

// An absent text becomes a visible marker, so the tests can compare, search and print an optional
// text as an ordinary string.
QString plain(const std::optional<AttributedString> &text)
{
    return text ? text->string() : QStringLiteral("<none>");
}

// Each test gets its own list on the database that the base fixture sets up. A test inserts rows
// with transaction(), hands their ids to show() and then reads the loaded objects through row().
// The values given to transaction() follow one order: date, amount, tax 1, tax 2, units, type,
// product, stored product name, reimbursed row, comment.
class LedgerRowsTest : public BillingScreensServerTest
{
protected:
    // The base fixture goes first, because create() and the database connection come from it.
    void SetUp() override
    {
        BillingScreensServerTest::SetUp();
        list.reset(create<PatientTransactionTableViewController>());
        // Called for its effect alone; the returned view is not needed here.
        list->view();
    }
    void TearDown() override
    {
        // The list goes before the base fixture is torn down, the reverse of SetUp, so it never
        // outlives what it was created on.
        list.reset();
        BillingScreensServerTest::TearDown();
    }

    // Shows the transactions in the list and waits for their rows.
    void show(const QList<qint32> &ids)
    {
        // Only the id is filled in, so whatever a test later reads from a row was loaded by the
        // list and not passed in by the test.
        QList<CorvanPatientTransaction> transactions;
        for (qint32 id : ids) {
            CorvanPatientTransaction only;
            only.rowID = id;
            transactions << only;
        }
        // Replaces what the list showed before, so a test may call show() once per case.
        list->setCorvanPatientTransactions(transactions);
        CORVAN_TRY_VERIFY(
            list->items().size() == ids.size()
            && std::all_of(ids.cbegin(), ids.cend(), [this](qint32 id) { return row(id) != nullptr; }));
    }
    // Walks the loaded items at each call and keeps nothing, so a caller sees the object that
    // stands for the id now. It returns null for an id that is not loaded; the tests that
    // dereference it directly rely on show() having waited for that id.
    std::shared_ptr<Row> row(qint32 id) const
    {
        // This reads items(), the loaded rows, and not controllerArrangedObjects(), which a search
        // narrows.
        for (const auto &object : list->items())
            if (object->rowID() == id)
                return PatientTransactionTableViewController::cast(object);
        return nullptr;
    }

    // Owned by the fixture from SetUp to TearDown.
    std::unique_ptr<PatientTransactionTableViewController> list;
};

// Each case is shown alone in the list. The total is amount and taxes per unit, times the units:
// for the fee (10.00 + 1.30 + 0) * 3 = 33.90, while billed and tax 1 stay the figures of one unit.
TEST_F(LedgerRowsTest, eachKindOfRowShowsItsBilledReceivedTaxesAndTotalAsTheQueryComputesThem)
{
    struct Case
    {
        // Column values as SQL text, put into the insert as they stand, so quotes and NULL belong
        // to the text.
        const char *values;
        const char *billed;
        const char *received;
        const char *total;
        const char *tax1Standard; // "<none>" when a zero tax shows no column text
        int chargeLines; // lines of the charges text
    };
    const Case cases[] = {
        // A payment: received, not billed; negative total.
        {"'2024-05-02', -50.00, 0, 0, 1, 6, NULL, NULL, NULL, NULL", "<none>", "50.00", "-50.00", "<none>",
         2},
        // An adjustment of -20.00 is billed with its sign.
        {"'2024-05-03', -20.00, 0, 0, 1, 5, NULL, NULL, NULL, NULL", "-20.00", "<none>", "-20.00", "<none>",
         2},
        // A fee with tax 1: three units of 10.00 + 1.30.
        {"'2024-05-01', 10.00, 1.30, 0, 3, 1, NULL, 'Scaling', NULL, NULL", "10.00", "<none>", "33.90",
         "1.30", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values);
        const qint32 id = transaction(QString::fromLatin1(c.values));
        // All cases use one list, so the former case's row may still be loaded here. Its size is 1
        // as well, which is why show() also looks for the id.
        show({id});
        const std::shared_ptr<Row> shown = row(id);
        // Fatal, since everything below dereferences the row.
        ASSERT_TRUE(shown);
        const auto mark = [](const QString &text, const char *expected) {
            if (QLatin1String(expected) == QLatin1String("<none>"))
                return text == QStringLiteral("<none>");
            return text.contains(QString::fromLatin1(expected).remove(QLatin1Char('-')))
                   && text.contains(QLatin1Char('-'))
                          == QString::fromLatin1(expected).startsWith(QLatin1Char('-'));
        };
        EXPECT_TRUE(mark(plain(shown->standardAmountBilledAttrString()), c.billed))
            << plain(shown->standardAmountBilledAttrString()).toStdString();
        EXPECT_TRUE(mark(plain(shown->standardAmountReceivedAttrString()), c.received))
            << plain(shown->standardAmountReceivedAttrString()).toStdString();
        EXPECT_TRUE(mark(plain(shown->standardTotalChargeAttrString()), c.total))
            << plain(shown->standardTotalChargeAttrString()).toStdString();
        EXPECT_TRUE(mark(plain(shown->standardTax1AttrString()), c.tax1Standard));
        // A zero tax still names the office's tax.
        EXPECT_TRUE(plain(shown->tax2AttrString()).startsWith(QStringLiteral("Tax2: ")));
        // A missing text turns into an empty string, which splits into one line and so fails the
        // count of four instead of crashing.
        const QStringList lines =
            shown->multilineChargesStringValue().value_or(QString()).split(QLatin1Char('\n'));
        // Four lines, the charge lines under blank ones; the total under
        // one blank line.
        EXPECT_EQ(lines.size(), 4);
        // The blank lines come first: a payment with 2 charge lines starts with 4 - 2 = 2 of them,
        // the fee with 3 starts with one. A blank line is a single space, not an empty string.
        EXPECT_EQ(lines.mid(0, 4 - c.chargeLines), QStringList(4 - c.chargeLines, QStringLiteral(" ")));
        // The same number over the whole text shows that no further blank line stands among the
        // charge lines.
        EXPECT_EQ(lines.count(QStringLiteral(" ")), 4 - c.chargeLines);
        const QStringList total = shown->multilineTotalStringValue()->split(QLatin1Char('\n'));
        // The total has its own text of two lines, the amount on the second.
        ASSERT_EQ(total.size(), 2);
        EXPECT_EQ(total.first(), QStringLiteral(" "));
        EXPECT_TRUE(mark(total.last(), c.total)) << total.last().toStdString();
        const QStringList csv = *shown->csvFriendlyStringData();
        EXPECT_EQ(csv.size(), 9);
        // The name is not among the case's values, so it comes from the surrounding setup. The
        // index is part of the check: a field added before it would move it.
        EXPECT_EQ(csv[3], QStringLiteral("Dr Berg"));
    }
}

// The charge is 3 units of 20.00, so 60.00 in all. Either limit closes it by itself: three units
// back, or 60.00 back on a single unit. One unit for 20.00 leaves both open.
TEST_F(LedgerRowsTest, aChargeCanBeReimbursedUntilItsUnitsOrItsTotalAreTakenBack)
{
    const qint32 product =
        qint32(insert(QStringLiteral("INSERT INTO product (name) VALUES ('Brush') RETURNING row_id")));
    struct Case
    {
        // Written as "units:amount", with commas between several rows; an empty text means no
        // reimbursement.
        const char *reimbursements; // rows reimbursing the charge: units, amount
        bool canReimburse;
        // Only the start of the text is compared; the amount after the slash is checked by its
        // ending, whatever symbol stands before it.
        const char *reimbursed;
        const char *amount; // taken back, as it reads after the slash
    };
    const Case cases[] = {
        {"", true, "<none>", ""},
        {"1:-20.00", true, "Reimbursed: 1 Unit / ", "20.00"},
        {"3:-20.00", false, "Reimbursed: 3 Units / ", "60.00"},
        {"1:-60.00", false, "Reimbursed: 1 Unit / ", "60.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reimbursements);
        // A new charge for each case, so that what an earlier case took back does not count
        // against this one.
        const qint32 charge = transaction(
            QStringLiteral("'2024-05-01', 20.00, 0, 0, 3, 2, %1, 'Brush', NULL, NULL").arg(product));
        QList<qint32> ids {charge};
        // Without SkipEmptyParts the empty text would give one empty part, and parts[1] below
        // would not exist.
        for (const QString &one :
             QString::fromLatin1(c.reimbursements).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList parts = one.split(QLatin1Char(':'));
            // The two-argument arg() fills %1 with the amount and %2 with the units in one pass,
            // and the next arg() fills %3. "1:-20.00" thus becomes one unit of -20.00 that points
            // at the charge.
            ids << transaction(QStringLiteral("'2024-05-02', %1, 0, 0, %2, 4, NULL, NULL, %3, NULL")
                                   .arg(parts[1], parts[0])
                                   .arg(charge));
        }
        show(ids);
        EXPECT_EQ(row(charge)->canReimburseProduct(), c.canReimburse);
        const QString text = row(charge)->reimbursementString().value_or(QStringLiteral("<none>"));
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.reimbursed))) << text.toStdString();
        // An empty amount marks the case without reimbursements, which has no figure to look for.
        if (*c.amount) {
            // Stored negated against the fee, but read as what was taken back.
            const QString already = plain(row(charge)->alreadyReimbursedAttrString());
            for (const QString &shown : {text, already}) {
                EXPECT_TRUE(shown.endsWith(QLatin1String(c.amount))) << shown.toStdString();
                // Parentheses are excluded along with the minus, because they are the other common
                // way to write a negative amount.
                EXPECT_FALSE(shown.contains(QLatin1Char('-')) || shown.contains(QLatin1Char('(')))
                    << shown.toStdString();
            }
            EXPECT_TRUE(already.startsWith(QStringLiteral("Already Reimbursed: "))) << already.toStdString();
        }
        // Starts after the charge at index 0. A reimbursement cannot be reimbursed itself,
        // whatever is left of its charge.
        for (qsizetype i = 1; i < ids.size(); ++i) {
            EXPECT_FALSE(row(ids[i])->canReimburseProduct());
            EXPECT_EQ(row(ids[i])->reimburseString(),
                      QStringLiteral("Reimburses Transaction %1").arg(charge));
        }
    }
}

// The order of ids carries the expectation: 0 and 1 are the charges, 2 and 3 reimburse the first,
// 4 and 5 the second. The reimbursements store no name of their own, so the name they show has to
// come from the charge.
TEST_F(LedgerRowsTest, reimbursementsNameTheirProductThroughOneQueryForTheWholeList)
{
    // Two charges whose product is gone (their stored names stay), each
    // reimbursed twice.
    const qint32 first =
        transaction(QStringLiteral("'2024-05-01', 20.00, 0, 0, 3, 2, NULL, 'Brush', NULL, NULL"));
    const qint32 second =
        transaction(QStringLiteral("'2024-05-01', 5.00, 0, 0, 3, 2, NULL, 'Floss', NULL, NULL"));
    QList<qint32> ids {first, second};
    for (qint32 charge : {first, second})
        for (int k = 0; k < 2; ++k)
            ids << transaction(
                QStringLiteral("'2024-05-02', -1.00, 0, 0, 1, 4, NULL, NULL, %1, NULL").arg(charge));
    show(ids);
    for (qsizetype i = 2; i < ids.size(); ++i) {
        const QString name = i < 4 ? QStringLiteral("Brush") : QStringLiteral("Floss");
        // Waited for, because show() waits for the rows only and not for the names looked up for
        // them.
        CORVAN_TRY_VERIFY(row(ids[i])->productString() == name);
    }
    // One query for the two reimbursed rows, not one per reimbursement.
    EXPECT_EQ(list->reimbursedRows()->reimbursedIDs(), (QSet<qint32> {first, second}));

    // The reimbursed row renamed elsewhere reaches its reimbursements live.
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "UPDATE patient_transaction SET product_original_name = 'Toothbrush' WHERE row_id = %1")
            .arg(first)));
    // The test asks for no reload; the row must pick up the new name by itself.
    CORVAN_TRY_VERIFY(row(ids[2])->productString() == QStringLiteral("Toothbrush"));
}

// The rows add up as (100.00 + 13.00) * 3 = 339.00, less 50.00, less 20.00, which is 269.00.
TEST_F(LedgerRowsTest, theLastRunningBalanceIsThePatientsBalanceAndAFilterHidesIt)
{
    const QList<qint32> ids {
        transaction(QStringLiteral("'2024-05-01', 100.00, 13.00, 0, 3, 1, NULL, 'Crown', NULL, NULL")),
        transaction(QStringLiteral("'2024-05-02', -50.00, 0, 0, 1, 6, NULL, NULL, NULL, NULL")),
        transaction(QStringLiteral("'2024-05-03', -20.00, 0, 0, 1, 5, NULL, NULL, NULL, NULL")),
    };
    show(ids);
    // The sum covers the patient's whole ledger, so it equals the last running balance only while
    // the list shows all of his rows.
    const QString balance = database().scalar(
        QStringLiteral(
            "SELECT sum((amount + tax1 + tax2) * units) FROM patient_transaction WHERE patient_id = %1")
            .arg(patientID));
    // Compared as text, so the number of decimals has to agree too: 269 would not do for 269.00.
    EXPECT_EQ(row(ids.last())->runningBalance()->toString(), balance);
    EXPECT_EQ(balance, QStringLiteral("269.00"));

    // Only the first row carries this name. A running sum over part of the ledger would not be the
    // patient's balance, so the row then gives none.
    list->setPredicateSearchString(QStringLiteral("Crown"));
    CORVAN_TRY_VERIFY(list->controllerArrangedObjects().size() == 1);
    EXPECT_FALSE(row(ids.first())->runningBalance().has_value());
    EXPECT_EQ(row(ids.first())->standardRunningBalanceAttrString().string(), QStringLiteral("-"));
    EXPECT_FALSE(row(ids.first())->runningBalanceAttrString().has_value());
}

// A guard on the whole row would refuse an edit whenever any column had changed elsewhere. Here an
// edit is refused only if the column it writes no longer holds what the row showed.
TEST_F(LedgerRowsTest, inPlaceEditsAreGuardedByTheirOwnColumnOnly)
{
    const qint32 id =
        transaction(QStringLiteral("'2024-05-01', 10.00, 0, 0, 1, 1, NULL, NULL, NULL, 'first'"));
    show({id});
    // Another workstation changes the amount: the comment edit still goes.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE patient_transaction SET amount = 12.00 WHERE row_id = %1").arg(id)));
    // The stored comment is still 'first', as the row shows it, so the changed amount is no
    // obstacle.
    EXPECT_TRUE(row(id)->setCommentString(QStringLiteral("mine")));
    EXPECT_TRUE(row(id)->setCheckedState(true));
    // 12.00 shows that neither edit wrote the older amount of 10.00 back along with its own
    // column.
    EXPECT_EQ(
        database().scalar(
            QStringLiteral("SELECT amount || '/' || comment || '/' || is_checked FROM patient_transaction "
                           "WHERE row_id = %1")
                .arg(id)),
        QStringLiteral("12.00/mine/1"));

    // Another workstation changes the comment: the edit over the comment
    // shown is refused and the row shows what is stored.
    CORVAN_TRY_VERIFY(row(id)->commentString() == QStringLiteral("mine"));
    // Sent over the database directly, so the list has not heard of it when the next edit is
    // tried.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE patient_transaction SET comment = 'theirs' WHERE row_id = %1").arg(id)));
    // (No event has run since: the row still shows "mine".)
    EXPECT_FALSE(row(id)->setCommentString(QStringLiteral("late")));
    // The refusal leads the row to the stored comment; the test triggers no reload.
    CORVAN_TRY_VERIFY(row(id)->commentString() == QStringLiteral("theirs"));
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT comment FROM patient_transaction WHERE row_id = %1").arg(id)),
              QStringLiteral("theirs"));

    // Without the right the checked mark is not written.
    host.granted = {};
    // The mark was set above, so an unset that slipped through would show as a change in the next
    // check.
    EXPECT_FALSE(row(id)->setCheckedState(false));
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT is_checked FROM patient_transaction WHERE row_id = %1").arg(id)),
              QStringLiteral("1"));
}

// The link works both ways: from a reimbursement to its charge, and from a charge to what
// reimburses it. One target opens the single viewer, several open the list.
TEST_F(LedgerRowsTest, reimbursementLinksOpenTheReimbursedRowOrTheReimbursements)
{
    const qint32 once =
        transaction(QStringLiteral("'2024-05-01', 20.00, 0, 0, 3, 2, NULL, 'Brush', NULL, NULL"));
    const qint32 twice =
        transaction(QStringLiteral("'2024-05-01', 5.00, 0, 0, 3, 2, NULL, 'Floss', NULL, NULL"));
    const qint32 back =
        transaction(QStringLiteral("'2024-05-02', -20.00, 0, 0, 1, 4, NULL, NULL, %1, NULL").arg(once));
    const qint32 first =
        transaction(QStringLiteral("'2024-05-02', -5.00, 0, 0, 1, 4, NULL, NULL, %1, NULL").arg(twice));
    const qint32 second =
        transaction(QStringLiteral("'2024-05-03', -5.00, 0, 0, 1, 4, NULL, NULL, %1, NULL").arg(twice));
    show({once, twice, back, first, second});
    list->view()->resize(900, 400);
    // The popover is asked for by table row, so an id is first turned into its position among the
    // rows shown. The result is -1 when the id is not shown.
    const auto tableRow = [this](qint32 id) {
        const auto &shown = list->controllerArrangedObjects();
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (shown[i]->rowID() == id)
                return int(i);
        return -1;
    };
    struct Case
    {
        qint32 clicked;
        QList<qint32> opened; // one: the viewer; more: the list
    };
    // Each click names the rows it should open; the charge itself is not listed among its
    // reimbursements.
    const Case cases[] = {{back, {once}}, {once, {back}}, {twice, {first, second}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clicked);
        list->showReimbursementPopover(tableRow(c.clicked));
        if (c.opened.size() == 1) {
            ASSERT_TRUE(list->transactionPopover());
            EXPECT_EQ(list->transactionPopover()->currentTransaction()->rowID, c.opened.first());
            // Closed before the next case, so that one does not find this popover still open.
            list->transactionPopover()->closeWithReturnCode(0);
        } else {
            ASSERT_TRUE(list->transactionTablePopover());
            QList<qint32> ids;
            for (const auto &each : list->transactionTablePopover()->corvanPatientTransactions())
                ids << *each.rowID;
            // Lists are compared in order, so the reimbursements must come as first, then second.
            EXPECT_EQ(ids, c.opened);
            list->transactionTablePopover()->closeWithReturnCode(0);
        }
    }
}

TEST_F(LedgerRowsTest, aListGivenNoTransactionsHasNoQuery)
{
    // show() is not used, and nothing is waited for: with no ids there is nothing to load, and the
    // list has to be empty at once.
    list->setCorvanPatientTransactions({});
    EXPECT_FALSE(list->viewQuery());
    EXPECT_TRUE(list->items().isEmpty());
}

} // namespace
