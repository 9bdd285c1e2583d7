#pragma once

#include "records/CorvanStaff.h"
#include "uilists/KRListPickerViewController.h"

#include <optional>

class QPushButton;
class QWidget;
class StaffListTableViewController;

// Picks one staff member by name from the staff list, optionally no staff
// member at all (the none row), optionally with a cancel row. Accepting (a
// double click, Return, the none row) goes through accept(), which tells the hosting
// popover; its holder then reads selectedStaff.
class StaffPickerViewController : public KRListPickerViewController
{
    Q_OBJECT
    Q_PROPERTY(bool showOnlyDoctors READ showOnlyDoctors WRITE setShowOnlyDoctors)
    Q_PROPERTY(bool showOnlyActiveStaff READ showOnlyActiveStaff WRITE setShowOnlyActiveStaff)

public:
    explicit StaffPickerViewController(QObject *parent = nullptr);
    ~StaffPickerViewController() override;

    StaffListTableViewController *staffListTableViewController() const { return m_staffList; }
    bool showOnlyDoctors() const;
    void setShowOnlyDoctors(bool only);
    bool showOnlyActiveStaff() const;
    void setShowOnlyActiveStaff(bool only);

    // The staff row of the list's first selected row; none without one.
    std::optional<CorvanStaff> selectedStaff() const;

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StaffListTableViewController *m_staffList = nullptr;
};
