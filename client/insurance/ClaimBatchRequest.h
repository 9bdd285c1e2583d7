#pragma once

#include <QList>

#include <optional>

// One claim batch to be written as one interchange.
struct ClaimBatchRequest
{
    // ISA13, GS06, GE02 and IEA02.
    std::optional<qint32> batchID;
    // The staff member who sends the file (ISA06 and GS02 are their
    // identifier with the insurance company).
    std::optional<qint32> senderStaffID;
    // The insurance company the batch goes to (ISA08, GS03: its payer
    // identifier).
    std::optional<qint32> receiverCompanyID;
    // The batch's claims in the batch's order, without those the export
    // sets aside.
    QList<qint32> claimIDs;
};
