/*
 * Gathers the row IDs that view models register and reads them all with two queries, one for the
 * media items with their original blobs, one for the blobs of edited versions. A registration only
 * schedules a rebuild; the rebuild, run from the event loop, replaces both queries with ones for
 * the current ID list. Their answers fill two maps and are then handed to the view models, rows
 * directly and edited blobs as a notice to look them up. Two waiting sets carry a view model from
 * registration to the first answer of queries that include its ID.
 */
#include "media/MetablobRowWatcher.h"

#include "access/CorvanBlobResult.h"
#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "media/MetablobDataObject.h"
#include "queries/NamedQuery.h"
#include "results/CorvanSummarizedMetablobDataResult.h"
#include "support/ArrayAdditions.h"
#include "support/TypeOid.h"

#include <QTimer>

#include <algorithm>

namespace {

// The same rows as the one-item summary query, for a list of media items.
const QString RowsSQL = QStringLiteral("SELECT t1.*, t1.row_id + 0 AS metablob_row_id, t2.*\n"
                                       "FROM metablob t1\n"
                                       "LEFT OUTER JOIN blob t2 ON t2.row_id = t1.file_data_blob_id\n"
                                       "WHERE t1.row_id = ANY($1::int4[])");
// The inner join gives no row for a media item without an edited version. The rows don't name
// their media item, so they are kept by blob ID.
const QString EditedBlobsSQL = QStringLiteral("SELECT t2.*\n"
                                              "FROM metablob t1\n"
                                              "JOIN blob t2 ON t2.row_id = t1.edited_data_blob_id\n"
                                              "WHERE t1.row_id = ANY($1::int4[])");

const char WatcherProperty[] = "corvanMetablobRowWatcher";

} // namespace

// One watcher per queries object, created on first use and found again through a dynamic property.
// Null queries give a null watcher.
MetablobRowWatcher *MetablobRowWatcher::forQueries(CorvanQueries *queries)
{
    if (!queries)
        return nullptr;
    auto *watcher = queries->property(WatcherProperty).value<MetablobRowWatcher *>();
    if (!watcher) {
        watcher = new MetablobRowWatcher(queries);
        queries->setProperty(WatcherProperty, QVariant::fromValue(watcher));
    }
    return watcher;
}

// As a child of the queries object, the watcher is deleted with it.
MetablobRowWatcher::MetablobRowWatcher(CorvanQueries *queries)
    : QObject(queries)
    , m_queries(queries)
{ }

// Registering again replaces the earlier row ID. The view model also leaves the set waiting for
// the running queries, whose answer may predate this request, and counts as waiting until the
// rebuild.
void MetablobRowWatcher::watch(MetablobDataObject *dataObject, qint32 metablobRowID)
{
    m_watched.insert(dataObject, metablobRowID);
    m_waitingForAnswer.remove(dataObject);
    m_waitingForRebuild.insert(dataObject);
    scheduleRebuild();
}

void MetablobRowWatcher::unwatch(MetablobDataObject *dataObject)
{
    m_watched.remove(dataObject);
    m_waitingForRebuild.remove(dataObject);
    m_waitingForAnswer.remove(dataObject);
    // The queries keep reading the row until the next rebuild, which the
    // next new watcher brings; a list that only shrinks keeps its queries.
}

// Takes the blob's row ID, not the media item's. None can mean that no answer has arrived yet as
// well as that there is no such row.
std::optional<CorvanBlob> MetablobRowWatcher::editedBlob(qint32 blobID) const
{
    const auto found = m_editedBlobs.constFind(blobID);
    if (found == m_editedBlobs.constEnd())
        return std::nullopt;
    return *found;
}

// Joins requests: fifty view models registered in one pass of the event loop cause one rebuild,
// not fifty.
void MetablobRowWatcher::scheduleRebuild()
{
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a request made during the rebuild schedules another.
        m_rebuildScheduled = false;
        rebuild();
    });
}

