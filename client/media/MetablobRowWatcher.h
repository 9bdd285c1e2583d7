#pragma once

#include "records/CorvanBlob.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>

class CorvanQueries;
class CorvanSummarizedMetablobDataResult;
class MetablobDataObject;
class QDQuery;

// The rows the media item view models of one connection follow, read by two
// live queries for all of them together: each media item joined with its
// original file's blob row, and the blob rows of their edited versions. A
// list of two thousand pictures thus re-runs two statements when another
// workstation changes a media item or a blob, not two thousand; each view
// model is handed its own rows and acts only when they changed.
//
// A view model that starts watching (again) is answered by the next run,
// even when its rows did not change; the queries are rebuilt for the new set
// of media items once per turn of the event loop.
//
// One per data layer (a child of it, so that it goes with the connection).
// Main thread.
class MetablobRowWatcher : public QObject
{
    Q_OBJECT

public:
    static MetablobRowWatcher *forQueries(CorvanQueries *queries);

    void watch(MetablobDataObject *dataObject, qint32 metablobRowID);
    void unwatch(MetablobDataObject *dataObject);

    // The edited version's blob row as last read; none when it was not read
    // (yet).
    std::optional<CorvanBlob> editedBlob(qint32 blobID) const;
    // Whether the edited blob rows of the media item have been read.
    bool didReadEditedBlobsOf(qint32 metablobRowID) const { return m_editedRowIDs.contains(metablobRowID); }

    // The live queries under way (none while nothing is watched).
    const std::shared_ptr<QDQuery> &rowsQuery() const { return m_rowsQuery; }
    const std::shared_ptr<QDQuery> &editedBlobsQuery() const { return m_editedBlobsQuery; }

    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);

private:
    explicit MetablobRowWatcher(CorvanQueries *queries);
    void scheduleRebuild();
    void rebuild();
    void deliverRows();
    void deliverEditedBlobs();
    QList<QPointer<MetablobDataObject>> watchers() const;

    CorvanQueries *m_queries;
    QHash<MetablobDataObject *, qint32> m_watched;
    // Waiting for the queries to be rebuilt, then for their first answer.
    QSet<MetablobDataObject *> m_waitingForRebuild;
    QSet<MetablobDataObject *> m_waitingForAnswer;
    bool m_rebuildScheduled = false;
    bool m_rowsAnswered = false;
    bool m_editedBlobsAnswered = false;
    std::shared_ptr<QDQuery> m_rowsQuery;
    std::shared_ptr<QDQuery> m_editedBlobsQuery;
    QSet<qint32> m_queriedRowIDs;
    QSet<qint32> m_editedRowIDs;
    QHash<qint32, std::shared_ptr<const CorvanSummarizedMetablobDataResult>> m_rows;
    QHash<qint32, CorvanBlob> m_editedBlobs;
};
