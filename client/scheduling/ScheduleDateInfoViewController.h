#pragma once

#include "access/CorvanScheduleDateInfoResult.h"
#include "contacts/TextEditorPopoverController.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanScheduleDateInfo.h"
#include "scheduling/ScheduleHoursViewOf.h"
#include "uicontrols/DatePopoverController.h"

#include <QDate>
#include <QPointer>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class ScheduleColumnDateTableViewController;

// The schedule of one date: its opening and closing time, whether the office
// is closed that day, and its notes. Showing a date without a stored schedule
// stores it from the weekday schedule first, so the view always edits a
// stored row; its edits belong to this date alone.
//
// Each change is a guarded update of the one column it changes, so a change
// another workstation made to another column of the date stays.
class ScheduleDateInfoViewController
    : public ScheduleHoursViewOf<CorvanScheduleDateInfo, &CorvanScheduleDateInfo::date,
                                 &CorvanQueries::updateExistingScheduleDateInfo>
{
    Q_OBJECT

public:
    explicit ScheduleDateInfoViewController(QObject *parent = nullptr);
    ~ScheduleDateInfoViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<QDate> &currentDate() const { return m_currentDate; }
    void setCurrentDate(const std::optional<QDate> &date);
    // The date's stored row, as last delivered or written; none while there
    // is none.
    const std::optional<CorvanScheduleDateInfo> &scheduleDateInfo() const { return m_record; }

    // Stores the notes trimmed of blanks and tabs at both ends; an empty
    // text stores none.
    void setNotes(const QString &notes);

    // The weekday's name of the date, ": Closed" after it when closed; empty
    // without a row.
    QString boxTitleString() const;
    // The date in the full style, "Select Date" without one.
    QString dateButtonString() const;
    // The notes, "No Notes Entered" without; "Date Unknown" without a date.
    QString commentString() const;
    bool commentStringIsDimmed() const;

    // Open the date popover and the notes editor on the sender.
    void showDatePickerPopover(QWidget *sender);
    void showNotesEditorPopover(QWidget *sender);

    QPushButton *dateButton() const { return m_dateButton; }
    QLabel *commentLabel() const { return m_commentLabel; }
    QPushButton *notesButton() const { return m_notesButton; }
    // The date's columns in use.
    ScheduleColumnDateTableViewController *scheduleColumnDateTableViewController() const
    {
        return m_columnList;
    }
    DatePopoverController *datePopover() const { return m_datePopover; }
    TextEditorPopoverController *notesPopover() const { return m_notesPopover; }

signals:
    void scheduleDateInfoChanged();

protected:
    void loadView() override;
    void showRecord() override;
    void recordDidChange() override { emit scheduleDateInfoChanged(); }

private:
    void startQuery();

    std::optional<QDate> m_currentDate;
    QDTypedQuery<CorvanScheduleDateInfoResult> m_viewQuery;

    QPushButton *m_dateButton = nullptr;
    QLabel *m_commentTitle = nullptr;
    QLabel *m_commentLabel = nullptr;
    QPushButton *m_notesButton = nullptr;
    QLabel *m_columnsLabel = nullptr;
    ScheduleColumnDateTableViewController *m_columnList = nullptr;
    QPointer<DatePopoverController> m_datePopover;
    QPointer<TextEditorPopoverController> m_notesPopover;
};
