#pragma once

#include "scheduling/OfficeCalendarHost.h"

#include <QPointer>

class CorvanAppDelegate;
class GridViewController;

// The scheduling screens' way to the calendar screen and its grid.
class ShellOfficeCalendarHost : public OfficeCalendarHost
{
public:
    explicit ShellOfficeCalendarHost(CorvanAppDelegate &delegate);

    void showOfficeCalendarView() override;
    std::optional<QDate> currentCalendarDate() const override;
    void setCalendarDate(const QDate &date, bool updateSynchronously) override;
    void addAndShowEntryPanelNewAppointment(const CorvanAppointment &appointment,
                                            const std::optional<CorvanQuote> &quote) override;
    // The office calendar of the main window, at the appointment.
    void showAppointmentInCalendar(const CorvanAppointment &appointment) override;
    void bringMainWindowToFront() override;

private:
    GridViewController *gridViewController() const;

    QPointer<CorvanAppDelegate> m_delegate;
};
