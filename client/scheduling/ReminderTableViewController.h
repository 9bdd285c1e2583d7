#pragma once

#include "chart/MediaFileItem.h"
#include "records/CorvanReminder.h"
#include "records/CorvanStaff.h"
#include "results/CorvanEarliestReminderDateResult.h"
#include "results/CorvanLatestReminderDateResult.h"
#include "scheduling/ReminderTableCellView.h"
#include "scheduling/ReminderTableViewController_DataObject.h"
#include "uicontrols/DateRangeBoundsOf.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <optional>

class DatePopoverController;
class KRSortTypeAndOrderPopUpButton;
class TextEditorPopoverController;

// The office's staff reminders, each a sticky note: filtered by type (all,
// the user's and all staff's, the user's, the expired ones), by privacy (a
// personal reminder shows only to the staff member it is for, unless a
// superuser asks to see them all) and by search text, and, unless every
// reminder is asked for, by the day they fall due. A note's remind-on, staff
// member, text and personal flag are edited in place, each write setting one
// column guarded by the value read, so another workstation's change of
// another column does not block it.
//
// Writes need the reminders right (19), checked where they happen. Deleting
// several reminders is one transaction scope whose commit is checked.
//
// Note heights are measured once per row and width and kept in the rows;
// only rows that come into view, and the visible rows after the width
// changed (when a resize ends), are measured again.
class ReminderTableViewController : public KRTableViewControllerOf<ReminderTableViewController_DataObject>,
                                    public MediaFileItemDelegate
{
    Q_OBJECT
    Q_PROPERTY(quint64 selectedReminderType READ selectedReminderType WRITE setSelectedReminderType NOTIFY
                   selectedReminderTypeChanged)

public:
    using Row = ReminderTableViewController_DataObject;

    enum ReminderType : quint64 { AllReminders = 0, MineAndAllStaff = 1, Mine = 2, Expired = 3 };

    explicit ReminderTableViewController(QObject *parent = nullptr);
    ~ReminderTableViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    // The logged-in user (the scheduling preferences' staff row) and
    // whether he is a superuser (the scheduling rights).
    std::optional<CorvanStaff> currentUserStaff() const;
    bool hasSuperuserPermissions() const;

    quint64 selectedReminderType() const { return m_selectedReminderType; }
    void setSelectedReminderType(quint64 type);
    bool showOtherPrivateReminders() const { return m_showOtherPrivateReminders; }
    void setShowOtherPrivateReminders(bool show);
    bool ignoreDateRange() const { return m_ignoreDateRange; }
    void setIgnoreDateRange(bool ignore);
    const std::optional<QDateTime> &endDate() const { return m_endDate; }
    // None stores the current date and time.
    void setEndDate(const std::optional<QDateTime> &date);
    quint64 backgroundImageType() const { return m_backgroundImageType; }
    void setBackgroundImageType(quint64 type);
    std::optional<QDateTime> earliestReminderDate() const;
    std::optional<QDateTime> latestReminderDate() const;

    QList<CorvanReminder> selectedReminders() const;
    std::optional<CorvanReminder> onlySelectedReminder() const;
    bool canShowAllPrivateReminders() const;

    // The query for the date range (or every reminder) and the filter of
    // type, privacy and search.
    void updateQueries();
    void updateReminderPredicate();

    // The fixed ranges and the day steps of the end date: a number of days
    // from today (at 00:00), or the last day of this year.
    void setToDaysAhead(int days);
    void setToToday() { setToDaysAhead(0); }
    void setToTomorrow() { setToDaysAhead(1); }
    void setToNextSevenDays() { setToDaysAhead(7); }
    void setToNextThirtyDays() { setToDaysAhead(30); }
    void setToNextSixtyDays() { setToDaysAhead(60); }
    void setToNextNinetyDays() { setToDaysAhead(90); }
    void setToThisYear();
    void stepAheadOneDay();
    void stepBackOneDay();

    // The in-row edits of the row at the table row (its anchor: the view and
    // the rectangle of the part clicked).
    void showDatePickerPopover(int row, QWidget *anchor, const QRect &rect = QRect());
    void showStaffPickerPopover(int row, QWidget *anchor, const QRect &rect = QRect());
    void showTextEditorPopover(int row, QWidget *anchor, const QRect &rect = QRect());
    // The popovers of those edits, made on first use and kept; null before.
    DatePopoverController *datePopoverController() const;
    TextEditorPopoverController *textEditorPopoverController() const;
    void goToMyPatientChart(int row);
    // The note into the patient's history: the text sheet to correct it,
    // then the history's import panel with it as a typed note; once stored,
    // the question whether to delete the reminder.
    void copyReminderToMyPatientChart(int row);
    int answeredMessages() const override { return DidUploadWithSuccess; }
    void mediaFileItemDidUploadWithSuccess(MediaFileItem *item) override;
    // Sets the personal flag of the row's reminder (only its own staff
    // member may); the row shows the stored value again until the list
    // brings the written one.
    void setIsPrivateReminder(int row, bool isPrivate);
    // A click in a note: starts the edit of the part under the point.
    bool handleClickInRow(int row, const ReminderTableCellView::Layout &parts, const QPoint &at);

    // The writes of the edits, each one guarded column. They answer whether
    // the row was written (an unchanged value writes nothing and answers
    // true); a refusal or a lost race shows its alert.
    bool writeRemindOn(const CorvanReminder &reminder, const QDateTime &remindOn);
    bool writeRemindStaffID(const CorvanReminder &reminder, const std::optional<qint32> &staffID);
    bool writeNote(const CorvanReminder &reminder, const QString &text);
    bool writeIsPrivate(const CorvanReminder &reminder, bool isPrivate);

    // The new-reminder sheet on the list's window.
    void showReminderEntryPanel();
    // Deletes the selected reminders after the question.
    void deleteSelectedReminders();
    bool confirmAndPermanentlyDeleteCorvanReminders(const QList<CorvanReminder> &reminders);
    // All or nothing: one transaction scope (a savepoint inside the
    // caller's transaction), its commit checked.
    bool permanentlyDeleteCorvanReminders(const QList<CorvanReminder> &reminders);

    // Row heights.
    ReminderTableCellView *cellView() const { return m_cellView; }
    // The table's standard row height (for rows never measured).
    int standardRowHeight() const;
    // Measures the rows in view whose height is unknown or was measured at
    // another width, and gives the table their heights.
    void updateVisibleItems();
    // The end of a resize: the visible rows measured again at the new width.
    void tableViewLiveResizeDidEnd();
    // Scrolls the note into view, animated. The notes passed on the way down
    // are measured first: measured as they come into view, they would grow
    // and push the note out of the place the scroll is heading for.
    void scrollToNote(const std::shared_ptr<KRDataObject> &object);
    // How many notes were measured so far.
    int measurementCount() const { return m_measurementCount; }
    int noteWidth() const;

signals:
    void selectedReminderTypeChanged();
    void showOtherPrivateRemindersChanged();
    void endDateChanged();
    void ignoreDateRangeChanged();
    void canShowAllPrivateRemindersChanged();
    void reminderDatesChanged();
    // Open the patient's chart in the main window.
    void goToPatientChartRequested(const CorvanPerson &person);

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<qint64> currentUserStaffRowID() const;
    std::shared_ptr<Row> rowAt(int row) const;
    QRect rowRect(int row) const;
    bool mayWrite() const;
    // The write of one column, the others left as another workstation may
    // have them: after the permission, guarded by the column's old value.
    template<class T>
    bool writeColumn(const CorvanReminder &reminder, std::optional<T> CorvanReminder::*column,
                     const std::optional<T> &value);
    void showExecutionError() const;
    void showStaffInvalid() const;
    void loadSortChoices();
    void measure(Row &row, int width);
    void applyRowHeights(int first, int last);

    quint64 m_selectedReminderType = AllReminders;
    bool m_showOtherPrivateReminders = false;
    bool m_ignoreDateRange = false;
    std::optional<QDateTime> m_endDate;
    quint64 m_backgroundImageType = 0;
    bool m_canShowAllPrivateReminders = false;
    DateRangeBoundsOf<CorvanEarliestReminderDateResult, CorvanLatestReminderDateResult> m_dateBounds;
    QPointer<DatePopoverController> m_datePopover;
    QPointer<TextEditorPopoverController> m_textPopover;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    ReminderTableCellView *m_cellView = nullptr;
    QTimer m_resizeEnd;
    int m_measurementCount = 0;
    int m_lastWidth = 0;
};
