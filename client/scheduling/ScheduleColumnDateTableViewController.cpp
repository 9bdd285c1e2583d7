/*
 * Ties the membership list to one date. A new date is stored, updateQuery in the base asks owner()
 * whether there is one, and only then calls queryFor.
 */
#include "scheduling/ScheduleColumnDateTableViewController.h"

#include "access/CorvanQueries.h"

ScheduleColumnDateTableViewController::ScheduleColumnDateTableViewController(QObject *parent)
    : ScheduleColumnMembershipListOf(parent)
{ }

ScheduleColumnDateTableViewController::~ScheduleColumnDateTableViewController() = default;

void ScheduleColumnDateTableViewController::setCurrentScheduleDateInfo(
    const std::optional<CorvanScheduleDateInfo> &scheduleDateInfo)
{
    // Without an info on either side this is false, so clearing the date also renews the query.
    const bool same =
        scheduleDateInfo && m_scheduleDateInfo && scheduleDateInfo->date == m_scheduleDateInfo->date;
    // Stored before updateQuery, which reads it through owner() and queryFor.
    m_scheduleDateInfo = scheduleDateInfo;
    if (!same)
        updateQuery();
}

std::optional<ScheduleColumnMembership::Owner> ScheduleColumnDateTableViewController::owner() const
{
    if (!m_scheduleDateInfo || !m_scheduleDateInfo->date)
        return std::nullopt;
    return ScheduleColumnMembership::Owner(*m_scheduleDateInfo->date);
}

QDTypedQuery<ScheduleColumnDateTableViewController::Result>
ScheduleColumnDateTableViewController::queryFor(CorvanQueries &queries, qint32 staffID) const
{
    // Dereferences the date unchecked: updateQuery calls this only after owner() gave a value.
    return queries.typedScheduleColumnDateTableViewDataWithDate(m_scheduleDateInfo->date, staffID);
}
