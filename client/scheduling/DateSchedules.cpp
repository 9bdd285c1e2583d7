#include "scheduling/DateSchedules.h"

#include "access/CorvanQueries.h"
#include "access/CorvanScheduleDateInfoResult.h"
#include "access/CorvanScheduleTemplateResult.h"
#include "database/QDSession.h"
#include "database/QDSession_ParamObjectValue.h"
#include "database/QDSession_Result.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "support/ArrayAdditions.h"
#include "support/QDError.h"
#include "uicontrols/Globals.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/DateAdditions.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QVariantList>

#include <libpq-fe.h>

#include <algorithm>

namespace {

// Type numbers of the server's types, as the statements' parameters carry them.
constexpr quint32 TextOid = 25;

// Stores every date of $1 (a JSON array of the dates' default schedules,
// each with the row ID of its weekday schedule, 0 without one) that has no
// schedule yet, and the weekday schedule's columns for exactly the dates
// this statement stored: a date that another workstation stored first (the
// conflict) keeps what that workstation wrote.
const QString CreateSchedulesSQL = QStringLiteral(R"(
WITH wanted AS (
    SELECT * FROM jsonb_to_recordset($1::jsonb)
        AS w(date date, open_time int4, close_time int4, is_closed bool, template_id int4)),
stored AS (
    INSERT INTO schedule_date_info (date, open_time, close_time, is_closed)
    SELECT date, open_time, close_time, is_closed FROM wanted
    ORDER BY date
    ON CONFLICT (date) DO NOTHING
    RETURNING date)
INSERT INTO schedule_column_date (date, schedule_column_id)
SELECT s.date, c.schedule_column_id
FROM stored s
JOIN wanted w ON w.date = s.date
JOIN schedule_column_template c ON c.schedule_template_id = w.template_id
ORDER BY s.date, c.schedule_column_id
ON CONFLICT DO NOTHING)");

// Deletes the stored schedules of $1 (a JSON array of the rows as read) that
// still hold every value read, with the column rows of exactly those dates,
// and answers how many schedules went. A row changed or deleted elsewhere
// since the read is not matched, and the caller compares the count.
const QString ClearSchedulesSQL = QStringLiteral(R"(
WITH read AS (
    SELECT * FROM jsonb_to_recordset($1::jsonb)
        AS r(date date, open_time int4, close_time int4, is_closed bool, notes text)),
gone AS (
    DELETE FROM schedule_date_info s USING read r
    WHERE s.date = r.date
      AND s.open_time IS NOT DISTINCT FROM r.open_time
      AND s.close_time IS NOT DISTINCT FROM r.close_time
      AND s.is_closed IS NOT DISTINCT FROM r.is_closed
      AND s.notes IS NOT DISTINCT FROM r.notes
    RETURNING s.date),
columns AS (
    DELETE FROM schedule_column_date c USING gone g WHERE c.date = g.date RETURNING 1)
SELECT count(*) FROM gone)");

template<class T> QJsonValue dateSchedulesJson(const std::optional<T> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QString dateSchedulesJsonText(const QJsonArray &rows)
{
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

// The weekday schedules as stored now, by weekday: the lowest row ID of
// each. None when the read failed.
std::optional<QHash<qint32, CorvanScheduleTemplate>> dateSchedulesStoredWeekdays(CorvanQueries &queries)
{
    QDError error;
    const auto rows = queries.typedAllScheduleTemplateRows().execute(&error);
    if (!rows) {
        qWarning().noquote() << QStringLiteral("Error fetching schedule_template with description %1")
                                    .arg(error.description());
        return std::nullopt;
    }
    QHash<qint32, CorvanScheduleTemplate> weekdays;
    for (const auto &row : *rows) {
        const std::optional<CorvanScheduleTemplate> &weekday = row->scheduleTemplate();
        if (!weekday || !weekday->dayOfWeek || !weekday->rowID)
            continue;
        const auto found = weekdays.constFind(*weekday->dayOfWeek);
        if (found == weekdays.constEnd() || found->rowID.value_or(0) > *weekday->rowID)
            weekdays.insert(*weekday->dayOfWeek, *weekday);
    }
    return weekdays;
}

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
    return defaultScheduleDateInfoForDate(date, dateSchedulesWeekdaySchedule(queries, date), templateRowID);
}

CorvanScheduleDateInfo defaultScheduleDateInfoForDate(const QDate &date,
                                                      const std::optional<CorvanScheduleTemplate> &weekday,
                                                      qint32 *templateRowID)
{
    CorvanScheduleDateInfo info;
    info.date = date;
    info.openTime = 420;
    info.closeTime = 1080;
    info.isClosed = false;
    if (templateRowID)
        *templateRowID = 0;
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
        // Each date's default schedule from its weekday schedule as stored
        // at this write (not as last delivered to the live lists: a weekday
        // just changed, and its stored future just cleared, must not be
        // copied as it was).
        const std::optional<QHash<qint32, CorvanScheduleTemplate>> weekdays =
            scope.isActive() ? dateSchedulesStoredWeekdays(queries) : std::nullopt;
        QJsonArray defaults;
        for (const QDate &date : std::as_const(missing)) {
            if (!weekdays)
                break;
            const auto found = weekdays->constFind(DateAdditions::corvanDayOfTheWeek(date));
            qint32 templateRowID = 0;
            const CorvanScheduleDateInfo info = defaultScheduleDateInfoForDate(
                date,
                found == weekdays->constEnd() ? std::nullopt : std::optional<CorvanScheduleTemplate>(*found),
                &templateRowID);
            defaults.append(QJsonObject {{QStringLiteral("date"), date.toString(Qt::ISODate)},
                                         {QStringLiteral("open_time"), dateSchedulesJson(info.openTime)},
                                         {QStringLiteral("close_time"), dateSchedulesJson(info.closeTime)},
                                         {QStringLiteral("is_closed"), dateSchedulesJson(info.isClosed)},
                                         {QStringLiteral("template_id"), templateRowID}});
        }
        const bool written =
            weekdays
            && queries.executeCommandSQL(CreateSchedulesSQL,
                                         {QDSession_ParamObjectValue::paramObjectValueWithObjectValue(
                                             dateSchedulesJsonText(defaults), TextOid)})
            && scope.commit(&error);
        if (!written) {
            // A developer's diagnostic: the callers tell the user themselves.
            if (CorvanCoreDebuggingEnabled)
                for (const QDate &date : std::as_const(missing))
                    qWarning().noquote()
                        << QStringLiteral("Corvan Error: Could not create a new "
                                          "CorvanScheduleDateInfo/CorvanScheduleColumnDate in "
                                          "CalendarSettingsPanelController createScheduleDateInfoForDate: %1")
                               .arg(date.toString(Qt::ISODate));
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
    // A failed read clears nothing and says so: the weekday view would
    // otherwise report the future cleared while it still holds the old
    // schedules.
    QDError readError;
    const auto future = queries.typedScheduleDateInfoWithDateGreaterOrEqualDate(today).execute(&readError);
    if (!future) {
        qWarning().noquote() << QStringLiteral("Error fetching schedule_date_info with description %1")
                                    .arg(readError.description());
        return false;
    }
    // Weekday numbers run from 1 (Sunday) to 7 (Saturday).
    QJsonArray rows;
    for (const auto &row : *future) {
        const std::optional<CorvanScheduleDateInfo> &schedule = row->scheduleDateInfo();
        if (!schedule || !schedule->date || schedule->date->dayOfWeek() % 7 + 1 != dayOfWeek)
            continue;
        rows.append(QJsonObject {{QStringLiteral("date"), schedule->date->toString(Qt::ISODate)},
                                 {QStringLiteral("open_time"), dateSchedulesJson(schedule->openTime)},
                                 {QStringLiteral("close_time"), dateSchedulesJson(schedule->closeTime)},
                                 {QStringLiteral("is_closed"), dateSchedulesJson(schedule->isClosed)},
                                 {QStringLiteral("notes"), dateSchedulesJson(schedule->notes)}});
    }
    // Nothing stored for that weekday from today on: nothing to clear, and
    // no transaction begun for it.
    if (rows.isEmpty())
        return true;
    // Every row read goes as it was read, or none does: a schedule that
    // another workstation changed or deleted meanwhile rolls the clear back.
    QDTransactionScope scope(queries);
    QDSession *session = queries.session();
    bool cleared = false;
    if (scope.isActive() && session) {
        QDSession_Result result = session->executeQuerySQL(
            ClearSchedulesSQL,
            QList<QDSession_ParamObjectValue> {QDSession_ParamObjectValue::paramObjectValueWithObjectValue(
                dateSchedulesJsonText(rows), TextOid)});
        const bool answered = result.resultStatus() == PGRES_TUPLES_OK && result.rowCount() == 1;
        const qint64 count = answered ? result.copyObjectValueForRow(0, 0).toLongLong() : 0;
        cleared = answered && count == rows.size();
        if (!cleared)
            qWarning().noquote() << QStringLiteral("%1 of %2 stored schedules were as read %3")
                                        .arg(count)
                                        .arg(rows.size())
                                        .arg(result.errorMessage());
        result.clearPgResult();
    }
    if (cleared && scope.commit())
        return true;
    scope.rollback();
    if (CorvanCoreDebuggingEnabled)
        qWarning().noquote() << QStringLiteral("Corvan Error: Could not clear cached scheduleDateInfo and "
                                               "scheduleColumnDate");
    return false;
}

} // namespace DateSchedules
