#pragma once

#include "records/CorvanAppointment.h"
#include "records/CorvanQuote.h"

#include <QDate>

#include <optional>

// The one way the scheduling screens steer the office calendar, which sits
// above this folder: show the calendar, move its grid to a date, show a
// stored appointment on it, place a prepared appointment on the grid with its
// entry sheet open, and bring the main window to the front. The shell
// implements it over the calendar screen and installs it at start
// (setShared); until then nothing moves and a booking goes nowhere.
class OfficeCalendarHost
{
public:
    virtual ~OfficeCalendarHost();

    // The calendar screen in the main window.
    virtual void showOfficeCalendarView() { }
    // The date the calendar shows; none without a calendar.
    virtual std::optional<QDate> currentCalendarDate() const { return std::nullopt; }
    // Moves the grid to the date (a rebuild at once when asked).
    virtual void setCalendarDate(const QDate &date, bool updateSynchronously)
    {
        Q_UNUSED(date);
        Q_UNUSED(updateSynchronously);
    }
    // The grid places the unsaved appointment in its column and opens the
    // entry sheet on it, to be linked to the quote when one is given.
    virtual void addAndShowEntryPanelNewAppointment(const CorvanAppointment &appointment,
                                                    const std::optional<CorvanQuote> &quote)
    {
        Q_UNUSED(appointment);
        Q_UNUSED(quote);
    }
    // Switches the main window to the office calendar and shows the stored
    // appointment there (an appointment list's double click).
    virtual void showAppointmentInCalendar(const CorvanAppointment &appointment) { Q_UNUSED(appointment); }
    virtual void bringMainWindowToFront() { }

    // The host of the process; a default one until the program installs its
    // own (not owned; null puts the default back).
    static OfficeCalendarHost &shared();
    static void setShared(OfficeCalendarHost *host);
};
