// Result classes built from rows of statements shaped like their named
// queries, over small sets of rows in the real schema: the computed values
// (balances, counts, names, phone lists, ledger and quote figures, taxes,
// chart points) arrive in the class's members with their kinds, and the
// columns that a statement returns under another name land where the
// mapping sends them.

#include "ResultTestSupport.h"

#include "results/CorvanAllPersonRowsWithTransactionBalanceResult.h"
#include "results/CorvanAppointmentDataResult.h"
#include "results/CorvanAppointmentRepeatTableInfoResult.h"
#include "results/CorvanChartInfoCountResult.h"
#include "results/CorvanMonthViewAppointmentRowsResult.h"
#include "results/CorvanOfficeStatsViewDataForBilledPerMonthResult.h"
#include "results/CorvanOfficeStatsViewDataForReferrerDistributionResult.h"
#include "results/CorvanPatientBillingTableViewDataResult.h"
#include "results/CorvanPatientEventTableViewDataResult.h"
#include "results/CorvanPatientQuoteViewDataResult.h"
#include "results/CorvanPersonAndChartInfoCountResult.h"
#include "results/CorvanPersonContactDataMaxRowsCountResult.h"
#include "results/CorvanPriceListItemTableViewDataResult.h"
#include "results/CorvanSearchViewDataResult.h"
#include "results/CorvanSummarizedAppointmentRowResult.h"
#include "results/CorvanSummarizedPriceListPackageDataResult.h"
#include "results/CorvanTotalPatientTransactionBalanceResult.h"
#include "support/TypeOid.h"

#include <QCborMap>
#include <QCborValue>
#include <QDate>

#include <map>

using ResultTest::dec;

namespace {

// Fills small tables, runs SELECT statements through rows<T>() and checks the members of the
// objects that come back. Each test first inserts its own rows with exec(), then queries and
// compares, so it relies on tables that hold no rows of another test: most tests reuse person 2.
// Columns reach a result in two ways: one that comes straight from a table column goes to the
// embedded record of that table, while a computed one goes to the member matching its alias. An
// alias on a plain table column may therefore leave its own member null, which several tests pin
// down.
class ResultExamplesTest : public ResultTest::ResultDatabaseTest
{
protected:
    // Person 2 has a charge and a payment, a trashed history event, a
    // trashed media entry, a quote and a claim; person 3 has nothing and is
    // a staff member; person 4 has one transaction without an amount.
    void insertPersons()
    {
        // The row IDs are fixed so that the tests can name them, and OVERRIDING SYSTEM VALUE is
        // what lets an identity column accept them. Such inserts do not move the identity sequence
        // on, so a later insert into person without a row_id could collide with 2, 3 or 4. The
        // metablob must go in before the media entry, which reads its ID back as max(row_id).
        exec(
            "INSERT INTO person (row_id, name_first, name_last, chart_number) OVERRIDING SYSTEM VALUE VALUES"
            " (2, 'Ada', 'Lovelace', 'C-2'), (3, 'Zoë', 'Ångström', NULL), (4, 'Grace', 'Hopper', NULL);"
            "INSERT INTO staff (row_id, user_name, label) VALUES (3, 'zoe', 'Dr Z');"
            "INSERT INTO patient_transaction (patient_id, amount, tax1, tax2, units, transaction_type) VALUES"
            " (2, 100.00, 13.00, 0.00, 3, 1), (2, -50.00, 0.00, 0.00, 1, 6), (4, NULL, 0.00, 0.00, 1, 1);"
            "INSERT INTO patient_event (patient_id, trash) VALUES (2, true);"
            "INSERT INTO metablob DEFAULT VALUES;"
            "INSERT INTO patient_media (patient_id, metablob_id, trash) SELECT 2, max(row_id), true FROM "
            "metablob;"
            "INSERT INTO quote (patient_id) VALUES (2);"
            "INSERT INTO insurance_claim (patient_id) VALUES (2);");
    }
};

// Per person: the five chart counts and their sum, every row counted.
const char ChartCounts[] =
    "WITH counts AS (SELECT p.row_id AS patient_id,"
    " (SELECT count(*) FROM patient_event x WHERE x.patient_id = p.row_id) AS patient_event_count,"
    " (SELECT count(*) FROM quote x WHERE x.patient_id = p.row_id) AS quote_count,"
    " (SELECT count(*) FROM patient_media x WHERE x.patient_id = p.row_id) AS patient_media_count,"
    " (SELECT count(*) FROM patient_transaction x WHERE x.patient_id = p.row_id) AS "
    "patient_transaction_count,"
    " (SELECT count(*) FROM insurance_claim x WHERE x.patient_id = p.row_id) AS insurance_claim_count"
    " FROM person p),"
    " totals AS (SELECT c.*, c.patient_event_count + c.quote_count + c.patient_media_count"
    " + c.patient_transaction_count + c.insurance_claim_count AS total_count FROM counts c) ";

} // namespace

TEST_F(ResultExamplesTest, personSearchRowsCarryBalanceChartCountStaffMarkAndRowID)
{
    // Ada's chart count is made of one event, one quote, one media entry, two transactions and one
    // claim, 6 in all. Adding a chart row for person 2 to insertPersons() changes the totals here
    // and in the next test.
    insertPersons();
    // The patient_id column is person.row_id under another name: the
    // record's field takes it, and patientID falls back to the record's row ID.
    const auto found = rows<CorvanSearchViewDataResult>(
        QString::fromLatin1(ChartCounts)
        + "SELECT t1.*, (SELECT sum((t.amount + t.tax1 + t.tax2) * t.units) FROM patient_transaction t"
          " WHERE t.patient_id = t1.row_id) AS balance, c.total_count AS chart_info_total_count,"
          " EXISTS (SELECT 1 FROM staff s WHERE s.row_id = t1.row_id) AS is_staff, t1.row_id AS patient_id"
          " FROM person t1 JOIN totals c ON c.patient_id = t1.row_id WHERE t1.row_id != 1 ORDER BY "
          "t1.row_id");
    // Person 1 exists without being inserted here; the WHERE clause leaves it out, and ORDER BY
    // makes it certain that the indexes 0, 1 and 2 stand for persons 2, 3 and 4.
    ASSERT_EQ(found.size(), 3);
    const CorvanSearchViewDataResult &ada = found[0], &zoe = found[1], &grace = found[2];
    EXPECT_EQ(ada.person.nameFirst, "Ada");
    EXPECT_EQ(ada.person.chartNumber, "C-2");
    // The taxes are amounts per unit and are multiplied along with the price: (100.00 + 13.00 +
    // 0.00) * 3 = 339.00.
    EXPECT_EQ(ada.balance, dec("289.00")); // 339.00 - 50.00
    // Decimals compare by value, whatever their trailing zeros: the next test matches the same sum
    // against 289. Only the text shows that the two decimal places survive the trip.
    EXPECT_EQ(ada.balance->toString(), "289.00");
    EXPECT_EQ(ada.chartInfoTotalCount, 6); // the trashed event and media entry count
    EXPECT_EQ(ada.isStaff, false);
    EXPECT_EQ(ada.patientID, 2);
    EXPECT_EQ(zoe.person.nameLast, "Ångström");
    EXPECT_EQ(zoe.balance, std::nullopt); // no transaction: null, not zero
    EXPECT_EQ(zoe.chartInfoTotalCount, 0);
    EXPECT_EQ(zoe.isStaff, true);
    EXPECT_EQ(zoe.patientID, 3);
    // NULL + 0.00 + 0.00 is NULL, and sum() skips nulls and gives NULL when nothing is left. The
    // row itself is still counted, hence the 1 below.
    EXPECT_EQ(grace.balance, std::nullopt); // its only transaction adds nothing
    EXPECT_EQ(grace.chartInfoTotalCount, 1);
    EXPECT_FALSE(ada.isEqual(&zoe));
    // The copy is a separate object, so isEqual() has to compare the contents and not the
    // addresses.
    const CorvanSearchViewDataResult adaCopy(ada);
    EXPECT_TRUE(ada.isEqual(&adaCopy));
}

