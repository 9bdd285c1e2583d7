// Ledgers, balances, quotes and taxes against the real server, with the
// money of worked examples checked to the cent: two taxes and units, debits
// and credits, reimbursements, running and opening balances, and a patient's
// credit spread over the quotes in appointment order.

#include "QueriesTest.h"

#include "access/CorvanQuoteResult.h"
#include "results/CorvanOfficeQuoteTableViewDataResult.h"
#include "results/CorvanPatientBillingTableViewDataResult.h"
#include "results/CorvanPatientBillingTableViewOpeningBalanceResult.h"
#include "results/CorvanPatientQuoteViewDataResult.h"
#include "results/CorvanPatientTransactionBalanceDataResult.h"
#include "results/CorvanQuoteChargeDurationSumResult.h"
#include "results/CorvanQuoteChargeRowsResult.h"
#include "results/CorvanTax1NameResult.h"
#include "results/CorvanTax2RateResult.h"
#include "results/CorvanTaxInfoResult.h"
#include "results/CorvanTotalPatientTransactionBalanceResult.h"

#include <QDate>
#include <QMap>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

template<class R, class Key>
QMap<qint32, std::shared_ptr<R>> byRowID(const QList<std::shared_ptr<R>> &rows, Key key)
{
    QMap<qint32, std::shared_ptr<R>> map;
    for (const std::shared_ptr<R> &row : rows)
        map.insert(key(*row).value_or(-1), row);
    return map;
}

class BillingQueriesTest : public QueriesTest
{
protected:
    static void SetUpTestSuite()
    {
        QueriesTest::SetUpTestSuite();
        // Ada (2) is treated by Dr. Hu (3). Her ledger, all in March 2001
        // (earlier than any other transaction of the suite, so that the
        // opening balances below see only hers):
        //   10 fee of 25.00 + 1.25 + 2.00 tax, 2 units          56.50
        //   11 payment of 30.00                                 -30.00
        //   12 adjustment of -10.00, by Dr. Hu                  -10.00
        //   13 reimbursement of one unit of 10                  -28.25
        //   14 credit of 5.00                                    -5.00
        exec("INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES"
             " (2, 'Ada', 'Lovelace'), (3, 'Lin', 'Hu'), (4, 'Bo', 'Berg'), (5, 'Cy', 'Dahl');"
             "INSERT INTO staff (row_id, label, is_doctor) VALUES (3, 'Dr. Hu', true);"
             "INSERT INTO product (row_id, name, code) OVERRIDING SYSTEM VALUE VALUES (7, 'Brace', 'BR');"
             "INSERT INTO patient_transaction (row_id, patient_id, doctor_id, product_id, date, "
             "transaction_type,"
             " amount, tax1, tax2, units, reimburses_id) OVERRIDING SYSTEM VALUE VALUES"
             " (10, 2, 3, 7, '2001-03-01 09:00', 1, 25.00, 1.25, 2.00, 2, NULL),"
             " (11, 2, NULL, NULL, '2001-03-02 10:00', 6, -30.00, 0.00, 0.00, 1, NULL),"
             " (12, 2, 3, NULL, '2001-03-03 23:59', 5, -10.00, 0.00, 0.00, 1, NULL),"
             " (13, 2, NULL, 7, '2001-03-04 08:00', 4, -25.00, -1.25, -2.00, 1, 10),"
             " (14, 2, NULL, NULL, '2001-03-04 08:00', 50, -5.00, 0.00, 0.00, 1, NULL);");
    }
};

