#pragma once

#include "records/CorvanStaff.h"
#include "shell/PermissionsTableViewController_DataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QString>

#include <optional>

class KRSortTypeAndOrderPopUpButton;
class QLineEdit;
class QPushButton;

// Every permission of one staff member, each with a check box that grants
// or withdraws it at once; select all and clear all in one transaction; and
// the buttons that reset the staff member's password and preferences or
// open his staff editor. The list shows what the database holds: a write
// the server refuses changes nothing, and the user is told.
class PermissionsTableViewController
    : public KRTableViewControllerOf<PermissionsTableViewController_DataObject>
{
    Q_OBJECT
    Q_PROPERTY(QString staffLabel READ staffLabel NOTIFY currentStaffChanged)

public:
    explicit PermissionsTableViewController(QObject *parent = nullptr);
    ~PermissionsTableViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    const std::optional<CorvanStaff> &currentStaff() const { return m_currentStaff; }
    // Lists that staff member's permissions; none empties the list.
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);

    // The label; "name not set" without one; "No Staff Selected" without a
    // staff member.
    QString staffLabel() const;
    bool staffIsDoctor() const;
    QString resetPasswordTitle() const;
    QString resetPreferencesTitle() const;

    // Whether the permissions may be changed here at all (the editor's rule:
    // an administrator, not on his own row, not on a doctor's): the table,
    // select all and clear all follow it, and every write asks it again.
    bool permissionsEditable() const { return m_permissionsEditable; }
    void setPermissionsEditable(bool editable);

    // Grants (1) or withdraws (0) the permissions of the rows; several in
    // one transaction, all or none. A refusal is shown as an alert. True
    // when every row holds the value afterwards.
    bool setPermissionValue(const KRDataObjectList &rows, int value);
    bool selectAllPermission();
    bool deselectAllPermission();
    // Opens the password sheet for the staff member (beeps without a
    // login name).
    void resetPasswordForCurrentStaff();
    // Removes the staff member's own preferences, so they read as defaults;
    // only an administrator may (beeps without a staff member).
    bool resetPreferencesForCurrentStaff();
    void showStaffEditorPanelController();
    void showStaffEditorPanelFor(const std::optional<CorvanStaff> &staff);

    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }
    QPushButton *selectAllButton() const { return m_selectAllButton; }
    QPushButton *deselectAllButton() const { return m_deselectAllButton; }
    QPushButton *resetPasswordButton() const { return m_resetPasswordButton; }
    QPushButton *resetPreferencesButton() const { return m_resetPreferencesButton; }
    QPushButton *staffEditorButton() const { return m_staffEditorButton; }

signals:
    void currentStaffChanged();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;

private:
    void rebuildQuery();
    void retranslate();
    void showFailure();
    void updateButtons();

    std::optional<CorvanStaff> m_currentStaff;
    QLineEdit *m_searchField = nullptr;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QPushButton *m_selectAllButton = nullptr;
    QPushButton *m_deselectAllButton = nullptr;
    QPushButton *m_resetPasswordButton = nullptr;
    QPushButton *m_resetPreferencesButton = nullptr;
    QPushButton *m_staffEditorButton = nullptr;
    bool m_permissionsEditable = false;
};