TEST_F(ResultExamplesTest, chartCountsAndBalancesOfThePersonQueries)
{
    insertPersons();

    // Joined with the person, the counts' patient_id (a copy of
    // person.row_id) feeds the record: patientID stays null.
    const auto withPerson = rows<CorvanPersonAndChartInfoCountResult>(
        QString::fromLatin1(ChartCounts)
            + "SELECT p.*, c.* FROM person p JOIN totals c ON c.patient_id = p.row_id WHERE p.row_id = $1",
        {{2, TypeOid::Int4}});
    // The filter is a bound parameter sent as int4, so exactly one person comes back.
    ASSERT_EQ(withPerson.size(), 1);
    EXPECT_EQ(withPerson[0].person.rowID, 2);
    EXPECT_EQ(withPerson[0].patientID, std::nullopt);
    EXPECT_EQ(withPerson[0].patientEventCount, 1);
    EXPECT_EQ(withPerson[0].patientMediaCount, 1);
    EXPECT_EQ(withPerson[0].patientTransactionCount, 2);
    EXPECT_EQ(withPerson[0].quoteCount, 1);
    EXPECT_EQ(withPerson[0].insuranceClaimCount, 1);
    EXPECT_EQ(withPerson[0].totalCount, 6);
    // A null member is left out of the archive's property map altogether, and is not stored as an
    // empty entry. Code that reads an archive has to take a missing key for null.
    EXPECT_FALSE(withPerson[0]
                     .archive()
                     .value(QStringLiteral("properties"))
                     .toMap()
                     .contains(QStringLiteral("patientID")));

    // Alone, the counts fill patientID by name; the office chart has a row.
    const auto counts = rows<CorvanChartInfoCountResult>(QString::fromLatin1(ChartCounts)
                                                         + "SELECT * FROM totals ORDER BY patient_id");
    // Persons 2, 3 and 4 and the office chart, person 1. The counts come from subqueries per
    // person, so somebody without any chart rows still gets a row with zeros.
    ASSERT_EQ(counts.size(), 4);
    EXPECT_EQ(counts[0].patientID, 1);
    EXPECT_EQ(counts[0].totalCount, 0);
    EXPECT_EQ(counts[1].patientID, 2);
    EXPECT_EQ(counts[1].totalCount, 6);

    const auto balances = rows<CorvanAllPersonRowsWithTransactionBalanceResult>(
        QString::fromLatin1(ChartCounts)
        + "SELECT b.patient_id, b.balance, p.*, c.* FROM person p JOIN totals c ON c.patient_id = p.row_id"
          " LEFT JOIN (SELECT t.patient_id, sum((t.amount + t.tax1 + t.tax2) * t.units) AS balance"
          " FROM patient_transaction t GROUP BY t.patient_id) b ON b.patient_id = p.row_id"
          " WHERE p.row_id != 1 ORDER BY p.row_id");
    // Two columns are called patient_id here. The one from b stems from patient_transaction and
    // goes to that record; the one from c stems from person.row_id and belongs to the person
    // record, so patientID has nothing left to take.
    ASSERT_EQ(balances.size(), 3);
    EXPECT_EQ(balances[0].balance, dec("289"));
    EXPECT_EQ(balances[0].patientTransaction.patientID, 2);
    EXPECT_EQ(balances[0].patientID, std::nullopt);
    EXPECT_EQ(balances[1].balance, std::nullopt); // no transactions
    // The LEFT JOIN finds no group for person 3, so the transaction record has no patient either.
    // Person 4 below has a group whose sum is null and does carry the ID, and this is how the two
    // kinds of null balance can be told apart.
    EXPECT_EQ(balances[1].patientTransaction.patientID, std::nullopt);
    EXPECT_EQ(balances[1].totalCount, 0);
    EXPECT_EQ(balances[2].balance, std::nullopt); // a null amount
    EXPECT_EQ(balances[2].patientTransaction.patientID, 4);
    EXPECT_EQ(balances[2].patientTransactionCount, 1);
}

