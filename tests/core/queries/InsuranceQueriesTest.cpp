// Insurance claims, batches and claim charges against the real server, with
// the charge, payment, adjustment and transfer sums checked to the cent.

#include "QueriesTest.h"

#include "access/CorvanPersonResult.h"
#include "results/CorvanDistinctDiagnosisCodesResult.h"
#include "results/CorvanInsurancePolicyTableViewDataResult.h"
#include "results/CorvanTotalInsuranceClaimChargeAmountResult.h"
#include "results/CorvanUsInsuranceBatchTableViewDataResult.h"
#include "results/CorvanUsInsuranceClaimChargeRowsResult.h"
#include "results/CorvanUsInsuranceClaimTableViewDataResult.h"
#include "results/CorvanUsInsurancePositiveCOBCountResult.h"

#include <QDate>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// The rows are inserted once for the whole suite and the tests only read them, so they can run in
// any order. A test that wrote to these tables would shift the sums the others expect; it would
// need its own data or a fresh database.
class InsuranceQueriesTest : public QueriesTest
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the one of the base class, which googletest then does not
        // call by itself. It has to run before the inserts.
        QueriesTest::SetUpTestSuite();
        // Claim 20 of Ada (2) by Dr. Hu (3) at the clinic (6), on the policy
        // (11) of insurer Acme (9), has two charges:
        //   30: 100.00 x 2 days, paid 150.00, adjusted 10.00, and billed to
        //       the patient as 2 x (100.00 + 5.00 tax)            -> 210.00
        //   31: 25.50 x 1, unpaid, with coordination of benefits
        // Claim 21 has no charges. Batch 40 holds both claims, batch 41
        // claim 20 again, batch 42 nothing.
        exec(
            "INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES"
            " (2, 'Ada', 'Lovelace'), (3, 'Lin', 'Hu');"
            "INSERT INTO staff (row_id, label) VALUES (3, 'Dr. Hu');"
            "INSERT INTO location (row_id, name_company) OVERRIDING SYSTEM VALUE VALUES (6, 'Clinic');"
            "INSERT INTO insurance_company (row_id, name_company) OVERRIDING SYSTEM VALUE VALUES (9, 'Acme');"
            "INSERT INTO insurance_policy (row_id, company_id, guarantor_id) OVERRIDING SYSTEM VALUE VALUES "
            "(11, 9, 2);"
            "INSERT INTO insurance_claim (row_id, patient_id, doctor_id, facility_id, guarantor_policy_id)"
            " OVERRIDING SYSTEM VALUE VALUES (20, 2, 3, 6, 11), (21, 2, NULL, NULL, NULL);"
            "INSERT INTO insurance_claim_charge (row_id, insurance_claim_id, charge, days_units, amount_paid,"
            " adjustment, cob, diagnosis_code_1, diagnosis_code_2, diagnosis_code_3, diagnosis_code_4)"
            " OVERRIDING SYSTEM VALUE VALUES"
            " (30, 20, 100.00, 2, 150.00, 10.00, NULL, 'J45', ' J45', NULL, ''),"
            " (31, 20, 25.50, 1, NULL, NULL, 1, 'J45', 'R05', '  ', 'R05');"
            "INSERT INTO patient_transaction (patient_id, insurance_claim_charge_id, transaction_type, "
            "amount, tax1,"
            " tax2, units) VALUES (2, 30, 33, 100.00, 5.00, 0.00, 2);"
            "INSERT INTO batch (row_id, company_id) OVERRIDING SYSTEM VALUE VALUES (40, 9), (41, 9), (42, "
            "NULL);"
            "INSERT INTO batch_insurance_claim (batch_id, insurance_claim_id) VALUES (40, 20), (40, 21), "
            "(41, 20);");
    }
};

