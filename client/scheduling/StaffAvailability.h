#pragma once

#include <QDate>

class CorvanQueries;

// Whether a staff member works on a date: a staff_holiday row for the member
// and the date says not. The calendar's availability list turns it on and
// off one member at a time.
namespace StaffAvailability {

// Makes the member available (deletes the date's holiday row) or
// unavailable (stores one). Before a member who has appointments that date
// (those in the trash too) is made unavailable, the user is warned and may
// cancel; the appointments stay as they are. A failed look-up of the
// appointments shows the no-connection alert and changes nothing. True when
// the member now is as asked (also when he already was); false when the
// user cancelled or a write failed (logged).
bool setAvailable(CorvanQueries &queries, qint32 staffID, const QDate &date, bool available);

} // namespace StaffAvailability
