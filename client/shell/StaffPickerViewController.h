#pragma once

#include "records/CorvanStaff.h"
#include "ui/KRPopoverController.h"
#include "uilists/KRListPickerViewController.h"

#include <optional>

class QPushButton;
class QWidget;
class StaffListTableViewController;

// Picks one staff member from the staff list, optionally no staff member at
// all (the none row), optionally with a cancel row. Accepting (a double
// click, the none row) goes through accept(), which tells the hosting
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

private:
    StaffListTableViewController *m_staffList = nullptr;
};

// The popover that shows a staff picker (the list without its add button);
// its completion gets 1 when the user accepted, and selectedStaff is then
// the choice.
class StaffPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit StaffPickerPopoverController(QObject *parent = nullptr);
    ~StaffPickerPopoverController() override;

    StaffPickerViewController *staffPickerViewController() const { return m_picker; }
    std::optional<CorvanStaff> selectedStaff() const;
    // Selects that staff member in the list (none clears the selection).
    void selectItemWithRowID(std::optional<qint64> rowID);

private:
    StaffPickerViewController *m_picker = nullptr;
};
