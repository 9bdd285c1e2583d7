#pragma once

#include "access/CorvanLocationResult.h"
#include "access/CorvanScheduleColumnResult.h"
#include "access/CorvanScheduleDateInfoResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanQuote.h"
#include "records/CorvanStaff.h"
#include "scheduling/AppointmentHoleSearchTableViewController_DataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QDate>
#include <QPointer>
#include <QSet>

#include <optional>

class DatePopoverController;
class KRSortTypeAndOrderPopUpButton;
class QLabel;
class QPushButton;
class QSpinBox;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

// The free spans of one week for one staff member: every span of at least
// the wanted length in the chosen schedule columns, found by the server
// (find_schedule_holes). The list follows the appointments, the date and
// weekday schedules, the columns in use, the staff member's days off and the
// columns and locations, so a booking made anywhere takes its span away.
//
// Beside it the column chooser: each location with its columns, a column
// ticked when searched, a location ticked, mixed or clear as its columns
// are. The date, the staff member, the duration and the chosen columns stay
// between showings.
class AppointmentHoleSearchTableViewController
    : public KRTableViewControllerOf<AppointmentHoleSearchTableViewController_DataObject>
{
    Q_OBJECT

public:
    using Row = AppointmentHoleSearchTableViewController_DataObject;

    explicit AppointmentHoleSearchTableViewController(QObject *parent = nullptr);
    ~AppointmentHoleSearchTableViewController() override;

    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    void loadSortButton() override;
    QList<Predicate> predicateTemplates() const override;

    // Any day of the week to search; the week runs Sunday to Saturday.
    const QDate &currentDate() const { return m_currentDate; }
    void setCurrentDate(const QDate &date);
    QDate startDate() const;
    QDate stopDate() const;
    int currentDuration() const { return m_currentDuration; }
    void setCurrentDuration(int minutes);
    static constexpr int minDuration() { return 5; }
    static constexpr int maxDuration() { return 1440; }
    const std::optional<CorvanStaff> &currentStaff() const { return m_currentStaff; }
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);

    // The quote's staff member and the sum of its charges' durations,
    // raised to 5, capped at 1440 and rounded to the nearest 5 (remainders
    // 1 and 2 down, 3 and 4 up). False, after the no-connection alert and
    // with the duration kept, when the sum could not be read.
    bool setValuesForQuote(const std::optional<CorvanQuote> &quote);
    static int roundedQuoteDuration(qint64 minutes);

    // The search's columns, and the chooser's locations and columns.
    const QSet<qint32> &selectedScheduleColumnIDs() const { return m_selectedColumnIDs; }
    void setScheduleColumnSelected(qint32 columnID, bool selected);
    void setLocationSelected(qint32 locationID, bool selected);
    Qt::CheckState locationCheckState(qint32 locationID) const;
    QList<CorvanLocation> allLocationRows() const;
    QList<CorvanScheduleColumn> allScheduleColumnRows() const;

    QString dateRangeString() const;
    QString durationString() const;
    QString staffButtonTitle() const;

    // Makes the search again from the parameters (none, and an empty list,
    // while one is missing or no column is chosen).
    void updateQuery();
    void showStaffPickerPopover(QWidget *sender);
    void showDatePickerPopover(QWidget *sender);

    QTreeView *columnsOutlineView() const { return m_columnsOutlineView; }
    QStandardItemModel *columnsModel() const { return m_columnsModel; }
    QPushButton *dateButton() const { return m_dateButton; }
    QSpinBox *durationField() const { return m_durationField; }
    QPushButton *staffButton() const { return m_staffButton; }
    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }

signals:
    void parametersChanged();

protected:
    void loadView() override;

private:
    void startScheduleQuery();
    void reloadColumnsOutline();
    void columnsItemChanged(QStandardItem *item);
    void showParameters();
    void fitColumns();

    QDate m_currentDate;
    int m_currentDuration = 15;
    std::optional<CorvanStaff> m_currentStaff;
    QSet<qint32> m_selectedColumnIDs;
    bool m_didSelectAllColumns = false;
    bool m_reloadingOutline = false;
    QDTypedQuery<CorvanLocationResult> m_allLocationsQuery;
    QDTypedQuery<CorvanScheduleColumnResult> m_allScheduleColumnsQuery;
    QDTypedQuery<CorvanScheduleDateInfoResult> m_scheduleDateInfoQuery;

    QTreeView *m_columnsOutlineView = nullptr;
    QStandardItemModel *m_columnsModel = nullptr;
    QPushButton *m_dateButton = nullptr;
    QLabel *m_dateRangeLabel = nullptr;
    QSpinBox *m_durationField = nullptr;
    QLabel *m_durationText = nullptr;
    QPushButton *m_staffButton = nullptr;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QPointer<DatePopoverController> m_datePopover;
};