void MetablobRowWatcher::rebuild()
{
    if (m_rowsQuery)
        m_rowsQuery->stop();
    if (m_editedBlobsQuery)
        m_editedBlobsQuery->stop();
    m_rowsQuery.reset();
    m_editedBlobsQuery.reset();
    m_rowsAnswered = m_editedBlobsAnswered = false;
    // United, not assigned: a view model still unanswered by the old queries goes on waiting with
    // the new ones.
    m_waitingForAnswer.unite(m_waitingForRebuild);
    m_waitingForRebuild.clear();

    QList<qint32> ids;
    for (qint32 id : std::as_const(m_watched))
        ids << id;
    std::sort(ids.begin(), ids.end());
    // View models showing the same item share one ID: 7, 3, 7 becomes 3, 7.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    m_queriedRowIDs = QSet<qint32>(ids.begin(), ids.end());
    if (ids.isEmpty())
        return;
    QVariantList numbers;
    for (qint32 id : ids)
        numbers << id;
    // The whole list travels as one text parameter, which the SQL casts to int4[], so the
    // statement stays the same for any number of IDs.
    const QList<QDSession_ParamObjectValue> parameters {
        NamedQuery::parameter(ArrayAdditions::corvanSQLBracketedStringFromNumbers(numbers), TypeOid::Text)};
    const QSet<QString> tables {QStringLiteral("metablob"), QStringLiteral("blob")};
    m_rowsQuery = NamedQuery::make(m_queries, RowsSQL, parameters,
                                   QDResultClass::of<CorvanSummarizedMetablobDataResult>(), tables);
    m_editedBlobsQuery = NamedQuery::make(m_queries, EditedBlobsSQL, parameters,
                                          QDResultClass::of<CorvanBlobResult>(), tables);
    for (const std::shared_ptr<QDQuery> &query : {m_rowsQuery, m_editedBlobsQuery}) {
        // Listener and connection are in place before start(), so the first run can't end
        // unnoticed. The lambda holds the query weakly, since a strong pointer stored in the
        // query's own connection would keep it alive forever.
        query->addListener(this, &MetablobRowWatcher::queryDidUpdate);
        // A run whose answer equals the empty start tells no listener; the
        // end of the first run still answers those waiting.
        connect(query.get(), &QDQuery::pendingChanged, this, [this, weak = std::weak_ptr<QDQuery>(query)] {
            const std::shared_ptr<QDQuery> query = weak.lock();
            if (!query || query->pending())
                return;
            if (query == m_rowsQuery && !m_rowsAnswered)
                deliverRows();
            else if (query == m_editedBlobsQuery && !m_editedBlobsAnswered)
                deliverEditedBlobs();
        });
        query->start();
    }
}

void MetablobRowWatcher::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // A query already replaced by a rebuild matches neither member, so its late update is ignored.
    if (query == m_rowsQuery)
        deliverRows();
    else if (query == m_editedBlobsQuery)
        deliverEditedBlobs();
}

QList<QPointer<MetablobDataObject>> MetablobRowWatcher::watchers() const
{
    QList<QPointer<MetablobDataObject>> list;
    list.reserve(m_watched.size());
    for (auto it = m_watched.constBegin(); it != m_watched.constEnd(); ++it)
        list << QPointer<MetablobDataObject>(it.key());
    return list;
}

void MetablobRowWatcher::deliverRows()
{
    const std::shared_ptr<QDQuery> query = m_rowsQuery;
    if (!query)
        return;
    const std::optional<QDResultList> results = query->results();
    // A failed run keeps what the view models show.
    if (!results && !query->error().isNull())
        return;
    // Set only after a usable answer; after a failed run the end of a later run can still deliver.
    m_rowsAnswered = true;
    m_rows.clear();
    for (const std::shared_ptr<QDResult> &result : results.value_or(QDResultList())) {
        auto row = std::dynamic_pointer_cast<const CorvanSummarizedMetablobDataResult>(
            std::shared_ptr<const QDResult>(result));
        if (row && row->metablob.rowID)
            m_rows.insert(*row->metablob.rowID, row);
    }
    // Copied before the loop, because a view model being told may call watch() or unwatch(), which
    // change these sets.
    const QSet<MetablobDataObject *> answered = m_waitingForAnswer;
    m_waitingForAnswer.clear();
    // A view model may drop another (or itself) while it is told.
    for (const QPointer<MetablobDataObject> &dataObject : watchers()) {
        if (!dataObject || !m_watched.contains(dataObject.data()))
            continue;
        if (m_waitingForRebuild.contains(dataObject.data()))
            continue; // its own answer comes with the next queries
        const qint32 id = m_watched.value(dataObject.data());
        // An ID that was not queried has no entry in the map either, and would wrongly be reported
        // as gone.
        if (!m_queriedRowIDs.contains(id))
            continue;
        // A queried ID without a row yields null, which tells the view model that its item no
        // longer exists.
        dataObject->watcherDidAnswer(m_rows.value(id), answered.contains(dataObject.data()));
    }
}

void MetablobRowWatcher::deliverEditedBlobs()
{
    const std::shared_ptr<QDQuery> query = m_editedBlobsQuery;
    if (!query)
        return;
    const std::optional<QDResultList> results = query->results();
    if (!results && !query->error().isNull())
        return;
    m_editedBlobsAnswered = true;
    m_editedRowIDs = m_queriedRowIDs;
    m_editedBlobs.clear();
    for (const std::shared_ptr<QDResult> &result : results.value_or(QDResultList())) {
        auto *row = dynamic_cast<const CorvanBlobResult *>(result.get());
        if (row && row->blob() && row->blob()->rowID)
            m_editedBlobs.insert(*row->blob()->rowID, *row->blob());
    }
    for (const QPointer<MetablobDataObject> &dataObject : watchers()) {
        // View models still without their media item row are passed over; the map keeps the blobs
        // for editedBlob().
        if (dataObject && m_watched.contains(dataObject.data()) && dataObject->hasAnswer())
            dataObject->watcherDidAnswerEditedBlob();
    }
}
