#pragma once

#include <QDate>

#include <variant>

class CorvanQueries;

// Which schedule columns a weekday schedule or a date uses: its rows of
// schedule_column_template or schedule_column_date. An empty set means every
// column, so a set is never stored naming every column: taking a column out
// of the empty set stores every other column, and putting back the one
// column an explicit set lacks empties the set.
//
// Each change reads the set afresh and writes it in one transaction scope,
// with the membership table locked against the other workstations' changes
// of sets meanwhile, so that two changes never leave a set that names every
// column or misses one that neither meant to take out. Main thread only.
namespace ScheduleColumnMembership {

// The owner of a set: a weekday schedule's row ID, or a date.
using Owner = std::variant<qint32, QDate>;

// Puts the column into the owner's set of columns in use, or takes it out.
// True when the set now says what was asked (also when it already did);
// false, with nothing changed, when a read or write failed.
bool setColumnInUse(CorvanQueries &queries, const Owner &owner, qint32 scheduleColumnID, bool inUse);

} // namespace ScheduleColumnMembership
