/*
 * Carries claim row IDs from a drag to a batch and writes the links between them.
 * mimeDataForClaims() packs the IDs into a CBOR map, and claimRowIDs() unpacks it under the same
 * keys and checks each part. addClaimsToBatch() works in three passes: the questions with no
 * transaction open, the locked writes in a single transaction, and the alerts after that has
 * ended. The Outcome tells the caller which links stand.
 */
#include "insurance/USInsuranceClaimBatching.h"

#include "access/CorvanBatchInsuranceClaimResult.h"
#include "access/CorvanInsuranceClaimResult.h"
#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "insurance/InsuranceListTexts.h"
#include "media/KRMetablobManager.h"
#include "records/CorvanBatchInsuranceClaim.h"
#include "records/CorvanInsuranceClaim.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QMimeData>
#include <QUuid>

#include <limits>

using namespace InsuranceListTexts;

namespace {

const QString ClassKey = QStringLiteral("class");
const QString RowIDsKey = QStringLiteral("rowIDs");
const QString OriginKey = QStringLiteral("origin");
const QString ClaimClass = QStringLiteral("CorvanInsuranceClaim");

const QString &processToken()
{
    // Made at the first call, whichever side makes it, and unchanged until the process ends, so a
    // drag and its drop compare equal.
    static const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return token;
}

// Reads one claim, with a row lock on request. A failed query and a claim that is gone both give
// an empty value, so a caller cannot tell them apart.
std::optional<CorvanInsuranceClaim> fetchClaim(CorvanQueries &queries, qint32 rowID, bool lock)
{
    const auto rows = queries.typedInsuranceClaimWithRowID(rowID, lock).execute();
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->first()->record();
}

} // namespace

namespace USInsuranceClaimBatching {

const QString UnbatchedClaimsType = QStringLiteral("CorvanInsuranceClaimUnbatchedArchivedArrayPboardType");

QMimeData *mimeDataForClaims(const QList<qint32> &claimRowIDs)
{
    if (claimRowIDs.isEmpty())
        return nullptr;
    QCborArray ids;
    for (qint32 id : claimRowIDs)
        ids.append(qint64(id));
    QCborMap map;
    map.insert(ClassKey, ClaimClass);
    map.insert(OriginKey, processToken());
    map.insert(RowIDsKey, ids);
    // The object has no parent: it belongs to whoever receives it.
    auto *data = new QMimeData;
    data->setData(UnbatchedClaimsType, QCborValue(map).toCbor());
    return data;
}

std::optional<QList<qint32>> claimRowIDs(const QMimeData *data)
{
    if (!data || !data->hasFormat(UnbatchedClaimsType))
        return std::nullopt;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(data->data(UnbatchedClaimsType), &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return std::nullopt;
    const QCborMap map = value.toMap();
    // A missing entry differs from the expected text and is refused just like a wrong one.
    if (map.value(ClassKey).toString() != ClaimClass || map.value(OriginKey).toString() != processToken()
        || !map.value(RowIDsKey).isArray())
        return std::nullopt;
    QList<qint32> ids;
    for (const QCborValue &id : map.value(RowIDsKey).toArray()) {
        // The range is tested before narrowing, as 2147483648 does not fit a qint32. A single bad
        // ID refuses the whole list.
        if (!id.isInteger() || id.toInteger() <= 0 || id.toInteger() > std::numeric_limits<qint32>::max())
            return std::nullopt;
        ids << qint32(id.toInteger());
    }
    // An empty array gets this far and gives an empty list, which is not the same as none.
    return ids;
}

Outcome addClaimsToBatch(CorvanQueries &queries, const QList<qint32> &claimRowIDs, qint32 batchRowID)
{
    Outcome outcome;
    // The questions first: no transaction stays open while someone reads an
    // alert.
    QList<qint32> wanted;
    QList<qint32> movePrintout;
    for (qint32 id : claimRowIDs) {
        // Read without a lock, only to find out what to ask. A claim that cannot be read is
        // dropped quietly here, while in the transaction below it counts as a failure.
        const std::optional<CorvanInsuranceClaim> claim = fetchClaim(queries, id, false);
        if (!claim || !claim->rowID)
            continue;
        if (claim->cms1500PrintoutMetablobID) {
            const int answer = AlertPresenter::shared().runModal(
                {text("alreadyPrintedTitle"),
                 PlaceholderFormatter::format(
                     text("claimAlreadyPrintedMovePrintoutToAttachmentsAndAddToBatchConfirmationAlert"),
                     {QString::number(id)}),
                 {text("no"), text("yes")}});
            // The first button is "no". It takes this claim out of the drop, and the others go on.
            if (answer == AlertPresenter::FirstButtonReturn)
                continue;
            movePrintout << id;
        }
        wanted << id;
    }

    QDTransactionScope scope(queries);
    bool failed = false;
    for (qint32 id : std::as_const(wanted)) {
        // Locked, then its links read again: a claim another workstation
        // batched since the drag began is left out.
        const std::optional<CorvanInsuranceClaim> claim = fetchClaim(queries, id, true);
        // A failure is only noted and the loop goes on, so the claims already batched are still
        // collected for the alerts; the writes are undone after the loop.
        if (!claim) {
            failed = true;
            continue;
        }
        const auto links = queries.typedBatchInsuranceClaimsWithInsuranceClaimID(id).execute();
        if (!links) {
            failed = true;
            continue;
        }
        if (!links->isEmpty()) {
            outcome.alreadyBatched << id;
            continue;
        }
        // The locked reading counts here: a printout removed since the question was asked needs no
        // move.
        if (movePrintout.contains(id) && claim->cms1500PrintoutMetablobID
            && !KRMetablobManager::sharedInstance().moveCMS1500PrintoutToAttachmentsForInsuranceClaim(*claim))
            failed = true;
        CorvanBatchInsuranceClaim link;
        link.batchID = batchRowID;
        link.insuranceClaimID = id;
        if (!queries.insertRowForBatchInsuranceClaim(link)) {
            failed = true;
            continue;
        }
        outcome.linked << id;
    }
    if (failed) {
        // linked is emptied with the rollback, so it names only links that stand. alreadyBatched
        // is kept, since those claims are reported either way.
        scope.rollback();
        outcome.linked.clear();
    } else {
        // Success does not mean that a link was written: if every claim was declined or already
        // batched, an empty transaction is committed.
        outcome.succeeded = scope.commit();
        if (!outcome.succeeded)
            outcome.linked.clear();
    }
    // The alerts wait until the transaction is over, so no claim stays locked while one is being
    // read.
    for (qint32 id : std::as_const(outcome.alreadyBatched))
        AlertPresenter::shared().runModal(
            {text("alreadyBatchedTitle"),
             PlaceholderFormatter::format(text("claimAlreadyInBatchAlert"), {QString::number(id)}),
             {}});
    return outcome;
}

} // namespace USInsuranceClaimBatching
