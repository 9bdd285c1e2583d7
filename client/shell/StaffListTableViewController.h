#pragma once

#include "records/CorvanStaff.h"
#include "shell/StaffListTableViewController_DataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <optional>

class KRSortTypeAndOrderPopUpButton;
class QLineEdit;
class QToolButton;

// The list of the office's staff members, following the staff rows live.
// The staff row 1 (the installer's built-in account) is never listed; the
// list can keep only active staff members or only doctors. Its add button
// opens the new-staff panel and selects the new staff member once the list
// shows him. The permission editor and the staff picker embed it.
class StaffListTableViewController : public KRTableViewControllerOf<StaffListTableViewController_DataObject>
{
    Q_OBJECT
    Q_PROPERTY(bool showOnlyDoctors READ showOnlyDoctors WRITE setShowOnlyDoctors NOTIFY filterChanged)
    Q_PROPERTY(
        bool showOnlyActiveStaff READ showOnlyActiveStaff WRITE setShowOnlyActiveStaff NOTIFY filterChanged)

public:
    explicit StaffListTableViewController(QObject *parent = nullptr);
    ~StaffListTableViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    bool showOnlyDoctors() const { return m_showOnlyDoctors; }
    void setShowOnlyDoctors(bool only);
    bool showOnlyActiveStaff() const { return m_showOnlyActiveStaff; }
    void setShowOnlyActiveStaff(bool only);
    // Shows or hides the add button (and keeps the list's flag).
    void setShowAddButton(bool show);
    // Whether the login names have a column (the staff screen's list); a
    // picker shows the names alone.
    bool showsUsernames() const { return m_showsUsernames; }
    void setShowsUsernames(bool show);

    // The staff row of the first selected row; none without a selection.
    std::optional<CorvanStaff> selectedStaff() const;

    // Selects that staff member alone, now or as soon as the list shows him
    // (its rows may not have arrived yet); none clears the selection.
    void selectStaffWithRowID(std::optional<qint64> rowID);

    // A new staff member (the add button): the new-staff panel as a sheet
    // on the list's window; once he is made, his row is selected and his
    // contact card opens for editing, and when it closes (however) his US
    // insurance editor follows while the office's US insurance module is on.
    void addStaff();

    // The staff member's US insurance identifiers in the staff editor panel,
    // as a sheet on the list's window; nothing for a staff member not saved.
    void showUSInsuranceEditorPanelForStaff(const std::optional<CorvanStaff> &staff);
    // The same for the selected staff member (the US insurance button).
    void showStaffUSInsuranceEditorPanel();
    // The office's US insurance module is on.
    static bool americanInsuranceModuleActive();

    // The administrators among the listed rows, in list order; never the
    // built-in account (row 1).
    QList<CorvanStaff> administratorStaff() const;

    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *usInsuranceButton() const { return m_usInsuranceButton; }

signals:
    void filterChanged();
    void selectedStaffChanged();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;

private:
    void updateFilter();
    void selectPendingRow();
    void updateUSInsuranceButton();
    QWidget *sheetWindow() const;

    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QLineEdit *m_searchField = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_usInsuranceButton = nullptr;
    bool m_showOnlyDoctors = false;
    bool m_showsUsernames = true;
    bool m_showOnlyActiveStaff = false;
    // A staff member just created here, selected as soon as the list has him.
    std::optional<qint64> m_pendingSelection;
};
