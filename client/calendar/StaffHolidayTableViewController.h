#pragma once

#include "records/CorvanStaff.h"
#include "scheduling/StaffHolidayTableViewController_DataObject.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>

#include <optional>

// The calendar's side list of who works on its date: every staff member
// but the office's own record, with a tick for available (no day off
// stored for the date), the member's colour and name. Unticking stores a
// day off, after a warning when the member has appointments that day;
// ticking removes it. Inactive members are left out unless asked for or
// among the members whose appointments the calendar shows. The selected
// member is the calendar's staff filter; rows are kept by staff row ID, so
// a new date keeps the selection.
class StaffHolidayTableViewController
    : public KRTableViewControllerOf<StaffHolidayTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit StaffHolidayTableViewController(QObject *parent = nullptr);
    ~StaffHolidayTableViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    QList<Predicate> predicateTemplates() const override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    bool showDisabled() const { return m_showDisabled; }
    void setShowDisabled(bool show);
    const std::optional<QDate> &currentDate() const { return m_currentDate; }
    // The date whose availability is listed; none lists nothing.
    void setCurrentDate(const std::optional<QDate> &date);
    const QList<CorvanStaff> &corvanStaffToShowEvenIfDisabled() const { return m_staffToShowEvenIfDisabled; }
    void setCorvanStaffToShowEvenIfDisabled(const QList<CorvanStaff> &staff);
    void updateAuxiliaryPredicate();

    // The selected row's member; none without a selection.
    std::optional<CorvanStaff> selectedStaff() const;
    // The listed members who work the date, in list order.
    QList<CorvanStaff> availableCorvanStaff() const;
    // "Date Unknown" without a date, "Available" over listed rows, else
    // "Staff Unknown".
    QString columnHeaderString() const;

    // Makes the listed member of the row available or not (asking first
    // when he has appointments that day).
    void setRowAvailability(StaffHolidayTableViewController_DataObject &row, bool available);

    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }
    QLabel *headerLabel() const { return m_headerLabel; }

signals:
    // The selected member changed (another member, or none).
    void selectedStaffChanged();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;

private:
    void updateHeader();

    bool m_showDisabled = false;
    std::optional<QDate> m_currentDate;
    QList<CorvanStaff> m_staffToShowEvenIfDisabled;
    std::optional<qint32> m_lastSelectedStaffID;
    QPointer<QLineEdit> m_searchField;
    QPointer<KRSortTypeAndOrderPopUpButton> m_sortButton;
    QPointer<QLabel> m_headerLabel;
};
