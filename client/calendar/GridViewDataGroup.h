#pragma once

#include "access/CorvanScheduleColumnDateResult.h"
#include "records/CorvanScheduleDateInfo.h"
#include "records/CorvanStaff.h"
#include "results/CorvanScheduleColumnTableViewDataResult.h"
#include "results/CorvanSummarizedAppointmentRowResult.h"
#include "results/CorvanSummarizedScheduleDateInfoResult.h"

#include <QDate>
#include <QList>

#include <limits>
#include <memory>
#include <optional>

// The data of one shown date of the day and week grid: its schedule, the
// columns it shows (sorted) and its appointments sorted into four lists.
// Built afresh for every rebuild and never changed afterwards.
//
// Appointment lists keep the order of the rows they come from (by
// appointment timestamp). Of a date's appointments:
//   neutral            a column set, not trashed (a null flag is not trashed)
//   trashed            trashed, with or without a column
//   orphaned           no column, trashed or not
//   untrashed orphaned no column and not trashed
class GridViewDataGroup
{
public:
    using ColumnRow = std::shared_ptr<const CorvanScheduleColumnTableViewDataResult>;
    using AppointmentRow = std::shared_ptr<const CorvanSummarizedAppointmentRowResult>;

    CorvanScheduleDateInfo scheduleDateInfo;
    QList<ColumnRow> scheduleColumnResultsArray;
    QList<AppointmentRow> summarizedAppointmentRowResultArray;
    QList<AppointmentRow> trashedSummarizedAppointmentRowResultArray;
    QList<AppointmentRow> orphanedSummarizedAppointmentRowResultArray;
    QList<AppointmentRow> untrashedOrphanedSummarizedAppointmentRowResultArray;
};

// How the grid turns the four result sets of the shown dates into groups.
// Every date comparison is by calendar day. Pure functions of their
// arguments, so a synchronous rebuild and a live one agree.
namespace GridViewData {

using ColumnRows = QList<GridViewDataGroup::ColumnRow>;
using DateInfoRows = QList<std::shared_ptr<const CorvanSummarizedScheduleDateInfoResult>>;
using ColumnDateRows = QList<std::shared_ptr<const CorvanScheduleColumnDateResult>>;
using AppointmentRows = QList<GridViewDataGroup::AppointmentRow>;

// The dates a grid shows: the day itself, or the seven days from the Sunday
// on or before it to the Saturday after, whatever the locale's first
// weekday. Empty for no (or an invalid) date.
QList<QDate> datesToFetch(const std::optional<QDate> &currentDate, bool showAsWeek);

struct Options
{
    bool showTrashedAppointments = false;
    bool showOrphanedAppointments = true;
    bool usesCustomSortOrdering = false;
};

// The four lists of one date over the appointment rows.
enum class AppointmentList { Neutral, Trashed, Orphaned, UntrashedOrphaned };
AppointmentRows appointmentsForDate(const std::optional<QDate> &date, const AppointmentRows &appointments,
                                    AppointmentList list);

// The schedules of the dates that get a column group: open ones, and closed
// ones with untrashed appointments (or trashed ones while trash is shown).
// None when the date-info results hold no row at all.
std::optional<QList<CorvanScheduleDateInfo>> displayedScheduleDateInfos(const DateInfoRows &dateInfos,
                                                                        bool showTrashedAppointments);

// The distinct columns (in order of first appearance) of the date's
// appointments that have one, trashed ones only when included.
QList<qint32> distinctAppointmentScheduleColumnIDs(const std::optional<QDate> &date,
                                                   const AppointmentRows &appointments,
                                                   bool includeTrashedAppointments);

// One group per shown date, in date order; none without any schedule
// column. A date without column-date rows shows every column; a column not
// enabled on the date still shows when it holds one of the date's shown
// appointments.
std::optional<QList<GridViewDataGroup>> dataGroups(const ColumnRows &columns, const DateInfoRows &dateInfos,
                                                   const ColumnDateRows &columnDates,
                                                   const AppointmentRows &appointments,
                                                   const Options &options);

// Sorts columns by the staff member's own order or the office's, keeping
// the query's order between equal keys.
void sortColumns(ColumnRows &columns, bool usesCustomSortOrdering);

bool shouldShowOrphanedColumn(const GridViewDataGroup &group, const Options &options);

// Columns over all groups, each shown orphan column counted; the largest
// signed 64-bit value for no group.
constexpr quint64 NotFound = quint64(std::numeric_limits<qint64>::max());
quint64 displayedColumnCount(const std::optional<QList<GridViewDataGroup>> &groups, const Options &options);

// The day span in minutes after midnight over every fetched date (also
// those without a group): their opening hours and the appointments shown.
// 420 and 1080 for no date.
qint64 minOpenTime(const DateInfoRows &dateInfos, bool showTrashedAppointments);
qint64 maxCloseTime(const DateInfoRows &dateInfos, bool showTrashedAppointments);

// The distinct staff records of the appointments, in order of first
// appearance (appointments without a staff member share one empty record).
QList<CorvanStaff> staffForAppointments(const AppointmentRows &appointments);

} // namespace GridViewData