TEST_F(BillingQueriesTest, ledgerSplitsDebitAndCreditAndRunsTheBalanceInDateOrder)
{
    const auto ledger = byRowID(
        rows<CorvanPatientBillingTableViewDataResult>(queries().patientBillingTableViewDataWithPatientID(2)),
        [](const auto &r) { return r.patientTransaction.rowID; });
    ASSERT_EQ(ledger.keys(), (QList<qint32> {10, 11, 12, 13, 14}));

    struct Expected
    {
        qint32 rowID;
        std::optional<Decimal> debit, credit;
        Decimal total, runningBalance;
    };
    const Expected expected[] = {
        {10, dec("25.00"), std::nullopt, dec("56.50"), dec("56.50")},
        {11, std::nullopt, dec("30.00"), dec("-30.00"), dec("26.50")},
        {12, dec("-10.00"), std::nullopt, dec("-10.00"), dec("16.50")}, // an adjustment stays a debit
        {13, dec("-25.00"), std::nullopt, dec("-28.25"), dec("-11.75")}, // so does a reimbursement
        {14, std::nullopt, dec("5.00"), dec("-5.00"), dec("-16.75")},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.rowID);
        const CorvanPatientBillingTableViewDataResult &row = *ledger.value(e.rowID);
        EXPECT_EQ(row.debit, e.debit);
        EXPECT_EQ(row.credit, e.credit);
        EXPECT_EQ(row.total, e.total);
        EXPECT_EQ(row.balance, e.total);
        EXPECT_EQ(row.runningBalance, e.runningBalance);
        EXPECT_EQ(row.tax1Name, QStringLiteral("Tax1"));
        EXPECT_EQ(row.tax2Name, QStringLiteral("Tax2"));
        EXPECT_EQ(row.person.nameLast, QStringLiteral("Lovelace"));
    }
    EXPECT_EQ(ledger[10]->doctorLabel, QStringLiteral("Dr. Hu"));
    EXPECT_EQ(ledger[11]->doctorLabel, std::nullopt);
    EXPECT_EQ(ledger[10]->productName, QStringLiteral("Brace"));
    EXPECT_EQ(ledger[10]->patientTransaction.units, 2);
    EXPECT_EQ(ledger[10]->unitsReimbursed, 1);
    EXPECT_EQ(ledger[10]->totalAmountReimbursed, dec("-28.25"));
    EXPECT_EQ(ledger[11]->unitsReimbursed, 0);
    EXPECT_EQ(ledger[11]->totalAmountReimbursed, dec("0.00"));

    // The balances of the patient add the same row totals.
    const auto balance = rows<CorvanPatientTransactionBalanceDataResult>(
        queries().patientTransactionBalanceDataWithPatientID(2));
    ASSERT_EQ(balance.size(), 1);
    EXPECT_EQ(balance[0]->balance, dec("-16.75"));
    const auto totals = rows<CorvanTotalPatientTransactionBalanceResult>(
        queries().totalPatientTransactionBalanceWithPatientID(2));
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(totals[0]->totalAmount, dec("-20.00"));
    EXPECT_EQ(totals[0]->totalTax1, dec("1.25"));
    EXPECT_EQ(totals[0]->totalTax2, dec("2.00"));
    EXPECT_EQ(totals[0]->totalBalance, dec("-16.75"));

    // Without transactions: one row of nulls.
    const auto none = rows<CorvanTotalPatientTransactionBalanceResult>(
        queries().totalPatientTransactionBalanceWithPatientID(999));
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0]->totalBalance, std::nullopt);
    EXPECT_EQ(rows<CorvanPatientTransactionBalanceDataResult>(
                  queries().patientTransactionBalanceDataWithPatientID(999))
                  .value(0)
                  ->balance,
              std::nullopt);
}

