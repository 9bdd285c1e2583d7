#pragma once

#include "records/CorvanScheduleDateInfo.h"
#include "records/CorvanScheduleTemplate.h"

#include <QDate>
#include <QList>

#include <optional>

class CorvanQueries;

// The schedule of one calendar date: opening and closing minute, closed
// flag, notes and the schedule columns in use. A date's schedule is stored
// the first time a screen shows or books it, copied from the weekday
// schedule of its day of the week; from then on it is the date's own.
//
// Creation is set-based on the server: the weekday schedules are read as
// stored at that moment (the first row of each weekday by row ID), each
// missing date gets its default schedule from them, and one statement
// stores every missing date with the columns of its weekday schedule; a
// date that another workstation stored first is left as that workstation
// wrote it and read back. So two workstations showing one new date at once
// store it once, and a week of dates costs one read and one write. Main
// thread only.
namespace DateSchedules {

// A new, unsaved schedule for the date: open 420, close 1080, not closed,
// no notes, with each of the weekday schedule's open time, close time and
// closed flag that is set in place of the default. templateRowID (when
// given) receives the weekday schedule's row ID, or 0 without one. Reads
// the program's live lists (Globals) once they have delivered, else the
// database.
CorvanScheduleDateInfo defaultScheduleDateInfoForDate(CorvanQueries &queries, const QDate &date,
                                                      qint32 *templateRowID = nullptr);
// The same from the weekday schedule given (none: the defaults alone).
CorvanScheduleDateInfo defaultScheduleDateInfoForDate(const QDate &date,
                                                      const std::optional<CorvanScheduleTemplate> &weekday,
                                                      qint32 *templateRowID = nullptr);

// The stored schedule of the date: the existing row, or the one stored now
// from the weekday schedule together with the weekday schedule's column
// rows. None for an invalid date or when the write failed.
std::optional<CorvanScheduleDateInfo> createScheduleDateInfoForDate(CorvanQueries &queries,
                                                                    const std::optional<QDate> &date);

// The stored schedules of the dates (invalid ones and repeats left out), in
// ascending date order, creating every missing one in one statement. The
// write runs in one transaction scope (a savepoint inside a caller's
// transaction, so a failure undoes only this work); none when it failed or
// when the schedules could not be read back. An empty list gives an empty
// list and costs nothing.
std::optional<QList<CorvanScheduleDateInfo>> createScheduleDateInfoForDates(CorvanQueries &queries,
                                                                            const QList<QDate> &dates);

// Deletes the stored schedules, with their column rows, of today (the
// workstation's date) and every later date that falls on the weekday (1
// Sunday ... 7 Saturday), so that they are made again from the weekday
// schedule as it now stands; past dates keep theirs. Only the schedules as
// read go, guarded by every value read: one that another workstation
// changed or deleted meanwhile undoes the whole clear. One transaction
// scope: true when it committed (also when nothing was stored), false with
// nothing deleted otherwise, when the stored schedules could not be read,
// and for a weekday outside 1 to 7.
bool clearFutureScheduleDateInfoCacheForDayOfWeek(CorvanQueries &queries, qint32 dayOfWeek,
                                                  const QDate &today = QDate::currentDate());

} // namespace DateSchedules
