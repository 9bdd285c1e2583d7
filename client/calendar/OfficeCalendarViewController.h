#pragma once

#include "access/CorvanLocationResult.h"
#include "calendar/GridViewController.h"
#include "calendar/MonthViewController.h"
#include "calendar/TextLabelView.h"
#include "database/QDTypedQuery.h"
#include "ui/KRViewController.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"

#include <QButtonGroup>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QStackedLayout>
#include <QToolButton>

class QAbstractButton;

// The office calendar of the main window: a main space and a side space, a
// mode control (day, week, month) and the day and week grid it hosts. It
// owns the date looked at and passes it to the grid and the month. A date
// set on the grid itself (an appointment shown from a list or the well, a
// booked free slot) comes back as the calendar's date: the arrows, the date
// button, the month and the free-slot search live here and would otherwise
// go on from the date before. While the office has no location
// (schedule columns belong to locations) a hint replaces everything; a
// double click on it opens the locations panel.
//
// The mode is the user's: a change here is stored in his preferences, and
// every stored change that differs from the shown mode (his preferences
// arriving after login, another workstation) switches the view. In the
// month a click on a day makes it the date looked at, a double click opens
// that day in the single-day grid; back and ahead step a month. Main thread
// only.
class OfficeCalendarViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(QDate currentDate READ currentDate WRITE setCurrentDate NOTIFY currentDateChanged)
    Q_PROPERTY(quint64 calendarMode READ calendarMode WRITE setCalendarMode NOTIFY calendarModeChanged)
    Q_PROPERTY(QVariant selectedCalendarMode READ selectedCalendarMode WRITE setSelectedCalendarMode NOTIFY
                   calendarModeChanged)

public:
    enum Mode : quint64 { DayMode = 1, WeekMode = 2, MonthMode = 3 };

    explicit OfficeCalendarViewController(QObject *parent = nullptr);
    ~OfficeCalendarViewController() override;

    void refreshInterface() override;
    // Another server's data layer: its locations decide between the
    // calendar and the hint.
    void resetPanel() override;

    const QDate &currentDate() const { return m_currentDate; }
    void setCurrentDate(const QDate &date);
    quint64 calendarMode() const { return m_calendarMode; }
    void setCalendarMode(quint64 mode);
    // The mode control's value: null counts as 0.
    QVariant selectedCalendarMode() const { return QVariant::fromValue(m_calendarMode); }
    void setSelectedCalendarMode(const QVariant &mode);
    void setCalendarModePreference(quint64 preference);

    void updateViews();
    void goToToday();
    // The appointment list of what is shown: the grid's day or week in the
    // day and week modes, the month's days in the month; nothing in another
    // mode. The side areas' Appointment Day Sheet buttons send it.
    void showAppointmentList();
    // One day back or ahead, a week in the week view.
    void stepBack();
    void stepAhead();

    GridViewController *gridViewController() const { return m_gridViewController; }
    MonthViewController *monthViewController() const { return m_monthViewController; }
    // The month view's click and double click.
    void monthViewClicked();
    void monthViewDoubleClicked();
    TextLabelView *noLocationsView() const { return m_noLocationsView; }
    QWidget *mainViewSpace() const { return m_mainViewSpace; }
    QWidget *auxiliaryViewSpace() const { return m_auxiliaryViewSpace; }
    QAbstractButton *modeButton(quint64 mode) const;
    QToolButton *todayButton() const { return m_todayButton; }
    DatePickerButton *dateButton() const { return m_dateButton; }
    // The views in the two spaces now, null for none.
    QWidget *currentMainView() const;
    QWidget *currentAuxiliaryView() const;

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void currentDateChanged();
    void calendarModeChanged();

protected:
    void loadView() override;

private:
    void followPreferences();
    void updateAllLocationsQuery();

    QDate m_currentDate;
    quint64 m_calendarMode = 0;
    quint64 m_calendarModePreference = 0;
    QPointer<GridViewController> m_gridViewController;
    QPointer<MonthViewController> m_monthViewController;
    QPointer<QWidget> m_mainViewSpace, m_auxiliaryViewSpace;
    QPointer<TextLabelView> m_noLocationsView;
    QPointer<QButtonGroup> m_modeControl;
    QPointer<QToolButton> m_backButton, m_aheadButton, m_todayButton;
    QPointer<DatePickerButton> m_dateButton;
    // Every view that may fill each space, one page each.
    QPointer<QStackedLayout> m_mainViews, m_auxiliaryViews;
    QDTypedQuery<CorvanLocationResult> m_allLocationsQuery;
};
