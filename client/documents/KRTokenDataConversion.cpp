/*
 * Turns one stored record and the records it points to into a flat token dictionary for a document
 * merge. Each builder reads only the row ID of the record it is handed, fetches that record again,
 * and passes the fetched copies under caller-chosen labels to a local KRTokenGenerator, whose
 * dictionary is the result. Related IDs come from the fetched copy, so the main record has to be
 * read first. A builder that gives up logs a warning and returns no dictionary, dropping the
 * tokens gathered so far.
 */
#include "documents/KRTokenDataConversion.h"

#include "documents/KRTokenGenerator.h"
#include "documents/MergeEnvironment.h"

#include "records/CorvanAddress.h"
#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanLocation.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPhone.h"
#include "records/CorvanProduct.h"
#include "records/CorvanQuote.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanStaff.h"
#include "results/CorvanAppointmentTimestampResult.h"
#include "support/QDError.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QDebug>

namespace KRTokenDataConversion {

namespace {

// A fetch whose failure reads as "not found".
template<class Record> Record orEmpty(const std::optional<Record> &record)
{
    // The default-constructed record lets a builder still make its generator call for that label.
    // The reason for the empty result is lost here, so a caller that must stop on a failed read
    // passes a QDError to the fetch and tests it afterwards.
    return record ? *record : Record();
}

} // namespace

// Stricter about its main record than the other builders: without the person there is no
// dictionary, whereas they go on with an empty record unless an error was reported.
std::optional<TokenDictionary> stringTokenDictionaryForPerson(
    const CorvanPerson &person, const QString &personLabel, const QString &doctorLabel,
    const QString &referrerLabel, const QString &guarantorLabel, const QString &otherGuarantorLabel,
    const QString &languageCode, const MergeEnvironment &environment, CorvanQueries &queries)
{
    const CorvanQueryAdditions fetches(queries);
    QDError error;
    const std::optional<CorvanPerson> stored = fetches.personRowWithRowID(person.rowID, &error);
    // Tests the result and not the error, so a person who does not exist and one who could not be
    // read end the same way.
    if (!stored) {
        qWarning().noquote() << "The person object could not be found.";
        return std::nullopt;
    }
    KRTokenGenerator generator(environment, &queries);
    generator.addTokensForDateNow(languageCode);
    generator.addTokensForContact(*stored, personLabel, true, languageCode);
    // Stays empty for a person without a doctor, and the doctor label is then filled from this
    // empty record.
    CorvanPerson doctor;
    if (stored->doctorID) {
        const std::optional<CorvanPerson> found = fetches.personRowWithRowID(stored->doctorID, &error);
        // A doctor ID that leads to no record stops the document, unlike the referrer and
        // guarantor IDs below.
        if (!found) {
            qWarning().noquote() << "The doctor object could not be found.";
            return std::nullopt;
        }
        doctor = *found;
    }
    generator.addTokensForContact(doctor, doctorLabel, true, languageCode);
    // No error is passed for the referrer and the two guarantors, so a failed read looks like a
    // missing one and the merge goes on with an empty contact.
    generator.addTokensForContact(orEmpty(fetches.referrerRowWithRowID(stored->referrerID)), referrerLabel,
                                  true, languageCode);
    generator.addTokensForContact(orEmpty(fetches.personRowWithRowID(stored->guarantorID)), guarantorLabel,
                                  true, languageCode);
    generator.addTokensForContact(orEmpty(fetches.personRowWithRowID(stored->otherGuarantorID)),
                                  otherGuarantorLabel, true, languageCode);
    generator.addTokensForDateNow(languageCode);
    return generator.tokenDictionary();
}

// Patient and doctor reads are tolerant here, while an error on the transaction or the product
// ends the build. The two contact flags let the caller choose what the other builders fix at true.
std::optional<TokenDictionary> stringTokenDictionaryForTransaction(
    const CorvanPatientTransaction &transaction, const QString &transactionLabel, const QString &patientLabel,
    bool showPatientContactInfo, const QString &doctorLabel, bool showDoctorContactInfo,
    const QString &productLabel, const QString &languageCode, const MergeEnvironment &environment,
    CorvanQueries &queries)
{
    const CorvanQueryAdditions fetches(queries);
    QDError error;
    const CorvanPatientTransaction stored =
        orEmpty(fetches.patientTransactionWithRowID(transaction.rowID, &error));
    // Only a reported error stops here; an absent row without one continues as an empty
    // transaction. Returning at once also means the error is still null when the product fetch
    // reuses it.
    if (!error.isNull()) {
        qWarning().noquote() << brokenConnection;
        return std::nullopt;
    }
    KRTokenGenerator generator(environment, &queries);
    generator.addTokensForPatientTransaction(stored, transactionLabel, languageCode);
    generator.addTokensForContact(orEmpty(fetches.personRowWithRowID(stored.patientID)), patientLabel,
                                  showPatientContactInfo, languageCode);
    generator.addTokensForContact(orEmpty(fetches.personRowWithRowID(stored.doctorID)), doctorLabel,
                                  showDoctorContactInfo, languageCode);
    const CorvanProduct product = orEmpty(fetches.productWithRowID(stored.productID, &error));
    if (!error.isNull()) {
        qWarning().noquote() << brokenConnection;
        return std::nullopt;
    }
    generator.addTokensForProduct(product, productLabel, languageCode);
    generator.addTokensForDateNow(languageCode);
    return generator.tokenDictionary();
}

// An error on the quote or its appointment gives no dictionary; the two contacts may be missing.
std::optional<TokenDictionary>
stringTokenDictionaryForQuote(const CorvanQuote &quote, const QString &quoteLabel,
                              const QString &patientLabel, const QString &doctorLabel,
                              const QString &appointmentLabel, const QString &languageCode,
                              const MergeEnvironment &environment, CorvanQueries &queries)
{
    const CorvanQueryAdditions fetches(queries);
    KRTokenGenerator generator(environment, &queries);
    generator.addTokensForDateNow(languageCode);
    QDError error;
    const CorvanQuote stored = orEmpty(fetches.quoteWithRowID(quote.rowID, &error));
    if (!error.isNull()) {
        qWarning().noquote() << brokenConnection;
        return std::nullopt;
    }
    generator.addTokensForQuote(stored, quoteLabel, languageCode);
    generator.addTokensForContact(orEmpty(fetches.personRowWithRowID(stored.patientID)), patientLabel, true,
                                  languageCode);
    // The doctor label is filled from the quote's staff ID, looked up as a person.
    generator.addTokensForContact(orEmpty(fetches.personRowWithRowID(stored.staffID)), doctorLabel, true,
                                  languageCode);
    const std::optional<CorvanAppointmentTimestampResult> appointment =
        fetches.appointmentTimestampResultWithRowID(stored.appointmentID, &error);
    if (!error.isNull()) {
        qWarning().noquote() << brokenConnection;
        return std::nullopt;
    }
    // The generator takes a pointer here, so a missing appointment is passed as null and not as an
    // empty record. The pointer refers to the local optional, which outlives the call.
    generator.addTokensForAppointmentTimestampResult(appointment ? &*appointment : nullptr, appointmentLabel,
                                                     languageCode);
    generator.addTokensForDateNow(languageCode);
    return generator.tokenDictionary();
}

// Combines the claim with the patient's own links: doctor, policies and facility come from the
// claim, referrer and guarantors from the patient. The claim and patient must therefore be read
// before the rest.
std::optional<TokenDictionary> stringTokenDictionaryCMS1500Claim(
    const CorvanInsuranceClaim &claim, bool icd10Format, const QString &claimLabel,
    const QString &patientLabel, const QString &doctorLabel, const QString &referrerLabel,
    const QString &guarantorLabel, const QString &otherGuarantorLabel, const QString &facilityLabel,
    const QString &languageCode, const MergeEnvironment &environment, CorvanQueries &queries)
{
    const CorvanQueryAdditions fetches(queries);
    KRTokenGenerator generator(environment, &queries);
    generator.addTokensForDateNow(languageCode);
    QDError error;
    const CorvanInsuranceClaim stored = orEmpty(fetches.insuranceClaimWithRowID(claim.rowID, &error));
    if (!error.isNull()) {
        qWarning().noquote() << brokenConnection;
        return std::nullopt;
    }
    // The generator can fail too, and its false is handled like a failed fetch.
    if (!generator.addTokensForCMS1500InsuranceClaim(stored, claimLabel, icd10Format, languageCode)) {
        qWarning().noquote() << brokenConnection;
        return std::nullopt;
    }
    const CorvanPerson patient = orEmpty(fetches.personRowWithRowID(stored.patientID));
    generator.addTokensForContact(patient, patientLabel, true, languageCode);
    const CorvanPerson doctor = orEmpty(fetches.personRowWithRowID(stored.doctorID));
    generator.addTokensForContact(doctor, doctorLabel, true, languageCode);

    // The work address and phone, without falling back to another type.
    const auto addWorkDetails = [&](const CorvanContact &contact, const QString &label) {
        // Shares the builder's error and stops at the first failure. A label "doctor" gives
        // "doctor_address" and "doctor_phone". A contact without such an address or phone passes
        // null to the generator, which is not a failure.
        const auto address = fetches.addressOfType(1, contact, false, &error);
        if (!error.isNull())
            return false;
        generator.addTokensForAddress(address.get(), label + QStringLiteral("_address"), languageCode);
        const auto phone = fetches.phoneOfType(1, contact, false, &error);
        if (!error.isNull())
            return false;
        generator.addTokensForPhone(phone.get(), label + QStringLiteral("_phone"), languageCode);
        return true;
    };
    if (!addWorkDetails(doctor, doctorLabel)) {
        qWarning().noquote() << brokenConnection;
        return std::nullopt;
    }
    // Looked up in the environment by the claim's doctor ID, without a query, so there is no error
    // to test; an unknown ID gives empty staff.
    const CorvanStaff *staff = environment.staffWithRowID(stored.doctorID);
    generator.addTokensForStaff(staff ? *staff : CorvanStaff(), doctorLabel + QStringLiteral("_staff"),
                                languageCode);

    const CorvanReferrer referrer = orEmpty(fetches.referrerRowWithRowID(patient.referrerID));
    generator.addTokensForContact(referrer, referrerLabel, true, languageCode);
    if (!addWorkDetails(referrer, referrerLabel)) {
        qWarning().noquote() << brokenConnection;
        return std::nullopt;
    }

    // The policy is read before its company because it holds the company ID. A label "guarantor"
    // also yields "guarantor_policy" and "guarantor_policy_company". Only an error on the policy
    // fails the step; a missing guarantor or company becomes an empty contact.
    const auto addGuarantor = [&](std::optional<qint32> guarantorID, std::optional<qint32> policyID,
                                  const QString &label) {
        generator.addTokensForContact(orEmpty(fetches.personRowWithRowID(guarantorID)), label, true,
                                      languageCode);
        const CorvanInsurancePolicy policy = orEmpty(fetches.insurancePolicyWithRowID(policyID, &error));
        if (!error.isNull())
            return false;
        generator.addTokensForInsurancePolicy(policy, label + QStringLiteral("_policy"), languageCode);
        generator.addTokensForContact(orEmpty(fetches.insuranceCompanyRowWithRowID(policy.companyID)),
                                      label + QStringLiteral("_policy_company"), true, languageCode);
        return true;
    };
    // Each guarantor from the patient is paired with the matching policy from the claim. The
    // second pair is not fetched once the first has failed.
    if (!addGuarantor(patient.guarantorID, stored.guarantorPolicyID, guarantorLabel)
        || !addGuarantor(patient.otherGuarantorID, stored.otherGuarantorPolicyID, otherGuarantorLabel)) {
        qWarning().noquote() << brokenConnection;
        return std::nullopt;
    }
    const CorvanLocation *facility = environment.locationWithRowID(stored.facilityID);
    generator.addTokensForContact(facility ? *facility : CorvanLocation(), facilityLabel, true, languageCode);
    generator.addTokensForDateNow(languageCode);
    return generator.tokenDictionary();
}

} // namespace KRTokenDataConversion
