#pragma once

#include "ui/KRWindowController.h"

#include <QDate>

#include <optional>

class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class ScheduleDateInfoViewController;
class ScheduleTemplateViewController;

class AppointmentTemplateTableViewController;
class ColorSettingsViewController;
class ScheduleColumnTableViewController;

// The schedule set-up of the practice in one window-modal sheet: the
// appointment templates, the schedule columns, the calendar colours, the
// weekday schedules and the schedule of one date, one at a time, chosen by a
// row of buttons over the pages. The window fits itself to the page shown,
// keeping its top edge and its horizontal centre. One window per process: it
// opens on "This Day" the first time and on the page last chosen after that.
//
// The templates, columns and colours pages are hosts: each shows the view
// placed into it with setAppointmentTemplateView, setScheduleColumnView and
// setColorSettingsView, and a plain label until one is placed.
class CalendarSettingsPanelController : public KRWindowController
{
    Q_OBJECT

public:
    enum Mode : int {
        TemplatesMode = 0,
        ColumnsMode = 1,
        ColorsMode = 2,
        DefaultsMode = 3,
        ThisDayMode = 4,
    };

    explicit CalendarSettingsPanelController(QObject *parent = nullptr);
    ~CalendarSettingsPanelController() override;

    void setCurrentLanguageCode(const QString &languageCode) override;

    // The page shown, 0 to 4; any other value shows nothing and leaves the
    // window's size alone.
    int calendarSettingsMode() const { return m_calendarSettingsMode; }
    void setCalendarSettingsMode(int mode);
    // The same for the buttons: none selects "This Day".
    void setSelectedCalendarSettingsMode(std::optional<int> mode);

    // The date of the one-date page, which shows it (storing its schedule on
    // first use).
    std::optional<QDate> currentDate() const;
    void setCurrentDate(const std::optional<QDate> &date);
    // Takes the logged-in user and the user's column order afresh; the
    // application delegate calls it at every opening, and every change of
    // the scheduling preferences does.
    void refreshUserSettings();

    // Places a view on its page (not owned: the caller keeps it; null takes
    // it away and the page shows its label again).
    void setAppointmentTemplateView(QWidget *view);
    void setScheduleColumnView(QWidget *view);
    void setColorSettingsView(QWidget *view);

    ScheduleTemplateViewController *scheduleTemplateViewController() const { return m_scheduleTemplate; }
    ScheduleDateInfoViewController *scheduleDateInfoViewController() const { return m_scheduleDateInfo; }
    AppointmentTemplateTableViewController *appointmentTemplateViewController() const
    {
        return m_appointmentTemplates;
    }
    ScheduleColumnTableViewController *scheduleColumnViewController() const { return m_scheduleColumns; }
    ColorSettingsViewController *colorSettingsViewController() const { return m_colorSettings; }
    QStackedWidget *mainViewSpace() const { return m_mainViewSpace; }
    QPushButton *modeButton(int mode) const;
    QPushButton *doneButton() const { return m_doneButton; }

protected:
    void loadWindow() override;

private:
    QWidget *pageForMode(int mode) const;
    void placeView(int mode, QWidget *view);
    void showPage(QWidget *page);

    int m_calendarSettingsMode = -1;
    ScheduleTemplateViewController *m_scheduleTemplate = nullptr;
    ScheduleDateInfoViewController *m_scheduleDateInfo = nullptr;
    AppointmentTemplateTableViewController *m_appointmentTemplates = nullptr;
    ScheduleColumnTableViewController *m_scheduleColumns = nullptr;
    ColorSettingsViewController *m_colorSettings = nullptr;
    QButtonGroup *m_viewSelector = nullptr;
    QStackedWidget *m_mainViewSpace = nullptr;
    QWidget *m_emptyPage = nullptr;
    QList<QWidget *> m_pages;
    QList<QLabel *> m_hostLabels;
    QPushButton *m_doneButton = nullptr;
};
