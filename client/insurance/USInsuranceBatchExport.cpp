/*
 * Turns claim records into one interchange text: each claim's records become a set, the sets are
 * joined in claim order, and the envelope segments go around them at the end. Reading and writing
 * are apart, so records fetched once can be written without another query. Nothing is kept between
 * calls: the receiver identifier, the date, the running number and the batch ID are passed from
 * step to step. A missing X12Value means that a piece could not be made; for a claim it costs that
 * claim its place, for the envelope the whole interchange.
 */
#include "insurance/USInsuranceBatchExport.h"

#include "ui/MessageCollector.h"

X12Value USInsuranceBatchExport::senderIdentifier(const Fetched<CorvanInsuranceCompanyStaff> &row)
{
    if (!row || !row->etin)
        return std::nullopt;
    // The test for emptiness is on the converted text, not on the stored one: whatever ends up
    // empty counts as no identifier.
    const QString text = HIPAABase::basicCharacterSetString(row->etin->trimmed());
    return text.isEmpty() ? X12Value() : X12Value(text);
}

X12Value USInsuranceBatchExport::receiverIdentifier(const Fetched<CorvanInsuranceCompany> &company)
{
    if (!company || !company->npi)
        return std::nullopt;
    return X12Value(HIPAABase::basicCharacterSetString(company->npi->trimmed()));
}

X12Value USInsuranceBatchExport::setForClaim(const ClaimRecords &claim, const X12Value &receiverID,
                                             quint64 sequence, const QDateTime &date, QStringList *notices)
{
    ClaimSetParameters parameters;
    parameters.controlSequence = sequence;
    parameters.originalTransmission = true;
    // The submitter comes from the claim's own staff row, which need not be the row that names the
    // sender in the envelope.
    parameters.senderIdentifier = senderIdentifier(claim.submitterStaff);
    parameters.receiverIdentifier = receiverID;
    parameters.sequenceNumber = 1;
    parameters.claimFrequency = 1;
    parameters.date = date;
    return HIPAAGenerator::HIPAAStringForClaim(claim, parameters, notices);
}

X12Value USInsuranceBatchExport::interchangeWithSets(qint32 batchID, const X12Value &senderID,
                                                     const X12Value &receiverID, const QString &sets,
                                                     quint64 setCount, const QDateTime &date)
{
    // X12 matches GS with GE and ISA with IEA by their control numbers, so each pair must get the
    // same one. Batch 42 puts 42 in all four segments.
    const quint64 control = quint64(batchID);
    const X12Value gs = HIPAA::formatGS(senderID, receiverID, date, control);
    const X12Value ge = HIPAA::formatGE(control, setCount);
    const X12Value isa = HIPAA::formatISA(std::nullopt, senderID, receiverID, date, control, false, true);
    const X12Value iea = HIPAA::formatIEA(control, 1, true);
    if (!gs || !ge || !isa || !iea) {
        HIPAABase::report(
            QStringLiteral("The envelope of batch %1 could not be generated, so no claim file was written.")
                .arg(batchID));
        return std::nullopt;
    }
    return *isa + *gs + sets + *ge + *iea;
}

ClaimBatchRecords USInsuranceBatchExport::fetchBatchRecords(CorvanQueries &queries,
                                                            const ClaimBatchRequest &request)
{
    ClaimBatchRecords out;
    out.request = request;
    out.receiver = HIPAAGenerator::fetchInsuranceCompany(queries, request.receiverCompanyID);
    out.sender =
        HIPAAGenerator::fetchInsuranceCompanyStaff(queries, request.receiverCompanyID, request.senderStaffID);
    out.claims.reserve(request.claimIDs.size());
    for (const qint32 claimID : request.claimIDs)
        out.claims.append(
            HIPAAGenerator::fetchClaimRecords(queries, claimID, std::nullopt, request.receiverCompanyID));
    return out;
}

ClaimBatchInterchange USInsuranceBatchExport::interchangeForBatch(const ClaimBatchRecords &records,
                                                                  const QDateTime &date)
{
    ClaimBatchInterchange out;
    const ClaimBatchRequest &request = records.request;
    // An incomplete request gives an empty result without a message and without dropped claims.
    if (!request.batchID || !request.senderStaffID || !request.receiverCompanyID)
        return out;
    const X12Value receiverID = receiverIdentifier(records.receiver);
    QString sets;
    quint64 made = 0;
    for (const ClaimRecords &claim : records.claims) {
        const qint32 claimID = claim.claimID.value_or(0);
        // The number counts sets made, not claims read: of claims 11, 12 and 13 with 12 failing,
        // 11 gets number 1 and 13 gets number 2, and the set count passed to the envelope is 2.
        const X12Value set = setForClaim(claim, receiverID, made + 1, date);
        if (!set) {
            HIPAABase::report(
                QStringLiteral("Claim Number %1 could not be generated and will be removed from the batch.")
                    .arg(claimID));
            out.droppedClaimIDs.append(claimID);
            continue;
        }
        ++made;
        sets += *set;
        out.sets.append({claimID, *set});
    }
    // A file without a claim is of no use to the payer.
    if (made == 0) {
        HIPAABase::report(
            QStringLiteral("No claim of batch %1 could be generated, so no claim file was written.")
                .arg(*request.batchID));
        return out;
    }
    // The sets and dropped claims stay in the result even if the envelope is refused, so a caller
    // has to test the interchange itself.
    out.interchange =
        interchangeWithSets(*request.batchID, senderIdentifier(records.sender), receiverID, sets, made, date);
    return out;
}

ClaimBatchInterchange USInsuranceBatchExport::interchangeForBatch(CorvanQueries &queries,
                                                                  const ClaimBatchRequest &request,
                                                                  const QDateTime &date)
{
    return interchangeForBatch(fetchBatchRecords(queries, request), date);
}
