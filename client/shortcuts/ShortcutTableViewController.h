#pragma once

#include "results/CorvanShortcutSummaryQueryResult.h"
#include "shortcuts/ShortcutGroupPickerPopoverController.h"
#include "shortcuts/ShortcutListControllerOf.h"
#include "shortcuts/ShortcutTableViewController_DataObject.h"

#include <QPointer>

#include <optional>

// The list of every text shortcut with its group: the shortcut panel's
// list. Labels are edited in place, the group is chosen in a popover from
// the row's group button, rows are added through the name panel (the new
// one is selected once it is listed, when the filter lets it through) and
// deleted after a confirmation.
class ShortcutTableViewController : public ShortcutListControllerOf<ShortcutTableViewController_DataObject>
{
    Q_OBJECT

public:
    // The columns.
    enum Column { LabelColumn = 0, GroupColumn = 1 };

    explicit ShortcutTableViewController(QObject *parent = nullptr);
    ~ShortcutTableViewController() override;

    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query) override;

    // The shortcut of the selected row; none without selection. Told by
    // selectedShortcutChanged whenever it changes, also when another
    // workstation changed the selected record.
    std::optional<CorvanShortcut> selectedShortcut() const;
    // The shortcut this list has just inserted, until the list has shown it.
    const std::optional<CorvanShortcut> &locallyCreatedShortcut() const { return m_locallyCreatedShortcut; }

    // Actions: a new shortcut named in the name panel; the selected one
    // deleted after "Delete Selection" (also by the Delete key); the group
    // of the row holding the sender chosen in the group picker.
    void showShortcutInsertPanel();
    void deleteSelectedShortcut();
    void showShortcutGroupPickerPopover(QObject *sender);

    // The group picker, made on first use.
    ShortcutGroupPickerPopoverController *groupPickerPopoverController() const { return m_groupPicker; }
    // The group button of a table row (null outside the rows).
    QWidget *groupButtonForRow(int row) const;

signals:
    void selectedShortcutChanged();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    void retitleColumns() override;

private:
    void noteSelectedShortcut();
    void openGroupButtons();

    std::optional<CorvanShortcut> m_locallyCreatedShortcut;
    std::optional<CorvanShortcut> m_lastSelectedShortcut;
    QPointer<ShortcutGroupPickerPopoverController> m_groupPicker;
};