TEST_F(ResultExamplesTest, appointmentSummaryRowsCarryThePatientsPhoneListAndCounts)
{
    // The phones go in out of order on purpose of the check: IDs 15, 12, 13 with types 20, 1, 4,
    // so a list in type order can only come from the ORDER BY inside string_agg. Phone 13 and the
    // second e-mail address have no value, and appointment 41 has no patient.
    exec(
        "INSERT INTO person (row_id, name_first, name_last, chart_number) OVERRIDING SYSTEM VALUE VALUES"
        " (2, 'Ada', 'Lovelace', 'C-2');"
        "INSERT INTO person_phone (row_id, person_id, type, type_custom_name, number) OVERRIDING SYSTEM VALUE"
        " VALUES (15, 2, 20, 'Cottage', '555-0199'), (12, 2, 1, NULL, '555-0100'), (13, 2, 4, NULL, NULL);"
        "INSERT INTO person_email (person_id, type, email) VALUES (2, 1, 'ada@example.org'), (2, 2, NULL);"
        "INSERT INTO location (row_id, name_company) OVERRIDING SYSTEM VALUE VALUES (7, 'North');"
        "INSERT INTO schedule_column (row_id, label, location_id, order_num) OVERRIDING SYSTEM VALUE"
        " VALUES (5, 'Chair 1', 7, 1);"
        "INSERT INTO appointment (row_id, patient_id, schedule_column_id, staff_id, date, start_time,"
        " duration) OVERRIDING SYSTEM VALUE VALUES (40, 2, 5, 1, '2024-05-06', 540, 30),"
        " (41, NULL, 5, 1, '2024-05-06', 600, 15);"
        "INSERT INTO appointment_email (appointment_id, sent_to) VALUES (40, 'ada@example.org');");
    // A missing custom name is written as the word NULL, because || with a null operand gives null
    // and string_agg would then drop the whole phone. The doubled backslashes leave \r\n in the
    // SQL text, which the E'' string turns into a line break.
    const auto found = rows<CorvanSummarizedAppointmentRowResult>(
        QString::fromLatin1(ChartCounts)
        + "SELECT a.*, l.*, p.date_of_birth, p.doctor_id, p.image_metablob_id, p.name_company, p.name_first,"
          " p.name_last, p.row_id, pd.database_uuid, sc.*, s.*,"
          " (SELECT count(*) FROM appointment_email e WHERE e.appointment_id = a.row_id)"
          "   AS appointment_email_count,"
          " a.row_id AS appointment_row_id,"
          " a.date + a.start_time * interval '1 minute' AS appointment_timestamp,"
          " (SELECT count(*) FROM person_email e WHERE e.person_id = a.patient_id AND e.email IS NOT NULL)"
          "   AS patient_email_address_count,"
          " (SELECT string_agg(ph.row_id || ':' || ph.type || ':' || coalesce(ph.type_custom_name, 'NULL')"
          "   || ':' || ph.number, E'\\r\\n' ORDER BY ph.type) FROM person_phone ph"
          "   WHERE ph.person_id = a.patient_id AND ph.number IS NOT NULL) AS patient_phone_agg_string,"
          " (SELECT count(*) FROM person_phone ph WHERE ph.person_id = a.patient_id"
          "   AND ph.number IS NOT NULL AND ph.type IN (3, 4)) AS patient_sms_phone_number_count,"
          " c.total_count AS total_activity_count"
          " FROM appointment a LEFT JOIN staff s ON s.row_id = a.staff_id"
          " LEFT JOIN person p ON p.row_id = a.patient_id"
          " LEFT JOIN schedule_column sc ON sc.row_id = a.schedule_column_id"
          " LEFT JOIN location l ON l.row_id = sc.location_id LEFT JOIN practice_data pd ON true"
          " LEFT JOIN totals c ON c.patient_id = a.patient_id"
          " ORDER BY appointment_timestamp");
    // The appointments start at 540 and 600 minutes after midnight, so the order by timestamp puts
    // 40 first. The join to practice_data has no condition and would repeat each appointment for
    // every row of that table; a size of 2 also shows that it holds just one.
    ASSERT_EQ(found.size(), 2);
    const CorvanSummarizedAppointmentRowResult &booked = found[0], &open = found[1];
    // Each line reads ID, type, custom name and number with colons between. Type 1 comes before
    // type 20 although its phone was inserted later, and phone 13 is missing because it has no
    // number.
    EXPECT_EQ(booked.patientPhoneAggString, "12:1:NULL:555-0100\r\n15:20:Cottage:555-0199");
    // Types 3 and 4 are the ones counted. Phone 13 has type 4 but fails the test for a number, and
    // phones 12 and 15 have other types.
    EXPECT_EQ(booked.patientSmsPhoneNumberCount, 0); // the mobile has no number
    EXPECT_EQ(booked.patientEmailAddressCount, 1);
    EXPECT_EQ(booked.appointmentEmailCount, 1);
    // Ada has a row in the totals, so this is a real zero. An appointment does not add to it,
    // since appointments are not among the five counts.
    EXPECT_EQ(booked.totalActivityCount, 0);
    // 540 minutes are 9 hours, or 32,400,000,000 microseconds. That does not fit into 32 bits, so
    // the LL suffix is needed to do the last multiplication in 64 bits.
    EXPECT_EQ(booked.appointmentTimestamp, Timestamp(QDate(2024, 5, 6), 9 * 3600 * 1'000'000LL));
    EXPECT_EQ(booked.appointmentRowID, std::nullopt); // taken by appointment.row_id
    EXPECT_EQ(booked.appointment.rowID, 40);
    EXPECT_EQ(booked.person.nameLast, "Lovelace");
    EXPECT_EQ(booked.person.chartNumber, std::nullopt); // not a column the class wants
    EXPECT_EQ(booked.scheduleColumn.locationID, 7);
    EXPECT_EQ(booked.location.nameCompany, "North");
    EXPECT_EQ(booked.staff.rowID, 1);
    EXPECT_TRUE(booked.practiceData.databaseUUID.has_value());
    // Only database_uuid is selected from practice_data, so the record's other columns stay null
    // even though the join found a row.
    EXPECT_EQ(booked.practiceData.installationUUID, std::nullopt);

    // Without a patient the LEFT JOIN yields null for each person column, and a record filled with
    // nothing but nulls equals a default-constructed one.
    EXPECT_EQ(open.person, CorvanPerson());
    // The total comes from a joined row, and with no patient there is none to join, so it is null.
    // The three counts come from count(*) subqueries, which return 0 when nothing matches, and a
    // comparison with a null patient_id never matches.
    EXPECT_EQ(open.totalActivityCount, std::nullopt);
    EXPECT_EQ(open.patientPhoneAggString, std::nullopt);
    EXPECT_EQ(open.patientEmailAddressCount, 0);
    EXPECT_EQ(open.patientSmsPhoneNumberCount, 0);

    // The same appointment as the chart lists it: the schedule column's
    // location comes twice, and the row ID under its own name is the row's.
    const auto chart = rows<CorvanAppointmentDataResult>(
        "SELECT a.*, sc.location_id, l.*, p.date_of_birth, p.doctor_id, p.image_metablob_id, p.name_company,"
        " p.name_first, p.name_last, p.row_id, sc.*, s.*, a.row_id AS appointment_row_id,"
        " a.date + a.start_time * interval '1 minute' AS appointment_timestamp, 0::int8 AS "
        "total_activity_count"
        " FROM appointment a LEFT JOIN staff s ON s.row_id = a.staff_id LEFT JOIN person p ON p.row_id = "
        "a.patient_id"
        " LEFT JOIN schedule_column sc ON sc.row_id = a.schedule_column_id"
        " LEFT JOIN location l ON l.row_id = sc.location_id WHERE a.patient_id = $1",
        {{2, TypeOid::Int4}});
    // The patient filter drops appointment 41, which has a null patient_id.
    ASSERT_EQ(chart.size(), 1);
    EXPECT_EQ(chart[0].scheduleColumn.locationID, 7);
    EXPECT_EQ(chart[0].scheduleColumn.label, "Chair 1");
    // This class gives the aliased row ID a value, while CorvanSummarizedAppointmentRowResult
    // above leaves it null for the same alias and source. The two are not interchangeable: code
    // moving from one to the other has to look in appointment.rowID instead.
    EXPECT_EQ(chart[0].appointmentRowID, 40);
}

