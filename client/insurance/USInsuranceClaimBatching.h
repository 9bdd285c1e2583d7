#pragma once

#include <QList>
#include <QString>

#include <optional>

class CorvanQueries;
class QMimeData;
class QWidget;

// Claims dragged from a claim list onto a batch, and their linking to it.
//
// A drag carries the row IDs of the claims that were in no batch when it
// started, as CBOR under the program's private type, stamped with a token
// made once per process: data from another program, or from another run of
// this one, is refused. The records themselves never travel; the drop reads
// them again.
namespace USInsuranceClaimBatching {

extern const QString UnbatchedClaimsType;

// Drag data for the claims; none for no claim.
QMimeData *mimeDataForClaims(const QList<qint32> &claimRowIDs);
// The claim row IDs of drag data made by this process; none for anything
// else (other types, other processes, malformed data).
std::optional<QList<qint32>> claimRowIDs(const QMimeData *data);

struct Outcome
{
    // Every link asked for that could be written was, and the work stands.
    bool succeeded = false;
    // Claims a batch already held when their turn came (another workstation
    // batched them meanwhile): left out, reported to the user.
    QList<qint32> alreadyBatched;
    QList<qint32> linked;
};

// Links the claims to the batch. Every "Already Printed" question is asked
// first, before the transaction; then, in one transaction, each claim is
// locked and its batch links are read again: a claim already in a batch is
// skipped and reported, the others get their printout moved to their
// attachments (when the user said so) and their link. A failed move or link
// undoes the whole drop. Alerts go through the shared AlertPresenter.
Outcome addClaimsToBatch(CorvanQueries &queries, const QList<qint32> &claimRowIDs, qint32 batchRowID);

} // namespace USInsuranceClaimBatching
