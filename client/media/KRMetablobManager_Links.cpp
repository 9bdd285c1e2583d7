// The links KRMetablobManager writes around a media item: its diagnoses and
// products, and the groupings its owner (a patient media entry or a history
// event) is filed in. Each call over several rows is one transaction, begun
// only when none is open (a savepoint inside the caller's).

#include "media/KRMetablobManager.h"

#include "access/CorvanDiagnosisResult.h"
#include "access/CorvanEventGroupingResult.h"
#include "access/CorvanGroupingResult.h"
#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "media/MediaRowOperations.h"
#include "records/CorvanMetablobDiagnosis.h"
#include "records/CorvanMetablobProduct.h"
#include "records/CorvanPatientEventEventGrouping.h"
#include "records/CorvanPatientMediaGrouping.h"
#include "results/CorvanMetablobDiagnosisTableViewDataResult.h"
#include "results/CorvanMetablobProductTableViewDataResult.h"

#include <QSet>

#include <algorithm>

namespace {

// The row IDs of the records a query lists; none when it failed.
template<class Result> std::optional<QSet<qint32>> rowIDsOf(QDTypedQuery<Result> query)
{
    // A failed query and a query without rows must stay apart: none here, an empty set below. If a
    // failure passed for an empty set, linkOnce and addTags would insert links that exist already.
    const auto rows = query.execute(nullptr);
    if (!rows)
        return std::nullopt;
    QSet<qint32> ids;
    for (const auto &row : *rows) {
        // Rows without a record or a row ID have nothing to compare with and are passed over.
        if (row->record() && row->record()->rowID)
            ids.insert(*row->record()->rowID);
    }
    return ids;
}

// Links a chart's row to a grouping once (a link already there is kept as
// it is): a grouping of one chart takes that chart's rows only. The link
// carries the row's chart.
template<class Row, class Grouping, class Link, class Result>
bool linkOnce(CorvanQueries *queries, const Row &row, const Grouping &grouping,
              QDTypedQuery<Result> (CorvanQueries::*listing)(const std::optional<qint32> &),
              std::optional<Link> (CorvanQueries::*insert)(const Link &, QDError *),
              std::optional<qint32> Link::*rowColumn, std::optional<qint32> Link::*groupingColumn)
{
    // Both ends need a stored row, since the link is made of their two IDs.
    if (!queries || !row.rowID || !grouping.rowID)
        return false;
    // A grouping without a chart takes rows of any chart. One of chart 7 refuses a row of chart 9,
    // and also a row that has no chart.
    if (grouping.patientID && grouping.patientID != row.patientID)
        return false;
    // The listing returns the groupings the row is filed in, not the link rows, so the set holds
    // grouping IDs and can be compared with the grouping directly.
    const std::optional<QSet<qint32>> linked = rowIDsOf((queries->*listing)(row.rowID));
    if (!linked)
        return false;
    // Already linked counts as success, so filing several rows does not fail because one of them
    // was there before.
    if (linked->contains(*grouping.rowID))
        return true;
    Link link;
    // The member pointers name the two columns, which lets one body serve both link tables. The
    // caller has to pass them in this order, row first: both have the same type, and the compiler
    // would not notice a swap.
    link.*rowColumn = row.rowID;
    link.*groupingColumn = grouping.rowID;
    link.patientID = row.patientID;
    return (queries->*insert)(link, nullptr).has_value();
}

// Adds a link row per tag not yet linked (the links are read once, so a tag
// listed twice is linked twice), all or none.
template<class Tag, class Link, class Result>
bool addTags(CorvanQueries *queries, const QList<Tag> &tags, const std::optional<CorvanMetablob> &metablob,
             QDTypedQuery<Result> (CorvanQueries::*listing)(const std::optional<qint32> &),
             std::optional<Link> (CorvanQueries::*insert)(const Link &, QDError *),
             std::optional<qint32> Link::*tagColumn)
{
    // An empty list gives false, not a success with nothing to do. Callers for whom tags are
    // optional test for it first, as insertPatientEventTranscription does.
    if (tags.isEmpty() || !metablob || !metablob->rowID || !queries)
        return false;
    QDTransactionScope scope(*queries);
    const std::optional<QSet<qint32>> linked = rowIDsOf((queries->*listing)(metablob->rowID));
    if (!linked)
        return false;
    for (const Tag &tag : tags) {
        // A tag that isn't stored fails the whole call, and the links added before it are not
        // kept. removeTags is more lenient and passes over such a tag.
        if (!tag.rowID)
            return false;
        // With tag 3 linked already and the list 3, 5, 8, two rows are inserted, for 5 and 8. If
        // all are linked, nothing is written and the call still succeeds.
        if (linked->contains(*tag.rowID))
            continue;
        Link link;
        link.metablobID = metablob->rowID;
        link.*tagColumn = tag.rowID;
        if (!(queries->*insert)(link, nullptr))
            return false;
    }
    return scope.commit();
}

template<class Tag, class Result>
std::optional<QList<Tag>>
tagsOf(CorvanQueries *queries, const std::optional<CorvanMetablob> &metablob,
       QDTypedQuery<Result> (CorvanQueries::*listing)(const std::optional<qint32> &))
{
    // None means no media item or a failed read; an item without tags gives an empty list.
    if (!queries || !metablob || !metablob->rowID)
        return std::nullopt;
    return MediaRowOperations::recordsOf((queries->*listing)(metablob->rowID));
}

// Whether a tag listed more than once deletes one association row per
// listing (a list read from the links, one entry per row) or one in all (a
// list the user made).
enum class Repeats { OnceInAll, OncePerListing };

// Deletes an association row per tag (the first found for its ID; a tag
// without one is passed over), all or none.
template<class Tag, class Link, class Result>
bool removeTags(CorvanQueries *queries, const QList<Tag> &tags, const std::optional<CorvanMetablob> &metablob,
                QDTypedQuery<Result> (CorvanQueries::*listing)(const std::optional<qint32> &),
                Link Result::*linkOfRow, bool (CorvanQueries::*remove)(const Link &, QDError *),
                std::optional<qint32> Link::*tagColumn, Repeats repeats = Repeats::OnceInAll)
{
    // As in addTags, an empty list gives false.
    if (tags.isEmpty() || !metablob || !metablob->rowID || !queries)
        return false;
    QDTransactionScope scope(*queries);
    // This listing gives the link rows and not the tags, because the delete needs the link's own
    // record.
    const auto rows = (queries->*listing)(metablob->rowID).execute(nullptr);
    if (!rows)
        return false;
    // A working copy of the links that shrinks as they are deleted, so that the search below
    // doesn't find the same row twice.
    QList<Link> links;
    for (const auto &row : *rows)
        links << (*row).*linkOfRow;
    QSet<qint32> removed;
    for (const Tag &tag : tags) {
        // Take two links to tag 5 and the list 5, 5. OnceInAll deletes the first link and skips
        // the second listing. OncePerListing goes on, finds the remaining link and deletes that
        // too.
        if (!tag.rowID || (repeats == Repeats::OnceInAll && removed.contains(*tag.rowID)))
            continue;
        const auto found = std::find_if(links.begin(), links.end(), [&tag, tagColumn](const Link &link) {
            return link.*tagColumn == tag.rowID;
        });
        // A tag that isn't linked is no failure: what the caller wants is already so.
        if (found == links.end())
            continue;
        if (!(queries->*remove)(*found, nullptr))
            return false;
        // Erased only after the delete, which still reads the link through the iterator; the erase
        // makes that iterator invalid.
        links.erase(found);
        removed.insert(*tag.rowID);
    }
    return scope.commit();
}

// Copies the source's tags to the target and removes them from the source,
// in one transaction: every link of the source goes, also a tag's second.
template<class Tag, class Link, class TagResult, class LinkResult>
bool moveTags(KRMetablobManager &manager, const std::optional<CorvanMetablob> &source,
              const std::optional<CorvanMetablob> &target,
              bool (KRMetablobManager::*copy)(const std::optional<CorvanMetablob> &,
                                              const std::optional<CorvanMetablob> &),
              QDTypedQuery<TagResult> (CorvanQueries::*tagListing)(const std::optional<qint32> &),
              QDTypedQuery<LinkResult> (CorvanQueries::*linkListing)(const std::optional<qint32> &),
              Link LinkResult::*linkOfRow, bool (CorvanQueries::*remove)(const Link &, QDError *),
              std::optional<qint32> Link::*tagColumn)
{
    CorvanQueries *queries = manager.queriesInstance();
    if (!queries)
        return false;
    // Holds the copy and the removal together. The copy opens a scope of its own inside this one,
    // and if the removal fails, the copied links go as well.
    QDTransactionScope scope(*queries);
    // A source without tags ends here with false, since the copy passes its empty list to addTags.
    if (!(manager.*copy)(source, target))
        return false;
    // Read again inside the transaction: the ones copied are the ones removed.
    const auto tags = tagsOf<Tag>(queries, source, tagListing);
    // The tag listing is asked for one entry per link row, so a tag linked twice is listed twice.
    // OncePerListing then deletes both links, where the default would leave the second on the
    // source.
    if (!tags
        || !removeTags(queries, *tags, source, linkListing, linkOfRow, remove, tagColumn,
                       Repeats::OncePerListing))
        return false;
    return scope.commit();
}

} // namespace