TEST_F(ResultExamplesTest, ledgerRowsSplitDebitAndCreditAndRunTheBalanceByDateAndRowID)
{
    // Transaction 5 is inserted before 4 with the same date and time, so that insertion order and
    // row ID order differ. Both point to transaction 1 through reimburses_id. The doctor's label
    // is set here because the ledger joins it in from staff row 1.
    exec("INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES (2, 'Ada', "
         "'Lovelace');"
         "INSERT INTO patient_transaction (row_id, patient_id, date, amount, tax1, tax2, units, "
         "transaction_type,"
         " doctor_id, reimburses_id) OVERRIDING SYSTEM VALUE VALUES"
         " (1, 2, '2024-05-01 09:00', 100.00, 13.00, 0.00, 3, 1, 1, NULL),"
         " (2, 2, '2024-05-02 09:00', -50.00, 0.00, 0.00, 1, 6, NULL, NULL),"
         " (3, 2, '2024-05-03 09:00', -20.00, 0.00, 0.00, 1, 5, NULL, NULL),"
         " (5, 2, '2024-05-04 09:00', -10.00, 0.00, 0.00, 1, 4, NULL, 1),"
         " (4, 2, '2024-05-04 09:00', -10.00, 0.00, 0.00, 1, 4, NULL, 1);"
         "UPDATE staff SET label = 'Dr One' WHERE row_id = 1;");
    const auto ledger = rows<CorvanPatientBillingTableViewDataResult>(
        "SELECT t.*, p.name_company, p.name_first, p.name_last,"
        " (t.amount + t.tax1 + t.tax2) * t.units AS balance,"
        " CASE WHEN t.amount < 0 AND t.transaction_type NOT IN (4, 5) THEN -t.amount END AS credit,"
        " CASE WHEN t.amount >= 0 OR t.transaction_type IN (4, 5) THEN t.amount END AS debit,"
        " s.label AS doctor_label, pr.name AS product_name,"
        " sum((t.amount + t.tax1 + t.tax2) * t.units) OVER (ORDER BY t.date, t.row_id) AS running_balance,"
        " coalesce((SELECT default_value FROM string_default WHERE name = 'tax1Name'), 'Tax1') AS tax1_name,"
        " coalesce((SELECT default_value FROM string_default WHERE name = 'tax2Name'), 'Tax2') AS tax2_name,"
        " (t.amount + t.tax1 + t.tax2) * t.units AS total,"
        " coalesce((SELECT sum((r.amount + r.tax1 + r.tax2) * r.units) FROM patient_transaction r"
        "   WHERE r.reimburses_id = t.row_id), 0.00) AS total_amount_reimbursed,"
        " coalesce((SELECT sum(r.units) FROM patient_transaction r WHERE r.reimburses_id = t.row_id), 0)"
        "   AS units_reimbursed"
        " FROM patient_transaction t LEFT JOIN person p ON p.row_id = t.patient_id"
        " LEFT JOIN staff s ON s.row_id = t.doctor_id LEFT JOIN product pr ON pr.row_id = t.product_id"
        " WHERE t.patient_id = $1 ORDER BY t.date, t.row_id",
        {{2, TypeOid::Int4}});
    // The CASE pair fills exactly one of debit and credit for a row with an amount. A negative
    // amount is a credit with its sign turned, except for types 4 and 5, which stay on the debit
    // side and keep their minus.
    ASSERT_EQ(ledger.size(), 5);
    const auto &charge = ledger[0], &payment = ledger[1], &adjustment = ledger[2];
    // (100.00 + 13.00 + 0.00) * 3. The statement computes balance and total with the same
    // expression, so they agree on each row.
    EXPECT_EQ(charge.total, dec("339.00"));
    EXPECT_EQ(charge.balance, dec("339.00"));
    // The CASE takes t.amount as it stands, without taxes and without multiplying by the 3 units,
    // so debit cannot be added up to get the total.
    EXPECT_EQ(charge.debit, dec("100.00")); // per unit
    EXPECT_EQ(charge.credit, std::nullopt);
    EXPECT_EQ(charge.doctorLabel, "Dr One");
    EXPECT_EQ(charge.productName, std::nullopt);
    // Transactions 4 and 5 reimburse this one with 1 unit and -10.00 each, giving 2 units and
    // -20.00. The amount keeps the negative sign of the reimbursing rows.
    EXPECT_EQ(charge.unitsReimbursed, 2);
    EXPECT_EQ(charge.totalAmountReimbursed, dec("-20.00"));
    // The name is looked up in string_default, and coalesce supplies the literal when the lookup
    // finds no row.
    EXPECT_EQ(charge.tax1Name, "Tax1");
    EXPECT_EQ(charge.tax2Name, "Tax2");
    EXPECT_EQ(charge.person.nameLast, "Lovelace");
    // The statement selects only the name columns of person, so the record is filled in part and
    // has no ID. The patient's ID is in the transaction record.
    EXPECT_EQ(charge.person.rowID, std::nullopt);
    EXPECT_EQ(charge.patientTransaction.units, 3);
    EXPECT_EQ(payment.credit, dec("50.00"));
    EXPECT_EQ(payment.debit, std::nullopt);
    EXPECT_EQ(payment.total, dec("-50.00"));
    EXPECT_EQ(payment.unitsReimbursed, 0);
    // The subquery finds no reimbursing rows and its sum is null; coalesce turns that into 0.00,
    // and the text check shows that the literal's two decimals are kept.
    EXPECT_EQ(payment.totalAmountReimbursed->toString(), "0.00");
    // Type 5 goes to the debit side in spite of its negative amount, while the type 6 payment
    // above became a positive credit.
    EXPECT_EQ(adjustment.debit, dec("-20.00"));
    EXPECT_EQ(adjustment.credit, std::nullopt);
    // Same date and time: by row ID.
    EXPECT_EQ(ledger[3].patientTransaction.rowID, 4);
    // Each step adds one row's total: 339, then -50, -20, -10 and -10. The row ID in the window's
    // ORDER BY matters for the last two: by date alone they would be peers, and the default window
    // frame would give both of them 249.
    const QList<Decimal> running = {dec("339"), dec("289"), dec("269"), dec("259"), dec("249")};
    for (qsizetype i = 0; i < ledger.size(); ++i)
        EXPECT_EQ(ledger[i].runningBalance, running[i]) << i;

    const auto totals = rows<CorvanTotalPatientTransactionBalanceResult>(
        "SELECT sum(amount * units) AS total_amount, sum((amount + tax1 + tax2) * units) AS total_balance,"
        " sum(tax1 * units) AS total_tax1, sum(tax2 * units) AS total_tax2"
        " FROM patient_transaction WHERE patient_id = $1",
        {{2, TypeOid::Int4}});
    ASSERT_EQ(totals.size(), 1);
    // 300.00 - 50.00 - 20.00 - 10.00 - 10.00, before tax. The tax is 13.00 * 3 = 39.00, and the
    // two together make 249.00, the same as the last running balance of the ledger.
    EXPECT_EQ(totals[0].totalAmount, dec("210.00"));
    EXPECT_EQ(totals[0].totalTax1, dec("39.00"));
    EXPECT_EQ(totals[0].totalTax2, dec("0"));
    EXPECT_EQ(totals[0].totalBalance, dec("249.00"));
    // Person 1 has no transactions. An aggregate without GROUP BY still returns one row, with null
    // in every sum, so the caller gets one empty result and not an empty list.
    const auto none = rows<CorvanTotalPatientTransactionBalanceResult>(
        "SELECT sum(amount * units) AS total_amount, sum((amount + tax1 + tax2) * units) AS total_balance,"
        " sum(tax1 * units) AS total_tax1, sum(tax2 * units) AS total_tax2"
        " FROM patient_transaction WHERE patient_id = 1");
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0], CorvanTotalPatientTransactionBalanceResult());
}

