#include "scheduling/DateSchedules.h"

#include "access/CorvanQueries.h"
#include "access/CorvanScheduleDateInfoResult.h"
#include "database/QDSession_ParamObjectValue.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "support/ArrayAdditions.h"
#include "support/QDError.h"
#include "uicontrols/Globals.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/DateAdditions.h"

#include <QDebug>
#include <QMap>
#include <QVariantList>

#include <algorithm>

namespace {

// Type numbers of the server's types, as the statements' parameters carry them.
constexpr quint32 TextOid = 25;
constexpr quint32 DateOid = 1082;
constexpr quint32 Int4Oid = 23;

// Stores every date of $1 that has no schedule yet, with the values of its
// weekday schedule (the lowest row ID of the weekday) in place of the
// defaults, and the weekday schedule's columns for exactly the dates this
// statement stored: a date that another workstation stored first (the
// conflict) keeps what that workstation wrote. The server's day of week
// counts from 0 on Sunday, the weekday schedules from 1.
const QString CreateSchedulesSQL = QStringLiteral(R"(
WITH wanted AS (
    SELECT DISTINCT d AS date FROM unnest($1::date[]) AS d WHERE d IS NOT NULL),
weekday AS (
    SELECT DISTINCT ON (day_of_week) row_id, day_of_week, open_time, close_time, is_closed
    FROM schedule_template ORDER BY day_of_week, row_id),
stored AS (
    INSERT INTO schedule_date_info (date, open_time, close_time, is_closed)
    SELECT w.date, COALESCE(t.open_time, 420), COALESCE(t.close_time, 1080), COALESCE(t.is_closed, FALSE)
    FROM wanted w
    LEFT OUTER JOIN weekday t ON t.day_of_week = EXTRACT(DOW FROM w.date)::int4 + 1
    ORDER BY w.date
    ON CONFLICT (date) DO NOTHING
    RETURNING date)
INSERT INTO schedule_column_date (date, schedule_column_id)
SELECT s.date, c.schedule_column_id
FROM stored s
JOIN weekday t ON t.day_of_week = EXTRACT(DOW FROM s.date)::int4 + 1
JOIN schedule_column_template c ON c.schedule_template_id = t.row_id
ORDER BY s.date, c.schedule_column_id
ON CONFLICT DO NOTHING)");

// The column rows go first so that no statement ever sees a date's columns
// without its schedule row.
const QString ClearColumnsSQL = QStringLiteral(
    "DELETE FROM schedule_column_date WHERE date >= $1 AND EXTRACT(DOW FROM date)::int4 + 1 = $2");
const QString ClearSchedulesSQL = QStringLiteral(
    "DELETE FROM schedule_date_info WHERE date >= $1 AND EXTRACT(DOW FROM date)::int4 + 1 = $2");

// The weekday schedule of the date (one row at most per weekday).
std::optional<CorvanScheduleTemplate> dateSchedulesWeekdaySchedule(CorvanQueries &queries, const QDate &date)
{
    Globals &globals = Globals::sharedInstance();
    if (globals.allScheduleTemplateRows())
        return globals.scheduleTemplateForDayOfWeek(DateAdditions::corvanDayOfTheWeek(date));
    return CorvanQueryAdditions(queries).scheduleTemplateWithDayOfWeek(
        DateAdditions::corvanDayOfTheWeek(date));
}

QString dateSchedulesArray(const QList<QDate> &dates)
{
    QVariantList values;
    values.reserve(dates.size());
    for (const QDate &date : dates)
        values.append(date);
    return ArrayAdditions::corvanSQLBracketedStringFromDates(values).value_or(QStringLiteral("{}"));
}

// The stored schedules of the dates by date; none when the read failed.
std::optional<QMap<QDate, CorvanScheduleDateInfo>> dateSchedulesStored(CorvanQueries &queries,
                                                                       const QList<QDate> &dates)
{
    QDError error;
    const auto rows = queries.typedScheduleDateInfoWithDates(dateSchedulesArray(dates)).execute(&error);
    if (!rows) {
        qWarning().noquote() << QStringLiteral("Error fetching schedule_date_info with description %1")
                                    .arg(error.description());
        return std::nullopt;
    }
    QMap<QDate, CorvanScheduleDateInfo> stored;
    for (const auto &row : *rows)
        if (const std::optional<CorvanScheduleDateInfo> &info = row->scheduleDateInfo(); info && info->date)
            stored.insert(*info->date, *info);
    return stored;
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
    const std::optional<QList<CorvanScheduleDateInfo>> stored =
        createScheduleDateInfoForDates(queries, {*date});
    if (!stored || stored->isEmpty())
        return std::nullopt;
    return stored->constFirst();
}

std::optional<QList<CorvanScheduleDateInfo>> createScheduleDateInfoForDates(CorvanQueries &queries,
                                                                            const QList<QDate> &dates)
{
    QList<QDate> wanted;
    for (const QDate &date : dates)
        if (date.isValid())
            wanted.append(date);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (wanted.isEmpty())
        return QList<CorvanScheduleDateInfo>();

    // Dates already stored cost this one read and no write. A failed read
    // is taken as "none stored": the insert leaves stored dates alone anyway.
    std::optional<QMap<QDate, CorvanScheduleDateInfo>> stored = dateSchedulesStored(queries, wanted);
    QList<QDate> missing;
    for (const QDate &date : std::as_const(wanted))
        if (!stored || !stored->contains(date))
            missing.append(date);

    if (!missing.isEmpty()) {
        QDTransactionScope scope(queries);
        QDError error;
        const bool written =
            scope.isActive()
            && queries.executeCommandSQL(CreateSchedulesSQL,
                                         {QDSession_ParamObjectValue::paramObjectValueWithObjectValue(
                                             dateSchedulesArray(missing), TextOid)})
            && scope.commit(&error);
        if (!written) {
            qWarning().noquote() << QStringLiteral("Could not store the schedules of %1 dates from %2: %3")
                                        .arg(missing.size())
                                        .arg(missing.constFirst().toString(Qt::ISODate),
                                             error.isNull() ? scope.beginError().description()
                                                            : error.description());
            return std::nullopt;
        }
        // What this workstation stored and what another stored first alike.
        stored = dateSchedulesStored(queries, wanted);
    }
    if (!stored)
        return std::nullopt;
    QList<CorvanScheduleDateInfo> schedules;
    schedules.reserve(wanted.size());
    for (const QDate &date : std::as_const(wanted)) {
        const auto found = stored->constFind(date);
        if (found == stored->constEnd())
            return std::nullopt;
        schedules.append(*found);
    }
    return schedules;
}

bool clearFutureScheduleDateInfoCacheForDayOfWeek(CorvanQueries &queries, qint32 dayOfWeek,
                                                  const QDate &today)
{
    if (dayOfWeek < 1 || dayOfWeek > 7 || !today.isValid())
        return false;
    const QList<QDSession_ParamObjectValue> params = {
        QDSession_ParamObjectValue::paramObjectValueWithObjectValue(today, DateOid),
        QDSession_ParamObjectValue::paramObjectValueWithObjectValue(dayOfWeek, Int4Oid)};
    // Nothing stored for that weekday from today on: nothing to clear, and
    // no transaction begun for it.
    QDError readError;
    const auto future = queries.typedScheduleDateInfoWithDateGreaterOrEqualDate(today).execute(&readError);
    if (!future) {
        qWarning().noquote() << QStringLiteral("Error fetching schedule_date_info with description %1")
                                    .arg(readError.description());
        return false;
    }
    // Weekday numbers run from 1 (Sunday) to 7 (Saturday).
    const auto onThatWeekday = [dayOfWeek](const std::shared_ptr<const CorvanScheduleDateInfoResult> &row) {
        const std::optional<CorvanScheduleDateInfo> &schedule = row->scheduleDateInfo();
        return schedule && schedule->date && schedule->date->dayOfWeek() % 7 + 1 == dayOfWeek;
    };
    if (std::none_of(future->cbegin(), future->cend(), onThatWeekday))
        return true;
    QDTransactionScope scope(queries);
    QDError error;
    if (scope.isActive() && queries.executeCommandSQL(ClearColumnsSQL, params)
        && queries.executeCommandSQL(ClearSchedulesSQL, params) && scope.commit(&error))
        return true;
    qWarning().noquote() << QStringLiteral("Could not clear the stored schedules of weekday %1 from %2: %3")
                                .arg(dayOfWeek)
                                .arg(today.toString(Qt::ISODate),
                                     error.isNull() ? scope.beginError().description() : error.description());
    return false;
}

} // namespace DateSchedules
