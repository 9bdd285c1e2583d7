#pragma once

#include <QtGlobal>

#include <optional>

namespace KRTokenDataConversion {

// What the appointment day sheet shows: which appointments (trashed ones,
// one staff member's, one location's) and which columns.
struct DaySheetOptions
{
    bool showTrashedAppointments = false;
    std::optional<qint32> targetStaffID;
    std::optional<qint32> targetLocationID;
    bool showDate = true;
    bool showStaff = true;
    bool showPatientName = true;
    bool showPatientPhone = true;
    bool showAppointmentLocation = true;
    bool showAppointmentReason = true;
    bool showAppointmentNotes = true;
    bool showAppointmentStatus = true;
};

} // namespace KRTokenDataConversion