TEST_F(ResultExamplesTest, quoteRowsApplyThePatientsCreditQuoteByQuote)
{
    // A credit of -300.00 and two booked quotes of 200.00 and 150.00 to
    // collect, appointments in that order, and one quote without charges.
    exec("INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES (2, 'Ada', "
         "'Lovelace');"
         "INSERT INTO patient_transaction (patient_id, amount, units, transaction_type) VALUES (2, -300.00, "
         "1, 6);"
         "INSERT INTO appointment (row_id, patient_id, date, start_time) OVERRIDING SYSTEM VALUE VALUES"
         " (30, 2, '2024-06-01', 540), (31, 2, '2024-06-08', 540);"
         "INSERT INTO quote (row_id, patient_id, appointment_id, staff_id) OVERRIDING SYSTEM VALUE VALUES"
         " (10, 2, 31, 1), (11, 2, 30, NULL), (12, 2, NULL, NULL);"
         "INSERT INTO quote_charge (quote_id, unit_charge, unit_rebate, tax1_rate, tax2_rate, units, "
         "to_collect)"
         " VALUES (11, 100.00, 0.00, NULL, NULL, 2, 1), (10, 150.00, 0.00, NULL, NULL, 1, 1),"
         " (10, 0.10, 0.00, 5, NULL, 1, 0);");
    // The credit is the sum of the patient's transactions cut off at 0.00 by least(), so a patient
    // who owes money brings no credit into a quote. lag() then reads the previous quote of the
    // same patient, ordered by appointment with unbooked quotes last. Its ORDER BY and the one at
    // the end must stay alike, or the rows would no longer stand in the order in which the credit
    // was applied.
    const auto quotes = rows<CorvanPatientQuoteViewDataResult>(
        "WITH charges AS (SELECT qc.*, round(coalesce(qc.tax1_rate, 0) * (qc.unit_charge - qc.unit_rebate) / "
        "100, 2)"
        "   + round(coalesce(qc.tax2_rate, 0) * (qc.unit_charge - qc.unit_rebate) / 100, 2)"
        "   + qc.unit_charge - qc.unit_rebate AS unit_total FROM quote_charge qc),"
        " figures AS (SELECT q.row_id AS quote_id, sum(c.unit_total * c.units) AS grand_total,"
        "   sum(CASE WHEN c.to_collect = 0 THEN 0.00 ELSE c.unit_total END * c.units) AS "
        "grand_total_to_collect,"
        "   count(c.row_id) AS quote_charge_row_count FROM quote q LEFT JOIN charges c ON c.quote_id = "
        "q.row_id"
        "   GROUP BY q.row_id),"
        " chain AS (SELECT q.row_id AS quote_id, f.grand_total, f.grand_total_to_collect, "
        "f.quote_charge_row_count,"
        "   a.date + a.start_time * interval '1 minute' AS appointment_timestamp,"
        "   CASE WHEN f.grand_total IS NULL THEN NULL ELSE least(coalesce((SELECT sum((t.amount + t.tax1 + "
        "t.tax2)"
        "     * t.units) FROM patient_transaction t WHERE t.patient_id = q.patient_id), 0.00), 0.00) END"
        "     AS negative_receivables_balance,"
        "   q.patient_id, q.row_id FROM quote q JOIN figures f ON f.quote_id = q.row_id"
        "   LEFT JOIN appointment a ON a.row_id = q.appointment_id),"
        " ordered AS (SELECT c.*, lag(c.grand_total_to_collect + c.negative_receivables_balance)"
        "   OVER (PARTITION BY c.patient_id ORDER BY c.appointment_timestamp NULLS LAST, c.row_id)"
        "   AS remaining_negative_receivables_balance FROM chain c)"
        " SELECT p.name_company, p.name_first, p.name_last, q.*, o.appointment_timestamp, o.grand_total,"
        " o.grand_total_to_collect, o.negative_receivables_balance, o.quote_charge_row_count,"
        " CASE WHEN o.remaining_negative_receivables_balance IS NULL THEN o.negative_receivables_balance"
        "   WHEN o.remaining_negative_receivables_balance > 0 THEN 0.00"
        "   ELSE o.remaining_negative_receivables_balance END AS receivables_balance,"
        " o.remaining_negative_receivables_balance, s.label AS staff_label"
        " FROM quote q JOIN ordered o ON o.quote_id = q.row_id LEFT JOIN person p ON p.row_id = q.patient_id"
        " LEFT JOIN staff s ON s.row_id = q.staff_id WHERE q.patient_id = $1"
        " ORDER BY o.appointment_timestamp NULLS LAST, q.row_id",
        {{2, TypeOid::Int4}});
    // Quote 11 has the earlier appointment, 1 June against 8 June, and so comes before quote 10 in
    // spite of its higher ID. Quote 12 has no appointment and goes last.
    ASSERT_EQ(quotes.size(), 3);
    const auto &first = quotes[0], &second = quotes[1], &unbooked = quotes[2];
    EXPECT_EQ(first.quote.rowID, 11);
    // One charge of 100.00 with 2 units. With both rates null, coalesce makes the tax zero and
    // keeps the sum from becoming null.
    EXPECT_EQ(first.grandTotalToCollect, dec("200.00"));
    EXPECT_EQ(first.negativeReceivablesBalance, dec("-300.00"));
    // lag() has no row before the patient's first quote. The CASE for receivablesBalance reads
    // this null as a sign to use the whole credit, so it must not be replaced by zero.
    EXPECT_EQ(first.remainingNegativeReceivablesBalance, std::nullopt);
    EXPECT_EQ(first.receivablesBalance, dec("-300.00")); // outstanding -100.00
    EXPECT_EQ(first.appointmentTimestamp, Timestamp(QDate(2024, 6, 1), 9 * 3600 * 1'000'000LL));
    // Rows in quote_charge are counted, not units, so a charge of 2 units gives 1.
    EXPECT_EQ(first.quoteChargeRowCount, 1);
    EXPECT_EQ(second.quote.rowID, 10);
    // Half a cent of tax goes away from zero; the charge not to collect
    // counts in the grand total only.
    EXPECT_EQ(second.grandTotal, dec("150.11"));
    // The grand total above is 150.00 plus 0.10 and its tax. 5 percent of 0.10 is 0.005, which
    // numeric rounding makes 0.01, so that charge adds 0.11. Its to_collect is 0, so here it adds
    // 0.00.
    EXPECT_EQ(second.grandTotalToCollect, dec("150.00"));
    // Quote 11 asked for 200.00 against a credit of 300.00: 200.00 - 300.00 = -100.00. The value
    // is not above zero, so receivablesBalance passes it on; a positive one would become 0.00
    // there.
    EXPECT_EQ(second.remainingNegativeReceivablesBalance, dec("-100.00"));
    EXPECT_EQ(second.receivablesBalance, dec("-100.00")); // outstanding 50.00
    EXPECT_EQ(*second.grandTotalToCollect + *second.receivablesBalance, dec("50.00"));
    // Quote 10 does name staff member 1, but this test gives that row no label.
    EXPECT_EQ(second.staffLabel, std::nullopt);
    EXPECT_EQ(second.person.nameFirst, "Ada");
    // The LEFT JOIN keeps a quote without charges as one row of nulls. count(c.row_id) skips it
    // and gives 0, where count(*) would give 1.
    EXPECT_EQ(unbooked.quoteChargeRowCount, 0);
    // A sum over no charges is null, and the credit of such a quote is set to null as well by the
    // CASE on grand_total.
    EXPECT_EQ(unbooked.grandTotal, std::nullopt);
    EXPECT_EQ(unbooked.appointmentTimestamp, std::nullopt);
    // The row before it supplies this value: quote 10's 150.00 to collect plus the credit of
    // -300.00.
    EXPECT_EQ(unbooked.remainingNegativeReceivablesBalance, dec("-150.00"));
}

