#pragma once

#include "records/CorvanScheduleDateInfo.h"
#include "records/CorvanScheduleTemplate.h"
#include "results/CorvanScheduleColumnDateTableViewDataResult.h"
#include "results/CorvanScheduleColumnTemplateTableViewDataResult.h"
#include "scheduling/ScheduleColumnMembership.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QColor>

#include <optional>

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

// What tells the two apart.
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

struct DateColumnMembership
{
    using Result = CorvanScheduleColumnDateTableViewDataResult;
    static bool isMember(const Result &result)
    {
        return result.scheduleColumnDate.scheduleColumnID && result.scheduleColumnDate.date;
    }
    static qint64 memberCount(const Result &result) { return result.scheduleColumnDateCount.value_or(0); }
};

// One column of either list.
template<class Member>
class ScheduleColumnMembershipRow
    : public KRDataObjectOf<ScheduleColumnMembershipRow<Member>, typename Member::Result>
{
public:
    using Result = typename Member::Result;
    static std::optional<qint64> rowIDForResult(const Result &result) { return result.scheduleColumn.rowID; }

    // The column's label, "name not set" without one.
    QString labelString() const;
    // The location's company or full name, "Location Unknown" without one.
    QString locationNameString() const;
    // The column's location; none without one.
    std::optional<CorvanLocation> location() const;
    // The location's colour (none: a transparent well); setting it recolours
    // the location at once, guarded by the values read, and reports nothing.
    std::optional<QColor> locationColor() const;
    void setLocationColor(const std::optional<QColor> &color);
    // The check box: the set is empty, or names this column.
    bool isInUse() const;
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};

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
    std::optional<CorvanScheduleTemplate> m_scheduleTemplate;
};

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
    std::optional<ScheduleColumnMembership::Owner> owner() const override;
    QDTypedQuery<Result> queryFor(CorvanQueries &queries, qint32 staffID) const override;

private:
    std::optional<CorvanScheduleDateInfo> m_scheduleDateInfo;
};
