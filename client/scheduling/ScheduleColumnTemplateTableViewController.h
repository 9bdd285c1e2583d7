/*
 * Declares the membership list for the columns of one weekday schedule, which supplies the base
 * list with an owner and a query from a stored template.
 */
#pragma once

#include "records/CorvanScheduleTemplate.h"
#include "scheduling/ScheduleColumnMembershipListOf.h"
#include "scheduling/WeekdayColumnMembership.h"

#include <optional>

class ScheduleColumnTemplateTableViewController
    : public ScheduleColumnMembershipListOf<WeekdayColumnMembership>
{
    Q_OBJECT

public:
    explicit ScheduleColumnTemplateTableViewController(QObject *parent = nullptr);
    ~ScheduleColumnTemplateTableViewController() override;

    const std::optional<CorvanScheduleTemplate> &currentScheduleTemplate() const
    {
        return m_scheduleTemplate;
    }
    // A new weekday (another row ID) queries anew; other changes do not.
    void setCurrentScheduleTemplate(const std::optional<CorvanScheduleTemplate> &scheduleTemplate);

protected:
    std::optional<ScheduleColumnMembership::Owner> owner() const override;
    QDTypedQuery<Result> queryFor(CorvanQueries &queries, qint32 staffID) const override;

private:
    // Held by value and replaced even when the row ID is the same, so currentScheduleTemplate()
    // returns the latest fields although no query ran.
    std::optional<CorvanScheduleTemplate> m_scheduleTemplate;
};