TEST_F(ResultExamplesTest, priceListRowsCarryTaxesFromTheOfficeRates)
{
    // Item 9 has no product and has its second tax switched off, items 10 and 11 are untaxed parts
    // of the package Kit, and the package Empty gets no items. The rates are office defaults,
    // stored apart from the items.
    exec("INSERT INTO float_default (name, default_value) VALUES ('tax1Rate', 5), ('tax2Rate', 9.975);"
         "INSERT INTO product (row_id, code, name) OVERRIDING SYSTEM VALUE VALUES (3, 'P3', 'Crown');"
         "INSERT INTO price_list (row_id, name) OVERRIDING SYSTEM VALUE VALUES (1, 'Standard');"
         "INSERT INTO price_list_item (row_id, price_list_id, product_id, unit_charge, tax1_status, "
         "tax2_status)"
         " OVERRIDING SYSTEM VALUE VALUES (8, 1, 3, 80.00, 1, 1), (9, 1, NULL, 80.00, 1, 0);"
         "INSERT INTO price_list_package (row_id, name) OVERRIDING SYSTEM VALUE VALUES (20, 'Kit'), (21, "
         "'Empty');"
         "INSERT INTO price_list_item (row_id, price_list_id, unit_charge, tax1_status, tax2_status)"
         " OVERRIDING SYSTEM VALUE VALUES (10, 1, 10.00, 0, 0), (11, 1, 5.00, 0, 0);"
         "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units) VALUES"
         " (20, 10, 2), (20, 11, 3);");
    // A common start for both statements below: it ends after the items CTE with a space, so that
    // a SELECT can be appended. A missing rate counts as 0. The product is cast to numeric before
    // rounding because PostgreSQL's round() with a number of places does not accept float8. Each
    // tax is rounded on its own, per unit, before anything is added up.
    const QString taxed = "WITH rates AS (SELECT coalesce((SELECT default_value FROM float_default WHERE "
                          "name = 'tax1Rate'), 0)::float8"
                          " AS tax1_rate, coalesce((SELECT default_value FROM float_default WHERE name = "
                          "'tax2Rate'), 0)::float8"
                          " AS tax2_rate), items AS (SELECT i.*, r.tax1_rate, r.tax2_rate,"
                          " CASE WHEN i.tax1_status = 0 THEN 0.00 ELSE round((i.unit_charge * r.tax1_rate / "
                          "100)::numeric, 2) END"
                          " AS tax1, CASE WHEN i.tax2_status = 0 THEN 0.00 ELSE round((i.unit_charge * "
                          "r.tax2_rate / 100)::numeric, 2)"
                          " END AS tax2 FROM price_list_item i CROSS JOIN rates r) ";
    const auto items = rows<CorvanPriceListItemTableViewDataResult>(
        taxed
        + "SELECT pl.name, pl.row_id, i.comment, i.created_by, i.date_created, i.date_modified, i.duration,"
          " i.modified_by, i.price_list_id, i.product_id, i.row_id, i.tax1_status, i.tax2_status, "
          "i.to_collect,"
          " i.transaction_type, i.unit_charge, pr.*, i.row_id AS price_list_item_row_id, i.tax1, 'Tax1' AS "
          "tax1_name,"
          " i.tax1_rate, i.tax2, 'Tax2' AS tax2_name, i.tax2_rate, i.unit_charge + i.tax1 + i.tax2 AS "
          "total_charge"
          " FROM items i LEFT JOIN price_list pl ON pl.row_id = i.price_list_id"
          " LEFT JOIN product pr ON pr.row_id = i.product_id WHERE i.row_id IN (8, 9) ORDER BY i.row_id");
    // Items 10 and 11 belong to the package check further down and are kept out by the IN list.
    ASSERT_EQ(items.size(), 2);
    // 80.00 * 5 / 100 = 4.00 and 80.00 * 9.975 / 100 = 7.98, so the total is 80.00 + 4.00 + 7.98 =
    // 91.98.
    EXPECT_EQ(items[0].tax1, dec("4.00"));
    EXPECT_EQ(items[0].tax2, dec("7.98"));
    EXPECT_EQ(items[0].totalCharge, dec("91.98"));
    // The statement returns the rate as float8, yet the member holds a decimal. It has to come out
    // as exactly 9.975, without the tail of digits that a binary fraction can bring along.
    EXPECT_EQ(items[0].tax2Rate, dec("9.975"));
    EXPECT_EQ(items[0].priceListItemRowID, 8); // its column feeds the item's row ID first
    EXPECT_EQ(items[0].priceListItem.rowID, 8);
    EXPECT_EQ(items[0].product.rowID, 3);
    EXPECT_EQ(items[0].product.name, "Crown");
    EXPECT_EQ(items[0].priceList.name, "Standard");
    // A status of 0 gives 0.00 and not null. This matters for the total, since 80.00 + 4.00 + NULL
    // would be null instead of 84.00.
    EXPECT_EQ(items[1].tax2, dec("0.00"));
    EXPECT_EQ(items[1].totalCharge, dec("84.00"));
    EXPECT_EQ(items[1].product, CorvanProduct()); // no product row: every column null
    EXPECT_EQ(items[1].priceListItem.productID, std::nullopt);

    // Grouping by the two row IDs is enough for selecting pp.* and g.name, because PostgreSQL
    // accepts columns that depend on a grouped primary key. The LEFT JOINs keep a package that has
    // no group or no items.
    const auto packages = rows<CorvanSummarizedPriceListPackageDataResult>(
        taxed
        + "SELECT pp.*, g.name, g.row_id, sum((i.unit_charge + i.tax1 + i.tax2) * pi.units) AS grand_total,"
          " pp.row_id AS price_list_package_row_id, sum(i.tax1) AS tax1_total, sum(i.tax2) AS tax2_total,"
          " sum(i.unit_charge) AS unit_charge_total FROM price_list_package pp"
          " LEFT JOIN price_list_package_group g ON g.row_id = pp.price_list_package_group_id"
          " LEFT JOIN price_list_package_item pi ON pi.price_list_package_id = pp.row_id"
          " LEFT JOIN items i ON i.row_id = pi.price_list_item_id"
          " GROUP BY pp.row_id, g.row_id ORDER BY pp.row_id");
    ASSERT_EQ(packages.size(), 2);
    // The unit charges are added once per item, 10.00 + 5.00, without the units. The grand total
    // does use them: 10.00 * 2 + 5.00 * 3 = 35.00.
    EXPECT_EQ(packages[0].unitChargeTotal, dec("15.00"));
    EXPECT_EQ(packages[0].grandTotal, dec("35.00"));
    EXPECT_EQ(packages[0].priceListPackageRowID, std::nullopt); // taken by the record's row ID
    EXPECT_EQ(packages[0].priceListPackage.name, "Kit");
    // Kit belongs to no group, so name and ID of the group arrive as nulls and the record equals
    // an empty one.
    EXPECT_EQ(packages[0].priceListPackageGroup, CorvanPriceListPackageGroup());
    EXPECT_EQ(packages[1].grandTotal, std::nullopt); // no items: null, not zero
    EXPECT_EQ(packages[1].unitChargeTotal, std::nullopt);
}

