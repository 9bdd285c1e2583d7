/*
 * Builds the text of one X12 837 transaction set, from ST to SE, for one insurance claim.
 * fetchClaimRecords runs the queries and gathers the rows in a ClaimRecords, keeping a failed
 * query apart from a row that is not there. HIPAAStringForClaim hands those records to a
 * ClaimSetWriter, whose set() calls the loop methods in the order their segments stand in the text
 * and gives up at the first required loop without a result. The loops share m_outcome, so a value
 * refused deep in a helper fails the claim even if its loop returned text. Both halves rely on the
 * charges being sorted once, at fetching.
 */
#include "insurance/HIPAAGenerator.h"

#include "insurance/ClaimValues.h"

#include "access/CorvanInsuranceClaimChargeResult.h"
#include "access/CorvanInsuranceClaimResult.h"
#include "access/CorvanInsuranceCompanyResult.h"
#include "access/CorvanInsuranceCompanyStaffResult.h"
#include "access/CorvanInsurancePolicyResult.h"
#include "access/CorvanLocationResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanReferrerResult.h"
#include "access/CorvanStaffResult.h"
#include "database/QDTypedQuery.h"
#include "money/MoneyCalculator.h"
#include "results/CorvanContactAddressViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactAddressViewDataWithLocationIDResult.h"
#include "results/CorvanContactAddressViewDataWithPersonIDResult.h"
#include "results/CorvanContactEmailViewDataWithPersonIDResult.h"
#include "results/CorvanContactPhoneViewDataWithPersonIDResult.h"
#include "ui/MessageCollector.h"
#include "uistrings/KRDataToString.h"

#include <algorithm>
#include <limits>

namespace {

// --- Fetching ---------------------------------------------------------------

template<class Result> Fetched<typename Result::Record> fetchOne(const QDTypedQuery<Result> &query)
{
    // The error's text is not used: a null result is what marks the query as failed, and the loops
    // turn that mark into their "absent database connection" lines.
    QDError error;
    const auto rows = query.execute(&error);
    if (!rows)
        return {std::nullopt, true};
    // No row, or a first row that holds no record, is an ordinary answer and not a failure: the
    // result is empty with failed unset. The writer treats the two differently, so they must not
    // be merged here.
    if (rows->isEmpty() || !rows->first()->record())
        return {};
    // Further rows are ignored; the queries passed in are expected to name one row.
    return {*rows->first()->record(), false};
}

// One function serves every table that has a query by row ID: the caller passes the pointer to the
// CorvanQueries member, and Result, and with it the record type, is deduced from that member's
// return type.
template<class Result>
Fetched<typename Result::Record>
fetchRow(const std::optional<qint32> &rowID,
         QDTypedQuery<Result> (CorvanQueries::*member)(const std::optional<qint32> &, bool),
         CorvanQueries &queries)
{
    // Without an ID nothing is asked and nothing has failed. A claim that names no referrer gets
    // an empty r.referrer this way, not a failed one.
    if (!rowID)
        return {};
    return fetchOne((queries.*member)(rowID, false));
}

// The sort key of a detail row. A record without a row ID gets the largest qint32, 2147483647, and
// so goes behind the numbered ones instead of in front of them, where an empty optional would
// sort.
template<class Record> qint32 rowOrder(const Record &record)
{
    return record.rowID.value_or(std::numeric_limits<qint32>::max());
}

// The detail rows of one owner, in the order they were entered.
template<class Result, class Record>
Fetched<QList<Record>> fetchDetails(const QDTypedQuery<Result> &query, Record Result::*member)
{
    // An owner without detail rows gives an empty list that is there, while a failed query gives
    // no list and sets failed. Callers test failed before they take an address or a number, since
    // otherwise a lost connection would look like a person without an address.
    QDError error;
    const auto rows = query.execute(&error);
    if (!rows)
        return {std::nullopt, true};
    QList<Record> out;
    out.reserve(rows->size());
    // Each result row carries the wanted record as one of its members; the member pointer picks
    // it, so the same code serves persons, companies and locations.
    for (const auto &row : *rows)
        out.append((*row).*member);
    // The sort makes the order independent of the query, so that the same rows give the same text
    // each time. Being stable, it keeps rows without an ID in the order they came: IDs 7, none, 3
    // become 3, 7, none.
    std::stable_sort(out.begin(), out.end(),
                     [](const Record &a, const Record &b) { return rowOrder(a) < rowOrder(b); });
    return {out, false};
}

// Gathers a person with addresses and, on request, phones and emails. Each part keeps its own
// failed flag, so a loop can fail on the part it needs and ignore the others. Without an ID the
// result is empty and no query runs.
ClaimPerson fetchPerson(CorvanQueries &queries, const std::optional<qint32> &rowID, bool withContacts)
{
    ClaimPerson out;
    if (!rowID)
        return out;
    out.person = fetchRow(rowID, &CorvanQueries::typedPersonWithRowID, queries);
    using Address = CorvanContactAddressViewDataWithPersonIDResult;
    out.addresses =
        fetchDetails(queries.typedContactAddressViewDataWithPersonID(rowID), &Address::personAddress);
    // Contacts are read for the submitter and the billing doctor, the two persons for whom a PER
    // segment is written. For the patient and the subscribers phones and emails stay unqueried, so
    // a loop that starts to use them must also change the call in fetchClaimRecords.
    if (withContacts) {
        using Phone = CorvanContactPhoneViewDataWithPersonIDResult;
        using Email = CorvanContactEmailViewDataWithPersonIDResult;
        out.phones = fetchDetails(queries.typedContactPhoneViewDataWithPersonID(rowID), &Phone::personPhone);
        out.emails = fetchDetails(queries.typedContactEmailViewDataWithPersonID(rowID), &Email::personEmail);
    }
    return out;
}

// --- Writing ----------------------------------------------------------------

using namespace ClaimValues;

// The claim's accident and assignment answers count as yes at the value 2. An empty optional never
// equals a number, so an unanswered question reads as no, just like any other value.
bool isYes(const std::optional<qint32> &answer)
{
    return answer == 2;
}

// The building of one set.
class ClaimSetWriter
{
public:
    // The writer keeps references, not copies: the records and the parameters must outlive it.
    // HIPAAStringForClaim makes a writer for a single call, which satisfies this.
    ClaimSetWriter(const ClaimRecords &records, const ClaimSetParameters &parameters)
        : r(records)
        , p(parameters)
    { }

    X12Value set();
    const QStringList &notices() const { return m_outcome.notices; }

private:
    // A value that is there but cannot be written: the claim fails after
    // the line, even where the loop is optional.
    X12Value refuse(const QString &line)
    {
        // This flag is the difference from a plain fail(), which cannot reach m_outcome. After
        // fail() an optional loop is left out and the claim goes on; after refuse() set() gives
        // the claim up. In a required loop both end the same way.
        m_outcome.refused = true;
        return fail(line);
    }
    X12Value header();
    X12Value loop1000A();
    X12Value loop1000B();
    X12Value loop2000A();
    X12Value loop2010AA();
    X12Value perPayerReference(const QString &loopName);
    X12Value loop2000B();
    X12Value loop2010BA();
    X12Value loop2010BB();
    // The SBR of a subscriber: the policy's number and name, the filing
    // indicator of its type.
    X12Value subscriberSegment(const QString &responsibility, const X12Value &relationship,
                               const Fetched<CorvanInsurancePolicy> &policy, std::optional<qint32> policyID,
                               const X12Value &insuranceType, std::optional<qint32> policyType);
    // A subscriber's NM1 with the member number of the policy, then the
    // address.
    X12Value subscriberName(const CorvanPerson &subscriber, const Fetched<CorvanInsurancePolicy> &policy,
                            const CorvanPersonAddress *address, const char *loop);
    X12Value loop2000C();
    X12Value loop2010CA();
    X12Value loop2300();
    X12Value loop2310A();
    X12Value loop2310B();
    X12Value loop2310D();
    X12Value loop2320();
    X12Value loop2330A();
    X12Value loop2330B();
    X12Value loop2400();
    X12Value serviceLine(const CorvanInsuranceClaimCharge &charge, quint64 index,
                         const QList<QString> &diagnoses);

    // The doctor's identifiers: the NPI when there is one, else the tax
    // number of the claim's tax type.
    struct ProviderIdentifiers
    {
        X12Value npi, ein, ssn;
        std::optional<qint32> taxType;
        X12Value qualifier, identifier;
    };
    // Reads all three numbers whichever one is chosen, because the callers need the others too:
    // loop2010AA repeats the tax number in a REF, and loop2310B prefers it to the NPI. The
    // doctor's person and staff rows are dereferenced unchecked, so a caller must have tested both
    // before.
    ProviderIdentifiers providerIdentifiers(Fields &fields) const
    {
        const CorvanPerson &doctor = *r.doctor.person.value;
        ProviderIdentifiers ids;
        ids.npi = fields.text(r.doctorStaff->npi, FieldName {"NPI", "staff member", r.doctorStaff->rowID});
        ids.ein = fields.text(doctor.eiNumber, FieldName {"EI number", "person", doctor.rowID});
        ids.ssn = fields.text(doctor.socialInsuranceNumber,
                              FieldName {"social security number", "person", doctor.rowID});
        ids.taxType = claim().providerFederalTaxType;
        // With an NPI the tax type does not matter here. Without one, the number must fit the
        // type: type 2 with an EIN gives "24", but type 2 with just a social security number gives
        // neither qualifier nor identifier, and loop2010AA then fails for want of an identifier.
        if (ids.npi) {
            ids.qualifier = QStringLiteral("XX");
            ids.identifier = ids.npi;
        } else if (ids.taxType == 2 && ids.ein) {
            ids.qualifier = QStringLiteral("24");
            ids.identifier = ids.ein;
        } else if (ids.taxType == 1 && ids.ssn) {
            ids.qualifier = QStringLiteral("34");
            ids.identifier = ids.ssn;
        }
        return ids;
    }

