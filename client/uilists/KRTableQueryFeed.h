#pragma once

#include "database/QDResult.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QDError;
class QDQuery;

// The live query a list shows and whether its last run succeeded. A good
// delivery is handed on to be merged into the rows; a failed one keeps the
// rows as they are and marks the list as not current until the next good
// run, since blanking a patient list because one re-run failed would lose
// the user's place. No widget is involved.
class KRTableQueryFeed : public QObject
{
    Q_OBJECT

public:
    using Merge = std::function<void(const QDResultList &results)>;
    KRTableQueryFeed(Merge merge, QObject *parent);

    const std::shared_ptr<QDQuery> &query() const { return m_query; }
    // Follows the query from now on; the previous query is left as it is and
    // its later deliveries are ignored. Null empties the rows at once and
    // answers false; otherwise the caller listens to the query and restarts
    // it.
    bool setQuery(const std::shared_ptr<QDQuery> &query);
    // Queues the query again (a queued run is taken off first).
    void restart();
    // Takes a delivery of the query (resultsChanged); other queries' are
    // ignored.
    void deliver(const std::shared_ptr<QDQuery> &query);
    // Runs the query at once on an available session and takes its rows.
    void runNow();

    // False after a run of the query failed, until the next good one.
    bool isCurrent() const { return m_isCurrent; }

signals:
    void isCurrentChanged(bool isCurrent);

private:
    void take(const std::optional<QDResultList> &results, const QDError &error);
    void setIsCurrent(bool isCurrent);

    Merge m_merge;
    std::shared_ptr<QDQuery> m_query;
    bool m_isCurrent = true;
};
