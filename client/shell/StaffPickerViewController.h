#pragma once

#include "records/CorvanStaff.h"
#include "ui/KRPopoverController.h"
#include "ui/KRViewController.h"

#include <optional>

class QPushButton;
class QWidget;
class StaffListTableViewController;

// Picks one staff member from the staff list, optionally no staff member at
// all (the none row), optionally with a cancel row. Accepting (a double
// click, the none row) goes through accept(), which tells the hosting
// popover; its holder then reads selectedStaff.
class StaffPickerViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(bool showOnlyDoctors READ showOnlyDoctors WRITE setShowOnlyDoctors)
    Q_PROPERTY(bool showOnlyActiveStaff READ showOnlyActiveStaff WRITE setShowOnlyActiveStaff)
    Q_PROPERTY(bool canSelectNilValue READ canSelectNilValue WRITE setCanSelectNilValue)
    Q_PROPERTY(bool canCancelValue READ canCancelValue WRITE setCanCancelValue)

public:
    explicit StaffPickerViewController(QObject *parent = nullptr);
    ~StaffPickerViewController() override;

    void setCurrentLanguageCode(const QString &languageCode) override;

    StaffListTableViewController *staffListTableViewController() const { return m_staffList; }
    bool showOnlyDoctors() const;
    void setShowOnlyDoctors(bool only);
    bool showOnlyActiveStaff() const;
    void setShowOnlyActiveStaff(bool only);
    bool canSelectNilValue() const { return m_canSelectNilValue; }
    void setCanSelectNilValue(bool can);
    bool canCancelValue() const { return m_canCancelValue; }
    void setCanCancelValue(bool can);

    // The staff row of the list's first selected row; none without one.
    std::optional<CorvanStaff> selectedStaff() const;

    // The none row: clears the selection and accepts.
    void selectNonePressed();
    // Shows or hides the none and cancel rows.
    void tileWithAnimation(bool animate);

    QWidget *nilValueView() const { return m_nilValueView; }
    QWidget *cancelView() const { return m_cancelView; }
    QPushButton *selectNoneButton() const { return m_selectNoneButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void loadView() override;

private:
    void retranslate();

    StaffListTableViewController *m_staffList = nullptr;
    QWidget *m_nilValueView = nullptr;
    QWidget *m_cancelView = nullptr;
    QPushButton *m_selectNoneButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_canSelectNilValue = true;
    bool m_canCancelValue = true;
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