TEST_F(ResultExamplesTest, namesListsAndCountsOfChartRows)
{
    // The diagnoses are numbered so that ID order is not alphabetical, which lets the aggregate's
    // order be checked. Event 60 has note 50 with all three diagnoses, and event 61 has neither
    // note nor staff member.
    exec("INSERT INTO person (row_id, name_first) OVERRIDING SYSTEM VALUE VALUES (2, 'Ada'), (3, 'Bo'), (4, "
         "'Cy');"
         "INSERT INTO person_phone (person_id, type, number) VALUES (2, 1, 'a'), (2, 2, 'b'),"
         " (3, 1, 'c'), (3, 2, 'd'), (3, 3, 'e'), (3, 4, 'f');"
         "INSERT INTO person_website (person_id, type, url) VALUES (4, 1, 'https://example.org');"
         "INSERT INTO diagnosis (row_id, code, name) OVERRIDING SYSTEM VALUE VALUES"
         " (1, 'D1', 'Caries'), (2, 'D2', 'Gingivitis'), (3, 'D3', 'Abscess');"
         "INSERT INTO metablob (row_id, event_date) OVERRIDING SYSTEM VALUE VALUES (50, '2024-05-01 10:00');"
         "INSERT INTO metablob_diagnosis (metablob_id, diagnosis_id) VALUES (50, 1), (50, 2), (50, 3);"
         "UPDATE staff SET label = 'Dr One' WHERE row_id = 1;"
         "INSERT INTO patient_event (row_id, patient_id, note_metablob_id, staff_id) OVERRIDING SYSTEM VALUE"
         " VALUES (60, 2, 50, 1), (61, 2, NULL, NULL);");

    // Persons 2, 3 and 4 with 2, 4 and 0 phones; only person 4 has a website.
    const QString maxima = "SELECT %1 FROM person p WHERE p.row_id = ANY ($1::int4[])";
    // One column per kind of contact data. arg() replaces each %1 in the pattern, so the kind
    // names both the person_ table and the alias. The coalesce is for an empty set of persons,
    // where max() has no rows and returns null.
    QStringList counts;
    for (const char *kind : {"address", "email", "messaging", "phone", "website"}) {
        counts.append(
            QStringLiteral("coalesce(max((SELECT count(*) FROM person_%1 x WHERE x.person_id = p.row_id)),"
                           " 0) AS %1_max_count")
                .arg(QLatin1String(kind)));
    }
    // The person IDs travel as one text parameter in PostgreSQL's array notation, which the
    // statement casts to int4[]. This way the SQL stays the same for any number of persons.
    const auto three = rows<CorvanPersonContactDataMaxRowsCountResult>(maxima.arg(counts.join(", ")),
                                                                       {{"{2,3,4}", TypeOid::Text}});
    ASSERT_EQ(three.size(), 1);
    // The largest count of a single person, not the sum: 2, 4 and 0 phones give 4.
    EXPECT_EQ(three[0].phoneMaxCount, 4);
    EXPECT_EQ(three[0].websiteMaxCount, 1);
    EXPECT_EQ(three[0].emailMaxCount, 0); // 0, not null
    const auto two = rows<CorvanPersonContactDataMaxRowsCountResult>(maxima.arg(counts.join(", ")),
                                                                     {{"{2,3}", TypeOid::Text}});
    ASSERT_EQ(two.size(), 1);
    // Only person 4 has a website, so leaving that person out of the array brings the maximum from
    // 1 down to 0.
    EXPECT_EQ(two[0].websiteMaxCount, 0);

    // A history event with three diagnosis tags and one without a note.
    const auto history = rows<CorvanPatientEventTableViewDataResult>(
        "SELECT b.*, d.pending_status, d.row_id, l.name_company, l.name_first, l.name_last, m.*, e.*,"
        " (SELECT string_agg(dg.name, E'\\r\\n' ORDER BY dg.row_id) FROM metablob_diagnosis md"
        "   JOIN diagnosis dg ON dg.row_id = md.diagnosis_id WHERE md.metablob_id = e.note_metablob_id)"
        "   AS diagnosis_name_aggregate,"
        " m.row_id AS metablob_row_id, e.row_id AS patient_event_id, NULL::text AS product_name_aggregate,"
        " s.label AS staff_label"
        " FROM patient_event e LEFT JOIN metablob m ON m.row_id = e.note_metablob_id"
        " LEFT JOIN blob b ON b.row_id = m.file_data_blob_id LEFT JOIN dictation d ON d.metablob_id = "
        "m.row_id"
        " LEFT JOIN location l ON l.row_id = e.location_id LEFT JOIN staff s ON s.row_id = e.staff_id"
        " WHERE e.patient_id = $1 ORDER BY e.row_id",
        {{2, TypeOid::Int4}});
    ASSERT_EQ(history.size(), 2);
    // The names follow the diagnosis IDs 1, 2, 3. In alphabetical order Abscess would come first.
    EXPECT_EQ(history[0].diagnosisNameAggregate, "Caries\r\nGingivitis\r\nAbscess");
    EXPECT_EQ(history[0].staffLabel, "Dr One");
    EXPECT_EQ(history[0].metablob.rowID, 50);
    EXPECT_EQ(history[0].metablob.eventDate, Timestamp(QDate(2024, 5, 1), 10 * 3600 * 1'000'000LL));
    // metablob_row_id and patient_event_id are plain row_id columns under an alias. The embedded
    // records take them, so the ID has to be read from metablob.rowID and patientEvent.rowID.
    EXPECT_EQ(history[0].metablobRowID, std::nullopt);
    EXPECT_EQ(history[0].patientEventID, std::nullopt);
    EXPECT_EQ(history[0].patientEvent.rowID, 60);
    // The metablob has no file data blob, so the join finds nothing and the record stays empty.
    EXPECT_EQ(history[0].blob, CorvanBlob());
    // With no note there are no tags to match, and string_agg over no rows gives null, not an
    // empty string.
    EXPECT_EQ(history[1].diagnosisNameAggregate, std::nullopt);
    EXPECT_EQ(history[1].metablob, CorvanMetablob());
    EXPECT_EQ(history[1].staffLabel, std::nullopt);
}

TEST_F(ResultExamplesTest, calendarRowsSummariseDaysAndFindClashes)
{
    // Columns 5 and 6 share location 7, so their appointments fall into one group; column 8 has no
    // location. The appointments with status 7 and 6 are there to be filtered out, and the one on
    // 7 May is the only one of its day.
    exec("INSERT INTO location (row_id, name_company) OVERRIDING SYSTEM VALUE VALUES (7, 'North');"
         "INSERT INTO schedule_column (row_id, location_id) OVERRIDING SYSTEM VALUE VALUES (5, 7), (6, 7), "
         "(8, NULL);"
         "INSERT INTO appointment (schedule_column_id, date, start_time, duration, status, trash) VALUES"
         " (5, '2024-05-06', 540, 30, 1, false), (6, '2024-05-06', 600, 45, 2, true),"
         " (5, '2024-05-06', 700, 30, 7, false), (8, '2024-05-06', 480, 10, 1, false),"
         " (5, '2024-05-07', 800, 20, 6, false);");
    const auto month = rows<CorvanMonthViewAppointmentRowsResult>(
        "SELECT g.date, l.*, g.location_id, g.appointment_count, g.max_end_time, g.min_start_time FROM"
        " (SELECT a.date, sc.location_id, count(*) AS appointment_count, max(a.start_time + a.duration)"
        "  AS max_end_time, min(a.start_time) AS min_start_time FROM appointment a"
        "  JOIN schedule_column sc ON sc.row_id = a.schedule_column_id WHERE a.status NOT IN (6, 7)"
        "  AND a.start_time IS NOT NULL AND a.duration IS NOT NULL AND a.date = ANY ($1::date[])"
        "  GROUP BY a.date, sc.location_id ORDER BY a.date, sc.location_id) g"
        " LEFT JOIN location l ON l.row_id = g.location_id",
        {{"{2024-05-06,2024-05-07}", TypeOid::Text}});
    // Both rows are for 6 May, one for location 7 and one without a location. A day whose
    // appointments are all filtered out, like 7 May, gets no row at all, so a caller has to expect
    // gaps between the dates it asked for.
    ASSERT_EQ(month.size(), 2);
    // The ORDER BY sits inside the subquery and does not bind the order after the outer join, so
    // the rows are told apart by whether they have a location ID and not by their position.
    const auto &north = month[0].scheduleColumn.locationID ? month[0] : month[1];
    const auto &nowhere = month[0].scheduleColumn.locationID ? month[1] : month[0];
    EXPECT_EQ(north.minStartTime, 540);
    // The latest end, 600 + 45. The appointment at 700 would end at 730, but its status 7 keeps it
    // out.
    EXPECT_EQ(north.maxEndTime, 645);
    // The trashed appointment in column 6 counts too, since the statement does not look at the
    // trash column.
    EXPECT_EQ(north.appointmentCount, 2);
    EXPECT_EQ(north.scheduleColumn.locationID, 7); // a grouped column keeps its source
    EXPECT_EQ(north.appointment.date, QDate(2024, 5, 6));
    // The start time is only used inside min(), which is a computed column, so the appointment
    // record gets the date and nothing else from the group.
    EXPECT_EQ(north.appointment.startTime, std::nullopt);
    EXPECT_EQ(north.location.nameCompany, "North");
    EXPECT_EQ(nowhere.location, CorvanLocation());
    EXPECT_EQ(nowhere.appointmentCount, 1);

    // Slots against an appointment from 09:00 to 09:30 in column 5.
    const QString repeat =
        "SELECT d::date AS date, (d::date - date '1970-01-01') * 86400 AS row_id,"
        " EXISTS (SELECT 1 FROM appointment a WHERE a.schedule_column_id = 5 AND a.date = d::date"
        "   AND a.start_time < $1 + $2 AND $1 < a.start_time + a.duration) AS has_appointment,"
        " NULL::int4 AS open_time, NULL::int4 AS close_time, NULL::bool AS is_closed"
        " FROM unnest('{1970-01-02,2024-05-06}'::date[]) d ORDER BY d";
    // The keys are start minutes, the values tell whether the slot clashes with 540 to 570. Both
    // comparisons are strict, so slots that only touch are free: 570 fails on 570 < 570, and 510
    // with 30 minutes fails on 540 < 540. The slot from 555 to 585 passes both.
    const std::map<int, bool> clashes = {{570, false}, {555, true}, {510, false}};
    for (const auto &[start, clash] : clashes) {
        const auto days = rows<CorvanAppointmentRepeatTableInfoResult>(
            repeat, {{start, TypeOid::Int4}, {start == 570 ? 15 : 30, TypeOid::Int4}});
        ASSERT_EQ(days.size(), 2);
        // The row ID is the day's distance from 1970-01-01 times 86400. 2 January 1970 is one day
        // on and gives 86400, which makes the formula easy to check.
        EXPECT_EQ(days[0].rowID, 86400);
        EXPECT_EQ(days[0].date, QDate(1970, 1, 2));
        // The date is part of the condition: the same slot on a day without appointments is free,
        // whatever the start.
        EXPECT_EQ(days[0].hasAppointment, false);
        EXPECT_EQ(days[1].hasAppointment, clash) << start;
        // The column is a null with the type bool. It must stay null in the member and not turn
        // into false.
        EXPECT_EQ(days[1].isClosed, std::nullopt);
    }
}

