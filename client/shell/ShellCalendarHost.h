#pragma once

#include "calendar/CalendarHost.h"

#include <QPointer>

class CorvanAppDelegate;

// The calendar's calendar settings window, locations panel and connection
// state, answered by the application delegate and the login manager.
class ShellCalendarHost : public CalendarHost
{
public:
    explicit ShellCalendarHost(CorvanAppDelegate &delegate);

    void showCalendarSettingsForDate(const std::optional<QDate> &date) override;
    void showLocationPanel() override;
    void showOfficeCalendarView() override;
    QString connectionStatusString() const override;
    std::optional<CorvanPerson> currentPerson() const override;

private:
    QPointer<CorvanAppDelegate> m_delegate;
};
