#pragma once

#include "database/QDTypedQuery.h"
#include "records/CorvanAppointment.h"
#include "results/CorvanSummarizedAppointmentRowResult.h"
#include "scheduling/AppointmentRepeatTableView_DataObject.h"
#include "ui/ColoredBackingView.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QString>

#include <optional>

// The list of the repeat panel: the dates one step apart (a day, a week or
// four weeks) after the appointment handed in, as many as the slider says,
// each with whether the office is closed that day and whether the
// appointment's span is taken in its column then. Closed and taken dates are
// left out unless their check box says otherwise. Each listed date carries a
// tick; the ticks live in the row objects, which the list keeps by date, so
// they survive re-runs, a longer or shorter series and the filters.
//
// The header shows the appointment as stored now (a live summary query), on
// its staff member's colour. saveToDatabase writes a copy of it on every
// ticked listed date, all or nothing.
class AppointmentRepeatTableViewController
    : public KRTableViewControllerOf<AppointmentRepeatTableView_DataObject>,
      private AppointmentRepeatTableView_DataObjectDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY canAcceptChanged)

public:
    // The intervals: the step between two dates and the slider's maximum.
    enum Interval : quint64 { OneDay = 1, OneWeek = 2, FourWeeks = 3 };

    explicit AppointmentRepeatTableViewController(QObject *parent = nullptr);
    ~AppointmentRepeatTableViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query) override;

    // The appointment as handed in; a new one starts its summary query and
    // resets the controls (one week, one date, every date ticked).
    const std::optional<CorvanAppointment> &appointment() const { return m_appointment; }
    void setAppointment(const std::optional<CorvanAppointment> &appointment);
    // The appointment as stored now; none before the summary answers, and
    // for an unsaved or deleted appointment.
    std::optional<CorvanAppointment> fetchedAppointment() const;
    const std::shared_ptr<QDQuery> &appointmentInfoQuery() const { return m_appointmentInfoQuery.query(); }

    quint64 repeatInterval() const { return m_repeatInterval; }
    // 0 stands for one week; every change brings the number of dates back
    // to 1 and moves the start date.
    void setRepeatInterval(quint64 interval);
    double sliderMinValue() const { return m_sliderMinValue; }
    double sliderMaxValue() const { return m_sliderMaxValue; }
    double sliderValue() const { return m_sliderValue; }
    // Rounded to a whole number (halves away from zero) within the slider's
    // bounds.
    void setSliderValue(double value);
    const std::optional<QDate> &startDate() const { return m_startDate; }
    void setStartDate(const std::optional<QDate> &date);

    // The candidate dates: the start date and each next step, sliderValue
    // of them.
    QList<QDate> targetDateArray() const;

    QString appointmentDateString() const;
    QString appointmentTimespanString() const;
    QString appointmentDateInfoString() const;
    QString appointmentInfoString() const;
    QString startDateString() const;
    QString repeatIntervalString() const;
    QColor headerColor() const { return m_headerColor; }
    QColor headerTextColor() const { return m_headerTextColor; }

    // A stored appointment and at least one listed date.
    bool canAccept() const;

    // The controls' actions.
    void intervalButtonDidPress(QObject *sender);
    void exceptionButtonDidPress(QObject *sender);

    // Rebuilds the query of the dates from the stored appointment's column,
    // start and length.
    void updateQuery();
    void updateAuxiliaryPredicate();
    void updateAppointmentInfoColors();

    // Writes a copy of the stored appointment on every ticked listed date
    // (status Unconfirmed, out of the trash, the comment only when asked
    // for) in one transaction: every copy or none. Found inside a caller's
    // transaction it works inside it and leaves its end to the caller. A
    // failure, also a commit the server answered with a rollback, shows the
    // execution error and answers false; the ticks stay.
    bool saveToDatabase();

    // The controls.
    QAbstractButton *dayIntervalButton() const { return m_dayIntervalButton; }
    QAbstractButton *weekIntervalButton() const { return m_weekIntervalButton; }
    QAbstractButton *monthIntervalButton() const { return m_monthIntervalButton; }
    QSlider *repeatNumberSlider() const { return m_repeatNumberSlider; }
    QCheckBox *occupiedSpaceCheckbox() const { return m_occupiedSpaceCheckbox; }
    QCheckBox *closedDayCheckbox() const { return m_closedDayCheckbox; }
    QCheckBox *includeCommentCheckbox() const { return m_includeCommentCheckbox; }
    ColoredBackingView *headerBackingView() const { return m_headerBackingView; }

    // The listed rows as their own class, in list order.
    QList<std::shared_ptr<AppointmentRepeatTableView_DataObject>> listedRows() const;

signals:
    void canAcceptChanged();
    // A value the header or the controls show changed.
    void displayChanged();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;

private:
    void dataObjectDidUpdate(AppointmentRepeatTableView_DataObject *row) override;
    void adjustSliderValues();
    void adjustNextAppointmentDate();
    const CorvanSummarizedAppointmentRowResult *summary() const;
    void retitle();
    void showValues();
    void announceCanAccept();

    std::optional<CorvanAppointment> m_appointment;
    QDTypedQuery<CorvanSummarizedAppointmentRowResult> m_appointmentInfoQuery;
    quint64 m_repeatInterval = OneWeek;
    double m_sliderMinValue = 1;
    double m_sliderMaxValue = 52;
    double m_sliderValue = 1;
    std::optional<QDate> m_startDate;
    // What the query of the dates was built from.
    QString m_datesQueryKey;
    QColor m_headerColor;
    QColor m_headerTextColor;
    bool m_lastCanAccept = false;

    QPointer<ColoredBackingView> m_headerBackingView;
    QPointer<QLabel> m_dateInfoLabel, m_infoLabel, m_startDateLabel, m_repeatIntervalLabel;
    QPointer<QAbstractButton> m_dayIntervalButton, m_weekIntervalButton, m_monthIntervalButton;
    QPointer<QSlider> m_repeatNumberSlider;
    QPointer<QCheckBox> m_occupiedSpaceCheckbox, m_closedDayCheckbox, m_includeCommentCheckbox;
};