    // Must not be called when the claim row is absent, as it dereferences the value unchecked.
    // set() ensures this: the loops before its doctorID test do not call it, and an absent claim
    // does not get past that test.
    const CorvanInsuranceClaim &claim() const { return *r.claim.value; }
    // Both IDs must be there and equal. If one is missing, the patient counts as a separate person
    // and set() goes on to ask for the patient's own level.
    bool patientIsSubscriber() const
    {
        return claim().patientID && claim().guarantorID && *claim().patientID == *claim().guarantorID;
    }
    // The patient's release and assignment answers: CLM08, CLM09, CLM10.
    // Without a signature on file CLM09 is "N" rather than empty: the
    // release code is a required element, and a payer's validator refuses
    // the claim without it.
    struct Signature
    {
        QString benefitsAssignment, releaseOfInformation;
        X12Value source;
    };
    // The same answers go into the CLM and, for another payer, into the OI segment, so both come
    // from here and cannot disagree. A signature source is given only together with the two "Y"
    // answers; a patient who was not found counts as having no signature.
    Signature signature() const
    {
        if (r.patient.person && r.patient.person->signatureOnFile)
            return {QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("B")};
        return {QStringLiteral("N"), QStringLiteral("N"), std::nullopt};
    }
    // The one place where a line's amount is worked out. loop2300 sums these amounts for the claim
    // and serviceLine writes each of them, so a change made here keeps the total and its lines in
    // step. A missing charge counts as zero and negative units as zero: -2 units are calculated as
    // 0.
    std::optional<Decimal> lineCharge(const CorvanInsuranceClaimCharge &charge) const
    {
        return MoneyCalculator::sharedMoneyCalculator().totalAmountValueFromUnitChargeAfterUnitChargeRebate(
            charge.charge.value_or(Decimal()), std::max(charge.daysUnits.value_or(0), 0), std::nullopt);
    }

    // The length of a reference's identification (REF02).
    static constexpr qsizetype ReferenceLength = 30;

