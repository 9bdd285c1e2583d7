/*
 * Turns rows already fetched for the calendar (days, columns, per-date column records,
 * appointments) into the per-day groups that a grid can show, and derives the column count, the
 * outer hours and the staff from the same rows. The functions keep no state and run no queries, so
 * a result depends on the arguments alone. The main path is dataGroups: it picks the days to show,
 * settles which columns each has, sorts them and files the appointments into four lists. Orphaned
 * here means an appointment without a schedule column. The show-trashed option must be the same
 * across calls for one display, since it affects days, columns, orphan column and hours alike.
 */
#include "calendar/GridViewDataGroup.h"

#include "uistrings/DateAdditions.h"

#include <algorithm>

namespace GridViewData {

namespace {

// An unset trash flag counts as not trashed.
bool isTrashed(const CorvanSummarizedAppointmentRowResult &row)
{
    return row.appointment.trash.value_or(false);
}

// An appointment without a date falls on no day, so it reaches none of the lists.
bool fallsOn(const CorvanSummarizedAppointmentRowResult &row, const QDate &date)
{
    return row.appointment.date && *row.appointment.date == date;
}

// The lists overlap: a trashed appointment without a column is both Trashed and Orphaned, while
// Neutral and UntrashedOrphaned leave trashed ones out. Adding up the list sizes would therefore
// count some appointments twice.
bool belongsTo(const CorvanSummarizedAppointmentRowResult &row, AppointmentList list)
{
    const bool hasColumn = row.appointment.scheduleColumnID.has_value();
    switch (list) {
    case AppointmentList::Neutral:
        return hasColumn && !isTrashed(row);
    case AppointmentList::Trashed:
        return isTrashed(row);
    case AppointmentList::Orphaned:
        return !hasColumn;
    case AppointmentList::UntrashedOrphaned:
        return !hasColumn && !isTrashed(row);
    }
    return false;
}

} // namespace

// A missing or invalid date gives an empty list, not today. In week mode the result is whatever
// days the calendar helper lists for the week holding the date, cut down from date-times to plain
// dates.
QList<QDate> datesToFetch(const std::optional<QDate> &currentDate, bool showAsWeek)
{
    if (!currentDate || !currentDate->isValid())
        return {};
    if (!showAsWeek)
        return {*currentDate};
    QList<QDate> dates;
    for (const QDateTime &day :
         DateAdditions::corvanAllDaysOfTheWeek(DateAdditions::corvanNoonOfDay(*currentDate)))
        dates.append(day.date());
    return dates;
}

// Keeps the order of the input rows and skips null ones.
AppointmentRows appointmentsForDate(const std::optional<QDate> &date, const AppointmentRows &appointments,
                                    AppointmentList list)
{
    AppointmentRows rows;
    if (!date)
        return rows;
    for (const auto &row : appointments)
        if (row && fallsOn(*row, *date) && belongsTo(*row, list))
            rows.append(row);
    return rows;
}

// No rows at all gives nullopt, whereas rows that are all filtered out give an empty list.
std::optional<QList<CorvanScheduleDateInfo>> displayedScheduleDateInfos(const DateInfoRows &dateInfos,
                                                                        bool showTrashedAppointments)
{
    if (dateInfos.isEmpty())
        return std::nullopt;
    QList<CorvanScheduleDateInfo> shown;
    for (const auto &row : dateInfos) {
        if (!row)
            continue;
        // A day not marked as closed is open. A closed day still shows when it holds appointments:
        // with 0 untrashed and 2 trashed ones it appears only if trashed appointments are shown.
        const bool open = !row->scheduleDateInfo.isClosed.value_or(false);
        const bool untrashed = row->untrashedAppointmentCount.value_or(0) > 0;
        const bool trashed = showTrashedAppointments && row->trashedAppointmentCount.value_or(0) > 0;
        if (open || untrashed || trashed)
            shown.append(row->scheduleDateInfo);
    }
    return shown;
}

// The ids come in order of first appearance, each once: appointments in columns 4, 2, 4 give 4, 2.
// Orphans contribute nothing.
QList<qint32> distinctAppointmentScheduleColumnIDs(const std::optional<QDate> &date,
                                                   const AppointmentRows &appointments,
                                                   bool includeTrashedAppointments)
{
    QList<qint32> ids;
    if (!date)
        return ids;
    for (const auto &row : appointments) {
        if (!row || !fallsOn(*row, *date) || !row->appointment.scheduleColumnID)
            continue;
        if (isTrashed(*row) && !includeTrashedAppointments)
            continue;
        if (!ids.contains(*row->appointment.scheduleColumnID))
            ids.append(*row->appointment.scheduleColumnID);
    }
    return ids;
}

void sortColumns(ColumnRows &columns, bool usesCustomSortOrdering)
{
    // A missing key sorts first, as an unset number compares lowest.
    const auto key = [usesCustomSortOrdering](const GridViewDataGroup::ColumnRow &row) {
        return usesCustomSortOrdering ? row->customOrderNum : row->scheduleColumn.orderNum;
    };
    // Stability matters because keys may be equal or unset, and such columns keep their incoming
    // order. Testing kb first makes two unset keys equivalent, as a strict ordering requires;
    // returning true for both would break the sort.
    std::stable_sort(columns.begin(), columns.end(), [&key](const auto &a, const auto &b) {
        const std::optional<qint32> ka = key(a), kb = key(b);
        if (!kb)
            return false;
        return !ka || *ka < *kb;
    });
}

// No columns gives nullopt; columns but no day to show gives an empty list.
std::optional<QList<GridViewDataGroup>> dataGroups(const ColumnRows &columns, const DateInfoRows &dateInfos,
                                                   const ColumnDateRows &columnDates,
                                                   const AppointmentRows &appointments,
                                                   const Options &options)
{
    if (columns.isEmpty())
        return std::nullopt;
    const auto columnsWithID = [&columns](qint32 id) {
        ColumnRows found;
        for (const auto &column : columns)
            if (column && column->scheduleColumn.rowID == id)
                found.append(column);
        return found;
    };
    QList<GridViewDataGroup> groups;
    const std::optional<QList<CorvanScheduleDateInfo>> shown =
        displayedScheduleDateInfos(dateInfos, options.showTrashedAppointments);
    for (const CorvanScheduleDateInfo &info : shown.value_or(QList<CorvanScheduleDateInfo>())) {
        ColumnRows dateColumns;
        for (const auto &columnDate : columnDates) {
            // The conditional yields a temporary, and binding it to this const reference keeps it
            // alive to the end of the loop body.
            const std::optional<CorvanScheduleColumnDate> &record =
                columnDate ? columnDate->scheduleColumnDate() : std::nullopt;
            if (record && record->date && info.date && *record->date == *info.date
                && record->scheduleColumnID)
                dateColumns.append(columnsWithID(*record->scheduleColumnID));
        }
        // A day for which no column record matched gets the full set of columns.
        if (dateColumns.isEmpty())
            dateColumns = columns;
        // With only part of the columns chosen, those holding an appointment that day are added so
        // that it has a place to appear. For example, with columns 1 to 4, date records for 1 and
        // 2 and an appointment in 4, the day shows 1, 2 and 4. Trashed appointments pull in their
        // column only when they are shown.
        if (dateColumns.size() != columns.size()) {
            for (qint32 id : distinctAppointmentScheduleColumnIDs(info.date, appointments,
                                                                  options.showTrashedAppointments))
                for (const auto &column : columnsWithID(id))
                    if (!dateColumns.contains(column))
                        dateColumns.append(column);
        }
        // Sorting has to follow the additions above, which are appended at the end.
        sortColumns(dateColumns, options.usesCustomSortOrdering);

        GridViewDataGroup group;
        group.scheduleDateInfo = info;
        group.scheduleColumnResultsArray = dateColumns;
        group.summarizedAppointmentRowResultArray =
            appointmentsForDate(info.date, appointments, AppointmentList::Neutral);
        group.trashedSummarizedAppointmentRowResultArray =
            appointmentsForDate(info.date, appointments, AppointmentList::Trashed);
        group.orphanedSummarizedAppointmentRowResultArray =
            appointmentsForDate(info.date, appointments, AppointmentList::Orphaned);
        group.untrashedOrphanedSummarizedAppointmentRowResultArray =
            appointmentsForDate(info.date, appointments, AppointmentList::UntrashedOrphaned);
        groups.append(std::move(group));
    }
    // A day without a date compares as a null QDate, which is less than any valid one, so it comes
    // first.
    std::stable_sort(
        groups.begin(), groups.end(), [](const GridViewDataGroup &a, const GridViewDataGroup &b) {
            return a.scheduleDateInfo.date.value_or(QDate()) < b.scheduleDateInfo.date.value_or(QDate());
        });
    return groups;
}

bool shouldShowOrphanedColumn(const GridViewDataGroup &group, const Options &options)
{
    if (!options.showOrphanedAppointments)
        return false;
    // Trashed orphans alone bring up the column only while trashed appointments are shown.
    return options.showTrashedAppointments
               ? !group.orphanedSummarizedAppointmentRowResultArray.isEmpty()
               : !group.untrashedOrphanedSummarizedAppointmentRowResultArray.isEmpty();
}

// Missing or empty groups give NotFound, not 0. Otherwise each day adds its columns plus one if
// its orphan column shows: days of 3 and 2 columns, the first with orphans on show, make 6.
quint64 displayedColumnCount(const std::optional<QList<GridViewDataGroup>> &groups, const Options &options)
{
    if (!groups || groups->isEmpty())
        return NotFound;
    quint64 count = 0;
    for (const GridViewDataGroup &group : *groups)
        count += quint64(group.scheduleColumnResultsArray.size())
                 + (shouldShowOrphanedColumn(group, options) ? 1 : 0);
    return count;
}

namespace {

// The earliest opening (or latest closing) of the shown days, stretched to
// the appointments that start before it (or end after it); fallback when
// the first day has none.
template<typename Hours, typename Extreme, typename Pick>
qint64 outerTime(const DateInfoRows &dateInfos, Hours hours, Extreme withTrashed, Extreme noTrashed,
                 bool showTrashedAppointments, qint64 fallback, Pick pick)
{
    // A null first row ends the search with the fallback, even if later rows have hours.
    if (dateInfos.isEmpty() || !dateInfos.constFirst())
        return fallback;
    const auto &firstHours = dateInfos.constFirst()->scheduleDateInfo.*hours;
    // The starting value takes part in every later comparison. If the first day has no opening
    // time and the next opens at 540, the earliest opening stays at the fallback of 420.
    qint64 value = firstHours ? qint64(*firstHours) : fallback;
    for (const auto &row : dateInfos) {
        // A day without the hour in question is passed over together with its appointment times.
        if (!row || !(row->scheduleDateInfo.*hours))
            continue;
        qint64 date = *(row->scheduleDateInfo.*hours);
        const std::optional<qint32> &extreme =
            showTrashedAppointments ? (*row).*withTrashed : (*row).*noTrashed;
        // Appointments can only widen the day's hours: an opening of 480 with an earliest start of
        // 450 gives 450, while a start of 500 leaves 480.
        if (extreme)
            date = pick(date, qint64(*extreme));
        value = pick(value, date);
    }
    return value;
}

} // namespace

qint64 minOpenTime(const DateInfoRows &dateInfos, bool showTrashedAppointments)
{
    return outerTime(dateInfos, &CorvanScheduleDateInfo::openTime,
                     &CorvanSummarizedScheduleDateInfoResult::minStartTimeWithTrashed,
                     &CorvanSummarizedScheduleDateInfoResult::minStartTimeNoTrashed, showTrashedAppointments,
                     420, [](qint64 a, qint64 b) { return std::min(a, b); });
}

qint64 maxCloseTime(const DateInfoRows &dateInfos, bool showTrashedAppointments)
{
    return outerTime(dateInfos, &CorvanScheduleDateInfo::closeTime,
                     &CorvanSummarizedScheduleDateInfoResult::maxEndTimeWithTrashed,
                     &CorvanSummarizedScheduleDateInfoResult::maxEndTimeNoTrashed, showTrashedAppointments,
                     1080, [](qint64 a, qint64 b) { return std::max(a, b); });
}

// Duplicates are dropped by comparing whole staff values, and the order is that of first
// appearance among the appointments.
QList<CorvanStaff> staffForAppointments(const AppointmentRows &appointments)
{
    QList<CorvanStaff> staff;
    for (const auto &row : appointments)
        if (row && !staff.contains(row->staff))
            staff.append(row->staff);
    return staff;
}

} // namespace GridViewData