TEST_F(BillingQueriesTest, rangeLedgersCountTheirOwnRowsAndOpeningBalancesTheDaysBefore)
{
    // Both end days belong to the range; the reimbursed units of row 10 are
    // counted although the reimbursement lies outside it.
    const auto range =
        byRowID(rows<CorvanPatientBillingTableViewDataResult>(
                    queries().patientBillingTableViewDataWithEndDate(QDate(2001, 3, 3), QDate(2001, 3, 1))),
                [](const auto &r) { return r.patientTransaction.rowID; });
    ASSERT_EQ(range.keys(), (QList<qint32> {10, 11, 12}));
    EXPECT_EQ(range[10]->runningBalance, dec("56.50"));
    EXPECT_EQ(range[12]->runningBalance, dec("16.50"));
    EXPECT_EQ(range[10]->unitsReimbursed, 1);

    // A range that starts later adds no opening balance: its first row's
    // running balance is its own total.
    const auto later =
        byRowID(rows<CorvanPatientBillingTableViewDataResult>(
                    queries().patientBillingTableViewDataWithEndDate(QDate(2001, 3, 3), QDate(2001, 3, 2))),
                [](const auto &r) { return r.patientTransaction.rowID; });
    ASSERT_EQ(later.keys(), (QList<qint32> {11, 12}));
    EXPECT_EQ(later[11]->runningBalance, dec("-30.00"));
    EXPECT_EQ(later[12]->runningBalance, dec("-40.00"));

    // The opening balance of that start day is the day before: row 10 only.
    const auto opening = rows<CorvanPatientBillingTableViewOpeningBalanceResult>(
        queries().patientBillingTableViewOpeningBalanceWithDate(QDate(2001, 3, 2)));
    ASSERT_EQ(opening.size(), 1);
    EXPECT_EQ(opening[0]->sumTotalAmount, dec("50.00"));
    EXPECT_EQ(opening[0]->sumTotalTax1, dec("2.50"));
    EXPECT_EQ(opening[0]->sumTotalTax2, dec("4.00"));
    EXPECT_EQ(opening[0]->openingBalance, dec("56.50"));
    // Opening balance plus the range's last running balance is the balance.
    EXPECT_EQ(*opening[0]->openingBalance + *later[12]->runningBalance, dec("16.50"));

    const auto before = rows<CorvanPatientBillingTableViewOpeningBalanceResult>(
        queries().patientBillingTableViewOpeningBalanceWithDate(QDate(2001, 3, 1)));
    ASSERT_EQ(before.size(), 1);
    EXPECT_EQ(before[0]->openingBalance, std::nullopt);
    EXPECT_EQ(before[0]->sumTotalAmount, std::nullopt);

    // One doctor's rows of the range; the list and single-row members.
    const auto doctor = byRowID(
        rows<CorvanPatientBillingTableViewDataResult>(
            queries().patientBillingTableViewDataWithDoctorID(3, QDate(2001, 3, 31), QDate(2001, 3, 1))),
        [](const auto &r) { return r.patientTransaction.rowID; });
    ASSERT_EQ(doctor.keys(), (QList<qint32> {10, 12}));
    EXPECT_EQ(doctor[12]->runningBalance, dec("46.50"));
    const auto listed = byRowID(
        rows<CorvanPatientBillingTableViewDataResult>(
            queries().patientBillingTableViewDataWithPatientTransactionIDs(QStringLiteral("{14,11}"))),
        [](const auto &r) { return r.patientTransaction.rowID; });
    ASSERT_EQ(listed.keys(), (QList<qint32> {11, 14}));
    EXPECT_EQ(listed[14]->runningBalance, dec("-35.00"));
    EXPECT_TRUE(rows<CorvanPatientBillingTableViewDataResult>(
                    queries().patientBillingTableViewDataWithPatientTransactionIDs(std::nullopt))
                    .isEmpty());
    const auto one =
        rows<CorvanPatientBillingTableViewDataResult>(queries().patientBillingTableViewDataWithRowID(13));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0]->runningBalance, dec("-28.25"));
}