    // Held by reference for the writer's lifetime; the loops read the records and do not change
    // them.
    const ClaimRecords &r;
    const ClaimSetParameters &p;
    // Collects refusals and notices over the whole set and is never reset. A writer is therefore
    // good for one set(): a second call would start with the refusal left by the first.
    SetOutcome m_outcome;
};

// Assembles the set in a local text that is returned only together with its trailer. Each failure
// returns none, so a caller never sees a half-written set.
X12Value ClaimSetWriter::set()
{
    // The one exit without a line in the report, as there is no claim number to name. Everything
    // below, header() and the loops included, dereferences claimID on the strength of this test.
    if (!r.claimID)
        return std::nullopt;
    // Covers the failed query alone. A claim row that is not there passes, and ends further down
    // at the test for a doctor.
    if (r.claim.failed)
        return fail(
            QStringLiteral("HIPAA Loop HIPAAStringForClaim String could not be generated because of an "
                           "absent database connection"));
    const QString claimText = QString::number(*r.claimID);
    // The messages mark the place of the claim number with "%@", which QString::arg does not know,
    // so it is filled in by replace(): claim 512 turns "for claim %@" into "for claim 512".
    const auto claimLine = [&](const char *format) {
        HIPAABase::report(QString::fromLatin1(format).replace(QStringLiteral("%@"), claimText));
    };
    // A claim that is not there has no doctor.
    static const CorvanInsuranceClaim noClaim;
    // An empty claim stands in when there is no row, so that c can be read without a test. It is
    // static and const so that both branches are lvalues of one type and the reference binds to an
    // existing object rather than to a copy.
    const CorvanInsuranceClaim &c = r.claim ? claim() : noClaim;

    QString text;
    // A loop with a refused value fails the claim even when it wrote
    // something without that value.
    const auto required = [&](const X12Value &loop, const char *message) {
        if (!loop || m_outcome.refused) {
            claimLine(message);
            return false;
        }
        text += *loop;
        return true;
    };
    // An optional loop is left out only when what it describes is not
    // there (no referrer, no other payer's company); a refused value fails
    // the claim as in any other loop. Answers whether the claim goes on; a
    // loop written goes into `into`.
    const auto optional = [&](const X12Value &loop, const char *message, QString &into) {
        // The line is written even when the loop is merely left out. A claim without a referrer is
        // thus exported and still leaves a line about loop 2310A in the report.
        if (!loop || m_outcome.refused)
            claimLine(message);
        if (m_outcome.refused)
            return false;
        if (loop)
            into += *loop;
        return true;
    };
    // The || chain runs from left to right and stops at the first failure. This fixes the order of
    // the segments in the text, and it keeps later loops from adding their own lines to the report
    // once the claim is lost.
    if (!required(header(), "HIPAA Transaction Set Header String could not be generated for claim %@")
        || !required(loop1000A(), "HIPAA Loop 1000A String could not be generated for claim %@")
        || !required(loop1000B(), "HIPAA Loop 1000B String could not be generated for claim %@"))
        return std::nullopt;
    // This test also guards the loops below against an absent claim: noClaim has no doctor, so the
    // set ends here before a loop calls claim().
    if (!c.doctorID) {
        HIPAABase::report(
            QStringLiteral("HIPAA Loop 2000A String could not be generated because doctorID is nil"));
        claimLine("HIPAA Loop 2000A String could not be generated for claim %@");
        return std::nullopt;
    }
    if (!required(loop2000A(), "HIPAA Loop 2000A String could not be generated for claim %@")
        || !required(loop2010AA(), "HIPAA Loop 2010AA String could not be generated for claim %@")
        || !required(loop2000B(), "HIPAA Loop 2000B String could not be generated for claim %@")
        || !required(loop2010BA(), "HIPAA Loop 2010B String could not be generated for claim %@")
        || !required(loop2010BB(), "HIPAA Loop 2010BB String could not be generated for claim %@"))
        return std::nullopt;
    // The patient's two loops are written on the same test from which loop2000B tells whether a
    // level follows. The two must stay together, or the HL of the subscriber would announce a
    // child that is not there, or hide one that is.
    if (!patientIsSubscriber()) {
        if (!required(loop2000C(), "HIPAA Loop 2000C String could not be generated for claim %@")
            || !required(loop2010CA(), "HIPAA Loop 2000C String could not be generated for claim %@"))
            return std::nullopt;
    }
    if (!required(loop2300(), "HIPAA Loop 2300 String could not be generated for claim %@"))
        return std::nullopt;
    if (!optional(loop2310A(), "HIPAA Loop 2310A String could not be generated for claim %@", text)
        || !optional(loop2310B(), "HIPAA Loop 2310B String could not be generated for claim %@", text)
        || !required(loop2310D(), "HIPAA Loop 2310D String could not be generated for claim %@"))
        return std::nullopt;
    // fetchClaimRecords uses this same condition to decide whether to read the other payer's rows.
    // If one is widened without the other, the loops here find nothing to describe.
    if (c.otherGuarantorID && c.otherGuarantorPolicyID) {
        // The other payer's three loops describe one payer: a file with only
        // some of them is refused, so they are written together, or not at
        // all when a piece of them is not there.
        using Loop = X12Value (ClaimSetWriter::*)();
        const std::pair<Loop, const char *> others[] = {
            {&ClaimSetWriter::loop2320, "HIPAA Loop 2320 String could not be generated for claim %@"},
            {&ClaimSetWriter::loop2330A, "HIPAA Loop 2330A String could not be generated for claim %@"},
            {&ClaimSetWriter::loop2330B,
             "HIPAA Loop loop2330BForInsurancePolicy String could not be generated for claim %@"}};
        QString other;
        bool complete = true;
        // A missing piece does not stop the round, so each absent loop gets its line. If 2320 and
        // 2330A give text but 2330B has no company, complete turns false, the text gathered in
        // other is dropped and the claim goes on. A refused value ends the claim at once.
        for (const auto &[build, message] : others) {
            const X12Value loop = (this->*build)();
            complete = complete && loop;
            if (!optional(loop, message, other))
                return std::nullopt;
        }
        if (complete)
            text += other;
    }
    if (!required(loop2400(), "HIPAA Loop 2400 String could not be generated for claim %@"))
        return std::nullopt;
    // Each segment ends in one "~" and the element check lets no value contain one, so the
    // terminators count the segments. ST is already in the text, and the 1 added is for SE itself,
    // which counts too: 30 terminators give 31.
    const quint64 segments = quint64(text.count(HIPAABase::SegmentTerminator)) + 1;
    const X12Value trailer = HIPAABase::formatSE(segments, p.controlSequence);
    if (!trailer) {
        claimLine("HIPAA SE Trailing String could not be generated for claim %@");
        return std::nullopt;
    }
    return text + *trailer;
}

// Writes ST, BHT and REF. It needs the claim's number but not its row, so it can run before the
// claim is known to exist.
X12Value ClaimSetWriter::header()
{
    // The trailer in set() repeats this control number, as ST and SE must carry the same one. Both
    // read p.controlSequence; neither may be given a number of its own.
    const X12Value st = HIPAA::formatSTFor837(p.controlSequence);
    if (!st)
        return fail(QStringLiteral("HIPAA Transaction Set ST String could not be generated"));
    // "00" marks an original transmission and "18" a repeated one. The claim's row number serves
    // as the reference, and CLM01 carries the same number.
    const X12Value bht = HIPAA::formatBHT(
        QStringLiteral("0019"), p.originalTransmission ? QStringLiteral("00") : QStringLiteral("18"),
        QString::number(*r.claimID), p.date, QStringLiteral("CH"));
    if (!bht)
        return fail(QStringLiteral("HIPAA Transaction Set BHT String could not be generated"));
    const X12Value ref =
        HIPAABase::formatREF(QStringLiteral("87"), QString::fromLatin1(HIPAA::ImplementationVersion));
    if (!ref)
        return fail(QStringLiteral("HIPAA Transaction Set REF String could not be generated"));
    return *st + *bht + *ref;
}

// Names the sender of the file, who may be someone other than the claim's doctor. The loop needs a
// name, an identifier and a contact with a number; lacking one of them, it fails and the claim
// with it.
X12Value ClaimSetWriter::loop1000A()
{
    const ClaimPerson &submitter = r.submitter;
    if (!submitter.person)
        return fail(QStringLiteral("HIPAA Loop 1000A NM1,N2 String could not be generated because the person "
                                   "info could not be found."));
    Fields fields(m_outcome);
    const std::optional<qint32> rowID = submitter.person->rowID;
    const NameValues name = personName(fields, *submitter.person.value, rowID, "person");
    // The submitter's identifier is what the payer knows the sender by:
    // without it the report says whose ETIN to enter.
    const X12Value identifier = fields.required(
        fields.text(p.senderIdentifier, FieldName {"submitter identifier", nullptr, std::nullopt}),
        r.submitterStaff ? r.submitterStaff->etin : std::nullopt,
        FieldName {"ETIN of the sending staff member", "insurance company",
                   r.receiver ? r.receiver->rowID : std::nullopt});
    // When a field has failed, the segment is not built at all and stands as none. Failed fields,
    // a missing identifier and a refused segment then meet in the single test below. The other
    // loops follow the same pattern.
    const X12Value nm1 =
        fields.failed() || !identifier
            ? X12Value()
            : HIPAABase::formatNM1(QStringLiteral("41"), QStringLiteral("1"), name.last, name.first,
                                   name.middle, QStringLiteral("46"), identifier);
    if (!nm1)
        return fail(QStringLiteral("HIPAA Loop 1000A NM1,N2 String could not be generated"));
    // Must come before the contact is built: after a failed query the lists are absent, and the
    // report would blame a missing number instead of the connection.
    if (submitter.phones.failed || submitter.emails.failed)
        return fail(QStringLiteral("HIPAA Loop 1000A NM1,N2 String could not be generated because of an "
                                   "absent database connection"));
    // The submitter's contact is required, with a number (PER03 and PER04
    // are required elements): a PER of the function code alone is refused
    // by a payer's validator, so the loop fails without a number.
    bool noPair = false;
    // noPair is taken here but not looked at, unlike in loop2010AA: the submitter's contact is
    // required, so the reason for its absence makes no difference.
    const X12Value per = contactSegment(submitter, noPair, m_outcome);
    if (!per)
        return fail(QStringLiteral("HIPAA Loop 1000A PER String could not be generated"));
    return *nm1 + *per;
}

X12Value ClaimSetWriter::loop1000B()
{
    if (!r.receiver)
        return fail(
            QStringLiteral("HIPAA Loop 1000B NM1,N2 String could not be generated because the company "
                           "info could not be found"));
    Fields fields(m_outcome);
    const X12Value name = organisationName(fields, *r.receiver.value, r.receiver->rowID, "insurance company");
    const X12Value identifier = fields.required(
        fields.text(p.receiverIdentifier, FieldName {"receiver identifier", nullptr, std::nullopt}),
        r.receiver->npi, FieldName {"NPI", "insurance company", r.receiver->rowID});
    // Entity type "2" is an organisation. Its whole name goes into the last-name element, and the
    // first and middle names stay empty.
    const X12Value nm1 =
        fields.failed() || !identifier
            ? X12Value()
            : HIPAABase::formatNM1(QStringLiteral("40"), QStringLiteral("2"), name, std::nullopt,
                                   std::nullopt, QStringLiteral("46"), identifier);
    if (!nm1)
        return fail(QStringLiteral("HIPAA Loop 1000B NM1,N2 String could not be generated"));
    return nm1;
}

// Opens the billing provider's level. The taxonomy is the only part that may be missing; without
// it the loop is the HL alone.
X12Value ClaimSetWriter::loop2000A()
{
    // The top level has no parent, and it always announces a child because the subscriber's level
    // follows in every set. A set takes two numbers from p.sequenceNumber on when the patient is
    // the subscriber, and three otherwise; sets sharing a numbering must be spaced accordingly.
    const X12Value hl = HIPAA::formatHL(p.sequenceNumber, std::nullopt, QStringLiteral("20"), true);
    if (!hl)
        return fail(QStringLiteral("HIPAA Loop 2000A HL String could not be generated"));
    if (!r.doctorStaff)
        return fail(QStringLiteral("HIPAA Loop 2000A HL String could not be generated because the staff info "
                                   "could not be found."));
    Fields fields(m_outcome);
    const X12Value taxonomy = fields.text(r.doctorStaff->specialtyCode,
                                          FieldName {"taxonomy code", "staff member", r.doctorStaff->rowID});
    QString out = *hl;
    // The provider's specialty is written only when it is known.
    if (taxonomy) {
        const X12Value prv = fields.failed()
                                 ? X12Value()
                                 : HIPAABase::formatPRV(QStringLiteral("BI"), QStringLiteral("ZZ"), taxonomy);
        if (!prv)
            return fail(QStringLiteral("HIPAA Loop 2000A PRV String could not be generated"));
        out += *prv;
    }
    return out;
}

// The provider's number as the claim's payer knows it, for the loops 2010AA and 2310B. Both
// callers treat none as "no such reference" and carry on, so a missing row costs a line in the
// report but not the claim. loopName serves the message only.
X12Value ClaimSetWriter::perPayerReference(const QString &loopName)
{
    const auto none = [&] {
        return fail(
            QStringLiteral("HIPAA Loop %1 Secondary REF String could not be generated").arg(loopName));
    };
    if (r.payerStaff.failed) {
        HIPAABase::report(
            QStringLiteral("HIPAA Loop REFStringForDoctor String could not be generated because of an absent "
                           "database connection"));
        return none();
    }
    if (!r.payerStaff)
        return none();
    Fields fields(m_outcome);
    // A reference without its qualifier (a type outside the table) would be
    // refused, so it goes with the rows that have none.
    const X12Value qualifier = HIPAA::referenceQualifierForTypeValue(r.payerStaff->referenceIdentifierType);
    const X12Value identifier =
        fields.text(r.payerStaff->referenceIdentifier,
                    FieldName {"reference identifier", "payer identifier row", r.payerStaff->rowID});
    if (!qualifier || !identifier || fields.failed())
        return none();
    // An identifier too long for the segment is there all the same: the
    // payer would miss it, so the claim is refused.
    const X12Value ref = HIPAABase::formatREF(qualifier, identifier);
    // The caller sees the same none as for a missing row, so the refusal has to travel through
    // m_outcome, where set() finds it after the loop.
    if (!ref)
        m_outcome.refused = true;
    return ref ? ref : none();
}

X12Value ClaimSetWriter::loop2010AA()
{
    // The policy is not written in this loop, but the payer's ID comes from it. After a failed
    // policy query payerStaff was never asked for and looks merely absent, and perPayerReference
    // would leave the reference out as if none existed.
    if (r.policy.failed)
        return fail(
            QStringLiteral("HIPAA Loop loop2010AAForBillingDoctor String could not be generated because "
                           "of an absent database connection"));
    if (!r.doctorStaff)
        return fail(
            QStringLiteral("HIPAA Loop 2010AA String could not be generated because the staff info could "
                           "not be found."));
    if (!r.doctor.person)
        return fail(QStringLiteral("HIPAA Loop 2010AA String could not be generated because the person info "
                                   "could not be found."));
    const CorvanPerson &doctor = *r.doctor.person.value;
    Fields fields(m_outcome);
    const NameValues name = personName(fields, doctor, doctor.rowID, "person");
    const ProviderIdentifiers ids = providerIdentifiers(fields);
    // The billing provider must be identified: by his NPI, or else by the
    // tax number of the claim's tax type.
    fields.required(ids.identifier, r.doctorStaff->npi,
                    FieldName {"NPI", "staff member", r.doctorStaff->rowID});
    const X12Value nm1 = fields.failed() || !ids.identifier
                             ? X12Value()
                             : HIPAABase::formatNM1(QStringLiteral("85"), QStringLiteral("1"), name.last,
                                                    name.first, name.middle, ids.qualifier, ids.identifier);
    if (!nm1)
        return fail(QStringLiteral("HIPAA Loop 2010AA NM1, N2 String could not be generated"));
    if (r.doctor.addresses.failed || r.doctor.phones.failed || r.doctor.emails.failed)
        return fail(
            QStringLiteral("HIPAA Loop 2010AA String could not be generated because of an absent database "
                           "connection"));
    QString out = *nm1;
    // Asks for an address of type 1, where the other loops take the first address of the list. A
    // doctor who has addresses of other types only is therefore not helped by them here.
    const X12Value address =
        addressSegments(fields, firstOfType(r.doctor.addresses, {1}), "person", doctor.rowID,
                        QStringLiteral("HIPAA Loop 2010AA N3 String could not be generated"),
                        QStringLiteral("HIPAA Loop 2010AA N4 String could not be generated"));
    // addressSegments was given the messages for its N3 and N4, so no further line is added here.
    if (!address)
        return std::nullopt;
    out += *address;
    // With an NPI in the name, the tax identifier follows as a reference.
    if (ids.npi && (ids.taxType == 2 || ids.taxType == 1)) {
        // Without an NPI the tax number already stands in the NM1 and is not repeated. With one,
        // tax type 2 writes the EIN under "EI" and type 1 the social security number under "SY".
        // When the number of that type is missing, the reference is left out and the claim goes
        // on.
        const bool isEIN = ids.taxType == 2;
        const X12Value number = isEIN ? ids.ein : ids.ssn;
        if (number) {
            const X12Value ref =
                HIPAABase::formatREF(isEIN ? QStringLiteral("EI") : QStringLiteral("SY"), number);
            if (!ref)
                return refuse(
                    isEIN ? QStringLiteral("HIPAA Loop 2010AA EIN REF String could not be generated")
                          : QStringLiteral("HIPAA Loop 2010AA SSN REF String could not be generated"));
            out += *ref;
        }
    }
    if (const X12Value ref = perPayerReference(QStringLiteral("2010AA")))
        out += *ref;
    bool noPair = false;
    // Unlike the submitter, the billing doctor may lack a contact: noPair tells "nothing to write"
    // from "could not be written", and only the second fails the loop.
    const X12Value per = contactSegment(r.doctor, noPair, m_outcome);
    if (per)
        out += *per;
    else if (!noPair)
        return fail(QStringLiteral("HIPAA Loop 2010AA REF String could not be generated"));
    return out;
}

X12Value ClaimSetWriter::loop2000B()
{
    const bool self = patientIsSubscriber();
    // The subscriber hangs under the billing provider's number. The last argument says whether a
    // patient level follows, which is so exactly when the patient is somebody else.
    const X12Value hl = HIPAA::formatHL(p.sequenceNumber + 1, p.sequenceNumber, QStringLiteral("22"), !self);
    if (!hl)
        return fail(QStringLiteral("HIPAA Loop 2000A HL String could not be generated"));
    if (r.policy.failed)
        return fail(QStringLiteral("HIPAA Loop 2000A HL String could not be generated because of an absent "
                                   "database connection"));
    // At this level the relationship says only whether the patient is the
    // subscriber; any other relation belongs to the patient's level.
    const X12Value sbr =
        subscriberSegment(QStringLiteral("P"), self ? X12Value(QStringLiteral("18")) : std::nullopt, r.policy,
                          claim().guarantorPolicyID, std::nullopt, claim().guarantorPolicyType);
    if (!sbr)
        return fail(QStringLiteral("HIPAA Loop 2000A SBR String could not be generated"));
    return *hl + *sbr;
}

// Names the subscriber with address, birth date and social security number. Name, member number
// and address are needed; the last two parts are left out when absent.
X12Value ClaimSetWriter::loop2010BA()
{
    if (!claim().guarantorID)
        return fail(
            QStringLiteral("HIPAA Loop 2010BA String could not be generated because personID is nil"));
    if (!r.subscriber.person)
        return fail(QStringLiteral("HIPAA Loop 2010BA String could not be generated because the person info "
                                   "could not be found."));
    if (r.policy.failed || r.subscriber.addresses.failed)
        return fail(
            QStringLiteral("HIPAA Loop 2010BA String could not be generated because of an absent database "
                           "connection"));
    const CorvanPerson &subscriber = *r.subscriber.person.value;
    // Takes the name, the member number and the address from the helper shared with loop2330A. On
    // none the helper has already had its line reported, so this loop adds nothing.
    const X12Value name = subscriberName(subscriber, r.policy, firstOf(r.subscriber.addresses), "2010BA");
    if (!name)
        return std::nullopt;
    QString out = *name;
    // The gender is written as part of DMG, so without a birth date it is left out as well.
    if (subscriber.dateOfBirth) {
        const X12Value dmg = HIPAA::formatDMG(subscriber.dateOfBirth, subscriber.gender);
        if (!dmg)
            return fail(QStringLiteral("HIPAA Loop 2010BA DMG String could not be generated"));
        out += *dmg;
    }
    // A number the segment cannot carry is refused, never left out
    // unseen; the report shows it masked.
    Fields fields(m_outcome);
    const X12Value ssn = fields.text(subscriber.socialInsuranceNumber,
                                     FieldName {"social security number", "person", subscriber.rowID});
    if (fields.failed())
        return fail(QStringLiteral("HIPAA Loop 2010BA REF SY String could not be generated"));
    if (ssn) {
        // The length is tested before the segment is tried, so that the line in the report can
        // name the person and show the number masked, with its last four characters readable. A
        // number of 30 characters passes this test and one of 31 refuses the claim.
        if (ssn->size() > ReferenceLength)
            return refuse(QStringLiteral("The social security number of person %1 (%2) is longer than the %3 "
                                         "characters a claim file carries.")
                              .arg(rowText(subscriber.rowID), HIPAABase::maskedNumber(*ssn),
                                   QString::number(ReferenceLength)));
        const X12Value ref = HIPAABase::formatREF(QStringLiteral("SY"), ssn);
        if (!ref)
            return refuse(QStringLiteral("HIPAA Loop 2010BA REF SY String could not be generated"));
        out += *ref;
    }
    return out;
}

// Shared by the loops 2010BA and 2330A, where the outcome weighs differently. A missing member
// number is a plain failure, which in 2330A merely leaves the other payer out, while a refused NM1
// is a refusal and ends the claim in both. The loop argument is used for the messages.
X12Value ClaimSetWriter::subscriberName(const CorvanPerson &subscriber,
                                        const Fetched<CorvanInsurancePolicy> &policy,
                                        const CorvanPersonAddress *address, const char *loop)
{
    Fields fields(m_outcome);
    const NameValues name = personName(fields, subscriber, subscriber.rowID, "person");
    const X12Value member =
        policy ? fields.text(policy->guarantorNumber,
                             FieldName {"subscriber number", "insurance policy", policy->rowID})
               : std::nullopt;
    // The subscriber is known to the payer by the member number, which the
    // segment cannot go without (NM108 and NM109 are required): without
    // it the loop is not written.
    const QString loopName = QLatin1String(loop);
    const QString nm1Message =
        QStringLiteral("HIPAA Loop %1 NM1, N2 String could not be generated").arg(loopName);
    if (fields.failed() || !member)
        return fail(nm1Message);
    const X12Value nm1 = HIPAABase::formatNM1(QStringLiteral("IL"), QStringLiteral("1"), name.last,
                                              name.first, name.middle, QStringLiteral("MI"), member);
    if (!nm1)
        return refuse(nm1Message);
    const X12Value segments =
        addressSegments(fields, address, "person", subscriber.rowID,
                        QStringLiteral("HIPAA Loop %1 N3 String could not be generated").arg(loopName),
                        QStringLiteral("HIPAA Loop %1 N4 String could not be generated").arg(loopName));
    if (!segments)
        return std::nullopt;
    return *nm1 + *segments;
}

// Writes the SBR for the claim's payer ("P") and for another one ("S"). When the policy row is
// absent, its number and name stay empty and the segment is still tried with the codes. policyID
// names the row in messages; it is not used to look anything up.
X12Value ClaimSetWriter::subscriberSegment(const QString &responsibility, const X12Value &relationship,
                                           const Fetched<CorvanInsurancePolicy> &policy,
                                           std::optional<qint32> policyID, const X12Value &insuranceType,
                                           std::optional<qint32> policyType)
{
    Fields fields(m_outcome);
    const X12Value number =
        policy ? fields.text(policy->policyNumber, FieldName {"policy number", "insurance policy", policyID})
               : std::nullopt;
    const X12Value name =
        policy ? fields.text(policy->policyName, FieldName {"policy name", "insurance policy", policyID})
               : std::nullopt;
    // Returns none without a line of its own for the segment; both callers report under the name
    // of their loop.
    if (fields.failed())
        return std::nullopt;
    return HIPAABase::formatSBR(responsibility, relationship, number, name, insuranceType,
                                HIPAA::claimFilingIndicatorCode(policyType));
}

X12Value ClaimSetWriter::loop2010BB()
{
    const std::optional<qint32> policyID = claim().guarantorPolicyID;
    if (!policyID)
        return fail(
            QStringLiteral("HIPAA Loop 2010BB String could not be generated because policyID is nil"));
    // The failed flags are tested before the values on purpose: a failed query has no value
    // either, and in the other order it would be reported as a policy without a company.
    if (r.policy.failed || r.payerAddresses.failed)
        return fail(
            QStringLiteral("HIPAA Loop 2010BB String could not be generated because of an absent database "
                           "connection"));
    if (!r.policy || !r.policy->companyID)
        return fail(
            QStringLiteral("HIPAA Loop 2010BB String could not be generated because policyID %1  has no "
                           "companyID")
                .arg(*policyID));
    if (!r.payer)
        return fail(QStringLiteral("HIPAA Loop 2010BB String could not be generated because the company info "
                                   "could not be found."));
    Fields fields(m_outcome);
    const X12Value name = organisationName(fields, *r.payer.value, r.payer->rowID, "insurance company");
    // The same helper names the other payer in loop2330B, so a change to it reaches both loops.
    const X12Value nm1 = payerNameSegment(fields, name, *r.payer.value);
    if (!nm1)
        return fail(QStringLiteral("HIPAA Loop 2010BB NM1, N2 String could not be generated"));
    const X12Value address =
        addressSegments(fields, firstOf(r.payerAddresses), "insurance company", r.payer->rowID,
                        QStringLiteral("HIPAA Loop 2010BB N3 String could not be generated"),
                        QStringLiteral("HIPAA Loop 2010BB N4 String could not be generated"));
    if (!address)
        return std::nullopt;
    return *nm1 + *address;
}

X12Value ClaimSetWriter::loop2000C()
{
    if (!claim().patientID)
        return fail(QStringLiteral("HIPAA Loop 2000C String could not be generated because personID is nil"));
    // The third number of the set, under the subscriber's: with p.sequenceNumber 4 the provider is
    // 4, the subscriber 5 under 4, and the patient 6 under 5. No level follows the patient, hence
    // the false.
    const X12Value hl =
        HIPAA::formatHL(p.sequenceNumber + 2, p.sequenceNumber + 1, QStringLiteral("23"), false);
    if (!hl)
        return fail(QStringLiteral("HIPAA Loop 2000C HL String could not be generated"));
    // The relation is what this level is for: PAT01 is required, and a PAT
    // without it (an empty segment) is refused by a payer's validator.
    const X12Value relation = HIPAA::individualRelationshipCode(claim().relationToGuarantor);
    const X12Value pat = relation ? HIPAABase::formatPAT(relation) : X12Value();
    if (!pat)
        return fail(QStringLiteral("HIPAA Loop 2000C PAT String could not be generated"));
    return *hl + *pat;
}

// Names the patient when he is not the subscriber. The member number and the birth date may be
// missing; a name and an address may not.
X12Value ClaimSetWriter::loop2010CA()
{
    if (!claim().patientID)
        return fail(
            QStringLiteral("HIPAA Loop 2010CAForPatient String could not be generated because personID "
                           "is nil"));
    if (!r.patient.person || r.patient.addresses.failed)
        return fail(QStringLiteral("HIPAA Loop 2010CAForPatient String could not be generated because of an "
                                   "absent database connection"));
    const CorvanPerson &patient = *r.patient.person.value;
    Fields fields(m_outcome);
    const NameValues name = personName(fields, patient, patient.rowID, "person");
    // The patient's own number comes from the claim, not from the policy as the subscriber's does.
    // It may be absent, and the qualifier "MI" is then left out with it, as NM108 and NM109 are
    // given together or not at all.
    const X12Value member =
        fields.text(claim().guarantorPatientTracker, FieldName {"patient member number", "claim", r.claimID});
    const X12Value nm1 = fields.failed()
                             ? X12Value()
                             : HIPAABase::formatNM1(
                                 QStringLiteral("QC"), QStringLiteral("1"), name.last, name.first,
                                 name.middle, member ? X12Value(QStringLiteral("MI")) : std::nullopt, member);
    if (!nm1)
        return fail(QStringLiteral("HIPAA Loop 2010CA NM1, N2 String could not be generated"));
    QString out = *nm1;
    const X12Value address =
        addressSegments(fields, firstOf(r.patient.addresses), "person", patient.rowID,
                        QStringLiteral("HIPAA Loop 2010CA N3 String could not be generated"),
                        QStringLiteral("HIPAA Loop 2010CA N4 String could not be generated"));
    if (!address)
        return std::nullopt;
    out += *address;
    if (patient.dateOfBirth) {
        const X12Value dmg = HIPAA::formatDMG(patient.dateOfBirth, patient.gender);
        if (!dmg)
            return fail(QStringLiteral("HIPAA Loop 2010CA DMG String could not be generated"));
        out += *dmg;
    }
    return out;
}

// Writes the claim itself: CLM, then dates, amounts, references and diagnoses, in that order. An
// absent date, amount or reference is skipped, while one that is there but cannot be written fails
// the loop.
X12Value ClaimSetWriter::loop2300()
{
    if (r.charges.failed)
        return fail(
            QStringLiteral("HIPAA Loop 2300ForClaim String could not be generated because of an absent "
                           "database connection"));
    if (!r.patient.person)
        return fail(
            QStringLiteral("HIPAA Loop 2300ForClaim String could not be generated because no patient was "
                           "found"));
    // An absent list is read as an empty one here; loop2400 is the one to reject a claim without
    // charges.
    const QList<CorvanInsuranceClaimCharge> charges =
        r.charges.value.value_or(QList<CorvanInsuranceClaimCharge>());
    // The claim's amount is the sum of its lines, so that they add up.
    std::optional<Decimal> total;
    // The amounts are added as Decimal, without the rounding of binary fractions: lines of 80.10
    // and 45.20 make exactly 125.30. Without a line the total stays none rather than zero.
    for (const CorvanInsuranceClaimCharge &charge : charges) {
        if (const std::optional<Decimal> line = lineCharge(charge))
            total = total.value_or(Decimal()) + *line;
    }
    Fields fields(m_outcome);
    // The claim's place of service is its first line's; CLM05 cannot go
    // without it.
    const FieldName placeField {"place of service", "claim charge",
                                charges.isEmpty() ? std::nullopt : charges.first().rowID};
    // The emptiness test must come first, as first() may not be called on an empty list. The
    // charges are sorted by row ID, so "first" means the lowest ID.
    const X12Value facilityCode = charges.isEmpty()
                                      ? std::nullopt
                                      : fields.required(fields.text(charges.first().servicePlace, placeField),
                                                        charges.first().servicePlace, placeField);
    const Signature sign = signature();
    // Related causes fill the positions from the first on; the state of an
    // auto accident keeps its own position.
    QList<QString> causes;
    // The order is fixed: employment, auto, other. With employment and other both answered yes,
    // the list is EM, OA and an empty text, so the first two positions are filled and the third is
    // none.
    if (isYes(claim().employmentAccident))
        causes.append(QStringLiteral("EM"));
    const bool autoAccident = isYes(claim().autoAccident);
    if (autoAccident)
        causes.append(QStringLiteral("AA"));
    if (isYes(claim().otherAccident))
        causes.append(QStringLiteral("OA"));
    // Filled up to three so that cause(0) to cause(2) can index without a test; cause() turns the
    // empty texts back into none, which leaves the element empty.
    while (causes.size() < 3)
        causes.append(QString());
    const auto cause = [&](int i) { return causes[i].isEmpty() ? X12Value() : X12Value(causes[i]); };
    // A state left in the claim without an auto accident is not even read, so it neither reaches
    // the file nor refuses the claim.
    const X12Value accidentState =
        autoAccident
            ? fields.state(claim().autoAccidentState, FieldName {"auto accident state", "claim", r.claimID})
            : std::nullopt;
    HIPAABase::CLM clm;
    clm.claimIdentifier = QString::number(*r.claimID);
    clm.amount = HIPAA::moneyString(total);
    clm.facilityCode = facilityCode;
    clm.facilityCodeClaimFrequency = QString::number(p.claimFrequency);
    clm.providerSignatureOnFile = QStringLiteral("Y");
    clm.providerAcceptAssignment =
        isYes(claim().acceptAssignment) ? QStringLiteral("A") : QStringLiteral("C");
    clm.assignmentOfBenefits = sign.benefitsAssignment;
    clm.releaseOfInformationCode = sign.releaseOfInformation;
    clm.signatureSource = sign.source;
    clm.relatedCauses1 = cause(0);
    clm.relatedCauses2 = cause(1);
    clm.relatedCauses3 = cause(2);
    clm.relatedCausesState = accidentState;
    const X12Value clmSegment = fields.failed() ? X12Value() : HIPAABase::formatCLM(clm);
    if (!clmSegment)
        return fail(QStringLiteral("HIPAA Loop 2300 CLM String could not be generated"));
    QString out = *clmSegment;

    // The rows stand in the order in which their segments are written. The date of condition can
    // appear twice: in an auto accident it is also the accident's date, so one date gives a DTP
    // 431 and a DTP 439.
    const std::pair<const char *, std::optional<QDate>> dates[] = {
        {"431", claim().dateOfCondition},
        {"438", claim().dateOfSimilarIllness},
        {"439", autoAccident ? claim().dateOfCondition : std::nullopt},
        {"297", claim().dateLastWork},
        {"296", claim().dateStartWork},
        {"435", claim().dateHospitalAdmission},
        {"096", claim().dateHospitalDischarge},
    };
    for (const auto &[qualifier, date] : dates) {
        if (!date)
            continue;
        const X12Value dtp = HIPAA::formatDTP(QString::fromLatin1(qualifier), date);
        if (!dtp)
            return fail(QStringLiteral("HIPAA Loop 2300 DTP %1 String could not be generated")
                            .arg(QLatin1String(qualifier)));
        out += *dtp;
    }
    const std::pair<const char *, std::optional<Decimal>> amounts[] = {{"F5", claim().amountPaid},
                                                                       {"NE", claim().outsideLabCharge}};
    // An amount is skipped when there is none; zero is a value and goes on to the segment.
    for (const auto &[qualifier, amount] : amounts) {
        if (!amount)
            continue;
        const X12Value amt = HIPAA::formatAMT(QString::fromLatin1(qualifier), amount);
        if (!amt)
            return fail(QStringLiteral("HIPAA Loop 2300 AMT %1 String could not be generated")
                            .arg(QLatin1String(qualifier)));
        out += *amt;
    }
    const std::pair<const char *, X12Value> references[] = {
        {"G1", fields.text(claim().priorAuthorizationNumber,
                           FieldName {"prior authorization number", "claim", r.claimID})},
        {"F8", fields.text(claim().medicaidOriginalReferenceCode,
                           FieldName {"original reference number", "claim", r.claimID})}};
    for (const auto &[qualifier, value] : references) {
        // A field that failed may leave no value, just like one that is absent. The second half of
        // the test keeps such a field from being skipped as absent and sends it to the failure
        // below.
        if (!value && !fields.failed())
            continue;
        const X12Value ref =
            fields.failed() ? X12Value() : HIPAABase::formatREF(QString::fromLatin1(qualifier), value);
        if (!ref)
            return fail(QStringLiteral("HIPAA Loop 2300 REF %1 String could not be generated")
                            .arg(QLatin1String(qualifier)));
        out += *ref;
    }
    // Index 0 makes the first code of the list the primary one, "BK", and the rest "BF". loop2400
    // builds its list with the same function from the same charges, and the lines point into it by
    // position; a change of order or filter on one side alone would make them point at other
    // diagnoses.
    const X12Value hi = HIPAABase::formatHI(HIPAAGenerator::diagnosisArrayForCharges(charges), 0);
    if (!hi)
        return fail(QStringLiteral("HIPAA Loop 2300 HI (Diagnosis) String could not be generated"));
    return out + *hi;
}

// An optional loop: without a referrer it ends in fail() and the claim goes on without it. Once
// the referrer is there, a segment that cannot be written is a refusal, so that the payer is not
// sent a claim that silently lost him.
X12Value ClaimSetWriter::loop2310A()
{
    if (!claim().referrerID)
        return fail(
            QStringLiteral("HIPAA Loop 2310AForReferrer String could not be generated because referrerID "
                           "is nil"));
    if (!r.referrer)
        return fail(QStringLiteral("HIPAA Loop 2310AForReferrer String could not be generated because the "
                                   "referrer could not be found"));
    const CorvanReferrer &referrer = *r.referrer.value;
    Fields fields(m_outcome);
    const NameValues name = personName(fields, referrer, referrer.rowID, "referrer");
    const X12Value npi = fields.text(referrer.npi, FieldName {"NPI", "referrer", referrer.rowID});
    const X12Value nm1 =
        fields.failed()
            ? X12Value()
            : HIPAABase::formatNM1(QStringLiteral("DN"), QStringLiteral("1"), name.last, name.first,
                                   name.middle, npi ? X12Value(QStringLiteral("XX")) : std::nullopt, npi);
    if (!nm1)
        return refuse(QStringLiteral("HIPAA Loop 2310A NM1 String could not be generated"));
    const X12Value taxonomy =
        fields.text(referrer.specialtyCode, FieldName {"taxonomy code", "referrer", referrer.rowID});
    if (!taxonomy)
        return nm1;
    const X12Value prv = fields.failed()
                             ? X12Value()
                             : HIPAABase::formatPRV(QStringLiteral("RF"), QStringLiteral("ZZ"), taxonomy);
    if (!prv)
        return refuse(QStringLiteral("HIPAA Loop 2310A PRV String could not be generated"));
    return *nm1 + *prv;
}

// Names the doctor again, as the one who rendered the service, with his taxonomy and the payer's
// reference for him. By now loop2010AA has succeeded with the same person and staff rows.
X12Value ClaimSetWriter::loop2310B()
{
    // This loop is optional, so a plain failure would drop it unnoticed. The policy matters here
    // because the payer, and through it the reference at the end of the loop, is found by way of
    // it.
    if (r.policy.failed)
        return refuse(
            QStringLiteral("HIPAA Loop loop2310BForRenderingDoctor String could not be generated because "
                           "of an absent database connection"));
    if (!r.doctor.person)
        return fail(
            QStringLiteral("HIPAA Loop loop2310BForRenderingDoctor String could not be generated because "
                           "the doctor information could not be found"));
    if (!r.doctorStaff)
        return fail(
            QStringLiteral("HIPAA Loop loop2310BForRenderingDoctor String could not be generated because "
                           "the staff info could not be found."));
    const CorvanPerson &doctor = *r.doctor.person.value;
    Fields fields(m_outcome);
    const NameValues name = personName(fields, doctor, doctor.rowID, "person");
    const ProviderIdentifiers ids = providerIdentifiers(fields);
    // The rendering provider is named by the tax number of the claim's tax
    // type; the NPI only when that gives none, as the segment cannot go
    // without an identifier (NM108 and NM109 are required in this loop).
    X12Value qualifier, identifier;
    // The preference is the reverse of providerIdentifiers: for a doctor with an NPI, tax type 2
    // and an EIN, loop2010AA writes "XX" with the NPI, and this loop "24" with the EIN. The
    // qualifier and identifier chosen there are therefore not used.
    if (ids.taxType == 2 && ids.ein) {
        qualifier = QStringLiteral("24");
        identifier = ids.ein;
    } else if (ids.taxType == 1 && ids.ssn) {
        qualifier = QStringLiteral("34");
        identifier = ids.ssn;
    } else if (ids.npi) {
        qualifier = QStringLiteral("XX");
        identifier = ids.npi;
    }
    // Qualifier and identifier cannot both be empty at this point: a doctor with neither an NPI
    // nor the number of the claim's tax type has already failed the claim in loop2010AA.
    const X12Value nm1 = fields.failed()
                             ? X12Value()
                             : HIPAABase::formatNM1(QStringLiteral("82"), QStringLiteral("1"), name.last,
                                                    name.first, name.middle, qualifier, identifier);
    if (!nm1)
        return refuse(QStringLiteral("HIPAA Loop 2310B NM1, N2 String could not be generated"));
    QString out = *nm1;
    const X12Value taxonomy = fields.text(r.doctorStaff->specialtyCode,
                                          FieldName {"taxonomy code", "staff member", r.doctorStaff->rowID});
    if (taxonomy) {
        const X12Value prv = fields.failed()
                                 ? X12Value()
                                 : HIPAABase::formatPRV(QStringLiteral("PE"), QStringLiteral("ZZ"), taxonomy);
        if (!prv)
            return refuse(QStringLiteral("HIPAA Loop 2310B PRV String could not be generated"));
        out += *prv;
    }
    if (const X12Value ref = perPayerReference(QStringLiteral("2310B")))
        out += *ref;
    return out;
}

// Names the place where the service was given. set() requires this loop, unlike 2310A and 2310B
// before it, so a claim without a facility is not written. The NPI may be missing, and its
// qualifier then goes with it.
X12Value ClaimSetWriter::loop2310D()
{
    if (!claim().facilityID)
        return fail(QStringLiteral("HIPAA Loop loop2310DForFacility String could not be generated because "
                                   "facilityID is nil"));
    if (!r.facility)
        return fail(
            QStringLiteral("HIPAA Loop loop2310DForFacility String could not be generated because the "
                           "facility info could not be found."));
    if (r.facilityAddresses.failed)
        return fail(
            QStringLiteral("HIPAA Loop loop2310DForFacility String could not be generated because of an "
                           "absent database connection"));
    const CorvanLocation &facility = *r.facility.value;
    Fields fields(m_outcome);
    const X12Value name = organisationName(fields, facility, facility.rowID, "location");
    const X12Value npi = fields.text(facility.npi, FieldName {"NPI", "location", facility.rowID});
    const X12Value nm1 =
        fields.failed()
            ? X12Value()
            : HIPAABase::formatNM1(QStringLiteral("FA"), QStringLiteral("2"), name, std::nullopt,
                                   std::nullopt, npi ? X12Value(QStringLiteral("XX")) : std::nullopt, npi);
    if (!nm1)
        return fail(QStringLiteral("HIPAA Loop 2310D NM1 String could not be generated"));
    const X12Value address =
        addressSegments(fields, firstOf(r.facilityAddresses), "location", facility.rowID,
                        QStringLiteral("HIPAA Loop 2310D N3 String could not be generated"),
                        QStringLiteral("HIPAA Loop 2310D N4 String could not be generated"));
    if (!address)
        return std::nullopt;
    return *nm1 + *address;
}

// The first of the other payer's three loops: SBR, DMG and OI. A missing person ends in fail(),
// which leaves all three loops out; a failed policy query or a segment that cannot be written
// refuses the claim.
X12Value ClaimSetWriter::loop2320()
{
    if (r.otherPolicy.failed)
        return refuse(
            QStringLiteral("HIPAA Loop 2320ForSecondaryGuarantor String could not be generated because of "
                           "an absent database connection"));
    // Differs from the SBR of loop2000B in two elements: the relation is given whatever it is, not
    // just for the subscriber himself, and the insurance type is filled in.
    const X12Value sbr = subscriberSegment(
        QStringLiteral("S"), HIPAA::individualRelationshipCode(claim().relationToOtherGuarantor),
        r.otherPolicy, claim().otherGuarantorPolicyID,
        HIPAA::insuranceTypeCode(claim().otherGuarantorPolicyType), claim().otherGuarantorPolicyType);
    if (!sbr)
        return refuse(QStringLiteral("HIPAA Loop 2320A SBR String could not be generated"));
    if (!r.otherSubscriber.person)
        return fail(
            QStringLiteral("HIPAA Loop 2320ForSecondaryGuarantor String could not be generated because "
                           "the person info could not be found."));
    QString out = *sbr;
    const CorvanPerson &subscriber = *r.otherSubscriber.person.value;
    if (subscriber.dateOfBirth) {
        const X12Value dmg = HIPAA::formatDMG(subscriber.dateOfBirth, subscriber.gender);
        if (!dmg)
            return refuse(QStringLiteral("HIPAA Loop 2320 DMG String could not be generated"));
        out += *dmg;
    }
    // The patient's assignment and release answers, as the claim gives them.
    const Signature sign = signature();
    // The source stands between the two answers here, in another order than in Signature. All
    // three arguments are accepted as X12Value, so the compiler would not notice a swap.
    const X12Value oi = HIPAABase::formatOI(sign.benefitsAssignment, sign.source, sign.releaseOfInformation);
    if (!oi)
        return refuse(QStringLiteral("HIPAA Loop 2320 OI String could not be generated"));
    return out + *oi;
}

// Names the other subscriber. When the member number is missing from the policy, this ends in a
// plain failure, and set() then drops the other payer's three loops and keeps the claim.
X12Value ClaimSetWriter::loop2330A()
{
    if (!r.otherSubscriber.person)
        return fail(
            QStringLiteral("HIPAA Loop 2330A String could not be generated because the person info could "
                           "not be found."));
    if (r.otherPolicy.failed || r.otherSubscriber.addresses.failed)
        return refuse(
            QStringLiteral("HIPAA Loop 2330A String could not be generated because of an absent database "
                           "connection"));
    return subscriberName(*r.otherSubscriber.person.value, r.otherPolicy,
                          firstOf(r.otherSubscriber.addresses), "2330A");
}

// Names the other payer and, unlike loop2010BB, writes no address, which is why fetchClaimRecords
// reads none for this company.
X12Value ClaimSetWriter::loop2330B()
{
    const std::optional<qint32> policyID = claim().otherGuarantorPolicyID;
    if (r.otherPolicy.failed || r.otherPayer.failed)
        return refuse(
            QStringLiteral("HIPAA Loop 2330B String could not be generated because of an absent database "
                           "connection"));
    if (!r.otherPolicy || !r.otherPolicy->companyID)
        return fail(
            QStringLiteral("HIPAA Loop 2330B String could not be generated because policyID %1  has no "
                           "companyID")
                .arg(rowText(policyID)));
    if (!r.otherPayer)
        return fail(
            QStringLiteral("HIPAA Loop 2330B String could not be generated because the insurance company "
                           "info could not be found."));
    Fields fields(m_outcome);
    const X12Value name =
        fields.text(r.otherPayer->nameCompany, FieldName {"name", "insurance company", r.otherPayer->rowID});
    const X12Value nm1 = payerNameSegment(fields, name, *r.otherPayer.value);
    // Without the payer's identifier the payer is not there to name; with
    // it, a segment that cannot carry it refuses the claim.
    const bool identified = r.otherPayer->npi && !r.otherPayer->npi->trimmed().isEmpty();
    // An identifier made of blanks counts as none: "  " leaves the other payer out of the claim,
    // whereas a real identifier that the segment cannot take refuses the claim.
    if (!nm1)
        return identified ? refuse(QStringLiteral("HIPAA Loop 2330B NM1, N2 String could not be generated"))
                          : fail(QStringLiteral("HIPAA Loop 2330B NM1, N2 String could not be generated"));
    return nm1;
}

X12Value ClaimSetWriter::loop2400()
{
    const QString claimText = QString::number(*r.claimID);
    if (r.charges.failed) {
        HIPAABase::report(
            QStringLiteral("HIPAA Loop 2400ForClaim String could not be generated because of an absent "
                           "database connection"));
        return fail(
            QStringLiteral("HIPAA Loop 2400ForClaim String could not be generated for claimID %1 because "
                           "the charges array is nil")
                .arg(claimText));
    }
    // Can be dereferenced because fetchClaimRecords either sets failed or stores a list, even an
    // empty one, for each claim row it finds.
    const QList<CorvanInsuranceClaimCharge> &charges = *r.charges.value;
    if (charges.isEmpty())
        return fail(
            QStringLiteral("HIPAA Loop 2400ForClaim String could not be generated for claimID %1 because "
                           "the charges array count is zero")
                .arg(claimText));
    // A claim over the limit is rejected as a whole, neither split nor cut short.
    if (charges.size() > HIPAAGenerator::MaximumServiceLines)
        return fail(
            QStringLiteral("HIPAA Loop 2400ForClaim String could not be generated for claimID %1 because "
                           "it has %2 charges and a claim carries at most %3")
                .arg(claimText)
                .arg(charges.size())
                .arg(HIPAAGenerator::MaximumServiceLines));
    const QList<QString> diagnoses = HIPAAGenerator::diagnosisArrayForCharges(charges);
    // Without a diagnosis no line would have anything to point at. The loop adds no line of its
    // own here; set() reports that 2400 is missing.
    if (diagnoses.isEmpty())
        return std::nullopt;
    QString out;
    quint64 index = 0;
    for (const CorvanInsuranceClaimCharge &charge : charges) {
        // LX numbers count from 1 in the order of the charges. One line that cannot be written
        // fails the loop, as the total in CLM already contains its amount.
        const X12Value line = serviceLine(charge, ++index, diagnoses);
        if (!line)
            return fail(QStringLiteral("HIPAA Loop 2400 String could not be generated"));
        out += *line;
    }
    return out;
}

// Writes one charge as LX, SV1, DTP and REF. diagnoses must be the list of the whole claim, this
// charge included, since the pointers are positions in it.
X12Value ClaimSetWriter::serviceLine(const CorvanInsuranceClaimCharge &charge, quint64 index,
                                     const QList<QString> &diagnoses)
{
    const X12Value lx = HIPAA::formatLX(index);
    if (!lx)
        return fail(QStringLiteral("HIPAA loop2400LineForClaimCharge LX String could not be generated"));
    Fields fields(m_outcome);
    const auto chargeField = [&](const char *what) { return FieldName {what, "claim charge", charge.rowID}; };
    HIPAABase::SV1 sv1;
    // A line is the service it names: none is no line a payer can read.
    sv1.procedureCode = fields.required(fields.text(charge.interventionCode, chargeField("procedure code")),
                                        charge.interventionCode, chargeField("procedure code"));
    const std::optional<QString> modifiers[] = {charge.interventionModifier1, charge.interventionModifier2,
                                                charge.interventionModifier3, charge.interventionModifier4};
    for (int i = 0; i < 4; ++i)
        sv1.modifiers[i] = fields.text(modifiers[i], chargeField("procedure modifier"));
    sv1.chargeAmount = HIPAA::moneyString(lineCharge(charge));
    sv1.unitQualifier = QStringLiteral("UN");
    // The same lower bound as in lineCharge, so that the units written are those from which the
    // amount was calculated.
    sv1.units = QString::number(std::max(charge.daysUnits.value_or(0), 0));
    sv1.facilityCode = fields.text(charge.servicePlace, chargeField("place of service"));
    // A code that is there must point into the claim's list: one of blanks
    // (or of points) has no place in it, and the line is refused rather
    // than sent without it.
    const std::optional<QString> codes[] = {charge.diagnosisCode1, charge.diagnosisCode2,
                                            charge.diagnosisCode3, charge.diagnosisCode4};
    // An absent code is skipped, but a text such as "." that is empty without its points is
    // refused. Without this test diagnosisArrayForCharges would drop it unseen and the line would
    // lose a pointer. The failed() test avoids a second complaint after a field has already
    // failed.
    for (int i = 0; i < 4; ++i) {
        const X12Value code = fields.text(codes[i], chargeField("diagnosis code"));
        if (codes[i] && !fields.failed() && (!code || QString(*code).remove(u'.').isEmpty()))
            fields.refuse(QStringLiteral("The diagnosis code %1 of claim charge %2 (\"%3\") is blank, so the "
                                         "line cannot point at a diagnosis.")
                              .arg(QString::number(i + 1), rowText(charge.rowID), *codes[i]));
    }
    const QList<QString> lineDiagnoses = HIPAAGenerator::diagnosisArrayForCharges({charge});
    // With the claim's list E119, I10, J450, a line coded "I10" and "E11.9" gets the pointers 2
    // and 1. Both lists come from the same function, so the spelling agrees and indexOf finds each
    // code; the 1 is added because pointers count from 1. A code given twice on a line yields one
    // pointer.
    for (int i = 0; i < lineDiagnoses.size() && i < 4; ++i)
        sv1.diagnosisPointers[i] = QString::number(diagnoses.indexOf(lineDiagnoses[i]) + 1);
    // These two flags mean yes at 1, not at 2 as the claim's answers do, so isYes cannot be used
    // for them.
    sv1.emergency = charge.emg == 1;
    sv1.familyPlanning = charge.familyPlan == 1;
    const X12Value sv1Segment = fields.failed() ? X12Value() : HIPAABase::formatSV1(sv1);
    if (!sv1Segment)
        return fail(QStringLiteral("HIPAA loop2400LineForClaimCharge SV1 String could not be generated"));
    // A service over several days is sent as its period: the start alone
    // would tell the payer of a one-day service. One that ends before it
    // starts is no period, and the office must mend the dates.
    if (charge.serviceStart && charge.serviceEnd && *charge.serviceEnd < *charge.serviceStart)
        HIPAABase::report(QStringLiteral("The service of claim charge %1 ends on %2, before it starts on %3.")
                              .arg(rowText(charge.rowID), charge.serviceEnd->toString(Qt::ISODate),
                                   charge.serviceStart->toString(Qt::ISODate)));
    const X12Value dtp = HIPAA::formatDTP(QStringLiteral("472"), charge.serviceStart, charge.serviceEnd);
    if (!dtp)
        return fail(QStringLiteral("HIPAA loop2400LineForClaimCharge DPT 472 String could not be generated"));
    // The charge's row ID is the reference that ties the line to its record, so a charge without
    // one fails the line.
    const X12Value ref = HIPAABase::formatREF(
        QStringLiteral("6R"), charge.rowID ? X12Value(QString::number(*charge.rowID)) : X12Value());
    if (!ref || !charge.rowID)
        return fail(QStringLiteral("HIPAA loop2400LineForClaimCharge RF 6R String could not be generated"));
    return *lx + *sv1Segment + *dtp + *ref;
}

} // namespace

