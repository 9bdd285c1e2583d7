#pragma once

#include "access/CorvanScheduleDateInfoResult.h"
#include "calendar/MonthView.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanScheduleDateInfo.h"
#include "records/CorvanStaff.h"
#include "results/CorvanMonthViewAppointmentRowsResult.h"
#include "ui/KRViewController.h"

#include <QColor>
#include <QDate>
#include <QPointer>
#include <QString>

#include <optional>

class LocationListView;
class QLabel;
class QTimer;
class QPushButton;
class TextEditorPopoverController;

// The month mode of the office calendar: the month grid and its side area.
// Three live queries follow the month on screen: the schedule row of every
// shown date (the day notes), the appointments of every shown date summed
// up per day and location (one coloured event row each: first start, last
// end and count), and the schedule row of the selected date, which is
// stored from its weekday schedule the first time it is selected (a row
// another workstation stored first is read back). Every shown date takes
// part, the neighbouring months' days included.
//
// The appointments can be filtered to one staff member, the logged-in one
// at first; the month prints only filtered (the printout is one person's
// month), so the print command is disabled without one and says why. The
// selected date's note is edited in a text popover and written by a guarded
// update; a note that cannot be written is offered again with the typed
// text after the alert. Main thread only.
class MonthViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(QDate currentDate READ currentDateValue WRITE setCurrentDateValue NOTIFY currentDateChanged)

public:
    explicit MonthViewController(QObject *parent = nullptr);
    ~MonthViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // A day of the month shown. A date of the month shown, or a day of a
    // neighbouring month just clicked on the grid, only selects it; any
    // other turns to its month and selects it.
    const std::optional<QDate> &currentDate() const { return m_currentDate; }
    void setCurrentDate(const std::optional<QDate> &date);
    QDate currentDateValue() const { return m_currentDate.value_or(QDate()); }
    void setCurrentDateValue(const QDate &date)
    {
        setCurrentDate(date.isValid() ? std::optional(date) : std::nullopt);
    }
    // The staff filter; none shows every staff member's appointments.
    const std::optional<CorvanStaff> &currentStaff() const { return m_currentStaff; }
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    const std::optional<QDate> &selectedDate() const { return m_selectedDate; }

    QString currentStaffString() const;
    QString currentMonthYearString() const;
    QString selectedDateString() const;
    // The selected date's stored schedule, once delivered.
    std::optional<CorvanScheduleDateInfo> selectedDateInfo() const;
    // The note, "No Notes Entered" without one, "Date Unknown" without a
    // selected date; none while the date's row is on its way.
    std::optional<QString> selectedDateNoteString() const;
    // Dimmed unless the selected date has a note.
    bool selectedDateNoteIsDimmed() const;
    // Printing needs a staff member with a row ID.
    bool canPrint() const;
    // The days of the month shown, the neighbouring months' days left out.
    QList<QDate> daysOfTheMonth() const;

    // The commands of the side area.
    void showStaffPickerPopover(QWidget *sender);
    void showNotesEditorPopover(QWidget *sender);
    // The appointment list of every day of the month shown, as a sheet on
    // the view's window.
    void showAppointmentList();
    // Prints the filtered month through the print service; false when
    // nothing was printed (no staff filter, cancelled, printer failed).
    bool printDocument();
    // Writes the note of the selected date (trimmed; blank stores none).
    // False after the alert when the row was changed elsewhere or the
    // write failed.
    bool writeNotes(const QString &text);

    MonthView *monthView() const { return m_monthView; }
    QWidget *auxiliaryView() const { return m_auxiliaryView; }
    QPushButton *staffButton() const;
    QPushButton *notesButton() const;
    QPushButton *printButton() const;
    QPushButton *appointmentListButton() const;
    QLabel *noteLabel() const;
    QLabel *selectedDateLabel() const;
    QLabel *monthLabel() const;
    LocationListView *locationListView() const;
    TextEditorPopoverController *textEditorPopoverController() const;

    // Whether one of the three queries is running.
    bool anyQueryPending() const;
    // How many times the event rows were built from the appointments.
    quint64 eventBuildCount() const { return m_eventBuildCount; }

signals:
    void currentDateChanged();
    void currentStaffChanged();
    // The event rows or the notes of the grid were built anew.
    void monthUpdated();
    void selectedDateInfoChanged();

protected:
    void loadView() override;

private:
    void updateQueries();
    void setSelectedDate(const std::optional<QDate> &date);
    void scheduleDateInfoDidUpdate();
    void appointmentsDidUpdate();
    void selectedDateInfoDidUpdate();
    void holdMonthUntilAnswered();
    void monthQueryAnswered(bool &awaited);
    void followPreferences();
    void refreshSideArea();
    void openNotesEditor(QWidget *sender, const QString &text);
    void noteOwnWrite(const CorvanScheduleDateInfo &stored);

    std::optional<QDate> m_currentDate;
    std::optional<CorvanStaff> m_currentStaff;
    std::optional<QDate> m_selectedDate;
    // The user chose in the picker: the logged-in staff no longer replaces
    // his choice.
    bool m_staffChosen = false;
    quint64 m_eventBuildCount = 0;
    // A new month is drawn once its notes and its appointments are both
    // in, not once for each (or after a short wait, whatever is in).
    bool m_notesAwaited = false;
    bool m_eventsAwaited = false;
    QTimer *m_holdTimer = nullptr;

    QDTypedQuery<CorvanScheduleDateInfoResult> m_scheduleDateInfoQuery;
    QDTypedQuery<CorvanMonthViewAppointmentRowsResult> m_appointmentsQuery;
    QDTypedQuery<CorvanScheduleDateInfoResult> m_selectedDateInfoQuery;
    // The selected date's row as this controller last wrote it, and the
    // engine's last run number then: a delivery from a run sent before the
    // write may predate it, and must not put back the note it replaced.
    std::optional<CorvanScheduleDateInfo> m_writtenDateInfo;
    quint64 m_lastWriteRunNumber = 0;

    QPointer<MonthView> m_monthView;
    QPointer<QWidget> m_auxiliaryView;
    QPointer<QLabel> m_monthLabel, m_selectedDateLabel, m_noteLabel;
    QPointer<QPushButton> m_staffButton, m_notesButton, m_appointmentListButton, m_printButton;
    QPointer<LocationListView> m_locationListView;
    QPointer<TextEditorPopoverController> m_textEditorPopover;
};