TEST_F(BillingQueriesTest, aCreditCoversTheQuotesInAppointmentOrderOnlyOnce)
{
    // Bo (4) has a credit of 100.00 and three booked quotes, in appointment
    // order A (60.00 to collect), B (80.00 to collect, and a charge with two
    // taxes not to collect) and C (30.00 to collect), and one quote without
    // charges or appointment (D).
    exec("INSERT INTO patient_transaction (patient_id, date, transaction_type, amount, units) VALUES"
         " (4, '2026-01-05', 6, -100.00, 1);"
         "INSERT INTO appointment (row_id, patient_id, date, start_time, duration) OVERRIDING SYSTEM VALUE "
         "VALUES"
         " (40, 4, '2026-02-01', 540, 30), (41, 4, '2026-02-02', 540, 30), (42, 4, '2026-02-03', 600, 30);"
         "INSERT INTO quote (row_id, patient_id, appointment_id, staff_id) OVERRIDING SYSTEM VALUE VALUES"
         " (50, 4, 42, 3), (51, 4, 40, NULL), (52, 4, 41, NULL), (53, 4, NULL, NULL);"
         "INSERT INTO quote_charge (quote_id, product_id, unit_charge, unit_rebate, tax1_rate, tax2_rate, "
         "units,"
         " to_collect, duration) VALUES"
         " (51, 7, 60.00, 0.00, NULL, NULL, 1, 1, 15),"
         " (52, NULL, 40.00, 0.00, NULL, NULL, 2, NULL, 20),"
         " (52, 7, 10.00, 0.05, 13, 5, 2, 0, 10),"
         " (50, NULL, 30.00, 0.00, NULL, NULL, 1, 1, NULL);");
    const auto quotes =
        byRowID(rows<CorvanPatientQuoteViewDataResult>(queries().patientQuoteViewDataWithPatientID(4)),
                [](const auto &r) { return r.quote.rowID; });
    ASSERT_EQ(quotes.keys(), (QList<qint32> {50, 51, 52, 53}));
    const CorvanPatientQuoteViewDataResult &a = *quotes[51], &b = *quotes[52], &c = *quotes[50],
                                           &d = *quotes[53];

    EXPECT_EQ(a.grandTotalToCollect, dec("60.00"));
    EXPECT_EQ(a.negativeReceivablesBalance, dec("-100.00"));
    EXPECT_EQ(a.remainingNegativeReceivablesBalance, std::nullopt);
    EXPECT_EQ(a.receivablesBalance, dec("-100.00"));
    EXPECT_EQ(a.appointmentTimestamp, Timestamp(QDate(2026, 2, 1), 9 * 3600 * 1'000'000LL));

    // Unit taxes 13 % and 5 % of 9.95 are 1.29 (1.2935) and 0.50 (0.4975),
    // so the charge not to collect adds 2 x 11.74 to the grand total only; a
    // charge without to_collect is collected.
    EXPECT_EQ(b.grandTotal, dec("103.48"));
    EXPECT_EQ(b.grandTotalToCollect, dec("80.00"));
    EXPECT_EQ(b.quoteChargeRowCount, 2);
    EXPECT_EQ(b.remainingNegativeReceivablesBalance, dec("-40.00"));
    EXPECT_EQ(b.receivablesBalance, dec("-40.00"));

    // A and B have used the whole credit: nothing is left for C (looking
    // only one quote back would offer C 20.00 of it a second time).
    EXPECT_EQ(c.remainingNegativeReceivablesBalance, dec("40.00"));
    EXPECT_EQ(c.receivablesBalance, dec("0.00"));
    EXPECT_EQ(c.staffLabel, QStringLiteral("Dr. Hu"));
    EXPECT_EQ(c.person.nameFirst, QStringLiteral("Bo"));

    // The quote without charges comes last and has no totals.
    EXPECT_EQ(d.quoteChargeRowCount, 0);
    EXPECT_EQ(d.grandTotal, std::nullopt);
    EXPECT_EQ(d.negativeReceivablesBalance, std::nullopt);
    EXPECT_EQ(d.receivablesBalance, dec("0.00"));

    // The office list of today's quotes gives the same figures.
    const QDate today = QDate::currentDate();
    const auto office = byRowID(rows<CorvanOfficeQuoteTableViewDataResult>(
                                    queries().officeQuoteTableViewDataWithEndDate(today, today.addDays(-1))),
                                [](const auto &r) { return r.quote.rowID; });
    ASSERT_TRUE(office.contains(50));
    EXPECT_EQ(office[50]->receivablesBalance, dec("0.00"));
    EXPECT_EQ(office[52]->receivablesBalance, dec("-40.00"));
    EXPECT_TRUE(rows<CorvanOfficeQuoteTableViewDataResult>(
                    queries().officeQuoteTableViewDataWithEndDate(QDate(2000, 1, 31), QDate(2000, 1, 1)))
                    .isEmpty());

    // Charges of a quote and their length; rows of the merges.
    const auto charges = rows<CorvanQuoteChargeRowsResult>(queries().quoteChargeRowsWithQuoteID(52));
    ASSERT_EQ(charges.size(), 2);
    for (const auto &charge : charges)
        EXPECT_EQ(charge->product.name,
                  charge->quoteCharge.productID ? std::optional(QStringLiteral("Brace")) : std::nullopt);
    // The patient's charges of every quote at once, by quote.
    const auto patientCharges = rows<CorvanQuoteChargeRowsResult>(queries().quoteChargeRowsWithPatientID(4));
    QList<qint32> quoteIDs;
    for (const auto &charge : patientCharges)
        quoteIDs << charge->quoteCharge.quoteID.value_or(0);
    EXPECT_EQ(quoteIDs.count(52), 2);
    EXPECT_TRUE(std::is_sorted(quoteIDs.begin(), quoteIDs.end()));
    EXPECT_EQ(
        QString::number(quoteIDs.size()),
        scalar(QStringLiteral("SELECT count(*) FROM quote_charge c JOIN quote q ON q.row_id = c.quote_id "
                              "WHERE q.patient_id = 4")));
    EXPECT_EQ(rows<CorvanQuoteChargeDurationSumResult>(queries().quoteChargeDurationSumWithQuoteID(52))
                  .value(0)
                  ->sum,
              30);
    EXPECT_EQ(rows<CorvanQuoteChargeDurationSumResult>(queries().quoteChargeDurationSumWithQuoteID(53))
                  .value(0)
                  ->sum,
              0);
    EXPECT_EQ(rows<CorvanQuoteResult>(queries().quoteRowsWithAppointmentID(41)).value(0)->record()->rowID,
              52);
    EXPECT_EQ(rows<CorvanQuoteResult>(queries().quoteRowsWithPatientID(4)).size(), 4);
}