// Reads everything one set needs, so that the writer can work without the database. The order
// follows the data: the claim gives the IDs, the policy gives the payer, and the payer with the
// doctor gives payerStaff.
ClaimRecords HIPAAGenerator::fetchClaimRecords(CorvanQueries &queries, std::optional<qint32> claimID,
                                               std::optional<qint32> sender, std::optional<qint32> receiver)
{
    ClaimRecords r;
    r.claimID = claimID;
    if (!claimID)
        return r;
    // Without the claim row the rest stays empty, the list of charges included. set() has to stop
    // before the loops that rely on them, and does so at its test for a doctor.
    r.claim = fetchRow(claimID, &CorvanQueries::typedInsuranceClaimWithRowID, queries);
    if (!r.claim)
        return r;
    const CorvanInsuranceClaim &claim = *r.claim.value;
    {
        using Charge = CorvanInsuranceClaimChargeResult;
        QDError error;
        const auto rows = queries.typedInsuranceClaimChargesWithInsuranceClaimID(claimID).execute(&error);
        if (!rows) {
            r.charges.failed = true;
        } else {
            QList<CorvanInsuranceClaimCharge> charges;
            // A row without a record is skipped. fetchDetails cannot serve here, since it takes a
            // member of the row by pointer and the charge comes from record().
            for (const std::shared_ptr<const Charge> &row : *rows) {
                if (row->record())
                    charges.append(*row->record());
            }
            // Much hangs on this order: the line numbers, the place of service taken from the
            // first line, the order of the diagnoses and thus which of them is the primary one.
            std::stable_sort(charges.begin(), charges.end(),
                             [](const auto &a, const auto &b) { return rowOrder(a) < rowOrder(b); });
            // Stored even when empty, which lets loop2400 tell a claim without charges from a
            // query that failed.
            r.charges.value = charges;
        }
    }
    r.doctor = fetchPerson(queries, claim.doctorID, true);
    // Without a sender the claim's doctor sends the file himself. This must come before the
    // submitter and submitterStaff are read, as both use the ID.
    if (!sender)
        sender = claim.doctorID;
    // When both are the same person the rows are copied instead of read again. If neither ID is
    // there they compare equal too, and the copy is as empty as a fetch without an ID would be.
    r.submitter = sender == claim.doctorID ? r.doctor : fetchPerson(queries, sender, true);
    r.submitterStaff = fetchInsuranceCompanyStaff(queries, receiver, sender);
    r.receiver = fetchInsuranceCompany(queries, receiver);
    r.doctorStaff = fetchRow(claim.doctorID, &CorvanQueries::typedStaffWithRowID, queries);
    r.policy = fetchRow(claim.guarantorPolicyID, &CorvanQueries::typedInsurancePolicyWithRowID, queries);
    // None when the policy is missing, names no company, or could not be read. The payer, its
    // addresses and payerStaff then stay empty without being marked as failed; r.policy.failed is
    // what still tells the cases apart.
    const std::optional<qint32> payerID = r.policy ? r.policy->companyID : std::nullopt;
    r.payer = fetchRow(payerID, &CorvanQueries::typedInsuranceCompanyWithRowID, queries);
    if (payerID) {
        using Address = CorvanContactAddressViewDataWithInsuranceCompanyIDResult;
        r.payerAddresses = fetchDetails(queries.typedContactAddressViewDataWithInsuranceCompanyID(payerID),
                                        &Address::insuranceCompanyAddress);
    }
    // Not the same row as submitterStaff: this one joins the policy's payer with the doctor, the
    // other the receiver of the file with its sender.
    r.payerStaff = fetchInsuranceCompanyStaff(queries, payerID, claim.doctorID);
    r.patient = fetchPerson(queries, claim.patientID, false);
    // The patient's rows are reused when he is his own subscriber. Neither is read with phones or
    // emails.
    r.subscriber =
        claim.guarantorID == claim.patientID ? r.patient : fetchPerson(queries, claim.guarantorID, false);
    r.referrer = fetchRow(claim.referrerID, &CorvanQueries::typedReferrerWithRowID, queries);
    r.facility = fetchRow(claim.facilityID, &CorvanQueries::typedLocationWithRowID, queries);
    if (claim.facilityID) {
        using Address = CorvanContactAddressViewDataWithLocationIDResult;
        r.facilityAddresses = fetchDetails(
            queries.typedContactAddressViewDataWithLocationID(claim.facilityID), &Address::locationAddress);
    }
    // Both IDs are needed, as in set(). Otherwise the three records stay empty and the writer does
    // not look at them.
    if (claim.otherGuarantorID && claim.otherGuarantorPolicyID) {
        r.otherSubscriber = fetchPerson(queries, claim.otherGuarantorID, false);
        r.otherPolicy =
            fetchRow(claim.otherGuarantorPolicyID, &CorvanQueries::typedInsurancePolicyWithRowID, queries);
        r.otherPayer = fetchRow(r.otherPolicy ? r.otherPolicy->companyID : std::nullopt,
                                &CorvanQueries::typedInsuranceCompanyWithRowID, queries);
    }
    return r;
}

