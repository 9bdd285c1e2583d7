#pragma once

#include "results/CorvanScheduleColumnDateTableViewDataResult.h"

// What tells a date's list of the columns in use from a weekday schedule's
// (WeekdayColumnMembership): the rows' result and its member test.
struct DateColumnMembership
{
    using Result = CorvanScheduleColumnDateTableViewDataResult;
    static bool isMember(const Result &result)
    {
        return result.scheduleColumnDate.scheduleColumnID && result.scheduleColumnDate.date;
    }
    static qint64 memberCount(const Result &result) { return result.scheduleColumnDateCount.value_or(0); }
};
