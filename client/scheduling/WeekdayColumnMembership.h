#pragma once

#include "results/CorvanScheduleColumnTemplateTableViewDataResult.h"

// What tells a weekday schedule's list of the columns in use from a date's
// (DateColumnMembership): the rows' result and its member test.
struct WeekdayColumnMembership
{
    using Result = CorvanScheduleColumnTemplateTableViewDataResult;
    static bool isMember(const Result &result)
    {
        return result.scheduleColumnTemplate.scheduleColumnID
               && result.scheduleColumnTemplate.scheduleTemplateID;
    }
    static qint64 memberCount(const Result &result) { return result.scheduleColumnTemplateCount.value_or(0); }
};
