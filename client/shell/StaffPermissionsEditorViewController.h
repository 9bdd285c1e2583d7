#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"

#include <optional>

class PermissionsEditorViewController;
class QLabel;
class StaffListTableViewController;

// The staff list beside the permission editor of the staff member selected
// in it, under a header naming him. The preferences window's Staff pane and
// the staff permissions window show it.
class StaffPermissionsEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit StaffPermissionsEditorViewController(QObject *parent = nullptr);
    ~StaffPermissionsEditorViewController() override;

    StaffListTableViewController *staffListTableViewController() const { return m_staffList; }
    PermissionsEditorViewController *permissionsEditorViewController() const { return m_editor; }
    // The selected staff member's person (a record carrying only the row
    // ID, which a staff row shares with its person); none without one.
    std::optional<CorvanPerson> currentPerson() const;
    QLabel *headerLabel() const { return m_headerLabel; }

protected:
    void loadView() override;

private:
    void selectionChanged();

    StaffListTableViewController *m_staffList = nullptr;
    PermissionsEditorViewController *m_editor = nullptr;
    QLabel *m_headerLabel = nullptr;
};