TEST_F(InsuranceQueriesTest, claimRowsSumTheirChargesPaymentsAndTransfers)
{
    // Keyed by claim ID, the map makes the checks independent of the order of the rows, since
    // keys() is ascending.
    QMap<qint32, std::shared_ptr<CorvanUsInsuranceClaimTableViewDataResult>> claims;
    for (const auto &c : rows<CorvanUsInsuranceClaimTableViewDataResult>(
             queries().usInsuranceClaimTableViewDataWithPatientID(2)))
        claims.insert(c->insuranceClaim.rowID.value_or(-1), c);
    // Has to hold before the lookups below: operator[] on a missing key would insert a null
    // pointer, which is then dereferenced.
    ASSERT_EQ(claims.keys(), (QList<qint32> {20, 21}));

    const CorvanUsInsuranceClaimTableViewDataResult &claim = *claims[20];
    // 100.00 x 2 + 25.50 x 1 = 225.50, so the charge is multiplied by its days and the patient's
    // tax stays out. Claim 20 is in two batches, which must not double this or the other sums.
    EXPECT_EQ(claim.sumChargesTotalCharge, dec("225.50"));
    // Charge 31 has NULL for both payment and adjustment; it adds nothing and does not turn the
    // sums into NULL.
    EXPECT_EQ(claim.sumChargesAmountPaid, dec("150.00"));
    EXPECT_EQ(claim.sumChargesAdjustment, dec("10.00"));
    EXPECT_EQ(claim.sumChargesTransferred, dec("210.00"));
    EXPECT_EQ(claim.chargesCount, 2);
    EXPECT_EQ(claim.insuranceClaimID, 20);
    EXPECT_EQ(claim.alreadybatched, true);
    EXPECT_EQ(claim.staff.label, QStringLiteral("Dr. Hu"));
    EXPECT_EQ(claim.person.nameLast, QStringLiteral("Lovelace"));
    EXPECT_EQ(claim.location.nameCompany, QStringLiteral("Clinic"));
    EXPECT_EQ(claim.insuranceCompany.nameCompany, QStringLiteral("Acme"));

    // Claim 21 has no charges, doctor, facility or policy, yet it is still listed. Its sums are
    // 0.00 and not null, and its insurer is a record of nulls.
    const CorvanUsInsuranceClaimTableViewDataResult &empty = *claims[21];
    for (const auto &sum : {empty.sumChargesTotalCharge, empty.sumChargesAmountPaid,
                            empty.sumChargesAdjustment, empty.sumChargesTransferred})
        EXPECT_EQ(sum, dec("0.00"));
    EXPECT_EQ(empty.chargesCount, 0);
    EXPECT_EQ(empty.insuranceCompany.rowID, std::nullopt);

    const QDate today = QDate::currentDate();
    // The inserts give the claims no date, and both fall within a range made of today alone. This
    // counts the rows themselves, so a claim repeated for each of its batches would be noticed
    // here, while the map above would merge the copies.
    EXPECT_EQ(rows<CorvanUsInsuranceClaimTableViewDataResult>(
                  queries().usInsuranceClaimTableViewDataWithEndDate(today, today))
                  .size(),
              2);
    // Batch 41 holds claim 20 only, and the filter by batch leaves the claim's own sums as they
    // were.
    const auto inBatch = rows<CorvanUsInsuranceClaimTableViewDataResult>(
        queries().usInsuranceClaimTableViewDataWithBatchID(41));
    ASSERT_EQ(inBatch.size(), 1);
    EXPECT_EQ(inBatch[0]->sumChargesTransferred, dec("210.00"));
}

TEST_F(InsuranceQueriesTest, batchesAddTheirClaimsAndAClaimInTwoBatchesCountsInBoth)
{
    QMap<qint32, std::shared_ptr<CorvanUsInsuranceBatchTableViewDataResult>> batches;
    for (const auto &b :
         rows<CorvanUsInsuranceBatchTableViewDataResult>(queries().usInsuranceBatchTableViewData()))
        batches.insert(b->batch.rowID.value_or(-1), b);
    ASSERT_EQ(batches.keys(), (QList<qint32> {40, 41, 42}));
    // Batch 40 adds claims 20 and 21, 225.50 + 0.00, and 2 + 0 charges; batch 41 has claim 20
    // alone. Both therefore come to the same figures, and the claim without charges neither
    // changes a sum nor makes it null.
    for (const qint32 id : {40, 41}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(batches[id]->sumChargesTotalCharge, dec("225.50"));
        EXPECT_EQ(batches[id]->sumChargesAmountPaid, dec("150.00"));
        EXPECT_EQ(batches[id]->sumChargesTransferred, dec("210.00"));
        EXPECT_EQ(batches[id]->chargesCount, dec("2"));
        EXPECT_EQ(batches[id]->insuranceCompany.nameCompany, QStringLiteral("Acme"));
    }
    // A batch without claims has null sums and a null count, whereas a claim without charges has
    // 0.00 and 0. Code that reads batch rows must handle the null.
    EXPECT_EQ(batches[42]->sumChargesTotalCharge, std::nullopt);
    EXPECT_EQ(batches[42]->chargesCount, std::nullopt);
}