// Adds to the diagnoses the item has and removes none, despite the name. To replace them, the old
// ones have to be removed as well.
bool KRMetablobManager::setCorvanDiagnoses(const QList<CorvanDiagnosis> &diagnoses,
                                           const std::optional<CorvanMetablob> &toMetablob)
{
    return addTags(queriesInstance(), diagnoses, toMetablob,
                   &CorvanQueries::typedDiagnosisRowsAssociatedWithMetablobID,
                   &CorvanQueries::insertRowForMetablobDiagnosis, &CorvanMetablobDiagnosis::diagnosisID);
}

// The same steps as for diagnoses, on the product links: products already linked stay, and one
// without a row ID fails the call.
bool KRMetablobManager::setCorvanProducts(const QList<CorvanProduct> &products,
                                          const std::optional<CorvanMetablob> &toMetablob)
{
    return addTags(queriesInstance(), products, toMetablob,
                   &CorvanQueries::typedProductRowsAssociatedWithMetablobID,
                   &CorvanQueries::insertRowForMetablobProduct, &CorvanMetablobProduct::productID);
}

bool KRMetablobManager::copyDiagnosesFromMetablob(const std::optional<CorvanMetablob> &source,
                                                  const std::optional<CorvanMetablob> &toMetablob)
{
    // Tested before the source is read, which saves a query whose result could not be used.
    if (!toMetablob || !toMetablob->rowID)
        return false;
    const auto diagnoses = tagsOf<CorvanDiagnosis>(
        queriesInstance(), source, &CorvanQueries::typedDiagnosisRowsAssociatedWithMetablobID);
    // False stands for a failed read, a failed insert and also for a source without diagnoses, so
    // it isn't proof of an error.
    return diagnoses && setCorvanDiagnoses(*diagnoses, toMetablob);
}

