#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"

#include <QPointer>
#include <QSize>

#include <optional>

class EventGroupOutlineViewController;
class MetablobDatePickerViewController;
class PatientEventTableViewController;
class QSplitter;
class QStackedWidget;
class QToolButton;

// The patient history screen of the main window: the source list of
// groupings and the trash beside the history table. The source list's
// selection filters the table (with the trash selected, only the events in
// the trash); the table's order and trash count go to the source list.
//
// The screen shows the program's current patient, but starts loading a
// patient's history only once its view is in a window; once loaded, the
// history stays when the view leaves the window, until the patient changes.
//
// Below the source list, the media browser's calendar: events dropped on it
// take its day. It opens and closes with the button under it. The thumbnail
// strip and the media browser's trash view take their places beside the
// table (setThumbnailView, setTrashView); without a trash view the table
// itself lists the trashed events while the trash is selected.
class PatientEventViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(bool showTrash READ showTrash NOTIFY showTrashChanged)
    Q_PROPERTY(bool calendarOpened READ calendarOpened WRITE setCalendarOpened NOTIFY calendarOpenedChanged)

public:
    explicit PatientEventViewController(QObject *parent = nullptr);
    ~PatientEventViewController() override;

    void setUp() override;

    PatientEventTableViewController *patientEventTableViewController() const { return m_table; }
    EventGroupOutlineViewController *outlineViewController() const { return m_outline; }
    MetablobDatePickerViewController *metablobDatePickerViewController() const { return m_datePicker; }
    QToolButton *calendarButton() const { return m_calendarButton; }

    // The program's current patient (bound to the application's).
    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    // The person the table and the source list show: none while the view
    // has never been in a window for the current patient.
    std::optional<CorvanPerson> personToDisplay();

    bool showTrash() const { return m_showTrash; }
    void setShowTrash(bool show);

    bool calendarOpened() const { return m_calendarOpened; }
    void setCalendarOpened(bool opened);
    void toggleCalendarView() { setCalendarOpened(!m_calendarOpened); }
    // The views of other screens placed here (not owned beyond their
    // placement); null removes one.
    void setThumbnailView(QWidget *view);
    void setCalendarView(QWidget *view, const QSize &initialSize);
    void setTrashView(QWidget *view);
    QSize calendarSpaceSize() const;

signals:
    void showTrashChanged(bool show);
    void calendarOpenedChanged(bool opened);
    void personToDisplayChanged();

protected:
    void loadView() override;

private:
    void updateConstraintsForCalendarState(bool animate);
    void personToDisplayMayHaveChanged();

    std::optional<CorvanPerson> m_currentPerson;
    bool m_didAlreadyDisplayForCurrentPerson = false;
    bool m_showTrash = false;
    bool m_calendarOpened = false;
    QSize m_calendarSize;
    PatientEventTableViewController *m_table = nullptr;
    EventGroupOutlineViewController *m_outline = nullptr;
    MetablobDatePickerViewController *m_datePicker = nullptr;
    QToolButton *m_calendarButton = nullptr;
    QPointer<QWidget> m_outlineViewSpace;
    QPointer<QWidget> m_metablobDatePickerSpace;
    QPointer<QWidget> m_eventAndTrashSpace;
    QPointer<QWidget> m_patientEventSuperSpace;
    QPointer<QWidget> m_patientEventThumbnailTableSpace;
    QPointer<QWidget> m_trashView;
    QPointer<QWidget> m_calendarView;
    QPointer<QWidget> m_thumbnailView;
};
