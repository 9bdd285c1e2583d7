#include "shell/ShellCalendarHost.h"

#include "shell/CorvanAppDelegate.h"
#include "shell/LoginManager.h"
#include "shell/MainToolbarController.h"

ShellCalendarHost::ShellCalendarHost(CorvanAppDelegate &delegate)
    : m_delegate(&delegate)
{ }

void ShellCalendarHost::showCalendarSettingsForDate(const std::optional<QDate> &date)
{
    if (m_delegate)
        m_delegate->showCalendarSettingsForDate(date);
}

void ShellCalendarHost::showLocationPanel()
{
    // The contact panel's kind 2 lists the locations.
    if (m_delegate)
        m_delegate->showContactPanel(2);
}

void ShellCalendarHost::showOfficeCalendarView()
{
    if (MainToolbarController *toolbar = m_delegate ? m_delegate->toolbarController() : nullptr)
        toolbar->showOfficeCalendarView();
}

QString ShellCalendarHost::connectionStatusString() const
{
    // The delegate's own manager: asking for the shared one would make one.
    LoginManager *login = m_delegate ? m_delegate->loginManager() : nullptr;
    const QString status = login ? login->connectionStatusString() : QString();
    return status.isEmpty() ? CalendarHost::connectionStatusString() : status;
}

std::optional<CorvanPerson> ShellCalendarHost::currentPerson() const
{
    return m_delegate ? m_delegate->currentPerson() : std::nullopt;
}