bool KRMetablobManager::copyProductsFromMetablob(const std::optional<CorvanMetablob> &source,
                                                 const std::optional<CorvanMetablob> &toMetablob)
{
    if (!toMetablob || !toMetablob->rowID)
        return false;
    const auto products = tagsOf<CorvanProduct>(queriesInstance(), source,
                                                &CorvanQueries::typedProductRowsAssociatedWithMetablobID);
    // As with the diagnoses, a source without products gives false.
    return products && setCorvanProducts(*products, toMetablob);
}

bool KRMetablobManager::setCorvanDiagnosis(const std::optional<CorvanDiagnosis> &diagnosis,
                                           const std::optional<CorvanMetablob> &toMetablob)
{
    // A list of one, so the rules of setCorvanDiagnoses hold: a diagnosis already linked is a
    // success, and an absent one gives false.
    return diagnosis && setCorvanDiagnoses({*diagnosis}, toMetablob);
}

bool KRMetablobManager::setCorvanProduct(const std::optional<CorvanProduct> &product,
                                         const std::optional<CorvanMetablob> &toMetablob)
{
    return product && setCorvanProducts({*product}, toMetablob);
}

// Works with the default of one deletion per diagnosis. If an item has the same diagnosis linked
// twice, one call removes one link and the other remains.
bool KRMetablobManager::removeCorvanDiagnoses(const QList<CorvanDiagnosis> &diagnoses,
                                              const std::optional<CorvanMetablob> &fromMetablob)
{
    return removeTags(queriesInstance(), diagnoses, fromMetablob,
                      &CorvanQueries::typedMetablobDiagnosisTableViewDataWithMetablobID,
                      &CorvanMetablobDiagnosisTableViewDataResult::metablobDiagnosis,
                      &CorvanQueries::deleteRowForMetablobDiagnosis, &CorvanMetablobDiagnosis::diagnosisID);
}

