/*
 * Fills in the CMS-1500 form for one claim: the general claim keys, up to six charge lines with
 * their diagnosis codes, the totals and the check boxes. The fetched charges are sorted and cut to
 * the lines that fit, and their codes are gathered into one list whose positions become the
 * pointers printed on each line. That list has to be final before a pointer is worked out, and
 * lines are dropped before the totals are added up. Unused places on the form are written as empty
 * text.
 */
#include "documents/KRTokenGenerator.h"
#include "documents/MergeEnvironment.h"

#include "money/MoneyCalculator.h"
#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanInsuranceClaimCharge.h"
#include "support/QDError.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <algorithm>
#include <limits>

namespace {

// Ascending primary code (as text, charges without one first); charges with
// equal codes in claim row, then row ID order, so that two printings of a
// claim put its lines in the same places.
bool printsBefore(const CorvanInsuranceClaimCharge &a, const CorvanInsuranceClaimCharge &b)
{
    // std::sort needs a consistent order, so a missing code is settled first; the text comparison
    // below then only sees two codes that are both present.
    if (a.diagnosisCode1.has_value() != b.diagnosisCode1.has_value())
        return !a.diagnosisCode1.has_value();
    if (a.diagnosisCode1 && *a.diagnosisCode1 != *b.diagnosisCode1)
        return *a.diagnosisCode1 < *b.diagnosisCode1;
    // A missing claim row or row ID counts as the largest number and so sorts behind the charges
    // that have one.
    constexpr qint32 last = std::numeric_limits<qint32>::max();
    if (a.claimRow.value_or(last) != b.claimRow.value_or(last))
        return a.claimRow.value_or(last) < b.claimRow.value_or(last);
    return a.rowID.value_or(last) < b.rowID.value_or(last);
}

} // namespace