TEST_F(InsuranceQueriesTest, chargeRowsAndTheValuesOfOneClaim)
{
    QMap<qint32, std::shared_ptr<CorvanUsInsuranceClaimChargeRowsResult>> charges;
    for (const auto &c : rows<CorvanUsInsuranceClaimChargeRowsResult>(
             queries().usInsuranceClaimChargeRowsWithInsuranceClaimID(20)))
        charges.insert(c->insuranceClaimCharge.rowID.value_or(-1), c);
    ASSERT_EQ(charges.keys(), (QList<qint32> {30, 31}));
    // The claim's whole transferred sum comes from charge 30, the only one with a patient
    // transaction.
    EXPECT_EQ(charges[30]->totalChargesTransferred, dec("210.00"));
    EXPECT_EQ(charges[31]->totalChargesTransferred, std::nullopt); // while the claim's sum is 0.00 or more
    // The flag describes the claim, not the single charge: charge 31 is marked because claim 20 is
    // in a batch.
    EXPECT_EQ(charges[31]->alreadybatched, true);

    EXPECT_EQ(rows<CorvanTotalInsuranceClaimChargeAmountResult>(
                  queries().totalInsuranceClaimChargeAmountWithInsuranceClaimID(20))
                  .value(0)
                  ->totalCharge,
              dec("225.50"));
    // With no charges there is no row at all, so a caller has to take an empty list as "no total".
    // The claim table gives 0.00 for the same claim.
    EXPECT_TRUE(rows<CorvanTotalInsuranceClaimChargeAmountResult>(
                    queries().totalInsuranceClaimChargeAmountWithInsuranceClaimID(21))
                    .isEmpty());
    // Charge 31 has cob 1 and charge 30 has NULL, which is not counted.
    EXPECT_EQ(rows<CorvanUsInsurancePositiveCOBCountResult>(
                  queries().usInsurancePositiveCOBCountWithInsuranceClaimID(20))
                  .value(0)
                  ->cobCount,
              1);
    // This count, unlike the total above, does return a row for a claim without charges, holding
    // 0.
    EXPECT_EQ(rows<CorvanUsInsurancePositiveCOBCountResult>(
                  queries().usInsurancePositiveCOBCountWithInsuranceClaimID(21))
                  .value(0)
                  ->cobCount,
              0);

    // Each code once, blank ones dropped; a code with a leading space is
    // another code.
    QStringList codes;
    for (const auto &c :
         rows<CorvanDistinctDiagnosisCodesResult>(queries().distinctDiagnosisCodesWithInsuranceClaimID(20)))
        codes << c->diagnosisCode.value_or(QString());
    // The two charges have eight code fields between them. NULL, '' and the two-space code drop
    // out, and the repeats of J45 and R05 collapse, leaving 'J45', ' J45' and 'R05'.
    EXPECT_EQ(codes.size(), 3);
    EXPECT_TRUE(codes.contains(QStringLiteral(" J45")));
    // Only the order of the two plain codes is fixed; where ' J45' stands among them is left open.
    EXPECT_LT(codes.indexOf(QStringLiteral("J45")), codes.indexOf(QStringLiteral("R05")));
}

TEST_F(InsuranceQueriesTest, policiesAndGuarantorsOfAPerson)
{
    // Policy 11 names Ada as guarantor, so the person in the row is the guarantor and the company
    // is the policy's insurer.
    const auto policies = rows<CorvanInsurancePolicyTableViewDataResult>(
        queries().insurancePolicyTableViewDataWithGuarantorID(2));
    ASSERT_EQ(policies.size(), 1);
    EXPECT_EQ(policies[0]->insurancePolicyID, 11);
    EXPECT_EQ(policies[0]->insuranceCompany.nameCompany, QStringLiteral("Acme"));
    EXPECT_EQ(policies[0]->person.nameFirst, QStringLiteral("Ada"));

    // A person without guarantor: one row of nulls; no person: no row.
    const auto guarantor = rows<CorvanPersonResult>(queries().personGuarantorWithPersonID(2));
    // Ada guarantees policy 11 but has no guarantor of her own, and the query asks for the latter.
    // The row still carries a record, so a caller must look at its rowID, not at the number of
    // rows, to learn whether there is a guarantor.
    ASSERT_EQ(guarantor.size(), 1);
    ASSERT_TRUE(guarantor[0]->record());
    EXPECT_EQ(guarantor[0]->record()->rowID, std::nullopt);
    EXPECT_TRUE(rows<CorvanPersonResult>(queries().personGuarantorWithPersonID(999)).isEmpty());
}

} // namespace
