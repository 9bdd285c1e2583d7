#pragma once

#include "records/CorvanScheduleDateInfo.h"

#include <QDate>

#include <optional>

class CorvanQueries;

// The schedule of one calendar date: opening and closing minute, closed
// flag, notes and the schedule columns in use. A date's schedule is stored
// the first time a screen shows or books it, copied from the weekday
// schedule of its day of the week; from then on it is the date's own.
//
// The weekday schedule and its columns come from the program's live lists
// (Globals) once those have delivered; before that (just after a
// connection) they are read from the database, so a date shown early is
// not stored with the defaults by mistake. Main thread only.
namespace DateSchedules {

// A new, unsaved schedule for the date: open 420, close 1080, not closed,
// no notes, with each of the weekday schedule's open time, close time and
// closed flag that is set in place of the default. templateRowID (when
// given) receives the weekday schedule's row ID, or 0 without one.
CorvanScheduleDateInfo defaultScheduleDateInfoForDate(CorvanQueries &queries, const QDate &date,
                                                      qint32 *templateRowID = nullptr);

// The stored schedule of the date: the existing row, or one inserted now
// from the weekday schedule together with the weekday schedule's column
// rows. None for an invalid date or when a write failed; the writes run in
// one transaction begun here when none is in progress (undone on failure),
// else inside the caller's, whose owner decides.
std::optional<CorvanScheduleDateInfo> createScheduleDateInfoForDate(CorvanQueries &queries,
                                                                    const std::optional<QDate> &date);

} // namespace DateSchedules
