#pragma once

#include "records/CorvanPerson.h"

#include <QDate>
#include <QString>

#include <optional>

// What the calendar needs of the program above it: the calendar settings
// window, the locations panel and the connection's state in words. The
// shell implements it and installs it at start (setShared); until then the
// windows do not open and the state reads "Not Connected".
class CalendarHost
{
public:
    virtual ~CalendarHost();

    // The calendar settings window on the date (today for none).
    virtual void showCalendarSettingsForDate(const std::optional<QDate> &date) { Q_UNUSED(date); }
    // The contact panel on its locations.
    virtual void showLocationPanel() { }
    // The office calendar in the main window (the repeat panel's chosen
    // date is shown there).
    virtual void showOfficeCalendarView() { }
    // The login's state as the status line says it.
    virtual QString connectionStatusString() const;
    // The patient shown in the main window (a box drawn on the grid is
    // booked for him); none without one.
    virtual std::optional<CorvanPerson> currentPerson() const { return std::nullopt; }

    // The host of the process; a default one until the program installs its
    // own (not owned; null puts the default back).
    static CalendarHost &shared();
    static void setShared(CalendarHost *host);
};
