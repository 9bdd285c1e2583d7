#pragma once

#include "ui/KRWindowController.h"

#include <QDateTime>

class DatePickerViewController;

// The date picker in a panel run as a sheet (the media browser re-dates the
// selected items with it): the calendar alone, without time, "No Date" or
// Cancel rows, and the panel's own OK and Cancel. One shared instance.
class DatePickerPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(QDateTime selectedDate READ selectedDate WRITE setSelectedDate NOTIFY selectedDateChanged)

public:
    explicit DatePickerPanelController(QObject *parent = nullptr);
    ~DatePickerPanelController() override;

    DatePickerViewController *datePickerViewController() const { return m_datePickerViewController; }
    // The place in the panel that holds the picker's view.
    QWidget *datePickerViewSpace() const { return m_datePickerViewSpace; }

    // The picker's date; setting a null date shows the current day.
    QDateTime selectedDate() const;
    void setSelectedDate(const QDateTime &date);

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void selectedDateChanged();

protected:
    void loadWindow() override;

private:
    DatePickerViewController *m_datePickerViewController = nullptr;
    QWidget *m_datePickerViewSpace = nullptr;
};
