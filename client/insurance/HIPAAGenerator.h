#pragma once

#include "insurance/ClaimRecords.h"
#include "insurance/ClaimSetParameters.h"
#include "insurance/Fetched.h"
#include "insurance/HIPAA.h"

#include <QDateTime>
#include <QList>

class CorvanQueries;

// Turns one stored US insurance claim into one 837 professional transaction
// set, from ST to SE. Each loop returns its segments or, after adding the
// reason to the message collector, none; a required loop that fails ends
// the set (with the claim's line), an optional one is left out.
class HIPAAGenerator
{
public:
    // The records of a claim; sender is the submitting staff member (whose
    // person row shares the row ID), the claim's doctor when none is given;
    // receiver the insurance company the file goes to.
    static ClaimRecords fetchClaimRecords(CorvanQueries &queries, std::optional<qint32> claimID,
                                          std::optional<qint32> sender, std::optional<qint32> receiver);
    static Fetched<CorvanInsuranceCompany> fetchInsuranceCompany(CorvanQueries &queries,
                                                                 std::optional<qint32> rowID);
    // The identifier row of a staff member with an insurance company.
    static Fetched<CorvanInsuranceCompanyStaff> fetchInsuranceCompanyStaff(CorvanQueries &queries,
                                                                           std::optional<qint32> company,
                                                                           std::optional<qint32> staff);

    // The set, or none when a required loop failed or a value that is there
    // was refused. A set made with values changed to fit (a street cut to
    // its elements) gives the lines that say so in `notices`.
    static X12Value HIPAAStringForClaim(const ClaimRecords &records, const ClaimSetParameters &parameters,
                                        QStringList *notices = nullptr);

    // The claim's distinct diagnosis codes as written (trimmed, upper case,
    // without "."), in the order they first appear over its charges by row
    // ID and the four code columns: the first is the principal diagnosis.
    static QList<QString> diagnosisArrayForCharges(const QList<CorvanInsuranceClaimCharge> &charges);

    // At most this many service lines go into one claim.
    static constexpr int MaximumServiceLines = 50;
};
