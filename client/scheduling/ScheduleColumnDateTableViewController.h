/*
 * Lists the schedule columns with a check box telling whether one date uses them. The base
 * template handles the rows, the sorting and the check boxes; this class supplies the date as
 * owner and the query for it.
 */
#pragma once

#include "records/CorvanScheduleDateInfo.h"
#include "scheduling/DateColumnMembership.h"
#include "scheduling/ScheduleColumnMembershipListOf.h"

#include <optional>

class ScheduleColumnDateTableViewController : public ScheduleColumnMembershipListOf<DateColumnMembership>
{
    Q_OBJECT

public:
    explicit ScheduleColumnDateTableViewController(QObject *parent = nullptr);
    ~ScheduleColumnDateTableViewController() override;

    const std::optional<CorvanScheduleDateInfo> &currentScheduleDateInfo() const
    {
        return m_scheduleDateInfo;
    }
    // A new date queries anew; other changes do not.
    void setCurrentScheduleDateInfo(const std::optional<CorvanScheduleDateInfo> &scheduleDateInfo);

protected:
    // Empty without a date; the base then sets no query and ignores check box changes.
    std::optional<ScheduleColumnMembership::Owner> owner() const override;
    QDTypedQuery<Result> queryFor(CorvanQueries &queries, qint32 staffID) const override;

private:
    std::optional<CorvanScheduleDateInfo> m_scheduleDateInfo;
};
