/*
 * Runs a list's query and passes good results to the merge function. Results arrive through
 * deliver or runNow and meet in take, which decides whether they are merged or the list is marked
 * as not current.
 */
#include "uilists/KRTableQueryFeed.h"

#include "database/QDQuery.h"

KRTableQueryFeed::KRTableQueryFeed(Merge merge, QObject *parent)
    : QObject(parent)
    , m_merge(std::move(merge))
{ }

bool KRTableQueryFeed::setQuery(const std::shared_ptr<QDQuery> &query)
{
    m_query = query;
    if (query)
        return true;
    // Without a query nothing can be out of date, so an earlier failure is cleared.
    setIsCurrent(true);
    m_merge({});
    return false;
}

void KRTableQueryFeed::restart()
{
    if (!m_query)
        return;
    if (m_query->pending())
        m_query->stop();
    m_query->start();
}

void KRTableQueryFeed::deliver(const std::shared_ptr<QDQuery> &query)
{
    if (!query || query != m_query)
        return;
    take(query->results(), query->error());
}

void KRTableQueryFeed::runNow()
{
    if (!m_query)
        return;
    QDError error;
    const std::optional<QDResultList> results = m_query->executeWithAvailableSessionUsingError(&error);
    take(results, error);
}

void KRTableQueryFeed::take(const std::optional<QDResultList> &results, const QDError &error)
{
    if (!results || !error.isNull()) {
        setIsCurrent(false);
        return;
    }
    // Rows are merged before the flag is set, so a listener to isCurrentChanged(true) finds the
    // new rows in place.
    m_merge(*results);
    setIsCurrent(true);
}

void KRTableQueryFeed::setIsCurrent(bool isCurrent)
{
    if (isCurrent == m_isCurrent)
        return;
    m_isCurrent = isCurrent;
    emit isCurrentChanged(isCurrent);
}