bool KRMetablobManager::removeCorvanDiagnosis(const std::optional<CorvanDiagnosis> &diagnosis,
                                              const std::optional<CorvanMetablob> &fromMetablob)
{
    // An absent diagnosis gives false, while one that is present but not linked to the item gives
    // true.
    return diagnosis && removeCorvanDiagnoses({*diagnosis}, fromMetablob);
}

// Follows the same rule for repeats as the diagnoses: a product listed twice loses one link in a
// call.
bool KRMetablobManager::removeCorvanProducts(const QList<CorvanProduct> &products,
                                             const std::optional<CorvanMetablob> &fromMetablob)
{
    return removeTags(queriesInstance(), products, fromMetablob,
                      &CorvanQueries::typedMetablobProductTableViewDataWithMetablobID,
                      &CorvanMetablobProductTableViewDataResult::metablobProduct,
                      &CorvanQueries::deleteRowForMetablobProduct, &CorvanMetablobProduct::productID);
}

bool KRMetablobManager::removeCorvanProduct(const std::optional<CorvanProduct> &product,
                                            const std::optional<CorvanMetablob> &fromMetablob)
{
    return product && removeCorvanProducts({*product}, fromMetablob);
}

bool KRMetablobManager::moveDiagnosesFromMetablob(const std::optional<CorvanMetablob> &source,
                                                  const std::optional<CorvanMetablob> &toMetablob)
{
    // Two listings are passed because they return different rows: the first gives the diagnoses to
    // take away, the second the link rows to delete. Both have to belong to the same link table as
    // the delete and the column.
    return moveTags<CorvanDiagnosis>(*this, source, toMetablob, &KRMetablobManager::copyDiagnosesFromMetablob,
                                     &CorvanQueries::typedDiagnosisRowsAssociatedWithMetablobID,
                                     &CorvanQueries::typedMetablobDiagnosisTableViewDataWithMetablobID,
                                     &CorvanMetablobDiagnosisTableViewDataResult::metablobDiagnosis,
                                     &CorvanQueries::deleteRowForMetablobDiagnosis,
                                     &CorvanMetablobDiagnosis::diagnosisID);
}

