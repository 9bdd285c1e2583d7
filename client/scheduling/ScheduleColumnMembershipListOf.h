#pragma once

#include "scheduling/ScheduleColumnMembership.h"
#include "scheduling/ScheduleColumnMembershipRow.h"
#include "uilists/KRTableViewControllerOf.h"

#include <optional>

class CorvanQueries;
class KRDataSourceArrayController;

// The two lists of which schedule columns are in use: of a weekday schedule
// (shown by the weekday schedules) and of one date (shown by the schedule of
// the date). Each lists every column of the practice with a check box, its
// location and the location's colour well; a check box is ticked when the
// column is in the set, and all are when the set is empty (every column in
// use). Ticking and unticking writes the set at once
// (ScheduleColumnMembership). The rows follow the
// logged-in user's own column order when he uses it, else the office's;
// without a logged-in staff member the list is empty.
//
// The list of either kind; the owner decides which set it shows.
template<class Member>
class ScheduleColumnMembershipListOf : public KRTableViewControllerOf<ScheduleColumnMembershipRow<Member>>
{
public:
    using Row = ScheduleColumnMembershipRow<Member>;
    using KRTableViewControllerOf<Row>::KRTableViewControllerOf;

    void refreshInterface() override;
    void resetPanel() override;
    QList<Predicate> predicateTemplates() const override;
    void loadSortButton() override;

    // Sets the column of the row into the owner's set or out of it.
    void setRowInUse(Row &row, bool inUse);

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    // The owner of the set shown; none shows nothing.
    virtual std::optional<ScheduleColumnMembership::Owner> owner() const = 0;
    virtual QDTypedQuery<typename Member::Result> queryFor(CorvanQueries &queries, qint32 staffID) const = 0;
    void updateQuery();
};
