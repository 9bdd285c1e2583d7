/*
 * Lets the scheduling screens drive the main window's calendar by walking from the application
 * delegate to its toolbar controller, the calendar screen and the grid. The walk is repeated at
 * each call and no step of it is stored, so a missing link turns a command into a no-op and a date
 * query into nullopt. The delegate is held in a QPointer, which becomes null once the delegate is
 * destroyed.
 */
#include "shell/ShellOfficeCalendarHost.h"

#include "calendar/GridViewController.h"
#include "calendar/OfficeCalendarViewController.h"
#include "shell/CorvanAppDelegate.h"
#include "shell/MainToolbarController.h"
#include "shell/MainWindowController.h"

#include <QMainWindow>

ShellOfficeCalendarHost::ShellOfficeCalendarHost(CorvanAppDelegate &delegate)
    : m_delegate(&delegate)
{ }

// Null when the delegate, the toolbar controller or the calendar screen is missing, or when the
// screen is not an OfficeCalendarViewController; callers have to test the result.
GridViewController *ShellOfficeCalendarHost::gridViewController() const
{
    MainToolbarController *toolbar = m_delegate ? m_delegate->toolbarController() : nullptr;
    auto *calendar =
        toolbar ? qobject_cast<OfficeCalendarViewController *>(toolbar->calendarViewController()) : nullptr;
    return calendar ? calendar->gridViewController() : nullptr;
}

void ShellOfficeCalendarHost::showOfficeCalendarView()
{
    if (MainToolbarController *toolbar = m_delegate ? m_delegate->toolbarController() : nullptr)
        toolbar->showOfficeCalendarView(nullptr);
}

std::optional<QDate> ShellOfficeCalendarHost::currentCalendarDate() const
{
    GridViewController *grid = gridViewController();
    return grid ? grid->currentDate() : std::nullopt;
}

void ShellOfficeCalendarHost::setCalendarDate(const QDate &date, bool updateSynchronously)
{
    if (GridViewController *grid = gridViewController())
        grid->setCurrentDate(std::optional<QDate>(date), updateSynchronously);
}

void ShellOfficeCalendarHost::addAndShowEntryPanelNewAppointment(const CorvanAppointment &appointment,
                                                                 const std::optional<CorvanQuote> &quote)
{
    if (GridViewController *grid = gridViewController())
        grid->addAndShowEntryPanelNewAppointment(appointment, quote);
}

void ShellOfficeCalendarHost::showAppointmentInCalendar(const CorvanAppointment &appointment)
{
    // The view is switched before the grid is looked up, so the appointment goes to a calendar
    // already asked to show.
    showOfficeCalendarView();
    if (GridViewController *grid = gridViewController())
        grid->showAppointment(appointment);
}

void ShellOfficeCalendarHost::bringMainWindowToFront()
{
    MainWindowController *main = m_delegate ? m_delegate->mainWindowController() : nullptr;
    if (QWidget *window = main ? main->window() : nullptr) {
        // raise() only changes the stacking order; activateWindow() is what asks for the keyboard
        // focus.
        window->raise();
        window->activateWindow();
    }
}
