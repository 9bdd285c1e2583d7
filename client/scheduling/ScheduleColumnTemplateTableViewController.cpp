/*
 * Keeps one weekday schedule and derives from it the owner and the query of a column membership
 * list. A new template is stored before updateQuery() runs, so that owner() and queryFor() read
 * the new value.
 */
#include "scheduling/ScheduleColumnTemplateTableViewController.h"

#include "access/CorvanQueries.h"

ScheduleColumnTemplateTableViewController::ScheduleColumnTemplateTableViewController(QObject *parent)
    : ScheduleColumnMembershipListOf(parent)
{ }

ScheduleColumnTemplateTableViewController::~ScheduleColumnTemplateTableViewController() = default;

void ScheduleColumnTemplateTableViewController::setCurrentScheduleTemplate(
    const std::optional<CorvanScheduleTemplate> &scheduleTemplate)
{
    // Two empty values do not count as the same, so setting none over none queries again.
    const bool same =
        scheduleTemplate && m_scheduleTemplate && scheduleTemplate->rowID == m_scheduleTemplate->rowID;
    m_scheduleTemplate = scheduleTemplate;
    if (!same)
        updateQuery();
}

std::optional<ScheduleColumnMembership::Owner> ScheduleColumnTemplateTableViewController::owner() const
{
    if (!m_scheduleTemplate || !m_scheduleTemplate->rowID)
        return std::nullopt;
    return ScheduleColumnMembership::Owner(*m_scheduleTemplate->rowID);
}

QDTypedQuery<ScheduleColumnTemplateTableViewController::Result>
ScheduleColumnTemplateTableViewController::queryFor(CorvanQueries &queries, qint32 staffID) const
{
    // Needs a template to be set; owner() returns none without one.
    return queries.typedScheduleColumnTemplateTableViewDataWithScheduleTemplateID(m_scheduleTemplate->rowID,
                                                                                  staffID);
}