TEST_F(BillingQueriesTest, aQuoteWithoutChargesLeavesTheRunningCreditAsItIs)
{
    // Di (6) has a credit of 100.00 and, in appointment order, quotes A
    // (60.00 to collect), B (no charge rows yet) and C (30.00 to collect).
    exec("INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES (6, 'Di', 'Eng');"
         "INSERT INTO patient_transaction (patient_id, date, transaction_type, amount, units) VALUES"
         " (6, '2026-01-05', 6, -100.00, 1);"
         "INSERT INTO appointment (row_id, patient_id, date, start_time, duration) OVERRIDING SYSTEM VALUE "
         "VALUES (43, 6, '2026-03-01', 540, 30), (44, 6, '2026-03-02', 540, 30), (45, 6, '2026-03-03', 540, "
         "30);"
         "INSERT INTO quote (row_id, patient_id, appointment_id) OVERRIDING SYSTEM VALUE VALUES"
         " (70, 6, 43), (71, 6, 44), (72, 6, 45);"
         "INSERT INTO quote_charge (quote_id, unit_charge, unit_rebate, units, to_collect) VALUES"
         " (70, 60.00, 0.00, 1, 1), (72, 30.00, 0.00, 1, 1);");
    const auto quotes =
        byRowID(rows<CorvanPatientQuoteViewDataResult>(queries().patientQuoteViewDataWithPatientID(6)),
                [](const auto &r) { return r.quote.rowID; });
    ASSERT_EQ(quotes.keys(), (QList<qint32> {70, 71, 72}));
    const CorvanPatientQuoteViewDataResult &a = *quotes[70], &b = *quotes[71], &c = *quotes[72];

    EXPECT_EQ(a.receivablesBalance, dec("-100.00"));
    // B takes nothing and passes on what A left.
    EXPECT_EQ(b.quoteChargeRowCount, 0);
    EXPECT_EQ(b.grandTotalToCollect, std::nullopt);
    EXPECT_EQ(b.remainingNegativeReceivablesBalance, dec("-40.00"));
    EXPECT_EQ(b.receivablesBalance, dec("-40.00"));
    // Before C the credit is what A left, not the whole credit again.
    EXPECT_EQ(c.remainingNegativeReceivablesBalance, dec("-40.00"));
    EXPECT_EQ(c.receivablesBalance, dec("-40.00"));

    const QDate today = QDate::currentDate();
    const auto office = byRowID(rows<CorvanOfficeQuoteTableViewDataResult>(
                                    queries().officeQuoteTableViewDataWithEndDate(today, today.addDays(-1))),
                                [](const auto &r) { return r.quote.rowID; });
    ASSERT_TRUE(office.contains(72));
    EXPECT_EQ(office[71]->receivablesBalance, dec("-40.00"));
    EXPECT_EQ(office[72]->remainingNegativeReceivablesBalance, dec("-40.00"));
    EXPECT_EQ(office[72]->receivablesBalance, dec("-40.00"));
}