Fetched<CorvanInsuranceCompany> HIPAAGenerator::fetchInsuranceCompany(CorvanQueries &queries,
                                                                      std::optional<qint32> rowID)
{
    return fetchRow(rowID, &CorvanQueries::typedInsuranceCompanyWithRowID, queries);
}

// Finds the row that joins one company with one staff member. If either ID is missing there is no
// pair to look for, and the result is empty, not failed.
Fetched<CorvanInsuranceCompanyStaff> HIPAAGenerator::fetchInsuranceCompanyStaff(CorvanQueries &queries,
                                                                                std::optional<qint32> company,
                                                                                std::optional<qint32> staff)
{
    if (!company || !staff)
        return {};
    return fetchOne(queries.typedInsuranceCompanyStaffWithInsuranceCompanyID(company, staff));
}

// Runs a fresh writer over records already fetched. The notices belong to a set that was written:
// for a failed claim the caller's list is emptied, whatever it held before, and the reasons are
// found in the report.
X12Value HIPAAGenerator::HIPAAStringForClaim(const ClaimRecords &records,
                                             const ClaimSetParameters &parameters, QStringList *notices)
{
    ClaimSetWriter writer(records, parameters);
    const X12Value set = writer.set();
    if (notices)
        *notices = set ? writer.notices() : QStringList();
    return set;
}

// The diagnoses of the given charges, each once, in the order of first appearance: charge by
// charge, and within a charge from code 1 to code 4. Called with all charges it gives the claim's
// list, and with a single one the codes of that line.
QList<QString> HIPAAGenerator::diagnosisArrayForCharges(const QList<CorvanInsuranceClaimCharge> &charges)
{
    QList<QString> out;
    for (const CorvanInsuranceClaimCharge &charge : charges) {
        for (const std::optional<QString> &code :
             {charge.diagnosisCode1, charge.diagnosisCode2, charge.diagnosisCode3, charge.diagnosisCode4}) {
            if (!code)
                continue;
            // Codes are compared as they will be written: trimmed, in upper case and without the
            // point. The charges ("E11.9", "I10") and ("e119", "J45.0") give E119, I10, J450. The
            // point must go before the comparison, or "E11.9" and "E119" would take two places.
            const QString written = HIPAABase::basicCharacterSetString(code->trimmed()).remove(u'.');
            // A code with nothing left after this is dropped without a word here; serviceLine is
            // where a blank one is refused.
            if (!written.isEmpty() && !out.contains(written))
                out.append(written);
        }
    }
    return out;
}
