#pragma once

#include "access/CorvanScheduleTemplateResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanScheduleTemplate.h"
#include "scheduling/ScheduleHoursViewOf.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class ScheduleColumnTemplateTableViewController;

// The weekday schedules, one weekday at a time: its opening and closing
// time, whether the office is closed that weekday, and the command that
// makes the stored schedules of today and later dates of the weekday follow
// it again. Changes here reach only dates without a stored schedule; the
// command clears the stored ones (after a confirmation), so that they are
// made afresh from the weekday schedule when next shown.
//
// Every weekday gets its row the first time the view shows it (07:00 to
// 18:00, open). Each change is a guarded update of the one column it
// changes, so a change another workstation made to another column stays.
class ScheduleTemplateViewController
    : public ScheduleHoursViewOf<CorvanScheduleTemplate, &CorvanScheduleTemplate::rowID,
                                 &CorvanQueries::updateExistingScheduleTemplate>
{
    Q_OBJECT

public:
    explicit ScheduleTemplateViewController(QObject *parent = nullptr);
    ~ScheduleTemplateViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // 1 Sunday ... 7 Saturday; none and values below 1 show Sunday, values
    // above 7 Saturday.
    qint32 currentDayOfWeek() const { return m_currentDayOfWeek; }
    void setCurrentDayOfWeek(std::optional<qint32> dayOfWeek);
    // The weekday's stored row (the last the query delivered); none while
    // there is none.
    const std::optional<CorvanScheduleTemplate> &scheduleTemplate() const { return m_record; }

    // Asks, then clears the stored schedules of today and later dates of the
    // weekday, and reports the outcome.
    void clearCacheForCurrentDayOfWeek();

    // The weekday's name, and ": Closed" after it for a closed weekday; empty
    // without a row.
    QString boxTitleString() const;

    QComboBox *dayOfWeekPopUp() const { return m_dayOfWeekPopUp; }
    QPushButton *clearCacheButton() const { return m_clearCacheButton; }
    // The office's appointment step (SchedulingPreferences): 5, 10 or 15
    // minutes.
    QComboBox *appointmentIntervalPopUp() const { return m_appointmentIntervalPopUp; }
    // The weekday's columns in use.
    ScheduleColumnTemplateTableViewController *scheduleColumnTemplateTableViewController() const
    {
        return m_columnList;
    }

signals:
    void scheduleTemplateChanged();

protected:
    void loadView() override;
    void showRecord() override;
    void recordDidChange() override { emit scheduleTemplateChanged(); }

private:
    void startQuery();
    void takeRows(const QList<std::shared_ptr<const CorvanScheduleTemplateResult>> &rows);
    void fillDayOfWeekPopUp();
    void fillAppointmentIntervalPopUp();

    qint32 m_currentDayOfWeek = 1;
    QDTypedQuery<CorvanScheduleTemplateResult> m_viewQuery;
    // The weekday whose missing row this view has asked for, so that one
    // delivery without it inserts once.
    std::optional<qint32> m_insertedDayOfWeek;

    QComboBox *m_dayOfWeekPopUp = nullptr;
    QPushButton *m_clearCacheButton = nullptr;
    QLabel *m_intervalLabel = nullptr;
    QComboBox *m_appointmentIntervalPopUp = nullptr;
    QLabel *m_columnsLabel = nullptr;
    ScheduleColumnTemplateTableViewController *m_columnList = nullptr;
};
