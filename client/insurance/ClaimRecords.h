#pragma once

#include "insurance/Fetched.h"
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

#include <QList>

#include <optional>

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
