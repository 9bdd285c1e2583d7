/*
 * Passes query updates on as a signal and puts off its own deletion until the outermost delivery
 * has returned.
 */
#include "database/QDTypedQuery.h"

void QDTypedQueryListener::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (m_released)
        return;
    ++m_delivering;
    emit updated(query);
    if (--m_delivering == 0 && m_released)
        delete this;
}

void QDTypedQueryListener::release()
{
    disconnect();
    m_released = true;
    if (m_delivering == 0)
        delete this;
}
