#pragma once

#include "insurance/HIPAA.h"

#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanInsuranceClaimCharge.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanInsuranceCompanyAddress.h"
#include "records/CorvanInsuranceCompanyStaff.h"
#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanLocation.h"
#include "records/CorvanLocationAddress.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPersonAddress.h"
#include "records/CorvanPersonEmail.h"
#include "records/CorvanPersonPhone.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanStaff.h"

#include <QDateTime>
#include <QList>

class CorvanQueries;

// One record as a fetch left it: none when there is no such row (or nothing
// to look up), `failed` when the query itself failed.
template<class T> struct Fetched
{
    std::optional<T> value;
    bool failed = false;

    const T *operator->() const { return &*value; }
    explicit operator bool() const { return value.has_value(); }
};

// A person with the contact rows a claim reads of them. Detail lists are in
// row ID order, so "the first" is the one entered first.
struct ClaimPerson
{
    Fetched<CorvanPerson> person;
    Fetched<QList<CorvanPersonAddress>> addresses;
    Fetched<QList<CorvanPersonPhone>> phones;
    Fetched<QList<CorvanPersonEmail>> emails;
};

// Everything one claim's transaction set is written from, read at one
// moment. Fetching and writing are apart, so that a batch is read once and
// its text then built without touching the database.
struct ClaimRecords
{
    std::optional<qint32> claimID;
    Fetched<CorvanInsuranceClaim> claim;
    // The claim's charges by row ID: the order of the service lines.
    Fetched<QList<CorvanInsuranceClaimCharge>> charges;
    ClaimPerson submitter;
    // The submitter's identifier row with the receiver: its ETIN is what
    // the receiver knows the sender by.
    Fetched<CorvanInsuranceCompanyStaff> submitterStaff;
    Fetched<CorvanInsuranceCompany> receiver;
    ClaimPerson doctor;
    Fetched<CorvanStaff> doctorStaff;
    Fetched<CorvanInsurancePolicy> policy;
    Fetched<CorvanInsuranceCompany> payer;
    Fetched<QList<CorvanInsuranceCompanyAddress>> payerAddresses;
    // The doctor's identifier row with the claim's payer.
    Fetched<CorvanInsuranceCompanyStaff> payerStaff;
    ClaimPerson subscriber;
    ClaimPerson patient;
    Fetched<CorvanReferrer> referrer;
    Fetched<CorvanLocation> facility;
    Fetched<QList<CorvanLocationAddress>> facilityAddresses;
    ClaimPerson otherSubscriber;
    Fetched<CorvanInsurancePolicy> otherPolicy;
    Fetched<CorvanInsuranceCompany> otherPayer;
};

// What a transaction set is numbered and addressed with.
struct ClaimSetParameters
{
    // ST02 and SE02.
    quint64 controlSequence = 1;
    // BHT02 "00" for an original, "18" for a reissue.
    bool originalTransmission = true;
    // NM109 of the submitter and of the receiver.
    X12Value senderIdentifier;
    X12Value receiverIdentifier;
    // The number of the set's first HL segment.
    quint64 sequenceNumber = 1;
    // The claim frequency code of CLM05.
    quint64 claimFrequency = 1;
    // BHT04 and BHT05.
    QDateTime date;
};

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

    // The set, or none when a required loop failed.
    static X12Value HIPAAStringForClaim(const ClaimRecords &records, const ClaimSetParameters &parameters);

    // The claim's distinct diagnosis codes as written (trimmed, upper case,
    // without "."), in the order they first appear over its charges by row
    // ID and the four code columns: the first is the principal diagnosis.
    static QList<QString> diagnosisArrayForCharges(const QList<CorvanInsuranceClaimCharge> &charges);

    // At most this many service lines go into one claim.
    static constexpr int MaximumServiceLines = 50;
};
