#pragma once

#include "access/CorvanPermissionResult.h"
#include "access/CorvanStaffResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanStaff.h"
#include "results/CorvanStaffListTableViewDataResult.h"
#include "ui/KRViewController.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class PermissionsTableViewController;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

// The editor of one staff member's permissions and of his label, doctor
// flag and active flag. It shows one of three views:
//   editingView          the staff member's values and his permission list;
//   cannotEditView       why the user may not (his own row, or he is no
//                        administrator);
//   noAdministratorsView an office where nobody but the built-in account
//                        holds the administrator permission: the button
//                        that makes the user the first administrator.
// The permission list can be changed by an administrator, on another staff
// member than himself, who is no doctor. Every rule is asked again when a
// write is made, and the server refuses whatever the rules refuse.
class PermissionsEditorViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY stateChanged)
    Q_PROPERTY(QString cannotEditString READ cannotEditString NOTIFY stateChanged)
    Q_PROPERTY(QString currentUserString READ currentUserString NOTIFY stateChanged)

public:
    explicit PermissionsEditorViewController(QObject *parent = nullptr);
    ~PermissionsEditorViewController() override;

    void setUp() override;
    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanStaff> &currentStaff() const { return m_currentStaff; }
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);

    // The logged-in user's row and whether he is a superuser (following the
    // preferences store and the permission model).
    const std::optional<CorvanStaff> &selfUserStaff() const { return m_selfUserStaff; }
    void setSelfUserStaff(const std::optional<CorvanStaff> &staff);
    bool selfIsSuperuser() const { return m_selfIsSuperuser; }
    void setSelfIsSuperuser(bool superuser);

    // The staff member's row as last read.
    std::optional<CorvanStaff> fetchedStaff() const;
    bool isSelfStaff() const;
    // The staff members (not row 1) who hold the administrator permission;
    // none before the staff list has been read.
    std::optional<QList<CorvanStaff>> administratorStaff() const;
    bool canEdit() const;
    QString cannotEditString() const;
    QString currentUserString() const;
    QColor currentUserStringColor() const;

    // The staff row's values; setting one writes it at once (a refusal is
    // shown and the stored values come back).
    std::optional<QString> staffLabel() const;
    bool setStaffLabel(const std::optional<QString> &label);
    int isDoctorValue() const;
    bool setIsDoctorValue(const QVariant &value);
    int isActiveValue() const;
    bool setIsActiveValue(const QVariant &value);

    // Grants the administrator permission to the user himself.
    bool makeSelfUserAdministrator();

    // Chooses the view; shownView() is the one shown.
    void updateView();
    QWidget *shownView() const;
    QWidget *editingView() const { return m_editingView; }
    QWidget *cannotEditView() const { return m_cannotEditView; }
    QWidget *noAdministratorsView() const { return m_noAdministratorsView; }
    PermissionsTableViewController *permissionsTableViewController() const { return m_permissionsTable; }
    QLabel *currentUserLabel() const { return m_currentUserLabel; }
    QLineEdit *labelField() const { return m_labelField; }
    QCheckBox *doctorBox() const { return m_doctorBox; }
    QCheckBox *inactiveBox() const { return m_inactiveBox; }
    QPushButton *makeAdministratorButton() const { return m_makeAdministratorButton; }

signals:
    // The staff member, his row, the user or his rights changed.
    void stateChanged();

protected:
    void loadView() override;
    // The unselected title's grey is made from the palette: made again when
    // the appearance changes.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mayEditStaffRow() const;
    bool writeFetchedStaff(const CorvanStaff &changed);
    void failAndReload();
    void retranslate();
    void updateFields();

    std::optional<CorvanStaff> m_currentStaff;
    std::optional<CorvanStaff> m_selfUserStaff;
    bool m_selfIsSuperuser = false;
    QDTypedQuery<CorvanStaffResult> m_staffQuery;
    QDTypedQuery<CorvanStaffListTableViewDataResult> m_allStaffQuery;
    QDTypedQuery<CorvanPermissionResult> m_superuserPermissionQuery;

    PermissionsTableViewController *m_permissionsTable = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_editingView = nullptr;
    QWidget *m_cannotEditView = nullptr;
    QWidget *m_noAdministratorsView = nullptr;
    QLabel *m_currentUserLabel = nullptr;
    QLabel *m_labelCaption = nullptr;
    QLineEdit *m_labelField = nullptr;
    QCheckBox *m_doctorBox = nullptr;
    QCheckBox *m_inactiveBox = nullptr;
    QLabel *m_cannotEditLabel = nullptr;
    QLabel *m_noAdministratorsLabel = nullptr;
    QPushButton *m_makeAdministratorButton = nullptr;
};
