#include "scheduling/DateSchedules.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "records/CorvanScheduleColumnDate.h"
#include "support/QDError.h"
#include "uicontrols/Globals.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QDebug>

#include <algorithm>

namespace {

// 1 Sunday ... 7 Saturday, as the weekday schedules number their days.
qint32 dateSchedulesWeekday(const QDate &date)
{
    return date.dayOfWeek() % 7 + 1;
}

// The weekday schedule of the date (one row at most per weekday).
std::optional<CorvanScheduleTemplate> dateSchedulesWeekdaySchedule(CorvanQueries &queries, const QDate &date)
{
    Globals &globals = Globals::sharedInstance();
    if (globals.allScheduleTemplateRows())
        return globals.scheduleTemplateForDayOfWeek(dateSchedulesWeekday(date));
    return CorvanQueryAdditions(queries).scheduleTemplateWithDayOfWeek(dateSchedulesWeekday(date));
}

QList<CorvanScheduleColumnTemplate> dateSchedulesWeekdayColumns(CorvanQueries &queries, qint32 templateRowID)
{
    Globals &globals = Globals::sharedInstance();
    if (globals.allScheduleColumnTemplateRows())
        return globals.scheduleColumnTemplatesWithScheduleTemplateID(templateRowID)
            .value_or(QList<CorvanScheduleColumnTemplate>());
    QList<CorvanScheduleColumnTemplate> columns =
        CorvanQueryAdditions(queries)
            .corvanScheduleColumnTemplateRowsWithScheduleTemplateID(templateRowID)
            .value_or(QList<CorvanScheduleColumnTemplate>());
    std::sort(columns.begin(), columns.end(), [](const auto &a, const auto &b) {
        return a.scheduleColumnID.value_or(0) < b.scheduleColumnID.value_or(0);
    });
    return columns;
}

} // namespace

namespace DateSchedules {

CorvanScheduleDateInfo defaultScheduleDateInfoForDate(CorvanQueries &queries, const QDate &date,
                                                      qint32 *templateRowID)
{
    CorvanScheduleDateInfo info;
    info.date = date;
    info.openTime = 420;
    info.closeTime = 1080;
    info.isClosed = false;
    if (templateRowID)
        *templateRowID = 0;
    const std::optional<CorvanScheduleTemplate> weekday = dateSchedulesWeekdaySchedule(queries, date);
    if (!weekday)
        return info;
    if (weekday->openTime)
        info.openTime = weekday->openTime;
    if (weekday->closeTime)
        info.closeTime = weekday->closeTime;
    if (weekday->isClosed)
        info.isClosed = weekday->isClosed;
    if (templateRowID && weekday->rowID)
        *templateRowID = *weekday->rowID;
    return info;
}

std::optional<CorvanScheduleDateInfo> createScheduleDateInfoForDate(CorvanQueries &queries,
                                                                    const std::optional<QDate> &date)
{
    if (!date || !date->isValid())
        return std::nullopt;
    QDError error;
    if (std::optional<CorvanScheduleDateInfo> stored =
            CorvanQueryAdditions(queries).scheduleDateInfoWithDate(*date, false, &error))
        return stored;
    if (!error.isNull())
        qWarning().noquote() << QStringLiteral("Error fetching schedule_date_info with description %1")
                                    .arg(error.description());

    QDTransactionScope transaction(queries);
    if (!transaction.isActive())
        return std::nullopt;
    qint32 templateRowID = 0;
    std::optional<CorvanScheduleDateInfo> inserted =
        queries.insertRowForScheduleDateInfo(defaultScheduleDateInfoForDate(queries, *date, &templateRowID));
    bool success = inserted.has_value();
    if (success && templateRowID != 0) {
        for (const CorvanScheduleColumnTemplate &column :
             dateSchedulesWeekdayColumns(queries, templateRowID)) {
            CorvanScheduleColumnDate columnDate;
            columnDate.date = *date;
            columnDate.scheduleColumnID = column.scheduleColumnID;
            if (!queries.insertRowForScheduleColumnDate(columnDate)) {
                success = false;
                break;
            }
        }
    }
    if (success && transaction.commit())
        return inserted;
    // The scope undoes what it wrote: its own transaction, or its savepoint
    // inside the caller's.
    qWarning().noquote()
        << QStringLiteral("Could not store the schedule of %1").arg(date->toString(Qt::ISODate));
    return std::nullopt;
}

} // namespace DateSchedules
