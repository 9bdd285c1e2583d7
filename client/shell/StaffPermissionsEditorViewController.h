#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"

#include <optional>

class PermissionsEditorViewController;
class PersonSmallContactViewController;
class StaffListTableViewController;

// The staff list beside the permission editor of the staff member selected
// in it, under the small contact pane of his person. The preferences window's Staff pane and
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
    PersonSmallContactViewController *personSmallContactViewController() const { return m_contactHeader; }

protected:
    void loadView() override;

private:
    void selectionChanged();

    StaffListTableViewController *m_staffList = nullptr;
    PermissionsEditorViewController *m_editor = nullptr;
    PersonSmallContactViewController *m_contactHeader = nullptr;
};
