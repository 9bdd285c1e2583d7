#pragma once

#include "ui/KRViewController.h"

#include <QDateTime>

class QCalendarWidget;
class QPushButton;
class QTimeEdit;

// The picker of one date that every date field of the client opens: four
// rows stacked one under the other, the calendar (with OK), the time of day,
// "No Date" and Cancel. The last three are offered or not; a row that is not
// offered is hidden and takes no room, so the view's height is that of the
// rows on show. OK (or a double click on a day) accepts, "No Date" chooses no
// date and accepts, Cancel cancels, through the view controller's delegate.
class DatePickerViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(QDateTime dateValue READ dateValue WRITE setDateValue NOTIFY dateValueChanged)
    Q_PROPERTY(int selectNoDateState READ selectNoDateState WRITE setSelectNoDateState NOTIFY
                   selectNoDateStateChanged)
    Q_PROPERTY(QDateTime selectedDate READ selectedDate NOTIFY selectedDateChanged)

public:
    // Today now, "no date" not chosen, every row offered.
    explicit DatePickerViewController(QObject *parent = nullptr);
    ~DatePickerViewController() override;

    // Never null: a null date stores the current instant.
    const QDateTime &dateValue() const { return m_dateValue; }
    void setDateValue(const QDateTime &date);
    // 1 once "No Date" is chosen, otherwise 0.
    int selectNoDateState() const { return m_selectNoDateState; }
    void setSelectNoDateState(int state);
    // Null when "No Date" is chosen, otherwise the date.
    QDateTime selectedDate() const;

    // Each stores its option and lays the rows out again.
    bool canSelectNilValue() const { return m_canSelectNilValue; }
    void setCanSelectNilValue(bool can);
    bool canSelectTimeValue() const { return m_canSelectTimeValue; }
    void setCanSelectTimeValue(bool can);
    bool canCancelValue() const { return m_canCancelValue; }
    void setCanCancelValue(bool can);
    // Shows the offered rows and hides the others.
    void tile();

    // The rows, and the controls a person uses in them.
    QWidget *dateValueView() const { return m_dateValueView; }
    QWidget *timeValueView() const { return m_timeValueView; }
    QWidget *nilValueView() const { return m_nilValueView; }
    QWidget *cancelView() const { return m_cancelView; }
    QCalendarWidget *calendar() const { return m_calendar; }
    QTimeEdit *timeEdit() const { return m_timeEdit; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *noDateButton() const { return m_noDateButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void dateValueChanged();
    void selectNoDateStateChanged();
    void selectedDateChanged();

protected:
    void loadView() override;

private:
    void showDateValue();

    QDateTime m_dateValue;
    int m_selectNoDateState = 0;
    bool m_canSelectNilValue = true;
    bool m_canSelectTimeValue = true;
    bool m_canCancelValue = true;
    bool m_showingDateValue = false;
    QWidget *m_dateValueView = nullptr;
    QWidget *m_timeValueView = nullptr;
    QWidget *m_nilValueView = nullptr;
    QWidget *m_cancelView = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QTimeEdit *m_timeEdit = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_noDateButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