TEST_F(BillingQueriesTest, withoutCreditNoQuoteIsCovered)
{
    exec("INSERT INTO patient_transaction (patient_id, date, transaction_type, amount, units) VALUES"
         " (5, '2026-01-05', 1, 10.00, 1);"
         "INSERT INTO quote (row_id, patient_id) OVERRIDING SYSTEM VALUE VALUES (60, 5), (61, 5);"
         "INSERT INTO quote_charge (quote_id, unit_charge, units, to_collect) VALUES (60, 20.00, 1, 1), (61, "
         "5.00, 1, 1);");
    const auto quotes =
        rows<CorvanPatientQuoteViewDataResult>(queries().patientQuoteViewDataWithPatientID(5));
    ASSERT_EQ(quotes.size(), 2);
    for (const auto &quote : quotes) {
        EXPECT_EQ(quote->negativeReceivablesBalance, dec("0.00"));
        EXPECT_EQ(quote->receivablesBalance, dec("0.00"));
    }
}

TEST_F(BillingQueriesTest, taxesFallBackUntilTheOfficeStoresThem)
{
    EXPECT_EQ(rows<CorvanTax1NameResult>(queries().tax1Name()).value(0)->tax1Name, QStringLiteral("Tax1"));
    EXPECT_EQ(rows<CorvanTax2RateResult>(queries().tax2Rate()).value(0)->tax2Rate, dec("0"));

    exec("INSERT INTO string_default (name, default_value) VALUES ('tax1Name', 'GST');"
         "INSERT INTO float_default (name, default_value) VALUES ('tax2Rate', 9.975);");
    const auto info = rows<CorvanTaxInfoResult>(queries().taxInfo());
    exec("DELETE FROM string_default WHERE name = 'tax1Name'; DELETE FROM float_default WHERE name = "
         "'tax2Rate';");
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0]->tax1Name, QStringLiteral("GST"));
    EXPECT_EQ(info[0]->tax1Rate, dec("0"));
    EXPECT_EQ(info[0]->tax2Name, QStringLiteral("Tax2"));
    EXPECT_EQ(info[0]->tax2Rate, dec("9.975"));
}

} // namespace
