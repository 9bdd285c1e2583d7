#pragma once

#include "access/CorvanShortcutGroupResult.h"
#include "shortcuts/ShortcutGroupTableViewController_DataObject.h"
#include "shortcuts/ShortcutListControllerOf.h"

#include <optional>

// The list of every shortcut group (the group picker's list): labels edited
// in place, groups added through the name panel ("New Group", selected once
// listed) and deleted after a confirmation. A deleted group's shortcuts
// become ungrouped in the same transaction, so they stay offered.
class ShortcutGroupTableViewController
    : public ShortcutListControllerOf<ShortcutGroupTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit ShortcutGroupTableViewController(QObject *parent = nullptr);
    ~ShortcutGroupTableViewController() override;

    void loadSortButton() override;
    QList<Predicate> predicateTemplates() const override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query) override;

    // The group of the selected row; none without selection.
    std::optional<CorvanShortcutGroup> selectedShortcutGroup() const;

    void showShortcutGroupInsertPanel();
    void deleteSelectedShortcutGroup();
    // Ungroups the group's shortcuts and deletes it, in one transaction;
    // false (nothing changed) when a step was refused.
    bool deleteRowForShortcutGroup(const CorvanShortcutGroup &group);

signals:
    void selectedShortcutGroupChanged();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    void retitleColumns() override;

private:
    std::optional<CorvanShortcutGroup> m_locallyCreatedGroup;
};