bool KRTokenGenerator::addTokensForCMS1500InsuranceClaim(const CorvanInsuranceClaim &claim,
                                                         const QString &prefix, bool icd10Format,
                                                         const QString &languageCode)
{
    // This call pushes and pops the prefix itself, so it has to come before the push below; inside
    // it, the prefix would appear twice in the keys.
    addTokensForInsuranceClaim(claim, prefix, languageCode);
    pushKey(prefix);
    // The prefix is pushed by hand here, so each early return after the push must go through this
    // to leave the stack as it was found.
    const auto fail = [&] {
        popKey(prefix);
        return false;
    };
    addTokensForString(QStringLiteral("%1").arg(icd10Format ? 0 : 9), QStringLiteral("cmsICDType"));
    addTokensForString(QStringLiteral("431"), QStringLiteral("cmsClaimQualifier"));

    QList<CorvanInsuranceClaimCharge> charges;
    // A claim without a row ID has no charges to look up; the form is then filled with empty lines
    // and needs no queries.
    if (claim.rowID) {
        if (!m_queries)
            return fail();
        QDError error;
        const auto fetched = CorvanQueryAdditions(*m_queries)
                                 .corvanInsuranceClaimChargesWithInsuranceClaimRowID(claim.rowID, &error);
        if (!fetched)
            return fail();
        charges = *fetched;
    }
    std::sort(charges.begin(), charges.end(), printsBefore);

    // ICD-10 forms have room for 12 codes, ICD-9 forms for 4.
    const int limit = icd10Format ? 12 : 4;
    QList<CorvanInsuranceClaimCharge> lines;
    for (const CorvanInsuranceClaimCharge &charge : charges) {
        if (lines.size() == 6)
            break;
        // Charges without a primary code sort first but are skipped here, so they take up none of
        // the six places.
        if (charge.diagnosisCode1)
            lines.append(charge);
    }
    QStringList codes;
    // The lambda lets one return leave both loops once the list is full. Codes are taken line by
    // line and only once each, so their order follows the printed lines.
    [&] {
        for (const CorvanInsuranceClaimCharge &line : lines) {
            for (const auto *code :
                 {&line.diagnosisCode1, &line.diagnosisCode2, &line.diagnosisCode3, &line.diagnosisCode4}) {
                if (codes.size() >= limit)
                    return;
                if (*code && !codes.contains(**code))
                    codes.append(**code);
            }
        }
    }();
    // A line whose primary code found no room could not point to it. With a limit of 4 and six
    // lines of one different code each, the last two lines go, and their charges are not in the
    // total.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const CorvanInsuranceClaimCharge &line) {
                                   return !codes.contains(*line.diagnosisCode1);
                               }),
                lines.end());
    // The pointers search the unpadded list, so padding is done on a copy.
    QStringList paddedCodes = codes;
    while (paddedCodes.size() < limit)
        paddedCodes.append(QString());
    while (lines.size() < 6)
        lines.append(CorvanInsuranceClaimCharge());

    for (int i = 0; i < limit; ++i)
        addTokensForString(paddedCodes.at(i), QStringLiteral("diagnosisCode%1").arg(i));

    const MoneyCalculator &calculator = MoneyCalculator::sharedMoneyCalculator();
    Decimal totalCharge(0);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const CorvanInsuranceClaimCharge &line = lines.at(n);
        const QString c = QStringLiteral("claimCharge%1").arg(n);
        addTokensForInsuranceClaimCharge(line, c, languageCode);
        QString pointer, letters;
        if (line.diagnosisCode1) {
            // Positions count from 0 and pointers from 1, so the first code is pointer 1, letter
            // "A". The code is always found, since lines without a listed primary code were
            // removed.
            const int number = int(codes.indexOf(*line.diagnosisCode1)) + 1;
            pointer = QString::number(number);
            letters = m_diagnosisPointerLetters.value(number);
            for (const auto *code : {&line.diagnosisCode2, &line.diagnosisCode3, &line.diagnosisCode4}) {
                // A secondary code that did not fit in the list gets no letter. A line pointing to
                // codes 1 and 3 prints "AC".
                if (*code && codes.contains(**code))
                    letters += m_diagnosisPointerLetters.value(int(codes.indexOf(**code)) + 1);
            }
        }
        addTokensForString(pointer, c + QStringLiteral("_diagnosisPointer"));
        addTokensForString(letters, c + QStringLiteral("_diagnosisPointerICD10"));
        const auto yes = [](const std::optional<qint32> &flag) {
            return flag.value_or(0) != 0 ? QStringLiteral("Y") : QString();
        };
        addTokensForString(yes(line.familyPlan), c + QStringLiteral("_familyPlan_YES"));
        addTokensForString(yes(line.emg), c + QStringLiteral("_emg_YES"));
        addTokensForString(yes(line.cob), c + QStringLiteral("_cob_YES"));
        addTokensForString(QString(), c + QStringLiteral("_idQualifier"));
        std::optional<QString> providerID;
        if (line.insuranceClaimID) {
            QDError error;
            const auto lineClaim =
                CorvanQueryAdditions(*m_queries).insuranceClaimWithRowID(line.insuranceClaimID, &error);
            // A failed fetch ends the form, while a claim or doctor that is not found only leaves
            // the provider ID empty.
            if (!error.isNull())
                return fail();
            if (lineClaim) {
                if (const CorvanStaff *doctor = m_environment.staffWithRowID(lineClaim->doctorID))
                    providerID = doctor->npi;
            }
        }
        addTokensForString(providerID, c + QStringLiteral("_providerID"));
        if (const auto lineTotal = calculator.totalAmountValueFromUnitChargeAfterTotalRebate(
                line.charge, line.daysUnits.value_or(0), std::nullopt))
            totalCharge += *lineTotal;
    }
    // Amounts are summed from the lines on this form, after the cut above, and the amount paid is
    // then taken off: 300 charged with 120 paid leaves 180.
    addTokensForNumber(totalCharge, QStringLiteral("totalChargeCalculated"), languageCode);
    addTokensForNumber(totalCharge - claim.amountPaid.value_or(Decimal(0)),
                       QStringLiteral("totalBalanceDueCalculated"), languageCode);

    // At most one box of a group is ticked. A missing field counts as 0, which ticks nothing
    // unless a box asks for 0.
    const auto boxes = [&](const std::optional<qint32> &field,
                           std::initializer_list<std::pair<const char *, int>> keys) {
        const qint64 value = field.value_or(0);
        for (const auto &[key, wanted] : keys)
            addTokensForCheckboxValue(value == wanted, QLatin1String(key));
    };
    boxes(claim.guarantorPolicyType, {{"policyType_medicareCheckbox", 1},
                                      {"policyType_medicaidCheckbox", 2},
                                      {"policyType_champusCheckbox", 3},
                                      {"policyType_champvaCheckbox", 4},
                                      {"policyType_groupHealthCheckbox", 5},
                                      {"policyType_fecaCheckbox", 6},
                                      {"policyType_otherCheckbox", 10}});
    boxes(claim.relationToGuarantor, {{"guarantorRelation_selfCheckbox", 1},
                                      {"guarantorRelation_spouseCheckbox", 2},
                                      {"guarantorRelation_childCheckbox", 3},
                                      {"guarantorRelation_otherCheckbox", 4}});
    boxes(claim.employmentAccident,
          {{"employmentAccident_NOCheckbox", 1}, {"employmentAccident_YESCheckbox", 2}});
    boxes(claim.autoAccident, {{"autoAccident_NOCheckbox", 1}, {"autoAccident_YESCheckbox", 2}});
    boxes(claim.otherAccident, {{"otherAccident_NOCheckbox", 1}, {"otherAccident_YESCheckbox", 2}});
    // This is the one group with a box for 0, so a claim without an answer is printed as NO.
    boxes(claim.otherPlan, {{"otherPlan_YESCheckbox", 1}, {"otherPlan_NOCheckbox", 0}});
    boxes(claim.outsideLab, {{"outsideLab_NOCheckbox", 1}, {"outsideLab_YESCheckbox", 2}});
    boxes(claim.providerFederalTaxType, {{"taxType_SSNCheckbox", 1}, {"taxType_EINCheckbox", 2}});
    boxes(claim.acceptAssignment, {{"acceptAssignment_NOCheckbox", 1}, {"acceptAssignment_YESCheckbox", 2}});
    popKey(prefix);
    return true;
}
