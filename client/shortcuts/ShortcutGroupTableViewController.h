#pragma once

#include "access/CorvanShortcutGroupResult.h"
#include "shortcuts/ShortcutListSupport.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <optional>

// One row of the shortcut group list.
class ShortcutGroupTableViewController_DataObject
    : public KRDataObjectOf<ShortcutGroupTableViewController_DataObject, CorvanShortcutGroupResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanShortcutGroupResult &result);

    const CorvanShortcutGroupResult *shortcutGroupResult() const { return result(); }
    std::optional<CorvanShortcutGroup> shortcutGroup() const;

    std::optional<QString> shortcutGroupLabel() const;
    // Stores the typed label (trimmed; the current one when nothing is
    // left); a refused update shows the stored label again.
    void setShortcutGroupLabel(const QString &label);
    std::optional<QString> unaccentedShortcutGroupLabel() const;

    // shortcutGroupLabel, unaccentedShortcutGroupLabel; other keys as the
    // base reads them.
    QVariant valueForKey(const QString &key) const override;
    // Record number, label.
    std::optional<QStringList> csvFriendlyStringData() const override;
};

// The list of every shortcut group (the group picker's list): labels edited
// in place, groups added through the name panel ("New Group", selected once
// listed) and deleted after a confirmation. A deleted group's shortcuts
// become ungrouped in the same transaction, so they stay offered.
class ShortcutGroupTableViewController
    : public KRTableViewControllerOf<ShortcutGroupTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit ShortcutGroupTableViewController(QObject *parent = nullptr);
    ~ShortcutGroupTableViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query) override;

    // The group of the selected row; none without selection.
    std::optional<CorvanShortcutGroup> selectedShortcutGroup() const;

    void showShortcutGroupInsertPanel();
    void deleteSelectedShortcutGroup();
    // Ungroups the group's shortcuts and deletes it, in one transaction;
    // false (nothing changed) when a step was refused.
    bool deleteRowForShortcutGroup(const CorvanShortcutGroup &group);

    const ShortcutListSupport::ListControls &controls() const { return m_controls; }

signals:
    void selectedShortcutGroupChanged();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;

private:
    void retitleColumns();

    ShortcutListSupport::ListControls m_controls;
    std::optional<CorvanShortcutGroup> m_locallyCreatedGroup;
};