TEST_F(ResultExamplesTest, statisticsPointsCarryTheirBucketsAndSums)
{
    // Four transactions: a charge of 3 units and a payment in May 2024, and one charge in January
    // of each year. The referrer is linked to the person by the UPDATE once both rows exist.
    exec("INSERT INTO person (row_id, name_first, referrer_id) OVERRIDING SYSTEM VALUE VALUES (2, 'Ada', "
         "NULL);"
         "INSERT INTO referrer (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES (9, 'John', "
         "'Smith');"
         "UPDATE person SET referrer_id = 9 WHERE row_id = 2;"
         "INSERT INTO patient_transaction (patient_id, date, amount, units) VALUES"
         " (2, '2024-05-10 10:00', 20.00, 3), (2, '2024-05-11 10:00', -20.00, 1), (2, '2023-01-05 10:00', "
         "5.00, 1),"
         " (2, '2024-01-05 10:00', 7.00, 2);");
    const auto months = rows<CorvanOfficeStatsViewDataForBilledPerMonthResult>(
        "SELECT x_axis, sum(y_axis) AS y_axis FROM (SELECT extract(month FROM t.date)::int4 AS x_axis,"
        " t.amount * t.units AS y_axis FROM patient_transaction t WHERE t.amount > 0"
        " AND t.date::date BETWEEN $1 AND $2 UNION ALL SELECT g, 0.00 FROM generate_series(1, 12) g) m"
        " GROUP BY x_axis ORDER BY x_axis",
        {{QDate(2023, 1, 1), TypeOid::Date}, {QDate(2024, 12, 31), TypeOid::Date}});
    // The range has charges in just two calendar months. The UNION with generate_series adds a row
    // of 0.00 for each month from 1 to 12, so the chart gets a point for every month, and adding
    // 0.00 does not alter the sums.
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(months[0].xAxis, 1);
    // The month is extracted without the year, so the two Januaries share a bucket: 5.00 * 1 +
    // 7.00 * 2 = 19.00.
    EXPECT_EQ(months[0].yAxis, dec("19.00")); // January of both years in one point
    EXPECT_EQ(months[4].yAxis, dec("60.00")); // 3 units at 20.00; the payment never counts
    // June has no charges and only the 0.00 of the series, whose scale is kept in the text.
    EXPECT_EQ(months[5].yAxis->toString(), "0.00");
    // Reading the member by its name gives the decimal itself wrapped in a QVariant, not a string
    // or a double.
    EXPECT_EQ(months[5].value(QStringLiteral("yAxis")), QVariant::fromValue(dec("0")));

    const auto referrers = rows<CorvanOfficeStatsViewDataForReferrerDistributionResult>(
        "SELECT CASE WHEN r.name_last IS NOT NULL AND r.name_first IS NOT NULL THEN r.name_last || ',' || "
        "r.name_first"
        " WHEN r.name_last IS NOT NULL THEN r.name_last WHEN r.name_first IS NOT NULL THEN r.name_first"
        " WHEN r.name_company IS NOT NULL THEN r.name_company ELSE $1 END AS x_axis, count(*) AS y_axis"
        " FROM person p LEFT JOIN referrer r ON r.row_id = p.referrer_id WHERE p.referrer_id IS NOT NULL"
        " GROUP BY 1",
        {{"name not set", TypeOid::Text}});
    // Persons without a referrer are removed by the WHERE clause, so they do not show up under the
    // fallback text. That text is only for a referrer with no last, first or company name.
    ASSERT_EQ(referrers.size(), 1);
    // Last name first, with a comma and no space. A referrer with only one of the two names would
    // appear without the comma.
    EXPECT_EQ(referrers[0].xAxis, "Smith,John");
    EXPECT_EQ(referrers[0].yAxis, 1);
}

namespace {

// A message handler is a plain function pointer and cannot carry state of its own, so what it
// collects has to live at namespace scope.
QStringList s_warnings;

// Takes the place of Qt's message handler for a while. Messages without the expected prefix are
// dropped during that time, so they neither reach the log nor disturb the count of warnings.
void collectWarning(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(QLatin1String("Corvan results:")))
        s_warnings.append(message);
}

} // namespace

TEST_F(ResultExamplesTest, aValueOfAnotherKindReadsAsNullWithAWarningAndIntegersWiden)
{
    // The list outlives a single run of the test, so warnings left over from an earlier run in the
    // same process would spoil the count at the end.
    s_warnings.clear();
    // Installing a handler returns the one before it, which has to be kept in order to put it
    // back.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
    // One column for each case: a text where a decimal is wanted, an int4 that can be widened to a
    // decimal, a numeric that fits as it is, and a null.
    const auto totals = rows<CorvanTotalPatientTransactionBalanceResult>(
        "SELECT 'x'::text AS total_amount, 5::int4 AS total_balance, 1.5 AS total_tax1, NULL::numeric AS "
        "total_tax2");
    // int2 and int4 go into the integer members without loss. The numeric 3 does not, though it is
    // a whole number: it is the kind of the column that decides, not the value.
    const auto counts = rows<CorvanChartInfoCountResult>(
        "SELECT 1::int2 AS insurance_claim_count, 2::int4 AS total_count, 3::numeric AS patient_id");
    // The old handler goes back in before the first check. A failing ASSERT leaves the test
    // function at once and would otherwise leave the collecting handler in place for the tests
    // that follow.
    qInstallMessageHandler(previous);

    ASSERT_EQ(totals.size(), 1);
    // A mismatch costs only the member concerned; the other columns of the same row are still
    // read, as the next two lines show.
    EXPECT_EQ(totals[0].totalAmount, std::nullopt);
    EXPECT_EQ(totals[0].totalBalance, dec("5"));
    EXPECT_EQ(totals[0].totalTax1, dec("1.5"));
    EXPECT_EQ(totals[0].totalTax2, std::nullopt); // a NULL is no fault
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts[0].insuranceClaimCount, 1);
    EXPECT_EQ(counts[0].totalCount, 2);
    EXPECT_EQ(counts[0].patientID, std::nullopt);
    // One warning for the text and one for the numeric, in the order of the two statements.
    // Neither the widened integers nor the null may add another. The size is asserted because the
    // lines below index into the list.
    ASSERT_EQ(s_warnings.size(), 2);
    // A warning names the result class and the column as the statement returned it, total_amount
    // and not totalAmount, so that it can be traced back to the SQL.
    EXPECT_TRUE(s_warnings[0].contains(QLatin1String("CorvanTotalPatientTransactionBalanceResult")));
    EXPECT_TRUE(s_warnings[0].contains(QLatin1String("total_amount")));
    EXPECT_TRUE(s_warnings[1].contains(QLatin1String("patient_id")));
}