bool KRMetablobManager::moveProductsFromMetablob(const std::optional<CorvanMetablob> &source,
                                                 const std::optional<CorvanMetablob> &toMetablob)
{
    // Copy, listings, delete and column are all those of the products. The template ties the link
    // type together, but the copy method is not tied to it and has to be matched by hand.
    return moveTags<CorvanProduct>(*this, source, toMetablob, &KRMetablobManager::copyProductsFromMetablob,
                                   &CorvanQueries::typedProductRowsAssociatedWithMetablobID,
                                   &CorvanQueries::typedMetablobProductTableViewDataWithMetablobID,
                                   &CorvanMetablobProductTableViewDataResult::metablobProduct,
                                   &CorvanQueries::deleteRowForMetablobProduct,
                                   &CorvanMetablobProduct::productID);
}

// --- Grouping links -------------------------------------------------------------

bool KRMetablobManager::addMediaFile(const CorvanPatientMedia &mediaFile, const CorvanGrouping &toGrouping)
{
    // The listing has to return groupings, not links, as linkOnce looks for the grouping's ID in
    // it.
    return linkOnce(queriesInstance(), mediaFile, toGrouping,
                    &CorvanQueries::typedGroupingRowsWithAssociatedPatientMediaID,
                    &CorvanQueries::insertRowForPatientMediaGrouping,
                    &CorvanPatientMediaGrouping::patientMediaID, &CorvanPatientMediaGrouping::groupingID);
}

bool KRMetablobManager::addMediaFile(const CorvanPatientMedia &mediaFile,
                                     const QList<CorvanGrouping> &toCorvanGroupings)
{
    // An entry without a row is refused before a transaction is begun, also when the list of
    // groupings is empty.
    return mediaFile.rowID
           && MediaRowOperations::eachInOneTransaction(
               queriesInstance(), toCorvanGroupings,
               [&](const CorvanGrouping &grouping) { return addMediaFile(mediaFile, grouping); });
}

bool KRMetablobManager::addPatientEvent(const CorvanPatientEvent &patientEvent,
                                        const CorvanEventGrouping &toEventGrouping)
{
    // The link takes its chart from patientEvent as passed in, without reading the row again.
    // After a change of chart the caller has to pass the updated record.
    return linkOnce(queriesInstance(), patientEvent, toEventGrouping,
                    &CorvanQueries::typedEventGroupingRowsWithAssociatedPatientEventID,
                    &CorvanQueries::insertRowForPatientEventEventGrouping,
                    &CorvanPatientEventEventGrouping::patientEventID,
                    &CorvanPatientEventEventGrouping::eventGroupingID);
}

bool KRMetablobManager::addPatientEvent(const CorvanPatientEvent &patientEvent,
                                        const QList<CorvanEventGrouping> &toCorvanEventGroupings)
{
    // A grouping that is refused, for instance one of another chart, makes the call return false.
    // The copies, moves and typed notes of the history take that as their own failure.
    return patientEvent.rowID
           && MediaRowOperations::eachInOneTransaction(
               queriesInstance(), toCorvanEventGroupings,
               [&](const CorvanEventGrouping &grouping) { return addPatientEvent(patientEvent, grouping); });
}

bool KRMetablobManager::addCorvanMediaFiles(const QList<CorvanPatientMedia> &mediaFiles,
                                            const QList<CorvanGrouping> &toCorvanGroupings)
{
    // The transactions nest: one around all files and one for the groupings of each. Two files and
    // three groupings make up to 6 links, fewer if some exist already.
    return MediaRowOperations::eachInOneTransaction(
        queriesInstance(), mediaFiles,
        [&](const CorvanPatientMedia &mediaFile) { return addMediaFile(mediaFile, toCorvanGroupings); });
}

bool KRMetablobManager::addCorvanPatientEvents(const QList<CorvanPatientEvent> &patientEvents,
                                               const QList<CorvanEventGrouping> &toCorvanEventGroupings)
{
    return MediaRowOperations::eachInOneTransaction(
        queriesInstance(), patientEvents, [&](const CorvanPatientEvent &patientEvent) {
            // Picks the overload that takes a list, so each event is filed in all the groupings
            // before the next one is begun.
            return addPatientEvent(patientEvent, toCorvanEventGroupings);
        });
}
