#pragma once

#include "insurance/ClaimBatchRequest.h"
#include "insurance/HIPAAGenerator.h"

#include <QDateTime>
#include <QList>

class CorvanQueries;

// A batch as read from the database: the envelope's records and each
// claim's records, in order.
struct ClaimBatchRecords
{
    ClaimBatchRequest request;
    Fetched<CorvanInsuranceCompany> receiver;
    Fetched<CorvanInsuranceCompanyStaff> sender;
    // Each claim's sender is its doctor.
    QList<ClaimRecords> claims;
};

struct ClaimBatchInterchange
{
    // The interchange text, ISA to IEA; none when an envelope segment
    // failed or no claim could be written.
    X12Value interchange;
    // Each set made, with its claim, in order.
    QList<std::pair<qint32, QString>> sets;
    // The claims whose set could not be made: they leave the batch.
    QList<qint32> droppedClaimIDs;
};

// Claim batches as ASC X12 837 interchanges: one functional group, one
// transaction set per claim. The reasons for every claim left out and for a
// failed envelope go to the message collector.
class USInsuranceBatchExport
{
public:
    static ClaimBatchRecords fetchBatchRecords(CorvanQueries &queries, const ClaimBatchRequest &request);
    // The interchange as of the date given (ISA09 and ISA10, GS04 and GS05,
    // BHT04 and BHT05). Sets are numbered 1, 2, ... as they are made; a
    // claim that fails uses up no number.
    static ClaimBatchInterchange interchangeForBatch(const ClaimBatchRecords &records, const QDateTime &date);
    // Both, read and written at once.
    static ClaimBatchInterchange interchangeForBatch(CorvanQueries &queries, const ClaimBatchRequest &request,
                                                     const QDateTime &date);

    // The ETIN of an identifier row and the payer identifier (NPI) of an
    // insurance company as a claim file carries them; none when unset or
    // blank.
    static X12Value senderIdentifier(const Fetched<CorvanInsuranceCompanyStaff> &row);
    static X12Value receiverIdentifier(const Fetched<CorvanInsuranceCompany> &company);
    // One claim's set, numbered as the batch's sequence-th (ST02, SE02):
    // an original, the claim's doctor the submitter with their ETIN at the
    // receiver, its first HL 1. None when a required loop failed or a value
    // was refused; `notices` as HIPAAGenerator gives them.
    static X12Value setForClaim(const ClaimRecords &claim, const X12Value &receiverID, quint64 sequence,
                                const QDateTime &date, QStringList *notices = nullptr);
    // The envelope (ISA, GS, GE, IEA) of the batch around the sets made,
    // joined in order; none, with the reason reported, when a segment
    // cannot be written.
    static X12Value interchangeWithSets(qint32 batchID, const X12Value &senderID, const X12Value &receiverID,
                                        const QString &sets, quint64 setCount, const QDateTime &date);
};
