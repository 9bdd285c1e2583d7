#include "scheduling/ScheduleColumnMembership.h"

#include "access/CorvanQueries.h"
#include "access/CorvanScheduleDateInfoResult.h"
#include "access/CorvanScheduleTemplateResult.h"
#include "database/QDSession_ParamObjectValue.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanScheduleColumn.h"
#include "records/CorvanScheduleColumnDate.h"
#include "records/CorvanScheduleColumnTemplate.h"
#include "support/QDError.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QDebug>

#include <algorithm>

namespace {

constexpr quint32 MembershipInt4Oid = 23;
constexpr quint32 MembershipDateOid = 1082;

// The table and owner column of a set, and the owner as a parameter.
struct MembershipTable
{
    QString table;
    QString ownerColumn;
    QDSession_ParamObjectValue owner;
};

MembershipTable membershipTable(const ScheduleColumnMembership::Owner &owner)
{
    if (const qint32 *templateID = std::get_if<qint32>(&owner))
        return {QStringLiteral("schedule_column_template"), QStringLiteral("schedule_template_id"),
                QDSession_ParamObjectValue::paramObjectValueWithObjectValue(*templateID, MembershipInt4Oid)};
    return {QStringLiteral("schedule_column_date"), QStringLiteral("date"),
            QDSession_ParamObjectValue::paramObjectValueWithObjectValue(std::get<QDate>(owner),
                                                                        MembershipDateOid)};
}

// Locks the owner's own row (its weekday or date schedule) until the end of
// the transaction; false when the read failed.
bool lockOwner(CorvanQueries &queries, const ScheduleColumnMembership::Owner &owner)
{
    if (const qint32 *templateID = std::get_if<qint32>(&owner))
        return queries.typedScheduleTemplateWithRowID(*templateID, true).execute().has_value();
    return queries.typedScheduleDateInfoWithDate(std::get<QDate>(owner), true).execute().has_value();
}

// The column IDs of the owner's set as stored now; none when the read failed.
std::optional<QList<qint32>> storedSet(CorvanQueries &queries, const ScheduleColumnMembership::Owner &owner)
{
    QList<qint32> columns;
    QDError error;
    const CorvanQueryAdditions fetch(queries);
    if (const qint32 *templateID = std::get_if<qint32>(&owner)) {
        const auto rows = fetch.corvanScheduleColumnTemplateRowsWithScheduleTemplateID(*templateID, &error);
        if (!rows || !error.isNull())
            return std::nullopt;
        for (const auto &row : *rows)
            columns.append(row.scheduleColumnID.value_or(0));
    } else {
        const auto rows = fetch.corvanScheduleColumnDateRowsWithDate(std::get<QDate>(owner), &error);
        if (!rows || !error.isNull())
            return std::nullopt;
        for (const auto &row : *rows)
            columns.append(row.scheduleColumnID.value_or(0));
    }
    return columns;
}

} // namespace

namespace ScheduleColumnMembership {

bool setColumnInUse(CorvanQueries &queries, const Owner &owner, qint32 scheduleColumnID, bool inUse)
{
    const MembershipTable target = membershipTable(owner);
    const QDSession_ParamObjectValue column =
        QDSession_ParamObjectValue::paramObjectValueWithObjectValue(scheduleColumnID, MembershipInt4Oid);
    QDTransactionScope scope(queries);
    if (!scope.isActive())
        return false;
    // Writers of one owner's set wait for each other on the owner's row;
    // readers do not. (A table lock would stall every writer of the table,
    // and the server refuses one to staff logins.)
    if (!lockOwner(queries, owner))
        return false;
    const std::optional<QList<qint32>> set = storedSet(queries, owner);
    QDError error;
    const std::optional<QList<CorvanScheduleColumn>> all =
        CorvanQueryAdditions(queries).allScheduleColumnsWithError(&error);
    if (!set || !all || !error.isNull())
        return false;
    const bool member = set->contains(scheduleColumnID);
    const qsizetype columnCount = all->size();

    bool written = true;
    if (inUse && !member && !set->isEmpty()) {
        // Every column but this one is named: the full set is the empty set.
        // A set that lacks more than this column gains it.
        const bool completes = std::all_of(all->cbegin(), all->cend(), [&](const CorvanScheduleColumn &each) {
            return each.rowID == scheduleColumnID || set->contains(each.rowID.value_or(0));
        });
        written =
            completes ? queries.executeCommandSQL(
                QStringLiteral("DELETE FROM %1 WHERE %2 = $1").arg(target.table, target.ownerColumn),
                {target.owner})
                      : queries.executeCommandSQL(QStringLiteral("INSERT INTO %1 (%2, schedule_column_id) "
                                                                 "VALUES ($1, $2)")
                                                      .arg(target.table, target.ownerColumn),
                                                  {target.owner, column});
    } else if (!inUse && member) {
        // The last one out leaves the empty set: every column again.
        written = queries.executeCommandSQL(
            QStringLiteral("DELETE FROM %1 WHERE %2 = $1 AND schedule_column_id = $2")
                .arg(target.table, target.ownerColumn),
            {target.owner, column});
    } else if (!inUse && set->isEmpty() && columnCount > 0) {
        // Out of the empty set: every other column is named.
        written = queries.executeCommandSQL(
            QStringLiteral("INSERT INTO %1 (%2, schedule_column_id) "
                           "SELECT $1, row_id FROM schedule_column WHERE row_id <> $2")
                .arg(target.table, target.ownerColumn),
            {target.owner, column});
    }
    // Otherwise the set already says it: in use and named or all in use,
    // out and not named in an explicit set.
    if (written && scope.commit(&error))
        return true;
    qWarning().noquote() << QStringLiteral("Could not change the columns in use of %1: %2")
                                .arg(target.table, error.description());
    return false;
}

} // namespace ScheduleColumnMembership
